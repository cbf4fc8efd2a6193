// Scenark's --text --font-from: a picture's cells found among the
// characters of a font file already made, checked by reading the entries'
// bits and drawing the map back from the board's rules, never with the
// kit's decoders; the font file is left byte for byte as it was.
#include "files.h"
#include "other_tools.h"
#include "pcx_writer.h"
#include "program_test.h"
#include "text_layer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

namespace {

using testkit::Bytes;

const std::string banner = "Picture and Tiled map to Taito F2 background converter.\n";

using testkit::cell_picture;
using testkit::CellPicture;
using testkit::character_cell;
using testkit::CharacterCell;
using testkit::draw_text_map;
using testkit::mirrored_cell;
using testkit::PlacedCell;
using testkit::put_character;
using testkit::shown_cell_picture;
using testkit::text_entry_at;
using testkit::TextLayerEntry;

// A character of pens 1 to 3 that equals none of its mirror images, and
// another.
const CharacterCell letter_a =
    character_cell([](int x, int y) { return (x + 2 * y + x * y) % 3 + 1; });
const CharacterCell letter_b =
    character_cell([](int x, int y) { return x < 3 && y > 1 ? 2 : (x == y ? 3 : 0); });

// A font of patterned characters with A at 65, B at 66 and a clear
// character at 32, none of the others clear.
Bytes test_font(bool upright) {
    Bytes font = testkit::patterned_bytes(4096);
    put_character(font, 32, character_cell([](int, int) { return 0; }), upright);
    put_character(font, 65, letter_a, upright);
    put_character(font, 66, letter_b, upright);
    return font;
}

class ScenarkFont : public testkit::ProgramTest {
  protected:
    ScenarkFont() : ProgramTest(SCENARK_PATH, testkit::Messages::on_errors) {}

    void put_picture(const std::string& name, const CellPicture& picture) {
        put(name, testkit::pcx_256(picture.width, picture.height, picture.indices,
                                   testkit::distinct_palette()));
    }
};

const CharacterCell clear_cell = character_cell([](int, int) { return 0; });

// A, its three mirror images, B, a clear cell, B in bank 2 and A in bank 1.
const std::vector<PlacedCell> title_cells = {
    {letter_a, 0},
    {mirrored_cell(letter_a, true, false), 0},
    {mirrored_cell(letter_a, false, true), 0},
    {mirrored_cell(letter_a, true, true), 0},
    {letter_b, 0},
    {clear_cell, 0},
    {letter_b, 2},
    {letter_a, 1},
};

TEST_F(ScenarkFont, ShowsEachCellAsTheFontsCharacterWithTheFlipsItTakes) {
    const CellPicture picture = cell_picture(4, title_cells);
    put_picture("title.pcx", picture);
    const struct {
        bool upright;
        const char* layout;
        int layer_columns;
        int layer_rows;
    } cases[] = {{true, "picture", 4, 2},
                 {false, "picture", 4, 2},
                 {true, "64x64", 64, 64},
                 {false, "64x64", 64, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.upright ? "upright " : "flipped ") + c.layout);
        const Bytes font = test_font(c.upright);
        put("font.bin", font);
        std::vector<std::string> args = {"--text", "--font-from", "font.bin", "--bank",
                                         "5",      "--layout",    c.layout};
        if (c.upright) {
            args.emplace_back("--upright");
        }
        args.insert(args.end(), {"title.pcx", "title.map", "title.pal"});
        const testkit::RunResult result = run(args);
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(result.output,
                  banner + "Mapped 8 cells onto 3 characters (5 reused, 3 flipped) in 3 banks.\n");
        EXPECT_TRUE(testkit::same_bytes(get("font.bin"), font));
        const Bytes map = get("title.map");
        ASSERT_EQ(map.size(), static_cast<std::size_t>(2 * c.layer_columns * c.layer_rows));
        EXPECT_EQ(draw_text_map(font, map, 4, 2, c.layer_columns, c.layer_rows, c.upright),
                  shown_cell_picture(picture, 5));
        if (c.upright) {
            // Entry by entry in reading order: the code, the bank plus 5, the
            // flips; the clear cell is the font's clear character.
            const std::vector<std::array<int, 4>> words = {
                {65, 5, 0, 0}, {65, 5, 1, 0}, {65, 5, 0, 1}, {65, 5, 1, 1},
                {66, 5, 0, 0}, {32, 5, 0, 0}, {66, 7, 0, 0}, {65, 6, 0, 0}};
            for (std::size_t e = 0; e < words.size(); ++e) {
                const std::size_t place = e / 4 * static_cast<std::size_t>(c.layer_columns) + e % 4;
                const TextLayerEntry entry = text_entry_at(map, place);
                EXPECT_EQ((std::array<int, 4>{entry.code, entry.colour, entry.flip_x ? 1 : 0,
                                              entry.flip_y ? 1 : 0}),
                          words[e])
                    << "entry " << e;
            }
        }
        if (c.layer_columns == 64) {
            // The rest of the layer: the clear character in the first bank.
            const TextLayerEntry rest =
                text_entry_at(map, 64 * 64 - 1 - (c.upright ? 0 : 64 * 64 - 1));
            EXPECT_EQ(rest.code, 32);
            EXPECT_EQ(rest.colour, 5);
            EXPECT_FALSE(rest.flip_x || rest.flip_y);
        }
        // Banks 0 to 2 of the picture, 32 bytes each.
        EXPECT_EQ(get("title.pal").size(), 3u * 32);
    }
}

// The kit's own viewer draws the map back as the picture, in the colours of
// the Palettes (each channel of 4 bits widened to 8), wherever the pen is
// not 0.
// Named for ImageMagick, which reads both pictures: under wine, where it is
// not at hand, the test is skipped, and the cross build's list of the skips
// it expects knows it by that name.
using ScenarkFontThroughImageMagick = ScenarkFont;

TEST_F(ScenarkFontThroughImageMagick, ViewarkDrawsTheMapBackAsThePicture) {
    if (!testkit::have_tool("convert")) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    const CellPicture picture = cell_picture(4, title_cells);
    put_picture("title.pcx", picture);
    put("font.bin", test_font(true));
    ASSERT_EQ(run({"--text", "--font-from", "font.bin", "--upright", "title.pcx", "title.map",
                   "title.pal"})
                  .status,
              0);
    const testkit::RunResult drawn =
        testkit::run_program(VIEWARK_PATH,
                             {"map", "--text", "--upright", "-c", "4", "-p", "title.pal",
                              "title.map", "font.bin", "back.png"},
                             dir.path());
    ASSERT_EQ(drawn.status, 0) << drawn.errors;
    const std::optional<Bytes> back = testkit::rgba_of(dir.path(), "back.png");
    const std::optional<Bytes> drawn_first = testkit::rgba_of(dir.path(), "title.pcx");
    ASSERT_TRUE(back && drawn_first);
    ASSERT_EQ(back->size(), drawn_first->size());
    for (std::size_t p = 0; p < picture.indices.size(); ++p) {
        if ((picture.indices[p] & 15) == 0) {
            continue;
        }
        for (std::size_t channel = 0; channel < 3; ++channel) {
            EXPECT_EQ((*back)[4 * p + channel], ((*drawn_first)[4 * p + channel] >> 4) * 17)
                << "pixel " << p;
        }
    }
}

TEST_F(ScenarkFont, RefusesWhatTheFontCannotShowAndChangesNoFile) {
    put_picture("title.pcx", cell_picture(4, title_cells));
    // B's lower right pixel changed: no character of the font.
    const CharacterCell smudged = character_cell([](int x, int y) {
        return x == 7 && y == 7 ? 1 : letter_b[static_cast<std::size_t>(y * 8 + x)];
    });
    put_picture("smudged.pcx",
                cell_picture(2, {{letter_a, 0}, {letter_b, 0}, {letter_a, 0}, {smudged, 0}}));
    put("font.bin", test_font(false));
    Bytes no_clear = test_font(false);
    no_clear[32 * 16] = 1;
    put("full.bin", no_clear);
    put("long.bin", testkit::patterned_bytes(4097));
    put("title.map", testkit::patterned_bytes(10));
    const std::vector<testkit::Refusal> refusals = {
        {"a cell the font lacks",
         {"--text", "--font-from", "font.bin", "smudged.pcx", "title.map"},
         "smudged.pcx: the cell at (1, 1) (pixels (8, 8) to (15, 15)) is no character of font.bin, "
         "nor a mirror image of one.\n"},
        {"no clear character for the rest of the layer",
         {"--text", "--font-from", "full.bin", "--layout", "64x64", "smudged.pcx", "title.map"},
         "full.bin holds no clear character (pen 0 throughout) for the map's blank entries.\n"},
        {"without --text",
         {"--font-from", "font.bin", "0", "title.pcx", "title.map"},
         "--font-from needs --text.\n"},
        {"with a Font to store into",
         {"--text", "--font-from", "font.bin", "title.pcx", "font.bin", "title.map", "t.pal"},
         "--font-from stores nothing, so it takes no Font to store into: the arguments are "
         "Infile Mapfile [Palettes].\n"},
        {"an Offset",
         {"--text", "--font-from", "font.bin", "0", "title.pcx", "title.map"},
         "0 is an Offset, and --text takes none: the arguments are Infile Mapfile [Palettes].\n"},
        {"too few",
         {"--text", "--font-from", "font.bin", "title.pcx"},
         "Command syntax is: Scenark --text --font-from FONT [options] Infile Mapfile "
         "[Palettes]\n"},
        {"the font as the map",
         {"--text", "--font-from", "font.bin", "title.pcx", "font.bin"},
         "font.bin and font.bin are the same file.\n"},
        {"no font",
         {"--text", "--font-from", "none.bin", "title.pcx", "title.map"},
         "Unable to open none.bin\n"},
        {"a font too long",
         {"--text", "--font-from", "long.bin", "title.pcx", "title.map"},
         "long.bin is 4097 bytes long; a font file holds 4096.\n"},
        {"no value", {"--text", "--font-from"}, "--font-from needs a value.\n"},
    };
    expect_refused(refusals, banner);
}

} // namespace
