/*
 * Ties each ROM layout to its converter's cell format, decoder and size, adding the picture
 * defaults, and cuts a layout's space into one equal part for each file.
 */
#include "layouts.h"

#include "font.h"
#include "sprites.h"
#include "tiles.h"

namespace viewark {

const RomLayout tile_layout = {
    "tiles", &chipark::tile_format, chipark::decode_tile, chipark::rom_size, 1, 16, 4, "tiles"};

const RomLayout sprite_layout = {
    "sprites", &blitark::sprite_format, blitark::decode_sprite, blitark::rom_size, 2, 8, 4,
    "sprites"};

const RomLayout font_layout = {
    "font", &runark::font_format, runark::decode_font_char, runark::font_size, 1, 16,
    2,      "characters"};

static_assert(blitark::rom_size <= largest_space);

kit::RomRegion region_of(const RomLayout& layout, const char* name, std::size_t file) {
    // With two files in 1048576 bytes, file 1 starts at 524288.
    const std::size_t length = layout.space / layout.files;
    return {name, file * length, length};
}

} // namespace viewark
