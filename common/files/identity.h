// What tells one file of a run from every other, for the same-file check.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace kit {

// A file that exists is its device and inode (on Windows its volume and file
// index); a name not there yet is its folder's device and inode and its
// last part, or, with no such folder, the path it would be created at;
// nothing tells a file that is never replaced nor read whole (a device, a
// pipe, a socket, an empty name), which is the same as nothing else.
struct FileIdentity {
    enum class Kind { none, node, place, path } kind = Kind::none;
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    std::string last;           // the last part, of a place
    std::filesystem::path path; // of a path
};

FileIdentity identity_of(const char* name);

// Whether two paths name one file on this system.
bool same_path(const std::filesystem::path& first, const std::filesystem::path& second);

} // namespace kit
