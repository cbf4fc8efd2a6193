// Writes the seed corpus of the fuzz targets into a folder, one subfolder
// per target: PCX files of every paletted layout, padded and unpadded lines,
// files cut short and refused headers, each also framed as a converter run
// with a ROM file and an offset; maps; and files to split.
#include "fuzz_input.h"
#include "map_writer.h"
#include "pcx_writer.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

// `name` becomes the file name in the target's folder, so names must differ within one list.
struct Seed {
    std::string name;
    Bytes bytes;
};

// Indices below `colours` in short runs, different for each seed.
Bytes pixels_of(int width, int height, int colours, int seed) {
    Bytes pixels(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // With seed 1 and 16 colours the pixels begin 7, 8, 11, 12, 9, 8, 10, 13, 13: mostly
        // single pixels with a short run now and then. The modulo keeps each index within what the
        // layout's bits can hold.
        pixels[i] =
            static_cast<std::uint8_t>((i / 3 + static_cast<std::size_t>(seed) * 7 + i * i % 5) %
                                      static_cast<std::size_t>(colours));
    }
    return pixels;
}

std::array<std::uint8_t, 768> ramp_colours() {
    std::array<std::uint8_t, 768> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // The cast keeps the low byte, so byte 52 is 260 - 256 = 4. Neighbouring colours lie 15
        // apart in each component modulo 256, and because 15 is odd all 256 colours differ.
        colours[i] = static_cast<std::uint8_t>(i * 5);
    }
    return colours;
}

Bytes cut(Bytes bytes, std::size_t length) {
    // The minimum matters because `resize` would otherwise lengthen a short file with zeros.
    bytes.resize(std::min(length, bytes.size()));
    return bytes;
}

// A 256-colour file whose pixel data ends early but whose palette is whole.
Bytes cut_before_palette(const Bytes& file, std::size_t pixel_bytes) {
    // 128 is the PCX header and 769 the palette's marker byte with its 768 colour bytes. The file
    // must have at least 128 + `pixel_bytes` bytes before the palette; with 40 pixel bytes the
    // result is 937 bytes long.
    Bytes shortened(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(128 + pixel_bytes));
    shortened.insert(shortened.end(), file.end() - 769, file.end());
    return shortened;
}

std::string layout_name(testkit::PcxLayout layout) {
    return std::to_string(layout.bits) + "x" + std::to_string(layout.planes);
}

// Every paletted layout at a size each converter takes, at an odd width, with
// padded lines, and cut short.
void add_layout_seeds(std::vector<Seed>& seeds) {
    const testkit::PcxLayout layouts[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {4, 1}, {8, 1}};
    const auto ramp = ramp_colours();
    int seed = 0;
    for (const testkit::PcxLayout layout : layouts) {
        // One bit in four planes gives 1 << 4 = 16 colours, and eight bits in one plane give 256.
        const int colours = 1 << (layout.bits * layout.planes);
        // Each call raises `seed`, which runs on across the layouts, so adding or moving a call
        // changes the pixels of all later files.
        const auto file = [&](int width, int height, std::size_t padding) {
            const std::size_t needed = testkit::pcx_needed_bytes(layout, width);
            return testkit::pcx_file(layout, width, height,
                                     pixels_of(width, height, colours, ++seed), ramp,
                                     static_cast<std::uint16_t>(needed + padding));
        };
        const std::string name = layout_name(layout);
        const Bytes whole = file(32, 16, 0);
        seeds.push_back({name + "_32x16", whole});
        seeds.push_back({name + "_16x16_padded", file(16, 16, 1)});
        seeds.push_back({name + "_13x5_padded", file(13, 5, 3)});
        // An 8-bit file has its palette at the end, where a plain cut would remove it, so bytes
        // are taken out of the middle instead. The other layouts keep the header and an eighth of
        // the file's size: 400 bytes become 128 + 50 = 178.
        seeds.push_back({name + "_32x16_cut", layout.bits == 8
                                                  ? cut_before_palette(whole, 40)
                                                  : cut(whole, 128 + whole.size() / 8)});
    }
}

std::vector<Seed> pcx_seeds() {
    const auto ramp = ramp_colours();
    // `change` edits a default header, so a seed departs from the defaults only in the fields set
    // there.
    const auto header = [](auto change) {
        testkit::PcxHeader h;
        change(h);
        return h;
    };
    const auto version = [&](std::uint8_t v) {
        return header([v](testkit::PcxHeader& h) {
            h.version = v;
            h.bits_per_pixel = 1;
            h.planes = 4;
        });
    };
    const auto layout = [&](std::uint8_t bits, std::uint8_t planes) {
        return header([bits, planes](testkit::PcxHeader& h) {
            h.bits_per_pixel = bits;
            h.planes = planes;
        });
    };
    // A tiny 16-colour file that claims long plane lines.
    testkit::PcxHeader wide_lines = layout(1, 4);
    // Eight pixels at one bit need one byte per plane. This header claims 60000 for each of four
    // planes, 240000 bytes a row, while the seed has 16 bytes of data.
    wide_lines.bytes_per_line = 60000;
    // Runs: C3 07 gives three 7s, C1 D0 one 208, C0 55 nothing, C5 02 is cut
    // at the end of the line.
    const Bytes example_codes = {0xC3, 0x07, 0x02, 0xC1, 0xD0, 0xC0, 0x55, 0x09,
                                 0x0A, 0x0B, 0xC5, 0x01, 0xC5, 0x02, 0x04};
    // The first row comes out as 7 7 7 2 208 9 10 11, exactly eight pixels. The second is five 1s
    // and the three 2s that still fit, so it is full before the last code, 04.
    Bytes example = testkit::pcx_raw({}, 8, 2, example_codes);
    // PCX readers recognise a 256-colour palette by the byte 12 standing 769 bytes before the end
    // of the file.
    example.push_back(12);
    example.insert(example.end(), ramp.begin(), ramp.end());
    // `c256_1000_bytes` keeps the header and 872 bytes after it, which loses the palette.
    // `too_large` claims 4097 by 4097 pixels but carries 900 bytes, so the seed stays small
    // whatever its header says.
    std::vector<Seed> seeds = {
        {"c256_example", example},
        {"c256_320x200", testkit::pcx_256(320, 200, Bytes(64000, 1), ramp)},
        {"c256_256x256", testkit::pcx_256(256, 256, pixels_of(256, 256, 256, 9), ramp)},
        {"c256_1000_bytes",
         cut(testkit::pcx_256(256, 256, pixels_of(256, 256, 256, 3), ramp), 1000)},
        {"c2_empty_palette", testkit::pcx_raw(layout(1, 1), 16, 2, Bytes(4, 0x5A))},
        {"version_0", testkit::pcx_raw(version(0), 8, 8, Bytes(32, 0x11))},
        {"version_2", testkit::pcx_raw(version(2), 8, 8, Bytes(32, 0x11))},
        {"version_1", testkit::pcx_raw(version(1), 8, 8, Bytes(32, 0x11))},
        {"rgb_24_bit", testkit::pcx_raw(layout(8, 3), 8, 8, Bytes(900, 0x33))},
        {"2_bits_2_planes", testkit::pcx_raw(layout(2, 2), 8, 8, Bytes(64, 0x33))},
        {"too_large", testkit::pcx_raw(layout(8, 1), 4097, 4097, Bytes(900, 0x44))},
        {"wide_lines", testkit::pcx_raw(wide_lines, 8, 8, Bytes(16, 0x22))},
        {"short_header", cut(testkit::pcx_raw(layout(1, 4), 8, 8, Bytes(32, 0)), 100)},
    };
    add_layout_seeds(seeds);
    return seeds;
}

// The PCX seeds framed as converter runs: a few ROM files, offsets and palettes.
std::vector<Seed> converter_seeds(const std::vector<Seed>& images, std::size_t capacity) {
    struct Frame {
        const char* name;
        kit_fuzz::ConverterInput input;
    };
    // This is below `capacity` + 1, so `offset_from` returns it unchanged: for a capacity of 4096
    // the offset is 3968, with 128 bytes left. A capacity under 128 would wrap around.
    const auto last_cell = static_cast<std::uint32_t>(capacity - 128);
    // The last two selectors are the first of their ranges in `offset_from`: 0x80000000 gives the
    // capacity itself and 0xC0000000 gives -1.
    const Frame frames[] = {
        {"plain", {}},
        {"preloaded_with_palette",
         {.rom_exists = true, .palette_named = true, .offset_selector = 100}},
        {"near_the_end", {.rom_exists = true, .same_rom_file = true, .offset_selector = last_cell}},
        {"past_the_end", {.palette_named = true, .offset_selector = 0x80000000u}},
        {"below_zero", {.rom_exists = true, .offset_selector = 0xC0000000u}},
    };
    const Bytes rom = testkit::patterned_bytes(64, 3);
    std::vector<Seed> seeds;
    for (const Seed& image : images) {
        for (const Frame& frame : frames) {
            kit_fuzz::ConverterInput input = frame.input;
            // Without a ROM file the content stays empty, so its length is written as 0 and the
            // image follows directly.
            if (input.rom_exists) {
                input.rom = rom;
            }
            input.image = image.bytes;
            seeds.push_back(
                {image.name + "_" + frame.name, kit_fuzz::converter_input_bytes(input)});
        }
    }
    return seeds;
}

// A map seed: the offset byte, then a Gridwright map of `cells` cells whose
// values count up from 0x1234.
Bytes gridwright(std::uint32_t first, std::uint32_t second, std::size_t cells,
                 std::uint8_t offset) {
    std::vector<std::uint16_t> values;
    for (std::size_t c = 0; c < cells; ++c) {
        // Adding 0x101 raises both bytes of the value, giving 0x1234, 0x1335, 0x1436, so each cell
        // differs from its neighbour in its high and its low byte.
        values.push_back(static_cast<std::uint16_t>(0x1234 + 0x101 * c));
    }
    Bytes seed = {offset};
    const Bytes map = testkit::gridwright_map(first, second, values);
    seed.insert(seed.end(), map.begin(), map.end());
    return seed;
}

std::vector<Seed> map_seeds() {
    // Three cells for a map of four, then one lone byte where the fourth value would start. Only
    // whole words are read, so the fourth cell's value counts as 0.
    Bytes odd_tail = gridwright(2, 2, 3, 3);
    odd_tail.push_back(0xFE);
    // `extra_cells` adds 255 to a low byte of 0x34, which wraps to 0x33 and must leave the high
    // byte alone. `cut_cells` keeps the offset byte, the header, five cells and 7 bytes of the
    // sixth. 128 by 128 is exactly the limit of 16384 cells, and 16385 is one more. 65536 by 65536
    // is 2 to the power 32, which would be 0 in 32 bits and pass for an empty map.
    return {
        {"four_by_two", gridwright(4, 2, 8, 16)},
        {"extra_cells", gridwright(4, 2, 10, 255)},
        {"no_cells", gridwright(0, 7, 2, 1)},
        {"cut_cells", cut(gridwright(4, 4, 16, 2), 1 + 308 + 20 * 5 + 7)},
        {"odd_tail", odd_tail},
        {"largest_map_header_only", gridwright(128, 128, 0, 9)},
        {"one_too_many", gridwright(16385, 1, 1, 0)},
        {"product_wraps", gridwright(65536, 65536, 1, 0)},
        {"short_header", cut(gridwright(1, 1, 0, 0), 1 + 300)},
    };
}

std::vector<Seed> split_seeds() {
    const Bytes example = {0x10, 0x20, 0x30, 0x40, 0x50};
    // 251 does not divide 262144 but leaves 100, so the bytes from there on start at a different
    // place in the pattern, and two swapped parts would not look alike.
    const Bytes pattern = testkit::patterned_bytes(251, 4);
    // `size` alone decides how long the file is, so `empty` has content but stands for no bytes.
    // The sizes sit on and beside 262144 and 524288, and 1048576 is the largest that
    // `read_split_input` leaves unreduced.
    const struct {
        const char* name;
        kit_fuzz::SplitInput input;
    } splits[] = {
        {"example", {.size = 5, .content = example}},
        {"empty", {.size = 0, .content = example}},
        {"one_part_odd", {.size = 262143, .content = pattern}},
        {"one_part", {.size = 262144, .content = pattern}},
        {"one_byte_more", {.size = 262145, .content = pattern}},
        {"full", {.size = 524288, .content = pattern}},
        {"too_large", {.size = 524289, .content = pattern}},
        {"twice_the_largest", {.size = 1048576, .content = pattern}},
    };
    std::vector<Seed> seeds;
    for (const auto& split : splits) {
        seeds.push_back({split.name, kit_fuzz::split_input_bytes(split.input)});
    }
    return seeds;
}

// Viewark's input (viewark_fuzz.cpp): byte 0 the layout (0 tiles, 1 sprites,
// 2 font) with bit 2 for PNG, bit 3 for a palette file and bit 4 for the
// default count; bytes 1-4 the offset selector; byte 5 the count less 1;
// byte 6 the columns; the 32 palette bytes when given; then ROM data.
std::vector<Seed> view_seeds() {
    const auto view = [](std::uint8_t choices, std::uint32_t selector, std::uint8_t count,
                         std::uint8_t columns, bool palette, std::size_t rom_bytes) {
        Bytes seed = {choices};
        for (int i = 0; i < 4; ++i) {
            seed.push_back(static_cast<std::uint8_t>(selector >> (8 * i) & 0xFF));
        }
        seed.push_back(count);
        seed.push_back(columns);
        // `palette` must agree with bit 3 of `choices`, as in 1 | 8 with true. Otherwise the 32
        // colour bytes would be missing, or be read as ROM data.
        if (palette) {
            const Bytes colours = testkit::patterned_bytes(32, 5);
            seed.insert(seed.end(), colours.begin(), colours.end());
        }
        const Bytes rom = testkit::patterned_bytes(rom_bytes, 6);
        seed.insert(seed.end(), rom.begin(), rom.end());
        return seed;
    };
    return {
        {"tiles_pcx", view(0, 0, 16, 4, false, 16 * 32)},
        {"tiles_png_palette", view(4 | 8, 64, 9, 3, true, 12 * 32)},
        {"sprites_pcx_palette", view(1 | 8, 0, 4, 2, true, 4 * 128)},
        {"sprites_png", view(1 | 4, 128, 6, 4, false, 8 * 128)},
        {"font_pcx_default_count", view(2 | 16, 4000, 0, 16, false, 256)},
        {"font_png", view(2 | 4, 0, 32, 8, false, 32 * 16)},
        {"no_columns", view(0, 0, 4, 0, false, 128)},
        {"past_the_end", view(0, 0x80000000u, 4, 2, false, 64)},
    };
}

void write_seeds(const fs::path& folder, const std::vector<Seed>& seeds) {
    // Missing parent folders are made too, and an existing folder is accepted, so seeds of an
    // earlier run under other names stay in it.
    fs::create_directories(folder);
    for (const Seed& seed : seeds) {
        testkit::write_bytes(folder / seed.name, seed.bytes);
    }
    std::printf("%zu seeds in %s\n", seeds.size(), folder.string().c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("Command syntax is: make_seeds Folder\n", stdout);
        return 1;
    }
    const fs::path folder = argv[1];
    const std::vector<Seed> images = pcx_seeds();
    write_seeds(folder / "pcx", images);
    // Each capacity must equal the `space` of the kind its target runs. `near_the_end` is worked
    // out from it, and the target reduces the selector by its own space, so a different number
    // would put that seed somewhere else.
    write_seeds(folder / "chipark", converter_seeds(images, 524288));
    write_seeds(folder / "blitark", converter_seeds(images, 1048576));
    write_seeds(folder / "runark", converter_seeds(images, 4096));
    write_seeds(folder / "fieldark", map_seeds());
    write_seeds(folder / "twinark", split_seeds());
    write_seeds(folder / "viewark", view_seeds());
    return 0;
}
