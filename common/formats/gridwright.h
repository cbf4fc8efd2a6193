// Gridwright tile maps and the tile-word maps made from them. A Gridwright
// file has a 308-byte header holding the map's two dimensions, then one
// 20-byte cell after another, each starting with its 16-bit value. A tile-word
// map is one 16-bit word per cell, high byte first, with nothing around it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kit {

inline constexpr std::size_t map_header_bytes = 308;
inline constexpr std::size_t map_cell_bytes = 20;
inline constexpr std::size_t map_word_bytes = 2;
inline constexpr std::size_t most_map_cells = 16384;
inline constexpr std::size_t map_cell_area_bytes = most_map_cells * map_cell_bytes;

// The map as read: the header, then room for the largest cell area.
using MapFile = std::array<std::uint8_t, map_header_bytes + map_cell_area_bytes>;
using MapWords = std::array<std::uint8_t, most_map_cells * map_word_bytes>;

std::span<const std::uint8_t, map_header_bytes> map_header(const MapFile& map);
std::span<const std::uint8_t, map_cell_area_bytes> map_cells(const MapFile& map);

enum class MapLoad {
    ok,
    cannot_open, // the file is missing or could not be opened
    not_a_file,  // the name is a folder, a FIFO or a socket
    too_short,   // the file is shorter than a header
    cannot_read, // the file could not be measured, or delivered less than its size
};

// Reads the map file in one read: the header and, after it, as many whole
// 16-bit words as the file holds and the cell area takes. The part of the
// cell area that the file does not reach is zero.
MapLoad load_map(const char* name, MapFile& map);

// The number of cells of the map: the product of its two dimensions.
std::uint64_t map_cell_count(const MapFile& map);

// Sets word i, for each of the first `count` cells, to the cell's value with
// `offset` added to its low byte.
void fill_map_words(std::span<const std::uint8_t> cells, std::size_t count, std::uint8_t offset,
                    std::span<std::uint8_t> words);

} // namespace kit
