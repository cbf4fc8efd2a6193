// Palette RAM against the board's rules: bank N, the 16 colours colour
// number N selects, starts at byte N x 32; each colour is a 16-bit word,
// high byte first, laid out as its palette format says.
#include "palette_ram.h"

#include "files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The word at byte `at`, high byte first.
unsigned word_at(const std::vector<std::uint8_t>& ram, std::size_t at) {
    // The shift binds tighter than the OR, so the bytes 0x12, 0x34 give 0x1234. Byte at + 1 must
    // exist too.
    return static_cast<unsigned>(ram[at]) << 8 | ram[at + 1];
}

// The sizes must agree: 4096 words of two bytes are 8192 bytes, or 256 banks of 32, and the last
// bank starts at 255 x 32 = 8160.
TEST(PaletteRam, HoldsTheBoardsBanksOfSixteenWords) {
    EXPECT_EQ(kit::palette_ram_words, 4096u);
    EXPECT_EQ(kit::palette_ram_bytes, 8192u);
    EXPECT_EQ(kit::palette_bank_bytes, 32u);
    EXPECT_EQ(kit::palette_bank_offset(255), 8160u);
}

// Each format's word for red 0xF8, green 0x88, blue 0x38, whose 4-bit
// channels are F, 8, 3 and 5-bit ones 1F, 11, 07, built from the bit
// layout of each format.
TEST(PaletteRam, WritesColourBankTimesSixteenPlusPenAtTwiceItsPlace) {
    struct Case {
        kit::PaletteFormat format;
        unsigned word;
    };
    // These are the colour's 8-bit channels shifted right by 3: 0xF8 gives 0x1F, 0x88 gives 0x11
    // and 0x38 gives 0x07. Shifting once more gives the 4-bit channels.
    const unsigned red = 0x1F;
    const unsigned green = 0x11;
    const unsigned blue = 0x07;
    // The words come to 0xF830, 0xF83E, 0x7E27 and 0x1E3F. All three low bits are set, so
    // rgbx444-lsb adds 0xE to the plain rgbx444 word.
    const Case cases[] = {
        {kit::PaletteFormat::rgbx444, (red >> 1) << 12 | (green >> 1) << 8 | (blue >> 1) << 4},
        {kit::PaletteFormat::rgbx444_lsb, (red >> 1) << 12 | (green >> 1) << 8 | (blue >> 1) << 4 |
                                              (red & 1) << 3 | (green & 1) << 2 | (blue & 1) << 1},
        {kit::PaletteFormat::xrgb555, red << 10 | green << 5 | blue},
        {kit::PaletteFormat::xbgr555, blue << 10 | green << 5 | red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kit::palette_format_name(c.format));
        std::vector<std::uint8_t> ram(kit::palette_ram_bytes, 0);
        const std::size_t bank = 200;
        const std::size_t pen = 9;
        kit::put_palette_ram_colour(ram, bank * 16 + pen, c.format, {0xF8, 0x88, 0x38});
        // Bank 200, pen 9 is colour 3209, whose word starts at byte 6400 + 18 = 6418, twice the
        // colour's index.
        const std::size_t at = bank * 32 + pen * 2;
        EXPECT_EQ(word_at(ram, at), c.word);
        // Clearing the checked word lets one comparison with an all-zero image prove that the rest
        // was left alone.
        ram[at] = 0;
        ram[at + 1] = 0;
        EXPECT_EQ(ram, std::vector<std::uint8_t>(kit::palette_ram_bytes, 0))
            << "no other byte is written";
    }
}

TEST(PaletteRam, ABankIsTheThirtyTwoBytesFromItsNumberTimesThirtyTwo) {
    std::vector<std::uint8_t> ram(kit::palette_ram_bytes);
    for (std::size_t i = 0; i < ram.size(); ++i) {
        ram[i] = static_cast<std::uint8_t>(i * 7 % 251);
    }
    for (const std::size_t bank :
         {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{255}}) {
        const auto bytes = kit::palette_ram_bank(std::span<const std::uint8_t>(ram), bank);
        // Comparing addresses, not contents, shows that the bank is a view into the caller's RAM
        // and not a copy.
        EXPECT_EQ(bytes.data(), ram.data() + bank * 32);
        EXPECT_EQ(bytes.size(), 32u);
    }
}

TEST(PaletteRam, ReadsTheWholeBanksOfAnImageUpToTheBanksAsked) {
    // Three banks and a half: colour 16 + 2 (bank 1, pen 2) is xrgb555 red
    // 0x1F, green 0x00, blue 0x10; everything else black.
    std::vector<std::uint8_t> ram(3 * 32 + 16, 0);
    // The word is 0x7C10, stored as 0x7C at byte 36 and 0x10 at byte 37.
    const unsigned word = 0x1Fu << 10 | 0x10u;
    ram[(16 + 2) * 2] = static_cast<std::uint8_t>(word >> 8);
    ram[(16 + 2) * 2 + 1] = static_cast<std::uint8_t>(word & 0xFF);
    const kit::PaletteRam read = kit::read_palette_ram(ram, kit::PaletteFormat::xrgb555);
    // The image has 112 bytes, and the half bank after byte 96 is not counted.
    EXPECT_EQ(read.banks, 3u);
    // Blue 0x10 is 16, which widens to 128 + 4 = 132, or 0x84.
    const kit::Rgb expected{0xFF, 0x00, 0x84}; // (v << 3) | (v >> 2)
    EXPECT_EQ(read.colours[18], expected);
    EXPECT_EQ(read.colours[17], (kit::Rgb{0, 0, 0}));

    // With a limit of one bank, colour 18 lies in the unread bank 1 and comes back black although
    // its word is set.
    EXPECT_EQ(kit::read_palette_ram(ram, kit::PaletteFormat::xrgb555, 1).banks, 1u);
    EXPECT_EQ(kit::read_palette_ram(ram, kit::PaletteFormat::xrgb555, 1).colours[18],
              (kit::Rgb{0, 0, 0}))
        << "a bank past the ones asked is not read";

    // This image holds 257 banks; without an explicit limit the count still stops at the 256 that
    // palette RAM has.
    std::vector<std::uint8_t> larger(kit::palette_ram_bytes + 32, 0xFF);
    EXPECT_EQ(kit::read_palette_ram(larger, kit::PaletteFormat::rgbx444).banks, 256u);
}

TEST(PaletteRam, AnImageIsWholeBanksAndAtLeastOne) {
    struct Case {
        std::uint64_t length;
        bool image;
    };
    // A length larger than palette RAM still passes if it is a multiple of 32, as 8224 = 257 x 32
    // is; 48 is a bank and a half and fails.
    const Case cases[] = {{0, false},  {31, false},  {32, true},
                          {48, false}, {8192, true}, {8224, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(kit::is_palette_ram_length(c.length), c.image) << c.length;
    }
}

TEST(PaletteRam, LoadsAFilesBanksOrSaysWhyNot) {
    const testkit::TempDir dir;
    // Two banks: bank 1's pen 15 is rgbx444 white.
    testkit::Bytes two(64, 0);
    // Bank 1, pen 15 sits at byte 32 + 30 = 62 and is read back as colour 16 + 15 = 31.
    two[62] = 0xFF;
    two[63] = 0xF0;
    testkit::write_bytes(dir / "two.ram", two);
    testkit::write_bytes(dir / "odd.ram", testkit::Bytes(33, 0));
    kit::PaletteRam ram;
    const kit::PaletteRamLoad loaded = kit::load_palette_ram((dir / "two.ram").string().c_str(),
                                                             kit::PaletteFormat::rgbx444, 64, ram);
    EXPECT_EQ(loaded.outcome, kit::ReadOutcome::ok);
    EXPECT_TRUE(loaded.whole_banks);
    EXPECT_EQ(ram.banks, 2u);
    EXPECT_EQ(ram.colours[31], (kit::Rgb{255, 255, 255}));
    EXPECT_EQ(kit::load_palette_ram((dir / "two.ram").string().c_str(), kit::PaletteFormat::rgbx444,
                                    1, ram)
                  .outcome,
              kit::ReadOutcome::ok);
    // The same object held two banks from the load before, so the count must be replaced, not
    // kept.
    EXPECT_EQ(ram.banks, 1u) << "only the banks asked for are read";

    const kit::PaletteRamLoad odd = kit::load_palette_ram((dir / "odd.ram").string().c_str(),
                                                          kit::PaletteFormat::rgbx444, 256, ram);
    // Reading and length are reported apart: 33 bytes are read without error, yet whole_banks is
    // false, so a caller has to check both.
    EXPECT_EQ(odd.outcome, kit::ReadOutcome::ok);
    EXPECT_FALSE(odd.whole_banks);
    EXPECT_NE(kit::load_palette_ram((dir / "none.ram").string().c_str(),
                                    kit::PaletteFormat::rgbx444, 256, ram)
                  .outcome,
              kit::ReadOutcome::ok);
}

} // namespace
