// The command line of packark: the manifest and the options.
#pragma once

#include <optional>
#include <string>

namespace packark {

struct Options {
    std::string manifest;
    std::string depfile; // empty: none
    bool quiet = false;
    bool checksums = false; // print each output's size, CRC32 and SHA-1
};

// Reads the command line. Prints the help or the version, or the message on
// a command line it refuses, and then gives the exit status; nullopt when
// the run goes on.
std::optional<int> parse_options(int argc, char** argv, Options& options);

} // namespace packark
