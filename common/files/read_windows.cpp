#include "access.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace kit {

namespace {

namespace fs = std::filesystem;

// Only a name that is not found counts as missing: a name whose lookup fails
// otherwise (a loop of links, a folder that may not be searched) may hide a
// file, which must not be taken for zeros. A folder is never read.
ReadOutcome unopened(const char* name) {
    std::error_code error;
    const fs::file_type type = fs::status(path_of_name(name), error).type();
    if (type == fs::file_type::not_found) {
        return ReadOutcome::missing;
    }
    return type == fs::file_type::directory ? ReadOutcome::not_a_file : ReadOutcome::cannot_open;
}

// A stream closed when its holder goes.
struct Stream {
    std::FILE* stream;
    ~Stream() {
        if (stream != nullptr) {
            std::fclose(stream);
        }
    }
};

FileRead open_measured(const char* name, Stream& file) {
    file.stream = open_file(name, "rb");
    if (file.stream == nullptr) {
        return {unopened(name), 0, 0};
    }
    const std::int64_t size = file_size(file.stream);
    if (size < 0) {
        return {ReadOutcome::failed, 0, 0};
    }
    return {ReadOutcome::ok, 0, static_cast<std::uint64_t>(size)};
}

FileRead read_all(Stream& file, std::span<std::uint8_t> buffer, std::uint64_t size) {
    const std::size_t got =
        buffer.empty() ? 0 : std::fread(buffer.data(), 1, buffer.size(), file.stream);
    const bool failed = got != buffer.size() || std::ferror(file.stream) != 0;
    return {failed ? ReadOutcome::failed : ReadOutcome::ok, got, size};
}

} // namespace

FileRead read_file_prefix(const char* name, std::span<std::uint8_t> buffer) {
    Stream file{nullptr};
    const FileRead opened = open_measured(name, file);
    if (opened.outcome != ReadOutcome::ok) {
        return opened;
    }
    const std::size_t wanted =
        opened.size < buffer.size() ? static_cast<std::size_t>(opened.size) : buffer.size();
    return read_all(file, buffer.first(wanted), opened.size);
}

FileRead read_whole_file(const char* name, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    Stream file{nullptr};
    const FileRead opened = open_measured(name, file);
    if (opened.outcome != ReadOutcome::ok) {
        return opened;
    }
    if (opened.size > limit) {
        return {ReadOutcome::too_large, 0, opened.size};
    }
    // The buffer is the one allocation here: memory the system cannot give
    // is an outcome of the read, told of the file, never an abort.
    try {
        bytes.assign(static_cast<std::size_t>(opened.size), 0);
    } catch (const std::bad_alloc&) {
        bytes = {};
        return {ReadOutcome::out_of_memory, 0, opened.size};
    }
    return read_all(file, bytes, opened.size);
}

} // namespace kit
