/*
 * Deals one input file out to the chip files of a layout named on the command line. The layout
 * word, the number of chips and clashes between file names are checked before the input is read,
 * and all chips are filled in memory before the first is written, so a refused command writes no
 * file. Each failure prints its message and returns 1.
 */
#include "layout_split.h"

#include "access.h"
#include "chips.h"
#include "long_options.h"
#include "messages.h"
#include "names.h"
#include "same_file.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace twinark {

namespace {

const char* const layout_usage =
    "Command syntax is: Twinark --layout words-swapped|byte-pairs|halves|single Infile Chip...";

// Reads the input whole: 1 to 524,288 bytes, one more read to see a larger
// file.
bool read_image(const char* name, std::vector<std::uint8_t>& image) {
    std::vector<std::uint8_t> input(kit::chip_image_size + 1);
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
    // Keeps only the bytes the file had; the rest of the buffer must not count as input.
    image.assign(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(read.length));
    return true;
}

bool write_chips(char** names, const std::vector<std::vector<std::uint8_t>>& chips) {
    for (std::size_t c = 0; c < chips.size(); ++c) {
        if (kit::report_failure(kit::write_file(names[c], chips[c]), names[c])) {
            return false;
        }
    }
    return true;
}

} // namespace

int split_by_layout(int argc, char** argv) {
    const std::optional<kit::OptionValue> word =
        kit::option_value(std::span<const char* const>(argv, static_cast<std::size_t>(argc)), 1);
    // Index of the argument after the layout word, which is Infile. Without a word it is argc, so
    // no arguments remain and the usage is printed.
    const int next = word ? static_cast<int>(word->next) : argc;
    if (!word || argc - next < 2) {
        std::printf("%s\n", layout_usage);
        return 1;
    }
    const std::optional<kit::ChipLayout> layout = kit::chip_layout_named(word->value);
    if (!layout) {
        std::printf("\"%s\" is not a chip layout: %s.\n", kit::printable_name(word->value).c_str(),
                    std::string(kit::chip_layout_words).c_str());
        return 1;
    }
    // What remains after Infile: with argc 6 and next 3, two chips. The check above makes this at
    // least 1, so the division by count below is sound.
    const auto count = static_cast<std::size_t>(argc - next - 1);
    if (!kit::image_layout_fits(*layout, count)) {
        std::printf("A \"%s\" layout takes %s.\n", kit::chip_layout_name(*layout),
                    kit::image_layout_counts(*layout));
        return 1;
    }
    std::vector<kit::RunFile> files = {{argv[next], kit::FileRole::input}};
    for (int i = next + 1; i < argc; ++i) {
        files.push_back({argv[i], kit::FileRole::output});
    }
    if (kit::report_failure(kit::find_same_files(files), files)) {
        return 1;
    }
    std::vector<std::uint8_t> image;
    if (!read_image(argv[next], image)) {
        return 1;
    }
    // Derived from the full 524,288 bytes, not from the input's length: two chips get 262,144
    // bytes each even from a short file. They start out as zeros.
    const std::size_t size = kit::chip_image_size / count;
    std::vector<std::vector<std::uint8_t>> chips(count, std::vector<std::uint8_t>(size, 0));
    // The views point into the chips' own memory, so dealing fills them directly; the chips must
    // not be resized while the views are in use.
    std::vector<std::span<std::uint8_t>> views(chips.begin(), chips.end());
    kit::deal_chips(*layout, image, views);
    if (!write_chips(argv + next + 1, chips)) {
        return 1;
    }
    std::printf("Wrote %zu chip file%s of %zu bytes from %zu byte%s of %s.\n", count,
                count == 1 ? "" : "s", size, image.size(), image.size() == 1 ? "" : "s",
                kit::printable_name(argv[next]).c_str());
    return 0;
}

} // namespace twinark
