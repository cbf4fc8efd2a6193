// Putting four chips back together: what shows that a split lost and moved
// nothing.
#pragma once

#include "files.h"

#include <algorithm>
#include <array>

namespace testkit {

// Four chips in output order: OddRom1, EvenRom1, OddRom2, EvenRom2.
using FourChips = std::array<Bytes, 4>;

// The even and the odd byte of each position in turn, through the first pair
// of chips and then the second; a pair ends where its shorter chip ends.
inline Bytes interleave(const FourChips& chips) {
    Bytes joined;
    for (std::size_t pair = 0; pair < 2; ++pair) {
        const Bytes& odd = chips[2 * pair];
        const Bytes& even = chips[2 * pair + 1];
        for (std::size_t p = 0; p < std::min(odd.size(), even.size()); ++p) {
            joined.push_back(even[p]);
            joined.push_back(odd[p]);
        }
    }
    return joined;
}

} // namespace testkit
