/*
 * Turns a format value into its row of the codec table and does the naming, encoding and decoding
 * through that row, so no function here tests for a particular format.
 */
#include "palette_format.h"

namespace kit {

const PaletteCodec& palette_codec(PaletteFormat format) {
    const auto place = static_cast<std::size_t>(format);
    // A value past the table's end falls back to entry 0, the default, instead of indexing outside
    // the array.
    return palette_codecs[place < palette_codecs.size() ? place : 0];
}

const char* palette_format_name(PaletteFormat format) {
    return palette_codec(format).name;
}

std::optional<PaletteFormat> palette_format_named(std::string_view name) {
    for (const PaletteFormat format : palette_formats) {
        if (name == palette_codec(format).name) {
            return format;
        }
    }
    return std::nullopt;
}

int channel_bits(PaletteFormat format) {
    return palette_codec(format).channel_bits;
}

std::uint16_t encode_colour(PaletteFormat format, Rgb colour) {
    return palette_codec(format).encode(colour);
}

Rgb decode_colour(PaletteFormat format, std::uint16_t word) {
    return palette_codec(format).decode(word);
}

Rgb reduce_colour(PaletteFormat format, Rgb colour) {
    // In rgbx444 a channel of 0x87 is stored as 8 and comes back as 0x88.
    return decode_colour(format, encode_colour(format, colour));
}

} // namespace kit
