// How a write reaches its file on the Unix systems, decided before any byte
// is written: the name is resolved once (see resolve_posix.h) and every step
// works through the held folder and the file opened in it.
#pragma once

#include "cleanup.h"
#include "descriptor.h"
#include "replace.h"
#include "resolve_posix.h"

#include <cstdint>
#include <span>
#include <string>
#include <sys/stat.h>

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
    bool staged = false;
};

// Writes the bytes to a new temporary file in the plan's folder, flushes
// them to the disk and gives the file the old one's owner, mode and
// attributes; the temporary file is removed on failure.
WriteOutcome stage_replacement(const WritePlan& plan, std::span<const std::uint8_t> bytes,
                               StagedFile& staged);

// Renames a staged file over its target; called while the ending signals
// are held. False when the rename failed (the temporary file stays).
bool rename_staged(const WritePlan& plan, StagedFile& staged);

// Flushes the folder after the renames; a folder that keeps nothing to
// flush is no failure.
void sync_folder(const WritePlan& plan);

// Removes a staged file that will not be renamed.
void discard_staged(const WritePlan& plan, StagedFile& staged);

// Writes the bytes through a plan that is no replacement.
WriteOutcome write_through(WritePlan& plan, std::span<const std::uint8_t> bytes);

} // namespace kit
