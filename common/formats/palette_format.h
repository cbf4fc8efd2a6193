// The registry of the board's palette word formats. A palette file, and a bank of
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
//
// A new format is its codec (a file of two functions) and one entry in
// palette_codecs; every list and every name the kit shows follows the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kit {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One format: its name, the bits a channel keeps (4, or 5), and its codec
// between a colour of 8-bit channels and its word.
struct PaletteCodec {
    const char* name;
    int channel_bits;
    std::uint16_t (*encode)(Rgb colour);
    Rgb (*decode)(std::uint16_t word);
};

// The codecs, in palette_codecs.cpp.
std::uint16_t encode_rgbx444(Rgb colour);
Rgb decode_rgbx444(std::uint16_t word);
std::uint16_t encode_rgbx444_lsb(Rgb colour);
Rgb decode_rgbx444_lsb(std::uint16_t word);
std::uint16_t encode_xrgb555(Rgb colour);
Rgb decode_xrgb555(std::uint16_t word);
std::uint16_t encode_xbgr555(Rgb colour);
Rgb decode_xbgr555(std::uint16_t word);

// Every format, in the order the kit lists them; the first is the default.
inline constexpr std::array palette_codecs = {
    PaletteCodec{"rgbx444", 4, encode_rgbx444, decode_rgbx444},
    PaletteCodec{"rgbx444-lsb", 5, encode_rgbx444_lsb, decode_rgbx444_lsb},
    PaletteCodec{"xrgb555", 5, encode_xrgb555, decode_xrgb555},
    PaletteCodec{"xbgr555", 5, encode_xbgr555, decode_xbgr555},
};

// A format: its place in palette_codecs. The names below are those of the
// first entries, for the code that means one of them.
enum class PaletteFormat : std::uint8_t { rgbx444, rgbx444_lsb, xrgb555, xbgr555 };

// Every format, in the order the kit lists them.
inline constexpr std::array<PaletteFormat, palette_codecs.size()> palette_formats = [] {
    std::array<PaletteFormat, palette_codecs.size()> formats{};
    for (std::size_t i = 0; i < formats.size(); ++i) {
        formats[i] = static_cast<PaletteFormat>(i);
    }
    return formats;
}();

// The format's entry of the table.
const PaletteCodec& palette_codec(PaletteFormat format);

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
