// Scenark's command line: long options first ("--" ends them), then the
// positional arguments, Offset Infile Rom Mapfile [Palettes], or Infile Rom
// Mapfile [Palettes] with --text. Any argument that does not start with
// "--" is the first positional one, so that an offset such as -32 keeps its
// meaning.
#pragma once

#include "orientation.h"
#include "palette_format.h"
#include "tile_dedup.h"

#include <cstdint>
#include <optional>
#include <span>

namespace scenark {

// Where the entries go in the map file: the picture's cells alone, or a
// whole layer of 64 or 128 columns by 64 rows.
enum class Layout { picture, layer_64x64, layer_128x64 };

struct Options {
    kit::Dedup dedup = kit::Dedup::flips;
    int most_banks = 0; // 0 until given: 256 banks for tiles, 64 colours for text
    int first_bank = 0;
    bool pack = false;
    std::optional<std::uint16_t> blank;
    Layout layout = Layout::picture;
    bool text = false;
    kit::Orientation orientation = kit::Orientation::flipped;
    kit::PaletteFormat palette_format = kit::PaletteFormat::rgbx444;
};

enum class CommandStatus {
    read,
    unknown_option, // `word` is no option
    missing_value,  // `word` takes a value and was given none
    unknown_format, // `word` is not a palette format
    unknown_dedup,  // `word` is not none, exact or flips
    unknown_layout, // `word` is not picture, 64x64 or 128x64
    bad_number,     // `word`, the value of option `option`, is not a number in its range
    late_option,    // `word`, among the positional arguments, begins with "--"
    wrong_count,    // too few or too many positional arguments
};

struct Command {
    Options options;
    std::span<const char* const> positionals;
};

struct CommandOutcome {
    CommandStatus status = CommandStatus::read;
    const char* word = nullptr;
    const char* option = nullptr;
};

// The range of each option's number: --banks 1 to 256 (64 with --text),
// --bank 0 to 255 (63), --blank 0 to 65535 (255).
struct NumberRange {
    std::int64_t least;
    std::int64_t most;
};
NumberRange range_of(const char* option, bool text);

// Reads the options, then the positional arguments: four or five, or three
// or four with --text. Prints nothing.
CommandOutcome read_command(int argc, const char* const* argv, Command& command);

} // namespace scenark
