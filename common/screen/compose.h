// The screen as the board composes it: each tile layer and the text layer
// sampled through its scroll (and row scroll) with the map wrapping, the
// sprite list walked as the chip walks it, then the layers stacked in the
// fixed order or by the priority mixer's levels. Every plane holds, for
// each of the 320 x 224 visible pixels, its colour's place in palette RAM
// (bank x 16 + pen), 0 where the layer is clear: pen 0 is clear everywhere,
// so no opaque pixel has place 0.
#pragma once

#include "screen_parts.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kit {

inline constexpr int screen_pixels = 320 * 224;

struct Screen {
    std::vector<std::uint16_t> bg0;
    std::vector<std::uint16_t> bg1;
    std::vector<std::uint16_t> text;
    std::vector<std::uint16_t> sprites;
    std::vector<std::uint8_t> sprite_groups; // the top two bits of each sprite pixel's bank
    std::vector<std::uint16_t> composed;
    int sprites_drawn = 0; // the entries whose sprite was drawn
};

Screen compose(const Parts& parts, const Setup& setup);

} // namespace kit
