// Blitark: cuts a PCX image into 16x16 sprites of 4 bits per pixel and lays
// them from a byte offset on into a 1 MB space held by two 512 KB ROM image
// files, keeping the rest of both; optionally writes the image's first
// sixteen colours as a palette.
#include "cell_kind.h"
#include "converter_main.h"

int main(int argc, char** argv) {
    return kit::converter_main(kit::sprite_kind, KIT_VERSION, argc, argv);
}
