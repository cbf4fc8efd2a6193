/*
 * Answers --version and --help on standard output, each only as the sole argument; true means the
 * answer was printed, false leaves the arguments to the caller.
 */
#include "program_help.h"

#include <cstdio>
#include <cstring>

namespace kit {

bool answered_help(int argc, const char* const* argv, const ProgramHelp& help) {
    // argc counts the program's name too, so 2 means one argument.
    if (argc != 2) {
        return false;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", help.name, help.version);
        return true;
    }
    if (std::strcmp(argv[1], "--help") != 0) {
        return false;
    }
    std::fputs(help.banner, stdout);
    std::printf("%s\n", help.usage);
    for (const char* line : help.other_usages) {
        std::printf("%s\n", line);
    }
    for (const char* line : help.arguments) {
        std::printf("  %s\n", line);
    }
    std::printf("See man %s.\n", help.name);
    return true;
}

} // namespace kit
