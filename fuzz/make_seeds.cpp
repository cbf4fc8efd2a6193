// Writes the seed corpus of the fuzz targets into a folder, one subfolder
// per target: valid 16- and 256-colour PCX files, padded and unpadded lines,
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

struct Seed {
    std::string name;
    Bytes bytes;
};

Bytes pixels_of(int width, int height, int seed) {
    Bytes pixels(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i / 3 + static_cast<std::size_t>(seed)) % 16);
    }
    return pixels;
}

std::array<std::uint8_t, 48> sixteen_colours() {
    std::array<std::uint8_t, 48> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = static_cast<std::uint8_t>(i * 5);
    }
    return colours;
}

std::array<std::uint8_t, 768> ramp_colours() {
    std::array<std::uint8_t, 768> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = static_cast<std::uint8_t>(i);
    }
    return colours;
}

Bytes cut(Bytes bytes, std::size_t length) {
    bytes.resize(std::min(length, bytes.size()));
    return bytes;
}

// A 256-colour file whose pixel data ends early but whose palette is whole.
Bytes cut_before_palette(const Bytes& file, std::size_t pixel_bytes) {
    Bytes shortened(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(128 + pixel_bytes));
    shortened.insert(shortened.end(), file.end() - 769, file.end());
    return shortened;
}

std::vector<Seed> pcx_seeds() {
    const auto colours = sixteen_colours();
    const auto ramp = ramp_colours();
    testkit::PcxHeader version_3;
    version_3.version = 3;
    testkit::PcxHeader wide_lines; // a tiny 16-colour file that claims long plane lines
    wide_lines.bits_per_pixel = 1;
    wide_lines.planes = 4;
    wide_lines.bytes_per_line = 60000;
    // Worked example: C3 07 gives three 7s, C1 D0 one 208, C0 55 nothing,
    // C5 02 is cut at the end of the line.
    const Bytes example_codes = {0xC3, 0x07, 0x02, 0xC1, 0xD0, 0xC0, 0x55, 0x09,
                                 0x0A, 0x0B, 0xC5, 0x01, 0xC5, 0x02, 0x04};
    Bytes example = testkit::pcx_raw({}, 8, 2, example_codes);
    example.push_back(12);
    example.insert(example.end(), ramp.begin(), ramp.end());
    const Bytes big_256 = testkit::pcx_256(320, 200, Bytes(64000, 1), ramp);
    return {
        {"c16_8x8_padded", testkit::pcx_16(8, 8, pixels_of(8, 8, 0), colours, true)},
        {"c16_16x16", testkit::pcx_16(16, 16, pixels_of(16, 16, 1), colours, false)},
        {"c16_24x16_padded", testkit::pcx_16(24, 16, pixels_of(24, 16, 2), colours, true)},
        {"c16_12x8", testkit::pcx_16(12, 8, pixels_of(12, 8, 3), colours, false)},
        {"c16_32x16_cut", cut(testkit::pcx_16(32, 16, pixels_of(32, 16, 4), colours), 200)},
        {"c16_header_only", cut(testkit::pcx_16(16, 8, pixels_of(16, 8, 5), colours), 128)},
        {"c256_8x8", testkit::pcx_256(8, 8, pixels_of(8, 8, 6), ramp)},
        {"c256_15x8_padded", testkit::pcx_256(15, 8, pixels_of(15, 8, 7), ramp, true)},
        {"c256_32x32", testkit::pcx_256(32, 32, pixels_of(32, 32, 8), ramp)},
        {"c256_16x16_cut",
         cut_before_palette(testkit::pcx_256(16, 16, pixels_of(16, 16, 9), ramp), 40)},
        {"c256_320x200", big_256},
        {"c256_320x201", testkit::pcx_256(320, 201, Bytes(64320, 2), ramp)},
        {"c256_example", example},
        {"version_3", testkit::pcx_raw(version_3, 8, 8, Bytes(64, 0x11))},
        {"wide_lines", testkit::pcx_raw(wide_lines, 8, 8, Bytes(16, 0x22))},
        {"short_header", cut(testkit::pcx_16(8, 8, pixels_of(8, 8, 0), colours), 100)},
    };
}

// The PCX seeds framed as converter runs: a few ROM files, offsets and palettes.
std::vector<Seed> converter_seeds(const std::vector<Seed>& images, std::size_t capacity) {
    struct Frame {
        const char* name;
        kit_fuzz::ConverterInput input;
    };
    const auto last_cell = static_cast<std::uint32_t>(capacity - 128);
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
        values.push_back(static_cast<std::uint16_t>(0x1234 + 0x101 * c));
    }
    Bytes seed = {offset};
    const Bytes map = testkit::gridwright_map(first, second, values);
    seed.insert(seed.end(), map.begin(), map.end());
    return seed;
}

std::vector<Seed> map_seeds() {
    Bytes odd_tail = gridwright(2, 2, 3, 3);
    odd_tail.push_back(0xFE);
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
    const Bytes pattern = testkit::patterned_bytes(251, 4);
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
        {"lengths_past_the_input",
         {.size = 1000,
          .lengths_given = true,
          .first_length = 300000,
          .second_length = 300000,
          .content = pattern}},
    };
    std::vector<Seed> seeds;
    for (const auto& split : splits) {
        seeds.push_back({split.name, kit_fuzz::split_input_bytes(split.input)});
    }
    return seeds;
}

void write_seeds(const fs::path& folder, const std::vector<Seed>& seeds) {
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
    write_seeds(folder / "chipark", converter_seeds(images, 524288));
    write_seeds(folder / "blitark", converter_seeds(images, 1048576));
    write_seeds(folder / "runark", converter_seeds(images, 4096));
    write_seeds(folder / "fieldark", map_seeds());
    write_seeds(folder / "twinark", split_seeds());
    return 0;
}
