// The messages of the indexing: a picture of too many colours, a pixel the
// given palette lacks, and a palette file or image that holds no palette.
#include "image_messages.h"
#include "indexing.h"
#include "messages.h"
#include "names.h"

#include <cstdio>
#include <string>

namespace kit {

namespace {

// A palette file or image that holds no palette; `name` as typed.
void report_palette_source(const PaletteSourceOutcome& source, const char* name) {
    const std::string shown = printable_name(name);
    const char* named = shown.c_str();
    switch (source.status) {
    case PaletteSourceStatus::read:
        return;
    case PaletteSourceStatus::unknown_kind:
        std::printf("%s is not a palette: neither a palette file of 32 bytes, a GIMP or JASC "
                    "palette, nor a PCX or PNG image.\n",
                    named);
        return;
    case PaletteSourceStatus::invalid_text:
        std::printf("%s is not a valid %s palette (line %d).\n", named, source.kind, source.line);
        return;
    case PaletteSourceStatus::too_many_colours:
        std::printf("%s holds more than %d colours.\n", named, most_palette_colours);
        return;
    case PaletteSourceStatus::image_failed:
        report_failure(source.image, name);
        return;
    case PaletteSourceStatus::image_of_colours:
        std::printf("%s is an image of colours, which holds no palette; save it with indexed "
                    "colour, or give a GIMP, JASC or kit palette.\n",
                    named);
        return;
    }
}

} // namespace

bool report_failure(const IndexOutcome& outcome, const char* image_name) {
    const std::string image = printable_name(image_name);
    switch (outcome.status) {
    case IndexStatus::indexed:
        return false;
    case IndexStatus::too_many_colours:
        std::printf("%s has %d colours; a palette holds %d.\n", image.c_str(), outcome.colours,
                    outcome.most_colours);
        return true;
    case IndexStatus::colour_not_in_palette:
        std::printf("%s: the pixel at (%d, %d) is #%02X%02X%02X, which %s does not hold.\n",
                    image.c_str(), static_cast<int>(outcome.x), static_cast<int>(outcome.y),
                    unsigned{outcome.colour.red}, unsigned{outcome.colour.green},
                    unsigned{outcome.colour.blue}, printable_name(outcome.palette_name).c_str());
        return true;
    case IndexStatus::palette_unreadable:
        report_failure(outcome.read, outcome.palette_name);
        return true;
    case IndexStatus::palette_refused:
        report_palette_source(outcome.source, outcome.palette_name);
        return true;
    }
    return true;
}

} // namespace kit
