// Scenark's command line: long options first ("--" ends them), then the
// positional arguments, Offset Infile Rom Mapfile [Palettes], or Infile Rom
// Mapfile [Palettes] with --text, or Infile Mapfile [Palettes] with --text
// --font-from FONT. Any argument that does not start with
// "--" is the first positional one, so that an offset such as -32 keeps its
// meaning.
#pragma once

#include "background_settings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace scenark {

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
    text_offset,    // with --text, the first argument `word` is a number: no Offset is taken
    unpaired,       // `word`, --attributes or --property, was given without the other
    objects_alone,  // `word`, --object-types or --object-properties, was given without --objects
    too_many_properties, // `word`, the value of --object-properties, names more than three
    font_without_text,   // --font-from was given without --text
    font_and_rom,        // --font-from was given with a Font argument to store into
};

// The options are the background's settings, --banks, --bank and --blank
// checked against their ranges once --text is known.
struct Command {
    kit::BackgroundSettings options;
    std::vector<const char*> positionals;
    bool quiet = false;     // --quiet: no notes, only failures and the report
    const char* layer = ""; // --layer NAME: the Tiled map's tile layer to convert
    // --attributes FILE --property NAME: a byte a map cell, from its tile's
    // property; null when not asked for.
    const char* attributes = nullptr;
    const char* property = nullptr;
    // --objects FILE: the map's objects, typed by --object-types A,B and
    // with the properties --object-properties C,D names.
    const char* objects = nullptr;
    std::vector<std::string> object_types;
    std::vector<std::string> object_properties;
    // --font-from FONT: the font file whose characters the text map shows;
    // nothing is stored. Null when not given.
    const char* font_from = nullptr;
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
// or four with --text, two or three with --font-from, whose first may not
// be a number (an Offset given out of habit). Prints nothing.
CommandOutcome read_command(int argc, const char* const* argv, Command& command);

} // namespace scenark
