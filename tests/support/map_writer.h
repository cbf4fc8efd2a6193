// Writing Gridwright tile maps for tests, samples and benchmarks.
#pragma once

#include "files.h"

#include <cstdint>
#include <vector>

namespace testkit {

// A Gridwright map: the map's two dimensions at bytes 12 and 16 of a 308-byte
// header, 32-bit little-endian, then one 20-byte cell per value, the value
// low byte first in the cell's first two bytes. Every other byte is zero, or
// with `filled` a non-zero pattern, so that reading it would show.
Bytes gridwright_map(std::uint32_t first, std::uint32_t second,
                     const std::vector<std::uint16_t>& values, bool filled = false);

} // namespace testkit
