// The codecs of the palette formats that palette_format.h lists, each the
// bits its comment there gives.
#include "palette_format.h"

namespace kit {

namespace {

// The value of bits `high` down to `high - width + 1` of a word.
unsigned field(unsigned word, unsigned high, unsigned width) {
    // The shift brings the field's lowest bit to bit 0 and the mask drops whatever lies above it:
    // field(word, 11, 4) shifts by 8 and keeps 0xF.
    return word >> (high + 1 - width) & ((1u << width) - 1u);
}

std::uint8_t widen4(unsigned value) {
    // Times 17 puts the same four bits in both halves of the byte, so 0xA becomes 0xAA.
    return static_cast<std::uint8_t>(value * 17u);
}

std::uint8_t widen5(unsigned value) {
    // The top three bits fill the three empty low ones, so 31 gives 248 + 7 = 255 and 0 stays 0.
    // The value must be below 32.
    return static_cast<std::uint8_t>(value << 3 | value >> 2);
}

} // namespace

std::uint16_t encode_rgbx444(Rgb colour) {
    const unsigned r4 = colour.red >> 4u, g4 = colour.green >> 4u, b4 = colour.blue >> 4u;
    return static_cast<std::uint16_t>(r4 << 12 | g4 << 8 | b4 << 4);
}

Rgb decode_rgbx444(std::uint16_t word) {
    return {widen4(field(word, 15, 4)), widen4(field(word, 11, 4)), widen4(field(word, 7, 4))};
}

std::uint16_t encode_rgbx444_lsb(Rgb colour) {
    const unsigned r5 = colour.red >> 3u, g5 = colour.green >> 3u, b5 = colour.blue >> 3u;
    // The 4-bit word leaves bits 3-0 zero, so the bit it drops from each channel can be ORed in
    // there. Red 0x88 is 17 in five bits: 8 goes to bits 15-12 and the 1 to bit 3.
    return static_cast<std::uint16_t>(encode_rgbx444(colour) | (r5 & 1u) << 3 | (g5 & 1u) << 2 |
                                      (b5 & 1u) << 1);
}

Rgb decode_rgbx444_lsb(std::uint16_t word) {
    return {widen5(field(word, 15, 4) << 1 | field(word, 3, 1)),
            widen5(field(word, 11, 4) << 1 | field(word, 2, 1)),
            widen5(field(word, 7, 4) << 1 | field(word, 1, 1))};
}

std::uint16_t encode_xrgb555(Rgb colour) {
    const unsigned r5 = colour.red >> 3u, g5 = colour.green >> 3u, b5 = colour.blue >> 3u;
    return static_cast<std::uint16_t>(r5 << 10 | g5 << 5 | b5);
}

Rgb decode_xrgb555(std::uint16_t word) {
    return {widen5(field(word, 14, 5)), widen5(field(word, 9, 5)), widen5(field(word, 4, 5))};
}

std::uint16_t encode_xbgr555(Rgb colour) {
    const unsigned r5 = colour.red >> 3u, g5 = colour.green >> 3u, b5 = colour.blue >> 3u;
    return static_cast<std::uint16_t>(b5 << 10 | g5 << 5 | r5);
}

Rgb decode_xbgr555(std::uint16_t word) {
    // Rgb is filled red first, so the lowest field is read first here.
    return {widen5(field(word, 4, 5)), widen5(field(word, 9, 5)), widen5(field(word, 14, 5))};
}

} // namespace kit
