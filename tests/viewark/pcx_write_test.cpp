// Writing PCX files of 16 and of 256 colours: the header's fields, plane
// lines padded to an even length, runs that never cross a plane line, the
// 256 colours after the pixels, and a file that the kit's loader reads back
// to the same indices and colours.
#include "decode.h"
#include "pcx_write.h"
#include "picture_file.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills every pixel with a value from 0 to 255 and every palette channel at random. The seed fixes
// the sequence, so a failing case comes back the same on the next run. The pixels deliberately use
// all 8 bits: the 16-colour tests need indices above 15 to show that only the low four bits reach
// the file, and the 256-colour tests need them to show that nothing is lost.
kit::Image random_image(std::int32_t width, std::int32_t height, unsigned seed) {
    std::mt19937 random(seed);
    // The distribution draws unsigned values and the loops narrow them, since the standard does
    // not allow an 8-bit type here.
    std::uniform_int_distribution<unsigned> value(0, 255);
    kit::Image image;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // an image.
    EXPECT_TRUE(kit::size_image(image, width, height));
    for (std::uint8_t& pixel : image.pixels) {
        pixel = static_cast<std::uint8_t>(value(random));
    }
    for (std::uint8_t& channel : image.palette) {
        channel = static_cast<std::uint8_t>(value(random));
    }
    // The count stays 16 although the pixels go up to 255. The tests of encode_pcx_256 use the
    // same images and still expect all 256 colours at the end of the file.
    image.colour_count = 16;
    return image;
}

// Reads a 16-bit header field stored low byte first: the bytes 0E 00 give 14. The caller must have
// checked that the file reaches at + 1, as the indexing is unchecked.
unsigned word(const Bytes& file, std::size_t at) {
    return file[at] | unsigned{file[at + 1]} << 8;
}

// The plane lines of the file, decoded one by one: a run that would cross
// the end of a plane line, or a single byte of 0xC0 or more, fails the test.
std::vector<Bytes> strict_plane_lines(const Bytes& file, std::size_t lines,
                                      std::size_t line_bytes) {
    std::vector<Bytes> plane_lines;
    // The pixel data starts right after the 128-byte header.
    std::size_t at = 128;
    for (std::size_t l = 0; l < lines; ++l) {
        Bytes line;
        while (line.size() < line_bytes) {
            if (at >= file.size()) {
                ADD_FAILURE() << "the pixel data ends in plane line " << l;
                // The lines read so far are returned, so callers check the number of lines before
                // they index them.
                return plane_lines;
            }
            std::size_t repeat = 1;
            std::uint8_t value = file[at++];
            // A byte with both top bits set is a run code, its low six bits the count: C5 means
            // five copies of the next byte. A run therefore holds 63 bytes at most, and a pixel
            // byte of C0 or more can only be stored behind a code, as C1 and then the byte.
            if ((value & 0xC0) == 0xC0) {
                repeat = value & 0x3Fu;
                EXPECT_GE(repeat, 1u) << "a run code counts at least one byte";
                // Here at() throws if the file ends between a run code and its value.
                value = file.at(at++);
            }
            // The run is added whole, even past line_bytes, so that the size check below sees a
            // run that spills into the next line.
            line.insert(line.end(), repeat, value);
        }
        EXPECT_EQ(line.size(), line_bytes) << "a run crosses the end of plane line " << l;
        plane_lines.push_back(line);
    }
    // The data must end exactly here, so a 256-colour file has to go through without_colours
    // first.
    EXPECT_EQ(at, file.size()) << "nothing follows the last plane line";
    return plane_lines;
}

// The file without the 256 colours that end it, after their marker 12.
Bytes without_colours(const Bytes& file, const kit::Image& image) {
    // One marker byte and 256 colours of three bytes, 769 bytes in all, found by counting back
    // from the end of the file because the length of the encoded pixels varies.
    const std::size_t colours = 1 + 3 * 256;
    if (file.size() < 128 + colours) {
        ADD_FAILURE() << "the file is too short for its 256 colours";
        return {};
    }
    const auto start = file.end() - static_cast<std::ptrdiff_t>(colours);
    EXPECT_EQ(*start, 12) << "the colours follow the marker 12";
    EXPECT_TRUE(std::equal(start + 1, file.end(), image.palette.begin(), image.palette.end()));
    return Bytes(file.begin(), start);
}

TEST(PcxWrite, TheHeaderDescribesSixteenColoursInFourPlanesWithEvenLines) {
    // A plane line takes one bit a pixel, rounded up to whole bytes and then to an even number.
    // Width 17 needs 3 bytes and gets 4; width 100 needs 13 and gets 14; width 16 fills its 2
    // exactly.
    const struct {
        std::int32_t width;
        std::int32_t height;
        unsigned line_bytes;
    } cases[] = {{1, 1, 2}, {8, 3, 2}, {9, 2, 2}, {16, 1, 2}, {17, 5, 4}, {24, 2, 4}, {100, 7, 14}};
    for (const auto& c : cases) {
        const kit::Image image = random_image(c.width, c.height, 1);
        const Bytes file = kit::encode_pcx(image);
        ASSERT_GE(file.size(), 128u);
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(file[0], 10) << label;
        EXPECT_EQ(file[1], 5) << label << ": version 5";
        EXPECT_EQ(file[2], 1) << label << ": run-length encoded";
        EXPECT_EQ(file[3], 1) << label << ": one bit a plane";
        EXPECT_EQ(word(file, 4), 0u) << label;
        EXPECT_EQ(word(file, 6), 0u) << label;
        // The header holds the last column and row, counted from 0, not the width and height: 100
        // x 7 is stored as 99 and 6.
        EXPECT_EQ(word(file, 8), static_cast<unsigned>(c.width - 1)) << label;
        EXPECT_EQ(word(file, 10), static_cast<unsigned>(c.height - 1)) << label;
        EXPECT_EQ(word(file, 12), 72u) << label;
        EXPECT_EQ(word(file, 14), 72u) << label;
        EXPECT_TRUE(std::equal(file.begin() + 16, file.begin() + 64, image.palette.begin()))
            << label << ": colours 0 to 15 in the header";
        EXPECT_EQ(file[64], 0) << label;
        EXPECT_EQ(file[65], 4) << label << ": four planes";
        EXPECT_EQ(word(file, 66), c.line_bytes) << label;
        EXPECT_EQ(word(file, 68), 1u) << label << ": a colour palette";
        EXPECT_TRUE(std::all_of(file.begin() + 70, file.begin() + 128, [](std::uint8_t byte) {
            return byte == 0;
        })) << label;
    }
}

TEST(PcxWrite, PlaneLinesHoldOneBitOfEachIndexAndZeroPadding) {
    for (const std::int32_t width : {1, 5, 8, 13, 16, 31, 64}) {
        const kit::Image image = random_image(width, 6, static_cast<unsigned>(width));
        const Bytes file = kit::encode_pcx(image);
        const std::size_t line_bytes = word(file, 66);
        const std::vector<Bytes> plane_lines = strict_plane_lines(file, 4 * 6, line_bytes);
        ASSERT_EQ(plane_lines.size(), 4u * 6u);
        for (std::size_t y = 0; y < 6; ++y) {
            for (std::size_t p = 0; p < 4; ++p) {
                const Bytes& line = plane_lines[4 * y + p];
                // The loop runs past the width to the end of the padded line. At width 5 a line
                // has 2 bytes, and bits 5 to 15 must be zero. Within the width, bit 7 of a byte is
                // its leftmost pixel, and plane p holds bit p of the index: B6 gives 0, 1, 1, 0 in
                // planes 0 to 3, and its upper four bits appear nowhere.
                for (std::size_t x = 0; x < 8 * line_bytes; ++x) {
                    const unsigned bit = unsigned{line[x / 8]} >> (7 - x % 8) & 1u;
                    const unsigned wanted =
                        x < static_cast<std::size_t>(width)
                            ? unsigned{image.pixels[y * static_cast<std::size_t>(width) + x]} >> p &
                                  1u
                            : 0u;
                    ASSERT_EQ(bit, wanted)
                        << "width " << width << " line " << y << " plane " << p << " pixel " << x;
                }
            }
        }
    }
}

TEST(PcxWrite, LongRunsAndBytesThatLookLikeRunCodesAreEncoded) {
    // Width 1600 gives plane lines of 200 bytes, which take at least four runs, such as 63 + 63 +
    // 63 + 11. Width 8 gives a lone FF followed by a padding zero.
    const struct {
        const char* name;
        std::int32_t width;
        std::uint8_t index;
    } cases[] = {
        {"a run longer than 63 bytes of FF", 8 * 200, 15},
        {"a run of zeros longer than 63 bytes", 8 * 130, 0},
        {"single FF bytes", 8, 15},
        {"C0 to FF as single bytes", 8 * 3, 9},
    };
    for (const auto& c : cases) {
        kit::Image image;
        ASSERT_TRUE(kit::size_image(image, c.width, 2));
        std::fill(image.pixels.begin(), image.pixels.end(), c.index);
        if (c.index == 9) {
            // Plane 0 bytes C1, E3, FE: each must be written as a run of one.
            const std::uint8_t patterns[3] = {0xC1, 0xE3, 0xFE};
            for (std::size_t x = 0; x < 24; ++x) {
                const bool set = (unsigned{patterns[x / 8]} >> (7 - x % 8) & 1u) != 0;
                // Indices 9 and 8 differ only in bit 0, so in the first row plane 0 takes the
                // three patterns while plane 3 stays all ones and planes 1 and 2 all zero. The
                // second row keeps index 9 throughout.
                image.pixels[x] = static_cast<std::uint8_t>(set ? 9 : 8);
            }
        }
        const Bytes file = kit::encode_pcx(image);
        EXPECT_EQ(strict_plane_lines(file, 8, word(file, 66)).size(), 8u) << c.name;
        kit::Image decoded;
        ASSERT_EQ(kit::decode_image(file, decoded).status, kit::ImageStatus::decoded) << c.name;
        // Every index used here is below 16, so the pixels must come back unchanged, without the
        // modulo.
        EXPECT_EQ(decoded.pixels, image.pixels) << c.name;
    }
}

TEST(PcxWrite, TheKitReadsTheFileBackToTheIndicesModulo16AndTheColours) {
    const struct {
        std::int32_t width;
        std::int32_t height;
    } cases[] = {{1, 1}, {7, 3}, {8, 8}, {33, 17}, {128, 64}, {65535, 1}, {2, 65535}};
    for (const auto& c : cases) {
        const kit::Image image = random_image(c.width, c.height, 7);
        kit::Image decoded;
        ASSERT_EQ(kit::decode_image(kit::encode_pcx(image), decoded).status,
                  kit::ImageStatus::decoded)
            << c.width << "x" << c.height;
        ASSERT_EQ(decoded.width, c.width);
        ASSERT_EQ(decoded.height, c.height);
        EXPECT_EQ(decoded.colour_count, 16);
        EXPECT_TRUE(std::equal(decoded.palette.begin(), decoded.palette.begin() + 48,
                               image.palette.begin()));
        // Mismatches are gathered into one flag, so a bad picture reports one failure for its size
        // and not one for each of up to 131070 pixels.
        bool same = true;
        for (std::int32_t y = 0; y < c.height && same; ++y) {
            const auto wanted = kit::image_line(image, y);
            const auto got = kit::image_line(decoded, y);
            for (std::size_t x = 0; x < wanted.size(); ++x) {
                same = same && got[x] == (wanted[x] & 0xF);
            }
        }
        EXPECT_TRUE(same) << c.width << "x" << c.height;
    }
}

TEST(PcxWrite, A256ColourFileIsOnePlaneOf8BitsWithEvenLinesAndItsColoursAtTheEnd) {
    for (const std::int32_t width : {1, 2, 7, 64, 65, 200}) {
        const std::int32_t height = 5;
        const kit::Image image = random_image(width, height, static_cast<unsigned>(width) + 3);
        const Bytes file = kit::encode_pcx_256(image);
        ASSERT_GE(file.size(), 128u);
        const std::string label = "width " + std::to_string(width);
        // One byte a pixel, rounded up to even: width 7 gives 8 and width 65 gives 66, while 64
        // stays as it is.
        const unsigned line_bytes = static_cast<unsigned>(width + width % 2);
        EXPECT_EQ(file[0], 10) << label;
        EXPECT_EQ(file[1], 5) << label << ": version 5";
        EXPECT_EQ(file[2], 1) << label << ": run-length encoded";
        EXPECT_EQ(file[3], 8) << label << ": eight bits a pixel";
        EXPECT_EQ(word(file, 8), static_cast<unsigned>(width - 1)) << label;
        EXPECT_EQ(word(file, 10), static_cast<unsigned>(height - 1)) << label;
        EXPECT_EQ(word(file, 12), 72u) << label;
        EXPECT_EQ(file[65], 1) << label << ": one plane";
        EXPECT_EQ(word(file, 66), line_bytes) << label;
        EXPECT_EQ(word(file, 68), 1u) << label << ": a colour palette";
        const std::vector<Bytes> lines = strict_plane_lines(
            without_colours(file, image), static_cast<std::size_t>(height), line_bytes);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(height)) << label;
        for (std::int32_t y = 0; y < height; ++y) {
            const auto pixels = kit::image_line(image, y);
            Bytes wanted(pixels.begin(), pixels.end());
            // An odd width leaves one padding byte, which must be zero.
            wanted.resize(line_bytes, 0);
            EXPECT_EQ(lines[static_cast<std::size_t>(y)], wanted) << label << " line " << y;
        }
    }
}

TEST(PcxWrite, A256ColourFileWritesRunsAndBytesThatLookLikeRunCodes) {
    kit::Image image;
    ASSERT_TRUE(kit::size_image(image, 150, 2));
    std::fill(image.pixels.begin(), image.pixels.begin() + 150, std::uint8_t{0xFF});
    // The second row counts C0 to FF and starts again, so no two neighbours are equal and every
    // byte needs a run code of its own. The first row, 150 bytes of FF, has to be split, for
    // example into 63 + 63 + 24. The width is even, so neither line has padding.
    for (std::size_t x = 0; x < 150; ++x) {
        image.pixels[150 + x] = static_cast<std::uint8_t>(0xC0 + x % 64);
    }
    const Bytes file = kit::encode_pcx_256(image);
    const std::vector<Bytes> lines = strict_plane_lines(without_colours(file, image), 2, 150);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Bytes(150, 0xFF));
    EXPECT_TRUE(std::equal(lines[1].begin(), lines[1].end(), image.pixels.begin() + 150));
    kit::Image decoded;
    ASSERT_EQ(kit::decode_image(file, decoded).status, kit::ImageStatus::decoded);
    EXPECT_EQ(decoded.pixels, image.pixels);
}

TEST(PcxWrite, OnlyImagesOfOneTo65535PixelsASideAreWritten) {
    const struct {
        std::int32_t width;
        std::int32_t height;
        bool held;
    } cases[] = {{1, 1, true},      {65535, 1, true}, {1, 65535, true}, {65536, 1, false},
                 {1, 65536, false}, {0, 8, false},    {8, 0, false},    {-8, 8, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(kit::pcx_can_hold(c.width, c.height), c.held) << c.width << "x" << c.height;
    }
    // An image of this width can be made in memory, so the refusal has to come from the encoders,
    // which return no bytes at all.
    kit::Image wide;
    ASSERT_TRUE(kit::size_image(wide, 65536, 1));
    EXPECT_TRUE(kit::encode_pcx(wide).empty());
    EXPECT_TRUE(kit::encode_pcx(kit::Image{}).empty());
    EXPECT_TRUE(kit::encode_pcx_256(wide).empty());
    EXPECT_TRUE(kit::encode_pcx_256(kit::Image{}).empty());
}

} // namespace

namespace {

// A picture of cells of more than 4 bits keeps every bit in a PCX: the file
// is of one plane of 8 bits (header bytes 3 and 65) and reads back to the
// same indices, not the indices modulo 16 of the 4-plane file.
TEST(PcxWrite, APictureOfMoreThanFourBitsIsWrittenAsAPcxOf256Colours) {
    const kit::Image image = random_image(16, 8, 9);
    // The image and the format stay the same in each pass, so the number of bits alone picks the
    // kind of file: 2 and 4 give four planes of one bit, 8 gives one plane of eight.
    for (const int bits : {2, 4, 8}) {
        const Bytes file = viewark::encode_picture(viewark::PictureFormat::pcx, image, bits);
        ASSERT_GT(file.size(), 128u) << bits;
        EXPECT_EQ(file[3], bits <= 4 ? 1 : 8) << bits;
        EXPECT_EQ(file[65], bits <= 4 ? 4 : 1) << bits;
        kit::Image decoded;
        ASSERT_EQ(kit::decode_image(file, decoded).status, kit::ImageStatus::decoded) << bits;
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            // An index of 200 comes back as 8 from the 4-plane file and as 200 from the other.
            // With bits at 2 the file still keeps four bits of each index.
            const int expected = bits <= 4 ? image.pixels[i] % 16 : image.pixels[i];
            ASSERT_EQ(decoded.pixels[i], expected) << bits << " pixel " << i;
        }
    }
}

} // namespace
