#include "image_messages.h"

#include "messages.h"

#include <cstdio>

namespace kit {

namespace {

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
        std::printf("%.*s is a PCX image of %d bits in %d planes, which the kit cannot read; "
                    "save it as PNG, or as PCX of 256 colours or of 24-bit colour.\n",
                    length, name.data(), outcome.bits, outcome.planes);
        return;
    case ImageStatus::truncated:
        print_named("%.*s is truncated.\n", name);
        return;
    case ImageStatus::too_large:
        std::printf("%.*s is too large (at most %llu pixels).\n", length, name.data(),
                    static_cast<unsigned long long>(image_byte_limit));
        return;
    case ImageStatus::damaged_png:
        print_named("%.*s is a damaged PNG image.\n", name);
        return;
    }
}

} // namespace kit
