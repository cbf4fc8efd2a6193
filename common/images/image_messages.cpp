/*
 * Puts the outcome of loading an image into words, and tells the caller by its result whether
 * there was a failure. Failures to open or read go through the shared FileMessage reports, which
 * take the name as given; the other lines use a printable copy of it.
 */
#include "image_messages.h"

#include "console.h"
#include "messages.h"
#include "names.h"

#include <cstdio>
#include <string>

namespace kit {

bool report_failure(const ImageOutcome& outcome, std::string_view name) {
    // The copy must stay alive while named points into it; it also ends in a null, as %s needs and
    // a string_view does not promise.
    const std::string shown = printable_name(name);
    const char* named = shown.c_str();
    switch (outcome.status) {
    case ImageStatus::decoded:
        return false;
    case ImageStatus::cannot_open:
        report(FileMessage::unable_to_open, name);
        return true;
    case ImageStatus::cannot_read:
        report(FileMessage::unable_to_read, name);
        return true;
    case ImageStatus::not_an_image:
        std::fprintf(kit::message_stream(), "%s is not a PCX or PNG image.\n", named);
        return true;
    case ImageStatus::invalid_pcx:
        std::fprintf(kit::message_stream(), "%s is not a valid PCX image.\n", named);
        return true;
    case ImageStatus::unsupported_pcx:
        std::fprintf(kit::message_stream(),
                     "%s is a PCX image of %d bits in %d planes, which the kit cannot read; "
                     "save it as PNG, or as PCX of 256 colours or of 24-bit colour.\n",
                     named, outcome.bits, outcome.planes);
        return true;
    case ImageStatus::truncated:
        std::fprintf(kit::message_stream(), "%s is truncated.\n", named);
        return true;
    case ImageStatus::too_large:
        std::fprintf(kit::message_stream(), "%s is too large (at most %llu pixels).\n", named,
                     static_cast<unsigned long long>(image_byte_limit));
        return true;
    case ImageStatus::damaged_png:
        std::fprintf(kit::message_stream(), "%s is a damaged PNG image.\n", named);
        return true;
    }
    // A status outside the enumerators prints nothing but still counts as a failure.
    return true;
}

} // namespace kit
