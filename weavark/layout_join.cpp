/*
 * Joins chip files into one ROM image by a layout named on the command line. join_by_layout checks
 * the layout, the number of chips and the file names before it reads anything. It then loads each
 * chip through read_chip, gathers them in memory and writes the output only once all are in. Any
 * refusal prints a message and returns 1.
 */
#include "layout_join.h"

#include "access.h"
#include "chips.h"
#include "long_options.h"
#include "messages.h"
#include "names.h"
#include "replace.h"
#include "same_file.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace weavark {

namespace {

const char* const layout_usage =
    "Command syntax is: Weavark --layout words-swapped|byte-pairs|halves|single Chip... Outfile";

// A chip file must hold exactly its part of the image.
bool read_chip(const char* name, std::vector<std::uint8_t>& chip) {
    // One byte more than the chip should hold, so that a longer file shows itself: for a chip of
    // 131,072 bytes it reads 131,073 and is refused below.
    std::vector<std::uint8_t> input(chip.size() + 1);
    const kit::FileRead read = kit::read_file_prefix(name, input);
    if (kit::report_failure(read.outcome, name)) {
        return false;
    }
    if (read.size != chip.size()) {
        std::printf("%s is not %zu bytes long.\n", kit::printable_name(name).c_str(), chip.size());
        return false;
    }
    // The spare byte stays behind; the chip keeps its size.
    std::copy(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(chip.size()),
              chip.begin());
    return true;
}

} // namespace

int join_by_layout(int argc, char** argv) {
    const std::optional<kit::OptionValue> word =
        kit::option_value(std::span<const char* const>(argv, static_cast<std::size_t>(argc)), 1);
    // Index of the first chip name: 2 for "--layout=halves", 3 when the value is a word of its
    // own.
    const int next = word ? static_cast<int>(word->next) : argc;
    // At least one chip and Outfile must follow, which also keeps the count below from being 0.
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
    // Everything between the layout and Outfile is a chip. With argc 8 and next 3, words 3 to 6
    // are the 4 chips and word 7 is Outfile.
    const auto count = static_cast<std::size_t>(argc - next - 1);
    if (!kit::image_layout_fits(*layout, count)) {
        std::printf("A \"%s\" layout takes %s.\n", kit::chip_layout_name(*layout),
                    kit::image_layout_counts(*layout));
        return 1;
    }
    const char* output = argv[argc - 1];
    std::vector<kit::RunFile> files;
    for (int i = next; i < argc - 1; ++i) {
        files.push_back({argv[i], kit::FileRole::input});
    }
    files.push_back({output, kit::FileRole::output});
    if (kit::report_failure(kit::find_same_files(files), files)) {
        return 1;
    }
    // The chips share the image equally: 524,288 bytes over 4 chips make 131,072 each. read_chip
    // takes its expected length from these vectors' sizes.
    const std::size_t size = kit::chip_image_size / count;
    std::vector<std::vector<std::uint8_t>> chips(count, std::vector<std::uint8_t>(size, 0));
    for (std::size_t c = 0; c < count; ++c) {
        if (!read_chip(argv[next + static_cast<int>(c)], chips[c])) {
            return 1;
        }
    }
    std::vector<std::uint8_t> image(kit::chip_image_size, 0);
    // The views point into the chips' vectors, which must stay alive and unresized until the
    // gathering is done.
    std::vector<std::span<const std::uint8_t>> views(chips.begin(), chips.end());
    kit::gather_chips(*layout, views, image);
    if (kit::report_failure(kit::write_file(output, image), output)) {
        return 1;
    }
    std::printf("Wrote %zu bytes to %s from %zu chip file%s of %zu bytes.\n", image.size(),
                kit::printable_name(output).c_str(), count, count == 1 ? "" : "s", size);
    return 0;
}

} // namespace weavark
