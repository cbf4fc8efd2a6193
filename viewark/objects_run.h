// Viewark's objects subcommand: every frame of an Objects file drawn from
// the sprite ROMs and a palette RAM image, frames side by side.
//
//   viewark objects [options] Objects Rom1 Rom2 Picture
#pragma once

#include "messages.h"

namespace viewark {

inline constexpr const char* objects_command = "objects";

// Runs the subcommand on its own words (argv[0] is "objects"), its steps
// printing why they stopped.
kit::RunOutcome run_objects(int argc, const char* const* argv);

} // namespace viewark
