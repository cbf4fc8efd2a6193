#include "image_messages.h"

#include "messages.h"

#include <cstdio>

namespace kit {

namespace {

// The PNG colour type and bit depth in words, as the refusal names them.
const char* png_kind(int colour_type, int bits) {
    const bool deep = bits == 16;
    switch (colour_type) {
    case 0:
        return "16-bit greyscale";
    case 2:
        return deep ? "16-bit truecolour" : "truecolour";
    case 4:
        return deep ? "16-bit greyscale with alpha" : "greyscale with alpha";
    case 6:
        return deep ? "16-bit truecolour with alpha" : "truecolour with alpha";
    }
    return "an unknown colour type";
}

void print_named(const char* format, std::string_view name) {
    std::printf(format, static_cast<int>(name.size()), name.data());
}

} // namespace

void report_image(const ImageOutcome& outcome, std::string_view name) {
    const int length = static_cast<int>(name.size());
    switch (outcome.status) {
    case ImageStatus::decoded:
        return;
    case ImageStatus::cannot_open:
        report(FileMessage::unable_to_open, name);
        return;
    case ImageStatus::cannot_read:
        report(FileMessage::unable_to_read, name);
        return;
    case ImageStatus::not_an_image:
        print_named("%.*s is not a PCX or PNG image.\n", name);
        return;
    case ImageStatus::invalid_pcx:
        print_named("%.*s is not a valid PCX image.\n", name);
        return;
    case ImageStatus::unsupported_pcx:
        std::printf("%.*s is a PCX image of %d bits in %d planes; only paletted images of up to "
                    "256 colours can be read.\n",
                    length, name.data(), outcome.bits, outcome.planes);
        return;
    case ImageStatus::truncated:
        print_named("%.*s is truncated.\n", name);
        return;
    case ImageStatus::too_large:
        std::printf("%.*s is too large (at most %llu pixels).\n", length, name.data(),
                    static_cast<unsigned long long>(image_byte_limit));
        return;
    case ImageStatus::unsupported_png:
        std::printf("%.*s is a PNG image in %s; only indexed or greyscale images of up to 8 bits "
                    "can be read.\n",
                    length, name.data(), png_kind(outcome.colour_type, outcome.bits));
        return;
    case ImageStatus::damaged_png:
        print_named("%.*s is a damaged PNG image.\n", name);
        return;
    }
}

} // namespace kit
