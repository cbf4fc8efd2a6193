// The name of the temporary file that a replacement is written to, beside
// the file it replaces.
#pragma once

#include <filesystem>

namespace kit {

// A dot, the start of the target's name, a random suffix: the target's name
// is cut between characters so that a target whose name is near the file
// system's limit still gets a temporary file that may be created.
std::filesystem::path temporary_name(const std::filesystem::path& target_name, unsigned random);

// Attempts at a temporary name before giving up: another file of the same
// name is all but impossible, so a clash means something else is wrong.
constexpr int temporary_attempts = 16;

} // namespace kit
