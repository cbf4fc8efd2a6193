// Viewark's command line: a subcommand for the kind of data, its files and
// its options, read with CLI11.
#pragma once

#include "cell_kind.h"

#include <optional>
#include <string>
#include <vector>

namespace viewark {

// What the command line asks for, the numbers still as typed.
struct ViewRequest {
    const kit::CellKind* layout = nullptr;
    std::vector<std::string> rom_names; // one file, or two for the sprites
    std::string out_name;
    std::string offset_text = "0";
    std::optional<std::string> count_text;
    std::optional<std::string> columns_text;
    std::optional<std::string> palette_name;
};

enum class CommandStatus {
    run,     // the request is complete
    help,    // `text` is the help to print
    version, // `text` is the version line to print
    refused, // `text` is the one-line reason
};

struct CommandLine {
    CommandStatus status = CommandStatus::refused;
    std::string text;
    ViewRequest request;
};

// Reads the command line; prints nothing. `version` is the kit's version.
CommandLine read_command_line(int argc, const char* const* argv, const char* version);

} // namespace viewark
