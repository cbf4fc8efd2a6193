// Prints the bytes of memory that each program takes for its run on the
// benchmark's inputs, one "program bytes" line each; the benchmark sets each
// program's memory limit from them. Taken from the programs' own constants
// and types and from the benchmark's pictures, so the limit follows them
// when a buffer grows or shrinks.
//
// An image converter owns its `kit::Image` (sizes and the palette) and its
// ROM image for the whole run; at load it also holds the image file, read
// whole, and the decoded pixels, one byte each, allocated for the picture's
// own size. Both are counted for the largest picture the benchmark gives it
// (its PNG copies are smaller files of the same pixels).
#include "cell_kind.h"
#include "chips.h"
#include "gridwright.h"
#include "image.h"
#include "inputs.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

// The file and the decoded pixels of the largest of the pictures.
std::size_t at_load(std::initializer_list<bench::Art> pictures) {
    std::size_t most = 0;
    for (const bench::Art& art : pictures) {
        most = std::max(most, bench::largest_file(art) + bench::decoded_pixels(art));
    }
    return most;
}

} // namespace

int main() {
    const std::size_t image = sizeof(kit::Image);
    // Twinark holds the input (at most 512 KB, and the byte that shows a
    // larger file) and the four chips.
    const std::size_t twinark_bytes = kit::chip_image_size + 1 + 4 * kit::chip_size;
    const std::size_t fieldark_bytes = sizeof(kit::MapFile) + sizeof(kit::MapWords);
    // Viewark holds the largest ROM space and, for the picture of the whole
    // tile ROM (16 tiles a row), its pixels, the rows packed 4 bits a pixel
    // for the encoder, and the file twice: in the encoder's buffer and in
    // the copy it is written from, each about the packed rows' size.
    const std::size_t tile_picture = kit::tile_kind.space / kit::tile_kind.cell_bytes * 64;
    const std::size_t packed_picture = tile_picture / 2;
    const std::size_t viewark_bytes =
        kit::largest_space + sizeof(kit::Image) + tile_picture + 3 * packed_picture;
    // Weavark holds the four chips and the image they make.
    const std::size_t weavark_bytes = 4 * kit::chip_size + kit::chip_image_size;
    std::printf("chipark %zu\n",
                image + kit::tile_kind.space + at_load({bench::art16, bench::art256}));
    std::printf("blitark %zu\n", image + kit::sprite_kind.space + at_load({bench::art16}));
    std::printf("runark %zu\n", image + kit::character_kind.space + at_load({bench::font_art}));
    std::printf("twinark %zu\n", twinark_bytes);
    std::printf("fieldark %zu\n", fieldark_bytes);
    std::printf("viewark %zu\n", viewark_bytes);
    std::printf("weavark %zu\n", weavark_bytes);
    return 0;
}
