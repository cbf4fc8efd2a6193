// The messages about palette RAM image files, one line each, on the stream
// the program's main chose (see send_messages_to in console.h).
#pragma once

#include "palette_ram.h"

#include <string_view>

namespace kit {

// A palette RAM image that could not be loaded: "Unable to open NAME",
// "Unable to read NAME", or "NAME is not a palette RAM image of 32-byte
// banks.".
bool report_failure(const PaletteRamLoad& load, std::string_view name);

} // namespace kit
