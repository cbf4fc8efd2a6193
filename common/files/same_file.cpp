#include "same_file.h"

#include "identity.h"

#include <vector>

namespace kit {

namespace {

bool same_file(const FileIdentity& first, const FileIdentity& second) {
    if (first.kind != second.kind) {
        return false;
    }
    switch (first.kind) {
    case FileIdentity::Kind::none:
        // Two files of this kind do not match even each other, so equal kinds alone prove nothing.
        return false;
    case FileIdentity::Kind::node:
        return first.device == second.device && first.index == second.index;
    case FileIdentity::Kind::place:
        return first.device == second.device && first.index == second.index &&
               first.last == second.last;
    case FileIdentity::Kind::path:
        return same_path(first.path, second.path);
    }
    return false;
}

} // namespace

std::optional<FilePair> find_same_files(std::span<const RunFile> files) {
    // A run names a handful of files: every pair is looked at.
    const std::size_t count = files.size();
    std::vector<FileIdentity> identities(count);
    for (std::size_t i = 0; i < count; ++i) {
        identities[i] = identity_of(files[i].name);
    }
    for (std::size_t first = 0; first < count; ++first) {
        for (std::size_t second = first + 1; second < count; ++second) {
            const bool writes =
                files[first].role == FileRole::output || files[second].role == FileRole::output;
            if (writes && same_file(identities[first], identities[second])) {
                return FilePair{first, second};
            }
        }
    }
    return std::nullopt;
}

} // namespace kit
