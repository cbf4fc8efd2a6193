// The messages about Gridwright maps, one line each on standard output.
#pragma once

#include "gridwright.h"

#include <cstdint>
#include <string_view>

namespace kit {

// The message of a load that failed; nothing for MapLoad::ok.
void report_map_load(MapLoad outcome, std::string_view name);

// "NAME has N cells; at most 16384 fit."
void report_too_many_cells(std::string_view name, std::uint64_t cells);

} // namespace kit
