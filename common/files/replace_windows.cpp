#include "replace.h"

#include "access.h"
#include "cleanup.h"
#include "fault_table.h"
#include "handle_windows.h"
#include "output_set.h"
#include "temporary_name.h"
#include "write_plan_windows.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

namespace kit {

namespace {

namespace fs = std::filesystem;

// Writes the bytes, flushes them to the disk and closes the stream (unless
// `close` is false); false when any of it failed. With `cut` the file is cut
// to the bytes' length.
bool write_flush_close(std::FILE* stream, std::span<const std::uint8_t> bytes, bool cut,
                       bool close = true) {
    bool written =
        bytes.empty() || (!injected_failure(SystemCall::write) &&
                          std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size());
    written = !injected_failure(SystemCall::flush) && std::fflush(stream) == 0 && written;
    const int descriptor = _fileno(stream);
    if (cut) {
        written = written && !injected_failure(SystemCall::truncate) &&
                  _chsize_s(descriptor, static_cast<__int64>(bytes.size())) == 0;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    written = written && !injected_failure(SystemCall::fsync) &&
              (GetFileType(handle) != FILE_TYPE_DISK || FlushFileBuffers(handle));
    return (!close || std::fclose(stream) == 0) && written;
}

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

// The number of names a file has; 1 when it cannot be told.
DWORD link_count(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    BY_HANDLE_FILE_INFORMATION information;
    return GetFileInformationByHandle(handle, &information) ? information.nNumberOfLinks : 1;
}

// A new file beside the target, created exclusively under a name of its own,
// open so that it may be removed while open (which a Ctrl+C does).
std::FILE* create_temporary(const fs::path& target, fs::path& temporary, TemporaryMark& mark) {
    std::random_device random;
    for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
        temporary = target.parent_path() / temporary_name(target.filename(), GetCurrentProcessId(),
                                                          static_cast<unsigned>(random()));
        if (injected_failure(SystemCall::open)) {
            return nullptr;
        }
        Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.is_open()) {
            mark = remove_on_ending_signal(temporary.c_str());
            const int descriptor =
                _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_BINARY);
            if (descriptor >= 0) {
                file.release(); // the descriptor owns the handle now
            }
            std::FILE* stream = descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
            if (stream == nullptr) {
                if (descriptor >= 0) {
                    _close(descriptor);
                }
                file.reset();
                DeleteFileW(temporary.c_str());
                keep_on_ending_signal(mark);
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
    if (injected_failure(SystemCall::rename)) {
        return false;
    }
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

// What the name leads to, once links are followed: nothing to write (an
// empty name or one ending in a separator, a target whose state cannot be
// learnt) is an unknown status.
fs::file_status target_status(const fs::path& target) {
    std::error_code error;
    if (target.filename().empty()) {
        return fs::file_status(fs::file_type::none);
    }
    return fs::status(target, error);
}

bool read_whole(std::FILE* stream, std::vector<std::uint8_t>& content) {
    content.clear();
    std::array<std::uint8_t, 65536> chunk{};
    std::fseek(stream, 0, SEEK_SET);
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), stream);
        content.insert(content.end(), chunk.begin(), chunk.begin() + static_cast<long>(got));
        if (got < chunk.size()) {
            return std::ferror(stream) == 0;
        }
    }
}

} // namespace

WindowsPlan::~WindowsPlan() {
    if (stream != nullptr) {
        std::fclose(stream);
    }
}

WindowsPlan::WindowsPlan(WindowsPlan&& other) noexcept
    : way(other.way), target(std::move(other.target)), stream(std::exchange(other.stream, nullptr)),
      old_content(std::move(other.old_content)), temporary(std::move(other.temporary)),
      mark(other.mark), staged(std::exchange(other.staged, false)), backup(std::move(other.backup)),
      backup_mark(other.backup_mark), backed_up(std::exchange(other.backed_up, false)),
      created(std::exchange(other.created, false)) {}

WriteOutcome plan_windows_write(const char* name, WindowsPlan& plan) {
    plan.target = resolved_target(name);
    const fs::file_status old = target_status(plan.target);
    // A target whose state cannot be learnt (a loop of symbolic links, a
    // folder that may not be searched) is not one that may be created;
    // nothing is touched then.
    if (!fs::status_known(old) || old.type() == fs::file_type::none) {
        return WriteOutcome::cannot_create;
    }
    if (!fs::exists(old)) {
        std::error_code error;
        const fs::path folder =
            plan.target.has_parent_path() ? plan.target.parent_path() : fs::path(".");
        return fs::is_directory(folder, error) ? WriteOutcome::ok : WriteOutcome::cannot_create;
    }
    if (fs::is_directory(old)) {
        return WriteOutcome::cannot_create;
    }
    if (!fs::is_regular_file(old)) {
        plan.way = WindowsPlan::Way::direct; // a device or a pipe
        return WriteOutcome::ok;
    }
    // A file is written only when it may be: it is not read-only and it opens
    // for update.
    constexpr fs::perms any_write =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((old.permissions() & any_write) == fs::perms::none) {
        return WriteOutcome::cannot_create;
    }
    std::FILE* stream = injected_failure(SystemCall::open)
                            ? nullptr
                            : open_file(plan.target.string().c_str(), "r+b");
    if (stream == nullptr) {
        return WriteOutcome::cannot_create;
    }
    if (link_count(stream) > 1) {
        plan.way = WindowsPlan::Way::in_place;
        plan.stream = stream;
        return WriteOutcome::ok;
    }
    std::fclose(stream);
    return WriteOutcome::ok;
}

WriteOutcome stage_windows_write(WindowsPlan& plan, std::span<const std::uint8_t> bytes) {
    if (plan.way == WindowsPlan::Way::in_place) {
        return read_whole(plan.stream, plan.old_content) ? WriteOutcome::ok
                                                         : WriteOutcome::cannot_create;
    }
    if (plan.way != WindowsPlan::Way::replace) {
        return WriteOutcome::ok;
    }
    std::FILE* stream = create_temporary(plan.target, plan.temporary, plan.mark);
    if (stream == nullptr) {
        return WriteOutcome::cannot_create;
    }
    plan.staged = true;
    if (!write_flush_close(stream, bytes, false)) {
        discard_windows_staged(plan);
        return WriteOutcome::cannot_write;
    }
    return WriteOutcome::ok;
}

bool rename_windows_staged(WindowsPlan& plan) {
    std::error_code error;
    const bool was_there = fs::exists(plan.target, error);
    if (was_there) {
        std::random_device random;
        plan.backup = plan.target.parent_path() / temporary_name(plan.target.filename(),
                                                                 GetCurrentProcessId(),
                                                                 static_cast<unsigned>(random()));
        plan.backed_up = CreateHardLinkW(plan.backup.c_str(), plan.target.c_str(), nullptr) != 0;
        if (plan.backed_up) {
            plan.backup_mark = remove_on_ending_signal(plan.backup.c_str());
        }
    }
    if (!rename_into_place(plan.temporary, plan.target)) {
        return false;
    }
    keep_on_ending_signal(plan.mark);
    plan.staged = false;
    plan.created = !was_there;
    return true;
}

void undo_windows_rename(WindowsPlan& plan) {
    if (plan.backed_up &&
        MoveFileExW(plan.backup.c_str(), plan.target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        keep_on_ending_signal(plan.backup_mark);
        plan.backed_up = false;
    } else if (plan.created) {
        DeleteFileW(plan.target.c_str());
    }
    plan.created = false;
}

void discard_windows_staged(WindowsPlan& plan) {
    if (plan.backed_up) {
        DeleteFileW(plan.backup.c_str());
        keep_on_ending_signal(plan.backup_mark);
        plan.backed_up = false;
    }
    plan.created = false;
    if (!plan.staged) {
        return;
    }
    if (!injected_failure(SystemCall::unlink)) {
        DeleteFileW(plan.temporary.c_str());
    }
    keep_on_ending_signal(plan.mark);
    plan.staged = false;
}

WriteOutcome write_windows_through(WindowsPlan& plan, std::span<const std::uint8_t> bytes) {
    if (plan.way == WindowsPlan::Way::in_place) {
        std::fseek(plan.stream, 0, SEEK_SET);
        const bool written = write_flush_close(plan.stream, bytes, true, false);
        return written ? WriteOutcome::ok : WriteOutcome::cannot_write;
    }
    std::FILE* stream = injected_failure(SystemCall::open)
                            ? nullptr
                            : open_file(plan.target.string().c_str(), "wb");
    if (stream == nullptr) {
        return WriteOutcome::cannot_create;
    }
    return write_flush_close(stream, bytes, false) ? WriteOutcome::ok : WriteOutcome::cannot_write;
}

void remove_windows_leftovers(const WindowsPlan& plan) {
    std::error_code error;
    const fs::path folder =
        plan.target.has_parent_path() ? plan.target.parent_path() : fs::path(".");
    const DWORD own = GetCurrentProcessId();
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::optional<unsigned long> writer = writer_of_temporary(entry->path().filename());
        if (!writer || *writer == own || *writer > 0xFFFFFFFFul) {
            continue;
        }
        // A writer that is there, or may be (a process this one may not
        // look at), keeps its file.
        const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(*writer));
        if (process != nullptr) {
            const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
            CloseHandle(process);
            if (!ended) {
                continue;
            }
        } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
            continue;
        }
        std::error_code ignored;
        if (entry->is_regular_file(ignored)) {
            DeleteFileW(entry->path().c_str());
        }
    }
}

// One output is a set of one.
WriteOutcome write_file(const char* name, std::span<const std::uint8_t> bytes) {
    OutputSet set;
    if (const WriteOutcome staged = set.stage(name, bytes); staged != WriteOutcome::ok) {
        return staged;
    }
    return set.commit().outcome;
}

bool can_ever_be_written(const char* name) {
    const fs::path target = resolved_target(name);
    const fs::file_status status = target_status(target);
    if (!fs::status_known(status) || status.type() == fs::file_type::none ||
        fs::is_directory(status)) {
        return false;
    }
    if (fs::exists(status)) {
        return true;
    }
    std::error_code error;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    return fs::is_directory(folder, error);
}

} // namespace kit
