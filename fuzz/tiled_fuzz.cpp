// The Tiled readers on any bytes as a map file, in memory: the TMX reader
// for bytes that begin as XML, the TMJ reader otherwise, and the tileset
// readers on the same bytes. Besides the sanitizers' checks: an accepted map
// holds one number a cell, within the cell limit, with an 8x8 embedded
// tileset that names an image; no name it gives holds a NUL; a file of the
// fuzzer's sizes is never refused for want of memory; and drawing it from a small tileset image
// either gives a picture of 8x8 pixels a cell with every empty cell marked,
// or names a cell inside the map.
#include "harness.h"
#include "tiled_map.h"
#include "tiled_picture.h"

namespace {

// 4 x 2 tiles of indices, the index of each pixel its place in the image.
const kit::Image& tileset_image() {
    static const kit::Image image = [] {
        kit::Image made;
        kit::size_image(made, 32, 16);
        for (std::size_t i = 0; i < made.pixels.size(); ++i) {
            made.pixels[i] = static_cast<std::uint8_t>(i);
        }
        return made;
    }();
    return image;
}

bool holds_nul(const std::string& name) {
    return name.find('\0') != std::string::npos;
}

void check_accepted_map(const kit::TiledMap& map) {
    kit_fuzz::require(!holds_nul(map.tileset.source) && !holds_nul(map.tileset.image),
                      "no name an accepted map gives holds a NUL");
    const auto cells =
        static_cast<std::uint64_t>(map.width) * static_cast<std::uint64_t>(map.height);
    kit_fuzz::require(map.width > 0 && map.height > 0 && cells <= kit::tiled_cell_limit,
                      "an accepted map has a size within the cell limit");
    kit_fuzz::require(map.cells.size() == cells, "an accepted map holds one number a cell");
    if (map.tileset.source.empty()) {
        kit_fuzz::require(map.tileset.tile_width == 8 && map.tileset.tile_height == 8 &&
                              !map.tileset.image.empty(),
                          "an embedded tileset has 8x8 tiles and an image");
    }
}

void check_picture(const kit::TiledMap& map) {
    kit::Image picture;
    std::vector<std::uint8_t> empty;
    const kit::ComposeOutcome composed =
        kit::compose_map_picture(map, tileset_image(), picture, empty);
    if (composed.status != kit::ComposeStatus::composed) {
        kit_fuzz::require(composed.x >= 0 && composed.x < map.width && composed.y >= 0 &&
                              composed.y < map.height,
                          "a cell that cannot be drawn lies inside the map");
        return;
    }
    kit_fuzz::require(picture.width == map.width * 8 && picture.height == map.height * 8,
                      "the picture has 8x8 pixels a cell");
    kit_fuzz::require(empty.size() == map.cells.size(), "every cell is marked empty or not");
    for (std::size_t c = 0; c < map.cells.size(); ++c) {
        kit_fuzz::require((empty[c] != 0) == ((map.cells[c] & ~kit::tiled_flag_bits) == 0),
                          "exactly the cells of number 0 are empty");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    kit::TiledMap map;
    const kit::TiledOutcome read = kit::read_tiled_map(file, map);
    kit_fuzz::require(read.status != kit::TiledStatus::out_of_memory,
                      "a small file is read within the memory it may take");
    if (read.status == kit::TiledStatus::read) {
        check_accepted_map(map);
        map.tileset.columns = map.tileset.source.empty() ? map.tileset.columns : 4;
        map.tileset.tile_count = map.tileset.source.empty() ? map.tileset.tile_count : 8;
        check_picture(map);
    }
    kit::TiledTileset tileset;
    if (kit::read_tileset(file, tileset).status == kit::TiledStatus::read) {
        kit_fuzz::require(tileset.tile_width == 8 && tileset.tile_height == 8 &&
                              !tileset.image.empty() && !holds_nul(tileset.image),
                          "an accepted tileset has 8x8 tiles and an image");
    }
    return 0;
}
