// Scenark's --text --font-from: a picture's cells found among the
// characters of a font file already made, checked by reading the entries'
// bits and drawing the map back from the board's rules, never with the
// kit's decoders; the font file is left byte for byte as it was.
#include "files.h"
#include "pcx_writer.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

using testkit::Bytes;

const std::string banner = "Picture and Tiled map to Taito F2 background converter.\n";

// 8 x 8 pens 0 to 3, row by row.
using Cell = std::array<int, 64>;

Cell cell_of(const std::function<int(int, int)>& pen) {
    Cell cell{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            cell[static_cast<std::size_t>(y * 8 + x)] = pen(x, y);
        }
    }
    return cell;
}

// A character of pens 1 to 3 that equals none of its mirror images, and
// another.
const Cell letter_a = cell_of([](int x, int y) { return (x + 2 * y + x * y) % 3 + 1; });
const Cell letter_b = cell_of([](int x, int y) { return x < 3 && y > 1 ? 2 : (x == y ? 3 : 0); });

Cell mirrored(const Cell& cell, bool x_flip, bool y_flip) {
    return cell_of([&](int x, int y) {
        return cell[static_cast<std::size_t>((y_flip ? 7 - y : y) * 8 + (x_flip ? 7 - x : x))];
    });
}

// The character's 16 bytes as the board reads them: two bytes a row from
// the top, the first the pens' high bits, the second their low bits, the
// leftmost pixel in bit 7. A flipped font holds each character turned by
// 180 degrees.
void put_character(Bytes& font, int code, const Cell& cell, bool upright) {
    for (int y = 0; y < 8; ++y) {
        int high = 0;
        int low = 0;
        for (int x = 0; x < 8; ++x) {
            const int pen = upright ? cell[static_cast<std::size_t>(y * 8 + x)]
                                    : cell[static_cast<std::size_t>((7 - y) * 8 + 7 - x)];
            high |= (pen >> 1 & 1) << (7 - x);
            low |= (pen & 1) << (7 - x);
        }
        font[static_cast<std::size_t>(code * 16 + 2 * y)] = static_cast<std::uint8_t>(high);
        font[static_cast<std::size_t>(code * 16 + 2 * y + 1)] = static_cast<std::uint8_t>(low);
    }
}

// The pen the board shows at (x, y) of character `code`.
int character_pen(const Bytes& font, int code, int x, int y) {
    const int high = font[static_cast<std::size_t>(code * 16 + 2 * y)];
    const int low = font[static_cast<std::size_t>(code * 16 + 2 * y + 1)];
    return (high >> (7 - x) & 1) << 1 | (low >> (7 - x) & 1);
}

// A font of patterned characters with A at 65, B at 66 and a clear
// character at 32, none of the others clear.
Bytes test_font(bool upright) {
    Bytes font = testkit::patterned_bytes(4096);
    put_character(font, 32, cell_of([](int, int) { return 0; }), upright);
    put_character(font, 65, letter_a, upright);
    put_character(font, 66, letter_b, upright);
    return font;
}

// A picture of indices, `columns` x `rows` cells, each cell given with its
// bank.
struct PlacedCell {
    Cell cell;
    int bank;
};

struct Picture {
    int width;
    int height;
    Bytes indices;
};

Picture picture_of(int columns, const std::vector<PlacedCell>& cells) {
    const int rows = static_cast<int>(cells.size()) / columns;
    Picture picture{columns * 8, rows * 8, {}};
    picture.indices.resize(static_cast<std::size_t>(picture.width * picture.height));
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const int cx = static_cast<int>(c) % columns;
        const int cy = static_cast<int>(c) / columns;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                picture
                    .indices[static_cast<std::size_t>((cy * 8 + y) * picture.width + cx * 8 + x)] =
                    static_cast<std::uint8_t>(cells[c].bank * 16 +
                                              cells[c].cell[static_cast<std::size_t>(y * 8 + x)]);
            }
        }
    }
    return picture;
}

// One text entry by the board's rules: bits 0-7 the character, 8-13 the
// colour, 14 flip X, 15 flip Y.
struct TextEntry {
    int code;
    int colour;
    bool flip_x;
    bool flip_y;
};

TextEntry entry_at(const Bytes& map, std::size_t index) {
    const int word = map[2 * index] << 8 | map[2 * index + 1];
    return {word & 0xFF, word >> 8 & 0x3F, (word >> 14 & 1) != 0, (word >> 15 & 1) != 0};
}

// The palette index the screen shows at each pixel of the map's top-left
// `columns` x `rows` cells, -1 where pen 0 is clear: entry after entry in
// reading order, each character mirrored as its entry says; a flipped map
// is shown turned by 180 degrees, as the board's flip-screen shows it.
std::vector<int> draw_text_map(const Bytes& font, const Bytes& map, int columns, int rows,
                               int layer_columns, int layer_rows, bool upright) {
    const int width = layer_columns * 8;
    const int height = layer_rows * 8;
    std::vector<int> board(static_cast<std::size_t>(width * height), -1);
    for (int row = 0; row < layer_rows; ++row) {
        for (int column = 0; column < layer_columns; ++column) {
            const TextEntry entry =
                entry_at(map, static_cast<std::size_t>(row * layer_columns + column));
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int pen = character_pen(font, entry.code, entry.flip_x ? 7 - x : x,
                                                  entry.flip_y ? 7 - y : y);
                    board[static_cast<std::size_t>((row * 8 + y) * width + column * 8 + x)] =
                        pen == 0 ? -1 : entry.colour * 16 + pen;
                }
            }
        }
    }
    std::vector<int> shown;
    for (int y = 0; y < rows * 8; ++y) {
        for (int x = 0; x < columns * 8; ++x) {
            const int bx = upright ? x : width - 1 - x;
            const int by = upright ? y : height - 1 - y;
            shown.push_back(board[static_cast<std::size_t>(by * width + bx)]);
        }
    }
    return shown;
}

// The picture as the screen should show it, --bank added to its banks.
std::vector<int> expected_view(const Picture& picture, int first_bank) {
    std::vector<int> shown;
    for (const std::uint8_t index : picture.indices) {
        shown.push_back((index & 15) == 0 ? -1 : index + first_bank * 16);
    }
    return shown;
}

class ScenarkFont : public testkit::ProgramTest {
  protected:
    ScenarkFont() : ProgramTest(SCENARK_PATH, testkit::Messages::on_errors) {}

    void put_picture(const std::string& name, const Picture& picture) {
        put(name, testkit::pcx_256(picture.width, picture.height, picture.indices,
                                   testkit::distinct_palette()));
    }
};

const Cell clear_cell = cell_of([](int, int) { return 0; });

// A, its three mirror images, B, a clear cell, B in bank 2 and A in bank 1.
const std::vector<PlacedCell> title_cells = {
    {letter_a, 0},
    {mirrored(letter_a, true, false), 0},
    {mirrored(letter_a, false, true), 0},
    {mirrored(letter_a, true, true), 0},
    {letter_b, 0},
    {clear_cell, 0},
    {letter_b, 2},
    {letter_a, 1},
};

TEST_F(ScenarkFont, ShowsEachCellAsTheFontsCharacterWithTheFlipsItTakes) {
    const Picture picture = picture_of(4, title_cells);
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
                  expected_view(picture, 5));
        if (c.upright) {
            // Entry by entry in reading order: the code, the bank plus 5, the
            // flips; the clear cell is the font's clear character.
            const std::vector<std::array<int, 4>> words = {
                {65, 5, 0, 0}, {65, 5, 1, 0}, {65, 5, 0, 1}, {65, 5, 1, 1},
                {66, 5, 0, 0}, {32, 5, 0, 0}, {66, 7, 0, 0}, {65, 6, 0, 0}};
            for (std::size_t e = 0; e < words.size(); ++e) {
                const std::size_t place = e / 4 * static_cast<std::size_t>(c.layer_columns) + e % 4;
                const TextEntry entry = entry_at(map, place);
                EXPECT_EQ((std::array<int, 4>{entry.code, entry.colour, entry.flip_x ? 1 : 0,
                                              entry.flip_y ? 1 : 0}),
                          words[e])
                    << "entry " << e;
            }
        }
        if (c.layer_columns == 64) {
            // The rest of the layer: the clear character in the first bank.
            const TextEntry rest = entry_at(map, 64 * 64 - 1 - (c.upright ? 0 : 64 * 64 - 1));
            EXPECT_EQ(rest.code, 32);
            EXPECT_EQ(rest.colour, 5);
            EXPECT_FALSE(rest.flip_x || rest.flip_y);
        }
        // Banks 0 to 2 of the picture, 32 bytes each.
        EXPECT_EQ(get("title.pal").size(), 3u * 32);
    }
}

TEST_F(ScenarkFont, RefusesWhatTheFontCannotShowAndChangesNoFile) {
    put_picture("title.pcx", picture_of(4, title_cells));
    // B's lower right pixel changed: no character of the font.
    const Cell smudged = cell_of([](int x, int y) {
        return x == 7 && y == 7 ? 1 : letter_b[static_cast<std::size_t>(y * 8 + x)];
    });
    put_picture("smudged.pcx",
                picture_of(2, {{letter_a, 0}, {letter_b, 0}, {letter_a, 0}, {smudged, 0}}));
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
