#include "command_line.h"

#include "names.h"

#include <CLI/CLI.hpp>

#include <array>

namespace viewark {

namespace {

const char* const usage =
    "Command syntax is: viewark tiles|sprites|font|map [options] Files... OUT";

const char* const map_command = "map";

struct SubcommandText {
    const kit::CellKind* layout;
    const char* description;
    std::vector<std::pair<const char*, const char*>> files; // name and what it is
};

const std::array<SubcommandText, 3> subcommands = {{
    {&kit::tile_kind,
     "Draws the 8x8 tiles of a 512 KB tile ROM image, as chipark stores them.",
     {{"Rom", "the tile ROM image (524,288 bytes)"}}},
    {&kit::sprite_kind,
     "Draws the 16x16 sprites of the 1 MB space of two 512 KB sprite ROM images, as blitark "
     "stores them.",
     {{"Rom1", "the ROM image of bytes 0 to 524,287"},
      {"Rom2", "the ROM image of bytes 524,288 to 1,048,575"}}},
    {&kit::character_kind,
     "Draws the 8x8 characters of a 4096-byte font file, as runark stores them.",
     {{"Fontfile", "the font file (256 characters)"}}},
}};

// The options and files of one subcommand, each bound to the request.
void add_subcommand(CLI::App& app, const SubcommandText& text, ViewRequest& request,
                    std::vector<std::string>& names, std::string& count, std::string& columns,
                    std::string& palette, std::string& format) {
    CLI::App* command = app.add_subcommand(text.layout->space_command, text.description);
    for (std::size_t i = 0; i < text.files.size(); ++i) {
        command->add_option(text.files[i].first, names[i], text.files[i].second)
            ->required()
            ->type_name("FILE");
    }
    command->add_option("OUT", request.out_name, "the picture to write: NAME.png or NAME.pcx")
        ->required()
        ->type_name("FILE");
    command
        ->add_option("-o,--offset", request.offset_text,
                     "the byte of the ROM data that holds the first cell (default 0)")
        ->type_name("BYTES");
    command
        ->add_option("-n,--count", count,
                     "cells to draw (default: every whole cell from the offset to the end)")
        ->type_name("CELLS");
    command
        ->add_option("-c,--columns", columns,
                     "cells to a row of the picture (default " +
                         std::to_string(text.layout->picture_columns) + ")")
        ->type_name("N");
    command->add_option("-p,--palette", palette, "a 32-byte palette file (default: a grey ramp)")
        ->type_name("FILE");
    command
        ->add_option("--palette-format", format,
                     "the palette file's words: rgbx444 (default), rgbx444-lsb, xrgb555 or "
                     "xbgr555")
        ->type_name("NAME");
    command->add_flag("--upright", request.upright,
                      "the cells are stored upright (the converters' --upright)");
}

// The map subcommand's files and options, each bound to the request; the
// optional values go through `values` to tell given from not given.
struct MapValues {
    std::string palette;
    std::string format;
    std::string layout;
    std::string columns;
    std::string rotate;
};

void add_map_subcommand(CLI::App& app, MapRequest& request, MapValues& values) {
    CLI::App* command = app.add_subcommand(
        map_command, "Draws a layer map: each entry's tile (or font character), mirrored and "
                     "coloured as the entry says.");
    command->add_option("Mapfile", request.map_name, "the map: one entry a cell, row by row")
        ->required()
        ->type_name("FILE");
    command
        ->add_option("Rom", request.rom_name,
                     "the tile ROM image (524,288 bytes), or the font file with --text")
        ->required()
        ->type_name("FILE");
    command->add_option("OUT", request.out_name, "the picture to write: NAME.png or NAME.pcx")
        ->required()
        ->type_name("FILE");
    command
        ->add_option("-p,--palette", values.palette,
                     "the palette RAM image, 32 bytes a bank (8 with --text; default: a grey ramp "
                     "in every bank)")
        ->type_name("FILE");
    command
        ->add_option("--palette-format", values.format,
                     "the palette words: rgbx444 (default), rgbx444-lsb, xrgb555 or xbgr555")
        ->type_name("NAME");
    command
        ->add_option("--layout", values.layout,
                     "picture (default: the picture's rows of cells), 64x64 or 128x64 (a whole "
                     "layer)")
        ->type_name("NAME");
    command
        ->add_option("-c,--columns", values.columns,
                     "cells to a row of the picture; needed with --layout picture")
        ->type_name("N");
    command->add_flag("--text", request.text,
                      "a text-layer map of one word an entry, drawing the font file's characters");
    command->add_flag("--upright", request.upright,
                      "the entries follow the picture in reading order and the cells are stored "
                      "upright (the converters' --upright)");
    command
        ->add_option("--rotate", values.rotate,
                     "0 (default) or 270: a set for a turned monitor, drawn back as it shows it")
        ->type_name("DEGREES");
}

// CLI11's message on one line.
std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

std::optional<std::string> given(const CLI::App& command, const char* option,
                                 const std::string& value) {
    if (command.get_option(option)->count() == 0) {
        return std::nullopt;
    }
    return value;
}

// Fills the request from the subcommand that was given.
void take_subcommand(const CLI::App& app, const std::vector<std::string>& names,
                     const std::string& count, const std::string& columns,
                     const std::string& palette, const std::string& format, ViewRequest& request) {
    for (const SubcommandText& text : subcommands) {
        const CLI::App* command = app.get_subcommand(text.layout->space_command);
        if (command->parsed()) {
            request.layout = text.layout;
            request.rom_names.assign(
                names.begin(), names.begin() + static_cast<std::ptrdiff_t>(text.files.size()));
            request.count_text = given(*command, "--count", count);
            request.columns_text = given(*command, "--columns", columns);
            request.palette_name = given(*command, "--palette", palette);
            request.palette_format = given(*command, "--palette-format", format);
        }
    }
}

bool is_subcommand(std::string_view word) {
    if (word == map_command) {
        return true;
    }
    for (const SubcommandText& text : subcommands) {
        if (word == text.layout->space_command) {
            return true;
        }
    }
    return false;
}

// Without a subcommand, CLI11 would say only that one is required; the
// usage line, or the word that is not one, says more.
std::optional<std::string> missing_subcommand(int argc, const char* const* argv) {
    if (argc < 2) {
        return usage;
    }
    const std::string_view word = argv[1];
    if (!word.empty() && word[0] != '-' && !is_subcommand(word)) {
        return kit::printable_name(word) + " is not tiles, sprites, font or map.";
    }
    return std::nullopt;
}

} // namespace

CommandLine read_command_line(int argc, const char* const* argv, const char* version) {
    if (const std::optional<std::string> refusal = missing_subcommand(argc, argv)) {
        return {CommandStatus::refused, *refusal, {}, {}};
    }
    CLI::App app{usage, "viewark"};
    app.footer("See man viewark."); // before the subcommands, which take it over
    app.set_version_flag("--version", std::string("viewark ") + version);
    app.require_subcommand(1);
    CommandLine line;
    std::vector<std::string> names(2);
    std::string count;
    std::string columns;
    std::string palette;
    std::string format;
    for (const SubcommandText& text : subcommands) {
        add_subcommand(app, text, line.request, names, count, columns, palette, format);
    }
    MapRequest map;
    MapValues map_values;
    add_map_subcommand(app, map, map_values);
    // CLI11 reports what it refuses by throwing; each of its answers becomes
    // a status here.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return {CommandStatus::help, app.help(), {}, {}};
    } catch (const CLI::CallForAllHelp&) {
        return {CommandStatus::help, app.help("", CLI::AppFormatMode::All), {}, {}};
    } catch (const CLI::CallForVersion& version_line) {
        return {CommandStatus::version, std::string(version_line.what()) + "\n", {}, {}};
    } catch (const CLI::ExtrasError&) {
        return {CommandStatus::refused, usage, {}, {}};
    } catch (const CLI::ParseError& error) {
        return {CommandStatus::refused, one_line(error.what()), {}, {}};
    }
    if (const CLI::App* command = app.get_subcommand(map_command); command->parsed()) {
        map.palette_name = given(*command, "--palette", map_values.palette);
        map.palette_format = given(*command, "--palette-format", map_values.format);
        map.layout = given(*command, "--layout", map_values.layout);
        map.columns = given(*command, "--columns", map_values.columns);
        map.rotate = given(*command, "--rotate", map_values.rotate);
        line.map = map;
        line.status = CommandStatus::run;
        return line;
    }
    take_subcommand(app, names, count, columns, palette, format, line.request);
    if (line.request.layout == nullptr) {
        return {CommandStatus::refused, "A subcommand is required", {}, {}};
    }
    line.status = CommandStatus::run;
    return line;
}

} // namespace viewark
