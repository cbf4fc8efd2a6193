// Viewark's command line: a subcommand for the kind of data (one for each
// kind of cell in the registry) or for a layer map, then its files and its
// options in any order, read by the kit's one reader of command lines.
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
    std::optional<std::string> offset_given; // --offset as typed, when given
    std::optional<std::string> first_text;   // --first: the code of the first cell
    std::optional<std::string> count_text;
    std::optional<std::string> columns_text;
    std::optional<std::string> palette_name;
    std::optional<std::string> bank_text;      // --bank: a bank of a palette RAM image
    bool upright = false;                      // the cells are stored upright
    std::optional<std::string> palette_format; // the palette file's format, as typed
};

// What the map subcommand asks for, the numbers and words still as typed.
struct MapRequest {
    std::string map_name;
    std::string rom_name; // the tile ROM, or the font file for a text-layer map
    std::string out_name;
    std::optional<std::string> palette_name; // the palette RAM image
    std::optional<std::string> palette_format;
    std::optional<std::string> layout;  // one of the layouts' names
    std::optional<std::string> columns; // cells to a row of a picture map
    bool text = false;                  // a text-layer map of one word an entry
    bool upright = false;               // the map and its cells are upright
    std::optional<std::string> rotate;  // "270": drawn back as a turned monitor shows it
};

enum class CommandStatus {
    run,        // the request is complete
    help,       // `text` is the help to print
    version,    // `text` is the version line to print
    refused,    // `text` is the one-line reason
    own_reader, // the subcommand reads its own words (objects)
};

struct CommandLine {
    CommandStatus status = CommandStatus::refused;
    std::string text;
    ViewRequest request;
    std::optional<MapRequest> map; // set when the map subcommand was given
};

// The usage line: "Command syntax is: viewark tiles|sprites|font|map
// [options] Files... OUT", the subcommands from the registry.
std::string usage_line();

// Reads the command line; prints nothing. `version` is the kit's version.
CommandLine read_command_line(int argc, const char* const* argv, const char* version);

} // namespace viewark
