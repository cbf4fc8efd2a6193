// Reading a profile's keys from a parsed TOML table: a profile file's own,
// or a manifest's [custom] table.
#pragma once

#include "manifest_values.h"
#include "profile.h"

#include <string_view>

namespace packark {

// Reads a profile's keys from `table` (`label` names it in a refusal:
// "the profile" or "[custom]"), noting each refusal in the reader.
void read_profile_table(Reader& reader, const toml::table& table, std::string_view label,
                        Profile& profile);

} // namespace packark
