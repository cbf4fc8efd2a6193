// Gridwright tile maps and the tile-word maps made from them. A Gridwright
// file has a 308-byte header holding the map's two dimensions, then one
// 20-byte cell after another, each starting with its 16-bit value. A tile-word
// map is one 16-bit word per cell, high byte first, with nothing around it.
#pragma once

#include "access.h"
#include "messages.h"
#include "replace.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace fieldark {

inline constexpr std::size_t header_bytes = 308;
inline constexpr std::size_t cell_bytes = 20;
inline constexpr std::size_t word_bytes = 2;
inline constexpr std::size_t max_cells = 16384;
inline constexpr std::size_t cell_area_bytes = max_cells * cell_bytes;

// The map as read: the header, then room for the largest cell area.
using MapFile = std::array<std::uint8_t, header_bytes + cell_area_bytes>;
using OutputWords = std::array<std::uint8_t, max_cells * word_bytes>;

std::span<const std::uint8_t, header_bytes> map_header(const MapFile& map);
std::span<const std::uint8_t, cell_area_bytes> map_cells(const MapFile& map);

enum class LoadOutcome {
    ok,
    cannot_open, // the file is missing or could not be opened
    too_short,   // the file is shorter than a header
    cannot_read, // the file could not be measured, or delivered less than its size
};

// Reads the map file in one read: the header and, after it, as many whole
// 16-bit words as the file holds and the cell area takes. The part of the
// cell area that the file does not reach is zero.
LoadOutcome load_map(const char* name, MapFile& map);

// Prints the message for a failed load; returns true when the map was loaded.
bool reported_load(LoadOutcome outcome, std::string_view name);

// The number of cells of the map: the product of its two dimensions.
std::uint64_t cell_count(const MapFile& map);

// Sets word i, for each of the first `count` cells, to the cell's value with
// `offset` added to its low byte.
void fill_words(std::span<const std::uint8_t> cells, std::size_t count, std::uint8_t offset,
                std::span<std::uint8_t> words);

struct Conversion {
    std::uint64_t cells;                      // the number of cells of the map
    std::optional<kit::WriteOutcome> written; // none when the map has too many cells
};

// Converts the map's cells into tile words and writes them as Outfile.
Conversion convert_map(const MapFile& map, std::uint8_t offset, OutputWords& words,
                       const char* outfile);

// Prints the message for a failed conversion; returns true when Outfile was written.
bool reported_conversion(const Conversion& conversion, std::string_view infile,
                         std::string_view outfile);

} // namespace fieldark
