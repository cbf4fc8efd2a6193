// A run's outputs written as one set: every output is planned first, so
// that one that can never be written (a name inside a file or in a folder
// that does not exist, a folder, a file without write permission, a
// bind-mounted file, which no rename replaces) is refused before any file is
// written; then every new content is made complete on the disk, and every
// file written in place is known to fit (the file size limit, the room on
// the disk), so that a full disk or a limit fails before the first rename;
// then all of them take the old ones' places in one short phase, with
// SIGINT, SIGTERM and SIGHUP held until the last, and a rename that fails
// puts those before it back. A failure, or a signal, at any moment gives the
// old set or the new set, never a mix.
//
// A file with other names, written in place by design, is written after the
// renames, the signals still held. Devices, pipes and descriptor aliases are
// written last, after the files are in place and the run's locks are let go,
// so that a reader that is slow or never reads holds up this run alone; a
// failure there leaves the files of the set new.
//
// What no signal can wait for: SIGKILL or a power loss during the renames
// leaves the outputs renamed until then new and the rest old (the window is
// one rename a file, no write). The next run that writes in that folder
// removes what such a run left (temporary files whose writer is gone).
#pragma once

#include "replace.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace kit {

struct FileLocks;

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

    // Adds one output to the set, as write_file would write it: its name is
    // resolved (through the run's held folder, see run_files.h) and what the
    // write needs is opened; nothing is written. `bytes` (which may be
    // empty) must stay as they are until the commit. A failure adds nothing
    // and leaves every file as it was.
    WriteOutcome stage(const char* name, std::span<const std::uint8_t> bytes);

    // Writes the set (see above) and forgets it; the first output that fails
    // stops the rest. `locks`, when given, are let go once the files are in
    // place, before the devices and pipes are written.
    SetOutcome commit(FileLocks* locks = nullptr);

    struct State;

  private:
    std::unique_ptr<State> state_;
};

} // namespace kit
