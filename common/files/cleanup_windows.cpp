#include "cleanup.h"

#include <array>
#include <cwchar>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace kit {

namespace {

struct Temporary {
    wchar_t path[32768];
    volatile LONG known = 0;
};
std::array<Temporary, most_temporary_files> temporaries;
bool handlers_installed = false;

// The holds of the main thread, and the event set when the last is let go,
// which a handler that came meanwhile waits for.
volatile LONG holds = 0;
HANDLE released = nullptr;
// A signal the fault table delivered while the signals were held.
bool pending = false;

constexpr UINT ended_by_control_c = 0xC000013A;

void remove_temporary_files() {
    for (Temporary& temporary : temporaries) {
        if (temporary.known != 0) {
            DeleteFileW(temporary.path);
        }
    }
}

// Runs on a thread of its own while the main thread goes on: while the main
// thread holds the signals (a set's renames) it waits for them to be let
// go; then the files are removed, and the default handler that comes next
// ends the process.
BOOL WINAPI remove_temporaries(DWORD) {
    if (InterlockedCompareExchange(&holds, 0, 0) > 0 && released != nullptr) {
        WaitForSingleObject(released, INFINITE);
    }
    remove_temporary_files();
    return FALSE;
}

} // namespace

void hold_ending_signals() {
    if (released == nullptr) {
        released = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    }
    if (InterlockedIncrement(&holds) == 1 && released != nullptr) {
        ResetEvent(released);
    }
}

void release_ending_signals() {
    if (InterlockedDecrement(&holds) == 0) {
        if (released != nullptr) {
            SetEvent(released);
        }
        if (pending) {
            remove_temporary_files();
            ExitProcess(ended_by_control_c);
        }
    }
}

void deliver_ending_signal(int) {
    if (InterlockedCompareExchange(&holds, 0, 0) > 0) {
        pending = true;
        return;
    }
    remove_temporary_files();
    ExitProcess(ended_by_control_c);
}

TemporaryMark remove_on_ending_signal(const wchar_t* path) {
    if (!handlers_installed) {
        SetConsoleCtrlHandler(remove_temporaries, TRUE);
        handlers_installed = true;
    }
    const std::size_t length = std::wcslen(path);
    if (length >= sizeof temporaries[0].path / sizeof temporaries[0].path[0]) {
        return {};
    }
    for (std::size_t slot = 0; slot < temporaries.size(); ++slot) {
        Temporary& temporary = temporaries[slot];
        if (temporary.known == 0) {
            std::wmemcpy(temporary.path, path, length + 1);
            temporary.known = 1;
            return {static_cast<int>(slot)};
        }
    }
    return {};
}

void keep_on_ending_signal(TemporaryMark mark) {
    if (mark.slot >= 0) {
        temporaries[static_cast<std::size_t>(mark.slot)].known = 0;
    }
}

} // namespace kit
