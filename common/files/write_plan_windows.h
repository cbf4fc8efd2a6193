// How a write reaches its file on Windows, decided before any byte is
// written: the name's links are followed to the target, and the way it is
// written is chosen from what is there (see replace.h).
#pragma once

#include "cleanup.h"
#include "replace.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

namespace kit {

struct WindowsPlan {
    enum class Way {
        replace,  // a temporary file beside the target, renamed over it
        in_place, // a file with other names, written through `stream`
        direct,   // a device or a pipe, opened and written at the end
    };
    Way way = Way::replace;
    std::filesystem::path target;
    std::FILE* stream = nullptr;           // the open file written in place
    std::vector<std::uint8_t> old_content; // of a file written in place
    std::filesystem::path temporary;
    TemporaryMark mark;
    bool staged = false;
    // The old file's second name, kept while the set is renamed so that a
    // rename can be undone, and whether the rename made a file where none
    // was.
    std::filesystem::path backup;
    TemporaryMark backup_mark;
    bool backed_up = false;
    bool created = false;

    WindowsPlan() = default;
    ~WindowsPlan();
    WindowsPlan(WindowsPlan&& other) noexcept;
    WindowsPlan(const WindowsPlan&) = delete;
    WindowsPlan& operator=(const WindowsPlan&) = delete;
    WindowsPlan& operator=(WindowsPlan&&) = delete;
};

// Follows the name to its target and learns how it is written; nothing is
// written (cannot_create when it can never be, or may not be).
WriteOutcome plan_windows_write(const char* name, WindowsPlan& plan);

// A replacement's content, complete and flushed in a temporary file beside
// the target; a file written in place is read whole, so that its write can
// be undone.
WriteOutcome stage_windows_write(WindowsPlan& plan, std::span<const std::uint8_t> bytes);

// Renames a staged file over its target (tried again for a while when
// another program has the target open for a moment); the old file keeps a
// second name, a hard link made first, until discard_windows_staged, so
// that the rename can be undone (where the file system has hard links).
bool rename_windows_staged(WindowsPlan& plan);

// Puts the old file back after rename_windows_staged (the new one goes).
void undo_windows_rename(WindowsPlan& plan);

// Removes a staged file that will not be renamed, and the old file's second
// name.
void discard_windows_staged(WindowsPlan& plan);

// Writes a file in place, or a device or a pipe.
WriteOutcome write_windows_through(WindowsPlan& plan, std::span<const std::uint8_t> bytes);

// Removes the temporary files that runs ended by force left in the target's
// folder: the kit's own names whose writer process is gone.
void remove_windows_leftovers(const WindowsPlan& plan);

} // namespace kit
