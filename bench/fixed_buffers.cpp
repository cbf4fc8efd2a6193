// Prints the bytes of the buffers that each program owns for its whole run,
// one "program bytes" line each; the benchmark sets each program's memory
// limit from them. Taken from the programs' own constants and types, so the
// limit follows them when a buffer grows or shrinks.
#include "font.h"
#include "image.h"
#include "map.h"
#include "split.h"
#include "sprites.h"
#include "tiles.h"

#include <cstdio>

int main() {
    // Twinark holds the input (at most 512 KB) and the four chips on the heap.
    const std::size_t twinark_bytes = twinark::input_capacity + 4 * twinark::chip_size;
    const std::size_t fieldark_bytes =
        sizeof(fieldark::Header) + sizeof(fieldark::CellArea) + sizeof(fieldark::OutputWords);
    std::printf("chipark %zu\n", sizeof(kit::Image) + chipark::rom_size);
    std::printf("blitark %zu\n", sizeof(kit::Image) + blitark::rom_size);
    std::printf("runark %zu\n", sizeof(kit::Image) + runark::font_size);
    std::printf("twinark %zu\n", twinark_bytes);
    std::printf("fieldark %zu\n", fieldark_bytes);
    return 0;
}
