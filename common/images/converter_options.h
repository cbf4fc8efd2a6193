// The command line of the three image converters: long options first
// (--upright, --quiet, --palette-format NAME, --palette-from FILE; "--"
// ends them),
// then the positional arguments. Any argument that does not start with
// "--" is the first positional one, so that an offset such as -1 keeps its
// meaning.
#pragma once

#include "orientation.h"
#include "palette_format.h"

#include <span>

namespace kit {

struct ConverterOptions {
    Orientation orientation = Orientation::flipped;
    PaletteFormat palette_format = PaletteFormat::rgbx444;
    const char* palette_from = nullptr; // none unless given
    bool quiet = false;                 // no notes, only failures and the report
};

enum class OptionsStatus {
    read,           // the options and the positional arguments are in place
    unknown_option, // `word` is no option of the converters
    missing_value,  // `word` is an option that takes a value and was given none
    unknown_format, // `word` is not the name of a palette format
    wrong_count,    // too few or too many positional arguments
    late_option,    // `word`, an option, follows the positional arguments
};

struct ConverterCommand {
    ConverterOptions options;
    std::span<const char* const> positionals; // the arguments after the options
};

struct OptionsOutcome {
    OptionsStatus status = OptionsStatus::read;
    const char* word = nullptr; // the argument a refusal names
};

// Reads the options from argv[1] on, then takes the rest as positional
// arguments: at least `required`, at most `required + optional`. A word that
// starts with "--" among the positional arguments is an option in the wrong
// place (it would otherwise name a palette file "--upright"), unless "--"
// ended the options. Prints nothing.
OptionsOutcome read_converter_command(int argc, const char* const* argv, std::size_t required,
                                      std::size_t optional, ConverterCommand& command);

// Positional argument `position`, or null when there are fewer.
inline const char* optional_argument(std::span<const char* const> positionals,
                                     std::size_t position) {
    return position < positionals.size() ? positionals[position] : nullptr;
}

} // namespace kit
