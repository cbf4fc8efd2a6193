/*
 * Collects outputs in one list that stage fills and commit empties. Staging plans each write and
 * prepares the replacements; commit renames those first, then flushes their folders and writes the
 * other outputs through. The destructor discards whatever is still listed.
 */
#include "output_set.h"

#include "write_plan_posix.h"

#include <vector>

namespace kit {

struct OutputSet::State {
    struct Output {
        WritePlan plan;
        StagedFile staged;
        std::span<const std::uint8_t> bytes;
    };
    std::vector<Output> outputs;
};

OutputSet::OutputSet() : state_(std::make_unique<State>()) {}

OutputSet::~OutputSet() {
    for (State::Output& output : state_->outputs) {
        discard_staged(output.plan, output.staged);
    }
}

WriteOutcome OutputSet::stage(const char* name, std::span<const std::uint8_t> bytes) {
    State::Output output;
    output.bytes = bytes;
    if (const WriteOutcome planned = plan_write(name, output.plan); planned != WriteOutcome::ok) {
        return planned;
    }
    if (output.plan.way == WritePlan::Way::replace) {
        if (const WriteOutcome staged = stage_replacement(output.plan, bytes, output.staged);
            staged != WriteOutcome::ok) {
            return staged;
        }
    }
    // Listed only once staging has succeeded, so a refused output takes no position in the
    // numbering that commit reports.
    state_->outputs.push_back(std::move(output));
    return WriteOutcome::ok;
}

SetOutcome OutputSet::commit() {
    std::vector<State::Output>& outputs = state_->outputs;
    SetOutcome outcome{WriteOutcome::ok, 0};
    // Held across the whole loop, not per rename, so that an ending signal cannot fall between two
    // outputs.
    hold_ending_signals();
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        State::Output& output = outputs[n];
        if (output.plan.way == WritePlan::Way::replace &&
            !rename_staged(output.plan, output.staged)) {
            // Renames already done stay: if the second of three fails, the first is new, the other
            // two are old and failed is 1.
            outcome = {WriteOutcome::cannot_write, n};
            break;
        }
    }
    release_ending_signals();
    // The slower work waits until signals are released, and is skipped entirely when a rename
    // failed.
    for (std::size_t n = 0; n < outputs.size() && outcome.outcome == WriteOutcome::ok; ++n) {
        State::Output& output = outputs[n];
        if (output.plan.way == WritePlan::Way::replace) {
            sync_folder(output.plan);
        } else if (const WriteOutcome written = write_through(output.plan, output.bytes);
                   written != WriteOutcome::ok) {
            outcome = {written, n};
        }
    }
    for (State::Output& output : outputs) {
        discard_staged(output.plan, output.staged);
    }
    outputs.clear();
    return outcome;
}

} // namespace kit
