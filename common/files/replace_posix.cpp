#include "replace.h"

#include "write_plan_posix.h"

namespace kit {

WriteOutcome write_file(const char* name, std::span<const std::uint8_t> bytes) {
    WritePlan plan;
    if (const WriteOutcome planned = plan_write(name, plan); planned != WriteOutcome::ok) {
        return planned;
    }
    if (plan.way != WritePlan::Way::replace) {
        return write_through(plan, bytes);
    }
    StagedFile staged;
    if (const WriteOutcome outcome = stage_replacement(plan, bytes, staged);
        outcome != WriteOutcome::ok) {
        return outcome;
    }
    // The signals wait while the temporary file is renamed and forgotten, so
    // that a signal never removes a file that has since taken its name.
    hold_ending_signals();
    const bool renamed = rename_staged(plan, staged);
    release_ending_signals();
    if (!renamed) {
        discard_staged(plan, staged);
        return WriteOutcome::cannot_write;
    }
    // The rename is done and cannot be undone.
    sync_folder(plan);
    return WriteOutcome::ok;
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
