// Fieldark: turns a Gridwright tile map into an array of 16-bit tile words,
// one per map cell, high byte first, with an offset added to each low byte.
#include "console.h"
#include "gridwright.h"
#include "map_messages.h"
#include "messages.h"
#include "names.h"
#include "number.h"
#include "program_help.h"
#include "replace.h"
#include "run_files.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// Runs one conversion per process: main checks the command line, loads the map into one global
// buffer, counts its cells, builds the words in a second global buffer and then writes them out. A
// step that fails ends the run with exit code 1, so the output is written only after the map has
// loaded and its count has passed the limit.
const char* const banner = "Gridwright to Taito F2 map converter.\n";
const char* const usage = "Command syntax is: Fieldark Offset Infile Outfile";
const char* const arguments[] = {
    "Offset   added to the low byte of every tile word, modulo 256 (decimal, or hex after 0x)",
    "Infile   the Gridwright map, at most 16,384 cells",
    "Outfile  the tile-word file to write, two bytes a cell, high byte first",
};
const kit::ProgramHelp help = {"fieldark", KIT_VERSION, banner, usage, arguments};

kit::MapFile map;
kit::MapWords words;

// The number of cells, when the map has no more than a map may have.
std::optional<std::size_t> counted_cells(const char* infile) {
    const std::uint64_t cells = kit::map_cell_count(map);
    // Compared in 64 bits, before the cast to size_t could cut a large count short; a map of
    // exactly the limit passes.
    if (cells > kit::most_map_cells) {
        kit::report_too_many_cells(infile, cells);
        return std::nullopt;
    }
    return static_cast<std::size_t>(cells);
}

// "Wrote 300 tile words (600 bytes) to level.bin."
void report_written(const char* outfile, std::size_t cells) {
    std::printf("Wrote %zu tile word%s (%zu bytes) to %s.\n", cells, cells == 1 ? "" : "s",
                kit::map_word_bytes * cells, kit::printable_name(outfile).c_str());
}

} // namespace

int main(int argc, char** argv) {
    kit::use_binary_stdout();
    if (kit::answered_help(argc, argv, help)) {
        return 0;
    }
    std::fputs(banner, stdout);
    if (argc != 4) {
        std::printf("%s\n", usage);
        return 1;
    }
    const std::optional<std::uint8_t> offset = kit::parse_offset_mod_256(argv[1]);
    if (!offset) {
        kit::report_not_number(argv[1]);
        return 1;
    }
    const char* infile = argv[2];
    const char* outfile = argv[3];
    // Named so that it lives until main returns; an unnamed temporary would be gone after this
    // statement.
    const kit::RunFiles run_files;
    const kit::RunFile files[] = {{infile, kit::FileRole::input}, {outfile, kit::FileRole::output}};
    const kit::PlannedOutput outputs[] = {{outfile, kit::OutputRole::map_file}};
    // The || stops at the first failure, so both checks on the paths come before the map is read.
    if (kit::report_failure(kit::find_same_files(files), files) ||
        kit::report_foreign_output(outputs) ||
        kit::report_failure(kit::load_map(infile, map), infile)) {
        return 1;
    }
    const std::optional<std::size_t> cells = counted_cells(infile);
    if (!cells) {
        return 1;
    }
    kit::fill_map_words(kit::map_cells(map), *cells, *offset, words);
    // Only the filled front of the buffer goes to the file: 300 cells give 600 bytes, whatever the
    // buffer's full size.
    const std::span<const std::uint8_t> bytes =
        std::span(words).first(kit::map_word_bytes * *cells);
    if (kit::report_failure(kit::write_file(outfile, bytes), outfile)) {
        return 1;
    }
    report_written(outfile, *cells);
    return 0;
}
