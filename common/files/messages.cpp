#include "messages.h"

#include <cstdio>

namespace kit {

namespace {

const char* format_of(FileMessage message) {
    switch (message) {
    case FileMessage::unable_to_open:
        return "Unable to open %.*s\n";
    case FileMessage::unable_to_read:
        return "Unable to read %.*s\n";
    case FileMessage::unable_to_create:
        return "Unable to create %.*s\n";
    case FileMessage::unable_to_write:
        return "Unable to write %.*s\n";
    case FileMessage::invalid:
        return "%.*s is an invalid file.\n";
    }
    return "%.*s\n";
}

} // namespace

void report(FileMessage message, std::string_view name) {
    std::printf(format_of(message), static_cast<int>(name.size()), name.data());
}

bool reported_write(WriteOutcome outcome, std::string_view name) {
    switch (outcome) {
    case WriteOutcome::ok:
        return true;
    case WriteOutcome::cannot_create:
        report(FileMessage::unable_to_create, name);
        return false;
    case WriteOutcome::cannot_write:
        report(FileMessage::unable_to_write, name);
        return false;
    }
    return false;
}

} // namespace kit
