// The messages about files and arguments, one line each on standard output.
// Every name is shown as printable_name shows it, so that a message stays
// one line whatever the name holds.
#pragma once

#include "access.h"
#include "lock.h"
#include "output_set.h"
#include "replace.h"
#include "same_file.h"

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

// The message of a read that failed, by the one rule for inputs: a name that
// is not there or cannot be opened is "Unable to open NAME"; one that is
// there but is no file to read (a folder, a FIFO, a socket), or could not be
// read whole, is "Unable to read NAME". Nothing for ok.
FileMessage message_of(ReadOutcome outcome);

// Reports a read that failed as message_of tells; returns true when the read
// succeeded.
bool reported_read(ReadOutcome outcome, std::string_view name);

// Reports a failed write as its message; returns true when the write succeeded.
bool reported_write(WriteOutcome outcome, std::string_view name);

// "Unable to create NAME" for an output that can never be written (see
// can_ever_be_written); returns true when it can be.
bool reported_writable(const char* name);

// "TEXT is not a number.": an argument that should be an offset.
void report_not_number(std::string_view text);

// "FIRST and SECOND are the same file.", the two names as they were typed.
void report_same_file(std::string_view first, std::string_view second);

// Reports the first two of a run's files that are one file (see
// find_same_files); returns true when there are none.
bool reported_distinct_files(std::span<const RunFile> files);

// Reports a lock that could not be taken ("Unable to lock NAME"); returns
// true when every lock was taken.
bool reported_lock(const LockOutcome& outcome);

} // namespace kit
