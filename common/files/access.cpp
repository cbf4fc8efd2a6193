#include "access.h"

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
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kit {

std::filesystem::path path_of_name(const char* name) {
    const std::string_view text = name;
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

namespace {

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

namespace {

// Opens a file for reading without waiting: a FIFO would wait for a writer
// and a terminal could become the program's own. Only regular files and
// devices are read (a folder, a FIFO or a socket is refused); a device such
// as /dev/null reads as it always does, waiting for its input as usual.
// The descriptor, or -1; `status` tells what was opened, `open_error` the
// errno of an open that failed (0 when it was the file that was refused).
int open_descriptor_for_reading(const char* name, struct stat& status, int& open_error) {
    open_error = 0;
    const int descriptor = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        open_error = errno;
        return -1;
    }
    const bool readable =
        fstat(descriptor, &status) == 0 &&
        (S_ISREG(status.st_mode) || S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode));
    // The descriptor's status flags are those open was given: clearing
    // O_NONBLOCK leaves none.
    if (!readable || fcntl(descriptor, F_SETFL, O_RDONLY) == -1) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

std::FILE* open_for_reading(const char* name) {
    struct stat status {};
    int open_error = 0;
    const int descriptor = open_descriptor_for_reading(name, status, open_error);
    if (descriptor < 0) {
        return nullptr;
    }
    std::FILE* stream = fdopen(descriptor, "rb");
    if (stream == nullptr) {
        close(descriptor);
    }
    return stream;
}

} // namespace

std::FILE* open_file(const char* name, const char* mode) {
    if (std::strcmp(mode, "rb") == 0) {
        return open_for_reading(name);
    }
    if (mode[0] == 'r' && is_folder(name)) {
        return nullptr;
    }
    return std::fopen(name, mode);
}

#endif

namespace {

// Seeks to the start or the end of a stream and tells a position with 64-bit
// offsets: `long` is 32 bits on Windows and on 32-bit systems, too short for
// files of 2 GB and more.
int seek_to(std::FILE* stream, int origin) {
#ifdef _WIN32
    return _fseeki64(stream, 0, origin);
#else
    return fseeko(stream, 0, origin);
#endif
}

std::int64_t position_of(std::FILE* stream) {
#ifdef _WIN32
    return _ftelli64(stream);
#else
    return ftello(stream);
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

#ifdef _WIN32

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

#endif

namespace {

#ifdef _WIN32

// Opens and measures a file for one of the reads below; `stream` is null
// unless the outcome is ok.
FileRead open_measured(const char* name, std::FILE*& stream) {
    stream = open_file(name, "rb");
    if (stream == nullptr) {
        return {is_missing(name) ? ReadOutcome::missing : ReadOutcome::cannot_open, 0, 0};
    }
    const std::int64_t size = file_size(stream);
    if (size < 0) {
        std::fclose(stream);
        stream = nullptr;
        return {ReadOutcome::failed, 0, 0};
    }
    return {ReadOutcome::ok, 0, static_cast<std::uint64_t>(size)};
}

// Reads `buffer.size()` bytes in one request and closes the stream.
FileRead read_and_close(std::FILE* stream, std::span<std::uint8_t> buffer, std::uint64_t size) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), stream);
    const bool failed = got != buffer.size() || std::ferror(stream) != 0;
    std::fclose(stream);
    return {failed ? ReadOutcome::failed : ReadOutcome::ok, got, size};
}

void close_unread(std::FILE* stream) {
    std::fclose(stream);
}

using Opened = std::FILE*;
constexpr Opened none_opened = nullptr;

#else

// A whole-file read needs no stream's buffer: the bytes are read straight
// into the caller's, with the descriptor alone.
using Opened = int;
constexpr Opened none_opened = -1;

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

FileRead open_measured(const char* name, int& descriptor) {
    struct stat status {};
    int open_error = 0;
    descriptor = open_descriptor_for_reading(name, status, open_error);
    if (descriptor < 0) {
        // The lookup that failed is the one stat makes: a name not found
        // (ENOENT, or ENOTDIR for a part that is no folder) is missing, as
        // is_missing tells.
        const bool missing = open_error == ENOENT || open_error == ENOTDIR;
        return {missing ? ReadOutcome::missing : ReadOutcome::cannot_open, 0, 0};
    }
    const std::int64_t size = descriptor_size(descriptor, status);
    if (size < 0) {
        close(descriptor);
        descriptor = -1;
        return {ReadOutcome::failed, 0, 0};
    }
    return {ReadOutcome::ok, 0, static_cast<std::uint64_t>(size)};
}

// Reads `buffer.size()` bytes, in as few requests as the system allows, and
// closes the descriptor; the end of the file or an error stops the read.
FileRead read_and_close(int descriptor, std::span<std::uint8_t> buffer, std::uint64_t size) {
    std::size_t got = 0;
    bool failed = false;
    while (got < buffer.size()) {
        const ssize_t read_now = read(descriptor, buffer.data() + got, buffer.size() - got);
        if (read_now <= 0) {
            failed = read_now < 0;
            break;
        }
        got += static_cast<std::size_t>(read_now);
    }
    close(descriptor);
    failed = failed || got != buffer.size();
    return {failed ? ReadOutcome::failed : ReadOutcome::ok, got, size};
}

void close_unread(int descriptor) {
    close(descriptor);
}

#endif

} // namespace

FileRead read_file_prefix(const char* name, std::span<std::uint8_t> buffer) {
    Opened stream = none_opened;
    const FileRead opened = open_measured(name, stream);
    if (stream == none_opened) {
        return opened;
    }
    const std::size_t wanted =
        opened.size < buffer.size() ? static_cast<std::size_t>(opened.size) : buffer.size();
    return read_and_close(stream, buffer.first(wanted), opened.size);
}

FileRead read_whole_file(const char* name, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    Opened stream = none_opened;
    const FileRead opened = open_measured(name, stream);
    if (stream == none_opened) {
        return opened;
    }
    if (opened.size > limit) {
        close_unread(stream);
        return {ReadOutcome::too_large, 0, opened.size};
    }
    bytes.assign(static_cast<std::size_t>(opened.size), 0);
    return read_and_close(stream, bytes, opened.size);
}

} // namespace kit
