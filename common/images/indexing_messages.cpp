// The messages of the indexing: a picture of too many colours, a pixel the
// given palette lacks, a palette file or image that holds no palette, and
// the notes on pixels that the board draws otherwise than the picture shows.
#include "indexing.h"

#include "console.h"
#include "image_messages.h"
#include "messages.h"
#include "names.h"

#include <cstdio>
#include <string>

namespace kit {

namespace {

// A palette file or image that holds no palette; `name` as typed.
void report_palette_source(const PaletteSourceOutcome& source, const char* name) {
    const std::string shown = printable_name(name);
    // Points into `shown`, so `shown` must stay alive and unchanged for as long as the messages
    // below use it.
    const char* named = shown.c_str();
    // Each status has its own case and there is no default, so a compiler that warns about
    // unhandled enumerators can point out a status added later.
    switch (source.status) {
    case PaletteSourceStatus::read:
        return;
    case PaletteSourceStatus::unknown_kind:
        std::fprintf(kit::message_stream(),
                     "%s is not a palette: neither a palette file of 32 bytes, a GIMP or JASC "
                     "palette, nor a PCX or PNG image.\n",
                     named);
        return;
    case PaletteSourceStatus::invalid_text:
        std::fprintf(kit::message_stream(), "%s is not a valid %s palette (line %d).\n", named,
                     source.kind, source.line);
        return;
    case PaletteSourceStatus::too_many_colours:
        // The outcome carries no count for this status, so only the limit is printed.
        std::fprintf(kit::message_stream(), "%s holds more than %d colours.\n", named,
                     most_palette_colours);
        return;
    case PaletteSourceStatus::image_failed:
        // `source.image` is an ImageOutcome, so this calls the overload for images, not the one
        // defined below; it is given the name as typed, not `shown`.
        report_failure(source.image, name);
        return;
    case PaletteSourceStatus::image_of_colours:
        std::fprintf(kit::message_stream(),
                     "%s is an image of colours, which holds no palette; save it with indexed "
                     "colour, or give a GIMP, JASC or kit palette.\n",
                     named);
        return;
    }
}

} // namespace

// Returns false only for `indexed`, having printed nothing, so a caller can use the result as its
// test for failure.
bool report_failure(const IndexOutcome& outcome, const char* image_name) {
    const std::string image = printable_name(image_name);
    switch (outcome.status) {
    case IndexStatus::indexed:
        return false;
    case IndexStatus::too_many_colours:
        // With `most_colours` 16 the ordinal is "17th". The string it returns is a temporary that
        // lives until the call ends, so its c_str() stays valid while printing.
        std::fprintf(kit::message_stream(),
                     "%s has %d colours; a palette holds %d; the %s first appears at (%d, %d).\n",
                     image.c_str(), outcome.colours, outcome.most_colours,
                     ordinal(outcome.most_colours + 1).c_str(), static_cast<int>(outcome.x),
                     static_cast<int>(outcome.y));
        return true;
    case IndexStatus::colour_not_in_palette:
        // Each channel is widened to unsigned, as %02X expects; red 10, green 0, blue 255 prints
        // as #0A00FF.
        std::fprintf(kit::message_stream(),
                     "%s: the pixel at (%d, %d) is #%02X%02X%02X, which %s does not hold.\n",
                     image.c_str(), static_cast<int>(outcome.x), static_cast<int>(outcome.y),
                     unsigned{outcome.colour.red}, unsigned{outcome.colour.green},
                     unsigned{outcome.colour.blue}, printable_name(outcome.palette_name).c_str());
        return true;
    case IndexStatus::palette_unreadable:
        // A file past the limit is refused as the image it may be, in the
        // image's own words, as Infile is.
        if (outcome.read == ReadOutcome::too_large) {
            report_failure(ImageOutcome{ImageStatus::too_large}, outcome.palette_name);
        } else {
            // From here on the palette file is named, not the image, since it is the file at
            // fault.
            report_failure(outcome.read, outcome.palette_name);
        }
        return true;
    case IndexStatus::palette_refused:
        report_palette_source(outcome.source, outcome.palette_name);
        return true;
    }
    // Reached only by a status outside the enumerators, which counts as a failure.
    return true;
}

// The two notes are independent: either, both or neither may print, and a count of zero prints
// nothing.
void report_notes(const IndexNotes& notes, const char* image_name) {
    const std::string image = printable_name(image_name);
    if (notes.opaque_clear > 0) {
        // The verb follows the count: 1 gives "1 opaque pixel takes", 713 gives "713 opaque pixels
        // take".
        std::fprintf(stderr, "%s: %lld opaque pixel%s colour 0, which the board draws clear.\n",
                     image.c_str(), static_cast<long long>(notes.opaque_clear),
                     notes.opaque_clear == 1 ? " takes" : "s take");
    }
    if (notes.transparent_shown > 0) {
        // `shown_colour` is just the first such pixel's colour, so it is named only when all of
        // them share it.
        const std::string colour = notes.one_shown_colour
                                       ? "colour " + std::to_string(notes.shown_colour)
                                       : "colours other than 0";
        std::fprintf(stderr, "%s: %lld transparent pixel%s %s, which the board draws opaque.\n",
                     image.c_str(), static_cast<long long>(notes.transparent_shown),
                     notes.transparent_shown == 1 ? " takes" : "s take", colour.c_str());
    }
}

} // namespace kit
