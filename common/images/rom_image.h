// ROM images: fixed buffers that start as zeros, are preloaded from their
// files, receive the encoded cells from a start position on, and are written
// back whole, so that an image is built up by successive runs.
#pragma once

#include "access.h"
#include "cell_kind.h"
#include "messages.h"
#include "replace.h"

#include <array>
#include <cstdint>
#include <span>

namespace kit {

template <std::size_t Capacity> using RomImage = std::array<std::uint8_t, Capacity>;

// A stretch of a ROM image that stands for one file: byte i of the region is
// byte i of the file.
struct RomRegion {
    const char* name;
    std::size_t first;
    std::size_t length;
    const char* noun = "ROM image"; // what the file is: "tile ROM image", "font file"
};

// What one of the files of a kind's space is called in messages: "tile ROM
// image", "sprite ROM image" (each of the two) or "font file".
const char* region_noun(const CellKind& kind);

// The region of file `file` (0 for the first) of the files that hold the
// kind's space, in equal parts.
RomRegion region_of(const CellKind& kind, const char* name, std::size_t file);

// The role of the files of a kind's space, for the check of what is at
// their names before a run writes them.
OutputRole region_role(const CellKind& kind);

enum class RomLoad {
    loaded,     // the file's bytes are in the region, the rest of it as it was
    missing,    // there is no file; the region is as it was
    unreadable, // the file could not be opened or read
    not_a_file, // the name is a folder, a FIFO or a socket
    too_long,   // the file holds more than the region; its bytes past it would be lost
};

struct RomLoadOutcome {
    RomLoad status = RomLoad::loaded;
    std::uint64_t size = 0; // the file's size, once measured
};

// Preloads the region from its file: a missing file leaves the region as it
// is, a shorter one fills its start; a longer one is refused (too_long),
// since writing the region back would cut it.
RomLoadOutcome load_rom_region(const RomRegion& region, std::span<std::uint8_t> rom);

// Preloads the region from the start of its file, at most the region's length.
// A missing file leaves the region as it is.
ReadOutcome rom_load(const RomRegion& region, std::span<std::uint8_t> rom);

// Writes the region as the whole content of its file, exactly its length.
WriteOutcome rom_save(const RomRegion& region, std::span<const std::uint8_t> rom);

// Whether `cells` cells of `bytes_per_cell` bytes from `start` on lie inside a
// ROM image of `capacity` bytes. Cannot overflow for any argument.
bool cells_fit(std::int64_t cells, std::int64_t start, std::size_t bytes_per_cell,
               std::size_t capacity);

} // namespace kit
