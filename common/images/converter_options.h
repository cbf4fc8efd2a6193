// The command line of the three image converters: long options first
// (--upright, --quiet, --palette-format NAME, --palette-from FILE, and for a
// converter that takes no offset --first CODE; "--" ends them),
// then the positional arguments. Any argument that does not start with
// "--" is the first positional one, so that an offset such as -1 keeps its
// meaning.
#pragma once

#include "long_options.h"
#include "orientation.h"
#include "palette_format.h"

#include <span>
#include <vector>

namespace kit {

struct ConverterOptions {
    Orientation orientation = Orientation::flipped;
    PaletteFormat palette_format = PaletteFormat::rgbx444;
    const char* palette_from = nullptr; // none unless given
    const char* first = nullptr;        // the --first code as written; none unless given
    bool quiet = false;                 // no notes, only failures and the report
};

struct ConverterCommand {
    ConverterOptions options;
    std::vector<const char*> positionals; // the arguments after the options
    const char* unknown_format = nullptr; // a --palette-format value that names none
};

// Reads the options from argv[1] on, then takes the rest as positional
// arguments: at least `required`, at most `required + optional`. A word that
// starts with "--" among the positional arguments is an option in the wrong
// place (it would otherwise name a palette file "--upright"), unless "--"
// ended the options. A --palette-format value that names no format stops
// the scan as `refused`, with the value in `unknown_format`. --first is an
// option only when `takes_first`. Prints nothing.
OptionScanOutcome read_converter_command(int argc, const char* const* argv, std::size_t required,
                                         std::size_t optional, bool takes_first,
                                         ConverterCommand& command);

// Positional argument `position`, or null when there are fewer.
inline const char* optional_argument(std::span<const char* const> positionals,
                                     std::size_t position) {
    return position < positionals.size() ? positionals[position] : nullptr;
}

} // namespace kit
