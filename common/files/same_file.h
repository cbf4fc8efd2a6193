// Whether two of a run's files are one file, so that a run never reads an
// input from the file it replaces, nor writes two outputs into one file.
#pragma once

#include "names.h"

#include <cstddef>
#include <optional>
#include <span>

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
// links lead to them; a descriptor alias (/proc/self/fd/3, /dev/stdout) of
// a regular file counts as that file. A name not there yet is its folder's
// device and inode and its last part, so that every alias of the folder
// (links, bind mounts) is seen; where there is no such folder, its absolute
// path once the links leading to it are followed, the existing folders
// resolved and the rest normalised by its text (compared without regard to
// case on Windows). Devices, pipes, sockets and terminals, whatever name
// leads to them, and empty names are never the same file as anything:
// writing to them twice destroys nothing.
//
// Each name joins the run's files (see run_files.h) and is resolved once,
// the first time a run lists it; a second call (after a map names its
// tileset, after a manifest's bases) works from what was found then, as the
// lock, the reads and the writes on the same names do.
std::optional<FilePair> find_same_files(std::span<const RunFile> files);

} // namespace kit
