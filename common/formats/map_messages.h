// The messages about Gridwright maps, one line each on standard output.
#pragma once

#include "gridwright.h"

#include <cstdint>
#include <string_view>

namespace kit {

// A map that could not be loaded: "Unable to open NAME", "Unable to read
// NAME" or "NAME is an invalid file.".
bool report_failure(MapLoad outcome, std::string_view name);

// "NAME has N cells; at most 16384 fit."
void report_too_many_cells(std::string_view name, std::uint64_t cells);

} // namespace kit
