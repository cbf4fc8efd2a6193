// Turning a decoded image's colours into the palette indices its cells hold.
#pragma once

#include "image.h"
#include "palette_format.h"

namespace kit {

// What the indices are made from: the palette format whose depth the
// colours are reduced to, the most colours a cell may use (16, or 4 for the
// font), and optionally a palette file or image that fixes the indices.
struct IndexRule {
    PaletteFormat format = PaletteFormat::rgbx444;
    int most_colours = 16;
    const char* palette_from = nullptr;
};

enum class IndexStatus {
    indexed, // image.pixels holds the indices and image.palette their colours
};

struct IndexOutcome {
    IndexStatus status = IndexStatus::indexed;
};

// Gives every pixel of a decoded image its index by the rule. Prints nothing.
IndexOutcome index_image(Image& image, const IndexRule& rule);

// The message of an indexing that failed, naming the image; nothing when it
// succeeded.
void report_indexing(const IndexOutcome& outcome, const char* image_name);

} // namespace kit
