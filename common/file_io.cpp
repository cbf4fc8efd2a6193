#include "file_io.h"

#include <filesystem>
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

WriteOutcome write_file(const char* name, std::span<const std::uint8_t> bytes) {
    std::FILE* stream = open_file(name, "wb");
    if (stream == nullptr) {
        return WriteOutcome::cannot_create;
    }
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stream);
    const bool closed = std::fclose(stream) == 0;
    return written == bytes.size() && closed ? WriteOutcome::ok : WriteOutcome::cannot_write;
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
