// Runark: cuts a PCX image into 8x8 characters of 2 bits per pixel and stores
// them from the first character of a 256-character font file on, keeping the
// rest of the file; optionally writes the image's first sixteen colours as a
// palette.
#include "cell_kind.h"
#include "converter_main.h"

int main(int argc, char** argv) {
    return kit::converter_main(kit::character_kind, KIT_VERSION, argc, argv);
}
