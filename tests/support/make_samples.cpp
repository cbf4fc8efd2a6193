// Writes the kit's sample art into a folder: small PCX images for each image
// converter and a tile map, all drawn from simple formulas so that anyone can
// regenerate them byte for byte.
#include "files.h"
#include "map_writer.h"
#include "pcx_writer.h"

#include <cstdio>
#include <functional>

namespace {

using testkit::Bytes;

// Calls the formula once per pixel and stores the result as one index byte, row after row with no
// padding, which is the order the PCX writers read. Results are cut to eight bits, so a formula
// must keep itself within the palette it is drawn with.
Bytes draw(int width, int height, const std::function<int(int x, int y)>& pixel) {
    Bytes pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>(pixel(x, y));
        }
    }
    return pixels;
}

// Sixteen colours from black through blues and greens to white.
std::array<std::uint8_t, 48> sixteen_colours() {
    std::array<std::uint8_t, 48> colours{};
    for (int i = 0; i < 16; ++i) {
        colours[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(i * 17);
        // The square makes green climb fast at first and then flatten: 30 at i = 0, 206 at i = 8
        // and 255 at i = 15.
        colours[static_cast<std::size_t>(3 * i + 1)] =
            static_cast<std::uint8_t>(255 - (15 - i) * (15 - i));
        colours[static_cast<std::size_t>(3 * i + 2)] =
            static_cast<std::uint8_t>(i < 8 ? 128 + i * 16 : 255 - i * 4);
    }
    // The formulas give entry 0 the colour (0, 30, 128). It is forced to black because the sprites
    // and the font use index 0 as their background.
    colours[0] = colours[1] = colours[2] = 0;
    return colours;
}

std::array<std::uint8_t, 768> ramp_colours() {
    std::array<std::uint8_t, 768> colours{};
    for (int i = 0; i < 256; ++i) {
        colours[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(i);
        // Green runs through its range three times, wrapping at 256: entry 85 gets 255 and entry
        // 86 gets 2.
        colours[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint8_t>((i * 3) & 0xFF);
        colours[static_cast<std::size_t>(3 * i + 2)] = static_cast<std::uint8_t>(255 - i);
    }
    return colours;
}

// A tile map of the given size whose cells count through the first 32 tiles
// of the tile set, some with palette bits set in their high byte.
Bytes tile_map(std::uint32_t columns, std::uint32_t rows) {
    std::vector<std::uint16_t> values;
    // With zero columns or rows the loop never runs, so the divisions by columns are never reached
    // with zero.
    for (std::uint32_t cell = 0; cell < columns * rows; ++cell) {
        values.push_back(
            static_cast<std::uint16_t>((cell % columns + cell / columns) % 32 | (cell % 3) << 12));
    }
    return testkit::gridwright_map(columns, rows, values);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_samples FOLDER\n", stdout);
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    // Must come before the first write, since opening an output file does not create its folder. A
    // folder that already exists is accepted.
    std::filesystem::create_directories(folder);
    const auto colours = sixteen_colours();
    testkit::write_bytes(
        folder / "tiles16.pcx",
        testkit::pcx_16(64, 32,
                        draw(64, 32, [](int x, int y) { return (x / 4 + y / 4 + (x ^ y)) % 16; }),
                        colours));
    // The sum reaches 63 * 4 + 15 * 16 = 492, so the remainder is needed to stay within 256
    // entries; that pixel gets 236.
    testkit::write_bytes(
        folder / "tiles256.pcx",
        testkit::pcx_256(64, 16, draw(64, 16, [](int x, int y) { return (x * 4 + y * 16) % 256; }),
                         ramp_colours()));
    testkit::write_bytes(folder / "sprites.pcx",
                         testkit::pcx_16(64, 32,
                                         draw(64, 32,
                                              [](int x, int y) {
                                                  const int dx = x % 16 - 8;
                                                  const int dy = y % 16 - 8;
                                                  // Offsets run from -8 to 7 and only those up to 6
                                                  // either way can pass, so each disc keeps a
                                                  // background margin inside its 16 x 16 cell. The
                                                  // eight cells take colours 1 to 8, never the
                                                  // background's 0.
                                                  return dx * dx + dy * dy < 40
                                                             ? 1 + (x / 16 + y / 16 * 4) % 15
                                                             : 0;
                                              }),
                                         colours));
    testkit::write_bytes(folder / "font.pcx",
                         testkit::pcx_16(128, 16,
                                         draw(128, 16,
                                              [](int x, int y) {
                                                  // Cells are 8 x 8, sixteen to a row, so the two rows
                                                  // number 0 to 31. At x = 9, y = 0 the glyph is 1,
                                                  // the test gives 2 % 7 < 3, and the pixel gets
                                                  // colour 2.
                                                  const int glyph = x / 8 + y / 8 * 16;
                                                  return ((x % 8) * (y % 8 + 1) + glyph) % 7 < 3
                                                             ? (glyph % 3) + 1
                                                             : 0;
                                              }),
                                         colours));
    testkit::write_bytes(folder / "level.map", tile_map(16, 8));
    std::printf("Sample art written to %s\n", folder.string().c_str());
    return 0;
}
