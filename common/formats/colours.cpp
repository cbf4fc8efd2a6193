/*
 * Builds a grey palette by scaling each level to 0 to 255 in whole numbers.
 */
#include "colours.h"

namespace kit {

ImagePalette grey_ramp(int bits) {
    ImagePalette palette{};
    const int levels = 1 << bits;
    for (int level = 0; level < levels; ++level) {
        // Fractions are dropped: with 3 bits, level 1 gives 255 / 7 = 36.
        const auto grey = static_cast<std::uint8_t>(level * 255 / (levels - 1));
        const std::size_t at = 3 * static_cast<std::size_t>(level);
        palette[at] = grey;
        palette[at + 1] = grey;
        palette[at + 2] = grey;
    }
    return palette;
}

} // namespace kit
