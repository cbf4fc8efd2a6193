// The parts of one screen as data: what the layers draw from, as the
// board's RAM and ROMs hold them, how the layers are laid and stacked, and
// the priority mixer's levels. The scene file, packark's manifest and the
// tests each fill them their own way; the composer takes only these.
#pragma once

#include "board_numbers.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kit {

// The levels 0 to 15 of the priority mixer.
struct Priority {
    int bg0 = 0;
    int bg1 = 0;
    int text = 0;
    std::array<int, 4> sprites{};
};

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

} // namespace kit
