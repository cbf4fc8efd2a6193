#include "same_file.h"

#include "access.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kit {

namespace fs = std::filesystem;

namespace {

// Links followed from a name before it counts as a loop, as on Linux.
constexpr int most_links = 40;

// Follows the links that lead from a name to a file not there yet, so that
// a link and the name it points to stand for one file.
fs::path follow_dangling_links(fs::path path) {
    std::error_code error;
    for (int hop = 0; hop < most_links && fs::is_symlink(fs::symlink_status(path, error)); ++hop) {
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            break;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

} // namespace

fs::path resolved_path(const char* name) {
    if (*name == '\0') {
        return {};
    }
    std::error_code error;
    fs::path real = fs::canonical(path_of_name(name), error);
    if (!error) {
        return real;
    }
    const fs::path absolute = fs::absolute(follow_dangling_links(path_of_name(name)), error);
    fs::path weak = fs::weakly_canonical(absolute, error);
    if (!error) {
        return weak;
    }
    return absolute.lexically_normal();
}

#ifndef _WIN32

namespace {

// Digits only, as a descriptor's number; -1 for anything else.
int descriptor_number(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) {
        return -1;
    }
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return -1;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

// The descriptor that one name reaches without links, or -1.
int alias_of_text(const std::string& text) {
    if (text == "/dev/stdin") {
        return 0;
    }
    if (text == "/dev/stdout") {
        return 1;
    }
    if (text == "/dev/stderr") {
        return 2;
    }
    const std::string own_folder = "/proc/" + std::to_string(getpid()) + "/fd/";
    for (const std::string_view folder :
         {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
          std::string_view("/proc/thread-self/fd/"), std::string_view(own_folder)}) {
        if (text.starts_with(folder)) {
            return descriptor_number(std::string_view(text).substr(folder.size()));
        }
    }
    return -1;
}

} // namespace

#endif

int descriptor_alias(const char* name) {
#ifdef _WIN32
    (void)name;
    return -1;
#else
    fs::path path = fs::path(name).lexically_normal();
    std::error_code error;
    for (int hop = 0; hop <= most_links; ++hop) {
        if (const int alias = alias_of_text(path.string()); alias >= 0) {
            return alias;
        }
        if (!fs::is_symlink(fs::symlink_status(path, error))) {
            return -1;
        }
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            return -1;
        }
        path = (link.is_absolute() ? link : path.parent_path() / link).lexically_normal();
    }
    return -1;
#endif
}

namespace {

// What tells a file from every other: its device and inode when it exists,
// else the path it would be created at; nothing for a file that is never
// replaced nor read whole (a device, a pipe, a socket, an empty name).
struct FileIdentity {
    enum class Kind { none, node, path } kind = Kind::none;
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    fs::path path;
};

FileIdentity identity_by_path(const char* name) {
    return {FileIdentity::Kind::path, 0, 0, resolved_path(name)};
}

#ifdef _WIN32

FileIdentity identity_of(const char* name) {
    if (*name == '\0') {
        return {};
    }
    const fs::path path = path_of_name(name);
    const HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return identity_by_path(name);
    }
    FileIdentity identity;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information)) {
        identity = {FileIdentity::Kind::node,
                    information.dwVolumeSerialNumber,
                    static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 |
                        information.nFileIndexLow,
                    {}};
    }
    CloseHandle(file);
    return identity;
}

// Windows file systems tell no case apart in names.
bool same_path(const fs::path& first, const fs::path& second) {
    return CompareStringOrdinal(first.c_str(), -1, second.c_str(), -1, TRUE) == CSTR_EQUAL;
}

#else

FileIdentity identity_of(const char* name) {
    if (*name == '\0' || descriptor_alias(name) >= 0) {
        return {};
    }
    struct stat status {};
    if (stat(name, &status) != 0) {
        return identity_by_path(name);
    }
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        return {};
    }
    return {FileIdentity::Kind::node,
            static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino),
            {}};
}

bool same_path(const fs::path& first, const fs::path& second) {
    return first == second;
}

#endif

bool same_file(const FileIdentity& first, const FileIdentity& second) {
    if (first.kind != second.kind) {
        return false;
    }
    switch (first.kind) {
    case FileIdentity::Kind::none:
        return false;
    case FileIdentity::Kind::node:
        return first.device == second.device && first.index == second.index;
    case FileIdentity::Kind::path:
        return same_path(first.path, second.path);
    }
    return false;
}

} // namespace

std::optional<FilePair> find_same_files(std::span<const RunFile> files) {
    // A run names a handful of files: every pair is looked at.
    const std::size_t count = files.size();
    std::vector<FileIdentity> identities(count);
    for (std::size_t i = 0; i < count; ++i) {
        identities[i] = identity_of(files[i].name);
    }
    for (std::size_t first = 0; first < count; ++first) {
        for (std::size_t second = first + 1; second < count; ++second) {
            const bool writes =
                files[first].role == FileRole::output || files[second].role == FileRole::output;
            if (writes && same_file(identities[first], identities[second])) {
                return FilePair{first, second};
            }
        }
    }
    return std::nullopt;
}

} // namespace kit
