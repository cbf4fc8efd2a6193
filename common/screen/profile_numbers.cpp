/*
 * Gives a board's profile as BoardNumbers in two steps: the plain layer offsets and hidden sprite
 * pixels first, then that result extended with the profile's flip-screen values.
 */
#include "profile_numbers.h"

namespace kit {

BoardNumbers board_numbers_of(const Profile& profile) {
    const BoardNumbers plain = board_numbers(profile.layer_offsets[0], profile.layer_offsets[1],
                                             profile.hidden_sprite_pixels);
    return with_flip_offsets(plain, {profile.flip_layer_offsets[0], profile.flip_layer_offsets[1],
                                     profile.flip_text_offsets[0], profile.flip_text_offsets[1],
                                     profile.flip_hidden_sprite_pixels});
}

} // namespace kit
