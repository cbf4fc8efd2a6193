// The name of the temporary file that a replacement is written to, beside
// the file it replaces.
#pragma once

#include <filesystem>
#include <optional>

namespace kit {

// A dot, the start of the target's name, the writing process's id and a
// random suffix: ".tiles.rom.4242-0badcafe.tmp". The target's name is cut
// between characters so that a target whose name is near the file system's
// limit still gets a temporary file that may be created.
std::filesystem::path temporary_name(const std::filesystem::path& target_name,
                                     unsigned long process, unsigned random);

// The process that writes a temporary file named as temporary_name names
// them; none for any other name, so that only the kit's own files are ever
// taken for its leftovers.
std::optional<unsigned long> writer_of_temporary(const std::filesystem::path& name);

// Attempts at a temporary name before giving up: another file of the same
// name is all but impossible, so a clash means something else is wrong.
constexpr int temporary_attempts = 16;

} // namespace kit
