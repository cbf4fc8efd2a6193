// Chipark: cuts a PCX image into 8x8 tiles of 4 bits per pixel and lays them
// into a 512 KB ROM image from a byte offset on, keeping the rest of the
// image; optionally writes the image's first sixteen colours as a palette.
#include "cell_kind.h"
#include "converter_main.h"

int main(int argc, char** argv) {
    return kit::converter_main(kit::tile_kind, KIT_VERSION, argc, argv);
}
