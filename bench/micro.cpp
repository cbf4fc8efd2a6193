// Microbenchmarks of the hot pieces of the kit: PCX and PNG loading and
// decoding, the three cell encoders and the cutting of an image into cells,
// the odd/even splitter and its inverse, the map conversion, and the PNG
// encoding of viewark's picture of a whole tile ROM. They run on the
// benchmark's generated inputs:
//
//   bench_micro INPUT_FOLDER [--benchmark_... options]
#include "access.h"
#include "cell_kind.h"
#include "cells.h"
#include "chips.h"
#include "decode.h"
#include "gridwright.h"
#include "inputs.h"
#include "pcx.h"
#include "png_write.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string input_folder;

std::string input(const char* name) {
    return input_folder + "/" + name;
}

kit::Image& loaded_art(const char* name) {
    static kit::Image image;
    if (kit::load_image_file(input(name).c_str(), image).status != kit::ImageStatus::decoded) {
        std::printf("cannot load %s\n", input(name).c_str());
        std::exit(1);
    }
    return image;
}

std::int64_t pixel_count(const kit::Image& image) {
    return std::int64_t{image.width} * image.height;
}

// Decoded pixels per second: the whole load of a PCX file from the page
// cache, as a converter makes it: one read of the file, header, palette,
// run-length codes, and the pixels allocated for the image's size.
void pcx_decode(benchmark::State& state, const char* name) {
    kit::Image image;
    for (auto _ : state) {
        if (kit::load_image_file(input(name).c_str(), image).status != kit::ImageStatus::decoded) {
            state.SkipWithError("the image did not load");
            return;
        }
        benchmark::DoNotOptimize(image.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * pixel_count(image));
}
BENCHMARK_CAPTURE(pcx_decode, 16_colours, "art16.pcx");
BENCHMARK_CAPTURE(pcx_decode, 256_colours, "art256.pcx");

// The same whole load of the same pictures saved as PNG files.
void png_decode(benchmark::State& state, const char* name) {
    pcx_decode(state, name);
}
BENCHMARK_CAPTURE(png_decode, 16_colours, bench::art16_png);
BENCHMARK_CAPTURE(png_decode, 256_colours, bench::art256_png);

// Decoded pixels per second from the file's bytes in memory: the decoder
// alone.
void pcx_decode_memory(benchmark::State& state, const char* name) {
    std::vector<std::uint8_t> file;
    if (kit::read_whole_file(input(name).c_str(), file, std::uint64_t{1} << 30).outcome !=
        kit::ReadOutcome::ok) {
        state.SkipWithError("the image could not be read");
        return;
    }
    kit::Image image;
    for (auto _ : state) {
        if (kit::decode_pcx(file, image).status != kit::ImageStatus::decoded) {
            state.SkipWithError("the image did not decode");
            return;
        }
        benchmark::DoNotOptimize(image.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * pixel_count(image));
}
BENCHMARK_CAPTURE(pcx_decode_memory, 16_colours, "art16.pcx");
BENCHMARK_CAPTURE(pcx_decode_memory, 256_colours, "art256.pcx");

// Every whole cell of the 320x200 256-colour art, cut out once.
std::vector<std::uint8_t> cut_cells(int side, std::size_t& count) {
    const kit::Image& image = loaded_art("art256.pcx");
    const auto cell_bytes = static_cast<std::size_t>(side * side);
    std::vector<std::uint8_t> cells;
    std::vector<std::uint8_t> cell(cell_bytes);
    kit::for_each_cell(image, side, cell, [&](std::span<const std::uint8_t> pixels) {
        cells.insert(cells.end(), pixels.begin(), pixels.end());
    });
    count = cells.size() / cell_bytes;
    return cells;
}

using Encoder = void (*)(std::span<const std::uint8_t>, std::span<std::uint8_t>);

// Cells encoded per second, over all the cells of the art.
void encode(benchmark::State& state, Encoder encoder, int side, std::size_t out_bytes) {
    std::size_t count = 0;
    const std::vector<std::uint8_t> cells = cut_cells(side, count);
    const auto cell_bytes = static_cast<std::size_t>(side * side);
    std::vector<std::uint8_t> out(count * out_bytes);
    for (auto _ : state) {
        for (std::size_t c = 0; c < count; ++c) {
            encoder(std::span(cells).subspan(c * cell_bytes, cell_bytes),
                    std::span(out).subspan(c * out_bytes, out_bytes));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK_CAPTURE(encode, tile, kit::encode_tile, 8, 32);
BENCHMARK_CAPTURE(encode, sprite, kit::encode_sprite, 16, 128);
BENCHMARK_CAPTURE(encode, font_char, kit::encode_font_char, 8, 16);

// Cells cut out of the image per second, the walk that feeds the encoders.
void cut(benchmark::State& state, int side) {
    const kit::Image& image = loaded_art("art256.pcx");
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(side * side));
    for (auto _ : state) {
        kit::for_each_cell(image, side, cell, [](std::span<const std::uint8_t> pixels) {
            benchmark::DoNotOptimize(pixels.data());
        });
    }
    state.SetItemsProcessed(state.iterations() * kit::cell_count(image, side));
}
BENCHMARK_CAPTURE(cut, 8x8, 8);
BENCHMARK_CAPTURE(cut, 16x16, 16);

// Input bytes dealt to the four chips per second.
void split(benchmark::State& state) {
    static std::array<std::uint8_t, kit::chip_image_size> in;
    static std::array<std::uint8_t, kit::chip_size> chips[4];
    if (kit::read_file_prefix(input("split.bin").c_str(), in).outcome != kit::ReadOutcome::ok) {
        state.SkipWithError("split.bin did not load");
        return;
    }
    for (auto _ : state) {
        kit::split_rom(in, {chips[0], chips[1], chips[2], chips[3]});
        benchmark::DoNotOptimize(chips);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}
BENCHMARK(split);

// Chip bytes woven back into one image per second.
void weave(benchmark::State& state) {
    static std::array<std::uint8_t, kit::chip_size> chips[4];
    static std::array<std::uint8_t, kit::chip_image_size> image;
    for (std::size_t c = 0; c < 4; ++c) {
        const std::string name = "chip" + std::to_string(c + 1) + ".seed";
        if (kit::read_file_prefix(input(name.c_str()).c_str(), chips[c]).outcome !=
            kit::ReadOutcome::ok) {
            state.SkipWithError("a chip file did not load");
            return;
        }
    }
    for (auto _ : state) {
        kit::weave_rom({chips[0], chips[1], chips[2], chips[3]}, image);
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(weave);

// Map cell bytes turned into tile words per second (20 bytes a cell).
void map_words(benchmark::State& state) {
    static kit::MapFile map;
    static kit::MapWords words;
    if (kit::load_map(input("level.map").c_str(), map) != kit::MapLoad::ok) {
        state.SkipWithError("level.map did not load");
        return;
    }
    const auto count = static_cast<std::size_t>(kit::map_cell_count(map));
    for (auto _ : state) {
        kit::fill_map_words(kit::map_cells(map), count, 16, words);
        benchmark::DoNotOptimize(words.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(count * kit::map_cell_bytes));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(map_words);

// Pixels of viewark's picture of the whole tile ROM (16,384 tiles, 16 a row)
// encoded as a 4-bit indexed PNG file per second.
void png_encode(benchmark::State& state) {
    kit::Image image;
    std::vector<std::uint8_t> raw;
    if (kit::read_whole_file(input(bench::tile_picture_raw).c_str(), raw, std::uint64_t{1} << 30)
                .outcome != kit::ReadOutcome::ok ||
        !kit::size_image(image, 128, static_cast<std::int32_t>(raw.size() / 128))) {
        state.SkipWithError("the picture's pixels did not load");
        return;
    }
    image.pixels = raw;
    image.colour_count = 16;
    for (std::size_t c = 0; c < 16; ++c) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            image.palette[3 * c + channel] = static_cast<std::uint8_t>(17 * c);
        }
    }
    for (auto _ : state) {
        const std::vector<std::uint8_t> file = kit::encode_png(image, 4);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(state.iterations() * pixel_count(image));
}
BENCHMARK(png_encode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fputs("usage: bench_micro INPUT_FOLDER [--benchmark_... options]\n", stdout);
        return 1;
    }
    input_folder = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
