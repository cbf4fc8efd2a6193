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
