// How a write reaches its file on the Unix systems, decided before any byte
// is written: the name is resolved once (see resolve_posix.h) and every step
// works through the held folder and the file opened in it.
#pragma once

#include "cleanup.h"
#include "descriptor.h"
#include "replace.h"
#include "resolve_posix.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kit {

struct WritePlan {
    enum class Way {
        replace,  // a temporary file beside the target, renamed over it
        in_place, // a file with other names, written through `file`
        direct,   // a device or a pipe, written through `file`
        alias,    // a descriptor the program has open, written from where it stands
    };
    Way way = Way::replace;
    Descriptor folder; // the target's folder, held until the write is done
    std::string last;  // the target's name in it
    Descriptor file;   // the open target: the old file of a replacement, or the file written
    bool has_old = false;
    struct stat old {};
    int alias = -1;
};

// Resolves the name and opens what the write needs; nothing is written.
// cannot_create when the name can never be written, or may not be.
WriteOutcome plan_write(const char* name, WritePlan& plan);

// A replacement's new content, complete and flushed in its temporary file,
// waiting to be renamed over the target.
struct StagedFile {
    std::string temporary;
    TemporaryMark mark;
    bool staged = false; // the temporary file is there (new content, or the old after an exchange)
    bool exchanged = false; // renamed: the old file is under the temporary name
    bool created = false;   // renamed where no file was
};

// Writes the bytes to a new temporary file in the plan's folder, flushes
// them to the disk and gives the file the old one's owner, mode and
// attributes; the temporary file is removed on failure.
WriteOutcome stage_replacement(const WritePlan& plan, std::span<const std::uint8_t> bytes,
                               StagedFile& staged);

// Whether the content fits where it goes, known before any rename: for a
// file written in place, the process's file size limit and the room on its
// disk (reserved without changing the file, where the file system can).
WriteOutcome check_in_place(const WritePlan& plan, std::size_t size);

// Renames a staged file over its target; called while the ending signals
// are held. Where the system can, the two are exchanged: the old file then
// waits under the temporary name, so that the rename can be undone
// (undo_rename) until discard_staged removes it. False when the rename
// failed (the temporary file stays as it was).
bool rename_staged(const WritePlan& plan, StagedFile& staged);

// Puts the old file back in its place after rename_staged; called while the
// ending signals are held. The new content is under the temporary name
// again, to be removed by discard_staged.
void undo_rename(const WritePlan& plan, StagedFile& staged);

// Flushes the folder after the renames; a folder that keeps nothing to
// flush is no failure.
void sync_folder(const WritePlan& plan);

// Removes a staged file that will not be renamed.
void discard_staged(const WritePlan& plan, StagedFile& staged);

// Removes the temporary files that runs ended by SIGKILL or a power loss
// left in the plan's folder: the kit's own names (see temporary_name.h)
// whose writer process is gone, regular files of this process's user.
void remove_leftover_temporaries(const WritePlan& plan);

// The whole content of a file written in place, as it is before the write,
// so that a failed write can be undone; false when it cannot be read.
bool keep_old_content(const WritePlan& plan, std::vector<std::uint8_t>& content);

// Writes the bytes through a plan that is no replacement.
WriteOutcome write_through(WritePlan& plan, std::span<const std::uint8_t> bytes);

} // namespace kit
