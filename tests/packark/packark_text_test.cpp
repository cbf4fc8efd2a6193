// Packark's [[text]] tables: text-layer maps of lines of text or of a
// picture, shown by the set's font, read back by the board's rules (an
// entry's bits, the font's bytes, the palette RAM's banks), never with the
// kit's decoders; the font is the same as in a build without them.
#include "files.h"
#include "pcx_writer.h"
#include "program_test.h"
#include "text_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testkit::Bytes;
using testkit::character_cell;
using testkit::CharacterCell;

Bytes text_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Four characters of their own, none clear and none the mirror image of
// another: 'A' to 'D' of a font whose first character is 'A'.
CharacterCell font_cell(int c) {
    return character_cell([c](int x, int y) {
        return (x + 2 * y + x * y + (x == c ? 1 : 0) + (y == c + 4 ? 2 : 0)) % 3 + 1;
    });
}

// The rgbx444 word of palette index `index` of the test palette.
int colour_word(int index) {
    const auto palette = testkit::distinct_palette();
    const auto at = static_cast<std::size_t>(3 * index);
    return (palette[at] >> 4) << 12 | (palette[at + 1] >> 4) << 8 | (palette[at + 2] >> 4) << 4;
}

int word_at(const Bytes& bytes, std::size_t word) {
    return bytes[2 * word] << 8 | bytes[2 * word + 1];
}

// The place in a flipped map of the cell the screen shows at (column, row):
// the layer is turned by 180 degrees.
std::size_t flipped_place(int column, int row) {
    return static_cast<std::size_t>(64 * 64 - 1 - (row * 64 + column));
}

class PackarkText : public testkit::ProgramTest {
  protected:
    PackarkText() : ProgramTest(PACKARK_PATH, testkit::Messages::on_errors) {}

    void SetUp() override {
        put("font.pcx",
            testkit::font_picture({font_cell(0), font_cell(1), font_cell(2), font_cell(3)}));
    }

    void put_picture(const std::string& name, const testkit::CellPicture& picture) {
        put(name, testkit::pcx_256(picture.width, picture.height, picture.indices,
                                   testkit::distinct_palette()));
    }

    // A set of the font from code 65 on and a palette RAM image, and more;
    // `top` stands above the tables.
    void put_manifest(const std::string& more, const std::string& top = "") {
        put("game.toml", text_bytes(top +
                                    "[font]\nfile = \"f.chr\"\nimage = \"font.pcx\"\nfirst = 65\n\n"
                                    "[palette]\nfile = \"p.ram\"\n\n" +
                                    more));
    }
};

TEST_F(PackarkText, LinesShowTheFontsCharactersByTheirCodesAndLeaveTheFontAsItWas) {
    const struct {
        const char* what;
        std::string keys;
        bool upright;
    } cases[] = {
        {"ASCII codes", "lines = [\"AB\", \"DC A\"]\nascii = 65\n", false},
        {"a charset", "lines = [\"ab\", \"dc a\"]\ncharset = \"abcd\"\n", false},
        // A-grave, E-acute, E-diaeresis and C-cedilla: characters of two
        // bytes in UTF-8, the first two bytes alike, matched whole.
        {"a charset beyond ASCII",
         "lines = [\"\xC3\x80\xC3\x89\", \"\xC3\x87\xC3\x8B \xC3\x80\"]\n"
         "charset = \"\xC3\x80\xC3\x89\xC3\x8B\xC3\x87\"\n",
         false},
        {"upright", "lines = [\"AB\", \"DC A\"]\nascii = 65\n", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string top = test.upright ? "orientation = \"upright\"\n" : "";
        put_manifest("", top);
        ASSERT_EQ(run({"--quiet", "game.toml"}).status, 0);
        const Bytes font_alone = get("f.chr");
        put_manifest("[[text]]\noutput = \"title.map\"\nat = [3, 2]\nbank = 2\n" + test.keys, top);
        const testkit::RunResult result = run({"--quiet", "game.toml"});
        ASSERT_EQ(result.status, 0) << result.errors;
        EXPECT_TRUE(testkit::same_bytes(get("f.chr"), font_alone));
        const Bytes map = get("title.map");
        ASSERT_EQ(map.size(), 2u * 64 * 64);
        // Codes 65 to 68 in bank 2 where the lines stand, no flips; the
        // rest, the space the font lacks among them, character 0, which no
        // character of the font image took and is clear. An upright map is
        // in reading order.
        const std::vector<std::pair<std::pair<int, int>, int>> placed = {
            {{3, 2}, 65}, {{4, 2}, 66}, {{3, 3}, 68}, {{4, 3}, 67}, {{6, 3}, 65}};
        std::vector<int> expected(64 * 64, 0 | 2 << 8);
        for (const auto& [cell, code] : placed) {
            const std::size_t place = test.upright
                                          ? static_cast<std::size_t>(cell.second * 64 + cell.first)
                                          : flipped_place(cell.first, cell.second);
            expected[place] = code | 2 << 8;
        }
        std::vector<int> words;
        for (std::size_t e = 0; e < 64 * 64; ++e) {
            words.push_back(word_at(map, e));
        }
        EXPECT_EQ(words, expected);
        // The font's colours in bank 2 as in the font's own bank 0.
        const Bytes ram = get("p.ram");
        for (int pen = 0; pen < 4; ++pen) {
            EXPECT_EQ(word_at(ram, static_cast<std::size_t>(2 * 16 + pen)), colour_word(pen));
            EXPECT_EQ(word_at(ram, static_cast<std::size_t>(pen)), colour_word(pen));
        }
    }
}

TEST_F(PackarkText, APictureShowsTheFontsCharactersWithTheirFlipsInItsOwnBanks) {
    // 'B', 'C' mirrored in X, a clear cell, 'A' mirrored in both and in
    // bank 1 of the picture, from cell (60, 62) on.
    const testkit::CellPicture picture =
        testkit::cell_picture(2, {{font_cell(1), 0},
                                  {testkit::mirrored_cell(font_cell(2), true, false), 0},
                                  {character_cell([](int, int) { return 0; }), 0},
                                  {testkit::mirrored_cell(font_cell(0), true, true), 1}});
    put_picture("title.pcx", picture);
    put_manifest("[[text]]\noutput = \"title.map\"\npicture = \"title.pcx\"\nat = [60, 62]\n"
                 "bank = 5\n");
    const testkit::RunResult result = run({"--quiet", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.errors;
    const Bytes map = get("title.map");
    const Bytes font = get("f.chr");
    const struct {
        int column;
        int row;
        int word;
    } entries[] = {{60, 62, 66 | 5 << 8},
                   {61, 62, 67 | 5 << 8 | 1 << 14},
                   {60, 63, 0 | 5 << 8},
                   {61, 63, 65 | 6 << 8 | 3 << 14}};
    for (const auto& e : entries) {
        EXPECT_EQ(word_at(map, flipped_place(e.column, e.row)), e.word)
            << "(" << e.column << ", " << e.row << ")";
    }
    // Drawn back from the bits, the map's last 4 x 2 cells shown by the
    // flipped screen are the picture, its banks from 5 on.
    const std::vector<int> shown = testkit::draw_text_map(font, map, 64, 64, 64, 64, false);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int index = picture.indices[static_cast<std::size_t>(y * picture.width + x)];
            EXPECT_EQ(shown[static_cast<std::size_t>((62 * 8 + y) * 512 + 60 * 8 + x)],
                      (index & 15) == 0 ? -1 : index + 5 * 16)
                << "(" << x << ", " << y << ")";
        }
    }
    // The picture's banks 0 and 1 in banks 5 and 6, pens 0 to 3.
    const Bytes ram = get("p.ram");
    for (int bank = 0; bank < 2; ++bank) {
        for (int pen = 1; pen < 4; ++pen) {
            EXPECT_EQ(word_at(ram, static_cast<std::size_t>((5 + bank) * 16 + pen)),
                      colour_word(bank * 16 + pen));
        }
    }
}

TEST_F(PackarkText, IsAnOutputOfTheSetInTheDepfileAndTheListing) {
    put_picture("title.pcx", testkit::cell_picture(1, {{font_cell(3), 0}}));
    put_manifest("[[text]]\noutput = \"out/title.map\"\npicture = \"title.pcx\"\n");
    const testkit::RunResult result = run({"--depfile", "set.d", "--listing", "xml", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.errors;
    const Bytes rule = get("set.d");
    const std::string text(rule.begin(), rule.end());
    EXPECT_NE(text.find("out/title.map \\\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  title.pcx"), std::string::npos) << text;
    EXPECT_NE(result.output.find("<rom name=\"title.map\" size=\"8192\""), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("region=\"map\""), std::string::npos);
    // A picture without a bank takes the first one free: the font holds
    // bank 0 with colours of its own.
    EXPECT_EQ(word_at(get("out/title.map"), flipped_place(0, 0)), 68 | 1 << 8);
}

TEST_F(PackarkText, RefusesWithOneLineAndWritesNothing) {
    put_picture("title.pcx", testkit::cell_picture(2, {{font_cell(1), 0}, {font_cell(1), 3}}));
    put_picture("smudged.pcx", testkit::cell_picture(
                                   2, {{font_cell(1), 0},
                                       {character_cell([](int x, int y) { return x == y; }), 0}}));
    put_picture("wide.pcx",
                testkit::cell_picture(10, std::vector<testkit::PlacedCell>(10, {font_cell(0), 0})));
    std::vector<testkit::PlacedCell> banks;
    for (int bank = 0; bank < 16; ++bank) {
        banks.push_back({font_cell(0), bank});
    }
    put_picture("banks.pcx", testkit::cell_picture(16, banks));
    const std::string table = "[[text]]\noutput = \"title.map\"\n";
    const struct {
        const char* what;
        std::string more;
        std::string message;
    } refusals[] = {
        {"a character the font lacks", table + "lines = [\"AB\", \"DAX\"]\nascii = 65\n",
         "game.toml, line 11, column 19: the font holds no character for 'X' (line 2 of lines, "
         "column 3).\n"},
        {"a character outside a charset", table + "lines = [\"ab!\"]\ncharset = \"abcd\"\n",
         "game.toml, line 11, column 13: the font holds no character for '!' (line 1 of lines, "
         "column 3).\n"},
        {"a character beyond ASCII by ASCII codes", table + "lines = [\"A\xC3\x89\"]\nascii = 65\n",
         "game.toml, line 11, column 12: the font holds no character for '\xC3\x89' (line 1 of "
         "lines, column 2).\n"},
        {"a control character", table + "lines = [\"A\\u0007\"]\nascii = 65\n",
         "game.toml, line 11, column 12: the font holds no character for U+0007 (line 1 of "
         "lines, column 2).\n"},
        {"a cell the font lacks", table + "picture = \"smudged.pcx\"\n",
         "smudged.pcx: the cell at (1, 0) (pixels (8, 0) to (15, 7)) is no character of f.chr, "
         "nor a mirror image of one.\n"},
        {"both picture and lines", table + "picture = \"title.pcx\"\nlines = [\"A\"]\n",
         "game.toml, line 12: a text map comes from picture or from lines, not from both.\n"},
        {"neither", table, "game.toml, line 9: [[text]] has no picture or lines.\n"},
        {"both ascii and charset", table + "lines = [\"A\"]\nascii = 65\ncharset = \"ABCD\"\n",
         "game.toml, line 13: the font's characters are told by ascii or by charset, not by "
         "both.\n"},
        {"a line past the layer's edge", table + "at = [60, 0]\nlines = [\"ABCDA\"]\n",
         "game.toml, line 12: the line \"ABCDA\" from column 60 runs past the text layer's 64 "
         "columns.\n"},
        {"lines past the last row", table + "at = [0, 63]\nlines = [\"A\", \"B\"]\n",
         "game.toml, line 12: 2 lines from row 63 run past the text layer's 64 rows.\n"},
        {"a picture past the layer's edge", table + "at = [60, 0]\npicture = \"wide.pcx\"\n",
         "wide.pcx is 10x1 cells; from column 60, row 0 the text layer holds 4x64.\n"},
        {"at off the layer", table + "at = [64, 0]\nlines = [\"A\"]\n",
         "game.toml, line 11: at must be [column, row], each from 0 to 63.\n"},
        {"a bank past the text layer's", table + "bank = 64\nlines = [\"A\"]\n",
         "game.toml, line 11: bank 64 is not one of the text layer's banks 0 to 63.\n"},
        {"a picture's banks past the last", table + "bank = 62\npicture = \"title.pcx\"\n",
         "title.pcx needs banks 62 to 65; the last bank is 63.\n"},
        {"a bank of other colours", table + "bank = 0\npicture = \"title.pcx\"\n",
         "font and title.map both put a palette in bank 0.\n"},
        {"a charset of a character twice", table + "lines = [\"A\"]\ncharset = \"ABA\"\n",
         "game.toml, line 12: charset must be a string of distinct characters.\n"},
        {"no run of banks free for a picture's",
         "[[text]]\noutput = \"a.map\"\nlines = [\"A\"]\nascii = 65\nbank = 16\n"
         "[[text]]\noutput = \"b.map\"\nlines = [\"A\"]\nascii = 65\nbank = 32\n"
         "[[text]]\noutput = \"c.map\"\nlines = [\"A\"]\nascii = 65\nbank = 48\n" +
             table + "picture = \"banks.pcx\"\n",
         "banks.pcx finds no run of 16 free banks among the text layer's 64.\n"},
        {"the font as the output", "[[text]]\noutput = \"f.chr\"\nlines = [\"A\"]\n",
         "f.chr and f.chr are the same file.\n"},
        {"a misspelt key", table + "line = [\"A\"]\n",
         "game.toml, line 11: line is not a key of [[text]]; did you mean lines?\n"},
    };
    for (const auto& test : refusals) {
        put_manifest(test.more);
        const auto before = testkit::snapshot(dir.path());
        const testkit::RunResult result = run({"--quiet", "game.toml"});
        EXPECT_EQ(result.status, 1) << test.what;
        EXPECT_EQ(result.errors, test.message) << test.what;
        EXPECT_EQ(testkit::snapshot(dir.path()), before) << test.what;
    }
    const struct {
        std::string manifest;
        std::string message;
    } alone[] = {
        {"[[text]]\noutput = \"t.map\"\nlines = [\"A\"]\n",
         "game.toml, line 1: a manifest with [[text]] has no [font].\n"},
        {"rotate = 270\n[font]\nfile = \"f.chr\"\nimage = \"font.pcx\"\n[[text]]\noutput = "
         "\"t.map\"\nlines = [\"A\"]\n",
         "game.toml, line 5: a text map is laid out as the text layer holds it, and the manifest "
         "turns its art (rotate = 270).\n"},
    };
    for (const auto& test : alone) {
        put("game.toml", text_bytes(test.manifest));
        const testkit::RunResult result = run({"game.toml"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, test.message);
    }
}

} // namespace
