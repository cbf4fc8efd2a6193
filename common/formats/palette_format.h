// The formats of the board's palette words. A palette file, and a bank of
// palette RAM, is sixteen 16-bit words, each high byte first:
//
//   rgbx444      red 15-12, green 11-8, blue 7-4, bits 3-0 zero (the default)
//   rgbx444-lsb  as rgbx444, with the low bit of each 5-bit channel in bit 3
//                (red), bit 2 (green) and bit 1 (blue); bit 0 zero
//   xrgb555      red 14-10, green 9-5, blue 4-0; bit 15 zero
//   xbgr555      blue 14-10, green 9-5, red 4-0; bit 15 zero
//
// From 8-bit channels a 4-bit value is c >> 4 and a 5-bit one c >> 3; read
// back, a 4-bit value v is v x 17 and a 5-bit one (v << 3) | (v >> 2).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kit {

enum class PaletteFormat { rgbx444, rgbx444_lsb, xrgb555, xbgr555 };

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Every format, in the order the kit lists them.
inline constexpr std::array<PaletteFormat, 4> palette_formats = {
    PaletteFormat::rgbx444, PaletteFormat::rgbx444_lsb, PaletteFormat::xrgb555,
    PaletteFormat::xbgr555};

// The format's name: "rgbx444", "rgbx444-lsb", "xrgb555", "xbgr555".
const char* palette_format_name(PaletteFormat format);

// The format of that name; none for another word.
std::optional<PaletteFormat> palette_format_named(std::string_view name);

// The bits a channel keeps: 4, or 5.
int channel_bits(PaletteFormat format);

// The word of a colour of 8-bit channels.
std::uint16_t encode_colour(PaletteFormat format, Rgb colour);

// The colour of a word, each channel widened back to 8 bits.
Rgb decode_colour(PaletteFormat format, std::uint16_t word);

// The colour as the format keeps it, widened back to 8 bits: what a colour
// shows as on the board. Two colours the board cannot tell apart reduce to
// the same colour.
Rgb reduce_colour(PaletteFormat format, Rgb colour);

} // namespace kit
