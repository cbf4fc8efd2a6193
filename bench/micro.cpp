// Microbenchmarks of the hot pieces of the kit: PCX loading and decoding,
// the three cell encoders and the cutting of an image into cells, the odd/even splitter and
// the map conversion. They run on the benchmark's generated inputs:
//
//   bench_micro INPUT_FOLDER [--benchmark_... options]
#include "access.h"
#include "cells.h"
#include "decode.h"
#include "font.h"
#include "map.h"
#include "pcx.h"
#include "split.h"
#include "sprites.h"
#include "tiles.h"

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
BENCHMARK_CAPTURE(encode, tile, chipark::encode_tile, chipark::tile_size, chipark::tile_bytes);
BENCHMARK_CAPTURE(encode, sprite, blitark::encode_sprite, blitark::sprite_size,
                  blitark::sprite_bytes);
BENCHMARK_CAPTURE(encode, font_char, runark::encode_font_char, runark::char_size,
                  runark::char_bytes);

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
    static std::array<std::uint8_t, twinark::input_capacity> in;
    static std::array<std::uint8_t, twinark::chip_size> chips[4];
    if (kit::read_file_prefix(input("split.bin").c_str(), in).outcome != kit::ReadOutcome::ok) {
        state.SkipWithError("split.bin did not load");
        return;
    }
    for (auto _ : state) {
        twinark::split_rom(in, {chips[0], chips[1], chips[2], chips[3]});
        benchmark::DoNotOptimize(chips);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}
BENCHMARK(split);

// Map cell bytes turned into tile words per second (20 bytes a cell).
void map_words(benchmark::State& state) {
    static fieldark::MapFile map;
    static fieldark::OutputWords words;
    if (fieldark::load_map(input("level.map").c_str(), map) != fieldark::LoadOutcome::ok) {
        state.SkipWithError("level.map did not load");
        return;
    }
    const auto count = static_cast<std::size_t>(fieldark::cell_count(map));
    for (auto _ : state) {
        fieldark::fill_words(fieldark::map_cells(map), count, 16, words);
        benchmark::DoNotOptimize(words.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(count * fieldark::cell_bytes));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(map_words);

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
