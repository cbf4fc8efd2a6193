// The numbers a board's profile gives its screen: where its layers and
// sprites show, plain and with the flip-screen.
#pragma once

#include "board_numbers.h"
#include "board_profile.h"

namespace kit {

BoardNumbers board_numbers_of(const Profile& profile);

} // namespace kit
