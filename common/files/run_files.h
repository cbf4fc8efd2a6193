// A run's files, held for the run: the program makes one RunFiles at the
// start of its run and keeps it until the run ends. Every name the run
// reads or writes is resolved once, when the run first lists it (the
// same-file check, the lock), through a folder opened then and held; every
// later step on that name (a second same-file check, the lock, the preload,
// the read, the temporary file, the rename, owner and mode) starts from that
// folder and never follows the name's path again, so that a folder swapped
// for a link meanwhile changes nothing. Names whose folder part is the same
// text share one held folder, so that no swap can split a run's outputs
// between two folders. There is no limit on the number of names.
//
// On Windows, where a folder cannot be held this way, a name is resolved at
// each step; the object is there so that every program reads alike.
#pragma once

#include <memory>

namespace kit {

class RunFiles {
  public:
    // Becomes the run of this thread until it goes (a run inside it, such as
    // a test's, puts the outer one back when it ends).
    RunFiles();
    ~RunFiles();
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    struct State;
    State& state() { return *state_; }

  private:
    std::unique_ptr<State> state_;
    RunFiles* outer_;
};

} // namespace kit
