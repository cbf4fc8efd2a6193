// Writes the inputs of the benchmark into a folder: a 320x200 16-colour and a
// 320x200 256-colour PCX image, a 128x128 16-colour image of 256 characters
// for the font converter, ROM images and a split input filled with non-zero
// bytes, a font file, and a 128x128 tile map. Every byte follows a formula,
// so each run of the benchmark converts the same data.
#include "files.h"
#include "inputs.h"
#include "map_writer.h"
#include "pcx_writer.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using testkit::Bytes;

constexpr std::uint32_t map_side = 128;
constexpr std::size_t rom_size = 524288;
constexpr std::size_t font_size = 4096;

// Pixels of a picture that mixes flat areas (runs) with detail (single
// bytes), as drawn art does, so the decoder meets both kinds of code.
Bytes art_pixels(int width, int height, int colours) {
    Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool flat = (x / 32 + y / 20) % 2 == 0;
            const int value = flat ? (x / 32 + y / 20 * 3) : (x * 7 + y * 13 + (x ^ y));
            pixels[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>(value % colours);
        }
    }
    return pixels;
}

std::array<std::uint8_t, 48> header_colours() {
    std::array<std::uint8_t, 48> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = static_cast<std::uint8_t>(i * 5);
    }
    return colours;
}

std::array<std::uint8_t, 768> ramp_palette() {
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = static_cast<std::uint8_t>(i / 3);
    }
    return palette;
}

// A map of the given size whose cells hold every value from 0 to 4095 in turn.
Bytes tile_map(std::uint32_t columns, std::uint32_t rows) {
    std::vector<std::uint16_t> values;
    for (std::uint32_t c = 0; c < columns * rows; ++c) {
        values.push_back(static_cast<std::uint16_t>((c * 37 + c / columns) % 4096));
    }
    return testkit::gridwright_map(columns, rows, values);
}

// A picture of `colours` colours in the art's layout, its plane lines
// padded to an even length as most writers keep them.
Bytes art_file(const bench::Art& art, int colours) {
    const Bytes pixels = art_pixels(art.width, art.height, colours);
    if (art.bits == 8) {
        return testkit::pcx_256(art.width, art.height, pixels, ramp_palette());
    }
    return testkit::pcx_16(art.width, art.height, pixels, header_colours());
}

void write_inputs(const std::filesystem::path& folder) {
    testkit::write_bytes(folder / bench::art16.name, art_file(bench::art16, 16));
    testkit::write_bytes(folder / bench::art256.name, art_file(bench::art256, 256));
    testkit::write_bytes(folder / bench::font_art.name, art_file(bench::font_art, 4));
    testkit::write_bytes(folder / "rom.seed", testkit::patterned_bytes(rom_size, 1));
    testkit::write_bytes(folder / "font.seed", testkit::patterned_bytes(font_size, 2));
    testkit::write_bytes(folder / "split.bin", testkit::patterned_bytes(rom_size, 3));
    testkit::write_bytes(folder / "level.map", tile_map(map_side, map_side));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_inputs FOLDER\n", stdout);
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    write_inputs(folder);
    return 0;
}
