/*
 * Carries a run's outputs from plan to finished files on Windows. Staging turns each name into a
 * plan and queues it with a view of its bytes; the commit then clears leftovers, prepares every
 * content, renames the replacements, writes the files in place and, with the locks let go, writes
 * the direct outputs. The plans carry what later steps and an undo need, so the order of the steps
 * matters. A failed rename or write in place undoes what went before it; a failed direct write
 * undoes nothing.
 */
#include "output_set.h"

#include "cleanup.h"
#include "lock.h"
#include "write_plan_windows.h"

#include <algorithm>
#include <vector>

namespace kit {

struct OutputSet::State {
    struct Output {
        WindowsPlan plan;
        std::span<const std::uint8_t> bytes;
    };
    std::vector<Output> outputs;
};

namespace {

using Output = OutputSet::State::Output;
using Way = WindowsPlan::Way;

// Serves the commit, after success and failure alike, and the destructor of a set that was not
// committed; a finished commit has emptied the list, so the destructor then finds nothing.
void discard_all(std::vector<Output>& outputs) {
    for (Output& output : outputs) {
        discard_windows_staged(output.plan);
    }
}

// Each folder of the set once: what runs ended by force left there goes
// first.
void remove_leftovers(const std::vector<Output>& outputs) {
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        const WindowsPlan& plan = outputs[n].plan;
        if (plan.way == Way::direct) {
            continue;
        }
        // Only the outputs before this one are searched, so the first of each folder does the
        // cleaning: for a/x, a/y and b/z that is positions 0 and 2. Folders are compared by path,
        // without asking the disk.
        const bool seen = std::any_of(
            outputs.begin(), outputs.begin() + static_cast<long>(n), [&](const Output& before) {
                return before.plan.way != Way::direct &&
                       before.plan.target.parent_path() == plan.target.parent_path();
            });
        if (!seen) {
            remove_windows_leftovers(plan);
        }
    }
}

// Puts the old set back: the renames of the outputs before `renamed` are
// undone, and the files written in place before `written` get their old
// content.
void undo_until(std::vector<Output>& outputs, std::size_t renamed, std::size_t written) {
    // The test comes before the decrement, so the unsigned index reaches 0 and stops without
    // wrapping: with renamed 3 and written 0 it visits 2, 1 and 0.
    for (std::size_t k = std::max(renamed, written); k-- > 0;) {
        WindowsPlan& plan = outputs[k].plan;
        if (plan.way == Way::replace && k < renamed) {
            undo_windows_rename(plan);
        } else if (plan.way == Way::in_place && k < written) {
            write_windows_through(plan, plan.old_content);
        }
    }
}

// A failure needs no undo here, since no rename has happened yet; the commit discards what was
// staged.
SetOutcome stage_all(std::vector<Output>& outputs) {
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        if (const WriteOutcome staged = stage_windows_write(outputs[n].plan, outputs[n].bytes);
            staged != WriteOutcome::ok) {
            return {staged, n};
        }
    }
    return {WriteOutcome::ok, 0};
}

// The renames and the writes in place, while a Ctrl+C waits.
SetOutcome put_in_place(std::vector<Output>& outputs) {
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        if (outputs[n].plan.way == Way::replace && !rename_windows_staged(outputs[n].plan)) {
            // Output n is left out because its own rename failed, and written is 0 because no file
            // has been written in place yet.
            undo_until(outputs, n, 0);
            return {WriteOutcome::cannot_write, n};
        }
    }
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        if (outputs[n].plan.way != Way::in_place) {
            continue;
        }
        if (const WriteOutcome written = write_windows_through(outputs[n].plan, outputs[n].bytes);
            written != WriteOutcome::ok) {
            // By now every rename is done, so all are undone. n + 1 takes in the failed file
            // itself, which may be partly written.
            undo_until(outputs, outputs.size(), n + 1);
            return {written, n};
        }
    }
    return {WriteOutcome::ok, 0};
}

} // namespace

OutputSet::OutputSet() : state_(std::make_unique<State>()) {}

OutputSet::~OutputSet() {
    discard_all(state_->outputs);
}

WriteOutcome OutputSet::stage(const char* name, std::span<const std::uint8_t> bytes) {
    State::Output output;
    output.bytes = bytes;
    if (const WriteOutcome planned = plan_windows_write(name, output.plan);
        planned != WriteOutcome::ok) {
        return planned;
    }
    // Added only once planned, so a refused name takes no position in the set.
    state_->outputs.push_back(std::move(output));
    return WriteOutcome::ok;
}

SetOutcome OutputSet::commit(FileLocks* locks) {
    std::vector<State::Output>& outputs = state_->outputs;
    remove_leftovers(outputs);
    SetOutcome outcome = stage_all(outputs);
    if (outcome.outcome == WriteOutcome::ok) {
        // An undo after a failure also runs inside this hold.
        hold_ending_signals();
        outcome = put_in_place(outputs);
        release_ending_signals();
    }
    // Must follow the renames and writes in place, whose undo still works from these plans.
    discard_all(outputs);
    if (outcome.outcome == WriteOutcome::ok) {
        // Reached only when the files are in place; after a failure the locks are not released
        // here.
        if (locks != nullptr) {
            release_locks(*locks);
        }
        for (std::size_t n = 0; n < outputs.size() && outcome.outcome == WriteOutcome::ok; ++n) {
            if (outputs[n].plan.way == Way::direct) {
                if (const WriteOutcome written =
                        write_windows_through(outputs[n].plan, outputs[n].bytes);
                    written != WriteOutcome::ok) {
                    outcome = {written, n};
                }
            }
        }
    }
    // Emptied after a failure too, so another attempt has to stage its outputs again.
    outputs.clear();
    return outcome;
}

} // namespace kit
