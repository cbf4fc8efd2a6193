#include "identity.h"

#include "names.h"
#include "resolve_posix.h"

#include <sys/stat.h>

namespace kit {

namespace {

using Kind = ResolvedName::Kind;

FileIdentity node_of(const struct stat& status) {
    return {FileIdentity::Kind::node,
            static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino),
            {},
            {}};
}

} // namespace

// The run's list of names starts here: each name is resolved once and kept
// for the lock, the reads and the writes that follow.
FileIdentity identity_of(const char* name) {
    if (*name == '\0') {
        return {};
    }
    remember_run_name(name);
    Descriptor folder;
    const ResolvedName resolved = resolve_name(name, folder);
    switch (resolved.kind) {
    case Kind::empty:
    case Kind::other:
        return {};
    case Kind::alias:
        // What the descriptor has open: a regular file is that file, a
        // pipe, a terminal or a device nothing.
        if (resolved.error != 0 || !S_ISREG(resolved.status.st_mode)) {
            return {};
        }
        return node_of(resolved.status);
    case Kind::regular:
    case Kind::folder:
        return node_of(resolved.status);
    case Kind::missing:
        return {FileIdentity::Kind::place,
                static_cast<std::uint64_t>(resolved.status.st_dev),
                static_cast<std::uint64_t>(resolved.status.st_ino),
                resolved.last,
                {}};
    case Kind::unreachable:
        break;
    }
    // A name whose folder is not there ("sub/x/../new.rom" without x) is
    // taken by its text: once normalised it may name a folder that is.
    const std::filesystem::path normal = std::filesystem::path(name).lexically_normal();
    if (!normal.empty() && normal.native() != name) {
        return identity_of(normal.c_str());
    }
    return {FileIdentity::Kind::path, 0, 0, {}, resolved_path(name)};
}

bool same_path(const std::filesystem::path& first, const std::filesystem::path& second) {
    return first == second;
}

} // namespace kit
