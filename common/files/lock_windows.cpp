#include "lock_keys.h"

#include "handle_windows.h"
#include "names.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <new>
#include <system_error>

namespace kit {

namespace fs = std::filesystem;

namespace {

// A lock on Windows: the mutex, and the count of turns kept beside it in a
// mapping of the session, which every run that takes the mutex adds one to,
// so that a waiter sees the lock change hands. The mapping is there while a
// run has it open; without it (it could not be made) a wait is bounded from
// its start.
struct WindowsLock {
    HANDLE mutex;
    HANDLE turns;
    volatile LONG* count;
};

WindowsLock& lock_of(LockHandle handle) {
    return *reinterpret_cast<WindowsLock*>(handle);
}

struct FileNode {
    bool found;
    std::uint64_t device;
    std::uint64_t index;
    DWORD links;
};

// Failure gives zero links, which gather_keys relies on: a file not there yet then counts as
// having no other names.
FileNode node_of(const fs::path& path) {
    const Handle file(CreateFileW(path.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.is_open()) {
        return {false, 0, 0, 0};
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(file.get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.get(), &information)) {
        return {false, 0, 0, 0};
    }
    return {true, information.dwVolumeSerialNumber,
            static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 |
                information.nFileIndexLow,
            information.nNumberOfLinks};
}

// The mutex of a folder or a file, and its count of turns; every run names
// them alike.
LockHandle lock_named(int kind, std::uint64_t device, std::uint64_t index) {
    wchar_t name[96];
    std::swprintf(name, sizeof name / sizeof name[0], L"Local\\taito-f2-kit-%c-%llx-%llx",
                  kind == 0 ? L'd' : L'f', static_cast<unsigned long long>(device),
                  static_cast<unsigned long long>(index));
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    if (mutex == nullptr) {
        return 0;
    }
    auto* lock = new (std::nothrow) WindowsLock{mutex, nullptr, nullptr};
    if (lock == nullptr) {
        CloseHandle(mutex);
        return 0;
    }
    std::wcscat(name, L"-turns");
    lock->turns =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), name);
    if (lock->turns != nullptr) {
        lock->count = static_cast<volatile LONG*>(
            MapViewOfFile(lock->turns, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG)));
    }
    return reinterpret_cast<LockHandle>(lock);
}

bool add_key(int kind, const FileNode& node, std::size_t name, Keys& keys, std::size_t& count) {
    const LockHandle lock = lock_named(kind, node.device, node.index);
    if (lock == 0) {
        return false;
    }
    keys[count++] = {kind, node.device, node.index, lock, name};
    return true;
}

LONG turns_of(const WindowsLock& lock) {
    return lock.count == nullptr ? 0 : InterlockedCompareExchange(lock.count, 0, 0);
}

} // namespace

void let_go(LockHandle handle, bool taken) {
    WindowsLock* lock = &lock_of(handle);
    if (taken) {
        ReleaseMutex(lock->mutex);
    }
    if (lock->count != nullptr) {
        UnmapViewOfFile(const_cast<LONG*>(lock->count));
    }
    if (lock->turns != nullptr) {
        CloseHandle(lock->turns);
    }
    CloseHandle(lock->mutex);
    delete lock;
}

bool gather_keys(const char* name, std::size_t position, Keys& keys, std::size_t& count) {
    if (*name == '\0') {
        return true;
    }
    const fs::path path = path_of_name(name);
    const FileNode file = node_of(path);
    std::error_code error;
    const bool exists = fs::exists(path, error);
    if (exists && !file.found) {
        return true; // a device or a pipe
    }
    // The parent is taken from the resolved path, so a link locks the folder of its target and not
    // the one the link lies in.
    const FileNode folder = node_of(resolved_path(name).parent_path());
    if (!folder.found) {
        return true; // no folder to create the file in
    }
    if (!add_key(0, folder, position, keys, count)) {
        return false;
    }
    // If the second key fails, the folder's key is already counted, and the caller closes it.
    return file.links <= 1 || add_key(1, file, position, keys, count);
}

// Known from the start on Windows: the mutex is named after them.
bool identify_key(LockKey&) {
    return true;
}

// Waited for in slices, so that a new holder, seen by the count of turns,
// starts the bound again.
Taken take(LockHandle handle, const char* name, LockWait& wait) {
    const WindowsLock& lock = lock_of(handle);
    const auto slice = std::chrono::milliseconds(100);
    LONG turns = turns_of(lock);
    Clock::time_point since = Clock::now();
    for (;;) {
        const Clock::time_point now = Clock::now();
        Clock::time_point until = std::min(since + wait.limit, now + slice);
        if (!wait.noticed) {
            until = std::min(until, std::max(now, wait.start + std::chrono::seconds(1)));
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until > now ? until - now : Clock::duration::zero());
        const DWORD waited = WaitForSingleObject(lock.mutex, static_cast<DWORD>(left.count()));
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            if (lock.count != nullptr) {
                InterlockedIncrement(lock.count);
            }
            return Taken::yes;
        }
        if (waited != WAIT_TIMEOUT) {
            return Taken::failed;
        }
        const Clock::time_point later = Clock::now();
        if (const LONG current = turns_of(lock); current != turns) {
            turns = current; // a new holder: the bound counts from here
            since = later;
        }
        if (later - since >= wait.limit) {
            return Taken::timed_out;
        }
        if (!wait.noticed && later - wait.start >= std::chrono::seconds(1)) {
            if (wait.notice != nullptr) {
                wait.notice(name);
            }
            wait.noticed = true;
        }
    }
}

} // namespace kit
