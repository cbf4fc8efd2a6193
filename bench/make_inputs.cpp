// Writes the inputs of the benchmark into a folder: a 320x200 16-colour and a
// 320x200 256-colour image, each as PCX and as PNG (the 16-colour one also
// as a PNG of colours), scenark's backgrounds (a scrolling background and
// noise pictures of growing size), a 128x128 16-colour image
// of 256 characters for the font converter, ROM images, four chip files and
// a split input filled with non-zero bytes, a font file, a 128x128 tile map,
// the pixels of viewark's picture of the whole tile ROM as raw index bytes
// (what ImageMagick is given to write the same picture), and packark
// manifests of 50, 100 and 200 assets with their images. Every byte follows
// a formula, so each run of the benchmark converts the same data.
#include "cell_kind.h"
#include "files.h"
#include "image.h"
#include "inputs.h"
#include "map_writer.h"
#include "pcx_writer.h"
#include "picture.h"
#include "png_write.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testkit::Bytes;

constexpr std::uint32_t map_side = 128;
constexpr std::size_t rom_size = 524288;
constexpr std::size_t font_size = 4096;

// Pixels of a picture that mixes flat areas (runs) with detail (single
// bytes), as drawn art does, so the decoder meets both kinds of code. The
// phase shifts the colours, so that pictures of one size differ.
Bytes art_pixels(int width, int height, int colours, int phase = 0) {
    Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool flat = (x / 32 + y / 20) % 2 == 0;
            const int value = phase + (flat ? (x / 32 + y / 20 * 3) : (x * 7 + y * 13 + (x ^ y)));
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

// The same picture as a PNG file of indexed colour, 4 bits a pixel for 16
// colours and 8 for 256, with the palette the PCX file holds.
Bytes png_file(int width, int height, int colours, int phase) {
    kit::Image image;
    kit::size_image(image, width, height);
    image.pixels = art_pixels(width, height, colours, phase);
    image.colour_count = colours;
    if (colours == 256) {
        image.palette = ramp_palette();
    } else {
        const std::array<std::uint8_t, 48> header = header_colours();
        std::copy(header.begin(), header.end(), image.palette.begin());
    }
    return kit::encode_png(image, colours == 256 ? 8 : 4);
}

// The same 16-colour picture as a PNG of colours with alpha, as a paint
// program saves it.
Bytes rgba_png_file(int width, int height) {
    kit::Image image;
    kit::size_colour_image(image, width, height);
    const Bytes pixels = art_pixels(width, height, 16);
    const std::array<std::uint8_t, 48> colours = header_colours();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            image.rgba[4 * i + c] = colours[3 * std::size_t{pixels[i]} + c];
        }
        image.rgba[4 * i + 3] = 255;
    }
    return kit::encode_colour_png(image, true);
}

// A 256-colour picture's PNG file, the palette every index a colour of its
// own.
Bytes indexed_png(int side, const Bytes& pixels) {
    kit::Image image;
    kit::size_image(image, side, side);
    image.pixels = pixels;
    image.colour_count = 256;
    for (std::size_t i = 0; i < 256; ++i) {
        image.palette[3 * i] = static_cast<std::uint8_t>(i * 7 + 16);
        image.palette[3 * i + 1] = static_cast<std::uint8_t>(i * 13 + 64);
        image.palette[3 * i + 2] = static_cast<std::uint8_t>(255 - i);
    }
    return kit::encode_png(image, 8);
}

// A scrolling background as a game draws one: a block of 8 x 5 cells of the
// 40 tiles, each tile of one of 6 banks, repeated over the picture; every
// third block mirrored left to right and every fourth top to bottom.
Bytes scroll_pixels() {
    constexpr int side = bench::scroll_side;
    constexpr int cells = side / 8;
    Bytes pixels(static_cast<std::size_t>(side) * side);
    for (int cy = 0; cy < cells; ++cy) {
        for (int cx = 0; cx < cells; ++cx) {
            const int tile = cx % 8 + cy % 5 * 8;
            const int bank = tile % bench::scroll_banks;
            const int block = cx / 8 + cy / 5;
            const bool mirror_x = block % 3 == 0;
            const bool mirror_y = block % 4 == 1;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int from_x = mirror_x ? 7 - x : x;
                    const int from_y = mirror_y ? 7 - y : y;
                    const auto place = static_cast<std::uint32_t>(tile * 64 + from_y * 8 + from_x);
                    const std::uint32_t pen = place * 2654435761u >> 28;
                    pixels[static_cast<std::size_t>((cy * 8 + y) * side + cx * 8 + x)] =
                        static_cast<std::uint8_t>(static_cast<std::uint32_t>(bank) * 16 + pen);
                }
            }
        }
    }
    return pixels;
}

// Noise: every pixel from a linear congruential generator, every cell in
// one bank, chosen by the cell, so that all cells differ.
Bytes noise_pixels(int side) {
    Bytes pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    std::uint32_t state = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            state = state * 1664525u + 1013904223u;
            const int bank = (x / 8 * 5 + y / 8 * 3) % 16;
            pixels[static_cast<std::size_t>(y * side + x)] =
                static_cast<std::uint8_t>(bank * 16 + static_cast<int>(state >> 28));
        }
    }
    return pixels;
}

// objark's sheet: in each frame an ellipse of its own size, its pixels
// colours 1 to 15 in stripes that move from frame to frame, pen 0 round it.
Bytes object_sheet_pixels() {
    constexpr int side = bench::object_sheet_side;
    constexpr int frame = bench::object_frame_side;
    Bytes pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int f = y / frame * (side / frame) + x / frame;
            const int dx = x % frame - frame / 2;
            const int dy = y % frame - frame / 2;
            const int rx = 20 + f % 12;
            const int ry = 24 + f % 8;
            if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry) {
                pixels[static_cast<std::size_t>(y * side + x)] =
                    static_cast<std::uint8_t>(1 + (x + y + f) / 3 % 15);
            }
        }
    }
    return pixels;
}

// The indices of viewark's picture of the whole tile ROM, one byte a pixel,
// drawn by viewark's own code with its default columns.
Bytes tile_picture_pixels(const Bytes& rom) {
    viewark::PicturePlan plan;
    kit::Image picture;
    const kit::CellKind& layout = kit::tile_kind;
    if (viewark::plan_picture(layout, 0, std::nullopt, layout.picture_columns, plan) !=
            viewark::PlanOutcome::planned ||
        !viewark::draw_picture(layout, plan, rom, kit::grey_ramp(layout.colour_bits), picture)) {
        return {};
    }
    return picture.pixels;
}

// Text of a manifest, put together piece by piece.
void append(std::string& text, std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
        text.append(piece);
    }
}

// Manifests of 50, 100 and 200 assets, half tile assets and half sprite
// assets, each of the same size, placed automatically in manifest order;
// the one of 200 fills 16,000 of the 16,384 tiles and 8,000 of the 8,191
// automatic sprites. Each manifest writes its ROMs and a C header to a
// folder of its own; every asset has an image of its own.
void write_pack_set(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    char name[32];
    for (int a = 0; a < bench::pack_most_assets / 2; ++a) {
        std::snprintf(name, sizeof name, "tile%03d.png", a);
        testkit::write_bytes(folder / name, png_file(bench::pack_tile_art.width,
                                                     bench::pack_tile_art.height, 16, a));
        std::snprintf(name, sizeof name, "sprite%03d.png", a);
        testkit::write_bytes(folder / name, png_file(bench::pack_sprite_art.width,
                                                     bench::pack_sprite_art.height, 16, a));
    }
    for (const int assets : bench::pack_asset_counts) {
        std::snprintf(name, sizeof name, "out%d/", assets);
        const std::string_view out = name;
        std::string text;
        append(text, {"[tiles]\nrom = \"", out, "tiles.rom\"\n\n[sprites]\nroms = [\"", out,
                      "sprites1.rom\", \"", out, "sprites2.rom\"]\n\n[header]\nc = \"", out,
                      "assets.h\"\n"});
        for (int a = 0; a < assets / 2; ++a) {
            char number[16];
            std::snprintf(number, sizeof number, "%03d", a);
            append(text, {"\n[[tiles.asset]]\nname = \"t", number, "\"\nimage = \"tile", number,
                          ".png\"\nat = \"auto\"\n"});
            append(text, {"\n[[sprites.asset]]\nname = \"s", number, "\"\nimage = \"sprite", number,
                          ".png\"\nat = \"auto\"\n"});
        }
        std::snprintf(name, sizeof name, "assets%d.toml", assets);
        testkit::write_bytes(folder / name, Bytes(text.begin(), text.end()));
    }
}

void write_inputs(const std::filesystem::path& folder) {
    testkit::write_bytes(folder / bench::art16.name, art_file(bench::art16, 16));
    testkit::write_bytes(folder / bench::art256.name, art_file(bench::art256, 256));
    testkit::write_bytes(folder / bench::art16_png,
                         png_file(bench::art16.width, bench::art16.height, 16, 0));
    testkit::write_bytes(folder / bench::art256_png,
                         png_file(bench::art256.width, bench::art256.height, 256, 0));
    testkit::write_bytes(folder / bench::art16_rgba_png,
                         rgba_png_file(bench::art16.width, bench::art16.height));
    testkit::write_bytes(folder / bench::scroll_art,
                         indexed_png(bench::scroll_side, scroll_pixels()));
    for (const int side : bench::noise_sides) {
        testkit::write_bytes(folder / ("noise" + std::to_string(side) + ".png"),
                             indexed_png(side, noise_pixels(side)));
    }
    testkit::write_bytes(folder / bench::object_sheet,
                         indexed_png(bench::object_sheet_side, object_sheet_pixels()));
    testkit::write_bytes(folder / bench::font_art.name, art_file(bench::font_art, 4));
    const Bytes rom = testkit::patterned_bytes(rom_size, 1);
    testkit::write_bytes(folder / "rom.seed", rom);
    testkit::write_bytes(folder / bench::tile_picture_raw, tile_picture_pixels(rom));
    testkit::write_bytes(folder / "font.seed", testkit::patterned_bytes(font_size, 2));
    testkit::write_bytes(folder / "split.bin", testkit::patterned_bytes(rom_size, 3));
    for (std::uint8_t chip = 0; chip < 4; ++chip) {
        const std::string name = "chip" + std::to_string(chip + 1) + ".seed";
        testkit::write_bytes(folder / name, testkit::patterned_bytes(rom_size / 4, chip + 4));
    }
    testkit::write_bytes(folder / "level.map", tile_map(map_side, map_side));
    write_pack_set(folder / "pack");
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
