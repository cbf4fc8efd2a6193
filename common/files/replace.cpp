#include "replace.h"

#include "access.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace kit {

namespace {

namespace fs = std::filesystem;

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

// Writes the bytes to an open stream and closes it; false when any of it failed.
bool write_and_close(std::FILE* stream, std::span<const std::uint8_t> bytes) {
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stream);
    const bool flushed = std::fflush(stream) == 0;
    const bool closed = std::fclose(stream) == 0;
    return written == bytes.size() && flushed && closed;
}

WriteOutcome write_directly(const fs::path& target, std::span<const std::uint8_t> bytes) {
    std::FILE* stream = open_file(target.string().c_str(), "wb");
    if (stream == nullptr) {
        return WriteOutcome::cannot_create;
    }
    return write_and_close(stream, bytes) ? WriteOutcome::ok : WriteOutcome::cannot_write;
}

// An existing file may be replaced only when it may be written: it has a
// write permission bit and it opens for update.
bool may_write(const fs::path& target, fs::perms permissions) {
    constexpr fs::perms any_write =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((permissions & any_write) == fs::perms::none) {
        return false;
    }
    std::FILE* stream = open_file(target.string().c_str(), "r+b");
    if (stream == nullptr) {
        return false;
    }
    std::fclose(stream);
    return true;
}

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

// The temporary file's name: a dot, the start of the target's name, a random
// suffix. The target's name is cut so that a target whose name is near the
// file system's limit still gets a temporary file that may be created.
fs::path temporary_name(const fs::path& target, unsigned random) {
    constexpr std::size_t longest_kept_name = 64;
    fs::path::string_type kept = target.filename().native();
    if (kept.size() > longest_kept_name) {
        kept.resize(first_of_character(kept, longest_kept_name));
    }
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", random);
    fs::path name = ".";
    name += kept;
    name += suffix;
    return target.parent_path() / name;
}

// A new file beside the target, created exclusively under a name of its own.
std::FILE* create_temporary(const fs::path& target, fs::path& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = temporary_name(target, static_cast<unsigned>(random()));
        if (std::FILE* stream = open_file(temporary.string().c_str(), "wbx")) {
            return stream;
        }
        std::error_code error;
        if (!fs::exists(temporary, error)) {
            return nullptr;
        }
    }
    return nullptr;
}

// Writes the new content to a temporary file beside the target and renames
// it over the target only when all of it is on disk, so that a failure
// leaves the old file whole.
WriteOutcome replace_file(const fs::path& target, const fs::file_status& old,
                          std::span<const std::uint8_t> bytes) {
    fs::path temporary;
    std::FILE* stream = create_temporary(target, temporary);
    if (stream == nullptr) {
        return WriteOutcome::cannot_create;
    }
    // The old file's permission bits are given before any content is written,
    // so that the new content is never readable by more users than the old.
    std::error_code error;
    if (fs::exists(old)) {
        fs::permissions(temporary, old.permissions(), error);
    }
    bool written = !error;
    written = write_and_close(stream, bytes) && written;
    if (written) {
        fs::rename(temporary, target, error);
        written = !error;
    }
    if (!written) {
        fs::remove(temporary, error);
        return WriteOutcome::cannot_write;
    }
    return WriteOutcome::ok;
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
    if (fs::exists(old) && !fs::is_regular_file(old)) {
        return write_directly(target, bytes); // a device or a pipe
    }
    if (fs::exists(old) && !may_write(target, old.permissions())) {
        return WriteOutcome::cannot_create;
    }
    return replace_file(target, old, bytes);
}

} // namespace kit
