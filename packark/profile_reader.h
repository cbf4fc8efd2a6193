// Reading board profiles: the kit's profile files, found where the kit is
// installed, and a board a manifest describes in its [custom] table. Both
// are read by the manifest's rules: every key known, every value checked.
#pragma once

#include "profile.h"
#include "profile_folder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packark {

enum class ProfileStatus { ok, unknown, refused };

struct ProfileLoad {
    ProfileStatus status = ProfileStatus::unknown;
    std::string message{}; // when refused: the profile file's one-line refusal, without its end
    Profile profile{};
};

// Reads the kit's profile NAME from the folder.
ProfileLoad load_profile(std::string_view name, const std::string& folder);

} // namespace packark
