/*
 * Turns the words typed after viewark into a CommandLine for main to act on. One table of
 * subcommands, built anew by all_subcommands when asked for, drives the usage line, the help
 * texts, the scan of the options and the number of files demanded. read_command_line answers help,
 * version and refusals first, then picks the subcommand and scans the words after it into
 * ReadOptions, keyed by long name. From there fill_cells_request or map_request copies the text
 * into the request, with numbers and format names left for later code to check.
 */
#include "command_line.h"

#include "layer_map.h"
#include "long_options.h"
#include "messages.h"
#include "names.h"
#include "objects_run.h"
#include "word_lists.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <span>
#include <string_view>

namespace viewark {

namespace {

const char* const program = "viewark";

// An option of a subcommand: its names, the word its help shows for its
// value (none for a flag) and its help.
struct OptionText {
    const char* short_name; // "-o", or null
    const char* long_name;  // "--offset"
    const char* value;      // "BYTES", or null for a flag
    std::string help;
};

struct FileText {
    const char* name;
    const char* description;
};

// A subcommand: its word, what it draws, its files in order and its options.
struct Subcommand {
    std::string name;
    std::string description;
    // Its size is also the exact number of files that read_command_line asks for, OUT included.
    std::vector<FileText> files;
    std::vector<OptionText> options;
    const kit::CellKind* cells = nullptr; // the kind it draws, for a subcommand of cells
    bool own_reader = false;              // its words go to the subcommand itself (objects)
};

const char* const out_help = "the picture to write: NAME.png or NAME.pcx";

std::string format_help(const char* noun) {
    return std::string(noun) + ": " + kit::palette_format_list({.default_note = " (default)"});
}

// The subcommand that draws the cells of a kind of the registry.
Subcommand cells_subcommand(const kit::CellKind& kind) {
    // The address of kind is kept here and goes on into the request, so the caller must pass an
    // object that outlives both, as the entries of the registry do.
    Subcommand command{kind.space_command, kind.view_description, {}, {}, &kind};
    // The loop ends at the kind's number of files or at the end of its array of words, whichever
    // comes first, so spare places in the array add no files to the command.
    for (std::size_t i = 0; i < kind.files && i < kind.file_words.size(); ++i) {
        command.files.push_back({kind.file_words[i].name, kind.file_words[i].description});
    }
    // OUT must come last: fill_cells_request takes the last file as the picture and those before
    // it as ROM files.
    command.files.push_back({"OUT", out_help});
    // The long names are the keys by which fill_cells_request looks the values up, so a name
    // changed here must be changed there too; otherwise the option is accepted and its value is
    // not used.
    command.options = {
        {"-o", "--offset", "BYTES",
         "the byte of the ROM data that holds the first cell (default 0)"},
        {nullptr, "--first", "CODE",
         std::string("the code of the first ") + kind.noun + " to draw, instead of --offset"},
        {"-n", "--count", "CELLS",
         "cells to draw (default: every whole cell from the offset to the end)"},
        {"-c", "--columns", "N",
         "cells to a row of the picture (default " + std::to_string(kind.picture_columns) + ")"},
        {"-p", "--palette", "FILE",
         "a 32-byte palette file, or an 8,192-byte palette RAM image with --bank (default: a "
         "grey ramp)"},
        {nullptr, "--bank", "N", "the bank of the palette RAM image to draw with"},
        {nullptr, "--palette-format", "NAME", format_help("the palette file's words")},
        {nullptr, "--upright", nullptr, "the cells are stored upright (the converters' --upright)"},
    };
    return command;
}

// The order of the three files is the order in which map_request takes them by index, and cells
// stays null, which is what leads read_command_line to map_request.
Subcommand map_subcommand() {
    return {
        "map",
        "Draws a layer map: each entry's tile (or font character), mirrored and coloured as "
        "the entry says.",
        {{"Mapfile", "the map: one entry a cell, row by row"},
         {"Rom", "the tile ROM image (524,288 bytes), or the font file with --text"},
         {"OUT", out_help}},
        {
            {"-p", "--palette", "FILE",
             "the palette RAM image, 32 bytes a bank, for both layers (default: a grey ramp in "
             "every bank)"},
            {nullptr, "--palette-format", "NAME", format_help("the palette words")},
            {nullptr, "--layout", "NAME",
             kit::map_layout_list({.default_note = " (default: the picture's rows of cells)"}) +
                 " (a whole layer)"},
            {"-c", "--columns", "N", "cells to a row of the picture; needed with --layout picture"},
            {nullptr, "--text", nullptr,
             "a text-layer map of one word an entry, drawing the font file's characters"},
            {nullptr, "--upright", nullptr,
             "the entries follow the picture in reading order and the cells are stored "
             "upright (the converters' --upright)"},
            {nullptr, "--rotate", "DEGREES",
             "0 (default) or 270: a set for a turned monitor, drawn back as it shows it"},
        }};
}

// The objects subcommand reads its own words (objects_run.cpp); it is here
// for the lists and the help.
Subcommand objects_subcommand() {
    Subcommand command{objects_command,
                       "Draws every frame of an Objects file that objark wrote, from the sprite "
                       "ROMs, as the board shows it.",
                       {{"Objects", "the Objects file"},
                        {"Rom1", "the ROM image of bytes 0 to 524,287"},
                        {"Rom2", "the ROM image of bytes 524,288 to 1,048,575"},
                        {"OUT", out_help}},
                       {
                           {nullptr, "--palette", "FILE",
                            "the palette RAM image (default: a grey ramp in every bank)"},
                           {nullptr, "--palette-format", "NAME", format_help("the palette words")},
                           {nullptr, "--upright", nullptr,
                            "the sprites are stored upright (the converters' --upright)"},
                       }};
    // read_command_line returns before its scan for such a subcommand, so the options listed above
    // serve the help alone.
    command.own_reader = true;
    return command;
}

// The subcommands after those of the kinds of cell, each made by its
// function; a new subcommand is one more entry.
using SubcommandMaker = Subcommand (*)();
const std::array<SubcommandMaker, 2> more_subcommands = {map_subcommand, objects_subcommand};

// The kinds of cell must come first: more_names finds the others by skipping as many entries as
// the registry has.
std::vector<Subcommand> all_subcommands() {
    std::vector<Subcommand> commands;
    commands.reserve(kit::cell_kinds.size() + more_subcommands.size());
    for (const kit::CellKind* kind : kit::cell_kinds) {
        commands.push_back(cells_subcommand(*kind));
    }
    for (const SubcommandMaker make : more_subcommands) {
        commands.push_back(make());
    }
    return commands;
}

// The names of the subcommands that are not kinds of cell. The pointers lead into the strings of
// commands, so that vector must stay alive and unchanged while they are in use.
std::vector<const char*> more_names(const std::vector<Subcommand>& commands) {
    std::vector<const char*> names;
    for (std::size_t i = kit::cell_kinds.size(); i < commands.size(); ++i) {
        names.push_back(commands[i].name.c_str());
    }
    return names;
}

// A line of the help: the left column 28 wide after two spaces.
std::string help_line(const std::string& left, const std::string& right) {
    std::string line = "  " + left;
    // "-h,--help" has 9 characters and gets 19 spaces. A left side of 28 or more gets a single
    // space, so that the two columns do not run together and the subtraction cannot wrap below
    // zero.
    line.append(left.size() < 28 ? 28 - left.size() : 1, ' ');
    return line + right + "\n";
}

const char* const help_option_line = "Print this help message and exit";

std::string top_help(const std::vector<Subcommand>& commands) {
    std::string text = usage_line() + "\nUsage: viewark [OPTIONS] SUBCOMMAND\n\nOptions:\n";
    text += help_line("-h,--help", help_option_line);
    text += help_line("--version", "Display program version information and exit");
    text += "\nSubcommands:\n";
    for (const Subcommand& command : commands) {
        text += help_line(command.name, command.description);
    }
    return text + "\nSee man viewark.\n";
}

std::string subcommand_help(const Subcommand& command) {
    std::string text = command.description + "\nUsage: viewark " + command.name + " [OPTIONS]";
    for (const FileText& file : command.files) {
        text += std::string(" ") + file.name;
    }
    text += "\n\nPositionals:\n";
    for (const FileText& file : command.files) {
        text += help_line(std::string(file.name) + " FILE REQUIRED", file.description);
    }
    text += "\nOptions:\n" + help_line("-h,--help", help_option_line);
    for (const OptionText& option : command.options) {
        // The left side of --offset becomes "-o,--offset BYTES", that of a flag without a short
        // name just "--upright".
        std::string left = option.short_name != nullptr
                               ? std::string(option.short_name) + "," + option.long_name
                               : std::string(option.long_name);
        if (option.value != nullptr) {
            left += std::string(" ") + option.value;
        }
        text += help_line(left, option.help);
    }
    return text + "\nSee man viewark.\n";
}

// The options as the scan read them, by long name.
struct ReadOptions {
    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string, std::less<>> flags;

    // An option not given yields nullopt, which the request keeps apart from an option given with
    // an empty text.
    std::optional<std::string> value(std::string_view name) const {
        const auto found = values.find(name);
        if (found == values.end()) {
            return std::nullopt;
        }
        return found->second;
    }
};

// Compares whole names, long or short, and returns null for a name the subcommand does not have.
// The test for a null short name must stay ahead of the comparison, which would read through the
// pointer.
const OptionText* find_option(const Subcommand& command, std::string_view name) {
    for (const OptionText& option : command.options) {
        if (name == option.long_name ||
            (option.short_name != nullptr && name == option.short_name)) {
            return &option;
        }
    }
    return nullptr;
}

// Whether -h or --help stands before any "--" among the words.
bool asks_for_help(std::span<const char* const> words) {
    // This looks at the bare words without knowing which options take a value, so -h counts even
    // where a value would stand. After "--" nothing is looked at, and a -h there is left to the
    // scan.
    for (const char* word : words) {
        const std::string_view text = word;
        if (text == "--") {
            return false;
        }
        if (text == "-h" || text == "--help") {
            return true;
        }
    }
    return false;
}

// files must not be empty, which the count in read_command_line sees to. For two ROM files it
// holds A, B and OUT: A and B become rom_names and OUT the picture.
void fill_cells_request(const Subcommand& command, const std::vector<const char*>& files,
                        const ReadOptions& options, ViewRequest& request) {
    request.layout = command.cells;
    request.rom_names.assign(files.begin(), files.end() - 1);
    request.out_name = files.back();
    request.offset_given = options.value("--offset");
    // The text falls back to "0", while offset_given still tells a typed 0 from none.
    request.offset_text = request.offset_given.value_or("0");
    request.first_text = options.value("--first");
    request.count_text = options.value("--count");
    request.columns_text = options.value("--columns");
    request.palette_name = options.value("--palette");
    request.bank_text = options.value("--bank");
    request.palette_format = options.value("--palette-format");
    request.upright = options.flags.contains("--upright");
}

// Takes three files by index without a check of its own, so it may be called only after the files
// have been counted against the table of map_subcommand.
MapRequest map_request(const std::vector<const char*>& files, const ReadOptions& options) {
    MapRequest map;
    map.map_name = files[0];
    map.rom_name = files[1];
    map.out_name = files[2];
    map.palette_name = options.value("--palette");
    map.palette_format = options.value("--palette-format");
    map.layout = options.value("--layout");
    map.columns = options.value("--columns");
    map.text = options.flags.contains("--text");
    map.upright = options.flags.contains("--upright");
    map.rotate = options.value("--rotate");
    return map;
}

CommandLine refused(std::string text) {
    return {CommandStatus::refused, std::move(text), {}, {}};
}

} // namespace

std::string usage_line() {
    const std::vector<Subcommand> commands = all_subcommands();
    const std::vector<const char*> more = more_names(commands);
    return "Command syntax is: viewark " +
           kit::space_command_list(more, {.last = "|", .between = "|"}) + " [options] Files... OUT";
}

CommandLine read_command_line(int argc, const char* const* argv, const char* version) {
    // A count below 1 gives an empty span, since a negative argc cast to size_t would be huge; the
    // size test below then refuses with the usage line.
    const std::span<const char* const> arguments(argv,
                                                 argc < 1 ? 0 : static_cast<std::size_t>(argc));
    const std::vector<Subcommand> commands = all_subcommands();
    const std::string usage = usage_line();
    // words keeps a pointer into usage, so usage has to be a named string that lives as long as
    // words does.
    const kit::CommandWords words = {program, usage.c_str()};
    if (arguments.size() < 2) {
        return refused(usage);
    }
    const std::string_view first = arguments[1];
    if (first == "-h" || first == "--help") {
        return {CommandStatus::help, top_help(commands), {}, {}};
    }
    if (first == "--version") {
        return {CommandStatus::version, std::string(program) + " " + version + "\n", {}, {}};
    }
    // Options belong after the subcommand, so with --help and --version dealt with, an option word
    // here is unknown: "viewark --offset 0 tiles" is refused.
    if (kit::is_option_word(first, {.short_options = true})) {
        return refused(
            kit::refusal_text({kit::OptionScan::unknown_option, arguments[1], {}}, words));
    }
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const Subcommand& c) { return first == c.name; });
    if (found == commands.end()) {
        return refused(kit::printable_name(first) + " is not " +
                       kit::space_command_list(more_names(commands)) + ".");
    }
    const Subcommand& command = *found;
    // The scan starts at the subcommand, as at a program's name.
    const std::span<const char* const> rest = arguments.subspan(1);
    // Asked before the scan, so that help comes even when files are missing or other options are
    // wrong. subspan(1) leaves out the subcommand's own word.
    if (asks_for_help(rest.subspan(1))) {
        return {CommandStatus::help, subcommand_help(command), {}, {}};
    }
    if (command.own_reader) {
        return {CommandStatus::own_reader, {}, {}, {}};
    }
    ReadOptions options;
    kit::OptionScanOutcome scan = kit::scan_options(
        rest, {.short_options = true, .anywhere = true, .once = true},
        [&](std::string_view name) {
            const OptionText* option = find_option(command, name);
            if (option == nullptr) {
                return kit::OptionKind::none;
            }
            return option->value == nullptr ? kit::OptionKind::flag : kit::OptionKind::with_value;
        },
        [&](std::string_view name, const char* value) {
            // Storing under the long name makes -n and --count one entry. The pointer is used
            // unchecked, which relies on the scan passing on only names that the first function
            // found.
            const std::string long_name = find_option(command, name)->long_name;
            if (value == nullptr) {
                options.flags.insert(long_name);
            } else {
                options.values[long_name] = value;
            }
            return true;
        });
    // Both limits are the same, so map takes exactly three files. This has to come before the
    // status is tested, as a wrong count is reported through scan as well.
    kit::count_arguments(scan, command.files.size(), command.files.size());
    if (scan.status != kit::OptionScan::read) {
        return refused(kit::refusal_text(scan, words));
    }
    CommandLine line;
    line.status = CommandStatus::run;
    // Whatever has no cells is read as a map here, which holds because objects has already
    // returned. A further subcommand with neither cells nor its own reader needs a branch of its
    // own.
    if (command.cells != nullptr) {
        fill_cells_request(command, scan.positionals, options, line.request);
    } else {
        line.map = map_request(scan.positionals, options);
    }
    return line;
}

} // namespace viewark
