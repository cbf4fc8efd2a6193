#include "cleanup.h"

#include <array>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace kit {

namespace {

// The state the signal handler reads: written only while the signals are
// held, so that the handler never sees it half changed.
struct Temporary {
    char name[256];
    volatile std::sig_atomic_t folder = -1;
};
std::array<Temporary, most_temporary_files> temporaries;
bool handlers_installed = false;
int holds = 0;
sigset_t mask_before_hold;

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t held_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : ending_signals) {
        sigaddset(&set, signal_number);
    }
    return set;
}

// Only async-signal-safe calls: the files go, then the default action is
// put back and the signal raised again, which ends the program once this
// handler returns. The three signals stay blocked until then: a second
// signal (a supervisor that signals the process and then its group) waits
// instead of ending the program before the files are gone, which it would
// under SA_RESETHAND, since Linux then delivers a signal within its own
// handler.
void remove_temporaries_and_end(int signal_number) {
    for (Temporary& temporary : temporaries) {
        const int folder = temporary.folder;
        if (folder >= 0) {
            unlinkat(folder, temporary.name, 0);
        }
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal_number, &fallback, nullptr);
    raise(signal_number);
}

// Called while the signals are held: the handler is put in place at once and
// the action found before is put back when it was not the default, so that a
// signal waiting meanwhile meets only the action it is meant for (one that is
// ignored again is dropped).
void install_handlers() {
    struct sigaction action {};
    action.sa_handler = remove_temporaries_and_end;
    action.sa_mask = held_signals();
    for (const int signal_number : ending_signals) {
        struct sigaction current {};
        if (sigaction(signal_number, &action, &current) == 0 &&
            (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0)) {
            sigaction(signal_number, &current, nullptr);
        }
    }
}

} // namespace

void hold_ending_signals() {
    if (holds++ == 0) {
        const sigset_t set = held_signals();
        pthread_sigmask(SIG_BLOCK, &set, &mask_before_hold);
    }
}

void release_ending_signals() {
    if (--holds == 0) {
        pthread_sigmask(SIG_SETMASK, &mask_before_hold, nullptr);
    }
}

TemporaryMark remove_on_ending_signal(int folder, const char* name) {
    if (!handlers_installed) {
        install_handlers();
        handlers_installed = true;
    }
    const std::size_t length = std::strlen(name);
    if (length >= sizeof temporaries[0].name) {
        return {};
    }
    for (std::size_t slot = 0; slot < temporaries.size(); ++slot) {
        Temporary& temporary = temporaries[slot];
        if (temporary.folder < 0) {
            std::memcpy(temporary.name, name, length + 1);
            temporary.folder = folder;
            return {static_cast<int>(slot)};
        }
    }
    return {};
}

void deliver_ending_signal(int signal_number) {
    raise(signal_number);
}

void keep_on_ending_signal(TemporaryMark mark) {
    if (mark.slot >= 0) {
        temporaries[static_cast<std::size_t>(mark.slot)].folder = -1;
    }
}

} // namespace kit
