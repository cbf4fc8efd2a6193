/*
 * Builds a map file in memory: a header with the two dimensions patched in, then one fixed-size
 * cell per value. The value count is not checked against the dimensions, so callers can make maps
 * where they disagree.
 */
#include "map_writer.h"

namespace testkit {

namespace {

constexpr std::size_t header_size = 308;
constexpr std::size_t cell_size = 20;

void put_little_endian_32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

Bytes gridwright_map(std::uint32_t first, std::uint32_t second,
                     const std::vector<std::uint16_t>& values, bool filled) {
    Bytes file = filled ? patterned_bytes(header_size, 7) : Bytes(header_size, 0);
    // The dimensions go in after the fill, which would otherwise overwrite them.
    put_little_endian_32(file, 12, first);
    put_little_endian_32(file, 16, second);
    const Bytes rest_of_cell = filled ? patterned_bytes(cell_size - 2, 9) : Bytes(cell_size - 2, 0);
    for (const std::uint16_t value : values) {
        file.push_back(static_cast<std::uint8_t>(value & 0xFF));
        file.push_back(static_cast<std::uint8_t>(value >> 8));
        file.insert(file.end(), rest_of_cell.begin(), rest_of_cell.end());
    }
    return file;
}

} // namespace testkit
