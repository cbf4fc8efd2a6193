// Reading board profiles: the kit's profile files, found where the kit is
// installed, and a board a manifest describes in its [custom] table. Every
// key known, every value checked; the programs that take a profile (packark
// builds a set by it, showark shows a screen by its offsets) accept and
// refuse the same files. Prints nothing.
#pragma once

#include "board_profile.h"
#include "profile_values.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Reads a profile's keys from `table` into `profile`, noting each refusal;
// `label` names the table in a refusal: "the profile" or "[custom]".
void read_profile_table(ProfileRefusals& refusals, const toml::table& table, std::string_view label,
                        Profile& profile);

enum class ProfileStatus { ok, unknown, refused };

struct ProfileLoad {
    ProfileStatus status = ProfileStatus::unknown;
    std::string file{};                  // the profile's file
    std::optional<ProfileError> error{}; // when refused
    Profile profile{};
};

// Reads the kit's profile NAME from the folder; unknown when the folder
// holds no readable profile of that name.
ProfileLoad load_profile(std::string_view name, const std::string& folder);

} // namespace kit
