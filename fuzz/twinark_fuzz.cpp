// Twinark's split on a fuzzed file of up to 1 MB, twice what its main takes.
// Interleaved back, the four chips must give the input's first and second
// 256 KB in place and zeros everywhere else: no byte is lost, moved or taken
// from past the input, and nothing past 512 KB reaches a chip.
#include "chips.h"
#include "harness.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

std::vector<std::uint8_t> file;
std::array<std::array<std::uint8_t, kit::chip_size>, 4> chips;

// The content repeated up to the size, or zeros when there is none.
void make_file(const kit_fuzz::SplitInput& input) {
    file.assign(input.size, 0);
    if (input.content.empty()) {
        return;
    }
    for (std::size_t k = 0; k < file.size(); k += input.content.size()) {
        const std::size_t count = std::min(input.content.size(), file.size() - k);
        std::copy_n(input.content.begin(), count, file.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

// Input byte k of part `part` (0 or 1) lies at position k / 2 of its odd chip
// when k is odd and of its even chip when k is even.
std::uint8_t chip_byte(std::size_t part, std::size_t k) {
    const std::size_t chip = 2 * part + (k % 2 == 1 ? 0 : 1);
    return chips[chip][k / 2];
}

void check_chips() {
    for (std::size_t part = 0; part < 2; ++part) {
        const std::size_t start = part * kit::chip_pair_size;
        for (std::size_t k = 0; k < kit::chip_pair_size; ++k) {
            const std::uint8_t expected = start + k < file.size() ? file[start + k] : 0;
            kit_fuzz::require(chip_byte(part, k) == expected,
                              "each byte of a part is in its place in the chips, zero elsewhere");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    make_file(kit_fuzz::read_split_input({data, size}));
    for (auto& chip : chips) {
        chip.fill(0);
    }
    kit::split_rom(file, {kit::ChipBytes(chips[0]), kit::ChipBytes(chips[1]),
                          kit::ChipBytes(chips[2]), kit::ChipBytes(chips[3])});
    check_chips();
    return 0;
}
