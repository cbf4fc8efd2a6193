// The messages about image files, one line each on standard output.
#pragma once

#include "decode.h"

#include <string_view>

namespace kit {

// An image that could not be loaded: "Unable to open NAME", "NAME is not a
// PCX or PNG image.", "NAME is truncated.", ...
bool report_failure(const ImageOutcome& outcome, std::string_view name);

} // namespace kit
