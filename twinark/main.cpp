// Twinark: divides a file of up to 512 KB into four 128 KB files, one for
// each of four ROM chips: the odd and the even bytes of its first 256 KB and
// the odd and the even bytes of its second 256 KB.
#include "access.h"
#include "chips.h"
#include "console.h"
#include "messages.h"
#include "names.h"
#include "program_help.h"
#include "replace.h"
#include "run_files.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

// The input, read whole, and the four chips in the order they are written:
// OddRom1, EvenRom1, OddRom2, EvenRom2. One byte more than the largest input
// is read, so that a larger file shows itself.
std::array<std::uint8_t, kit::chip_image_size + 1> input;
std::array<std::array<std::uint8_t, kit::chip_size>, 4> chips;

const char* const usage = "Command syntax is: Twinark Infile OddRom1 EvenRom1 OddRom2 EvenRom2";
const char* const arguments[] = {
    "Infile    the file to split, 1 to 524,288 bytes",
    "OddRom1   receives the bytes at odd offsets of the first 256 KB (131,072 bytes)",
    "EvenRom1  receives the bytes at even offsets of the first 256 KB",
    "OddRom2   receives the bytes at odd offsets of the second 256 KB",
    "EvenRom2  receives the bytes at even offsets of the second 256 KB",
};
const kit::ProgramHelp help = {"twinark", KIT_VERSION, "", usage, arguments};

// Reads the input whole; refused when it cannot be read, is empty, or holds
// more than the four chips take. The size is the file's full 64-bit size,
// so that a file of 4 GiB and more is not mistaken for a small one.
bool read_input(const char* name, std::size_t& size) {
    const kit::FileRead read = kit::read_file_prefix(name, input);
    if (kit::report_failure(read.outcome, name)) {
        return false;
    }
    if (read.size == 0) {
        kit::report(kit::FileMessage::invalid, name);
        return false;
    }
    if (read.size > kit::chip_image_size) {
        std::printf("%s is larger than %zu bytes.\n", kit::printable_name(name).c_str(),
                    kit::chip_image_size);
        return false;
    }
    size = read.length;
    return true;
}

void split_input(std::size_t size) {
    kit::split_rom(std::span(input).first(size), {chips[0], chips[1], chips[2], chips[3]});
}

// Writes the four chip files as one set (see output_set.h): the first that
// fails, in order, is reported, and every chip stays as it was.
bool write_chips(const char* const* names) {
    kit::OutputSet set;
    for (std::size_t c = 0; c < chips.size(); ++c) {
        if (kit::report_failure(set.stage(names[c], chips[c]), names[c])) {
            return false;
        }
    }
    const kit::SetOutcome committed = set.commit();
    return !kit::report_failure(committed.outcome, names[committed.failed]);
}

// "Wrote 4 chip files of 131072 bytes from 524288 bytes of big.rom."
void report_written(const char* name, std::size_t size) {
    std::printf("Wrote %zu chip files of %zu bytes from %zu byte%s of %s.\n", chips.size(),
                kit::chip_size, size, size == 1 ? "" : "s", kit::printable_name(name).c_str());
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
                                  {argv[2], kit::FileRole::output},
                                  {argv[3], kit::FileRole::output},
                                  {argv[4], kit::FileRole::output},
                                  {argv[5], kit::FileRole::output}};
    const kit::PlannedOutput outputs[] = {{argv[2], kit::OutputRole::chip_file},
                                          {argv[3], kit::OutputRole::chip_file},
                                          {argv[4], kit::OutputRole::chip_file},
                                          {argv[5], kit::OutputRole::chip_file}};
    if (kit::report_failure(kit::find_same_files(files), files) ||
        kit::report_foreign_output(outputs)) {
        return 1;
    }
    std::size_t size = 0;
    if (!read_input(argv[1], size)) {
        return 1;
    }
    split_input(size);
    if (!write_chips(argv + 2)) {
        return 1;
    }
    report_written(argv[1], size);
    return 0;
}
