// Where the kit's board profiles are: a folder of TOML files, one a board,
// named as the emulators name the board's game. packark builds a set by a
// profile; showark shows a screen by its offsets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The folder of the kit's profiles: the one KIT_PROFILES names, else
// share/taito-f2-kit/profiles beside the folder of the program, else the
// one the kit was installed with.
std::string profile_folder();

// A profile's name is a file of the folder: letters, digits, '_' and '-'.
bool is_profile_name(std::string_view name);

// The names of the kit's profiles, in order: each NAME.toml of the folder.
std::vector<std::string> profile_names(const std::string& folder);

} // namespace kit
