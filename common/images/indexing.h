// Turning a decoded image's colours into the palette indices its cells hold.
//
// An image of indices keeps them (a 256-colour image gives index modulo 16
// once stored: each 16 entries are a bank). An image of colours is indexed
// by colour: each pixel's colour is reduced to the palette format's depth; a
// transparent pixel takes index 0 and the other colours take indices 1
// onwards in the order they first appear, row by row from the top, each row
// from the left; with no transparent pixel the colours take indices 0
// onwards. A palette to match instead gives every pixel the index of its
// colour there, for images of either kind.
#pragma once

#include "access.h"
#include "image.h"
#include "palette_format.h"
#include "palette_source.h"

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
    indexed,               // image.pixels holds the indices and image.palette their colours
    too_many_colours,      // `colours` colours after the reduction, more than `most_colours`
    colour_not_in_palette, // the pixel at (x, y), of colour `colour`, is not in the palette
    palette_unreadable,    // the palette file could not be read (`read`)
    palette_refused,       // the palette file holds no palette (`source`)
};

// What an indexing found. `palette_name` is the rule's palette_from.
struct IndexOutcome {
    IndexStatus status = IndexStatus::indexed;
    int colours = 0;
    int most_colours = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    Rgb colour{};
    ReadOutcome read = ReadOutcome::ok;
    PaletteSourceOutcome source{};
    const char* palette_name = "";
};

// Gives every pixel of a decoded image its index by the rule, and the image
// the palette of those indices (entries past them black); the image is then
// one of indices. Prints nothing.
IndexOutcome index_image(Image& image, const IndexRule& rule);

// An indexing that failed, naming the image: "art.png has 20 colours; a
// palette holds 16.", or the palette's own message.
bool report_failure(const IndexOutcome& outcome, const char* image_name);

} // namespace kit
