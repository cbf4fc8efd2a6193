// Opening and reading files, shared by every program of the kit: opening by
// name in binary mode, measuring an open stream, and reading a file's first
// bytes into a fixed buffer.
#pragma once

#include "names.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace kit {

// Opens a file by name; `mode` must be a binary mode ("rb", "wb", "r+b", or
// "wbx" to create a new file only). Names are UTF-8 on every system. A folder
// is not opened for reading, so that every system reports it alike; nor,
// for "rb", is a FIFO or a socket, which is found without waiting for a
// writer.
std::FILE* open_file(const char* name, const char* mode);

// The size of an open stream in bytes, taken by seeking to its end; the
// stream is put back at its start. -1 when the size cannot be taken.
std::int64_t file_size(std::FILE* stream);

enum class ReadOutcome {
    ok,            // the bytes asked for were read
    missing,       // there is no file of that name
    cannot_open,   // the name may hide a file, which could not be opened
    not_a_file,    // the name is a folder, a FIFO or a socket, which is never read
    failed,        // the file was opened but could not be measured or read
    too_large,     // the file is larger than a whole-file read takes
    out_of_memory, // the memory to hold the file's bytes could not be had
};

struct FileRead {
    ReadOutcome outcome;
    std::size_t length; // bytes placed in the buffer
    std::uint64_t size; // the file's size, once it could be measured
};

// Reads the first min(file size, buffer size) bytes of a file into the
// buffer in one read. The rest of the buffer is left as it was. A folder, a
// FIFO or a socket is not_a_file, found without waiting.
FileRead read_file_prefix(const char* name, std::span<std::uint8_t> buffer);

// Reads a whole file in one read into `bytes`, sized once to the file's size;
// a file larger than `limit` bytes is not read (too_large).
FileRead read_whole_file(const char* name, std::vector<std::uint8_t>& bytes, std::uint64_t limit);

} // namespace kit
