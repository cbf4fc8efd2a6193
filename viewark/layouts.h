// The three kinds of ROM data that viewark draws, each as its converter
// lays it out: the cells, the space they lie in and its files, and the
// picture's defaults.
#pragma once

#include "converter.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace viewark {

struct RomLayout {
    const char* command;           // the subcommand that names the kind: "tiles"
    const kit::CellFormat* format; // the converter's cells and its "do not fit" message
    void (*decode)(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> cell);
    std::size_t space;            // bytes of the ROM space
    std::size_t files;            // the files that hold the space, in equal parts
    std::int64_t default_columns; // cells to a row of the picture
    int colour_bits;              // bits of a pixel: 4, or 2 for the font
    const char* cells_noun;       // "tiles", for the messages
};

// 8x8 tiles in one 512 KB ROM image, as chipark writes them.
extern const RomLayout tile_layout;
// 16x16 sprites in the 1 MB space of two 512 KB ROM images, as blitark writes them.
extern const RomLayout sprite_layout;
// 8x8 characters of 2 bits in a 4096-byte font file, as runark writes them.
extern const RomLayout font_layout;

inline constexpr std::size_t largest_space = 1048576;

// The bytes of file `file` (0 or 1) of the layout within its space.
kit::RomRegion region_of(const RomLayout& layout, const char* name, std::size_t file);

} // namespace viewark
