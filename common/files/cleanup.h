// The temporary files of a run's writes, removed when the run is ended by
// SIGINT, SIGTERM or SIGHUP (on Windows by Ctrl+C, Ctrl+Break or the console
// being closed) before they were renamed into place. The program then ends
// as that signal ends it by default, with the usual status; a signal the
// program was started ignoring (nohup) stays ignored, and a handler the
// program set up itself is left alone.
#pragma once

#include <cstddef>

namespace kit {

// Between these two calls the three signals wait; one that came in the
// meantime is delivered by release_ending_signals. Creating a temporary
// file and naming it below, and renaming it and forgetting it, happen in
// between, so that no signal comes between a step and its bookkeeping.
// Holds nest: the signals come once the outermost hold is let go. Nothing is
// held on Windows.
void hold_ending_signals();
void release_ending_signals();

// The most temporary files waiting at once: a run's set of outputs.
constexpr std::size_t most_temporary_files = 64;

// A temporary file kept for removal; `slot` is -1 when it could not be kept
// (too many at once, or a name too long), and the file is then not removed.
struct TemporaryMark {
    int slot = -1;
};

#ifdef _WIN32
// The temporary file, by its full path; it must be open with FILE_SHARE_DELETE
// so that it can be removed while open.
TemporaryMark remove_on_ending_signal(const wchar_t* path);
#else
// The temporary file, by its name in a folder open as `folder`, which must
// stay open until keep_on_ending_signal; called while the signals are held.
TemporaryMark remove_on_ending_signal(int folder, const char* name);
#endif

// Forgets a temporary file: it was renamed into place or removed. Called
// while the signals are held.
void keep_on_ending_signal(TemporaryMark mark);

// Has the ending signal delivered to the program now, as if it came from
// outside (the test build's fault table): on the Unix systems it is raised,
// and waits while the signals are held; on Windows it is taken as the
// console's Ctrl+C, by the same steps as the handler.
void deliver_ending_signal(int signal_number);

} // namespace kit
