#include "replace.h"

#include "access.h"
#include "cleanup.h"
#include "same_file.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kit {

namespace {

namespace fs = std::filesystem;

// The start of the character that holds the unit at `index` of a native
// name: a name is cut between characters, not inside a UTF-8 sequence nor
// (on Windows) between the two halves of a UTF-16 surrogate pair, which no
// longer converts to UTF-8.
std::size_t first_of_character(const fs::path::string_type& name, std::size_t index) {
    const auto inside = [](fs::path::value_type unit) {
        const auto value = static_cast<std::uint32_t>(unit);
        return sizeof unit == 1 ? (value & 0xC0u) == 0x80u : (value & 0xFC00u) == 0xDC00u;
    };
    while (index > 0 && inside(name[index])) {
        --index;
    }
    return index;
}

// The temporary file's name in the target's folder: a dot, the start of the
// target's name, a random suffix. The target's name is cut so that a target
// whose name is near the file system's limit still gets a temporary file
// that may be created.
fs::path temporary_name(const fs::path& target_name, unsigned random) {
    constexpr std::size_t longest_kept_name = 64;
    fs::path::string_type kept = target_name.native();
    if (kept.size() > longest_kept_name) {
        kept.resize(first_of_character(kept, longest_kept_name));
    }
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", random);
    fs::path name = ".";
    name += kept;
    name += suffix;
    return name;
}

// Attempts at a temporary name before giving up: another file of the same
// name is all but impossible, so a clash means something else is wrong.
constexpr int temporary_attempts = 16;

} // namespace

#ifdef _WIN32

namespace {

// The file that a name stands for: symbolic links are followed, so that the
// file they point to is replaced and the link stays.
fs::path resolved_target(const char* name) {
    fs::path path = path_of_name(name);
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hops) {
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            break;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

// Writes the bytes, flushes them to the disk and closes the stream; false
// when any of it failed. With `cut` the file is cut to the bytes' length.
bool write_flush_close(std::FILE* stream, std::span<const std::uint8_t> bytes, bool cut) {
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    written = std::fflush(stream) == 0 && written;
    const int descriptor = _fileno(stream);
    if (cut) {
        written = written && _chsize_s(descriptor, static_cast<__int64>(bytes.size())) == 0;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    written = written && (GetFileType(handle) != FILE_TYPE_DISK || FlushFileBuffers(handle));
    return std::fclose(stream) == 0 && written;
}

WriteOutcome write_directly(const fs::path& target, std::span<const std::uint8_t> bytes) {
    std::FILE* stream = open_file(target.string().c_str(), "wb");
    if (stream == nullptr) {
        return WriteOutcome::cannot_create;
    }
    return write_flush_close(stream, bytes, false) ? WriteOutcome::ok : WriteOutcome::cannot_write;
}

// The number of names a file has; 1 when it cannot be told.
DWORD link_count(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    BY_HANDLE_FILE_INFORMATION information;
    return GetFileInformationByHandle(handle, &information) ? information.nNumberOfLinks : 1;
}

// A new file beside the target, created exclusively under a name of its own,
// open so that it may be removed while open (which a Ctrl+C does).
std::FILE* create_temporary(const fs::path& target, fs::path& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
        temporary = target.parent_path() /
                    temporary_name(target.filename(), static_cast<unsigned>(random()));
        const HANDLE file =
            CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            remove_on_ending_signal(temporary.c_str());
            const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
            std::FILE* stream = descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
            if (stream == nullptr) {
                if (descriptor < 0) {
                    CloseHandle(file);
                } else {
                    _close(descriptor);
                }
                DeleteFileW(temporary.c_str());
                keep_on_ending_signal();
            }
            return stream;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return nullptr;
        }
    }
    return nullptr;
}

// Renames the temporary file over the target. Another program that has the
// target open for a moment (a virus scanner, an indexer, another run looking
// at it before it waits for its lock) makes the rename fail for that moment:
// it is tried again for a while.
bool rename_into_place(const fs::path& temporary, const fs::path& target) {
    constexpr int attempts = 50;
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = GetLastError();
        if (attempt == attempts ||
            (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
            return false;
        }
        Sleep(10);
    }
}

WriteOutcome replace_file(const fs::path& target, std::span<const std::uint8_t> bytes) {
    fs::path temporary;
    std::FILE* stream = create_temporary(target, temporary);
    if (stream == nullptr) {
        return WriteOutcome::cannot_create;
    }
    const bool written =
        write_flush_close(stream, bytes, false) && rename_into_place(temporary, target);
    if (!written) {
        DeleteFileW(temporary.c_str());
    }
    keep_on_ending_signal();
    return written ? WriteOutcome::ok : WriteOutcome::cannot_write;
}

} // namespace

WriteOutcome write_file(const char* name, std::span<const std::uint8_t> bytes) {
    const fs::path target = resolved_target(name);
    std::error_code error;
    const fs::file_status old = fs::status(target, error);
    // An empty name or one ending in a separator names no file, and a target
    // whose state cannot be learnt (a loop of symbolic links, a folder that may
    // not be searched) is not one that may be created; nothing is touched then.
    if (target.filename().empty() || !fs::status_known(old)) {
        return WriteOutcome::cannot_create;
    }
    if (!fs::exists(old)) {
        return replace_file(target, bytes);
    }
    if (fs::is_directory(old)) {
        return WriteOutcome::cannot_create;
    }
    if (!fs::is_regular_file(old)) {
        return write_directly(target, bytes); // a device or a pipe
    }
    // A file is written only when it may be: it is not read-only and it opens
    // for update.
    constexpr fs::perms any_write =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((old.permissions() & any_write) == fs::perms::none) {
        return WriteOutcome::cannot_create;
    }
    std::FILE* stream = open_file(target.string().c_str(), "r+b");
    if (stream == nullptr) {
        return WriteOutcome::cannot_create;
    }
    if (link_count(stream) > 1) {
        return write_flush_close(stream, bytes, true) ? WriteOutcome::ok
                                                      : WriteOutcome::cannot_write;
    }
    std::fclose(stream);
    return replace_file(target, bytes);
}

#else

namespace {

constexpr mode_t permission_bits = 0777;

// Flushes what a descriptor holds to its disk. A pipe or a device has
// nothing to flush, which is no failure.
bool synced(int descriptor) {
    return fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP;
}

// A stream over a descriptor, so that every write goes through one kind of
// call; closes the descriptor when there is none.
std::FILE* stream_of(int descriptor) {
    std::FILE* stream = fdopen(descriptor, "wb");
    if (stream == nullptr) {
        close(descriptor);
        return nullptr;
    }
    // Unbuffered: the content is written in one piece from the caller's
    // bytes, and no buffer is sized for the stream (which costs an fstat).
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

// Writes the bytes at the stream's position, flushes them to the disk and
// closes the stream; false when any of it failed. With `cut` the file is
// then cut to the bytes' length.
bool write_sync_close(std::FILE* stream, std::span<const std::uint8_t> bytes, bool cut) {
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    written = std::fflush(stream) == 0 && written;
    const int descriptor = fileno(stream);
    if (cut) {
        written = written && ftruncate(descriptor, static_cast<off_t>(bytes.size())) == 0;
    }
    written = written && synced(descriptor);
    return std::fclose(stream) == 0 && written;
}

WriteOutcome write_descriptor(int descriptor, std::span<const std::uint8_t> bytes, bool cut) {
    std::FILE* stream = stream_of(descriptor);
    if (stream == nullptr) {
        return WriteOutcome::cannot_create;
    }
    return write_sync_close(stream, bytes, cut) ? WriteOutcome::ok : WriteOutcome::cannot_write;
}

// A descriptor the program has open already (/dev/stdout): written through a
// copy of it, from where it stands, as the shell that opened it means it to
// be; reopening it by name would start a file over at its first byte. What
// the program printed before comes first.
WriteOutcome write_to_descriptor(int number, std::span<const std::uint8_t> bytes) {
    std::fflush(stdout);
    std::fflush(stderr);
    const int copy = fcntl(number, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        return WriteOutcome::cannot_create;
    }
    return write_descriptor(copy, bytes, false);
}

// A device or a pipe: opened for writing and written as it is.
WriteOutcome write_directly(const char* name, std::span<const std::uint8_t> bytes) {
    const int descriptor = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return WriteOutcome::cannot_create;
    }
    return write_descriptor(descriptor, bytes, false);
}

bool same_node(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Whether `path` is, without any link, the name of the file described by
// `opened`.
bool names_file(const std::string& path, const struct stat& opened) {
    struct stat found {};
    return !path.empty() && path[0] == '/' && lstat(path.c_str(), &found) == 0 &&
           same_node(found, opened);
}

// The path of the file open as `descriptor`, which the kernel reached from
// `name`: what /proc tells, or else the name with its links resolved; empty
// unless the path names that very file without a link, so that the file
// itself, not a link, is replaced.
std::string path_of_descriptor(int descriptor, const char* name, const struct stat& opened) {
    char link[40];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    std::string path(PATH_MAX, '\0');
    const ssize_t length = readlink(link, path.data(), path.size());
    if (length > 0 && static_cast<std::size_t>(length) < path.size()) {
        path.resize(static_cast<std::size_t>(length));
        if (names_file(path, opened)) {
            return path;
        }
    }
    char* real = realpath(name, nullptr);
    path = real != nullptr ? real : "";
    std::free(real);
    return names_file(path, opened) ? path : std::string();
}

mode_t mode_of_a_new_file() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The replacement takes the old file's owner and group where the process may
// give them (else it stays the user's own file), and its permission bits but
// never its set-user-ID and set-group-ID bits: the new content is not the
// content they were granted for. A new file gets the mode the umask leaves.
bool give_owner_and_mode(int file, const struct stat* old) {
    if (old == nullptr) {
        return fchmod(file, mode_of_a_new_file()) == 0;
    }
    if (fchown(file, old->st_uid, old->st_gid) != 0) {
        // Not allowed: the group alone may be, when the user belongs to it.
        [[maybe_unused]] const int ignored = fchown(file, static_cast<uid_t>(-1), old->st_gid);
    }
    return fchmod(file, old->st_mode & permission_bits) == 0;
}

// A new file in the folder, created exclusively, never through a link, and
// readable by its owner alone until its mode is given; an ending signal
// removes it from the moment it exists.
int create_temporary(int folder, const fs::path& target_name, std::string& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
        temporary = temporary_name(target_name, static_cast<unsigned>(random())).native();
        hold_ending_signals();
        const int file = openat(folder, temporary.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const int error = errno;
        if (file >= 0) {
            remove_on_ending_signal(folder, temporary.c_str());
        }
        release_ending_signals();
        if (file >= 0 || error != EEXIST) {
            return file;
        }
    }
    return -1;
}

void remove_temporary(int folder, const std::string& temporary) {
    hold_ending_signals();
    unlinkat(folder, temporary.c_str(), 0);
    keep_on_ending_signal();
    release_ending_signals();
}

// The signals wait while the temporary file is renamed and forgotten, so
// that a signal never removes a file that has since taken its name.
bool rename_into_place(int folder, const std::string& temporary, const fs::path& target_name) {
    hold_ending_signals();
    const bool renamed = renameat(folder, temporary.c_str(), folder, target_name.c_str()) == 0;
    if (renamed) {
        keep_on_ending_signal();
    }
    release_ending_signals();
    return renamed;
}

// Writes the new content to a temporary file beside the target and renames
// it over the target only when all of it is on the disk, so that a failure
// or a crash leaves the old file whole. `old` describes the file replaced,
// or is null for a new file.
WriteOutcome replace_file(const fs::path& target, const struct stat* old,
                          std::span<const std::uint8_t> bytes) {
    const fs::path target_name = target.filename();
    if (target_name.empty()) {
        return WriteOutcome::cannot_create;
    }
    const fs::path folder_path = target.has_parent_path() ? target.parent_path() : ".";
    const int folder = open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return WriteOutcome::cannot_create;
    }
    std::string temporary;
    const int file = create_temporary(folder, target_name, temporary);
    if (file < 0) {
        close(folder);
        return WriteOutcome::cannot_create;
    }
    bool written = false;
    if (!give_owner_and_mode(file, old)) {
        close(file);
    } else if (std::FILE* stream = stream_of(file)) {
        written = write_sync_close(stream, bytes, false);
    }
    written = written && rename_into_place(folder, temporary, target_name);
    if (written) {
        // The rename is done and cannot be undone: a folder that keeps
        // nothing to flush is no failure.
        synced(folder);
    } else {
        remove_temporary(folder, temporary);
    }
    close(folder);
    return written ? WriteOutcome::ok : WriteOutcome::cannot_write;
}

// A file with other names is written in place once the whole content is
// ready, so that every name sees the new content; a failure in the middle
// leaves it damaged, which a rename would have spared the name replaced but
// not the others.
WriteOutcome write_in_place(int file, const struct stat& old, std::span<const std::uint8_t> bytes) {
    if ((old.st_mode & (S_ISUID | S_ISGID)) != 0 &&
        fchmod(file, old.st_mode & permission_bits) != 0) {
        close(file);
        return WriteOutcome::cannot_create;
    }
    return write_descriptor(file, bytes, true);
}

// A regular file that the kernel reached from the name, at `target`: the
// file itself is written or replaced, wherever the links that lead to it
// are. It must have a write permission bit and open for writing.
WriteOutcome write_regular(const std::string& target, const struct stat& old,
                           std::span<const std::uint8_t> bytes) {
    if ((old.st_mode & 0222) == 0) {
        return WriteOutcome::cannot_create;
    }
    const int writable = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat now {};
    if (writable < 0 || fstat(writable, &now) != 0 || !same_node(now, old)) {
        if (writable >= 0) {
            close(writable);
        }
        return WriteOutcome::cannot_create;
    }
    if (now.st_nlink > 1) {
        return write_in_place(writable, now, bytes);
    }
    close(writable);
    return replace_file(target, &now, bytes);
}

// A link to a file not there yet: the kernel follows it and creates the
// file, refusing as it refuses any link it will not follow. The new file is
// written directly, since it has no old content to keep, and is removed
// again when the write fails or an ending signal comes.
WriteOutcome create_through_link(const char* name, std::span<const std::uint8_t> bytes) {
    hold_ending_signals();
    const int file = open(name, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
    struct stat created {};
    const bool regular = file >= 0 && fstat(file, &created) == 0 && S_ISREG(created.st_mode);
    if (!regular || created.st_size != 0) {
        release_ending_signals();
        if (file < 0) {
            return WriteOutcome::cannot_create;
        }
        // Made by someone else in the meantime: written as any file would be.
        const std::string target = regular ? path_of_descriptor(file, name, created) : "";
        close(file);
        return target.empty() ? WriteOutcome::cannot_create : write_regular(target, created, bytes);
    }
    const fs::path target = path_of_descriptor(file, name, created);
    const int folder = target.empty()
                           ? -1
                           : open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        remove_on_ending_signal(folder, target.filename().c_str());
    }
    release_ending_signals();
    if (folder < 0) {
        close(file);
        return WriteOutcome::cannot_create;
    }
    const WriteOutcome outcome = write_descriptor(file, bytes, false);
    if (outcome == WriteOutcome::ok) {
        synced(folder);
        keep_on_ending_signal();
    } else {
        remove_temporary(folder, target.filename().native());
    }
    close(folder);
    return outcome;
}

WriteOutcome create_file(const char* name, std::span<const std::uint8_t> bytes) {
    struct stat link {};
    if (lstat(name, &link) == 0 && S_ISLNK(link.st_mode)) {
        return create_through_link(name, bytes);
    }
    return replace_file(path_of_name(name), nullptr, bytes);
}

// A name that lstat found to be a regular file, not a link, is opened once,
// for reading and writing without waiting: that open succeeds only where
// the two of the general way (one to see what the kernel finds under the
// name, one to see that the file may be written) both would, and the file
// is then the one the name stands for, in the folder its text names.
// Nothing when the name is left to the general way: the open failed, or
// the file is another than the one lstat found.
std::optional<WriteOutcome> write_plain_regular(const char* name, const struct stat& seen,
                                                std::span<const std::uint8_t> bytes) {
    const int file = open(name, O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0) {
        return std::nullopt;
    }
    struct stat now {};
    if (fstat(file, &now) != 0 || !S_ISREG(now.st_mode) || !same_node(now, seen)) {
        close(file);
        return std::nullopt;
    }
    if ((now.st_mode & 0222) == 0) {
        close(file);
        return WriteOutcome::cannot_create;
    }
    if (now.st_nlink > 1) {
        // Written in place as a blocking descriptor, as the general way does.
        if (fcntl(file, F_SETFL, O_RDWR) == -1) {
            close(file);
            return std::nullopt;
        }
        return write_in_place(file, now, bytes);
    }
    close(file);
    return replace_file(path_of_name(name), &now, bytes);
}

} // namespace

WriteOutcome write_file(const char* name, std::span<const std::uint8_t> bytes) {
    if (*name == '\0') {
        return WriteOutcome::cannot_create;
    }
    const NameLook look = look_at_name(name);
    if (look.alias >= 0) {
        return write_to_descriptor(look.alias, bytes);
    }
    if (look.looked && look.error == ENOENT) {
        // Not there, and so no link: a new file.
        return replace_file(path_of_name(name), nullptr, bytes);
    }
    if (look.looked && look.error == 0 && S_ISREG(look.status.st_mode)) {
        if (const std::optional<WriteOutcome> written =
                write_plain_regular(name, look.status, bytes)) {
            return *written;
        }
    }
    // The name is looked up again when another file took it between the
    // open and the look at where the opened file is.
    constexpr int lookups = 4;
    for (int lookup = 0; lookup < lookups; ++lookup) {
        // Opened without waiting for a pipe's other end and without taking a
        // terminal: only to learn what the kernel finds under the name.
        const int opened = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (opened < 0) {
            return errno == ENOENT ? create_file(name, bytes) : WriteOutcome::cannot_create;
        }
        struct stat old {};
        if (fstat(opened, &old) != 0 || S_ISDIR(old.st_mode)) {
            close(opened);
            return WriteOutcome::cannot_create;
        }
        if (!S_ISREG(old.st_mode)) {
            // Closed first: a pipe must not find this program its reader.
            close(opened);
            return write_directly(name, bytes);
        }
        const std::string target = path_of_descriptor(opened, name, old);
        close(opened);
        if (!target.empty()) {
            return write_regular(target, old, bytes);
        }
    }
    return WriteOutcome::cannot_create;
}

#endif

} // namespace kit
