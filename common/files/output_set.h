// A run's outputs written as one set: every new content is made complete on
// the disk first, then all of them take the old ones' places in one short
// phase, so that a failure before that phase leaves every old file, and a
// SIGINT, SIGTERM or SIGHUP at any moment gives the old set or the new set,
// never a mix.
//
// What no signal can wait for: SIGKILL or a power loss during the renames
// leaves the outputs renamed until then new and the rest old (the window is
// one rename a file, no write). Outputs that are not replaced by a rename (a
// device, a pipe, a descriptor alias, a file with other names, written in
// place) are written after the renames, one after another; on Windows every
// output is written in turn as write_file writes it.
#pragma once

#include "replace.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace kit {

struct SetOutcome {
    WriteOutcome outcome;
    std::size_t failed; // the position, in staging order, of the output that failed
};

class OutputSet {
  public:
    OutputSet();
    ~OutputSet(); // removes what was staged and not committed
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // Stages one output's whole content, as write_file would write it: a
    // regular file's in a temporary file beside it, flushed to the disk; an
    // output that is not replaced by a rename is checked and kept for the
    // commit. `bytes` (which may be empty) must stay as they are until then.
    // A failure stages nothing and leaves every file as it was.
    WriteOutcome stage(const char* name, std::span<const std::uint8_t> bytes);

    // Puts every staged output in place (see above) and forgets them; the
    // first that fails stops the rest.
    SetOutcome commit();

    struct State;

  private:
    std::unique_ptr<State> state_;
};

} // namespace kit
