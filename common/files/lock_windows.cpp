/*
 * Locks by named mutexes, which runs in one session share by building the same name from a volume
 * and file index. gather_keys finds the folder of a name, and the file itself when it has several
 * links, and opens a mutex for each without owning it. take then waits for ownership, and let_go
 * gives it back and closes the handle. Since the identity is needed for the mutex name, keys are
 * complete as soon as they are gathered.
 */
#include "lock_keys.h"

#include "handle_windows.h"
#include "names.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <system_error>

namespace kit {

namespace fs = std::filesystem;

namespace {

HANDLE handle_of(LockHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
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

// The mutex of a folder or a file; every run names it alike.
HANDLE mutex_of(int kind, std::uint64_t device, std::uint64_t index) {
    wchar_t name[96];
    // Volume 0x1a and index 0x2b give a folder the name Local\taito-f2-kit-d-1a-2b. Two full
    // 64-bit numbers make 54 characters, well within the buffer.
    std::swprintf(name, sizeof name / sizeof name[0], L"Local\\taito-f2-kit-%c-%llx-%llx",
                  kind == 0 ? L'd' : L'f', static_cast<unsigned long long>(device),
                  static_cast<unsigned long long>(index));
    // An existing mutex of that name is opened rather than refused. FALSE leaves it unowned, so
    // that ownership comes from take alone.
    return CreateMutexW(nullptr, FALSE, name);
}

bool add_key(int kind, const FileNode& node, std::size_t name, Keys& keys, std::size_t& count) {
    const HANDLE mutex = mutex_of(kind, node.device, node.index);
    if (mutex == nullptr) {
        return false;
    }
    keys[count++] = {kind, node.device, node.index, reinterpret_cast<LockHandle>(mutex), name};
    return true;
}

} // namespace

// Closing a handle does not give up ownership, so a taken mutex is released first; otherwise other
// runs would wait until the owning thread ends. ReleaseMutex has to be called on the thread that
// took it.
void let_go(LockHandle handle, bool taken) {
    if (taken) {
        ReleaseMutex(handle_of(handle));
    }
    CloseHandle(handle_of(handle));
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

// Waits in two stretches so that the notice can be given between them: with a limit of 10 seconds,
// about one second, then the other nine. A limit of 0 makes one try with no wait.
Taken take(LockHandle handle, const char* name, LockWait& wait) {
    for (;;) {
        const Clock::time_point now = Clock::now();
        const Clock::time_point until =
            wait.noticed ? wait.deadline
                         : std::min(wait.deadline, wait.start + std::chrono::seconds(1));
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until > now ? until - now : Clock::duration::zero());
        const DWORD waited =
            WaitForSingleObject(handle_of(handle), static_cast<DWORD>(left.count()));
        // WAIT_ABANDONED means the owner ended without releasing the mutex; ownership has passed
        // to this thread all the same.
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            return Taken::yes;
        }
        if (waited != WAIT_TIMEOUT) {
            return Taken::failed;
        }
        if (Clock::now() >= wait.deadline) {
            return Taken::timed_out;
        }
        if (!wait.noticed) {
            if (wait.notice != nullptr) {
                wait.notice(name);
            }
            // Set even without a notice function, as it is also what moves the next wait on to the
            // deadline.
            wait.noticed = true;
        }
    }
}

} // namespace kit
