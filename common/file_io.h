// File access shared by every program of the kit: opening by name in binary
// mode, reading a file's first bytes into a fixed buffer, writing a buffer as
// a file's whole new content, and the messages that name a file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

namespace kit {

// Opens a file by name; `mode` must be a binary mode ("rb", "wb", "r+b", or
// "wbx" to create a new file only). Names are UTF-8 on every system. A folder
// is not opened for reading, so that every system reports it alike.
std::FILE* open_file(const char* name, const char* mode);

// The size of an open stream in bytes, taken by seeking to its end; the
// stream is put back at its start. -1 when the size cannot be taken.
std::int64_t file_size(std::FILE* stream);

enum class ReadOutcome {
    ok,      // the bytes asked for were read
    missing, // there is no file of that name
    failed,  // the file exists but could not be opened, measured or read
};

struct PrefixRead {
    ReadOutcome outcome;
    std::size_t length; // bytes placed in the buffer
};

// Reads the first min(file size, buffer size) bytes of a file into the
// buffer. The rest of the buffer is left as it was.
PrefixRead read_file_prefix(const char* name, std::span<std::uint8_t> buffer);

enum class WriteOutcome {
    ok,
    cannot_create, // the file could not be created
    cannot_write,  // a write or the close failed
};

// Writes `bytes` as the whole new content of the named file. A regular file
// is replaced only once the new content is wholly on disk: it is written to
// a temporary file beside the target, which is then renamed over it, so a
// failure leaves the old file as it was. A symbolic link is followed and
// stays; a replaced file keeps its permission bits; a file without write
// permission is not replaced (cannot_create). Devices and pipes are written
// directly.
WriteOutcome write_file(const char* name, std::span<const std::uint8_t> bytes);

// The messages about files, one line each on standard output.
enum class FileMessage {
    unable_to_open,
    unable_to_read,
    unable_to_create,
    unable_to_write,
    invalid
};

void report(FileMessage message, std::string_view name);

// Reports a failed write as its message; returns true when the write succeeded.
bool reported_write(WriteOutcome outcome, std::string_view name);

} // namespace kit
