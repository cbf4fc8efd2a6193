// Reading PCX images: 16 colours as four 1-bit planes or 256 colours as one
// 8-bit plane, header version 5, run-length encoded.
#pragma once

#include "image.h"

namespace kit {

enum class PcxLoad {
    loaded,      // header accepted and the pixels decoded
    cannot_open, // the file could not be opened
    not_pcx,     // not a 16-colour or 256-colour PCX image
    too_large,   // the decoded lines do not fit the pixel buffer
    read_error,  // the stream failed while it was read
};

// Loads the named PCX file into `image`. Prints nothing. What a refusal leaves
// in the image: nothing for an unopenable file, a short or unknown header, or
// 8 bits per pixel with other than one plane; the width and height for other
// unsupported layouts and for a width of 0 or less.
PcxLoad load_pcx(const char* path, Image& image);

} // namespace kit
