// The temporary file of a write, removed when the run is ended by SIGINT,
// SIGTERM or SIGHUP (on Windows by Ctrl+C, Ctrl+Break or the console being
// closed) before the file was renamed into place. The program then ends as
// that signal ends it by default, with the usual status; a signal the
// program was started ignoring (nohup) stays ignored, and a handler the
// program set up itself is left alone.
#pragma once

#include <cstddef>

namespace kit {

// Between these two calls the three signals wait; one that came in the
// meantime is delivered by release_ending_signals. Creating the temporary
// file and naming it below, and renaming it and forgetting it, happen in
// between, so that no signal comes between a step and its bookkeeping.
// Nothing is held on Windows.
void hold_ending_signals();
void release_ending_signals();

#ifdef _WIN32
// The temporary file, by its full path; it must be open with FILE_SHARE_DELETE
// so that it can be removed while open. False when the path is too long to
// be kept (the file is then not removed).
bool remove_on_ending_signal(const wchar_t* path);
#else
// The temporary file, by its name in a folder open as `folder`, which must
// stay open until keep_on_ending_signal; called while the signals are held.
// False when the name is too long to be kept (the file is then not removed).
bool remove_on_ending_signal(int folder, const char* name);
#endif

// Forgets the temporary file: it was renamed into place or removed.
void keep_on_ending_signal();

// One temporary file is kept at a time: the programs write their files one
// after another, from one thread.

} // namespace kit
