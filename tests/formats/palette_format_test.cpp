// The board's palette word formats, each against one colour worked by hand
// from the bits of the format, and the file's words high byte first.
#include "palette_file.h"
#include "palette_format.h"

#include <gtest/gtest.h>

namespace {

using kit::PaletteFormat;

// The colour (0xFF, 0x88, 0x20): 4-bit channels F, 8, 2; 5-bit channels
// 31, 17, 4, whose low bits are 1, 1, 0.
constexpr kit::Rgb worked = {0xFF, 0x88, 0x20};

struct WorkedWord {
    PaletteFormat format;
    const char* name;
    std::uint16_t word;
    kit::Rgb back; // the word's colour, widened back to 8 bits
};

// rgbx444:     F<<12 | 8<<8 | 2<<4                     = 0xF820
// rgbx444-lsb: 0xF820 | 1<<3 (red) | 1<<2 (green)      = 0xF82C
// xrgb555:     31<<10 | 17<<5 | 4 = 0x7C00+0x220+0x4   = 0x7E24
// xbgr555:     4<<10 | 17<<5 | 31 = 0x1000+0x220+0x1F  = 0x123F
// Back: 4 bits v as v x 17 (F 255, 8 136, 2 34); 5 bits v as v<<3 | v>>2
// (31 255, 17 140, 4 33).
const WorkedWord worked_words[] = {
    {PaletteFormat::rgbx444, "rgbx444", 0xF820, {255, 136, 34}},
    {PaletteFormat::rgbx444_lsb, "rgbx444-lsb", 0xF82C, {255, 140, 33}},
    {PaletteFormat::xrgb555, "xrgb555", 0x7E24, {255, 140, 33}},
    {PaletteFormat::xbgr555, "xbgr555", 0x123F, {255, 140, 33}},
};

TEST(PaletteFormat, EachFormatGivesTheHandWorkedWordAndItsColourBack) {
    for (const WorkedWord& c : worked_words) {
        EXPECT_EQ(kit::encode_colour(c.format, worked), c.word) << c.name;
        EXPECT_EQ(kit::decode_colour(c.format, c.word), c.back) << c.name;
        EXPECT_EQ(kit::reduce_colour(c.format, worked), c.back) << c.name;
    }
}

// Three colours each of whose 5-bit channels has its low bit set in one
// channel alone: red, then green, then blue. A format that swapped two
// channels' places, or two low bits in rgbx444-lsb, gives another word for
// one of them.
//
// (0x98, 0x50, 0xE0): 4 bits 9, 5, E; 5 bits 19, 10, 28 (low bits 1, 0, 0)
// (0x30, 0x78, 0x40): 4 bits 3, 7, 4; 5 bits  6, 15,  8 (low bits 0, 1, 0)
// (0x20, 0x40, 0x88): 4 bits 2, 4, 8; 5 bits  4,  8, 17 (low bits 0, 0, 1)
//
// rgbx444:     r<<12 | g<<8 | b<<4: 0x95E0, 0x3740, 0x2480
// rgbx444-lsb: those, with red's low bit in bit 3, green's in bit 2 and
//              blue's in bit 1: 0x95E8, 0x3744, 0x2482
// xrgb555:     r<<10 | g<<5 | b: 0x4C00+0x140+0x1C = 0x4D5C,
//              0x1800+0x1E0+0x08 = 0x19E8, 0x1000+0x100+0x11 = 0x1111
// xbgr555:     b<<10 | g<<5 | r: 0x7000+0x140+0x13 = 0x7153,
//              0x2000+0x1E0+0x06 = 0x21E6, 0x4400+0x100+0x04 = 0x4504
// Back, 4 bits v x 17: (153, 85, 238), (51, 119, 68), (34, 68, 136);
// 5 bits v<<3 | v>>2: (156, 82, 231), (49, 123, 66), (33, 66, 140).
struct LowBitCase {
    kit::Rgb colour;
    std::uint16_t rgbx444;
    std::uint16_t rgbx444_lsb;
    std::uint16_t xrgb555;
    std::uint16_t xbgr555;
    kit::Rgb back4; // a word of 4-bit channels read back
    kit::Rgb back5; // a word of 5-bit channels read back
};

const LowBitCase low_bit_cases[] = {
    {{0x98, 0x50, 0xE0}, 0x95E0, 0x95E8, 0x4D5C, 0x7153, {153, 85, 238}, {156, 82, 231}},
    {{0x30, 0x78, 0x40}, 0x3740, 0x3744, 0x19E8, 0x21E6, {51, 119, 68}, {49, 123, 66}},
    {{0x20, 0x40, 0x88}, 0x2480, 0x2482, 0x1111, 0x4504, {34, 68, 136}, {33, 66, 140}},
};

TEST(PaletteFormat, EachChannelsLowBitHasItsOwnPlace) {
    for (const LowBitCase& c : low_bit_cases) {
        const struct {
            PaletteFormat format;
            std::uint16_t word;
            kit::Rgb back;
        } words[] = {{PaletteFormat::rgbx444, c.rgbx444, c.back4},
                     {PaletteFormat::rgbx444_lsb, c.rgbx444_lsb, c.back5},
                     {PaletteFormat::xrgb555, c.xrgb555, c.back5},
                     {PaletteFormat::xbgr555, c.xbgr555, c.back5}};
        for (const auto& w : words) {
            const char* name = kit::palette_format_name(w.format);
            EXPECT_EQ(kit::encode_colour(w.format, c.colour), w.word)
                << name << ", word " << w.word;
            EXPECT_EQ(kit::decode_colour(w.format, w.word), w.back) << name << ", word " << w.word;
            EXPECT_EQ(kit::reduce_colour(w.format, c.colour), w.back)
                << name << ", word " << w.word;
        }
    }
}

TEST(PaletteFormat, TheFileHoldsEachWordHighByteFirst) {
    kit::ImagePalette palette{};
    palette[3] = worked.red; // entry 1
    palette[4] = worked.green;
    palette[5] = worked.blue;
    for (const WorkedWord& c : worked_words) {
        const kit::PaletteFile file = kit::palette_file_bytes(palette, c.format);
        EXPECT_EQ(file[2], c.word >> 8) << c.name;
        EXPECT_EQ(file[3], c.word & 0xFF) << c.name;
        const kit::ImagePalette back = kit::palette_of_file(file, c.format);
        EXPECT_EQ(kit::palette_colour(back, 1), c.back) << c.name;
        EXPECT_EQ(kit::palette_colour(back, 0), (kit::Rgb{0, 0, 0})) << c.name;
    }
}

TEST(PaletteFormat, NamesAreTheFormatsAndNothingElse) {
    for (const WorkedWord& c : worked_words) {
        EXPECT_STREQ(kit::palette_format_name(c.format), c.name);
        EXPECT_EQ(kit::palette_format_named(c.name), c.format) << c.name;
    }
    for (const char* other : {"", "RGBX444", "rgbx444_lsb", "xrgb565", "rgbx444 "}) {
        EXPECT_FALSE(kit::palette_format_named(other).has_value()) << other;
    }
}

} // namespace
