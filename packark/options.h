// The command line of packark: the manifest and the options.
#pragma once

#include <string>

namespace packark {

struct Options {
    std::string manifest;
    std::string depfile; // empty: none
    bool quiet = false;
    bool checksums = false; // print each output's size, CRC32 and SHA-1
    bool screens = false;   // also write the pictures of the [[screen]] tables
    bool profiles = false;  // list the kit's board profiles and build nothing
    std::string listing;    // "xml" or "dat": print the set's listing; empty: none
};

enum class OptionsStatus {
    run,     // the options are read and the run goes on
    help,    // `text` is the help to print
    version, // `text` is the version line to print
    refused, // `text` is why, in the kit's words for a command line
};

struct OptionsOutcome {
    OptionsStatus status = OptionsStatus::refused;
    std::string text;
};

// Reads the command line into `options`, the options anywhere before "--";
// prints nothing.
OptionsOutcome parse_options(int argc, char** argv, Options& options);

} // namespace packark
