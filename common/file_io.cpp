#include "file_io.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace kit {

std::FILE* open_file(const char* name, const char* mode) { return std::fopen(name, mode); }

std::int64_t file_size(std::FILE* stream) {
    if (std::fseek(stream, 0, SEEK_END) != 0) {
        return -1;
    }
    const long size = std::ftell(stream);
    if (size < 0 || std::fseek(stream, 0, SEEK_SET) != 0) {
        return -1;
    }
    return size;
}

namespace {

bool file_exists(const char* name) {
    std::error_code error;
    const auto status = std::filesystem::status(name, error);
    return !error && std::filesystem::exists(status);
}

} // namespace

PrefixRead read_file_prefix(const char* name, std::span<std::uint8_t> buffer) {
    std::FILE* stream = open_file(name, "rb");
    if (stream == nullptr) {
        return {file_exists(name) ? ReadOutcome::failed : ReadOutcome::missing, 0};
    }
    const std::int64_t size = file_size(stream);
    if (size < 0) {
        std::fclose(stream);
        return {ReadOutcome::failed, 0};
    }
    const std::size_t wanted = static_cast<std::uint64_t>(size) < buffer.size()
                                   ? static_cast<std::size_t>(size)
                                   : buffer.size();
    const std::size_t got = std::fread(buffer.data(), 1, wanted, stream);
    const bool failed = got != wanted || std::ferror(stream) != 0;
    std::fclose(stream);
    return {failed ? ReadOutcome::failed : ReadOutcome::ok, got};
}

namespace {

namespace fs = std::filesystem;

// The file that a name stands for: symbolic links are followed, so that the
// file they point to is replaced and the link stays.
fs::path resolved_target(const char* name) {
    fs::path path = name;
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
    constexpr fs::perms any_write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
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

// A new file beside the target, created exclusively under a name of its own.
std::FILE* create_temporary(const fs::path& target, fs::path& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        temporary = target.parent_path() / ("." + target.filename().string() + suffix);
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
    std::error_code error;
    bool written = write_and_close(stream, bytes);
    if (written && fs::exists(old)) {
        fs::permissions(temporary, old.permissions(), error);
        written = !error;
    }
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
    if (fs::exists(old) && !fs::is_regular_file(old)) {
        return write_directly(target, bytes); // a device or a pipe
    }
    if (fs::exists(old) && !may_write(target, old.permissions())) {
        return WriteOutcome::cannot_create;
    }
    return replace_file(target, old, bytes);
}

namespace {

const char* format_of(FileMessage message) {
    switch (message) {
    case FileMessage::unable_to_open:
        return "Unable to open %.*s\n";
    case FileMessage::unable_to_read:
        return "Unable to read %.*s\n";
    case FileMessage::unable_to_create:
        return "Unable to create %.*s\n";
    case FileMessage::unable_to_write:
        return "Unable to write %.*s\n";
    case FileMessage::invalid:
        return "%.*s is an invalid file.\n";
    }
    return "%.*s\n";
}

} // namespace

void report(FileMessage message, std::string_view name) {
    std::printf(format_of(message), static_cast<int>(name.size()), name.data());
}

bool reported_write(WriteOutcome outcome, std::string_view name) {
    switch (outcome) {
    case WriteOutcome::ok:
        return true;
    case WriteOutcome::cannot_create:
        report(FileMessage::unable_to_create, name);
        return false;
    case WriteOutcome::cannot_write:
        report(FileMessage::unable_to_write, name);
        return false;
    }
    return false;
}

} // namespace kit
