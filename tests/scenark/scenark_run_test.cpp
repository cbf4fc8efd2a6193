// Scenark run as a user runs it, on pictures: the tiles it keeps, the bits
// of every entry, the banks and the palettes, checked by drawing the
// background back from the board's rules and by reading the bits.
#include "background_view.h"
#include "files.h"
#include "other_tools.h"
#include "pcx_writer.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

namespace {

using scenark_test::Shown;
using testkit::Bytes;

// 524288 bytes are 512 KiB, room for 16384 tiles of 32 bytes. The refusal for lack of room uses
// offset 524256, which is rom_size - 32: one tile would still fit there, but the picture's two
// need 64 bytes. A change of the size has to change that offset too.
constexpr std::size_t rom_size = 524288;
const std::string banner = "Picture and Tiled map to Taito F2 background converter.\n";

// A picture of palette indices, `columns` x `rows` cells, each cell's 64
// indices given by `cell(c, x, y)`.
struct IndexedPicture {
    // Width and height are in pixels, not cells. make_picture gives multiples of 8; odd.pcx is
    // afterwards cut to a width of 4 by hand, with its indices cut to 4 x 8 = 32 to match.
    int width;
    int height;
    // One byte a pixel, row after row from the top. The high four bits name the bank and the low
    // four the pen, so 0x31 is pen 1 of bank 3.
    Bytes indices;
};

// Walks the pixels and hands `cell` the cell's number, counted row by row, with the position
// inside that cell. In a picture 8 cells wide, pixel (9, 10) lies in cell (10 / 8) * 8 + 9 / 8 = 9
// at x = 1, y = 2. What `cell` returns must lie in 0 to 255, as it is narrowed to a byte.
IndexedPicture make_picture(int columns, int rows, const std::function<int(int, int, int)>& cell) {
    IndexedPicture picture{columns * 8, rows * 8, {}};
    picture.indices.resize(static_cast<std::size_t>(picture.width * picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int c = (y / 8) * columns + x / 8;
            picture.indices[static_cast<std::size_t>(y * picture.width + x)] =
                static_cast<std::uint8_t>(cell(c, x % 8, y % 8));
        }
    }
    return picture;
}

// What the screen shows of a picture of indices: each colour at 4 bits a
// channel, pen 0 of every bank clear.
scenark_test::Shown_picture shown_indices(const IndexedPicture& picture) {
    // This has to be the palette that put_picture writes into the file, or the expected colours
    // would belong to another picture.
    const auto palette = testkit::distinct_palette();
    scenark_test::Shown_picture shown{picture.width, picture.height, {}};
    for (const std::uint8_t index : picture.indices) {
        const std::size_t at = 3u * index;
        // The shift keeps the top four bits of a channel and the factor 17 spreads them over a
        // byte again: 0xA7 gives 0xA, then 10 * 17 = 170 = 0xAA. 0 stays 0 and 15 becomes 255.
        shown.pixels.push_back({static_cast<std::uint8_t>((palette[at] >> 4) * 17),
                                static_cast<std::uint8_t>((palette[at + 1] >> 4) * 17),
                                static_cast<std::uint8_t>((palette[at + 2] >> 4) * 17),
                                (index & 15) == 0});
    }
    return shown;
}

// A cell of pens 1 to 15 that equals none of its mirror images.
int lopsided(int x, int y) {
    // The four corners prove the lack of symmetry: (0, 0) gives 1, (7, 0) gives 8, (0, 7) gives 21
    // % 15 + 1 = 7 and (7, 7) gives 77 % 15 + 1 = 3. Each mirroring brings another of these to the
    // top left, so the cell and its three mirror images all differ. The + 1 keeps pen 0, the clear
    // one, out.
    return (x + 3 * y + x * y) % 15 + 1;
}

// The cells of the picture the dedup tests share, 8 x 2 cells: A, A
// mirrored in X, in Y and in both, A again, B in bank 2, B in bank 3, a
// clear cell; then eight cells of bank 1, each of its own.
int dedup_cell(int c, int x, int y) {
    // The added multiple of 16 selects the bank and the rest is the pen. Cells 5 and 6 have the
    // same pens and differ in the bank alone, so they can share a tile while their entries name
    // different banks. The expected counts of the dedup test follow from this list; a changed case
    // changes them.
    switch (c) {
    case 0:
    case 4:
        return lopsided(x, y);
    case 1:
        return lopsided(7 - x, y);
    case 2:
        return lopsided(x, 7 - y);
    case 3:
        return lopsided(7 - x, 7 - y);
    case 5:
        return 32 + (x * y + 1) % 15 + 1;
    case 6:
        return 48 + (x * y + 1) % 15 + 1;
    case 7:
        return 0;
    default:
        return 16 + (x * y + c * (x + 1) + 2 * y + c * c * y) % 15 + 1;
    }
}

class ScenarkRun : public testkit::ProgramTest {
  protected:
    ScenarkRun() : ProgramTest(SCENARK_PATH, testkit::Messages::on_errors) {}

    void put_picture(const std::string& name, const IndexedPicture& picture) {
        // The palette is the one that shown_indices and test_word read, which is what lets them
        // predict the colours of a converted picture.
        put(name, testkit::pcx_256(picture.width, picture.height, picture.indices,
                                   testkit::distinct_palette()));
    }
};

std::string mapped_line(int cells, int tiles, int reused, int flipped, int banks) {
    // Writes the plural for every count, so it suits only runs with more than one tile and bank.
    // The text tests, which expect "1 character", spell their line out.
    return "Mapped " + std::to_string(cells) + " cells onto " + std::to_string(tiles) + " tiles (" +
           std::to_string(reused) + " reused, " + std::to_string(flipped) + " flipped) in " +
           std::to_string(banks) + " banks.\n";
}

TEST_F(ScenarkRun, MergesEqualAndMirroredCellsAndDrawsThePictureBack) {
    const IndexedPicture picture = make_picture(8, 2, dedup_cell);
    put_picture("art.pcx", picture);
    // A known pattern in the whole ROM, instead of zeros, lets the test see a stray write before
    // or after the tiles.
    const Bytes preloaded = testkit::patterned_bytes(rom_size);
    // How the counts arise from the 16 cells: with flips, cells 1, 2, 3 and 4 reuse A and cell 6
    // reuses B, which makes 5 reused, 3 of them flipped, and 11 tiles. With exact only cells 4 and
    // 6 find an equal, so 2 are reused and 14 stored. With none each cell stores its own.
    const struct {
        const char* dedup;
        bool upright;
        int tiles;
        int reused;
        int flipped;
    } cases[] = {
        {"flips", false, 11, 5, 3}, {"flips", true, 11, 5, 3}, {"exact", false, 14, 2, 0},
        {"exact", true, 14, 2, 0},  {"none", false, 16, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.dedup) + (c.upright ? " upright" : " flipped");
        // Put back before each case, because the run before has written its tiles into the file
        // and the comparison below is with the untouched pattern.
        put("tiles.rom", preloaded);
        std::vector<std::string> args = {"--dedup", c.dedup};
        if (c.upright) {
            args.push_back("--upright");
        }
        // The options are already in the list at this point; the program refuses an option that
        // comes after the files.
        for (const char* arg : {"4096", "art.pcx", "tiles.rom", "map.bin", "banks.pal"}) {
            args.push_back(arg);
        }
        const auto result = run(args);
        ASSERT_EQ(result.status, 0) << label << "\n" << result.output;
        // The whole output is compared, so an extra line fails the test as well. The 4 banks are
        // bank 0 of A and the clear cell, bank 1 of the last eight cells, and banks 2 and 3 of B.
        EXPECT_EQ(result.output, banner + testkit::stored_line("tile", c.tiles, 4096, 32) +
                                     mapped_line(16, c.tiles, c.reused, c.flipped, 4))
            << label;
        const Bytes rom = get("tiles.rom");
        const Bytes map = get("map.bin");
        const Bytes palettes = get("banks.pal");
        ASSERT_EQ(rom.size(), rom_size) << label;
        ASSERT_EQ(map.size(), 16u * 4) << label;
        ASSERT_EQ(palettes.size(), 4u * 32) << label;
        // The bytes around the tiles stay as they were.
        const auto end = static_cast<std::ptrdiff_t>(4096 + 32 * c.tiles);
        EXPECT_TRUE(std::equal(rom.begin(), rom.begin() + 4096, preloaded.begin())) << label;
        EXPECT_TRUE(std::equal(rom.begin() + end, rom.end(), preloaded.begin() + end)) << label;
        // Draws the map from the three output files and compares pixels, so a wrong tile, flip,
        // bank or colour shows up whatever the tile order. The last argument is the bank number
        // that the first bank of the palette file has in the entries.
        const auto drawn = scenark_test::draw_map(rom, map, palettes, 8, 2, 8, 2, c.upright, 0);
        EXPECT_EQ(drawn.pixels, shown_indices(picture).pixels) << label;
        // The entries as the picture's cells: A's mirror images name A's tile.
        const auto entry = [&](std::size_t cell) {
            // Without --upright the entries stand in reverse order: the picture's cell 0 is entry
            // 15 and its cell 15 is entry 0. Reading through this lambda lets the checks below use
            // picture cells in both cases.
            return scenark_test::entry_at(map, c.upright ? cell : 15 - cell);
        };
        for (std::size_t cell = 0; cell < 16; ++cell) {
            EXPECT_EQ(entry(cell).other_bits, 0) << label << " cell " << cell;
        }
        // Codes count tiles from the start of the ROM, not from the given offset: 4096 / 32 = 128
        // is the first tile written.
        EXPECT_EQ(entry(0).code, 128) << label;
        EXPECT_EQ(entry(4).code == 128, std::string(c.dedup) != "none") << label;
        EXPECT_EQ(entry(5).bank, 2) << label;
        EXPECT_EQ(entry(6).bank, 3) << label;
        if (std::string(c.dedup) == "flips") {
            EXPECT_EQ(entry(6).code, entry(5).code) << label;
            for (std::size_t cell = 1; cell < 4; ++cell) {
                EXPECT_EQ(entry(cell).code, 128) << label;
                // Cell 1 is A mirrored in X, cell 2 in Y and cell 3 in both. Flip X is therefore
                // expected in cells 1 and 3, flip Y in cells 2 and 3, with or without --upright.
                EXPECT_EQ(entry(cell).flip_x, cell != 2) << label << " cell " << cell;
                EXPECT_EQ(entry(cell).flip_y, cell != 1) << label << " cell " << cell;
            }
        } else {
            EXPECT_NE(entry(1).code, 128) << label;
            EXPECT_FALSE(entry(1).flip_x || entry(2).flip_y || entry(3).flip_x) << label;
        }
    }
}

TEST_F(ScenarkRun, PlacesThePictureInAWholeLayerWithTheBlankTileAround) {
    const IndexedPicture picture = make_picture(
        2, 1, [](int c, int x, int y) { return c == 0 ? lopsided(x, y) : 16 + (x * y) % 15 + 1; });
    put_picture("art.pcx", picture);
    // Without --blank the clear tile is stored behind the picture's two, which gives 3 tiles and
    // the blank code 2. With --blank 700 the code is taken as given and no third tile is stored.
    // --bank 9 moves the blank entries to bank 9 as well as the picture's banks, which become 9
    // and 10.
    const struct {
        const char* layout;
        std::vector<std::string> options;
        int columns;
        int tiles;
        int blank_code;
        int blank_bank;
    } cases[] = {
        {"64x64", {}, 64, 3, 2, 0},
        {"64x64", {"--blank", "700", "--bank", "9"}, 64, 2, 700, 9},
        {"128x64", {"--upright"}, 128, 3, 2, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--layout", c.layout};
        args.insert(args.end(), c.options.begin(), c.options.end());
        for (const char* arg : {"0", "art.pcx", "tiles.rom", "map.bin", "banks.pal"}) {
            args.push_back(arg);
        }
        // Starts each case without a ROM, so the program creates the file itself and nothing of
        // the last case is left in it.
        std::filesystem::remove(dir / "tiles.rom");
        const auto result = run(args);
        ASSERT_EQ(result.status, 0) << c.layout << "\n" << result.output;
        const Bytes map = get("map.bin");
        ASSERT_EQ(map.size(), static_cast<std::size_t>(c.columns) * 64 * 4) << c.layout;
        const bool upright = !c.options.empty() && c.options[0] == "--upright";
        const int first_bank = c.blank_bank;
        // Only the picture's 2 x 1 cells are drawn, out of a map of 64 or 128 columns; the entries
        // around them are counted below.
        const auto drawn = scenark_test::draw_map(get("tiles.rom"), map, get("banks.pal"), 2, 1,
                                                  c.columns, 64, upright, first_bank);
        EXPECT_EQ(drawn.pixels, shown_indices(picture).pixels) << c.layout;
        // Every entry but the picture's two is the blank one.
        const std::size_t entries = static_cast<std::size_t>(c.columns) * 64;
        int blanks = 0;
        for (std::size_t e = 0; e < entries; ++e) {
            const auto entry = scenark_test::entry_at(map, e);
            // Adds 1 for an entry that matches in code and bank and has neither flip, so a blank
            // entry with a stray flip bit is missed by the count and fails the test.
            blanks += entry.code == c.blank_code && entry.bank == c.blank_bank && !entry.flip_x &&
                      !entry.flip_y;
        }
        EXPECT_EQ(blanks, static_cast<int>(entries) - 2) << c.layout;
        // The picture's first cell is entry 0 of an upright map and the last entry otherwise, 4095
        // in a layer of 64 x 64.
        const std::size_t first = upright ? 0 : entries - 1;
        EXPECT_EQ(scenark_test::entry_at(map, first).code, 0) << c.layout;
        EXPECT_EQ(scenark_test::entry_at(map, first).bank, c.blank_bank) << c.layout;
        // From the last "Mapped" to the end of the output, which leaves out the banner and the
        // line about the stored tiles. The blank entries add to neither the 2 cells nor the 2
        // banks.
        EXPECT_EQ(result.output.substr(result.output.rfind("Mapped")),
                  mapped_line(2, c.tiles, 0, 0, 2))
            << c.layout;
    }
}

// A picture of colours made by ImageMagick from raw RGBA bytes, or nothing
// when ImageMagick is not installed.
bool make_colour_png(const std::filesystem::path& folder, const std::string& name, int width,
                     int height, const Bytes& rgba) {
    testkit::write_bytes(folder / "picture.rgba", rgba);
    const std::string command = "cd " + testkit::quoted(folder.string()) + " && convert -size " +
                                std::to_string(width) + "x" + std::to_string(height) +
                                " -depth 8 rgba:picture.rgba PNG32:" + name + " >/dev/null 2>&1";
    // The status is 0 only if both the change of folder and convert succeed. A missing convert and
    // a failing one give the same false, which the caller turns into a skipped test.
    const bool made = std::system(command.c_str()) == 0;
    std::filesystem::remove(folder / "picture.rgba");
    return made;
}

TEST_F(ScenarkRun, PacksTheColoursOfAPictureOfColoursIntoBanks) {
    // 16 x 8 cells; cell c takes 12 colours of group c % 6 and clear pixels;
    // the six groups share no colour, so six banks are the least.
    const int width = 128;
    const int height = 64;
    Bytes rgba(static_cast<std::size_t>(width * height * 4));
    std::vector<Shown> expected;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int c = (y / 8) * 16 + x / 8;
            const int group = c % 6;
            // Inside a cell the steps of 5 and 3 modulo 13 reach all 13 values, so each cell holds
            // the 12 colours of its group and clear pixels. Two groups need 24 colours and a bank
            // has 15 besides the clear pen, so no bank can serve two groups.
            const int pick = (x * 5 + y * 3 + c) % 13;
            const std::size_t at = static_cast<std::size_t>((y * width + x) * 4);
            if (pick == 12) {
                rgba[at + 3] = 0;
                expected.push_back({0, 0, 0, true});
                continue;
            }
            // After the cut to four bits red is 2 * group, green is pick and blue is 15 - group,
            // so the 6 * 12 = 72 colours stay different. The low bits, 8 in red and 3 in green,
            // are there to be dropped.
            const auto red = static_cast<std::uint8_t>(group * 0x20 + 0x08);
            const auto green = static_cast<std::uint8_t>(pick * 0x10 + 0x03);
            const auto blue = static_cast<std::uint8_t>(0xF0 - group * 0x10);
            rgba[at] = red;
            rgba[at + 1] = green;
            rgba[at + 2] = blue;
            rgba[at + 3] = 255;
            expected.push_back({static_cast<std::uint8_t>((red >> 4) * 17),
                                static_cast<std::uint8_t>((green >> 4) * 17),
                                static_cast<std::uint8_t>((blue >> 4) * 17), false});
        }
    }
    if (!make_colour_png(dir.path(), "art.png", width, height, rgba)) {
        GTEST_SKIP()
            << "ImageMagick's convert is not installed; the picture of colours cannot be made";
    }
    // With --dedup none the 128 cells must give 128 tiles, whether or not the packer gives cells
    // of different groups the same pens.
    const auto result =
        run({"--dedup", "none", "0", "art.png", "tiles.rom", "map.bin", "banks.pal"});
    ASSERT_EQ(result.status, 0) << result.output;
    // The bound of 5 comes from the count alone: 72 colours at 15 a bank need at least 4.8 banks.
    // The 6 used are one for each group.
    EXPECT_EQ(result.output,
              banner + testkit::stored_line("tile", 128, 0, 32) + mapped_line(128, 128, 0, 0, 6) +
                  "Packed 72 colours into 6 banks; no packing needs fewer than 5.\n");
    const Bytes palettes = get("banks.pal");
    ASSERT_EQ(palettes.size(), 6u * 32);
    const auto drawn =
        scenark_test::draw_map(get("tiles.rom"), get("map.bin"), palettes, 16, 8, 16, 8, false, 0);
    EXPECT_EQ(drawn.pixels, expected);
    // Pen 0 of every bank is the clear pen, black in the file.
    for (std::size_t bank = 0; bank < 6; ++bank) {
        EXPECT_EQ(palettes[bank * 32], 0);
        EXPECT_EQ(palettes[bank * 32 + 1], 0);
    }
}

// The rgbx444 word of colour `index` of the test palette, worked from the
// format's rule: red in bits 15-12, green 11-8, blue 7-4.
int test_word(int index) {
    const auto palette = testkit::distinct_palette();
    const auto at = static_cast<std::size_t>(3 * index);
    // A colour of 0xAB, 0xCD, 0xEF gives 0xACE0: the top four bits of each channel side by side
    // and the lowest four bits zero.
    return (palette[at] >> 4) << 12 | (palette[at + 1] >> 4) << 8 | (palette[at + 2] >> 4) << 4;
}

int word_at(const Bytes& bytes, std::size_t word) {
    // The high byte comes first: the bytes 0x2D, 0x00 are the word 0x2D00, which is bank 45 in a
    // text entry.
    return bytes[2 * word] << 8 | bytes[2 * word + 1];
}

TEST_F(ScenarkRun, MakesTextLayerEntriesFontCharactersAndBanksOf16Colours) {
    // Two cells of pens 1 to 3: bank 5 (indices 81 to 83), then its mirror
    // image in bank 15 (indices 241 to 243); --bank 40 moves them to banks
    // 45 and 55.
    const auto pens = [](int x, int y) { return (x + 2 * y + x * y) % 3 + 1; };
    const IndexedPicture picture = make_picture(
        2, 1, [&](int c, int x, int y) { return c == 0 ? 80 + pens(x, y) : 240 + pens(7 - x, y); });
    put_picture("art.pcx", picture);
    put("font.bin", testkit::patterned_bytes(4096));
    const auto result =
        run({"--text", "--upright", "--bank", "40", "art.pcx", "font.bin", "text.map", "text.pal"});
    ASSERT_EQ(result.status, 0) << result.output;
    // 16 banks are reported though two are used: without --pack the banks keep their numbers, and
    // the highest, 15, makes the palette file run from 0 to 15.
    EXPECT_EQ(result.output, banner + testkit::stored_line("character", 1, 0, 16) +
                                 "Mapped 2 cells onto 1 character (1 reused, 1 flipped) in 16 "
                                 "banks.\n");
    const Bytes map = get("text.map");
    ASSERT_EQ(map.size(), 4u);
    // Bits 0-7 the character, 8-13 the bank, 14 flip X, 15 flip Y.
    EXPECT_EQ(word_at(map, 0), 45 << 8);
    // The second cell mirrors the first, so it names the same character 0 with flip X set: 0x4000
    // | 0x3700 = 0x7700.
    EXPECT_EQ(word_at(map, 1), 1 << 14 | 55 << 8);
    EXPECT_EQ(get("font.bin").size(), 4096u);
    // Banks 0 to 15 of 16 words each: a character's colours in words 0 to 3
    // of its bank, words 4 to 15 zero.
    const Bytes palettes = get("text.pal");
    ASSERT_EQ(palettes.size(), 16u * 32);
    for (int bank = 0; bank < 16; ++bank) {
        for (int pen = 0; pen < 16; ++pen) {
            // The file is indexed by the picture's own banks, without the 40 that --bank adds in
            // the entries. Unused banks are filled as well, and pen 0 keeps the colour of the
            // picture's palette, unlike with --pack.
            const int expected = pen < 4 ? test_word(bank * 16 + pen) : 0;
            EXPECT_EQ(word_at(palettes, static_cast<std::size_t>(bank * 16 + pen)), expected)
                << "bank " << bank << ", pen " << pen;
        }
    }
}

TEST_F(ScenarkRun, PacksTextColoursIntoBanksOf3ColoursAndTransparent) {
    // Three cells of three colours each, taken from banks 0, 1 and 2 of the
    // picture, drawn alike: 9 colours, so three banks of 3, and one
    // character that all three share.
    const IndexedPicture picture =
        make_picture(3, 1, [](int c, int x, int y) { return c * 16 + (x * y + x) % 3 + 1; });
    put_picture("art.pcx", picture);
    const auto result =
        run({"--text", "--pack", "--upright", "art.pcx", "font.bin", "text.map", "text.pal"});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, banner + testkit::stored_line("character", 1, 0, 16) +
                                 "Mapped 3 cells onto 1 character (2 reused, 0 flipped) in 3 "
                                 "banks.\nPacked 9 colours into 3 banks, the fewest any packing "
                                 "needs.\n");
    const Bytes palettes = get("text.pal");
    ASSERT_EQ(palettes.size(), 3u * 32);
    const Bytes map = get("text.map");
    for (std::size_t cell = 0; cell < 3; ++cell) {
        const int bank = word_at(map, cell) >> 8 & 63;
        // Stops here on a wrong bank, since the loop below would read past the 3 * 16 = 48 words
        // of the file.
        ASSERT_LT(bank, 3);
        // Pen 0 clear and black, pens 1 to 3 the cell's colours in some
        // order, pens 4 to 15 zero.
        std::vector<int> words;
        for (int pen = 0; pen < 16; ++pen) {
            words.push_back(word_at(palettes, static_cast<std::size_t>(bank * 16 + pen)));
        }
        EXPECT_EQ(words[0], 0);
        std::vector<int> colours(words.begin() + 1, words.begin() + 4);
        // Both lists are sorted because the packer is free to choose the pen of each colour; only
        // the set of three colours is fixed.
        std::sort(colours.begin(), colours.end());
        std::vector<int> expected;
        for (int pen = 1; pen <= 3; ++pen) {
            expected.push_back(test_word(static_cast<int>(cell) * 16 + pen));
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(colours, expected) << "cell " << cell;
        EXPECT_EQ(std::vector<int>(words.begin() + 4, words.end()), std::vector<int>(12, 0));
    }
}

TEST_F(ScenarkRun, RefusesWithOneLineAndChangesNoFile) {
    put_picture("art.pcx", make_picture(2, 1, [](int c, int x, int y) {
                    return c == 0 ? lopsided(x, y) : 16 + (x * y) % 15 + 1;
                }));
    // Cell 4 of a picture 3 cells wide is the cell at (1, 1). Its column x = 5 has pen 1 of bank 3
    // while the rest has pen 1 of bank 2, which makes it the one cell with two banks.
    put_picture("mixed.pcx", make_picture(3, 2, [](int c, int x, int) {
                    return c == 4 && x == 5 ? 0x31 : 0x21;
                }));
    put_picture("text.pcx", make_picture(2, 1, [](int c, int, int) { return c * 16 + 1; }));
    put_picture("wide.pcx", make_picture(65, 1, [](int, int, int) { return 1; }));
    // Each cell spells its own number in binary with pens 1 and 2. The numbers 0 to 256 need nine
    // bits, and (x + 8 * y) % 9 reaches all nine, so the 257 cells differ: one more than a font
    // holds.
    put_picture("many.pcx", make_picture(257, 1, [](int c, int x, int y) {
                    return (c >> ((x + 8 * y) % 9) & 1) + 1;
                }));
    put_picture("odd.pcx", [] {
        IndexedPicture picture = make_picture(1, 1, [](int, int, int) { return 1; });
        picture.width = 4;
        picture.indices.resize(32);
        return picture;
    }());
    put("tiles.rom", testkit::patterned_bytes(rom_size));
    put("map.bin", testkit::patterned_bytes(10));
    // Each row is a label, the arguments and the message expected. In the row of the text pen
    // above 3, the top row of `lopsided` runs 1, 2, 3, 4, so colour 4 is the first that a text
    // character cannot show.
    const std::vector<testkit::Refusal> refusals = {
        {"offset off a tile",
         {"33", "art.pcx", "tiles.rom", "map.bin"},
         "33 is not a multiple of 32.\n"},
        {"offset not a number",
         {"12x", "art.pcx", "tiles.rom", "map.bin"},
         "12x is not a number.\n"},
        {"no room",
         {"524256", "art.pcx", "tiles.rom", "map.bin"},
         "2 tiles do not fit in the ROM image at offset 524256.\n"},
        {"mixed banks",
         {"0", "mixed.pcx", "tiles.rom", "map.bin"},
         "mixed.pcx: the cell at (1, 1) (pixels (8, 8) to (15, 15)) uses colours of banks 2 and "
         "3.\n"},
        {"too many banks",
         {"--banks", "1", "0", "art.pcx", "tiles.rom", "map.bin"},
         "art.pcx uses 2 banks; at most 1 are allowed.\n"},
        {"banks past the end",
         {"--bank", "255", "0", "art.pcx", "tiles.rom", "map.bin"},
         "Banks 255 to 256 pass the last bank, 255.\n"},
        {"larger than the layer",
         {"--layout", "64x64", "0", "wide.pcx", "tiles.rom", "map.bin"},
         "wide.pcx is 65x1 cells; the layer holds 64x64.\n"},
        {"width rule",
         {"0", "odd.pcx", "tiles.rom", "map.bin"},
         "Tile width must be a multiple of 8.\n"},
        {"too many characters",
         {"--text", "--dedup", "exact", "many.pcx", "font.bin", "map.bin"},
         "many.pcx needs 257 characters; the font holds 256.\n"},
        {"dedup mode",
         {"--dedup", "mirror", "0", "art.pcx", "tiles.rom", "map.bin"},
         "mirror is not a dedup mode (none, exact or flips).\n"},
        {"layout",
         {"--layout", "32x32", "0", "art.pcx", "tiles.rom", "map.bin"},
         "32x32 is not a layout (picture, 64x64 or 128x64).\n"},
        {"bank count",
         {"--banks", "0", "0", "art.pcx", "tiles.rom", "map.bin"},
         "0 is not a bank count from 1 to 256.\n"},
        {"text bank",
         {"--text", "--bank", "64", "art.pcx", "tiles.rom", "map.bin"},
         "64 is not a bank from 0 to 63.\n"},
        {"text pen above 3",
         {"--text", "art.pcx", "font.bin", "map.bin"},
         "art.pcx: the cell at (0, 0) (pixels (0, 0) to (7, 7)) uses colour 4 of bank 0; a text "
         "character shows "
         "colours 0 to 3 of its bank.\n"},
        {"text banks past the end",
         {"--text", "--bank", "63", "text.pcx", "font.bin", "map.bin"},
         "Banks 63 to 64 pass the last bank, 63.\n"},
        {"blank code",
         {"--blank", "65536", "0", "art.pcx", "tiles.rom", "map.bin"},
         "65536 is not a tile code from 0 to 65535.\n"},
        {"unknown option",
         {"--flip", "0", "art.pcx", "tiles.rom", "map.bin"},
         "--flip is not an option of scenark.\n"},
        {"missing value", {"--bank"}, "--bank needs a value.\n"},
        {"option after the files",
         {"0", "art.pcx", "tiles.rom", "map.bin", "--upright"},
         "--upright is an option; options go before the arguments.\n"},
        {"too few",
         {"0", "art.pcx", "tiles.rom"},
         "Command syntax is: Scenark [options] Offset Infile Rom Mapfile [Palettes]\n"},
        {"same file",
         {"0", "art.pcx", "tiles.rom", "tiles.rom"},
         "tiles.rom and tiles.rom are the same file.\n"},
        {"missing picture", {"0", "none.pcx", "tiles.rom", "map.bin"}, "Unable to open none.pcx\n"},
    };
    expect_refused(refusals, banner);
    expect_images_refused(
        [](const std::string& image) {
            // The image under test takes the place of Infile in an otherwise valid command, so
            // that the refusal can only come from the image.
            return std::vector<std::string>{"0", image, "tiles.rom", "map.bin"};
        },
        banner);
}

} // namespace

namespace {

// The help shows the command of a tile layer and the one of --text, which
// takes no Offset.
TEST_F(ScenarkRun, HelpShowsBothFormsOfTheCommand) {
    const testkit::RunResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // Searched for, not compared, as the help may hold more text. The line break in front ties the
    // first command to the start of a line.
    EXPECT_NE(help.output.find(
                  "\nCommand syntax is: Scenark [options] Offset Infile Rom Mapfile "
                  "[Palettes]\nCommand syntax is: Scenark --text [options] Infile "
                  "Font Mapfile [Palettes]\nCommand syntax is: Scenark --text --font-from FONT "
                  "[options] Infile Mapfile [Palettes]\n"),
              std::string::npos)
        << help.output;
}

} // namespace
