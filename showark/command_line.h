// Showark's command line: long options first ("--" ends them), then the
// Scene and OUT.
#pragma once

#include "long_options.h"

#include <span>

namespace showark {

enum class CommandStatus {
    read,
    scan,         // the kit's scan refused the command line: `scan` says why
    bad_scale,    // `word` is not a scale from 1 to most_scale
    bad_rotation, // `word` is not 270
};

inline constexpr int most_scale = 8;

struct Command {
    const char* scene = nullptr;
    const char* out = nullptr;
    const char* layers = nullptr; // the folder of each layer's picture, or null
    int scale = 1;
    bool rotate = false; // turned by 270 degrees clockwise
};

struct CommandOutcome {
    CommandStatus status = CommandStatus::read;
    const char* word = nullptr;
    kit::OptionScanOutcome scan{};
};

// Reads the command line. Prints nothing.
CommandOutcome read_command(int argc, const char* const* argv, Command& command);

} // namespace showark
