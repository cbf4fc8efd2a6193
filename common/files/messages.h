// The messages about files, one line each on standard output.
#pragma once

#include "replace.h"

#include <string_view>

namespace kit {

enum class FileMessage {
    unable_to_open,
    unable_to_read,
    unable_to_create,
    unable_to_write,
    invalid
};

void report(FileMessage message, std::string_view name);

// Reports a failed write as its message; returns true when the write succeeded.
bool reported_write(WriteOutcome outcome, std::string_view name);

} // namespace kit
