// The screen as the board composes it: each tile layer and the text layer
// sampled through its scroll (and row scroll) with the map wrapping, the
// sprite list walked as the chip walks it, then the layers stacked in the
// fixed order or by the priority mixer's levels. Every plane holds, for
// each of the 320 x 224 visible pixels, its colour's place in palette RAM
// (bank x 16 + pen), 0 where the layer is clear: pen 0 is clear everywhere,
// so no opaque pixel has place 0.
#pragma once

#include "board_numbers.h"
#include "scene.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace showark {

// What the layers draw from, as the board's RAM and ROMs hold them. An
// empty map is a layer not shown.
struct Parts {
    std::vector<std::uint8_t> tiles;   // the tile space
    std::vector<std::uint8_t> sprites; // the 1 MB sprite space
    std::vector<std::uint8_t> font;    // the 256 characters, 16 bytes each
    std::vector<std::uint8_t> bg0_map;
    std::vector<std::uint8_t> bg1_map;
    std::vector<std::uint8_t> text_map;
    std::vector<std::uint8_t> bg0_rowscroll; // 256 words, or empty
    std::vector<std::uint8_t> bg1_rowscroll;
    std::vector<std::uint8_t> sprite_list; // the 1,024 entries the chip reads, or empty
};

// How the layers are laid and stacked.
struct Setup {
    BoardNumbers board = common_board;
    bool flip_screen = false;
    bool double_width = false;
    bool bg1_below_bg0 = false;
    int bg0_scroll_x = 0;
    int bg0_scroll_y = 0;
    int bg1_scroll_x = 0;
    int bg1_scroll_y = 0;
    int text_scroll_x = 0;
    int text_scroll_y = 0;
    std::optional<Priority> priority;
};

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

} // namespace showark
