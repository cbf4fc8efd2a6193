// A board's numbers from the kit's profile of it: the tile layers' offsets
// (`layer_offsets = [x, y]`) and the sprite pixels hidden at the screen's
// left edge (`hidden_sprite_pixels`), both 0 where the profile leaves them
// out. The rest of a profile (its chips, its palette) is packark's.
#pragma once

#include "board_numbers.h"

#include <string>
#include <string_view>

namespace kit {

enum class BoardStatus { ok, unknown, refused };

struct BoardLoad {
    BoardStatus status = BoardStatus::unknown;
    std::string message{}; // when refused: "FILE, line L: what is wrong", no full stop
    BoardNumbers numbers{};
};

// Reads profile NAME of the folder; unknown when the folder holds none of
// that name. Prints nothing.
BoardLoad load_board(std::string_view name, const std::string& folder);

} // namespace kit
