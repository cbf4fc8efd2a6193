// A board profile as packark builds a set by it: the kit's own type, read by
// the kit's profile reader (common/profiles).
#pragma once

#include "board_profile.h"

namespace packark {

using kit::most_sprite_space;
using kit::most_tile_layers;
using kit::most_tile_space;
using kit::Profile;
using kit::ProfileChip;
using kit::ProfileRegion;
using kit::region_size;
using kit::sprite_code_space;

} // namespace packark
