/*
 * Runs an image converter as a command-line program for the kind of cell it is given.
 * converter_main answers a help request or else parses the command, take_run turns the positional
 * arguments into a ConverterRun, and run_converter does the work in the shared image and space.
 * The exit code is 0 for success or answered help and 1 otherwise. image and space last for the
 * whole process, so a second call would start from what the first left in them.
 */
#include "converter_main.h"

#include "console.h"
#include "converter.h"
#include "converter_messages.h"
#include "converter_options.h"
#include "messages.h"
#include "number.h"
#include "program_help.h"
#include "rom_image.h"
#include "word_lists.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace kit {

namespace {

// The image and the space of a run, sized once for the largest kind.
Image image;
RomImage<largest_space> space;

// The byte where the cells start for --first CODE: CODE cells into the
// space; nullopt when the code is not one of the space's (said).
std::optional<std::int64_t> start_of_first(const CellKind& kind, const char* text) {
    const std::optional<std::int64_t> code = parse_offset(text);
    if (!code) {
        report_not_number(text);
        return std::nullopt;
    }
    const auto codes = static_cast<std::int64_t>(kind.space / kind.cell_bytes);
    // The bound is checked before the multiplication, so the result stays inside the space: with
    // 32-byte cells, code 3 starts at byte 96.
    if (*code < 0 || *code >= codes) {
        report_not_code(kind, text);
        return std::nullopt;
    }
    return *code * static_cast<std::int64_t>(kind.cell_bytes);
}

// The command line's files and numbers as a run; false when the offset or
// the first code is not one (said).
bool take_run(const CellKind& kind, std::span<const char* const> args,
              std::array<RomRegion, 2>& regions, ConverterRun& run) {
    const ConverterWords& words = *kind.converter;
    std::size_t next = 0;
    std::int64_t start = 0;
    // The arguments are taken in the order offset, image, ROM files, palette, with `next` at the
    // first one not yet taken. An offset is only parsed here; whether the cells fit from it on is
    // left to run_converter.
    if (words.takes_offset) {
        const std::optional<std::int64_t> offset = parse_offset(args[next]);
        if (!offset) {
            report_not_number(args[next]);
            return false;
        }
        start = *offset;
        ++next;
    } else if (run.options.first != nullptr) {
        const std::optional<std::int64_t> first = start_of_first(kind, run.options.first);
        if (!first) {
            return false;
        }
        start = *first;
    }
    const char* image_name = args[next++];
    for (std::size_t file = 0; file < kind.files; ++file) {
        regions[file] = region_of(kind, args[next++], file);
    }
    run.image_name = image_name;
    run.start = start;
    // The run only views `regions`, so the caller's array must outlive it.
    run.regions = std::span<const RomRegion>(regions).first(kind.files);
    run.palette_name = optional_argument(args, next);
    return true;
}

} // namespace

std::vector<std::string> converter_help_lines(const CellKind& kind) {
    std::vector<std::string> lines = {
        "Options, before the arguments:",
        std::string("  --upright              store the cells upright, to show as drawn on a "
                    "screen not flipped"),
        std::string("  --quiet                no notes (pixels that take colour 0, or clear pixels "
                    "that do not)"),
        "  --palette-format NAME  " + palette_format_list({.default_note = " (the default)"}),
        "  --palette-from FILE    a palette whose colours fix the image's indices",
        "  --                     ends the options",
    };
    if (!kind.converter->takes_offset) {
        // Position 3 comes after the heading, --upright and --quiet, so --first lands before
        // --palette-format; a line added above would shift it.
        lines.insert(lines.begin() + 3, "  --first CODE           store the " +
                                            std::string(kind.plural) + " from this code on (0 to " +
                                            std::to_string(kind.space / kind.cell_bytes - 1) + ")");
    }
    for (const char* line : kind.converter->argument_lines) {
        if (line != nullptr) {
            lines.emplace_back(line);
        }
    }
    lines.emplace_back(
        "Palette  optional: the 32-byte palette file to write from the image's colours 0 to 15");
    return lines;
}

int converter_main(const CellKind& kind, const char* version, int argc, const char* const* argv) {
    // The two-entry regions array and the shared space set these limits, and the functions called
    // below use kind.converter without a null check.
    if (kind.converter == nullptr || kind.files > 2 || kind.space > space.size()) {
        return 1;
    }
    const ConverterWords& words = *kind.converter;
    use_binary_stdout();
    const std::vector<std::string> lines = converter_help_lines(kind);
    std::vector<const char*> arguments;
    // These pointers refer to the strings in `lines`, which must stay unchanged until the help has
    // been answered.
    arguments.reserve(lines.size());
    for (const std::string& line : lines) {
        arguments.push_back(line.c_str());
    }
    const ProgramHelp help = {words.program, version, words.banner, words.usage, arguments};
    if (answered_help(argc, argv, help)) {
        return 0;
    }
    report_banner(words);
    ConverterCommand command;
    // An offset, the image and two files make 4; without the offset it is 3. The one optional
    // argument after them is the palette.
    const std::size_t required = (words.takes_offset ? 2 : 1) + kind.files;
    if (report_failure(
            read_converter_command(argc, argv, required, 1, !words.takes_offset, command), command,
            {words.program, words.usage})) {
        return 1;
    }
    std::array<RomRegion, 2> regions{};
    ConverterRun run{};
    // take_run reads options.first, so the options go in before the call.
    run.options = command.options;
    if (!take_run(kind, command.positionals, regions, run)) {
        return 1;
    }
    // Cutting to the kind's own space makes the room check use that size, not the largest kind's.
    const std::span<std::uint8_t> rom = std::span(space).first(kind.space);
    const ConverterOutcome outcome = run_converter(kind, run, image, rom);
    return report_failure(outcome, kind, run) ? 1 : 0;
}

} // namespace kit
