/*
 * Staging only records names and contents after an early check; commit passes them to write_file
 * in order and stops at the first failure, leaving earlier outputs written.
 */
#include "output_set.h"

#include <string>
#include <vector>

namespace kit {

struct OutputSet::State {
    struct Output {
        // An owned copy, so the caller's name need not last until commit; the bytes are only
        // viewed.
        std::string name;
        std::span<const std::uint8_t> bytes;
    };
    std::vector<Output> outputs;
};

OutputSet::OutputSet() : state_(std::make_unique<State>()) {}

OutputSet::~OutputSet() = default;

WriteOutcome OutputSet::stage(const char* name, std::span<const std::uint8_t> bytes) {
    if (!can_ever_be_written(name)) {
        return WriteOutcome::cannot_create;
    }
    state_->outputs.push_back({name, bytes});
    return WriteOutcome::ok;
}

SetOutcome OutputSet::commit() {
    std::vector<State::Output>& outputs = state_->outputs;
    SetOutcome outcome{WriteOutcome::ok, 0};
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        const WriteOutcome written = write_file(outputs[n].name.c_str(), outputs[n].bytes);
        if (written != WriteOutcome::ok) {
            outcome = {written, n};
            break;
        }
    }
    // Emptied after a failure too, so a second commit retries nothing.
    outputs.clear();
    return outcome;
}

} // namespace kit
