#include "access.h"

#include "descriptor.h"
#include "fault_table.h"
#include "resolve_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace {

using Kind = ResolvedName::Kind;

constexpr int read_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool is_readable_kind(mode_t mode) {
    return S_ISREG(mode) || S_ISCHR(mode) || S_ISBLK(mode);
}

// Where a failed open or lookup leaves a read: a name not found (ENOENT,
// or ENOTDIR for a part that is no folder) is missing; any other failure
// may hide a file, which must not be taken for zeros.
ReadOutcome failed_lookup(int error) {
    return error == ENOENT || error == ENOTDIR ? ReadOutcome::missing : ReadOutcome::cannot_open;
}

// Opens the file a resolved name stands for, without waiting: a FIFO would
// wait for a writer and a terminal could become the program's own. A
// device such as /dev/null reads as it always does, waiting for its input
// as usual once open.
ReadOutcome open_resolved(const char* name, const ResolvedName& resolved, Descriptor& file,
                          struct stat& status) {
    switch (resolved.kind) {
    case Kind::empty:
    case Kind::missing:
        return ReadOutcome::missing;
    case Kind::unreachable:
        return failed_lookup(resolved.error);
    case Kind::folder:
        return ReadOutcome::not_a_file;
    case Kind::other:
        if (!is_readable_kind(resolved.status.st_mode)) {
            return ReadOutcome::not_a_file;
        }
        file.reset(injected_failure(SystemCall::open)
                       ? -1
                       : openat(resolved.folder, resolved.last.c_str(), read_flags | O_NOFOLLOW));
        break;
    case Kind::regular:
        file.reset(injected_failure(SystemCall::open)
                       ? -1
                       : openat(resolved.folder, resolved.last.c_str(), read_flags | O_NOFOLLOW));
        break;
    case Kind::alias:
        // Reopened by its name, as the shell that opened it means it to be.
        file.reset(open(name, read_flags));
        break;
    }
    if (!file.is_open()) {
        return failed_lookup(errno);
    }
    if (fstat(file.get(), &status) != 0) {
        return ReadOutcome::cannot_open;
    }
    if (!is_readable_kind(status.st_mode)) {
        return ReadOutcome::not_a_file;
    }
    // The descriptor's status flags are those open was given: clearing
    // O_NONBLOCK leaves none.
    return fcntl(file.get(), F_SETFL, O_RDONLY) == -1 ? ReadOutcome::cannot_open : ReadOutcome::ok;
}

// The size of an open file: a regular file's is what fstat told; a device's
// is where a seek to its end lands, and the descriptor is put back at the
// start.
std::int64_t descriptor_size(int descriptor, const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        return static_cast<std::int64_t>(status.st_size);
    }
    const off_t end = lseek(descriptor, 0, SEEK_END);
    if (end < 0 || lseek(descriptor, 0, SEEK_SET) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(end);
}

FileRead open_measured(const char* name, Descriptor& file) {
    Descriptor folder;
    const ResolvedName resolved = resolve_name(name, folder);
    struct stat status {};
    const ReadOutcome opened = open_resolved(name, resolved, file, status);
    if (opened != ReadOutcome::ok) {
        file.reset();
        return {opened, 0, 0};
    }
    const std::int64_t size = descriptor_size(file.get(), status);
    if (size < 0) {
        file.reset();
        return {ReadOutcome::failed, 0, 0};
    }
    return {ReadOutcome::ok, 0, static_cast<std::uint64_t>(size)};
}

// Reads `buffer.size()` bytes straight into the caller's buffer, in as few
// requests as the system allows; the end of the file or an error stops the
// read.
FileRead read_all(Descriptor& file, std::span<std::uint8_t> buffer, std::uint64_t size) {
    std::size_t got = 0;
    bool failed = false;
    while (got < buffer.size()) {
        const ssize_t read_now = injected_failure(SystemCall::read)
                                     ? -1
                                     : read(file.get(), buffer.data() + got, buffer.size() - got);
        if (read_now <= 0) {
            failed = read_now < 0;
            break;
        }
        got += static_cast<std::size_t>(read_now);
    }
    file.reset();
    failed = failed || got != buffer.size();
    return {failed ? ReadOutcome::failed : ReadOutcome::ok, got, size};
}

} // namespace

FileRead read_file_prefix(const char* name, std::span<std::uint8_t> buffer) {
    Descriptor file;
    const FileRead opened = open_measured(name, file);
    if (opened.outcome != ReadOutcome::ok) {
        return opened;
    }
    const std::size_t wanted =
        opened.size < buffer.size() ? static_cast<std::size_t>(opened.size) : buffer.size();
    return read_all(file, buffer.first(wanted), opened.size);
}

FileRead read_whole_file(const char* name, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    Descriptor file;
    const FileRead opened = open_measured(name, file);
    if (opened.outcome != ReadOutcome::ok) {
        return opened;
    }
    if (opened.size > limit) {
        return {ReadOutcome::too_large, 0, opened.size};
    }
    bytes.assign(static_cast<std::size_t>(opened.size), 0);
    return read_all(file, bytes, opened.size);
}

} // namespace kit
