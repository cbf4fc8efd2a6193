#include "profile_numbers.h"

namespace kit {

BoardNumbers board_numbers_of(const Profile& profile) {
    return board_numbers(profile.layer_offsets[0], profile.layer_offsets[1],
                         profile.hidden_sprite_pixels);
}

} // namespace kit
