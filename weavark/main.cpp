// Weavark: puts the four 128 KB chip files of a ROM image back into one
// 512 KB image, the odd and the even bytes of its first and of its second
// 256 KB; the inverse of Twinark.
#include "access.h"
#include "chips.h"
#include "console.h"
#include "messages.h"
#include "names.h"
#include "program_help.h"
#include "replace.h"
#include "run_files.h"
#include "same_file.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

// The image the chips make, and the chips read into it where the weave
// takes them from: OddRom1 and OddRom2 in the second quarter of their
// halves, EvenRom2 in the first quarter; EvenRom1, which finds no quarter
// free, in a buffer of its own. A run then holds the image and one chip,
// not four chips beside the image: memory that a run touches for the first
// time costs it time, 512 KB of it about a quarter of the run.
std::array<std::uint8_t, kit::chip_image_size> image;
std::array<std::uint8_t, kit::chip_size> even_rom1;

using ChipPlace = std::span<std::uint8_t, kit::chip_size>;

// Where each chip is read, in argument order: OddRom1, EvenRom1, OddRom2,
// EvenRom2.
std::array<ChipPlace, 4> chip_places() {
    const std::span<std::uint8_t, kit::chip_image_size> whole(image);
    return {whole.subspan<kit::chip_size, kit::chip_size>(), ChipPlace(even_rom1),
            whole.subspan<3 * kit::chip_size, kit::chip_size>(), whole.first<kit::chip_size>()};
}

const char* const usage = "Command syntax is: Weavark OddRom1 EvenRom1 OddRom2 EvenRom2 Outfile";
const char* const arguments[] = {
    "OddRom1   the bytes at odd offsets of the first 256 KB (131,072 bytes)",
    "EvenRom1  the bytes at even offsets of the first 256 KB (131,072 bytes)",
    "OddRom2   the bytes at odd offsets of the second 256 KB (131,072 bytes)",
    "EvenRom2  the bytes at even offsets of the second 256 KB (131,072 bytes)",
    "Outfile   receives the 524,288-byte image",
};
const kit::ProgramHelp help = {"weavark", KIT_VERSION, "", usage, arguments};

// A chip file must hold exactly one chip.
bool read_chip(const char* name, std::span<std::uint8_t, kit::chip_size> chip) {
    const kit::FileRead read = kit::read_file_prefix(name, chip);
    if (kit::report_failure(read.outcome, name)) {
        return false;
    }
    if (read.size != kit::chip_size) {
        std::printf("%s is not %zu bytes long.\n", kit::printable_name(name).c_str(),
                    kit::chip_size);
        return false;
    }
    return true;
}

// Reads the chips in argument order and stops at the first that is refused.
bool read_chips(const char* const* names) {
    const std::array<ChipPlace, 4> places = chip_places();
    for (std::size_t c = 0; c < places.size(); ++c) {
        if (!read_chip(names[c], places[c])) {
            return false;
        }
    }
    return true;
}

void weave_chips() {
    const std::array<ChipPlace, 4> places = chip_places();
    kit::weave_rom({places[0], places[1], places[2], places[3]}, image);
}

// "Wrote 524288 bytes to out.rom from 4 chip files of 131072 bytes."
void report_written(const char* name) {
    std::printf("Wrote %zu bytes to %s from %zu chip files of %zu bytes.\n", image.size(),
                kit::printable_name(name).c_str(), chip_places().size(), kit::chip_size);
}

} // namespace

int main(int argc, char** argv) {
    kit::use_binary_stdout();
    if (kit::answered_help(argc, argv, help)) {
        return 0;
    }
    if (argc != 6) {
        std::printf("%s\n", usage);
        return 1;
    }
    const kit::RunFiles run_files;
    const kit::RunFile files[] = {{argv[1], kit::FileRole::input},
                                  {argv[2], kit::FileRole::input},
                                  {argv[3], kit::FileRole::input},
                                  {argv[4], kit::FileRole::input},
                                  {argv[5], kit::FileRole::output}};
    const kit::PlannedOutput outputs[] = {{argv[5], kit::OutputRole::rom_image}};
    if (kit::report_failure(kit::find_same_files(files), files) ||
        kit::report_foreign_output(outputs)) {
        return 1;
    }
    if (!read_chips(argv + 1)) {
        return 1;
    }
    weave_chips();
    if (kit::report_failure(kit::write_file(argv[5], image), argv[5])) {
        return 1;
    }
    report_written(argv[5]);
    return 0;
}
