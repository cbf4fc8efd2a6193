// Reading board profiles: the kit's profile files, found where the kit is
// installed, and a board a manifest describes in its [custom] table. Both
// are read by the manifest's rules: every key known, every value checked.
#pragma once

#include "profile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packark {

// The folder of the kit's profiles: the one KIT_PROFILES names, else
// share/taito-f2-kit/profiles beside the folder of the program, else the
// one the kit was installed with.
std::string profile_folder();

// The names of the kit's profiles, in order: each NAME.toml of the folder.
std::vector<std::string> profile_names(const std::string& folder);

enum class ProfileStatus { ok, unknown, refused };

struct ProfileLoad {
    ProfileStatus status = ProfileStatus::unknown;
    std::string message{}; // when refused: the profile file's one-line refusal, without its end
    Profile profile{};
};

// Reads the kit's profile NAME from the folder.
ProfileLoad load_profile(std::string_view name, const std::string& folder);

} // namespace packark
