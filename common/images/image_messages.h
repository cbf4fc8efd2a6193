// The messages about image files, one line each on standard output.
#pragma once

#include "decode.h"

#include <string_view>

namespace kit {

// Prints the message for an image that could not be loaded; nothing for a
// decoded one.
void report_image(const ImageOutcome& outcome, std::string_view name);

} // namespace kit
