// Art of colours through chipark, as a user saves it: the tiles and the
// palette file that come out are those of the same art saved with a palette
// in the order the indexing rule gives.
#include "files.h"
#include "pcx_writer.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using testkit::Bytes;

// Chipark prints this line ahead of the message of a run that fails, so expect_refused is given it
// along with the messages.
const std::string banner = "PCX to Taito F2 tile converter.\n";

// Alpha decides transparency in indexed_pcx, where a value below 128 is clear. It reaches a PCX
// file only when colour_pcx writes 4 planes, and palette_file leaves it out.
struct Colour {
    std::uint8_t red, green, blue, alpha;
};

// An 8 x 8 tile whose pixel (x, y) has colour `colours[pattern(x, y)]`.
std::vector<Colour> tile_of(const std::vector<Colour>& colours) {
    std::vector<Colour> pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The colours come in pairs along a row, shifted from row to row. With four colours,
            // row 0 takes 0 0 1 1 2 2 3 3, so up to four colours first appear in list order. The
            // value before the remainder is at most (7 + 21) / 2 = 14, so a list of more than 15
            // colours is not used up.
            pixels.push_back(colours[static_cast<std::size_t>((x + 3 * y) / 2) % colours.size()]);
        }
    }
    return pixels;
}

// A PCX file of colours: 8 bits in 3 planes, or 4 with alpha.
Bytes colour_pcx(const std::vector<Colour>& pixels, int planes) {
    testkit::PcxHeader header;
    header.planes = static_cast<std::uint8_t>(planes);
    header.bytes_per_line = 8;
    Bytes codes;
    for (std::size_t y = 0; y < 8; ++y) {
        // PCX keeps the planes of a scan line one after another: 8 red bytes, 8 green, 8 blue,
        // then 8 alpha if there is a fourth plane. More than 4 planes would read past `channels`.
        for (int plane = 0; plane < planes; ++plane) {
            Bytes line;
            for (std::size_t x = 0; x < 8; ++x) {
                const Colour& c = pixels[8 * y + x];
                const std::uint8_t channels[] = {c.red, c.green, c.blue, c.alpha};
                line.push_back(channels[plane]);
            }
            // Encoding one plane of one line at a time keeps a run from crossing into the next
            // plane or line.
            const Bytes runs = testkit::encode_runs(line);
            codes.insert(codes.end(), runs.begin(), runs.end());
        }
    }
    return testkit::pcx_raw(header, 8, 8, codes);
}

// The same tile as a 256-colour file of `indices` into `palette`.
Bytes indexed_pcx(const std::vector<Colour>& pixels, const std::vector<Colour>& palette) {
    Bytes indices;
    std::array<std::uint8_t, 768> colours{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colours[3 * i] = palette[i].red;
        colours[3 * i + 1] = palette[i].green;
        colours[3 * i + 2] = palette[i].blue;
    }
    for (const Colour& pixel : pixels) {
        // The first entry equal in the top four bits of each channel wins, so near_red (F3 1C 0A)
        // finds red (FF 10 00). A clear pixel matches a clear entry whatever its colour. A pixel
        // without a match gets palette.size(), so the palette must cover the tile.
        std::size_t index = 0;
        while (index < palette.size() &&
               !(pixel.alpha < 128
                     ? palette[index].alpha == 0
                     : palette[index].alpha != 0 && palette[index].red >> 4 == pixel.red >> 4 &&
                           palette[index].green >> 4 == pixel.green >> 4 &&
                           palette[index].blue >> 4 == pixel.blue >> 4)) {
            ++index;
        }
        indices.push_back(static_cast<std::uint8_t>(index));
    }
    return testkit::pcx_256(8, 8, indices, colours);
}

// The palette file by the board's rgbx444 rule: red, green, blue in the top
// three nibbles of each word, high byte first.
Bytes palette_file(const std::vector<Colour>& palette) {
    // 16 words of 2 bytes; entries beyond the palette stay zero, and a palette of more than 16
    // colours would write past the end.
    Bytes file(32, 0);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Green {00, C0, 30} becomes the bytes 0C 30, and red {FF, 10, 00} becomes F1 00.
        file[2 * i] = static_cast<std::uint8_t>((palette[i].red & 0xF0) | palette[i].green >> 4);
        file[2 * i + 1] = static_cast<std::uint8_t>(palette[i].blue & 0xF0);
    }
    return file;
}

class TruecolourRun : public testkit::ProgramTest {
  protected:
    TruecolourRun() : ProgramTest(CHIPARK_PATH) {}

    // The ROM image and the palette file chipark makes of an image.
    std::pair<Bytes, Bytes> convert(const Bytes& image, const std::vector<std::string>& options) {
        put("art.pcx", image);
        // Quiet: the pictures without a clear pixel give their first colour
        // index 0, which the notes' own tests cover.
        std::vector<std::string> args = {"--quiet"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"0", "art.pcx", "tiles.rom", "pal.bin"});
        const auto result = run(args);
        EXPECT_EQ(result.status, 0) << result.output;
        return {get("tiles.rom"), get("pal.bin")};
    }
};

constexpr Colour red{0xFF, 0x10, 0x00, 255};
constexpr Colour near_red{0xF3, 0x1C, 0x0A, 255}; // the same colour at 4 bits
constexpr Colour green{0x00, 0xC0, 0x30, 255};
constexpr Colour blue{0x20, 0x40, 0xF0, 255};
constexpr Colour clear{0x00, 0x00, 0x00, 0};

TEST_F(TruecolourRun, ColoursBecomeIndicesInOrderOfAppearance) {
    const std::vector<Colour> pixels = tile_of({green, red, blue, near_red});
    const auto [rom, palette] = convert(colour_pcx(pixels, 3), {});
    // green first, then red (near_red merging with it), then blue.
    const std::vector<Colour> order = {green, red, blue};
    const auto [indexed_rom, indexed_palette] = convert(indexed_pcx(pixels, order), {});
    EXPECT_TRUE(testkit::same_bytes(rom, indexed_rom));
    EXPECT_EQ(palette, palette_file(order));
}

// Row 0 begins with two blue pixels, yet the clear colour must take index 0 and push blue to 1 and
// red to 2.
TEST_F(TruecolourRun, ATransparentBackgroundIsIndexZero) {
    const std::vector<Colour> pixels = tile_of({blue, clear, clear, red});
    const auto [rom, palette] = convert(colour_pcx(pixels, 4), {});
    const std::vector<Colour> order = {clear, blue, red};
    const auto [indexed_rom, indexed_palette] = convert(indexed_pcx(pixels, order), {});
    EXPECT_TRUE(testkit::same_bytes(rom, indexed_rom));
    EXPECT_EQ(palette, palette_file({{0, 0, 0, 0}, blue, red}));
}

TEST_F(TruecolourRun, AGimpPaletteReordersTheSheet) {
    put("order.gpl", [] {
        const std::string text = "GIMP Palette\nName: order\n0 0 0\n32 64 240 blue\n"
                                 "255 16 0 red\n0 192 48 green\n";
        return Bytes(text.begin(), text.end());
    }());
    const std::vector<Colour> pixels = tile_of({green, red, blue});
    const auto [rom, palette] = convert(colour_pcx(pixels, 3), {"--palette-from", "order.gpl"});
    // Black is used by no pixel but keeps index 0, because the palette file sets the order: blue
    // is 1, red 2 and green 3.
    const std::vector<Colour> order = {{0, 0, 0, 255}, blue, red, green};
    const auto [indexed_rom, indexed_palette] = convert(indexed_pcx(pixels, order), {});
    EXPECT_TRUE(testkit::same_bytes(rom, indexed_rom));
    EXPECT_EQ(palette, palette_file(order));
    // An indexed sheet of another order comes out the same.
    const auto [mapped_rom, mapped_palette] =
        convert(indexed_pcx(pixels, {red, green, blue}), {"--palette-from", "order.gpl"});
    EXPECT_TRUE(testkit::same_bytes(mapped_rom, indexed_rom));
    EXPECT_EQ(mapped_palette, palette_file(order));
}

TEST_F(TruecolourRun, RefusalsChangeNoFile) {
    std::vector<Colour> seventeen;
    for (int i = 0; i < 17; ++i) {
        seventeen.push_back({static_cast<std::uint8_t>(16 * (i % 16)),
                             static_cast<std::uint8_t>(i / 16 * 255), 0, 255});
    }
    std::vector<Colour> many = tile_of(seventeen);
    std::copy(seventeen.begin(), seventeen.end(), many.begin());
    put("many.pcx", colour_pcx(many, 3));
    put("rgb.pcx", colour_pcx(tile_of({red, green, blue}), 3));
    put("two.gpl", [] {
        const std::string text = "GIMP Palette\n255 16 0\n0 192 48\n";
        return Bytes(text.begin(), text.end());
    }());
    put("tiles.rom", testkit::patterned_bytes(524288));
    expect_refused(
        {
            {"17 colours",
             {"0", "many.pcx", "tiles.rom", "pal.bin"},
             "many.pcx has 17 colours; a palette holds 16; the 17th first appears at (0, 2).\n"},
            {"a colour the palette lacks",
             {"--palette-from", "two.gpl", "0", "rgb.pcx", "tiles.rom", "pal.bin"},
             "rgb.pcx: the pixel at (4, 0) is #2040F0, which two.gpl does not hold.\n"},
            {"no palette file",
             {"--palette-from", "none.gpl", "0", "rgb.pcx", "tiles.rom"},
             "Unable to open none.gpl\n"},
        },
        banner);
}

} // namespace
