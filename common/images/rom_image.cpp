#include "rom_image.h"

namespace kit {

RomRegion region_of(const CellKind& kind, const char* name, std::size_t file) {
    const std::size_t length = file_length(kind);
    return {name, file * length, length};
}

ReadOutcome rom_load(const RomRegion& region, std::span<std::uint8_t> rom) {
    return read_file_prefix(region.name, rom.subspan(region.first, region.length)).outcome;
}

WriteOutcome rom_save(const RomRegion& region, std::span<const std::uint8_t> rom) {
    return write_file(region.name, rom.subspan(region.first, region.length));
}

bool cells_fit(std::int64_t cells, std::int64_t start, std::size_t bytes_per_cell,
               std::size_t capacity) {
    if (cells < 0 || start < 0 || static_cast<std::uint64_t>(start) > capacity ||
        bytes_per_cell == 0) {
        return false;
    }
    const std::uint64_t room = capacity - static_cast<std::uint64_t>(start);
    return static_cast<std::uint64_t>(cells) <= room / bytes_per_cell;
}

} // namespace kit
