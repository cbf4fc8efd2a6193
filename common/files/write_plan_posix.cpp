#include "write_plan_posix.h"

#include "attributes_posix.h"
#include "fault_table.h"
#include "temporary_name.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace {

using Kind = ResolvedName::Kind;

constexpr mode_t permission_bits = 0777;

bool same_node(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Flushes what a descriptor holds to its disk. A pipe or a device has
// nothing to flush, which is no failure.
bool synced(int descriptor) {
    if (injected_failure(SystemCall::fsync)) {
        return false;
    }
    return fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP;
}

// A stream over a copy of the descriptor, so that every write goes through
// one kind of call; unbuffered: the content is written in one piece from
// the caller's bytes, and no buffer is sized for the stream.
std::FILE* stream_of(int descriptor) {
    Descriptor copy(fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
    std::FILE* stream = copy.is_open() ? fdopen(copy.get(), "wb") : nullptr;
    if (stream == nullptr) {
        return nullptr;
    }
    copy.release();
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

// Writes the bytes at the descriptor's position and flushes them to the
// disk; false when any of it failed. No byte is no call: an empty span may
// hold no pointer. With `cut` the file is then cut to the bytes' length.
bool write_and_sync(int descriptor, std::span<const std::uint8_t> bytes, bool cut) {
    std::FILE* stream = stream_of(descriptor);
    if (stream == nullptr) {
        return false;
    }
    bool written =
        bytes.empty() || (!injected_failure(SystemCall::write) &&
                          std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size());
    written = !injected_failure(SystemCall::flush) && std::fflush(stream) == 0 && written;
    written = std::fclose(stream) == 0 && written;
    if (cut) {
        written = written && !injected_failure(SystemCall::truncate) &&
                  ftruncate(descriptor, static_cast<off_t>(bytes.size())) == 0;
    }
    return written && synced(descriptor);
}

// A device, a FIFO or a socket: opened for writing without waiting, so that
// a FIFO without a reader is refused at once (ENXIO) instead of holding the
// run, and its locks, until one comes.
WriteOutcome plan_direct(const ResolvedName& resolved, WritePlan& plan) {
    plan.way = WritePlan::Way::direct;
    plan.file.reset(injected_failure(SystemCall::open)
                        ? -1
                        : openat(resolved.folder, resolved.last.c_str(),
                                 O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    struct stat now {};
    if (!plan.file.is_open() || fstat(plan.file.get(), &now) != 0 || S_ISREG(now.st_mode) ||
        S_ISDIR(now.st_mode) || fcntl(plan.file.get(), F_SETFL, O_WRONLY) == -1) {
        return WriteOutcome::cannot_create;
    }
    return WriteOutcome::ok;
}

// Whether the file is a mount of its own (a bind-mounted file), which no
// rename can replace: known before anything is written.
bool is_mount_of_its_own(const WritePlan& plan) {
#if defined(__linux__) && defined(STATX_MNT_ID)
    struct statx file {};
    struct statx folder {};
    if (statx(plan.folder.get(), plan.last.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &file) !=
            0 ||
        statx(plan.folder.get(), "", AT_EMPTY_PATH, STATX_MNT_ID, &folder) != 0) {
        return false;
    }
    return (file.stx_mask & folder.stx_mask & STATX_MNT_ID) != 0 &&
           file.stx_mnt_id != folder.stx_mnt_id;
#else
    (void)plan;
    return false;
#endif
}

// A regular file must have a write permission bit and open for writing; one
// with other names is written in place, so that every name sees the new
// content, once the whole content is ready and known to fit.
WriteOutcome plan_regular(const ResolvedName& resolved, WritePlan& plan) {
    if ((resolved.status.st_mode & 0222) == 0) {
        return WriteOutcome::cannot_create;
    }
    plan.file.reset(injected_failure(SystemCall::open)
                        ? -1
                        : openat(resolved.folder, resolved.last.c_str(),
                                 O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!plan.file.is_open() || fstat(plan.file.get(), &plan.old) != 0 ||
        !S_ISREG(plan.old.st_mode) || !same_node(plan.old, resolved.status) ||
        fcntl(plan.file.get(), F_SETFL, O_WRONLY) == -1) {
        return WriteOutcome::cannot_create;
    }
    plan.has_old = true;
    plan.way = plan.old.st_nlink > 1 ? WritePlan::Way::in_place : WritePlan::Way::replace;
    if (plan.way == WritePlan::Way::replace && is_mount_of_its_own(plan)) {
        return WriteOutcome::cannot_write;
    }
    return WriteOutcome::ok;
}

} // namespace

WriteOutcome plan_write(const char* name, WritePlan& plan) {
    ignore_file_size_signal();
    const ResolvedName resolved = resolve_name(name, plan.folder);
    switch (resolved.kind) {
    case Kind::empty:
    case Kind::unreachable:
    case Kind::folder:
        return WriteOutcome::cannot_create;
    case Kind::alias:
        plan.way = WritePlan::Way::alias;
        plan.alias = resolved.alias;
        return WriteOutcome::ok;
    case Kind::other:
    case Kind::missing:
    case Kind::regular:
        break;
    }
    // The folder is held by the plan itself, whoever resolved it.
    if (!plan.folder.is_open() || plan.folder.get() != resolved.folder) {
        plan.folder.reset(fcntl(resolved.folder, F_DUPFD_CLOEXEC, 0));
        if (!plan.folder.is_open()) {
            return WriteOutcome::cannot_create;
        }
    }
    plan.last = resolved.last;
    if (resolved.kind == Kind::other) {
        return plan_direct(resolved, plan);
    }
    if (resolved.kind == Kind::regular) {
        return plan_regular(resolved, plan);
    }
    plan.way = WritePlan::Way::replace;
    return WriteOutcome::ok;
}

WriteOutcome stage_replacement(const WritePlan& plan, std::span<const std::uint8_t> bytes,
                               StagedFile& staged) {
    std::random_device random;
    Descriptor file;
    for (int attempt = 0; attempt < temporary_attempts && !file.is_open(); ++attempt) {
        staged.temporary =
            temporary_name(std::filesystem::path(plan.last), static_cast<unsigned long>(getpid()),
                           static_cast<unsigned>(random()))
                .native();
        // Created exclusively, never through a link, and readable by its
        // owner alone until its content is whole; an ending signal removes
        // it from the moment it exists.
        hold_ending_signals();
        file.reset(injected_failure(SystemCall::open)
                       ? -1
                       : openat(plan.folder.get(), staged.temporary.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        const int error = errno;
        if (file.is_open()) {
            staged.mark = remove_on_ending_signal(plan.folder.get(), staged.temporary.c_str());
            staged.staged = true;
        }
        release_ending_signals();
        if (!file.is_open() && error != EEXIST) {
            return WriteOutcome::cannot_create;
        }
    }
    if (!file.is_open()) {
        return WriteOutcome::cannot_create;
    }
    bool written = write_and_sync(file.get(), bytes, false);
    if (written && plan.has_old) {
        copy_extended_attributes(plan.file.get(), file.get());
    }
    // The final mode is given only now, just before the rename.
    written = written && give_owner_and_mode(file.get(), plan.has_old ? &plan.old : nullptr);
    written = file.reset() && written;
    if (!written) {
        discard_staged(plan, staged);
        return WriteOutcome::cannot_write;
    }
    return WriteOutcome::ok;
}

WriteOutcome check_in_place(const WritePlan& plan, std::size_t size) {
    if (!fits_file_size_limit(size)) {
        return WriteOutcome::cannot_write;
    }
#ifdef __linux__
    // The blocks the content needs are taken now, past the file's end where
    // it grows, without changing its size; a file system that cannot says
    // so, and the write finds out.
    if (injected_failure(SystemCall::reserve)) {
        return WriteOutcome::cannot_write;
    }
    if (size > 0 &&
        fallocate(plan.file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
        (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) {
        return WriteOutcome::cannot_write;
    }
#else
    (void)plan;
#endif
    return WriteOutcome::ok;
}

bool rename_staged(const WritePlan& plan, StagedFile& staged) {
    const int folder = plan.folder.get();
    if (injected_failure(SystemCall::rename)) {
        return false;
    }
#ifdef RENAME_EXCHANGE
    if (renameat2(folder, staged.temporary.c_str(), folder, plan.last.c_str(), RENAME_EXCHANGE) ==
        0) {
        staged.exchanged = true;
        return true;
    }
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return false;
    }
#endif
    // No file to exchange with, or a file system that cannot.
    struct stat before {};
    const bool was_there = fstatat(folder, plan.last.c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0;
    if (renameat(folder, staged.temporary.c_str(), folder, plan.last.c_str()) != 0) {
        return false;
    }
    keep_on_ending_signal(staged.mark);
    staged.staged = false;
    staged.created = !was_there;
    return true;
}

void undo_rename(const WritePlan& plan, StagedFile& staged) {
    const int folder = plan.folder.get();
#ifdef RENAME_EXCHANGE
    if (staged.exchanged && renameat2(folder, staged.temporary.c_str(), folder, plan.last.c_str(),
                                      RENAME_EXCHANGE) == 0) {
        staged.exchanged = false;
        return;
    }
#endif
    if (staged.created) {
        // The new file goes back to its temporary name, to be removed.
        if (renameat(folder, plan.last.c_str(), folder, staged.temporary.c_str()) == 0) {
            staged.mark = remove_on_ending_signal(folder, staged.temporary.c_str());
            staged.staged = true;
            staged.created = false;
        }
    }
}

void sync_folder(const WritePlan& plan) {
    synced(plan.folder.get());
}

void discard_staged(const WritePlan& plan, StagedFile& staged) {
    staged.exchanged = false;
    staged.created = false;
    if (!staged.staged) {
        return;
    }
    hold_ending_signals();
    if (!injected_failure(SystemCall::unlink)) {
        unlinkat(plan.folder.get(), staged.temporary.c_str(), 0);
    }
    keep_on_ending_signal(staged.mark);
    staged.staged = false;
    release_ending_signals();
}

bool keep_old_content(const WritePlan& plan, std::vector<std::uint8_t>& content) {
    Descriptor file(openat(plan.folder.get(), plan.last.c_str(),
                           O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file.is_open() || fstat(file.get(), &status) != 0 || !same_node(status, plan.old)) {
        return false;
    }
    content.resize(static_cast<std::size_t>(status.st_size));
    std::size_t got = 0;
    while (got < content.size()) {
        const ssize_t now =
            pread(file.get(), content.data() + got, content.size() - got, static_cast<off_t>(got));
        if (now < 0 && errno == EINTR) {
            continue;
        }
        if (now <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(now);
    }
    return true;
}

void remove_leftover_temporaries(const WritePlan& plan) {
    Descriptor copy(openat(plan.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* entries = copy.is_open() ? fdopendir(copy.get()) : nullptr;
    if (entries == nullptr) {
        return;
    }
    copy.release();
    const unsigned long own = static_cast<unsigned long>(getpid());
    while (const dirent* entry = readdir(entries)) {
        const std::optional<unsigned long> writer = writer_of_temporary(entry->d_name);
        // A writer that is there, or may be (a process of another user:
        // EPERM), keeps its file.
        if (!writer || *writer == own || *writer > static_cast<unsigned long>(INT_MAX) ||
            kill(static_cast<pid_t>(*writer), 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat status {};
        if (fstatat(plan.folder.get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == geteuid()) {
            unlinkat(plan.folder.get(), entry->d_name, 0);
        }
    }
    closedir(entries);
}

WriteOutcome write_through(WritePlan& plan, std::span<const std::uint8_t> bytes) {
    switch (plan.way) {
    case WritePlan::Way::replace:
        return WriteOutcome::cannot_create;
    case WritePlan::Way::alias: {
        // Written through a copy of the descriptor, from where it stands, as
        // the shell that opened it means it to be; reopening it by name
        // would start a file over at its first byte. What the program
        // printed before comes first.
        std::fflush(stdout);
        std::fflush(stderr);
        plan.file.reset(fcntl(plan.alias, F_DUPFD_CLOEXEC, 0));
        if (!plan.file.is_open()) {
            return WriteOutcome::cannot_create;
        }
        break;
    }
    case WritePlan::Way::in_place:
        // Refused before a byte is written when the content cannot fit.
        if (const WriteOutcome fits = check_in_place(plan, bytes.size());
            fits != WriteOutcome::ok) {
            return fits;
        }
        if ((plan.old.st_mode & (S_ISUID | S_ISGID)) != 0 &&
            fchmod(plan.file.get(), plan.old.st_mode & permission_bits) != 0) {
            return WriteOutcome::cannot_create;
        }
        // From the first byte, also when the content is written again to
        // undo a set.
        return lseek(plan.file.get(), 0, SEEK_SET) == 0 &&
                       write_and_sync(plan.file.get(), bytes, true)
                   ? WriteOutcome::ok
                   : WriteOutcome::cannot_write;
    case WritePlan::Way::direct:
        break;
    }
    return write_and_sync(plan.file.get(), bytes, false) ? WriteOutcome::ok
                                                         : WriteOutcome::cannot_write;
}

} // namespace kit
