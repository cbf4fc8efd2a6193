/*
 * Converts between 8-bit colours and 16-bit palette words, and between formats and their names.
 * Encoding drops the low bits of each channel and packs the rest; decoding cuts them out with
 * field and stretches them back to the full range with widen4 or widen5. reduce_colour chains the
 * two, so encode_colour and decode_colour must agree on every bit position.
 */
#include "palette_format.h"

namespace kit {

namespace {

// The value of bits `high` down to `high - width + 1` of a word.
unsigned field(unsigned word, unsigned high, unsigned width) {
    // The shift binds tighter than the mask: field(0x1234, 11, 4) shifts right by 8 to get 0x12,
    // then keeps 0x2.
    return word >> (high + 1 - width) & ((1u << width) - 1u);
}

std::uint8_t widen4(unsigned value) {
    return static_cast<std::uint8_t>(value * 17u);
}

std::uint8_t widen5(unsigned value) {
    // Copying the top bits into the bottom makes 31 give 248 | 7 = 255, where a plain shift would
    // stop at 248.
    return static_cast<std::uint8_t>(value << 3 | value >> 2);
}

struct FormatName {
    PaletteFormat format;
    const char* name;
};

constexpr FormatName names[] = {{PaletteFormat::rgbx444, "rgbx444"},
                                {PaletteFormat::rgbx444_lsb, "rgbx444-lsb"},
                                {PaletteFormat::xrgb555, "xrgb555"},
                                {PaletteFormat::xbgr555, "xbgr555"}};

} // namespace

const char* palette_format_name(PaletteFormat format) {
    for (const FormatName& entry : names) {
        if (entry.format == format) {
            return entry.name;
        }
    }
    // A value outside the table falls back to the first entry, so the result is never null.
    return names[0].name;
}

std::optional<PaletteFormat> palette_format_named(std::string_view name) {
    for (const FormatName& entry : names) {
        if (name == entry.name) {
            return entry.format;
        }
    }
    return std::nullopt;
}

int channel_bits(PaletteFormat format) {
    return format == PaletteFormat::rgbx444 ? 4 : 5;
}

std::uint16_t encode_colour(PaletteFormat format, Rgb colour) {
    const unsigned r4 = colour.red >> 4u, g4 = colour.green >> 4u, b4 = colour.blue >> 4u;
    const unsigned r5 = colour.red >> 3u, g5 = colour.green >> 3u, b5 = colour.blue >> 3u;
    switch (format) {
    case PaletteFormat::rgbx444:
        return static_cast<std::uint16_t>(r4 << 12 | g4 << 8 | b4 << 4);
    case PaletteFormat::rgbx444_lsb:
        // Red 0x88 has r4 = 8 and r5 = 17, so bit 3 is set; decoding rebuilds 8 << 1 | 1 = 17.
        return static_cast<std::uint16_t>(r4 << 12 | g4 << 8 | b4 << 4 | (r5 & 1u) << 3 |
                                          (g5 & 1u) << 2 | (b5 & 1u) << 1);
    case PaletteFormat::xrgb555:
        return static_cast<std::uint16_t>(r5 << 10 | g5 << 5 | b5);
    case PaletteFormat::xbgr555:
        return static_cast<std::uint16_t>(b5 << 10 | g5 << 5 | r5);
    }
    return 0;
}

Rgb decode_colour(PaletteFormat format, std::uint16_t word) {
    switch (format) {
    case PaletteFormat::rgbx444:
        return {widen4(field(word, 15, 4)), widen4(field(word, 11, 4)), widen4(field(word, 7, 4))};
    case PaletteFormat::rgbx444_lsb:
        return {widen5(field(word, 15, 4) << 1 | field(word, 3, 1)),
                widen5(field(word, 11, 4) << 1 | field(word, 2, 1)),
                widen5(field(word, 7, 4) << 1 | field(word, 1, 1))};
    case PaletteFormat::xrgb555:
        return {widen5(field(word, 14, 5)), widen5(field(word, 9, 5)), widen5(field(word, 4, 5))};
    case PaletteFormat::xbgr555:
        return {widen5(field(word, 4, 5)), widen5(field(word, 9, 5)), widen5(field(word, 14, 5))};
    }
    return {};
}

Rgb reduce_colour(PaletteFormat format, Rgb colour) {
    // Widening keeps the stored bits on top, so reducing twice changes nothing more: in rgbx444
    // both 0x80 and 0x8F become 0x88.
    return decode_colour(format, encode_colour(format, colour));
}

} // namespace kit
