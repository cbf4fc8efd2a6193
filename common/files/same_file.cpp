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
#include <cerrno>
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
    for (const std::string_view folder :
         {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
          std::string_view("/proc/thread-self/fd/")}) {
        if (text.starts_with(folder)) {
            return descriptor_number(std::string_view(text).substr(folder.size()));
        }
    }
    // The process's own number is asked for only when it may matter.
    if (!text.starts_with("/proc/")) {
        return -1;
    }
    const std::string own_folder = "/proc/" + std::to_string(getpid()) + "/fd/";
    if (text.starts_with(own_folder)) {
        return descriptor_number(std::string_view(text).substr(own_folder.size()));
    }
    return -1;
}

} // namespace

#endif

#ifndef _WIN32

NameLook look_at_name(const char* name) {
    NameLook look;
    fs::path path = fs::path(name).lexically_normal();
    for (int hop = 0; hop <= most_links; ++hop) {
        if (const int alias = alias_of_text(path.string()); alias >= 0) {
            look.alias = alias;
            return look;
        }
        struct stat status {};
        const bool found = lstat(path.c_str(), &status) == 0;
        if (hop == 0 && path.native() == name) {
            look.looked = !found || !S_ISLNK(status.st_mode);
            look.error = found ? 0 : errno;
            look.status = status;
        }
        if (!found || !S_ISLNK(status.st_mode)) {
            return look;
        }
        std::error_code error;
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            return look;
        }
        path = (link.is_absolute() ? link : path.parent_path() / link).lexically_normal();
    }
    return look;
}

#endif

int descriptor_alias(const char* name) {
#ifdef _WIN32
    (void)name;
    return -1;
#else
    return look_at_name(name).alias;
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

#ifndef _WIN32

// Whether no part of a path goes up: the existing folders it names are then
// its leading parts.
bool goes_nowhere_up(const fs::path& path) {
    for (const fs::path& part : path) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

// The identity of a name that lstat did not find, and so no link: what
// resolved_path tells, taken from the name's folder alone when that folder
// exists and the name's last part is a file's name (the existing folders
// are then exactly the folder and those above it).
FileIdentity identity_of_missing(const char* name) {
    const fs::path path = path_of_name(name);
    const fs::path last = path.filename();
    if (!last.empty() && last != "." && goes_nowhere_up(path)) {
        std::error_code error;
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        const fs::path real = fs::canonical(fs::absolute(folder, error), error);
        if (!error) {
            return {FileIdentity::Kind::path, 0, 0, real / last};
        }
    }
    return identity_by_path(name);
}

#endif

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
    if (*name == '\0') {
        return {};
    }
    const NameLook look = look_at_name(name);
    if (look.alias >= 0) {
        return {};
    }
    if (look.looked && look.error == ENOENT) {
        return identity_of_missing(name);
    }
    struct stat status = look.status;
    if (look.looked ? look.error != 0 : stat(name, &status) != 0) {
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
