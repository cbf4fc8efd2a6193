// The messages about files and arguments, one line each on standard output.
#pragma once

#include "access.h"
#include "lock.h"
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

// Reports a read that failed: "Unable to open NAME" for a file that is not
// there, "Unable to read NAME" for one that exists but could not be read
// whole. Returns true when the read succeeded.
bool reported_read(ReadOutcome outcome, std::string_view name);

// Reports a failed write as its message; returns true when the write succeeded.
bool reported_write(WriteOutcome outcome, std::string_view name);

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
