#include "command_line.h"

#include <CLI/CLI.hpp>

#include <array>

namespace viewark {

namespace {

const char* const usage = "Command syntax is: viewark tiles|sprites|font [options] Files... OUT";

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
                    std::string& palette) {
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
                     const std::string& palette, ViewRequest& request) {
    for (const SubcommandText& text : subcommands) {
        const CLI::App* command = app.get_subcommand(text.layout->space_command);
        if (command->parsed()) {
            request.layout = text.layout;
            request.rom_names.assign(
                names.begin(), names.begin() + static_cast<std::ptrdiff_t>(text.files.size()));
            request.count_text = given(*command, "--count", count);
            request.columns_text = given(*command, "--columns", columns);
            request.palette_name = given(*command, "--palette", palette);
        }
    }
}

bool is_subcommand(std::string_view word) {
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
        return std::string(word) + " is not tiles, sprites or font.";
    }
    return std::nullopt;
}

} // namespace

CommandLine read_command_line(int argc, const char* const* argv, const char* version) {
    if (const std::optional<std::string> refusal = missing_subcommand(argc, argv)) {
        return {CommandStatus::refused, *refusal, {}};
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
    for (const SubcommandText& text : subcommands) {
        add_subcommand(app, text, line.request, names, count, columns, palette);
    }
    // CLI11 reports what it refuses by throwing; each of its answers becomes
    // a status here.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return {CommandStatus::help, app.help(), {}};
    } catch (const CLI::CallForAllHelp&) {
        return {CommandStatus::help, app.help("", CLI::AppFormatMode::All), {}};
    } catch (const CLI::CallForVersion& version_line) {
        return {CommandStatus::version, std::string(version_line.what()) + "\n", {}};
    } catch (const CLI::ParseError& error) {
        return {CommandStatus::refused, one_line(error.what()), {}};
    }
    take_subcommand(app, names, count, columns, palette, line.request);
    if (line.request.layout == nullptr) {
        return {CommandStatus::refused, "A subcommand is required", {}};
    }
    line.status = CommandStatus::run;
    return line;
}

} // namespace viewark
