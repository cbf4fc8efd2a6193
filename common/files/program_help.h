// What every program answers to --help and --version given as its only
// argument.
#pragma once

#include <span>

namespace kit {

struct ProgramHelp {
    const char* name;                       // the program's name, as its man page is called
    const char* version;                    // the kit's version
    const char* banner;                     // the line the program prints first; empty for none
    const char* usage;                      // the usage line, "Command syntax is: ..."
    std::span<const char* const> arguments; // one line on each argument
    std::span<const char* const> other_usages = {}; // the command's other forms, if any
};

// Prints the help or the version when the command line is exactly
// `--help` or `--version`; returns whether it did. Any other command line
// keeps its meaning.
bool answered_help(int argc, const char* const* argv, const ProgramHelp& help);

} // namespace kit
