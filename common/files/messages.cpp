/*
 * Turns the outcomes of file work into lines on message_stream(). The plain file messages run
 * through report, which picks a format by FileMessage; the ones that show more than a name print
 * with a format of their own. Names are passed through printable_name first, and the length
 * printed is that of the escaped text, which can be longer than the name. The report_failure
 * overloads print nothing and return false on success, so callers can chain them as conditions.
 */
#include "messages.h"

#include "console.h"
#include "names.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace kit {

namespace {

// Every format must hold exactly one "%.*s", since report passes one length and one pointer
// whichever is chosen.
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
    // Reached only by a value outside the enumerators; the name is still shown.
    return "%.*s\n";
}

// The precision of "%.*s" is read as an int, so a size_t passed straight through the variable
// arguments would be undefined behaviour.
int length_of(std::string_view text) {
    return static_cast<int>(text.size());
}

} // namespace

void report(FileMessage message, std::string_view name) {
    const std::string shown = printable_name(name);
    std::fprintf(kit::message_stream(), format_of(message), length_of(shown), shown.data());
}

FileMessage message_of(ReadOutcome outcome) {
    switch (outcome) {
    case ReadOutcome::missing:
    case ReadOutcome::cannot_open:
        return FileMessage::unable_to_open;
    // ok has no message of its own and would come out as unable_to_read, so a caller has to rule
    // it out first, as report_failure does.
    case ReadOutcome::ok:
    case ReadOutcome::not_a_file:
    case ReadOutcome::failed:
    case ReadOutcome::too_large:
        break;
    }
    return FileMessage::unable_to_read;
}

bool report_failure(ReadOutcome outcome, std::string_view name) {
    if (outcome == ReadOutcome::ok) {
        return false;
    }
    report(message_of(outcome), name);
    return true;
}

bool report_failure(WriteOutcome outcome, std::string_view name) {
    switch (outcome) {
    case WriteOutcome::ok:
        return false;
    case WriteOutcome::cannot_create:
        report(FileMessage::unable_to_create, name);
        return true;
    case WriteOutcome::cannot_write:
        break;
    }
    report(FileMessage::unable_to_write, name);
    return true;
}

bool report_failure(const ExistingOutput& found, std::string_view name, OutputRole role) {
    const std::string shown = printable_name(name);
    switch (found.fit) {
    case OutputFit::fits:
        return false;
    case OutputFit::other_kind:
        std::fprintf(kit::message_stream(), "%.*s is %s; remove it first to write %s there.\n",
                     length_of(shown), shown.data(), kind_words(found.kind), role_words(role));
        return true;
    case OutputFit::wrong_length:
        break;
    }
    // The sizes are cast to long long to match "%lld" whatever integer type they have.
    std::fprintf(kit::message_stream(),
                 "%.*s is %lld bytes long; %s is %lld; remove it first to write one there.\n",
                 length_of(shown), shown.data(), static_cast<long long>(found.size),
                 role_words(role), static_cast<long long>(role_length(role)));
    return true;
}

bool report_foreign_output(std::span<const PlannedOutput> outputs) {
    // any_of stops at the first true, so at most one output is reported and later ones are not
    // checked. A null or empty name is passed over before check_existing_output sees it.
    return std::any_of(outputs.begin(), outputs.end(), [](const PlannedOutput& output) {
        return output.name != nullptr && *output.name != '\0' &&
               report_failure(check_existing_output(output.name, output.role), output.name,
                              output.role);
    });
}

bool report_unwritable(const char* name) {
    if (can_ever_be_written(name)) {
        return false;
    }
    report(FileMessage::unable_to_create, name);
    return true;
}

void report_not_number(std::string_view text) {
    const std::string shown = printable_name(text);
    std::fprintf(kit::message_stream(), "%.*s is not a number.\n", length_of(shown), shown.data());
}

void report_same_file(std::string_view first, std::string_view second) {
    const std::string one = printable_name(first);
    const std::string other = printable_name(second);
    std::fprintf(kit::message_stream(), "%.*s and %.*s are the same file.\n", length_of(one),
                 one.data(), length_of(other), other.data());
}

bool report_failure(const std::optional<FilePair>& same, std::span<const RunFile> files) {
    if (!same) {
        return false;
    }
    // The pair holds positions in `files`, so this must be the same list, in the same order, that
    // the search was given.
    report_same_file(files[same->first].name, files[same->second].name);
    return true;
}

void report_lock_wait(const char* name) {
    const std::string shown = printable_name(name);
    std::fprintf(kit::message_stream(), "Waiting for another run to finish with %.*s.\n",
                 length_of(shown), shown.data());
    // Without the flush a buffered stream could hold the notice back until after the wait it
    // announces.
    std::fflush(message_stream());
}

bool report_failure(const LockOutcome& outcome) {
    if (outcome.locked) {
        return false;
    }
    // Tested before the lock message because this failure is about the setting's text, not about a
    // file, and failed_name is read only when bad_wait is null.
    if (outcome.bad_wait != nullptr) {
        const std::string shown = printable_name(outcome.bad_wait);
        std::fprintf(message_stream(),
                     "KIT_LOCK_WAIT is %.*s; give a whole number of seconds from 0 to 86400.\n",
                     length_of(shown), shown.data());
        return true;
    }
    report(FileMessage::unable_to_lock, outcome.failed_name);
    return true;
}

} // namespace kit
