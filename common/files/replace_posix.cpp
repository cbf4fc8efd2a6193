#include "replace.h"

#include "output_set.h"
#include "resolve_posix.h"

namespace kit {

// One output is a set of one.
WriteOutcome write_file(const char* name, std::span<const std::uint8_t> bytes) {
    OutputSet set;
    if (const WriteOutcome staged = set.stage(name, bytes); staged != WriteOutcome::ok) {
        return staged;
    }
    return set.commit().outcome;
}

bool can_ever_be_written(const char* name) {
    Descriptor folder;
    const ResolvedName resolved = resolve_name(name, folder);
    switch (resolved.kind) {
    case ResolvedName::Kind::empty:
    case ResolvedName::Kind::unreachable:
    case ResolvedName::Kind::folder:
        return false;
    case ResolvedName::Kind::alias:
    case ResolvedName::Kind::missing:
    case ResolvedName::Kind::regular:
    case ResolvedName::Kind::other:
        break;
    }
    return true;
}

} // namespace kit
