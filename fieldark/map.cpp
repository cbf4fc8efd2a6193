#include "map.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace fieldark {

namespace {

constexpr std::size_t first_dimension_at = 12;
constexpr std::size_t second_dimension_at = 16;

bool read_exactly(std::FILE* stream, std::span<std::uint8_t> bytes) {
    return std::fread(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
           std::ferror(stream) == 0;
}

// Only whole 16-bit words are read: an odd last byte after the header is left
// out, and no more than the cell area holds is taken.
std::size_t cell_bytes_to_read(std::uint64_t bytes_after_header, std::size_t capacity) {
    const std::uint64_t whole_words = bytes_after_header - bytes_after_header % word_bytes;
    return static_cast<std::size_t>(std::min<std::uint64_t>(whole_words, capacity));
}

LoadOutcome read_map(std::FILE* stream, Header& header, CellArea& cells) {
    const std::int64_t size = kit::file_size(stream);
    if (size < 0) {
        return LoadOutcome::cannot_read;
    }
    const auto length = static_cast<std::uint64_t>(size);
    if (length < header_bytes) {
        return LoadOutcome::too_short;
    }
    const std::size_t wanted = cell_bytes_to_read(length - header_bytes, cells.size());
    if (!read_exactly(stream, header) || !read_exactly(stream, std::span(cells).first(wanted))) {
        return LoadOutcome::cannot_read;
    }
    return LoadOutcome::ok;
}

std::uint32_t little_endian_32(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

LoadOutcome load_map(const char* name, Header& header, CellArea& cells) {
    header.fill(0);
    cells.fill(0);
    std::FILE* stream = kit::open_file(name, "rb");
    if (stream == nullptr) {
        return LoadOutcome::cannot_open;
    }
    const LoadOutcome outcome = read_map(stream, header, cells);
    std::fclose(stream);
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
std::uint64_t cell_count(const Header& header) {
    const std::span<const std::uint8_t> bytes(header);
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

Conversion convert_map(const Header& header, const CellArea& cells, std::uint8_t offset,
                       OutputWords& words, const char* outfile) {
    const std::uint64_t count = cell_count(header);
    if (count > max_cells) {
        return {count, std::nullopt};
    }
    const auto n = static_cast<std::size_t>(count);
    fill_words(cells, n, offset, words);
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
