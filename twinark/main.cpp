// Twinark: divides a file of up to 512 KB into four 128 KB files, one for
// each of four ROM chips: the odd and the even bytes of its first 256 KB and
// the odd and the even bytes of its second 256 KB.
#include "split.h"

#include "console.h"
#include "access.h"
#include "messages.h"
#include "replace.h"

#include <array>
#include <cstdio>
#include <memory>
#include <new>

namespace {

using HeapBytes = std::unique_ptr<std::uint8_t[]>;

// The whole input file, in a heap buffer of exactly its size.
struct InputBytes {
    HeapBytes bytes;
    std::size_t size = 0;
};

// One output file: its name and, once obtained, its 128 KB heap buffer.
struct Chip {
    const char* name = nullptr;
    HeapBytes bytes;
};

// The outputs in the order they are written: OddRom1, EvenRom1, OddRom2,
// EvenRom2.
using Chips = std::array<Chip, 4>;

void print_usage() {
    std::fputs("Command syntax is: Twinark Infile OddRom1 EvenRom1 OddRom2 EvenRom2\n", stdout);
}

// The one message without a line feed.
void report_no_memory() {
    std::fputs("Unable to allocate memory.", stdout);
}

// A zero-filled heap buffer, or none when the heap cannot supply it.
HeapBytes allocate_zeroed(std::size_t count) {
    return HeapBytes(new (std::nothrow) std::uint8_t[count]());
}

// The input's size, refused when the file is empty or cannot be measured, or
// when it holds more than the four chips take. The test is made on the full
// 64-bit size, so that a file of 4 GiB and more is not mistaken for a small one.
bool measure_input(std::FILE* stream, const char* name, std::size_t& size) {
    const std::int64_t measured = kit::file_size(stream);
    if (measured <= 0) {
        kit::report(kit::FileMessage::invalid, name);
        return false;
    }
    if (measured > static_cast<std::int64_t>(twinark::input_capacity)) {
        std::printf("%s is larger than %zu bytes.\n", name, twinark::input_capacity);
        return false;
    }
    size = static_cast<std::size_t>(measured);
    return true;
}

// Measures the open input and reads all of it in one request; a read that
// delivers fewer bytes than measured is an error.
bool read_open_input(std::FILE* stream, const char* name, InputBytes& input) {
    if (!measure_input(stream, name, input.size)) {
        return false;
    }
    input.bytes = HeapBytes(new (std::nothrow) std::uint8_t[input.size]);
    if (input.bytes == nullptr) {
        report_no_memory();
        return false;
    }
    if (std::fread(input.bytes.get(), 1, input.size, stream) != input.size) {
        kit::report(kit::FileMessage::unable_to_read, name);
        return false;
    }
    return true;
}

bool read_input(const char* name, InputBytes& input) {
    std::FILE* stream = kit::open_file(name, "rb");
    if (stream == nullptr) {
        kit::report(kit::FileMessage::unable_to_open, name);
        return false;
    }
    const bool read = read_open_input(stream, name, input);
    std::fclose(stream);
    return read;
}

Chips name_chips(char** argv) {
    Chips chips;
    for (std::size_t c = 0; c < chips.size(); ++c) {
        chips[c].name = argv[c + 2];
    }
    return chips;
}

// Obtains the chip buffers in output order; at the first that the heap
// cannot supply, the later ones are not asked for.
bool obtain_chip_buffers(Chips& chips) {
    for (Chip& chip : chips) {
        chip.bytes = allocate_zeroed(twinark::chip_size);
        if (chip.bytes == nullptr) {
            report_no_memory();
            return false;
        }
    }
    return true;
}

twinark::ChipBytes contents_of(const Chip& chip) {
    return twinark::ChipBytes(chip.bytes.get(), twinark::chip_size);
}

void split_input(const InputBytes& input, const Chips& chips) {
    twinark::split_rom(std::span<const std::uint8_t>(input.bytes.get(), input.size),
                       twinark::part_lengths(input.size),
                       {contents_of(chips[0]), contents_of(chips[1]), contents_of(chips[2]),
                        contents_of(chips[3])});
}

// Writes the chip files in order and stops at the first that fails; the
// files before it stay written, those after it are not touched.
bool write_chips(const Chips& chips) {
    for (const Chip& chip : chips) {
        if (!kit::reported_write(kit::write_file(chip.name, contents_of(chip)), chip.name)) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    kit::use_binary_stdout();
    if (argc < 6) {
        print_usage();
        return 1;
    }
    InputBytes input;
    if (!read_input(argv[1], input)) {
        return 1;
    }
    Chips chips = name_chips(argv);
    if (!obtain_chip_buffers(chips)) {
        return 1;
    }
    split_input(input, chips);
    return write_chips(chips) ? 0 : 1;
}
