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

// Runs on a thread of its own while the main thread goes on: the files are
// marked for removal and go when the process ends, which the default
// handler that comes next makes it do.
BOOL WINAPI remove_temporaries(DWORD) {
    for (Temporary& temporary : temporaries) {
        if (temporary.known != 0) {
            DeleteFileW(temporary.path);
        }
    }
    return FALSE;
}

} // namespace

void hold_ending_signals() {}
void release_ending_signals() {}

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
