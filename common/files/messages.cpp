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
    case FileMessage::unable_to_lock:
        return "Unable to lock %.*s\n";
    case FileMessage::invalid:
        return "%.*s is an invalid file.\n";
    }
    return "%.*s\n";
}

int length_of(std::string_view text) {
    return static_cast<int>(text.size());
}

} // namespace

void report(FileMessage message, std::string_view name) {
    std::printf(format_of(message), length_of(name), name.data());
}

bool reported_read(ReadOutcome outcome, std::string_view name) {
    switch (outcome) {
    case ReadOutcome::ok:
        return true;
    case ReadOutcome::missing:
        report(FileMessage::unable_to_open, name);
        return false;
    case ReadOutcome::cannot_open:
    case ReadOutcome::failed:
    case ReadOutcome::too_large:
        break;
    }
    report(FileMessage::unable_to_read, name);
    return false;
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

void report_not_number(std::string_view text) {
    std::printf("%.*s is not a number.\n", length_of(text), text.data());
}

void report_same_file(std::string_view first, std::string_view second) {
    std::printf("%.*s and %.*s are the same file.\n", length_of(first), first.data(),
                length_of(second), second.data());
}

bool reported_distinct_files(std::span<const RunFile> files) {
    const std::optional<FilePair> same = find_same_files(files);
    if (same) {
        report_same_file(files[same->first].name, files[same->second].name);
    }
    return !same;
}

bool reported_lock(const LockOutcome& outcome) {
    if (!outcome.locked) {
        report(FileMessage::unable_to_lock, outcome.failed_name);
    }
    return outcome.locked;
}

} // namespace kit
