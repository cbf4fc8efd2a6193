#include "lock.h"

#include "access.h"
#include "same_file.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <cwchar>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kit {

namespace fs = std::filesystem;

namespace {

// One lock to take: folders come before files, each kind in the order of
// device and inode, which every run sees alike.
struct LockKey {
    int kind; // 0: a folder, 1: a file
    std::uint64_t device;
    std::uint64_t index;
    LockHandle handle; // what the lock is taken on
    std::size_t name;  // the name it is taken for
};

bool comes_before(const LockKey& first, const LockKey& second) {
    if (first.kind != second.kind) {
        return first.kind < second.kind;
    }
    if (first.device != second.device) {
        return first.device < second.device;
    }
    return first.index < second.index;
}

bool same_key(const LockKey& first, const LockKey& second) {
    return first.kind == second.kind && first.device == second.device &&
           first.index == second.index;
}

using Keys = std::array<LockKey, 2 * most_locked_files>;

// The folder of the file a name stands for, or empty when the name needs no
// lock.
fs::path folder_of(const char* name) {
    return resolved_path(name).parent_path();
}

#ifdef _WIN32

void let_go(LockHandle handle, bool taken) {
    if (taken) {
        ReleaseMutex(handle);
    }
    CloseHandle(handle);
}

struct FileNode {
    bool found;
    std::uint64_t device;
    std::uint64_t index;
    DWORD links;
};

FileNode node_of(const fs::path& path) {
    const HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {false, 0, 0, 0};
    }
    BY_HANDLE_FILE_INFORMATION information;
    const bool disk = GetFileType(file) == FILE_TYPE_DISK;
    const bool known = disk && GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!known) {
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
    std::swprintf(name, sizeof name / sizeof name[0], L"Local\\taito-f2-kit-%c-%llx-%llx",
                  kind == 0 ? L'd' : L'f', static_cast<unsigned long long>(device),
                  static_cast<unsigned long long>(index));
    return CreateMutexW(nullptr, FALSE, name);
}

bool add_key(int kind, const FileNode& node, std::size_t name, Keys& keys, std::size_t& count) {
    const HANDLE mutex = mutex_of(kind, node.device, node.index);
    if (mutex == nullptr) {
        return false;
    }
    keys[count++] = {kind, node.device, node.index, mutex, name};
    return true;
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
    const FileNode folder = node_of(folder_of(name));
    if (!folder.found) {
        return true; // no folder to create the file in
    }
    if (!add_key(0, folder, position, keys, count)) {
        return false;
    }
    return file.links <= 1 || add_key(1, file, position, keys, count);
}

// Known from the start on Windows: the mutex is named after them.
bool identify_key(LockKey&) {
    return true;
}

bool take(LockHandle handle) {
    const DWORD waited = WaitForSingleObject(handle, INFINITE);
    return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

#else

void let_go(LockHandle handle, bool) {
    close(handle); // lets go of the lock too
}

// The key's device and inode are taken only when there are keys to order
// (identify_key).
bool add_key(int kind, int descriptor, std::size_t name, Keys& keys, std::size_t& count) {
    keys[count++] = {kind, 0, 0, descriptor, name};
    return true;
}

bool identify_key(LockKey& key) {
    struct stat status {};
    if (fstat(key.handle, &status) != 0) {
        return false;
    }
    key.device = static_cast<std::uint64_t>(status.st_dev);
    key.index = static_cast<std::uint64_t>(status.st_ino);
    return true;
}

// Whether the folder of a name that is no link, or is not there, is the
// folder its text names: its last part is a file's name and no part before
// it goes up (after a link, ".." leads where the link's target is, which the
// resolved path tells).
bool folder_is_in_text(const fs::path& path) {
    const fs::path last = path.filename();
    if (last.empty() || last == "." || last == "..") {
        return false;
    }
    for (const fs::path& part : path.parent_path()) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

fs::path folder_to_lock(const char* name, const NameLook& look) {
    const fs::path path(name);
    if (look.looked && (look.error == 0 || look.error == ENOENT) && folder_is_in_text(path)) {
        return path.has_parent_path() ? path.parent_path() : fs::path(".");
    }
    return folder_of(name);
}

bool gather_keys(const char* name, std::size_t position, Keys& keys, std::size_t& count) {
    if (*name == '\0') {
        return true;
    }
    const NameLook look = look_at_name(name);
    if (look.alias >= 0) {
        return true;
    }
    struct stat file = look.status;
    const bool exists = look.looked ? look.error == 0 : stat(name, &file) == 0;
    if (exists && !S_ISREG(file.st_mode)) {
        return true; // a device, a pipe or a folder: never replaced
    }
    const int folder = open(folder_to_lock(name, look).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return errno == ENOENT || errno == ENOTDIR; // nowhere to create the file
    }
    if (!add_key(0, folder, position, keys, count)) {
        return false;
    }
    if (!exists || file.st_nlink <= 1) {
        return true;
    }
    const int linked = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A file that may not be read cannot be preloaded: the preload says so.
    return linked < 0 || add_key(1, linked, position, keys, count);
}

bool take(LockHandle handle) {
    int result = 0;
    do {
        result = flock(handle, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

#endif

// A run has a handful of keys: they are sorted by insertion.
void put_in_order(Keys& keys, std::size_t count) {
    for (std::size_t k = 1; k < count; ++k) {
        for (std::size_t j = k; j > 0 && comes_before(keys[j], keys[j - 1]); --j) {
            std::swap(keys[j], keys[j - 1]);
        }
    }
}

void let_go_of_keys(Keys& keys, std::size_t count, std::size_t taken) {
    for (std::size_t k = 0; k < count; ++k) {
        let_go(keys[k].handle, k < taken);
    }
}

} // namespace

LockOutcome lock_for_update(std::span<const char* const> names, FileLocks& locks) {
    release_locks(locks);
    if (names.size() > most_locked_files) {
        return {false, names[most_locked_files]};
    }
    Keys keys{};
    std::size_t count = 0;
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (!gather_keys(names[n], n, keys, count)) {
            let_go_of_keys(keys, count, 0);
            return {false, names[n]};
        }
    }
    // One key needs no order.
    for (std::size_t k = 0; count > 1 && k < count; ++k) {
        if (!identify_key(keys[k])) {
            const std::size_t failed = keys[k].name;
            let_go_of_keys(keys, count, 0);
            return {false, names[failed]};
        }
    }
    put_in_order(keys, count);
    // Two names in one folder need the folder's lock once.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (kept > 0 && same_key(keys[kept - 1], keys[k])) {
            let_go(keys[k].handle, false);
        } else {
            keys[kept++] = keys[k];
        }
    }
    for (std::size_t k = 0; k < kept; ++k) {
        if (!take(keys[k].handle)) {
            let_go_of_keys(keys, kept, k);
            return {false, names[keys[k].name]};
        }
    }
    for (std::size_t k = 0; k < kept; ++k) {
        locks.held[k] = keys[k].handle;
    }
    locks.count = kept;
    return {true, nullptr};
}

void release_locks(FileLocks& locks) {
    for (std::size_t k = 0; k < locks.count; ++k) {
        let_go(locks.held[k], true);
    }
    locks.count = 0;
}

FileLocks::~FileLocks() {
    release_locks(*this);
}

} // namespace kit
