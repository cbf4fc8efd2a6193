#include "cleanup.h"

#include <csignal>
#include <cstring>

#ifdef _WIN32
#include <cwchar>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace kit {

namespace {

// The state the signal handler reads: written only while the signals are
// held, so that the handler never sees it half changed.
#ifdef _WIN32
wchar_t temporary_path[32768];
volatile LONG temporary_known = 0;
#else
char temporary_name[256];
volatile std::sig_atomic_t temporary_folder = -1;
#endif
bool handlers_installed = false;

#ifdef _WIN32

// Runs on a thread of its own while the main thread goes on: the file is
// marked for removal and goes when the process ends, which the default
// handler that comes next makes it do.
BOOL WINAPI remove_temporary(DWORD) {
    if (temporary_known != 0) {
        DeleteFileW(temporary_path);
    }
    return FALSE;
}

void install_handlers() {
    SetConsoleCtrlHandler(remove_temporary, TRUE);
}

#else

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t held_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : ending_signals) {
        sigaddset(&set, signal_number);
    }
    return set;
}

sigset_t mask_before_hold;

// Only async-signal-safe calls: the file goes, then the signal is raised
// again under its default action (put back on entry by SA_RESETHAND), which
// ends the program once this handler returns.
void remove_temporary_and_end(int signal_number) {
    const int folder = temporary_folder;
    if (folder >= 0) {
        unlinkat(folder, temporary_name, 0);
    }
    raise(signal_number);
}

// Called while the signals are held: the handler is put in place at once and
// the action found before is put back when it was not the default, so that a
// signal waiting meanwhile meets only the action it is meant for (one that is
// ignored again is dropped).
void install_handlers() {
    struct sigaction action {};
    action.sa_handler = remove_temporary_and_end;
    action.sa_mask = held_signals();
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    for (const int signal_number : ending_signals) {
        struct sigaction current {};
        if (sigaction(signal_number, &action, &current) == 0 &&
            (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0)) {
            sigaction(signal_number, &current, nullptr);
        }
    }
}

#endif

} // namespace

#ifdef _WIN32

void hold_ending_signals() {}
void release_ending_signals() {}

bool remove_on_ending_signal(const wchar_t* path) {
    if (!handlers_installed) {
        install_handlers();
        handlers_installed = true;
    }
    const std::size_t length = std::wcslen(path);
    if (length >= sizeof temporary_path / sizeof temporary_path[0]) {
        return false;
    }
    temporary_known = 0;
    std::wmemcpy(temporary_path, path, length + 1);
    temporary_known = 1;
    return true;
}

void keep_on_ending_signal() {
    temporary_known = 0;
}

#else

void hold_ending_signals() {
    const sigset_t set = held_signals();
    pthread_sigmask(SIG_BLOCK, &set, &mask_before_hold);
}

void release_ending_signals() {
    pthread_sigmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

bool remove_on_ending_signal(int folder, const char* name) {
    if (!handlers_installed) {
        install_handlers();
        handlers_installed = true;
    }
    const std::size_t length = std::strlen(name);
    if (length >= sizeof temporary_name) {
        return false;
    }
    temporary_folder = -1;
    std::memcpy(temporary_name, name, length + 1);
    temporary_folder = folder;
    return true;
}

void keep_on_ending_signal() {
    temporary_folder = -1;
}

#endif

} // namespace kit
