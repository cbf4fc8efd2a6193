/*
 * Checks the PCX decoder by building files in memory, decoding them and comparing size, pixels,
 * palette and outcome. Some files are written code by code, to pin down how runs, planes and
 * padding are read; others come from testkit's writers, filled with seeded random pixels that must
 * come back unchanged. The helpers at the top build headers, palettes and expected values and
 * flatten an image for comparison. Later tests cover empty windows, cut files, refusals and their
 * messages, the size limit, images of three or four 8-bit planes, and loading by content instead
 * of by file name.
 */
#include "pcx.h"

#include "decode.h"
#include "files.h"
#include "image_messages.h"
#include "pcx_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using testkit::Bytes;
using testkit::PcxHeader;
using testkit::PcxLayout;

struct Decoded {
    kit::ImageOutcome outcome;
    kit::Image image;
};

Decoded decode(const Bytes& file) {
    // The first status only fills the struct; the decoder's answer replaces it.
    Decoded decoded{{kit::ImageStatus::decoded}, {}};
    decoded.outcome = kit::decode_pcx(file, decoded.image);
    return decoded;
}

// The image's indices line by line, read through its stride.
Bytes indices_of(const kit::Image& image) {
    Bytes indices;
    // An image of zero or negative height runs no turn of this loop and gives an empty result.
    for (std::int32_t y = 0; y < image.height; ++y) {
        const auto line = kit::image_line(image, y);
        indices.insert(indices.end(), line.begin(), line.end());
    }
    return indices;
}

// What the programs print for the outcome, for a file named "art.pcx".
std::string message_for(const kit::ImageOutcome& outcome) {
    testing::internal::CaptureStdout();
    const bool failed = kit::report_failure(outcome, "art.pcx");
    std::string message = testing::internal::GetCapturedStdout();
    // The return value and the output must agree: report_failure returns true exactly when it has
    // printed something.
    EXPECT_EQ(failed, !message.empty()) << message;
    return message;
}

// Entry i is (i, 2i, 255 - i).
std::array<std::uint8_t, 768> ramp() {
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>(i);
        palette[3 * i + 1] = static_cast<std::uint8_t>(2 * i);
        palette[3 * i + 2] = static_cast<std::uint8_t>(255 - i);
    }
    return palette;
}

// The palette a decoder gives a file written with `palette`: all of it in
// the 8-bit layout, the first 16 colours from the header otherwise.
kit::ImagePalette palette_after(PcxLayout layout, const std::array<std::uint8_t, 768>& palette) {
    kit::ImagePalette expected{};
    // 256 colours of three bytes make 768 and 16 colours make 48. What is not copied stays zero,
    // that is black.
    const std::size_t kept = layout.bits == 8 ? 768 : 48;
    std::copy(palette.begin(), palette.begin() + static_cast<std::ptrdiff_t>(kept),
              expected.begin());
    return expected;
}

// Indices below `colours` in runs of random lengths mixed with single pixels,
// so that both kinds of code appear, runs of values of 0xC0 and more too.
Bytes random_indices(std::size_t count, int colours, unsigned seed) {
    // The generator gives the same sequence for the same seed on every platform, so a failing file
    // can be made again.
    std::mt19937 random(seed);
    Bytes pixels(count);
    // The header has no increment because the inner loop moves `i` on, once for each pixel
    // written.
    for (std::size_t i = 0; i < count;) {
        const auto value = static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours));
        // About one draw in four starts a run of 1 to 70 pixels. A run code counts no further than
        // 63, so the longest runs also need a second code.
        const std::size_t run = random() % 4 == 0 ? 1 + random() % 70 : 1;
        // The second condition clips the last run at the end of the image.
        for (std::size_t k = 0; k < run && i < count; ++k, ++i) {
            pixels[i] = value;
        }
    }
    return pixels;
}

// A 256-colour file: header, the given codes, the marker and the ramp.
Bytes file_256(PcxHeader header, int width, int height, const Bytes& codes) {
    header.bits_per_pixel = 8;
    header.planes = 1;
    Bytes file = testkit::pcx_raw(header, width, height, codes);
    file.push_back(12);
    const auto palette = ramp();
    file.insert(file.end(), palette.begin(), palette.end());
    return file;
}

// Sets the three fields that decide how a line is cut into plane lines and pixels, and leaves the
// others at their defaults for the caller to change.
PcxHeader layout_header(PcxLayout layout, std::uint16_t bytes_per_line) {
    PcxHeader header;
    header.bits_per_pixel = static_cast<std::uint8_t>(layout.bits);
    header.planes = static_cast<std::uint8_t>(layout.planes);
    header.bytes_per_line = bytes_per_line;
    return header;
}

TEST(PcxDecoder, RunsRepeatTheNextByteAndACutRunEndsTheLine) {
    // C3 07: three 7s; C1 D0: one 208; C0 55: nothing; C5 02 is cut after
    // three 2s at the end of line 1; the final 04 is left over.
    const Bytes codes = {0xC3, 0x07, 0x02, 0xC1, 0xD0, 0xC0, 0x55, 0x09,
                         0x0A, 0x0B, 0xC5, 0x01, 0xC5, 0x02, 0x04};
    const Decoded decoded = decode(file_256({}, 8, 2, codes));
    ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded);
    EXPECT_EQ(decoded.image.width, 8);
    EXPECT_EQ(decoded.image.height, 2);
    EXPECT_EQ(indices_of(decoded.image),
              (Bytes{7, 7, 7, 2, 208, 9, 10, 11, 1, 1, 1, 1, 1, 2, 2, 2}));
}

TEST(PcxDecoder, PlanePSuppliesBitPOfEachPixel) {
    // A bytes-per-line of 0 or 1 leaves each plane line its one needed byte;
    // with 2, a padding byte follows every plane line, stored on its own or
    // as the second repetition of a run.
    const struct {
        std::uint16_t bytes_per_line;
        Bytes codes;
    } cases[] = {
        {0, {0xC1, 0xFF, 0x0F, 0x33, 0x55}},
        {1, {0xC1, 0xFF, 0x0F, 0x33, 0x55}},
        {2, {0xC1, 0xFF, 0x00, 0x0F, 0x00, 0x33, 0x00, 0x55, 0x00}},
        {2, {0xC2, 0xFF, 0x0F, 0x00, 0xC2, 0x33, 0x55, 0x00}},
    };
    // The plane bytes are 0xFF, 0x0F, 0x33 and 0x55, for bits 0 to 3. Pixel 1 is set in planes 0
    // and 3, which gives 1 + 8 = 9; pixel 3 is set in planes 0, 2 and 3, which gives 1 + 4 + 8 =
    // 13.
    for (const auto& c : cases) {
        const Decoded decoded =
            decode(testkit::pcx_raw(layout_header({1, 4}, c.bytes_per_line), 8, 1, c.codes));
        ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded);
        EXPECT_EQ(indices_of(decoded.image), (Bytes{1, 9, 5, 13, 3, 11, 7, 15}))
            << "bytes per line " << c.bytes_per_line;
    }
}

// 0x1B is 00 01 10 11 in binary, so at two bits a pixel it gives 0, 1, 2, 3, and the top bits of
// 0x80 add a 2 as fifth pixel. 0xE4 begins with two set bits and therefore has to be stored as a
// run of one.
TEST(PcxDecoder, PackedPixelsPutTheLeftmostPixelInTheHighBits) {
    const struct {
        const char* name;
        PcxLayout layout;
        int width;
        Bytes codes;
        Bytes indices;
    } cases[] = {
        {"1 bit", {1, 1}, 10, {0xA5, 0x40}, {1, 0, 1, 0, 0, 1, 0, 1, 0, 1}},
        {"2 bits", {2, 1}, 5, {0x1B, 0x80}, {0, 1, 2, 3, 2}},
        {"2 bits, a run of 0xE4", {2, 1}, 4, {0xC1, 0xE4}, {3, 2, 1, 0}},
        {"4 bits", {4, 1}, 3, {0x4A, 0x70}, {4, 10, 7}},
        // Plane 1 gives bit 1: 0x0F in plane 0 and 0x33 in plane 1.
        {"1 bit, 2 planes", {1, 2}, 8, {0x0F, 0x33}, {0, 0, 2, 2, 1, 1, 3, 3}},
        {"1 bit, 3 planes", {1, 3}, 8, {0x0F, 0x33, 0x55}, {0, 4, 2, 6, 1, 5, 3, 7}},
    };
    for (const auto& c : cases) {
        const Decoded decoded =
            decode(testkit::pcx_raw(layout_header(c.layout, 0), c.width, 1, c.codes));
        ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << c.name;
        EXPECT_EQ(indices_of(decoded.image), c.indices) << c.name;
    }
}

// Every layout, at widths that fill whole bytes and widths that do not, with
// plane lines of just the needed bytes, padded to an even length and padded
// by three bytes more: the image holds the indices it was written from, one
// byte a pixel, lines `width` bytes apart, and the file's palette.
TEST(PcxDecoder, EveryLayoutDecodesWhatItsWriterEncoded) {
    const PcxLayout layouts[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {4, 1}, {8, 1}};
    const int widths[] = {1, 3, 8, 13, 16, 33};
    const auto palette = ramp();
    unsigned seed = 1;
    for (const PcxLayout layout : layouts) {
        // Each pixel has bits times planes bits: one bit in three planes gives 8 colours, two bits
        // in one plane give 4.
        const int colours = 1 << (layout.bits * layout.planes);
        for (const int width : widths) {
            const std::size_t needed = testkit::pcx_needed_bytes(layout, width);
            // The mask clears the lowest bit after adding one, which rounds up to even. A need of
            // 3 bytes is tried with 3, 4 and 6; an even need gives the same length twice.
            for (const std::size_t bytes_per_line :
                 {needed, (needed + 1) & ~std::size_t{1}, needed + 3}) {
                const int height = 5;
                // Each file takes the next seed, so no two combinations are meant to share their
                // pixels, and the order of the loops decides which seed a combination gets.
                const Bytes pixels =
                    random_indices(static_cast<std::size_t>(width * height), colours, seed++);
                const Decoded decoded =
                    decode(testkit::pcx_file(layout, width, height, pixels, palette,
                                             static_cast<std::uint16_t>(bytes_per_line)));
                const std::string name = std::to_string(layout.bits) + " bits in " +
                                         std::to_string(layout.planes) + " planes, width " +
                                         std::to_string(width) + ", " +
                                         std::to_string(bytes_per_line) + " bytes a plane line";
                ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << name;
                const kit::Image& image = decoded.image;
                EXPECT_EQ(image.width, width) << name;
                EXPECT_EQ(image.height, height) << name;
                EXPECT_EQ(image.stride, static_cast<std::size_t>(width)) << name;
                EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(width * height)) << name;
                EXPECT_EQ(indices_of(image), pixels) << name;
                EXPECT_EQ(image.palette, palette_after(layout, palette)) << name;
                // The count follows the pixel depth, not the palette: one bit in three planes
                // reports 8 colours although 16 are kept from the header.
                EXPECT_EQ(image.colour_count, colours) << name;
            }
        }
    }
}

TEST(PcxDecoder, EveryHeaderVersionIsRead) {
    // Thirteen pixels at one bit a plane need two bytes, so the last three bits of each plane line
    // are unused in every one of these files.
    const Bytes pixels = random_indices(13 * 3, 16, 11);
    for (const int version : {0, 2, 3, 4, 5}) {
        Bytes file = testkit::pcx_file({1, 4}, 13, 3, pixels, ramp(), 2);
        // Byte 1 of the header holds the version. It is patched in the finished file, so the rest
        // of the data is the same for each number tried.
        file[1] = static_cast<std::uint8_t>(version);
        const Decoded decoded = decode(file);
        ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << "version " << version;
        EXPECT_EQ(indices_of(decoded.image), pixels) << "version " << version;
    }
}

TEST(PcxDecoder, PaddingIsDroppedAndARunIntoItIsCut) {
    const struct {
        const char* name;
        PcxLayout layout;
        std::uint16_t bytes_per_line;
        int width;
        Bytes codes;
        Bytes indices;
    } cases[] = {
        // Width 8, 2 bytes a plane line: the run of five 0xAA fills plane 0's
        // pixel byte and its padding byte; its last three repetitions are
        // dropped and plane 1 begins with the next code.
        {"a run into the padding",
         {1, 4},
         2,
         8,
         {0xC5, 0xAA, 0xC2, 0x00, 0xC2, 0x00, 0xC2, 0x00},
         {1, 0, 1, 0, 1, 0, 1, 0}},
        // 3 pixels in lines of 6 bytes: the padding, whatever it holds, is
        // not the next line.
        {"8 bits, padding of three bytes",
         {8, 1},
         6,
         3,
         {0x05, 0x06, 0x07, 0xC3, 0xEE, 0x08, 0x09, 0x0A, 0x01, 0x02, 0x03},
         {5, 6, 7, 8, 9, 10}},
        // A run that covers a line's last pixels and its padding.
        {"a run across the end of the pixels",
         {8, 1},
         4,
         3,
         {0x05, 0xC3, 0x06, 0x08, 0x09, 0x0A, 0x00},
         {5, 6, 6, 8, 9, 10}},
        // Width 12 takes 2 bytes a plane line; the 4 bits past the width of
        // line 0 are dropped, not carried into line 1.
        {"bits past the width", {1, 1}, 2, 12, {0xC2, 0xFF, 0xC2, 0x00}, {1, 1, 1, 1, 1, 1, 1, 1,
                                                                          1, 1, 1, 1, 0, 0, 0, 0,
                                                                          0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // The height is derived from the expected result: 24 indices at width 12 make 2 lines. The
        // list must therefore hold whole lines.
        const int height = static_cast<int>(c.indices.size()) / c.width;
        Bytes file =
            testkit::pcx_raw(layout_header(c.layout, c.bytes_per_line), c.width, height, c.codes);
        // Only the 8-bit layout carries a palette at its end. Without this block the decoder would
        // count the palette back from the end and take it out of the codes.
        if (c.layout.bits == 8) {
            file.push_back(12);
            file.insert(file.end(), 768, 0);
        }
        const Decoded decoded = decode(file);
        ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << c.name;
        EXPECT_EQ(indices_of(decoded.image), c.indices) << c.name;
    }
}

TEST(PcxDecoder, TheWindowGivesTheSizeButNotThePlaceOfTheFirstPixel) {
    PcxHeader header;
    header.left = 10;
    header.top = 4;
    Bytes codes; // line y is a run of sixteen 0x20 + y
    for (std::uint8_t y = 0; y < 8; ++y) {
        // The low six bits of the code are the count, so 0xC0 | 16 is a run of sixteen and one
        // code fills a line.
        codes.insert(codes.end(), {0xC0 | 16, static_cast<std::uint8_t>(0x20 + y)});
    }
    // With the left edge at 10, a width of 16 puts the right edge at 25. The image still starts at
    // (0, 0), without ten blank columns or four blank lines in front.
    const Decoded decoded = decode(file_256(header, 16, 8, codes));
    ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded);
    EXPECT_EQ(decoded.image.width, 16);
    EXPECT_EQ(decoded.image.height, 8);
    EXPECT_EQ(decoded.image.pixels.front(), 0x20) << "pixel (0, 0)";
    EXPECT_EQ(decoded.image.pixels.back(), 0x27) << "pixel (15, 7)";
}

TEST(PcxDecoder, AnEmptyWindowGivesNoPixelsButThePalette) {
    // The edges are 16-bit little-endian fields. Only their low bytes are patched, which is enough
    // for these values as long as the high bytes are zero in the file that file_256 builds.
    const auto with_edges = [](std::uint8_t left, std::uint8_t right, std::uint8_t bottom) {
        Bytes file = file_256({}, 8, 1, {1, 2, 3});
        file[4] = left;
        file[6] = 5; // top edge 5
        file[8] = right;
        file[10] = bottom;
        return file;
    };
    // The size is the last edge minus the first plus one, so top 5 and bottom 2 give -2, and left
    // 9 and right 0 give -8. The negative numbers are reported as they are. A window that is empty
    // in its width alone is refused instead, as RefusalsSayWhatWasFound shows.
    const struct {
        const char* name;
        Bytes file;
        std::int32_t width;
        std::int32_t height;
    } cases[] = {
        {"bottom above the top", with_edges(0, 7, 2), 8, -2},
        {"bottom above the top, right left of the left", with_edges(9, 0, 3), -8, -1},
    };
    for (const auto& c : cases) {
        const Decoded decoded = decode(c.file);
        ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << c.name;
        EXPECT_EQ(decoded.image.width, c.width) << c.name;
        EXPECT_EQ(decoded.image.height, c.height) << c.name;
        EXPECT_TRUE(decoded.image.pixels.empty()) << c.name;
        EXPECT_EQ(decoded.image.palette, palette_after({8, 1}, ramp())) << c.name;
    }
}

// Found by fuzzing: a 24-bit header whose window is empty both ways sized
// its line of colours from the negative width.
TEST(PcxDecoder, AnEmptyWindowOfColoursGivesNoPixels) {
    for (const int planes : {3, 4}) {
        // The file is a bare header of 128 bytes. It has no pixel data, yet it is not truncated,
        // because an empty window asks for no lines.
        Bytes file(128, 0);
        file[0] = 10;   // manufacturer
        file[1] = 5;    // version
        file[2] = 1;    // run-length encoded
        file[3] = 8;    // bits a plane
        file[5] = 0xF6; // left edge 62976, right edge 0
        file[6] = 0xFF; // top edge 65535, bottom edge 18432
        file[7] = 0xFF;
        file[11] = 0x48;
        file[65] = static_cast<std::uint8_t>(planes);
        file[66] = 1; // bytes a plane line
        const Decoded decoded = decode(file);
        ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << planes << " planes";
        // Right edge 0 and left edge 62976 make the width -62975. The check asks only that it is
        // not positive, since that is what the absence of pixels depends on.
        EXPECT_LE(decoded.image.width, 0);
        EXPECT_TRUE(decoded.image.rgba.empty()) << planes << " planes";
    }
}

TEST(PcxDecoder, PalettesKeepTheFilesEightBitChannels) {
    // Up to 16 colours: the header's 48 bytes as they are, the rest black,
    // also after an image that had 256 colours.
    kit::Image image;
    // The first decode fills all 768 palette bytes of `image`. The same object is decoded into
    // again below, so anything the second decode fails to clear would show.
    ASSERT_EQ(kit::decode_pcx(file_256({}, 8, 1, Bytes(8, 1)), image).status,
              kit::ImageStatus::decoded);
    // Bytes 0 to 2 are the first colour and byte 47 is the last channel of the sixteenth, so both
    // ends of the header's palette are covered.
    PcxHeader header = layout_header({1, 4}, 1);
    header.colours[0] = 255;
    header.colours[1] = 128;
    header.colours[2] = 32;
    header.colours[47] = 7;
    ASSERT_EQ(kit::decode_pcx(testkit::pcx_raw(header, 8, 1, {0, 0, 0, 0}), image).status,
              kit::ImageStatus::decoded);
    EXPECT_EQ(image.palette[0], 255);
    EXPECT_EQ(image.palette[1], 128);
    EXPECT_EQ(image.palette[2], 32);
    EXPECT_EQ(image.palette[47], 7);
    EXPECT_TRUE(std::all_of(image.palette.begin() + 48, image.palette.end(),
                            [](std::uint8_t c) { return c == 0; }));
    EXPECT_EQ(image.colour_count, 16);

    // 256 colours: the last 768 bytes of the file, found from its size; the
    // byte in front of them is not examined, nor the header's colours.
    PcxHeader coloured;
    // The header's colours get a value of their own, so a decoder that read them for this layout
    // would not match the ramp.
    coloured.colours.fill(0x77);
    Bytes file = file_256(coloured, 8, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    // 768 palette bytes and one more count back to the marker, which is overwritten here with
    // another value.
    file[file.size() - 769] = 0x99;
    const Decoded chunky = decode(file);
    ASSERT_EQ(chunky.outcome.status, kit::ImageStatus::decoded);
    EXPECT_EQ(chunky.image.palette, palette_after({8, 1}, ramp()));
    EXPECT_EQ(chunky.image.colour_count, 256);
}

TEST(PcxDecoder, ATwoColourFileWithAnEmptyPaletteIsBlackAndWhite) {
    // Eight pixels need one byte, and the line length of 2 adds a padding byte, hence the two
    // codes 0x0F and 0x00. Only the first two colours of the header are set.
    const auto two_colours = [](std::array<std::uint8_t, 6> colours) {
        PcxHeader header = layout_header({1, 1}, 2);
        header.version = 2;
        std::copy(colours.begin(), colours.end(), header.colours.begin());
        return testkit::pcx_raw(header, 8, 1, {0x0F, 0x00});
    };
    // Black and white stand in only when both colours are zero. Two nearly equal dark colours, (0,
    // 0, 0) and (1, 1, 1), are kept as stored, and so is a palette with white first.
    const struct {
        const char* name;
        Bytes file;
        std::array<std::uint8_t, 6> colours;
    } cases[] = {
        {"empty palette", two_colours({}), {0, 0, 0, 255, 255, 255}},
        {"white and black", two_colours({255, 255, 255, 0, 0, 0}), {255, 255, 255, 0, 0, 0}},
        {"two colours", two_colours({10, 20, 30, 40, 50, 60}), {10, 20, 30, 40, 50, 60}},
        {"black and a dark grey", two_colours({0, 0, 0, 1, 1, 1}), {0, 0, 0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        const Decoded decoded = decode(c.file);
        ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << c.name;
        // The pixels are the same in every case: replacing the palette must not swap or change the
        // indices.
        EXPECT_EQ(indices_of(decoded.image), (Bytes{0, 0, 0, 0, 1, 1, 1, 1})) << c.name;
        EXPECT_TRUE(std::equal(c.colours.begin(), c.colours.end(), decoded.image.palette.begin()))
            << c.name;
        EXPECT_EQ(decoded.image.colour_count, 2) << c.name;
    }
}

TEST(PcxDecoder, PixelDataThatRunsOutBeforeTheLastLineIsTruncated) {
    const auto palette = ramp();
    const Bytes sheet_16 =
        testkit::pcx_file({1, 4}, 32, 16, random_indices(32 * 16, 16, 7), palette, 4);
    const Bytes sheet_256 = testkit::pcx_256(320, 200, random_indices(320 * 200, 256, 8), palette);
    // Copies the first `length` bytes, to cut a file; the length must not exceed the file's size.
    const auto first = [](const Bytes& file, std::size_t length) {
        return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    };
    // The pixel data of the 8-bit layout ends where the palette block begins:
    // a file whose codes stop early but whose palette is whole is cut too.
    Bytes codes_cut = first(sheet_256, 128 + 400);
    codes_cut.insert(codes_cut.end(), sheet_256.end() - 769, sheet_256.end());
    // The first line gets its byte from 0x01. The second line has only the run code 0xC1, and the
    // file ends where its value should stand.
    Bytes run_without_value = testkit::pcx_raw(layout_header({1, 1}, 1), 8, 2, {0x01, 0xC1});
    // The reverse of a cut file: once the last line is full, the codes behind it are ignored, even
    // a whole run.
    Bytes extra = sheet_16;
    extra.insert(extra.end(), {0xC5, 0x01, 0x02});
    // The first 1000 bytes of a 256-colour file still have room for a header and 768 bytes of
    // palette, so the file passes as valid and fails only because the hundred or so bytes between
    // them cannot fill 320 x 200 pixels.
    const struct {
        const char* name;
        Bytes file;
        kit::ImageStatus status;
    } cases[] = {
        {"16 colours, cut in the pixels", first(sheet_16, 200), kit::ImageStatus::truncated},
        {"16 colours, header only", first(sheet_16, 128), kit::ImageStatus::truncated},
        {"16 colours, one byte short", first(sheet_16, sheet_16.size() - 1),
         kit::ImageStatus::truncated},
        {"16 colours, whole", sheet_16, kit::ImageStatus::decoded},
        {"16 colours, bytes after the last line", extra, kit::ImageStatus::decoded},
        {"a run code without its value", run_without_value, kit::ImageStatus::truncated},
        {"256 colours, the first 1000 bytes", first(sheet_256, 1000), kit::ImageStatus::truncated},
        {"256 colours, codes cut before a whole palette", codes_cut, kit::ImageStatus::truncated},
        {"256 colours, no codes before the palette", file_256({}, 64, 20, {}),
         kit::ImageStatus::truncated},
        {"256 colours, whole", sheet_256, kit::ImageStatus::decoded},
    };
    for (const auto& c : cases) {
        kit::Image image;
        const kit::ImageOutcome outcome = kit::decode_pcx(c.file, image);
        EXPECT_EQ(outcome.status, c.status) << c.name;
        if (c.status == kit::ImageStatus::truncated) {
            // A cut file gives no partial picture: the lines decoded before the data ran out are
            // not handed on.
            EXPECT_TRUE(image.pixels.empty()) << c.name;
            EXPECT_EQ(message_for(outcome), "art.pcx is truncated.\n") << c.name;
        }
    }
}

TEST(PcxDecoder, RefusalsSayWhatWasFound) {
    // Builds an 8 x 8 file and lets `change` alter the header before it is turned into bytes. Left
    // alone, the header describes a readable 8-bit image, so what a case changes is what the
    // decoder objects to.
    const auto with = [](auto change) {
        PcxHeader header;
        header.right = 7;
        header.bottom = 7;
        change(header);
        Bytes file = testkit::header_bytes(header);
        // 900 bytes are enough for the 64 pixels and a palette of 768 bytes, so a case that
        // changes only the layout does not fail for want of data.
        file.insert(file.end(), 900, 0x01);
        return file;
    };
    Bytes short_header = with([](PcxHeader&) {});
    // One byte less than the 128 of a header, which makes the file no PCX at all, although its
    // first bytes are right.
    short_header.resize(127);
    Bytes short_256 = with([](PcxHeader&) {});
    // A header of 128 bytes and a palette of 768 need 896. With one byte fewer the palette would
    // overlap the header, so the file is invalid and not merely truncated.
    short_256.resize(895);
    // Only the beginning of the message, unlike the other texts here, which are compared whole.
    const std::string not_pcx = "art.pcx is not a PCX";
    const std::string invalid = "art.pcx is not a valid PCX image.\n";
    // Builds the expected message from the numbers in the header, so each unsupported case shows
    // that the decoder reports what it found there.
    const auto layout = [](int bits, int planes) {
        return "art.pcx is a PCX image of " + std::to_string(bits) + " bits in " +
               std::to_string(planes) +
               " planes, which the kit cannot read; save it as PNG, or as PCX of 256 colours or "
               "of 24-bit colour.\n";
    };
    const struct {
        const char* name;
        Bytes file;
        kit::ImageStatus status;
        int bits;
        int planes;
        std::string message;
    } cases[] = {
        {"manufacturer 11", with([](PcxHeader& h) { h.manufacturer = 11; }),
         kit::ImageStatus::not_an_image, 0, 0, not_pcx},
        {"shorter than its header", short_header, kit::ImageStatus::not_an_image, 0, 0, not_pcx},
        {"empty", {}, kit::ImageStatus::not_an_image, 0, 0, not_pcx},
        {"version 1", with([](PcxHeader& h) { h.version = 1; }), kit::ImageStatus::invalid_pcx, 0,
         0, invalid},
        {"version 6", with([](PcxHeader& h) { h.version = 6; }), kit::ImageStatus::invalid_pcx, 0,
         0, invalid},
        {"not encoded", with([](PcxHeader& h) { h.encoding = 0; }), kit::ImageStatus::invalid_pcx,
         0, 0, invalid},
        {"encoding 2", with([](PcxHeader& h) { h.encoding = 2; }), kit::ImageStatus::invalid_pcx, 0,
         0, invalid},
        {"right edge left of the left edge", with([](PcxHeader& h) { h.left = 8; }),
         kit::ImageStatus::invalid_pcx, 0, 0, invalid},
        {"256 colours in 895 bytes", short_256, kit::ImageStatus::invalid_pcx, 0, 0, invalid},
        {"8 bits in 2 planes", with([](PcxHeader& h) { h.planes = 2; }),
         kit::ImageStatus::unsupported_pcx, 8, 2, layout(8, 2)},
        {"8 bits in 5 planes", with([](PcxHeader& h) { h.planes = 5; }),
         kit::ImageStatus::unsupported_pcx, 8, 5, layout(8, 5)},
        {"24-bit colour cut short", with([](PcxHeader& h) {
             // This layout is supported, so it gets as far as its pixels: 201 lines of three
             // 8-byte plane lines need 4824 bytes, and the 900 codes present give one byte each.
             h.planes = 3;
             h.bytes_per_line = 8;
             h.bottom = 200;
         }),
         kit::ImageStatus::truncated, 0, 0, "art.pcx is truncated.\n"},
        {"24 bits in 1 plane", with([](PcxHeader& h) { h.bits_per_pixel = 24; }),
         kit::ImageStatus::unsupported_pcx, 24, 1, layout(24, 1)},
        {"1 bit in 5 planes", with([](PcxHeader& h) {
             h.bits_per_pixel = 1;
             h.planes = 5;
         }),
         kit::ImageStatus::unsupported_pcx, 1, 5, layout(1, 5)},
        {"1 bit in no plane", with([](PcxHeader& h) {
             h.bits_per_pixel = 1;
             h.planes = 0;
         }),
         kit::ImageStatus::unsupported_pcx, 1, 0, layout(1, 0)},
        {"2 bits in 2 planes", with([](PcxHeader& h) {
             h.bits_per_pixel = 2;
             h.planes = 2;
         }),
         kit::ImageStatus::unsupported_pcx, 2, 2, layout(2, 2)},
        {"4 bits in 2 planes", with([](PcxHeader& h) {
             h.bits_per_pixel = 4;
             h.planes = 2;
         }),
         kit::ImageStatus::unsupported_pcx, 4, 2, layout(4, 2)},
        {"3 bits", with([](PcxHeader& h) { h.bits_per_pixel = 3; }),
         kit::ImageStatus::unsupported_pcx, 3, 1, layout(3, 1)},
    };
    for (const auto& c : cases) {
        kit::Image image;
        // The image is given a size first, so the checks for empty pixels below show that a
        // refusal clears what was there, not just that nothing was added.
        ASSERT_TRUE(kit::size_image(image, 8, 8));
        const kit::ImageOutcome outcome = kit::decode_pcx(c.file, image);
        EXPECT_EQ(outcome.status, c.status) << c.name;
        // The outcome carries the bits and planes only for an unsupported layout; the table has 0
        // and 0 for every other status.
        EXPECT_EQ(outcome.bits, c.bits) << c.name;
        EXPECT_EQ(outcome.planes, c.planes) << c.name;
        EXPECT_TRUE(image.pixels.empty()) << c.name << ": a refusal leaves no pixels";
        EXPECT_TRUE(image.rgba.empty()) << c.name;
        const std::string message = message_for(outcome);
        if (c.status == kit::ImageStatus::not_an_image) {
            // The message goes on to name every other format the kit reads.
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.name << ": " << message;
        } else {
            EXPECT_EQ(message, c.message) << c.name;
        }
    }
}

// The limit is on the decoded lines, 16,777,216 bytes; a header that claims
// more is refused before anything is allocated for it.
TEST(PcxDecoder, SheetsUpToTheLimitDecodeAndLargerOnesAreRefused) {
    const auto palette = ramp();
    const struct {
        PcxLayout layout;
        int width;
        int height;
    } sheets[] = {
        {{8, 1}, 256, 256}, {{1, 4}, 256, 256},  {{4, 1}, 256, 256},
        {{2, 1}, 512, 512}, {{8, 1}, 1024, 768},
    };
    for (const auto& sheet : sheets) {
        const int colours = 1 << (sheet.layout.bits * sheet.layout.planes);
        // The factors are widened one by one, so the multiplication is done in std::size_t and not
        // in int.
        const Bytes pixels = random_indices(static_cast<std::size_t>(sheet.width) *
                                                static_cast<std::size_t>(sheet.height),
                                            colours, static_cast<unsigned>(sheet.width + colours));
        const Decoded decoded = decode(testkit::pcx_file(
            sheet.layout, sheet.width, sheet.height, pixels, palette,
            static_cast<std::uint16_t>(testkit::pcx_needed_bytes(sheet.layout, sheet.width))));
        ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << sheet.width;
        EXPECT_EQ(indices_of(decoded.image), pixels) << sheet.width;
    }

    // 4096 x 4096 fills the limit exactly: every line one run after another.
    Bytes line_codes;
    // Each turn writes 64 pixels in three bytes: a run of 63 pixels of value `i`, then a single 3.
    // With 64 turns that makes a line of 4096. Both values stay below 0xC0, so the 3 needs no run
    // code.
    for (int i = 0; i < 4096 / 64; ++i) {
        line_codes.insert(line_codes.end(), {0xC0 | 63, static_cast<std::uint8_t>(i), 0x03});
    }
    Bytes codes;
    for (int y = 0; y < 4096; ++y) {
        codes.insert(codes.end(), line_codes.begin(), line_codes.end());
    }
    const Decoded full = decode(file_256({}, 4096, 4096, codes));
    ASSERT_EQ(full.outcome.status, kit::ImageStatus::decoded);
    EXPECT_EQ(full.image.pixels.size(), std::size_t{16777216});
    // The index of the very last pixel, which shows that decoding reached the end of the last
    // line.
    EXPECT_EQ(full.image.pixels[4096 * 4095 + 4095], 0x03);

    // The files hold no pixel codes, so the size has to be judged before the data is found
    // missing. 4096 x 4097 is one line too many, and 65536 is the widest window that 16-bit edges
    // can describe. The 2-colour sheet would take about 2 MB packed, but its decoded size counts.
    const struct {
        const char* name;
        Bytes file;
    } too_large[] = {
        {"4097 x 4097", file_256({}, 4097, 4097, {})},
        {"4096 x 4097", file_256({}, 4096, 4097, {})},
        {"65536 x 257", file_256({}, 65536, 257, {})},
        {"16 colours, 4097 x 4097", testkit::pcx_raw(layout_header({1, 4}, 514), 4097, 4097, {})},
        {"2 colours, 4097 x 4097", testkit::pcx_raw(layout_header({1, 1}, 514), 4097, 4097, {})},
    };
    for (const auto& c : too_large) {
        kit::Image image;
        const kit::ImageOutcome outcome = kit::decode_pcx(c.file, image);
        EXPECT_EQ(outcome.status, kit::ImageStatus::too_large) << c.name;
        // Capacity is checked and not size, because a buffer that was allocated and then cleared
        // would have size 0 as well.
        EXPECT_EQ(image.pixels.capacity(), 0u) << c.name << ": nothing is allocated";
        EXPECT_EQ(message_for(outcome), "art.pcx is too large (at most 16777216 pixels).\n")
            << c.name;
    }
}

// A file of colours as writers store it: each line is its red plane line,
// then green, blue and, with four planes, alpha, each `bytes_per_line`
// bytes (padding after the pixels), run-length encoded on its own.
Bytes colour_pcx(int width, int height, int planes, const std::vector<kit::Rgba>& pixels,
                 std::uint16_t bytes_per_line) {
    // The bits per pixel are left at the header's default, which has to be 8 here. `pixels` must
    // hold width times height colours, and `bytes_per_line` must be at least the width.
    PcxHeader header;
    header.planes = static_cast<std::uint8_t>(planes);
    header.bytes_per_line = bytes_per_line;
    Bytes codes;
    for (int y = 0; y < height; ++y) {
        for (int plane = 0; plane < planes; ++plane) {
            Bytes line(bytes_per_line, 0);
            for (int x = 0; x < width; ++x) {
                const kit::Rgba& p = pixels[static_cast<std::size_t>(y * width + x)];
                // The order of this array is the order of the planes in the file; with three
                // planes the alpha value is not reached, and so is not stored.
                const std::uint8_t channels[] = {p.red, p.green, p.blue, p.alpha};
                line[static_cast<std::size_t>(x)] = channels[plane];
            }
            // Every plane line is encoded separately, so no run goes on from one plane or image
            // line into the next.
            const Bytes runs = testkit::encode_runs(line);
            codes.insert(codes.end(), runs.begin(), runs.end());
        }
    }
    return testkit::pcx_raw(header, width, height, codes);
}

// With `opaque` set, alpha is fixed at 255. Three planes store no alpha and the decoder is
// expected to give 255, so random values there could not come back equal.
std::vector<kit::Rgba> random_colours(std::size_t count, bool opaque, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<kit::Rgba> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Runs of one colour now and then, so that run codes appear.
        if (i > 0 && random() % 3 == 0) {
            pixels[i] = pixels[i - 1];
            continue;
        }
        const auto next = [&] { return static_cast<std::uint8_t>(random()); };
        // A braced list is evaluated from left to right, so the channels take their random values
        // in a fixed order and a seed gives the same colours everywhere.
        pixels[i] = {next(), next(), next(), opaque ? std::uint8_t{255} : next()};
    }
    return pixels;
}

TEST(PcxDecoder, EightBitsInThreeOrFourPlanesAreColours) {
    for (const int planes : {3, 4}) {
        for (const int width : {1, 5, 8, 13}) {
            const std::string label =
                std::to_string(planes) + " planes, width " + std::to_string(width);
            // Three lines of colours. The seed is built from planes and width, 305 for three
            // planes of width 5, so each combination has its own and the failing label is enough
            // to find it.
            const std::vector<kit::Rgba> pixels =
                random_colours(static_cast<std::size_t>(width) * 3, planes == 3,
                               static_cast<unsigned>(planes * 100 + width));
            // Rounds the width up to an even number, 5 to 6 and 13 to 14, so the odd widths have a
            // padding byte after each plane line and width 8 has none.
            const auto even = static_cast<std::uint16_t>((width + 1) / 2 * 2);
            Decoded decoded = decode(file_256({}, 4, 4, Bytes(16, 0xC1)));
            decoded.outcome =
                kit::decode_pcx(colour_pcx(width, 3, planes, pixels, even), decoded.image);
            ASSERT_EQ(decoded.outcome.status, kit::ImageStatus::decoded) << label;
            const kit::Image& image = decoded.image;
            // The kind is asserted first, since the colour comparison below makes sense only for
            // an image that holds colours and not indices.
            ASSERT_EQ(image.kind, kit::PixelKind::colours) << label;
            EXPECT_EQ(image.width, width) << label;
            EXPECT_EQ(image.height, 3) << label;
            // An image of colours still has one index for each pixel, all 0. The colours
            // themselves are read through pixel_colour.
            EXPECT_EQ(image.pixels, Bytes(pixels.size(), 0)) << label;
            for (std::int32_t y = 0; y < 3; ++y) {
                for (std::int32_t x = 0; x < width; ++x) {
                    EXPECT_EQ(kit::pixel_colour(image, x, y),
                              pixels[static_cast<std::size_t>(y * width + x)])
                        << label << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(ImageLoading, ReadsTheFileWholeAndPicksTheDecoderFromItsBytes) {
    const testkit::TempDir dir;
    const Bytes pixels = random_indices(16 * 4, 16, 3);
    const Bytes pcx = testkit::pcx_16(16, 4, pixels, {});
    // The name plays no part: a PCX file called .png is read as PCX.
    testkit::write_bytes(dir / "art.png", pcx);
    // A GIF signature with zeros behind it, under a name that ends in .pcx. The 300 bytes are more
    // than a PCX header needs, so it is the content that decides and not the length.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    gif.resize(300, 0);
    testkit::write_bytes(dir / "art.gif.pcx", gif);

    kit::Image image;
    ASSERT_EQ(kit::load_image_file((dir / "art.png").string().c_str(), image).status,
              kit::ImageStatus::decoded);
    EXPECT_EQ(indices_of(image), pixels);
    // The same bytes decoded from memory must give the same pixels as the file, whatever the file
    // is called.
    kit::Image from_memory;
    ASSERT_EQ(kit::decode_image(pcx, from_memory).status, kit::ImageStatus::decoded);
    EXPECT_EQ(indices_of(from_memory), pixels);

    EXPECT_EQ(kit::load_image_file((dir / "art.gif.pcx").string().c_str(), image).status,
              kit::ImageStatus::not_an_image);
    // `image` still held the pixels of the first load; a load that fails must empty it and not
    // leave the old picture.
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(kit::load_image_file((dir / "absent.pcx").string().c_str(), image).status,
              kit::ImageStatus::cannot_open);
    // Some platforms refuse to open a folder as a file, others open it and fail at the first read,
    // so either status is accepted.
    const kit::ImageStatus folder = kit::load_image_file(dir.path().string().c_str(), image).status;
    EXPECT_TRUE(folder == kit::ImageStatus::cannot_open || folder == kit::ImageStatus::cannot_read);
}

} // namespace
