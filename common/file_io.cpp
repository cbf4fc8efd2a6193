#include "file_io.h"

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace kit {

namespace {

// A name given to the kit's functions as a path. Names are UTF-8 on every
// system; on Windows a path made from a plain string of char would read it
// in the code page of the C library instead.
std::filesystem::path path_of_name(const char* name) {
    const std::string_view text = name;
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// A folder is never opened as a file: some systems open one for reading and
// fail only at the first read, others refuse it at once; refusing it here
// gives the same message everywhere.
bool is_folder(const char* name) {
    std::error_code error;
    return std::filesystem::is_directory(path_of_name(name), error);
}

} // namespace

#ifdef _WIN32

namespace {

// A UTF-8 name as the UTF-16 name that the file functions of Windows take;
// empty when the name is not valid UTF-8.
std::wstring wide_name(const char* name) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
    if (length <= 1) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide.data(), length);
    wide.pop_back(); // the terminating zero
    return wide;
}

// Creates a new file for writing, failing when the name exists: the C
// library of Windows knows no "x" in a mode.
std::FILE* create_exclusively(const std::wstring& name) {
    const int descriptor =
        _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, "wb");
    if (stream == nullptr) {
        _close(descriptor);
    }
    return stream;
}

} // namespace

// Names are UTF-8 on every system, as std::filesystem gives them on Windows
// and as a program's arguments arrive there under its UTF-8 manifest; they
// are opened through the UTF-16 functions, so that any name opens whatever
// the code page of the process.
std::FILE* open_file(const char* name, const char* mode) {
    const std::wstring wide = wide_name(name);
    if (wide.empty() || (mode[0] == 'r' && is_folder(name))) {
        return nullptr;
    }
    if (std::strchr(mode, 'x') != nullptr) {
        return create_exclusively(wide);
    }
    const std::wstring wide_mode(mode, mode + std::strlen(mode));
    return _wfopen(wide.c_str(), wide_mode.c_str());
}

#else

std::FILE* open_file(const char* name, const char* mode) {
    if (mode[0] == 'r' && is_folder(name)) {
        return nullptr;
    }
    return std::fopen(name, mode);
}

#endif

namespace {

// Seeks to the start or the end of a stream and tells a position with 64-bit
// offsets: `long` is 32 bits on Windows, too short for files of 2 GB and more.
int seek_to(std::FILE* stream, int origin) {
#ifdef _WIN32
    return _fseeki64(stream, 0, origin);
#else
    return std::fseek(stream, 0, origin);
#endif
}

std::int64_t position_of(std::FILE* stream) {
#ifdef _WIN32
    return _ftelli64(stream);
#else
    return std::ftell(stream);
#endif
}

} // namespace

std::int64_t file_size(std::FILE* stream) {
    if (seek_to(stream, SEEK_END) != 0) {
        return -1;
    }
    const std::int64_t size = position_of(stream);
    if (size < 0 || seek_to(stream, SEEK_SET) != 0) {
        return -1;
    }
    return size;
}

namespace {

// Only a name that is not found counts as missing: a name whose lookup fails
// otherwise (a loop of links, a folder that may not be searched) may hide a
// file, which must not be taken for zeros.
bool is_missing(const char* name) {
    std::error_code error;
    return std::filesystem::status(path_of_name(name), error).type() ==
           std::filesystem::file_type::not_found;
}

} // namespace

PrefixRead read_file_prefix(const char* name, std::span<std::uint8_t> buffer) {
    std::FILE* stream = open_file(name, "rb");
    if (stream == nullptr) {
        return {is_missing(name) ? ReadOutcome::missing : ReadOutcome::failed, 0};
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
