/*
 * Ties each file of a kind's space to its slice of a ROM buffer and moves bytes between the two.
 * region_of works out the slice; the load and save functions take it with the whole buffer and cut
 * it out with subspan, so the buffer must hold at least first + length bytes.
 */
#include "rom_image.h"

#include <string_view>

namespace kit {

const char* region_noun(const CellKind& kind) {
    const std::string_view space = kind.space_command;
    if (space == sprite_kind.space_command) {
        return "sprite ROM image";
    }
    if (space == character_kind.space_command) {
        return "font file";
    }
    return "tile ROM image";
}

OutputRole region_role(const CellKind& kind) {
    const std::string_view space = kind.space_command;
    if (space == sprite_kind.space_command) {
        return OutputRole::sprite_rom_image;
    }
    if (space == character_kind.space_command) {
        return OutputRole::font_file;
    }
    return OutputRole::tile_rom_image;
}

RomRegion region_of(const CellKind& kind, const char* name, std::size_t file) {
    const std::size_t length = file_length(kind);
    // The files lie end to end: with a length of 1000, file 1 covers bytes 1000 to 1999.
    return {name, file * length, length, region_noun(kind)};
}

RomLoadOutcome load_rom_region(const RomRegion& region, std::span<std::uint8_t> rom) {
    const FileRead read = read_file_prefix(region.name, rom.subspan(region.first, region.length));
    switch (read.outcome) {
    case ReadOutcome::ok:
        break;
    case ReadOutcome::missing:
        return {RomLoad::missing, 0};
    case ReadOutcome::not_a_file:
        return {RomLoad::not_a_file, 0};
    case ReadOutcome::cannot_open:
    case ReadOutcome::failed:
    case ReadOutcome::too_large:
        return {RomLoad::unreadable, read.size};
    }
    // Asking for a prefix lets a longer file be read without an error, so only its size tells; a
    // file of exactly the region's length still loads.
    if (read.size > region.length) {
        return {RomLoad::too_long, read.size};
    }
    return {RomLoad::loaded, read.size};
}

ReadOutcome rom_load(const RomRegion& region, std::span<std::uint8_t> rom) {
    return read_file_prefix(region.name, rom.subspan(region.first, region.length)).outcome;
}

WriteOutcome rom_save(const RomRegion& region, std::span<const std::uint8_t> rom) {
    return write_file(region.name, rom.subspan(region.first, region.length));
}

bool cells_fit(std::int64_t cells, std::int64_t start, std::size_t bytes_per_cell,
               std::size_t capacity) {
    // A start past the capacity must go before the subtraction below, which would wrap round.
    if (cells < 0 || start < 0 || static_cast<std::uint64_t>(start) > capacity ||
        bytes_per_cell == 0) {
        return false;
    }
    // Dividing the room avoids multiplying cells, which could overflow: capacity 100, start 90 and
    // 4 bytes a cell leave room for 2 cells.
    const std::uint64_t room = capacity - static_cast<std::uint64_t>(start);
    return static_cast<std::uint64_t>(cells) <= room / bytes_per_cell;
}

} // namespace kit
