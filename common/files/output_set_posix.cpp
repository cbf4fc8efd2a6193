#include "output_set.h"

#include "cleanup.h"
#include "lock.h"
#include "write_plan_posix.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace kit {

struct OutputSet::State {
    struct Output {
        WritePlan plan;
        StagedFile staged;
        std::span<const std::uint8_t> bytes;
        std::vector<std::uint8_t> old_content; // of a file written in place
    };
    std::vector<Output> outputs;
};

namespace {

using Output = OutputSet::State::Output;

bool same_folder(const WritePlan& first, const WritePlan& second) {
    struct stat one {};
    struct stat other {};
    return fstat(first.folder.get(), &one) == 0 && fstat(second.folder.get(), &other) == 0 &&
           one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Each folder of the set once: what killed runs left there goes first.
void remove_leftovers(std::vector<Output>& outputs) {
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        const WritePlan& plan = outputs[n].plan;
        if (plan.way != WritePlan::Way::replace && plan.way != WritePlan::Way::in_place) {
            continue;
        }
        bool seen = false;
        for (std::size_t k = 0; k < n && !seen; ++k) {
            const WritePlan& before = outputs[k].plan;
            seen =
                (before.way == WritePlan::Way::replace || before.way == WritePlan::Way::in_place) &&
                same_folder(before, plan);
        }
        if (!seen) {
            remove_leftover_temporaries(plan);
        }
    }
}

// Every replacement's content complete on the disk, and every file written
// in place known to fit: whatever fails here fails before the first rename.
SetOutcome make_ready(std::vector<Output>& outputs) {
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        Output& output = outputs[n];
        WriteOutcome ready = WriteOutcome::ok;
        if (output.plan.way == WritePlan::Way::replace) {
            ready = stage_replacement(output.plan, output.bytes, output.staged);
        } else if (output.plan.way == WritePlan::Way::in_place) {
            ready = check_in_place(output.plan, output.bytes.size());
            if (ready == WriteOutcome::ok && !keep_old_content(output.plan, output.old_content)) {
                ready = WriteOutcome::cannot_create;
            }
        }
        if (ready != WriteOutcome::ok) {
            return {ready, n};
        }
    }
    return {WriteOutcome::ok, 0};
}

// Puts the old set back: the renames of the outputs before `renamed` are
// undone, and the files written in place before `written` get their old
// content.
void undo_until(std::vector<Output>& outputs, std::size_t renamed, std::size_t written) {
    for (std::size_t k = std::max(renamed, written); k-- > 0;) {
        Output& output = outputs[k];
        if (output.plan.way == WritePlan::Way::replace && k < renamed) {
            undo_rename(output.plan, output.staged);
        } else if (output.plan.way == WritePlan::Way::in_place && k < written) {
            write_through(output.plan, output.old_content);
        }
    }
}

// The renames, while the ending signals are held; when one fails, those
// before it are undone, so that the set stays the old one.
SetOutcome rename_all(std::vector<Output>& outputs) {
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        Output& output = outputs[n];
        if (output.plan.way == WritePlan::Way::replace &&
            !rename_staged(output.plan, output.staged)) {
            undo_until(outputs, n, 0);
            return {WriteOutcome::cannot_write, n};
        }
    }
    return {WriteOutcome::ok, 0};
}

// The files written in place by design, after the renames; the signals
// are still held. One that fails (its room was taken before, so hardly
// ever) is given its old content back, with every rename undone.
SetOutcome write_in_place(std::vector<Output>& outputs) {
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        Output& output = outputs[n];
        if (output.plan.way != WritePlan::Way::in_place) {
            continue;
        }
        if (const WriteOutcome written = write_through(output.plan, output.bytes);
            written != WriteOutcome::ok) {
            undo_until(outputs, outputs.size(), n + 1);
            return {written, n};
        }
    }
    return {WriteOutcome::ok, 0};
}

// Devices, pipes and descriptor aliases, last: a reader that is slow or
// never reads holds up this run alone.
SetOutcome write_special(std::vector<Output>& outputs) {
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        Output& output = outputs[n];
        if (output.plan.way != WritePlan::Way::direct && output.plan.way != WritePlan::Way::alias) {
            continue;
        }
        if (const WriteOutcome written = write_through(output.plan, output.bytes);
            written != WriteOutcome::ok) {
            return {written, n};
        }
    }
    return {WriteOutcome::ok, 0};
}

void discard_all(std::vector<Output>& outputs) {
    for (Output& output : outputs) {
        discard_staged(output.plan, output.staged);
    }
}

} // namespace

OutputSet::OutputSet() : state_(std::make_unique<State>()) {}

OutputSet::~OutputSet() {
    discard_all(state_->outputs);
}

WriteOutcome OutputSet::stage(const char* name, std::span<const std::uint8_t> bytes) {
    State::Output output;
    output.bytes = bytes;
    if (const WriteOutcome planned = plan_write(name, output.plan); planned != WriteOutcome::ok) {
        return planned;
    }
    state_->outputs.push_back(std::move(output));
    return WriteOutcome::ok;
}

SetOutcome OutputSet::commit(FileLocks* locks) {
    std::vector<State::Output>& outputs = state_->outputs;
    remove_leftovers(outputs);
    SetOutcome outcome = make_ready(outputs);
    if (outcome.outcome == WriteOutcome::ok) {
        hold_ending_signals();
        outcome = rename_all(outputs);
        if (outcome.outcome == WriteOutcome::ok) {
            outcome = write_in_place(outputs);
        }
        // The old files kept for an undo go while the signals are held, so
        // that none is removed by the handler after its place was taken back.
        discard_all(outputs);
        release_ending_signals();
    }
    discard_all(outputs);
    if (outcome.outcome == WriteOutcome::ok) {
        for (const State::Output& output : outputs) {
            if (output.plan.way == WritePlan::Way::replace) {
                sync_folder(output.plan);
            }
        }
        if (locks != nullptr) {
            release_locks(*locks);
        }
        outcome = write_special(outputs);
    }
    outputs.clear();
    return outcome;
}

} // namespace kit
