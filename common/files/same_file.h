// Whether two of a run's files are one file, so that a run never reads an
// input from the file it replaces, nor writes two outputs into one file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kit {

enum class FileRole { input, output };

// A file named on the command line, as typed, and what the run does with it.
struct RunFile {
    const char* name;
    FileRole role;
};

// Two positions in a run's list of files, `first` < `second`.
struct FilePair {
    std::size_t first;
    std::size_t second;
};

// The first pair of files, in argument order (by the first of the two, then
// by the second), that are one file while at least one of them is an
// output. Files that exist are one file when they have the same device and
// inode (on Windows the same volume and file index), whatever names and
// links lead to them; names not there yet are one file when their absolute
// paths are the same once the links leading to them are followed, the
// existing folders resolved and the rest normalised by its text (compared
// without regard to case on Windows). Devices, pipes and sockets, descriptor
// aliases such as /dev/stdout, and empty names are never the same file as
// anything: writing to them twice destroys nothing.
std::optional<FilePair> find_same_files(std::span<const RunFile> files);

// The absolute path of the file a name stands for: for an existing file its
// path with every link resolved; for a name not there yet, the links that
// lead to it are followed, the existing folders resolved, and the rest
// normalised by its text. Empty for an empty name.
std::filesystem::path resolved_path(const char* name);

// Whether a name is one of the names through which a program reaches a
// descriptor it already has open (/dev/stdin, /dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N), directly or through links; the descriptor's
// number then, else -1. Always -1 on Windows.
int descriptor_alias(const char* name);

#ifndef _WIN32
// What descriptor_alias learns of a name on its way, so that a caller need
// not look it up again. `looked` is true when the name, exactly as typed, was
// looked at with lstat: `error` is then 0 and `status` what stat tells of it
// (the name is no link), or the errno of the failed lstat, in which case stat
// fails as well.
struct NameLook {
    int alias = -1;
    bool looked = false;
    int error = 0;
    struct stat status {};
};

NameLook look_at_name(const char* name);
#endif

} // namespace kit
