#include "map.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace fieldark {

namespace {

constexpr std::size_t first_dimension_at = 12;
constexpr std::size_t second_dimension_at = 16;

// The bytes of a read that count: the header and the whole 16-bit words
// after it. An odd last byte is left out; the cell area is a whole number of
// words, so a read that fills the map ends on a whole word.
std::size_t counted_bytes(std::size_t length) {
    return length - (length - header_bytes) % word_bytes;
}

LoadOutcome load_outcome(const kit::FileRead& read) {
    switch (read.outcome) {
    case kit::ReadOutcome::ok:
        return read.size < header_bytes ? LoadOutcome::too_short : LoadOutcome::ok;
    case kit::ReadOutcome::missing:
    case kit::ReadOutcome::cannot_open:
        return LoadOutcome::cannot_open;
    case kit::ReadOutcome::failed:
        // A file measured shorter than a header is invalid, whatever its read
        // gave. A failed read of size 0 is a file that could not be measured:
        // nothing is asked of an empty file, so its read cannot fail.
        return read.size > 0 && read.size < header_bytes ? LoadOutcome::too_short
                                                         : LoadOutcome::cannot_read;
    case kit::ReadOutcome::too_large:
        return LoadOutcome::cannot_read;
    }
    return LoadOutcome::cannot_read;
}

std::uint32_t little_endian_32(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

std::span<const std::uint8_t, header_bytes> map_header(const MapFile& map) {
    return std::span(map).first<header_bytes>();
}

std::span<const std::uint8_t, cell_area_bytes> map_cells(const MapFile& map) {
    return std::span(map).last<cell_area_bytes>();
}

// The whole map is one read of at most the map's size; whatever of the map
// the counted bytes do not reach is cleared, all of it when the load fails.
LoadOutcome load_map(const char* name, MapFile& map) {
    const kit::FileRead read = kit::read_file_prefix(name, map);
    const LoadOutcome outcome = load_outcome(read);
    const std::size_t counted = outcome == LoadOutcome::ok ? counted_bytes(read.length) : 0;
    std::ranges::fill(std::span(map).subspan(counted), std::uint8_t{0});
    return outcome;
}

bool reported_load(LoadOutcome outcome, std::string_view name) {
    switch (outcome) {
    case LoadOutcome::ok:
        return true;
    case LoadOutcome::cannot_open:
        kit::report(kit::FileMessage::unable_to_open, name);
        return false;
    case LoadOutcome::too_short:
        kit::report(kit::FileMessage::invalid, name);
        return false;
    case LoadOutcome::cannot_read:
        kit::report(kit::FileMessage::unable_to_read, name);
        return false;
    }
    return false;
}

// Computed in 64 bits: the product of two 32-bit dimensions can exceed 32 bits
// and must not wrap into a small count.
std::uint64_t cell_count(const MapFile& map) {
    const std::span<const std::uint8_t> bytes = map_header(map);
    return std::uint64_t{little_endian_32(bytes.subspan(first_dimension_at, 4))} *
           little_endian_32(bytes.subspan(second_dimension_at, 4));
}

// A cell's value is stored low byte first; its tile word is written high byte
// first, and the offset is added to the low byte without carry into the high.
void fill_words(std::span<const std::uint8_t> cells, std::size_t count, std::uint8_t offset,
                std::span<std::uint8_t> words) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t low = cells[cell_bytes * i];
        const std::uint8_t high = cells[cell_bytes * i + 1];
        words[word_bytes * i] = high;
        words[word_bytes * i + 1] = static_cast<std::uint8_t>((low + offset) % 256);
    }
}

Conversion convert_map(const MapFile& map, std::uint8_t offset, OutputWords& words,
                       const char* outfile) {
    const std::uint64_t count = cell_count(map);
    if (count > max_cells) {
        return {count, std::nullopt};
    }
    const auto n = static_cast<std::size_t>(count);
    fill_words(map_cells(map), n, offset, words);
    return {count, kit::write_file(outfile, std::span(words).first(word_bytes * n))};
}

bool reported_conversion(const Conversion& conversion, std::string_view infile,
                         std::string_view outfile) {
    if (!conversion.written) {
        std::printf("%.*s has %" PRIu64 " cells; at most %zu fit.\n",
                    static_cast<int>(infile.size()), infile.data(), conversion.cells, max_cells);
        return false;
    }
    return kit::reported_write(*conversion.written, outfile);
}

} // namespace fieldark
