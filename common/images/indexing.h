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

#include <cstdint>
#include <string>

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

// What an indexing found. `palette_name` is the rule's palette_from. For
// too_many_colours, (x, y) is the first pixel of the colour past the
// palette's last, the (most_colours + 1)th.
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

// What an indexing gave that the board shows other than the picture does:
// opaque pixels that took colour 0, which the board draws clear (an image of
// colours with no transparent pixel gives its first colour index 0; a
// palette to match gives its first colour's pixels 0), and transparent
// pixels of an image of indices (its tRNS) that took a colour other than 0,
// which the board draws opaque. An image of indices' own index 0 is clear
// by design and counted nowhere.
struct IndexNotes {
    std::int64_t opaque_clear = 0;      // opaque pixels of colour 0
    std::int64_t transparent_shown = 0; // transparent pixels of another colour
    int shown_colour = 0;               // the colour of the first of those
    bool one_shown_colour = true;       // whether all of them have that colour
};

// Gives every pixel of a decoded image its index by the rule, and the image
// the palette of those indices (entries past them black); the image is then
// one of indices. Counts what `notes` tells of, when given. Prints nothing.
IndexOutcome index_image(Image& image, const IndexRule& rule, IndexNotes* notes = nullptr);

// An indexing that failed, naming the image: "art.png has 20 colours; a
// palette holds 16; the 17th first appears at (3, 0).", or the palette's own
// message.
bool report_failure(const IndexOutcome& outcome, const char* image_name);

// The notes of an indexing, each a line on standard error whatever stream
// the program's failures go to: "art.png: 713 opaque pixels take colour 0,
// which the board draws clear." and "art.png: 40 transparent pixels take
// colour 6, which the board draws opaque."
void report_notes(const IndexNotes& notes, const char* image_name);

// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", "22nd", "23rd".
std::string ordinal(int number);

} // namespace kit
