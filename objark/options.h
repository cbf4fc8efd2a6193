// Objark's command line: long options first ("--" ends them), then Offset
// Sheet Rom1 Rom2 Objects [Palette].
#pragma once

#include "object_cut.h"

#include <optional>
#include <span>
#include <vector>

namespace objark {

// The sheet's frames and their cutting, from the kit's shared objects.
using kit::objects::CellGrid;
using kit::objects::CutSettings;
using kit::objects::Point;

enum class CommandStatus {
    read,
    unknown_option, // `word` is no option
    missing_value,  // `word` takes a value and was given none
    late_option,    // `word`, among the positional arguments, begins with "--"
    unknown_format, // `word` is not a palette format
    unknown_dedup,  // `word` is not none, exact or flips
    unknown_cells,  // `word` is not fit or grid
    bad_frame_size, // `word` is not WxH of whole numbers from 1
    bad_origin,     // `word` is not X,Y of whole numbers
    bad_bank,       // `word` is not a bank from 0 to 255
    both_frames,    // --frame and --frames were both given
    wrong_count,    // too few or too many positional arguments
};

struct Command {
    CutSettings settings;
    std::optional<Point> frame_size; // --frame
    const char* frames_file = nullptr;
    const char* header = nullptr;
    std::vector<const char*> positionals;
};

struct CommandOutcome {
    CommandStatus status = CommandStatus::read;
    const char* word = nullptr;
};

// Reads the options, then five or six positional arguments. Prints nothing.
CommandOutcome read_command(int argc, const char* const* argv, Command& command);

} // namespace objark
