/*
 * These tests build PNG files in memory, decode them with the kit and compare the result with the
 * samples and palettes that went in; others go from a kit image through encode_png and back. The
 * data of a file runs from random samples through scanlines, a zlib stream and chunks to png_file,
 * which adds the signature and the checksums. Since a decoding test knows each sample it packed,
 * it needs no reference decoder. The random pictures come from fixed seeds, so equal arguments
 * give an equal picture, and several tests rely on that. Refused files start from a good one in
 * which one thing is altered, or from a header with a bad field. The encoder tests lean on the
 * decoder, so a fault in the decoder can fail both groups.
 */
#include "decode.h"
#include "image_messages.h"
#include "png.h"
#include "png_write.h"

#include "files.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

// PNG files made by hand, chunk by chunk, so that every header field, every
// chunk and every byte of the compressed stream can be set. The image data
// is deflated in stored blocks, which any zlib reader takes.

std::uint32_t crc32_of(const Bytes& bytes) {
    // The usual bitwise CRC-32, lowest bit first: it starts from all ones and is inverted at the
    // end, as a PNG chunk's CRC requires.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - 1u is a mask of all ones and 0u - 0u is zero, so the polynomial is mixed in
            // just when the bit about to be shifted out is set, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// The checksum that ends a zlib stream, taken over the uncompressed bytes. The first sum starts at
// 1, so empty input gives 1. For the single byte 5, a becomes 6 and b becomes 6, which gives
// 0x00060006.
std::uint32_t adler32_of(const Bytes& bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : bytes) {
        // Reducing at each step keeps both sums below 65521, so the second one fits in the upper
        // 16 bits of the result.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// Appends the value with its high byte first, the order PNG uses for lengths, sizes and CRCs and
// zlib uses for its Adler-32.
void put_u32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// A zlib stream of stored blocks of at most 65535 bytes each.
Bytes zlib_stored(const Bytes& raw) {
    // The two header bytes stand for deflate with a 32 KiB window, and read as one number, 0x7801
    // = 30721, they are a multiple of 31 as zlib demands. With up to 65535 bytes of input the
    // stream is laid out as header at 0, block type at 2, length at 3, its complement at 5 and
    // data from 7; RefusalsSayWhatTheFileIs damages bytes by these positions.
    Bytes stream = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs before the test so that empty input still gets one block, of length 0 and
    // marked as final; a deflate stream without a final block would not end.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        // Bit 0 marks the final block and the two bits above it give the type, 0 for stored. The
        // remaining bits of the byte are padding, so the length starts on a byte boundary.
        stream.push_back(last ? 1 : 0);
        stream.push_back(static_cast<std::uint8_t>(length));
        stream.push_back(static_cast<std::uint8_t>(length >> 8));
        // Length and complement are stored low byte first, unlike the numbers of PNG itself. A
        // length of 20 gives 14 00 EB FF.
        stream.push_back(static_cast<std::uint8_t>(~length));
        stream.push_back(static_cast<std::uint8_t>(~length >> 8));
        stream.insert(stream.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                      raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    put_u32(stream, adler32_of(raw));
    return stream;
}

// One chunk before it is written. png_file works out the length and the CRC, so a test may change
// the data freely and still get a consistent chunk unless it asks for a bad CRC.
struct Chunk {
    std::string type;
    Bytes data;
    bool bad_crc = false; // the stored CRC has one bit flipped
};

// Writes the signature and then the chunks in the order given, without checking that the order or
// the types make sense; tests use that to build files with missing, doubled or misplaced chunks.
Bytes png_file(const std::vector<Chunk>& chunks) {
    Bytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const Chunk& chunk : chunks) {
        put_u32(file, static_cast<std::uint32_t>(chunk.data.size()));
        // The CRC covers the type and the data but not the length, so these two are joined first
        // and summed together.
        Bytes typed(chunk.type.begin(), chunk.type.end());
        typed.insert(typed.end(), chunk.data.begin(), chunk.data.end());
        file.insert(file.end(), typed.begin(), typed.end());
        put_u32(file, crc32_of(typed) ^ (chunk.bad_crc ? 0x100u : 0u));
    }
    return file;
}

// The values are the format's own codes. The fixed underlying type lets ihdr append one as a byte,
// and makes ColourType{5}, a code without a name here, a valid value for a refusal test.
enum ColourType : std::uint8_t { grey = 0, truecolour = 2, indexed = 3, grey_alpha = 4, rgba = 6 };

// Builds the 13 bytes of header data. Nothing is checked, so that a size of 0 or a depth of 3 can
// be written on purpose.
Chunk ihdr(std::uint32_t width, std::uint32_t height, int bits, ColourType type,
           bool interlaced = false) {
    Bytes data;
    put_u32(data, width);
    put_u32(data, height);
    data.push_back(static_cast<std::uint8_t>(bits));
    data.push_back(type);
    data.push_back(0); // deflate
    data.push_back(0); // adaptive filtering
    data.push_back(interlaced ? 1 : 0);
    return {"IHDR", data};
}

// `count` colours, entry i = (i, 255 - i, 3i), so that each channel is told apart.
Chunk plte(int count) {
    Bytes data;
    for (int i = 0; i < count; ++i) {
        data.push_back(static_cast<std::uint8_t>(i));
        data.push_back(static_cast<std::uint8_t>(255 - i));
        // The blue channel wraps modulo 256: entry 100 gets 300 - 256 = 44. Tests that compare it
        // must reduce it the same way.
        data.push_back(static_cast<std::uint8_t>(3 * i));
    }
    return {"PLTE", data};
}

// Samples of one channel, row by row from the top.
struct Samples {
    // A value is one byte whatever the depth, at y * width + x and below 2^bits. That is also the
    // form in which indices_of returns a decoded picture, so the two can be compared directly.
    int width;
    int height;
    int bits;
    Bytes values;
};

// Values below 2^bits from a seeded generator whose sequence the C++ standard fixes, so a failure
// can be repeated on another machine. With 0 bits the modulus is 1 and the values are all 0, which
// random_image makes use of.
Samples random_samples(int width, int height, int bits, std::uint32_t seed) {
    std::mt19937 random(seed);
    Samples samples{width, height, bits, Bytes(static_cast<std::size_t>(width * height))};
    for (auto& value : samples.values) {
        value = static_cast<std::uint8_t>(random() % (1u << bits));
    }
    return samples;
}

// One scanline of filter type 0: the samples of columns x0, x0 + dx, ...
// of row y, packed from the most significant bit.
void put_scanline(const Samples& samples, int y, int x0, int dx, Bytes& raw) {
    raw.push_back(0);
    unsigned byte = 0;
    int filled = 0;
    for (int x = x0; x < samples.width; x += dx) {
        // Earlier samples move up as new ones arrive, so the leftmost ends in the highest bits. As
        // the depth is 1, 2, 4 or 8, the count of filled bits reaches exactly 8 and no sample
        // straddles two bytes.
        byte =
            byte << samples.bits | samples.values[static_cast<std::size_t>(y * samples.width + x)];
        filled += samples.bits;
        if (filled == 8) {
            raw.push_back(static_cast<std::uint8_t>(byte));
            byte = 0;
            filled = 0;
        }
    }
    // A row that ends inside a byte is padded with zero bits on the right, and the next row starts
    // on a new byte. Three 2-bit samples 1, 2, 3 give 27 in 6 bits, stored as 27 << 2 = 108.
    if (filled > 0) {
        raw.push_back(static_cast<std::uint8_t>(byte << (8 - filled)));
    }
}

// The filtered image data: every row in order, or the seven passes of Adam7,
// each a small image of its own, passes without pixels left out.
Bytes image_data(const Samples& samples, bool interlaced) {
    struct Pass {
        int x0, y0, dx, dy;
    };
    // In each pass, x0 and y0 are its first column and row, dx and dy the steps between its
    // pixels. For a 3 x 2 picture passes 1, 4 and 6 hold one pixel each, pass 7 holds the three of
    // row 1, and the others are empty.
    constexpr std::array<Pass, 7> adam7 = {{{0, 0, 8, 8},
                                            {4, 0, 8, 8},
                                            {0, 4, 4, 8},
                                            {2, 0, 4, 4},
                                            {0, 2, 2, 4},
                                            {1, 0, 2, 2},
                                            {0, 1, 1, 2}}};
    Bytes raw;
    if (!interlaced) {
        for (int y = 0; y < samples.height; ++y) {
            put_scanline(samples, y, 0, 1, raw);
        }
        return raw;
    }
    for (const Pass& pass : adam7) {
        // A pass that starts right of the picture must be skipped here, or put_scanline would
        // still write a filter byte for each of its rows. A pass that starts below the picture
        // needs no such test, since the row loop then does not run.
        if (pass.x0 >= samples.width) {
            continue;
        }
        for (int y = pass.y0; y < samples.height; y += pass.dy) {
            put_scanline(samples, y, pass.x0, pass.dx, raw);
        }
    }
    return raw;
}

// The interlaced flag has to match the one given to ihdr; the data itself does not say in which
// order its pixels come.
Chunk idat(const Samples& samples, bool interlaced = false) {
    return {"IDAT", zlib_stored(image_data(samples, interlaced))};
}

const Chunk iend{"IEND", {}};

// A complete palette file with its chunks in the order the format asks for. The number of colours
// is separate from the depth, so the palette may be shorter than the indices can reach.
Bytes indexed_file(const Samples& samples, int colours, bool interlaced = false) {
    return png_file(
        {ihdr(static_cast<std::uint32_t>(samples.width), static_cast<std::uint32_t>(samples.height),
              samples.bits, indexed, interlaced),
         plte(colours), idat(samples, interlaced), iend});
}

// No PLTE here: the meaning of a grey sample follows from the depth alone.
Bytes grey_file(const Samples& samples, bool interlaced = false) {
    return png_file(
        {ihdr(static_cast<std::uint32_t>(samples.width), static_cast<std::uint32_t>(samples.height),
              samples.bits, grey, interlaced),
         idat(samples, interlaced), iend});
}

// The outcome and the picture it belongs to. Each result owns its image, so a test can hold two
// side by side, or decode a second file into the same image to see what is left of the first.
struct Decoded {
    kit::ImageOutcome outcome;
    std::unique_ptr<kit::Image> image = std::make_unique<kit::Image>();
};

Decoded decode(const Bytes& file) {
    Decoded decoded;
    decoded.outcome = kit::decode_image(file, *decoded.image);
    return decoded;
}

// Collects the rows through image_line, so bytes that a stride larger than the width leaves
// between rows do not enter the result.
Bytes indices_of(const kit::Image& image) {
    Bytes indices;
    for (std::int32_t y = 0; y < image.height; ++y) {
        const auto line = kit::image_line(image, y);
        indices.insert(indices.end(), line.begin(), line.end());
    }
    return indices;
}

// Sizes that end rows in the middle of a byte at every depth, and small ones
// that leave some of the seven interlace passes empty.
struct Size {
    int width;
    int height;
};
// At 1 bit, 13 columns take 2 bytes with 3 bits unused, and 33 take 5 with 7 unused; at 8 bits a
// row cannot end inside a byte.
constexpr std::array<Size, 5> odd_sizes = {{{13, 11}, {1, 1}, {3, 2}, {9, 5}, {33, 17}}};
constexpr std::array<int, 4> depths = {1, 2, 4, 8};

// Runs each depth and size both plain and interlaced from the same samples, since the seed is
// fixed; the interlace order must leave no trace in the decoded indices.
TEST(PngDecode, IndexedPixelsAreTheirIndicesAndPlteThePalette) {
    for (const bool interlaced : {false, true}) {
        for (const int bits : depths) {
            for (const Size size : odd_sizes) {
                const Samples samples = random_samples(size.width, size.height, bits, 7);
                const int colours = 1 << bits;
                const Decoded decoded = decode(indexed_file(samples, colours, interlaced));
                const std::string label =
                    std::to_string(bits) + " bits " + std::to_string(size.width) + " x " +
                    std::to_string(size.height) + (interlaced ? " interlaced" : "");
                ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << label;
                const kit::Image& image = *decoded.image;
                EXPECT_EQ(image.width, size.width) << label;
                EXPECT_EQ(image.height, size.height) << label;
                // Decoded pixels take one byte each and rows follow without gaps, even where the
                // file packs eight pixels in a byte.
                EXPECT_EQ(image.stride, static_cast<std::size_t>(size.width)) << label;
                EXPECT_EQ(indices_of(image), samples.values) << label;
                EXPECT_EQ(image.colour_count, colours) << label;
                // The last entry is checked because it shows that the whole palette was read. At 8
                // bits entry 255 is (255, 0, 253), as 3 * 255 = 765 wraps to 253.
                const std::size_t last = 3 * static_cast<std::size_t>(colours - 1);
                EXPECT_EQ(image.palette[last], colours - 1) << label;
                EXPECT_EQ(image.palette[last + 1], 256 - colours) << label;
                EXPECT_EQ(image.palette[last + 2], (3 * (colours - 1)) & 0xFF) << label;
            }
        }
    }
}

// Depth 8 is left out on purpose: grey files of 8 bits decode to colours instead of indices, which
// ImagesOfColoursGiveTheirRgbaPixels covers.
TEST(PngDecode, GreySamplesOfUpTo4BitsAreTheIndicesOfAGreyRamp) {
    for (const bool interlaced : {false, true}) {
        for (const int bits : {1, 2, 4}) {
            for (const Size size : odd_sizes) {
                const Samples samples = random_samples(size.width, size.height, bits, 11);
                const Decoded decoded = decode(grey_file(samples, interlaced));
                const std::string label =
                    std::to_string(bits) + " bits " + std::to_string(size.width) + " x " +
                    std::to_string(size.height) + (interlaced ? " interlaced" : "");
                ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << label;
                EXPECT_EQ(indices_of(*decoded.image), samples.values) << label;
                EXPECT_EQ(decoded.image->colour_count, 1 << bits) << label;
            }
        }
    }
}

// Level n of a depth is n * 255 / (2^bits - 1), a step of 255, 85 or 17, so that the lowest level
// is black and the highest is full white at each depth.
TEST(PngDecode, GreyRampSpansBlackToWhiteOverTheLevelsOfTheDepth) {
    const struct {
        int bits;
        std::vector<int> levels;
    } cases[] = {
        {1, {0, 255}},
        {2, {0, 85, 170, 255}},
        {4, {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
    };
    for (const auto& c : cases) {
        const Decoded decoded = decode(grey_file(random_samples(4, 4, c.bits, 1)));
        ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << c.bits;
        const kit::ImagePalette& palette = decoded.image->palette;
        for (std::size_t level = 0; level < c.levels.size(); ++level) {
            EXPECT_EQ(palette[3 * level], c.levels[level]) << c.bits << " bits, level " << level;
            EXPECT_EQ(palette[3 * level + 1], c.levels[level])
                << c.bits << " bits, level " << level;
            EXPECT_EQ(palette[3 * level + 2], c.levels[level])
                << c.bits << " bits, level " << level;
        }
        // The first byte after the ramp, such as byte 48 at 4 bits, must be 0: unused palette
        // entries stay black.
        EXPECT_EQ(palette[3 * c.levels.size()], 0) << "past the ramp, " << c.bits << " bits";
    }
}

// Five colours at 4 bits leave indices 5 to 15 without an entry. The file is still accepted, and
// those indices show black.
TEST(PngDecode, EntriesPastAShortPlteAreBlack) {
    Decoded decoded = decode(indexed_file(random_samples(6, 3, 4, 3), 5));
    // A decode into an image that held colours before clears them.
    decoded.image->palette.fill(0xEE);
    decoded.outcome =
        kit::decode_image(indexed_file(random_samples(6, 3, 4, 3), 5), *decoded.image);
    ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded);
    EXPECT_EQ(decoded.image->colour_count, 5);
    // This is the green byte of entry 4, 255 - 4 = 251. It proves that clearing the rest of the
    // palette spares the last entry the file does give.
    EXPECT_EQ(decoded.image->palette[3 * 4 + 1], 251) << "entry 4 is the file's";
    for (std::size_t i = 3 * 5; i < decoded.image->palette.size(); ++i) {
        ASSERT_EQ(decoded.image->palette[i], 0) << "byte " << i;
    }
}

// Decodes each picture with and without its tRNS chunk and expects indices, palette and colour
// count to agree, so that transparency shows in the alpha table alone.
TEST(PngDecode, TransparencyChunksChangeNoIndex) {
    const Samples four_bits = random_samples(7, 5, 4, 5);
    const Samples two_bits = random_samples(7, 5, 2, 5);
    // A grey tRNS holds one 16-bit sample, high byte first, even where the picture has 2 bits a
    // pixel.
    const Bytes grey_transparent = {0x00, 0x02}; // grey level 2 is transparent
    const Bytes alphas = {0x00, 0x80, 0xFF, 0x10};
    const struct {
        const char* name;
        Bytes plain;
        Bytes transparent;
    } cases[] = {
        {"indexed", png_file({ihdr(7, 5, 4, indexed), plte(16), idat(four_bits), iend}),
         png_file({ihdr(7, 5, 4, indexed), plte(16), {"tRNS", alphas}, idat(four_bits), iend})},
        {"grey", png_file({ihdr(7, 5, 2, grey), idat(two_bits), iend}),
         png_file({ihdr(7, 5, 2, grey), {"tRNS", grey_transparent}, idat(two_bits), iend})},
    };
    for (const auto& c : cases) {
        const Decoded plain = decode(c.plain);
        const Decoded transparent = decode(c.transparent);
        ASSERT_EQ(transparent.outcome.status, kit::ImageStatus::decoded) << c.name;
        EXPECT_EQ(indices_of(*transparent.image), indices_of(*plain.image)) << c.name;
        EXPECT_EQ(transparent.image->palette, plain.image->palette) << c.name;
        EXPECT_EQ(transparent.image->colour_count, plain.image->colour_count) << c.name;
        EXPECT_EQ(plain.image->alpha, kit::all_opaque) << c.name;
    }
    // What the chunks do say is the alpha of the palette entries.
    const Decoded indexed_alpha = decode(cases[0].transparent);
    // tRNS may be shorter than the palette. Entries 0 to 3 take their alpha from the chunk, while
    // 4 and 5 lie past its end and must be opaque.
    for (std::size_t entry = 0; entry < 6; ++entry) {
        const int expected = entry < alphas.size() ? alphas[entry] : 255;
        EXPECT_EQ(indexed_alpha.image->alpha[entry], expected) << "entry " << entry;
    }
    const Decoded grey_alpha = decode(cases[1].transparent);
    for (std::size_t level = 0; level < 4; ++level) {
        EXPECT_EQ(grey_alpha.image->alpha[level], level == 2 ? 0 : 255) << "level " << level;
    }
    // Ties the parts together on one pixel: pixel_colour must look up both the colour and the
    // alpha by index. The index is at most 15, so 3 * first cannot wrap here.
    const kit::Image& image = *indexed_alpha.image;
    const std::uint8_t first = kit::image_line(image, 0)[0];
    const kit::Rgba colour = kit::pixel_colour(image, 0, 0);
    EXPECT_EQ(colour, (kit::Rgba{first, static_cast<std::uint8_t>(255 - first),
                                 static_cast<std::uint8_t>(3 * first), image.alpha[first]}));
}

// A file of colours: one row of pixels, each given as its bytes in the
// file's order (16-bit samples high byte first), unfiltered.
Bytes colour_file(ColourType type, int bits, std::uint32_t width, const Bytes& row,
                  const Bytes& trns = {}) {
    std::vector<Chunk> chunks = {ihdr(width, 1, bits, type)};
    // An empty tRNS means that no such chunk is written. When there is one it has to stand before
    // IDAT.
    if (!trns.empty()) {
        chunks.push_back({"tRNS", trns});
    }
    // The leading 0 is the filter type of the one scanline, so the row's bytes reach the decoder
    // as they are given.
    Bytes raw = {0};
    raw.insert(raw.end(), row.begin(), row.end());
    chunks.push_back({"IDAT", zlib_stored(raw)});
    chunks.push_back(iend);
    return png_file(chunks);
}

// Every colour type that holds colours, at 8 and 16 bits, with and without
// a tRNS colour; the expected pixels follow from the format's own rules:
// grey g is (g, g, g), a missing alpha is 255, the tRNS colour (matched at
// the file's depth) is clear, a 16-bit sample keeps its high byte.
TEST(PngDecode, ImagesOfColoursGiveTheirRgbaPixels) {
    using Pixels = std::vector<kit::Rgba>;
    // A tRNS colour has 16 bits a channel even in an 8-bit file, hence {0, 200, 0, 100, 0, 50} for
    // (200, 100, 50). In the case of equal high bytes the last channel is 0x8000 against 0x8001:
    // the match must come before the low bytes are dropped, or the pixel would wrongly turn clear.
    const struct {
        const char* name;
        Bytes file;
        Pixels pixels;
    } cases[] = {
        {"RGB",
         colour_file(truecolour, 8, 2, {10, 20, 30, 200, 100, 50}),
         {{10, 20, 30, 255}, {200, 100, 50, 255}}},
        {"RGB, tRNS",
         colour_file(truecolour, 8, 2, {10, 20, 30, 200, 100, 50}, {0, 200, 0, 100, 0, 50}),
         {{10, 20, 30, 255}, {200, 100, 50, 0}}},
        {"RGBA",
         colour_file(rgba, 8, 2, {10, 20, 30, 127, 1, 2, 3, 128}),
         {{10, 20, 30, 127}, {1, 2, 3, 128}}},
        {"grey",
         colour_file(grey, 8, 3, {0, 36, 252}),
         {{0, 0, 0, 255}, {36, 36, 36, 255}, {252, 252, 252, 255}}},
        {"grey, tRNS",
         colour_file(grey, 8, 3, {0, 36, 252}, {0, 36}),
         {{0, 0, 0, 255}, {36, 36, 36, 0}, {252, 252, 252, 255}}},
        {"grey and alpha",
         colour_file(grey_alpha, 8, 2, {77, 0, 200, 255}),
         {{77, 77, 77, 0}, {200, 200, 200, 255}}},
        {"16-bit RGB",
         colour_file(truecolour, 16, 2,
                     {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0x00, 0x01, 0x80, 0x00}),
         {{0x12, 0x56, 0x9A, 255}, {0xFF, 0x00, 0x80, 255}}},
        {"16-bit RGB, tRNS",
         colour_file(truecolour, 16, 2,
                     {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0x00, 0x01, 0x80, 0x00},
                     {0xFF, 0xFF, 0x00, 0x01, 0x80, 0x00}),
         {{0x12, 0x56, 0x9A, 255}, {0xFF, 0x00, 0x80, 0}}},
        {"16-bit RGB, tRNS of a colour of the same high bytes",
         colour_file(truecolour, 16, 1, {0xFF, 0xFF, 0x00, 0x01, 0x80, 0x00},
                     {0xFF, 0xFF, 0x00, 0x01, 0x80, 0x01}),
         {{0xFF, 0x00, 0x80, 255}}},
        {"16-bit RGBA",
         colour_file(rgba, 16, 2,
                     {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x7F, 0xFF, 1, 0, 2, 0, 3, 0, 0x80, 0}),
         {{0x12, 0x56, 0x9A, 0x7F}, {1, 2, 3, 0x80}}},
        {"16-bit grey",
         colour_file(grey, 16, 2, {0x12, 0x34, 0xFF, 0xFF}),
         {{0x12, 0x12, 0x12, 255}, {0xFF, 0xFF, 0xFF, 255}}},
        {"16-bit grey, tRNS",
         colour_file(grey, 16, 2, {0x12, 0x34, 0xFF, 0xFF}, {0x12, 0x34}),
         {{0x12, 0x12, 0x12, 0}, {0xFF, 0xFF, 0xFF, 255}}},
        {"16-bit grey and alpha",
         colour_file(grey_alpha, 16, 2, {0xAB, 0xCD, 0, 0, 0, 1, 0xFF, 0xFF}),
         {{0xAB, 0xAB, 0xAB, 0}, {0, 0, 0, 255}}},
    };
    for (const auto& c : cases) {
        // Decoded into an image that held indices, to show that nothing of
        // them is left.
        Decoded decoded = decode(indexed_file(random_samples(3, 3, 4, 1), 16));
        decoded.outcome = kit::decode_image(c.file, *decoded.image);
        ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << c.name;
        const kit::Image& image = *decoded.image;
        ASSERT_EQ(image.kind, kit::PixelKind::colours) << c.name;
        ASSERT_EQ(image.width, static_cast<std::int32_t>(c.pixels.size())) << c.name;
        ASSERT_EQ(image.rgba.size(), 4 * c.pixels.size()) << c.name;
        // A picture of colours still has one index byte for each pixel, set to 0. The earlier 3 x
        // 3 picture would show here by its size or by its indices.
        EXPECT_EQ(image.pixels, Bytes(c.pixels.size(), 0)) << c.name << ": no index yet";
        EXPECT_EQ(image.colour_count, 0) << c.name;
        for (std::size_t x = 0; x < c.pixels.size(); ++x) {
            const kit::Rgba expected = c.pixels[x];
            const auto line = kit::rgba_line(image, 0);
            // The pixel is read twice, from the raw line of four bytes a pixel and through
            // pixel_colour, so that both ways in are held to the same answer.
            EXPECT_EQ((kit::Rgba{line[4 * x], line[4 * x + 1], line[4 * x + 2], line[4 * x + 3]}),
                      expected)
                << c.name << ", pixel " << x;
            EXPECT_EQ(kit::pixel_colour(image, static_cast<std::int32_t>(x), 0), expected)
                << c.name << ", pixel " << x;
        }
    }
}

// Ancillary chunks the kit has no use for are read past, wherever they are.
TEST(PngDecode, OtherChunksAreReadPast) {
    const Samples samples = random_samples(9, 4, 4, 9);
    const Chunk text{"tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'}};
    // The lower-case first letter marks a chunk as ancillary, one that a decoder may skip. CRIT in
    // RefusalsSayWhatTheFileIs begins with a capital and must be refused instead.
    const Chunk private_chunk{"prVt", {1, 2, 3}};
    const Bytes file = png_file({ihdr(9, 4, 4, indexed), text, plte(16), private_chunk,
                                 idat(samples), text, private_chunk, iend});
    const Decoded decoded = decode(file);
    ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded);
    EXPECT_EQ(indices_of(*decoded.image), samples.values);
}

// Bytes after the IEND chunk, and bytes after the image data's zlib stream
// inside its IDAT chunk, are read past, as libpng's readers (ImageMagick's
// among them) take such files: PNG leaves them to the decoder, unlike a
// Tiled layer's data, which ends with its stream.
TEST(PngDecode, BytesPastTheEndOrPastTheStreamAreReadPast) {
    const Samples samples = random_samples(9, 4, 4, 9);
    Chunk longer_idat = idat(samples);
    // The four bytes go in before png_file sums the chunk, so its CRC is right and the zlib stream
    // simply ends before the chunk does.
    longer_idat.data.insert(longer_idat.data.end(), {0, 0, 0, 0});
    Bytes after_end = png_file({ihdr(9, 4, 4, indexed), plte(16), idat(samples), iend});
    after_end.insert(after_end.end(), {'m', 'o', 'r', 'e'});
    const Bytes after_stream = png_file({ihdr(9, 4, 4, indexed), plte(16), longer_idat, iend});
    for (const Bytes& file : {after_end, after_stream}) {
        const Decoded decoded = decode(file);
        ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded);
        EXPECT_EQ(indices_of(*decoded.image), samples.values);
    }
}

// Image data split over several IDAT chunks, as most writers store it.
TEST(PngDecode, ImageDataMaySpanManyChunks) {
    const Samples samples = random_samples(40, 30, 8, 4);
    // The stream is 30 rows of 41 bytes plus 11 bytes of zlib framing, 1241 in all. It is cut into
    // twelve chunks of 100 bytes and one of 41, with no regard to where rows end, so the decoder
    // has to join the chunks into one stream.
    const Bytes stream = zlib_stored(image_data(samples, false));
    std::vector<Chunk> chunks = {ihdr(40, 30, 8, indexed), plte(256)};
    for (std::size_t at = 0; at < stream.size(); at += 100) {
        const auto end = std::min(stream.size(), at + 100);
        chunks.push_back({"IDAT", Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                        stream.begin() + static_cast<std::ptrdiff_t>(end))});
    }
    chunks.push_back(iend);
    const Decoded decoded = decode(png_file(chunks));
    ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded);
    EXPECT_EQ(indices_of(*decoded.image), samples.values);
}

Bytes with_byte_changed(Bytes file, std::size_t at, std::uint8_t value) {
    file[at] = value;
    return file;
}

// Keeps the first `size` bytes. The size must not exceed the file's, as resize would then append
// zeros instead.
Bytes cut(Bytes file, std::size_t size) {
    file.resize(size);
    return file;
}

// Each case must give its status and leave the image empty. Chunks with altered contents still get
// a matching CRC from png_file, so a CRC error cannot be what refuses them; only the cases that
// set bad_crc test that.
TEST(PngDecode, RefusalsSayWhatTheFileIs) {
    const Samples samples = random_samples(8, 4, 4, 2);
    const Chunk header = ihdr(8, 4, 4, indexed);
    const Chunk good_idat = idat(samples);
    Chunk bad_adler = good_idat;
    // The last byte of the stream belongs to the Adler-32, so the pixels themselves stay intact.
    bad_adler.data.back() ^= 1;
    Chunk bad_block = good_idat;
    bad_block.data[2] = 0x07; // a final block of the reserved type 3
    Chunk bad_stored_length = good_idat;
    bad_stored_length.data[5] ^= 1; // the stored length and its complement disagree
    // The same seed gives the same first three rows. The stream is valid in itself but inflates to
    // 15 bytes, where the header's four rows of 5 bytes need 20.
    Chunk few_rows = idat(random_samples(8, 3, 4, 2));
    Chunk bad_filter = good_idat;
    bad_filter.data[7] = 5; // the first scanline's filter type
    const Chunk text{"tEXt", {'a', 0, 'b'}};
    const Bytes good = png_file({header, plte(16), good_idat, iend});
    // Signature 8, IHDR 12 + 13, PLTE 12 + 16 * 3: IDAT starts at byte 93. Its 8 bytes of length
    // and type are followed by 31 bytes of data, so a cut 20 bytes into them falls inside the
    // stream. Another palette size or header would move this offset.
    const std::size_t idat_at = 8 + 25 + 12 + 48;

    const struct {
        const char* name;
        Bytes file;
        kit::ImageStatus status;
    } cases[] = {
        {"bad IHDR CRC", png_file({{header.type, header.data, true}, plte(16), good_idat, iend}),
         kit::ImageStatus::damaged_png},
        {"bad PLTE CRC", png_file({header, {"PLTE", plte(16).data, true}, good_idat, iend}),
         kit::ImageStatus::damaged_png},
        {"bad IDAT CRC", png_file({header, plte(16), {"IDAT", good_idat.data, true}, iend}),
         kit::ImageStatus::damaged_png},
        {"bad IEND CRC", png_file({header, plte(16), good_idat, {"IEND", {}, true}}),
         kit::ImageStatus::damaged_png},
        {"bad CRC of a text before the data",
         png_file({header, {"tEXt", text.data, true}, plte(16), good_idat, iend}),
         kit::ImageStatus::damaged_png},
        {"bad CRC of a text after the data",
         png_file({header, plte(16), good_idat, {"tEXt", text.data, true}, iend}),
         kit::ImageStatus::damaged_png},
        {"cut inside IDAT", cut(good, idat_at + 8 + 20), kit::ImageStatus::damaged_png},
        {"cut after IDAT", cut(good, good.size() - 12), kit::ImageStatus::damaged_png},
        {"too few rows", png_file({header, plte(16), few_rows, iend}),
         kit::ImageStatus::damaged_png},
        {"no IDAT", png_file({header, plte(16), iend}), kit::ImageStatus::damaged_png},
        {"bad Adler-32", png_file({header, plte(16), bad_adler, iend}),
         kit::ImageStatus::damaged_png},
        {"reserved block type", png_file({header, plte(16), bad_block, iend}),
         kit::ImageStatus::damaged_png},
        {"bad stored length", png_file({header, plte(16), bad_stored_length, iend}),
         kit::ImageStatus::damaged_png},
        {"unknown filter type", png_file({header, plte(16), bad_filter, iend}),
         kit::ImageStatus::damaged_png},
        {"IDAT before IHDR", png_file({good_idat, header, plte(16), iend}),
         kit::ImageStatus::damaged_png},
        {"PLTE after IDAT", png_file({header, good_idat, plte(16), iend}),
         kit::ImageStatus::damaged_png},
        {"indexed without PLTE", png_file({header, good_idat, iend}),
         kit::ImageStatus::damaged_png},
        {"two IHDRs", png_file({header, header, plte(16), good_idat, iend}),
         kit::ImageStatus::damaged_png},
        {"bit depth 3", png_file({ihdr(8, 4, 3, grey), good_idat, iend}),
         kit::ImageStatus::damaged_png},
        {"colour type 5", png_file({ihdr(8, 4, 8, ColourType{5}), good_idat, iend}),
         kit::ImageStatus::damaged_png},
        {"16-bit indexed", png_file({ihdr(8, 4, 16, indexed), plte(16), good_idat, iend}),
         kit::ImageStatus::damaged_png},
        {"width 0", png_file({ihdr(0, 4, 4, indexed), plte(16), good_idat, iend}),
         kit::ImageStatus::damaged_png},
        {"unknown critical chunk", png_file({header, plte(16), {"CRIT", {1}}, good_idat, iend}),
         kit::ImageStatus::damaged_png},
        {"signature alone", cut(good, 8), kit::ImageStatus::damaged_png},
        {"signature with a wrong byte", with_byte_changed(good, 4, 'g'),
         kit::ImageStatus::not_an_image},
        {"text", Bytes(200, 'x'), kit::ImageStatus::not_an_image},
        {"empty", {}, kit::ImageStatus::not_an_image},
    };
    // The good file is decoded anew for each case. That shows it is accepted to begin with, and
    // that the empty image afterwards is the work of the refusal.
    for (const auto& c : cases) {
        // The image held a picture before: a refusal leaves it without pixels.
        Decoded decoded = decode(good);
        ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded);
        decoded.outcome = kit::decode_image(c.file, *decoded.image);
        EXPECT_EQ(decoded.outcome.status, c.status) << c.name;
        EXPECT_TRUE(decoded.image->pixels.empty()) << c.name;
        EXPECT_TRUE(decoded.image->rgba.empty()) << c.name;
    }
}

// The pixel count is checked from IHDR alone, before any image data is
// inflated: the data of these files is damaged, and yet they are refused as
// too large, without pixels.
TEST(PngDecode, MoreThanTheLimitOfPixelsIsRefusedFromTheHeader) {
    // A zlib header followed by a block of the reserved type 3. If the data were inflated before
    // the size is checked, the status would be damaged_png.
    const Chunk damaged_data{"IDAT", {0x78, 0x01, 0x07}};
    // The limit is 4096 * 4096 = 16777216, and several cases pass it by one row, one column or one
    // pixel. The last product is 2^62 - 2^32 + 1, which would wrap to 1 in 32 bits and seem tiny,
    // so the check must not multiply in that width.
    const struct {
        std::uint32_t width;
        std::uint32_t height;
    } cases[] = {{5000, 5000},  {4097, 4096},  {4096, 4097},
                 {16777217, 1}, {1, 16777217}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const auto& c : cases) {
        // The mix of palette, grey and colour files shows that the limit counts pixels, whatever a
        // pixel's size in the file, from 1 bit to 64.
        for (const auto& [type, bits] :
             {std::pair{grey, 1}, std::pair{indexed, 1}, std::pair{rgba, 16}, std::pair{grey, 8}}) {
            const Decoded decoded = decode(
                png_file({ihdr(c.width, c.height, bits, type), plte(2), damaged_data, iend}));
            EXPECT_EQ(decoded.outcome.status, kit::ImageStatus::too_large)
                << c.width << " x " << c.height;
            EXPECT_TRUE(decoded.image->pixels.empty());
            EXPECT_TRUE(decoded.image->rgba.empty());
        }
    }
}

TEST(PngDecode, ExactlyTheLimitOfPixelsIsRead) {
    // At 1 bit a row takes 513 bytes with its filter byte, 2101248 in all, so zlib_stored needs 33
    // blocks. The test therefore also covers a stream in which rows run across block borders.
    const Samples samples{4096, 4096, 1, Bytes(4096u * 4096u, 1)};
    const Decoded decoded = decode(grey_file(samples));
    ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded);
    EXPECT_EQ(decoded.image->pixels.size(), 16777216u);
    // The very last pixel is looked at, because a picture that was cut short would most likely
    // lack it.
    EXPECT_EQ(kit::image_line(*decoded.image, 4095)[4095], 1);
}

// Goes through load_image_file and a path, where the decoding tests above hand bytes in memory to
// decode_image.
TEST(PngDecode, FilesOnDiskAreReadThroughTheSameDispatch) {
    const testkit::TempDir dir;
    const Samples samples = random_samples(5, 5, 2, 8);
    testkit::write_bytes(dir / "art.png", indexed_file(samples, 4));
    kit::Image image;
    const kit::ImageOutcome outcome =
        kit::load_image_file((dir / "art.png").string().c_str(), image);
    ASSERT_EQ(outcome.status, kit::ImageStatus::decoded);
    EXPECT_EQ(indices_of(image), samples.values);
}

// Compares the complete text a user sees, including the file name and the line end. The number in
// the last message is the limit that the two size tests check.
TEST(ImageMessages, PngRefusalsAndTheUnknownFormat) {
    using kit::ImageStatus;
    const struct {
        kit::ImageOutcome outcome;
        std::string message;
    } cases[] = {
        {{ImageStatus::not_an_image}, "art.png is not a PCX or PNG image.\n"},
        {{ImageStatus::damaged_png}, "art.png is a damaged PNG image.\n"},
        {{ImageStatus::too_large}, "art.png is too large (at most 16777216 pixels).\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(kit::report_failure(c.outcome, "art.png"));
        // Pushes text still held in the stdio buffer out to the capture before it is read.
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
}

// An image of random indices below 2^bits and a palette of random colours.
std::unique_ptr<kit::Image> random_image(int width, int height, int bits, std::uint32_t seed) {
    auto image = std::make_unique<kit::Image>();
    // The pixels must have their size before the samples are copied in. The copy is one run over
    // the picture and relies on rows without gaps between them.
    kit::size_image(*image, width, height);
    const Samples samples = random_samples(width, height, bits, seed);
    std::copy(samples.values.begin(), samples.values.end(), image->pixels.begin());
    // The next seed is used so that the colours do not follow the same sequence as the indices.
    std::mt19937 random(seed + 1);
    // The whole palette is filled, beyond the colours that colour_count announces, so entries past
    // the count are not black by chance.
    for (auto& channel : image->palette) {
        channel = static_cast<std::uint8_t>(random());
    }
    image->colour_count = 1 << bits;
    return image;
}

// IHDR's fields, from the bytes the encoder wrote.
struct Header {
    std::uint32_t width;
    std::uint32_t height;
    int bits;
    int colour_type;
    int interlace;
};

Header header_of(const Bytes& file) {
    const auto u32 = [&](std::size_t at) {
        // Each byte that is shifted is widened to unsigned first; a plain byte would become a
        // signed int, and 0x80 or more shifted by 24 would reach its sign bit.
        return std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 |
               std::uint32_t{file[at + 2]} << 8 | file[at + 3];
    };
    // The header data starts at byte 16, after 8 bytes of signature, 4 of length and 4 of type.
    // Bytes 26 and 27, the compression and filter methods, are passed over.
    return {u32(16), u32(20), file[24], file[25], file[28]};
}

// Checks the header from the raw bytes before decoding, since a decoded picture does not tell
// which depth the file was packed in. The widths include rows that end inside a byte at each depth
// below 8.
TEST(PngEncode, WrittenFilesDecodeToTheSameIndicesAndColours) {
    for (const int bits : depths) {
        for (const int width : {1, 3, 5, 7, 9, 13, 17, 33}) {
            const auto image = random_image(width, 5, bits, static_cast<std::uint32_t>(width));
            const Bytes file = kit::encode_png(*image, bits);
            const std::string label = std::to_string(bits) + " bits, " + std::to_string(width);
            ASSERT_FALSE(file.empty()) << label;
            const Header header = header_of(file);
            EXPECT_EQ(header.width, static_cast<std::uint32_t>(width)) << label;
            EXPECT_EQ(header.height, 5u) << label;
            EXPECT_EQ(header.bits, bits) << label;
            EXPECT_EQ(header.colour_type, indexed) << label;
            EXPECT_EQ(header.interlace, 0) << label;
            const Decoded decoded = decode(file);
            ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << label;
            EXPECT_EQ(indices_of(*decoded.image), indices_of(*image)) << label;
            EXPECT_EQ(decoded.image->colour_count, 1 << bits) << label;
            // Three bytes for each of the 2^bits colours: 3 << 4 = 48 at 4 bits. The comparison
            // stops there because the source palette holds random colours past its count, which
            // the file does not carry.
            const std::size_t colour_bytes = 3u << bits;
            EXPECT_TRUE(
                std::equal(image->palette.begin(),
                           image->palette.begin() + static_cast<std::ptrdiff_t>(colour_bytes),
                           decoded.image->palette.begin()))
                << label;
        }
    }
}

// The expected number of entries is the smaller of colour_count and 2^bits: 256 colours at 4 bits
// give 16, while 3 colours at 2 bits stay 3 and are not filled up to 4.
TEST(PngEncode, PlteHoldsTheImagesColoursUpToTheDepthsCount) {
    const struct {
        int colour_count;
        int bits;
        int entries;
    } cases[] = {{256, 4, 16}, {16, 4, 16}, {3, 2, 3}, {1, 1, 1}, {256, 8, 256}, {17, 8, 17}};
    for (const auto& c : cases) {
        // With 0 bits the indices are all 0, so the pixels fit each depth and palette size in the
        // table and only the number of colours matters.
        auto image = random_image(4, 2, 0, 5);
        image->colour_count = c.colour_count;
        const Decoded decoded = decode(kit::encode_png(*image, c.bits));
        ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << c.colour_count;
        EXPECT_EQ(decoded.image->colour_count, c.entries) << c.colour_count << " at " << c.bits;
    }
}

// Rows are taken through the stride: what lies between them is not part of
// the picture.
TEST(PngEncode, RowsAreTakenThroughTheStride) {
    const auto image = random_image(5, 3, 2, 6);
    kit::Image wide = *image;
    // The stride is set before the copy because image_line finds the rows through it. Each row
    // then has 5 pixels and 3 bytes of 0xFF, a value too large for 2 bits, so reading a gap as
    // pixels could not go unnoticed.
    wide.stride = 8;
    wide.pixels.assign(8 * 3, 0xFF);
    for (std::int32_t y = 0; y < 3; ++y) {
        const auto from = kit::image_line(*image, y);
        std::copy(from.begin(), from.end(), kit::image_line(wide, y).begin());
    }
    const Decoded decoded = decode(kit::encode_png(wide, 2));
    ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded);
    EXPECT_EQ(indices_of(*decoded.image), indices_of(*image));
}

// encode_png answers with an empty result when it cannot write the picture, so its callers have to
// test for that before using the bytes.
TEST(PngEncode, ImagesThatNoIndexedFileCanHoldGiveNoFile) {
    const auto image = random_image(6, 4, 4, 3);
    auto wide_index = random_image(6, 4, 2, 3);
    // Two bits hold indices up to 3, so 4 is the smallest that does not fit. It sits in the last
    // pixel, so a check that stops early would miss it.
    kit::image_line(*wide_index, 3)[5] = 4;
    auto no_colours = random_image(6, 4, 4, 3);
    no_colours->colour_count = 0;
    kit::Image empty;
    // The colours are given so that the lack of pixels is the one reason left for refusing this
    // image.
    empty.colour_count = 16;
    const struct {
        const char* name;
        // The table refers to the images and does not copy them, so they have to be declared
        // before it and outlive it.
        const kit::Image& image;
        int bits;
    } cases[] = {
        {"3 bits", *image, 3},          {"16 bits", *image, 16},
        {"0 bits", *image, 0},          {"an index of 4 at 2 bits", *wide_index, 2},
        {"no colours", *no_colours, 4}, {"no pixels", empty, 4},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(kit::encode_png(c.image, c.bits).empty()) << c.name;
    }
}

} // namespace
