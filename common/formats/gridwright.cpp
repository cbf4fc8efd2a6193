#include "gridwright.h"

#include "access.h"

#include <algorithm>
#include <cassert>

namespace kit {

namespace {

constexpr std::size_t first_dimension_at = 12;
constexpr std::size_t second_dimension_at = 16;

// The bytes of a read that count: the header and the whole 16-bit words
// after it. An odd last byte is left out; the cell area is a whole number of
// words, so a read that fills the map ends on a whole word.
std::size_t counted_bytes(std::size_t length) {
    return length - (length - map_header_bytes) % map_word_bytes;
}

MapLoad load_outcome(const FileRead& read) {
    switch (read.outcome) {
    case ReadOutcome::ok:
        return read.size < map_header_bytes ? MapLoad::too_short : MapLoad::ok;
    case ReadOutcome::missing:
    case ReadOutcome::cannot_open:
        return MapLoad::cannot_open;
    case ReadOutcome::not_a_file:
        return MapLoad::not_a_file;
    case ReadOutcome::failed:
        // A file measured shorter than a header is invalid, whatever its read
        // gave. A failed read of size 0 is a file that could not be measured:
        // nothing is asked of an empty file, so its read cannot fail.
        return read.size > 0 && read.size < map_header_bytes ? MapLoad::too_short
                                                             : MapLoad::cannot_read;
    case ReadOutcome::too_large:
    case ReadOutcome::out_of_memory: // a read into the map's own buffer takes none
        return MapLoad::cannot_read;
    }
    return MapLoad::cannot_read;
}

std::uint32_t little_endian_32(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

std::span<const std::uint8_t, map_header_bytes> map_header(const MapFile& map) {
    return std::span(map).first<map_header_bytes>();
}

std::span<const std::uint8_t, map_cell_area_bytes> map_cells(const MapFile& map) {
    return std::span(map).last<map_cell_area_bytes>();
}

// The whole map is one read of at most the map's size; whatever of the map
// the counted bytes do not reach is cleared, all of it when the load fails.
MapLoad load_map(const char* name, MapFile& map) {
    const FileRead read = read_file_prefix(name, map);
    const MapLoad outcome = load_outcome(read);
    const std::size_t counted = outcome == MapLoad::ok ? counted_bytes(read.length) : 0;
    std::ranges::fill(std::span(map).subspan(counted), std::uint8_t{0});
    return outcome;
}

// Computed in 64 bits: the product of two 32-bit dimensions can exceed 32 bits
// and must not wrap into a small count.
std::uint64_t map_cell_count(const MapFile& map) {
    const std::span<const std::uint8_t> bytes = map_header(map);
    return std::uint64_t{little_endian_32(bytes.subspan(first_dimension_at, 4))} *
           little_endian_32(bytes.subspan(second_dimension_at, 4));
}

// A cell's value is stored low byte first; its tile word is written high byte
// first, and the offset is added to the low byte without carry into the high.
void fill_map_words(std::span<const std::uint8_t> cells, std::size_t count, std::uint8_t offset,
                    std::span<std::uint8_t> words) {
    assert(count <= cells.size() / map_cell_bytes && count <= words.size() / map_word_bytes);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t low = cells[map_cell_bytes * i];
        const std::uint8_t high = cells[map_cell_bytes * i + 1];
        words[map_word_bytes * i] = high;
        words[map_word_bytes * i + 1] = static_cast<std::uint8_t>((low + offset) % 256);
    }
}

} // namespace kit
