// The run of viewark's map subcommand: its steps and their messages.
#pragma once

#include "command_line.h"
#include "messages.h"

namespace viewark {

// Draws the map into the picture file and prints the line that names it;
// a refused run prints one line and writes nothing.
kit::RunOutcome run_map(const MapRequest& request);

} // namespace viewark
