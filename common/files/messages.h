// The messages about files and arguments, one line each on standard output.
//
// How the kit reports, in every program:
// - A function that can fail returns an outcome, an enum class or a struct
//   whose `status` member is one, and prints nothing. std::optional<T> is
//   for a value or none, where none is no failure.
// - The messages layer has, for each outcome, report_failure(outcome, what
//   the message names): it prints the kit's one-line message when the
//   outcome is a failure and returns true exactly then, so that a caller
//   reads forwards:
//       if (kit::report_failure(kit::write_file(name, bytes), name)) {
//           return 1;
//       }
// - Predicates return bool and read forwards (cells_fit,
//   can_ever_be_written, width_fits_cells).
// - A program's run, whose steps print as they go, ends in a RunOutcome,
//   which main alone turns into the exit status.
// - Every name a message shows goes through printable_name, so that the
//   message stays one line whatever the name holds.
#pragma once

#include "access.h"
#include "lock.h"
#include "output_kind.h"
#include "output_set.h"
#include "replace.h"
#include "same_file.h"

#include <optional>
#include <span>
#include <string_view>

namespace kit {

enum class FileMessage {
    unable_to_open,
    unable_to_read,
    unable_to_create,
    unable_to_write,
    unable_to_lock,
    invalid
};

void report(FileMessage message, std::string_view name);

// How a run that printed its own messages ended.
enum class RunOutcome {
    done,
    failed, // a step printed why
};

// The exit status of a run: 0 when it was done, else 1.
constexpr int exit_status(RunOutcome outcome) {
    return outcome == RunOutcome::done ? 0 : 1;
}

// The message of a read that failed, by the one rule for inputs: a name that
// is not there or cannot be opened is "Unable to open NAME"; one that is
// there but is no file to read (a folder, a FIFO, a socket), or could not be
// read whole, is "Unable to read NAME". Nothing for ok.
FileMessage message_of(ReadOutcome outcome);

// A read that failed, as message_of tells.
bool report_failure(ReadOutcome outcome, std::string_view name);

// A write that failed: "Unable to create NAME" or "Unable to write NAME".
bool report_failure(WriteOutcome outcome, std::string_view name);

// A lock that could not be taken: "Unable to lock NAME"; a KIT_LOCK_WAIT
// that is no whole number of seconds: "KIT_LOCK_WAIT is TEXT; give a whole
// number of seconds from 0 to 86400."
bool report_failure(const LockOutcome& outcome);

// The first two of a run's files that are one file, as find_same_files
// found them: "FIRST and SECOND are the same file."
bool report_failure(const std::optional<FilePair>& same, std::span<const RunFile> files);

// An existing output that is not of its kind (see check_existing_output):
// "NAME is a PNG image; remove it first to write a palette file there." or
// "NAME is 40 bytes long; a palette file is 32; remove it first to write one
// there."
bool report_failure(const ExistingOutput& found, std::string_view name, OutputRole role);

// Checks the run's outputs in turn, before anything is written; the first
// that does not fit is reported, and true returned then.
bool report_foreign_output(std::span<const PlannedOutput> outputs);

// "Unable to create NAME" for an output that can never be written (see
// can_ever_be_written); true exactly when it was printed.
bool report_unwritable(const char* name);

// "TEXT is not a number.": an argument that should be an offset.
void report_not_number(std::string_view text);

// "FIRST and SECOND are the same file.", the two names as they were typed.
void report_same_file(std::string_view first, std::string_view second);

} // namespace kit
