// Viewark's map subcommand run as a user runs it. The maps, tile ROMs, fonts
// and palette RAM images are built here from the board's bits, and the
// expected pictures are drawn here from the same rules:
//
//   background entry  attribute word (bits 0-7 bank, 14 flip X, 15 flip Y),
//                     then the tile code, each high byte first
//   text entry        one word: bits 0-7 character, 8-13 colour, 14 flip X,
//                     15 flip Y
//   palette RAM       colour words, high byte first, banks of 16 for both
//                     layers: pen p of bank b is word 16b + p (a font
//                     character's pens reach the first 4)
//
// Upright maps hold the picture's cells in reading order, their tiles in
// the board's order; flipped maps hold the last cell first, their tiles
// turned by 180 degrees.
#include "decode.h"
#include "files.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

const std::string banner = "Taito F2 ROM viewer.\n";

struct Colour {
    int red;
    int green;
    int blue;

    friend bool operator==(const Colour&, const Colour&) = default;
};

struct Entry {
    unsigned code;
    unsigned bank; // the text layer's colour
    bool flip_x;
    bool flip_y;
};

// Tile ROM: each 16-bit word stored low byte first; 8 rows, top row first,
// two words a row; a word holds 4 pixels, the leftmost in bits 15-12.
Bytes board_tile(const Bytes& rom, unsigned code) {
    Bytes pixels(64);
    const std::size_t start = 32 * std::size_t{code};
    for (std::size_t row = 0; row < 8; ++row) {
        for (std::size_t w = 0; w < 2; ++w) {
            const std::size_t at = start + 4 * row + 2 * w;
            const unsigned word = unsigned{rom[at]} | unsigned{rom[at + 1]} << 8;
            for (std::size_t j = 0; j < 4; ++j) {
                pixels[8 * row + 4 * w + j] = static_cast<std::uint8_t>(word >> (12 - 4 * j) & 0xF);
            }
        }
    }
    return pixels;
}

// Font character: 8 rows, top row first, two bytes a row, the first holding
// bit 1 of each pixel and the second bit 0, the leftmost in bit 7.
Bytes board_character(const Bytes& font, unsigned code) {
    Bytes pixels(64);
    const std::size_t start = 16 * std::size_t{code};
    for (std::size_t row = 0; row < 8; ++row) {
        const unsigned high = font[start + 2 * row];
        const unsigned low = font[start + 2 * row + 1];
        for (std::size_t x = 0; x < 8; ++x) {
            pixels[8 * row + x] =
                static_cast<std::uint8_t>((high >> (7 - x) & 1) << 1 | (low >> (7 - x) & 1));
        }
    }
    return pixels;
}

void put_word(Bytes& bytes, unsigned word) {
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
}

unsigned flip_bits(const Entry& entry) {
    return (entry.flip_x ? 1u << 14 : 0u) | (entry.flip_y ? 1u << 15 : 0u);
}

Bytes map_bytes(const std::vector<Entry>& entries, bool text) {
    Bytes bytes;
    for (const Entry& entry : entries) {
        if (text) {
            put_word(bytes, entry.code | entry.bank << 8 | flip_bits(entry));
        } else {
            put_word(bytes, entry.bank | flip_bits(entry));
            put_word(bytes, entry.code);
        }
    }
    return bytes;
}

// rgbx444: red 15-12, green 11-8, blue 7-4, each v read back as v x 17.
Colour rgbx444(unsigned word) {
    return {static_cast<int>((word >> 12 & 0xF) * 17), static_cast<int>((word >> 8 & 0xF) * 17),
            static_cast<int>((word >> 4 & 0xF) * 17)};
}

// xrgb555: red 14-10, green 9-5, blue 4-0, each v read back as v << 3 | v >> 2.
Colour xrgb555(unsigned word) {
    const auto wide = [](unsigned v) { return static_cast<int>(v << 3 | v >> 2); };
    return {wide(word >> 10 & 0x1F), wide(word >> 5 & 0x1F), wide(word & 0x1F)};
}

Colour ram_colour(const Bytes& ram, std::size_t place, bool xrgb) {
    const unsigned word = unsigned{ram[2 * place]} << 8 | unsigned{ram[2 * place + 1]};
    return xrgb ? xrgb555(word) : rgbx444(word);
}

Bytes random_bytes(std::size_t count, std::mt19937& random) {
    std::uniform_int_distribution<unsigned> value(0, 255);
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(value(random));
    }
    return bytes;
}

std::vector<Entry> random_entries(std::size_t count, unsigned codes, unsigned banks,
                                  std::mt19937& random) {
    std::uniform_int_distribution<unsigned> code(0, codes - 1);
    std::uniform_int_distribution<unsigned> bank(0, banks - 1);
    std::uniform_int_distribution<unsigned> flips(0, 3);
    std::vector<Entry> entries(count);
    for (Entry& entry : entries) {
        const unsigned f = flips(random);
        entry = {code(random), bank(random), (f & 1) != 0, (f & 2) != 0};
    }
    return entries;
}

// The picture as the board shows the map, one colour a pixel, line after
// line: `pen(code)` gives a cell's 64 pixels in the board's order.
struct Expected {
    int width;
    int height;
    std::vector<Colour> pixels;
};

template <typename Pens, typename ColourOf>
Expected draw(const std::vector<Entry>& entries, int columns, bool upright, Pens pens,
              ColourOf colour_of) {
    const int count = static_cast<int>(entries.size());
    Expected picture{8 * columns, 8 * (count / columns), {}};
    picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
    for (int k = 0; k < count; ++k) {
        const Entry& entry = entries[static_cast<std::size_t>(k)];
        Bytes cell = pens(entry.code);
        if (!upright) {
            std::reverse(cell.begin(), cell.end()); // stored turned by 180 degrees
        }
        const int at = upright ? k : count - 1 - k;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int from_y = entry.flip_y ? 7 - y : y;
                const int from_x = entry.flip_x ? 7 - x : x;
                const int px = at % columns * 8 + x;
                const int py = at / columns * 8 + y;
                picture.pixels[static_cast<std::size_t>(py * picture.width + px)] =
                    colour_of(entry.bank, cell[static_cast<std::size_t>(from_y * 8 + from_x)]);
            }
        }
    }
    return picture;
}

class MapView : public testkit::ProgramTest {
  protected:
    MapView() : ProgramTest(VIEWARK_PATH, testkit::Messages::on_errors) {}

    // Runs viewark map, which must succeed with the line that names the picture.
    std::string view(const std::vector<std::string>& args, const std::string& label) {
        std::vector<std::string> all = {"map"};
        all.insert(all.end(), args.begin(), args.end());
        const testkit::RunResult result = run(all);
        EXPECT_EQ(result.status, 0) << label << ": " << result.output;
        EXPECT_TRUE(result.output.starts_with(banner + "Wrote ")) << label << result.output;
        return result.output.substr(std::min(result.output.size(), banner.size()));
    }

    kit::Image picture(const std::string& name) {
        kit::Image image;
        const std::string path = (dir / name).string();
        EXPECT_EQ(kit::load_image_file(path.c_str(), image).status, kit::ImageStatus::decoded)
            << name;
        return image;
    }

    // The first pixel whose colour differs, or none.
    ::testing::AssertionResult same_picture(const std::string& name, const Expected& expected) {
        const kit::Image image = picture(name);
        if (image.width != expected.width || image.height != expected.height) {
            return ::testing::AssertionFailure()
                   << name << " is " << image.width << " x " << image.height << ", not "
                   << expected.width << " x " << expected.height;
        }
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const kit::Rgba got = kit::pixel_colour(image, x, y);
                const Colour want =
                    expected.pixels[static_cast<std::size_t>(y * expected.width + x)];
                if (Colour{got.red, got.green, got.blue} != want || got.alpha != 255) {
                    return ::testing::AssertionFailure()
                           << name << " at (" << x << ", " << y << ") is " << int{got.red} << ","
                           << int{got.green} << "," << int{got.blue} << "," << int{got.alpha}
                           << ", not " << want.red << "," << want.green << "," << want.blue;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};

// Each entry's cell at its place, mirrored and coloured from its bank, in
// both orientations, every layout, both layers and both picture formats.
TEST_F(MapView, EveryEntryIsDrawnMirroredAndColouredAsItsBitsSay) {
    std::mt19937 random(25);
    const Bytes rom = random_bytes(524288, random);
    const Bytes font = random_bytes(4096, random);
    const Bytes ram = random_bytes(8192, random);
    put("tiles.rom", rom);
    put("font.bin", font);
    put("ram.bin", ram);
    const struct {
        const char* name;
        bool text;
        bool upright;
        std::vector<std::string> layout; // options
        int columns;
        int rows;
        unsigned codes; // codes the entries name, from 0
        unsigned banks;
        bool xrgb;
        const char* picture;
    } cases[] = {
        {"a flipped picture map", false, false, {"-c", "6"}, 6, 4, 16384, 12, false, "a.png"},
        {"an upright picture map", false, true, {"--columns", "5"}, 5, 3, 40, 3, false, "b.png"},
        {"a single column", false, false, {"-c", "1"}, 1, 7, 9, 2, true, "c.pcx"},
        {"a flipped 64x64 layer",
         false,
         false,
         {"--layout", "64x64"},
         64,
         64,
         600,
         6,
         false,
         "d.pcx"},
        {"an upright 128x64 layer",
         false,
         true,
         {"--layout", "128x64"},
         128,
         64,
         16384,
         256,
         true,
         "e.png"},
        {"a flipped text map", true, false, {"-c", "7"}, 7, 5, 256, 64, false, "f.png"},
        {"an upright text layer",
         true,
         true,
         {"--layout", "64x64"},
         64,
         64,
         256,
         10,
         true,
         "g.pcx"},
    };
    for (const auto& c : cases) {
        const auto count = static_cast<std::size_t>(c.columns * c.rows);
        const std::vector<Entry> entries = random_entries(count, c.codes, c.banks, random);
        put("map.bin", map_bytes(entries, c.text));
        std::vector<std::string> args = c.layout;
        args.insert(args.end(), {"-p", "ram.bin"});
        if (c.xrgb) {
            args.insert(args.end(), {"--palette-format", "xrgb555"});
        }
        if (c.text) {
            args.push_back("--text");
        }
        if (c.upright) {
            args.push_back("--upright");
        }
        args.insert(args.end(), {"map.bin", c.text ? "font.bin" : "tiles.rom", c.picture});
        const std::string line = view(args, c.name);
        const auto pens = [&](unsigned code) {
            return c.text ? board_character(font, code) : board_tile(rom, code);
        };
        const auto colour_of = [&](unsigned bank, std::uint8_t pen) {
            return ram_colour(ram, 16 * std::size_t{bank} + pen, c.xrgb);
        };
        EXPECT_TRUE(same_picture(c.picture, draw(entries, c.columns, c.upright, pens, colour_of)))
            << c.name;
        const std::string size =
            std::to_string(8 * c.columns) + " x " + std::to_string(8 * c.rows) + " pixels of " +
            std::to_string(c.columns) + " x " + std::to_string(c.rows) + " cells (";
        EXPECT_TRUE(line.starts_with("Wrote " + size)) << c.name << ": " << line;
        EXPECT_TRUE(line.ends_with(std::string(" to ") + c.picture + ".\n")) << c.name << line;
    }
}

// The order and the mirrors on a map small enough to read: an upright tile
// whose only set pixel is its top-left one, drawn four ways in a row.
TEST_F(MapView, AMirrorMovesTheCornerPixelAndAFlippedMapStartsAtTheEnd) {
    Bytes rom(64, 0);
    rom[1] = 0xF0; // tile 0: pixel (0, 0) pen 15, as the board orders it
    put("tiles.rom", rom);
    const std::vector<Entry> entries = {
        {0, 0, false, false}, {0, 0, true, false}, {0, 0, false, true}, {0, 0, true, true}};
    put("map.bin", map_bytes(entries, false));
    const struct {
        bool upright;
        // The pixel pen 15 lands on for each entry, in entry order.
        std::vector<std::pair<int, int>> corners;
    } cases[] = {
        {true, {{0, 0}, {15, 0}, {16, 7}, {31, 7}}},
        // Stored turned, the set pixel is the tile's bottom right; the last
        // entry is the first cell.
        {false, {{31, 7}, {16, 7}, {15, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"-c", "4", "tiles.rom", "out.png"};
        args.insert(args.begin() + 2, "map.bin");
        if (c.upright) {
            args.insert(args.begin(), "--upright");
        }
        EXPECT_EQ(view(args, "corners"),
                  "Wrote 32 x 8 pixels of 4 x 1 cells (1 tile in 1 bank) to out.png.\n");
        const kit::Image image = picture("out.png");
        int white = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                white += kit::pixel_colour(image, x, y).red == 255 ? 1 : 0;
            }
        }
        EXPECT_EQ(white, 4) << c.upright;
        for (const auto& [x, y] : c.corners) {
            EXPECT_EQ(kit::pixel_colour(image, x, y).red, 255) << c.upright << " " << x << "," << y;
        }
    }
}

// Without a palette every bank is the grey ramp of the cells' pens; with at
// most 16 banks the picture's index is the bank's rank x 16 + the pen, for
// the text layer too, so that a converter reading it finds the bank as
// index >> 4.
TEST_F(MapView, IndicesKeepTheBankAndPenAndWithoutAPaletteEveryBankIsGrey) {
    std::mt19937 random(8);
    const Bytes rom = random_bytes(524288, random);
    const Bytes font = random_bytes(4096, random);
    put("tiles.rom", rom);
    put("font.bin", font);
    const struct {
        bool text;
        const char* rom;
        int grey_step; // of one pen
        std::vector<unsigned> banks;
    } cases[] = {
        {false, "tiles.rom", 17, {3, 200, 3, 17, 0}},
        {true, "font.bin", 85, {63, 1, 1}},
    };
    for (const auto& c : cases) {
        std::vector<Entry> entries = random_entries(c.banks.size() * 4, 200, 1, random);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].bank = c.banks[i % c.banks.size()];
        }
        put("map.bin", map_bytes(entries, c.text));
        std::vector<std::string> args = {"-c", "4", "--upright", "map.bin", c.rom, "out.pcx"};
        if (c.text) {
            args.insert(args.begin(), "--text");
        }
        view(args, c.rom);
        const kit::Image image = picture("out.pcx");
        std::vector<unsigned> used = c.banks;
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const Entry& entry = entries[k];
            const Bytes pens =
                c.text ? board_character(font, entry.code) : board_tile(rom, entry.code);
            const auto rank = static_cast<std::size_t>(
                std::find(used.begin(), used.end(), entry.bank) - used.begin());
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int from = (entry.flip_y ? 7 - y : y) * 8 + (entry.flip_x ? 7 - x : x);
                    const std::uint8_t pen = pens[static_cast<std::size_t>(from)];
                    const int px = static_cast<int>(k % 4) * 8 + x;
                    const int py = static_cast<int>(k / 4) * 8 + y;
                    ASSERT_EQ(kit::image_line(image, py)[static_cast<std::size_t>(px)],
                              rank * 16 + pen)
                        << c.rom << " entry " << k;
                    ASSERT_EQ(kit::pixel_colour(image, px, py).green, pen * c.grey_step) << c.rom;
                }
            }
        }
    }
}

// More banks than 16 banks of indices hold: the picture's own colours as
// indices while there are at most 256 of them, then a PNG of red, green and
// blue; a PCX picture cannot hold more and is refused.
TEST_F(MapView, ManyBanksGiveIndicesOfColoursThenTruecolourOrARefusal) {
    std::mt19937 random(3);
    const Bytes rom = random_bytes(524288, random);
    put("tiles.rom", rom);
    Bytes few(8192);
    for (std::size_t i = 0; i < few.size(); i += 2) {
        few[i] = static_cast<std::uint8_t>(i / 2 % 16 << 4); // 16 reds, every bank alike
    }
    put("few.bin", few);
    const Bytes many = random_bytes(8192, random);
    put("many.bin", many);
    const std::vector<Entry> entries = random_entries(40 * 8, 16384, 256, random);
    put("map.bin", map_bytes(entries, false));
    const auto colour_of = [](const Bytes& ram) {
        return [&ram](unsigned bank, std::uint8_t pen) {
            return ram_colour(ram, 16 * std::size_t{bank} + pen, false);
        };
    };
    const auto pens = [&](unsigned code) { return board_tile(rom, code); };

    view({"-c", "40", "-p", "few.bin", "map.bin", "tiles.rom", "few.pcx"}, "few colours");
    EXPECT_EQ(picture("few.pcx").kind, kit::PixelKind::indices);
    EXPECT_TRUE(same_picture("few.pcx", draw(entries, 40, false, pens, colour_of(few))));

    view({"-c", "40", "-p", "many.bin", "map.bin", "tiles.rom", "many.png"}, "many colours");
    EXPECT_EQ(picture("many.png").kind, kit::PixelKind::colours);
    EXPECT_TRUE(same_picture("many.png", draw(entries, 40, false, pens, colour_of(many))));
}

TEST_F(MapView, RefusalsPrintTheirMessageAndChangeNoFile) {
    std::mt19937 random(1);
    put("tiles.rom", random_bytes(524288, random));
    put("font.bin", random_bytes(4096, random));
    put("map.bin", map_bytes(random_entries(12, 16384, 4, random), false));
    put("text.bin", map_bytes(random_entries(12, 256, 4, random), true));
    put("far.bin", map_bytes({{1, 0, false, false}, {16384, 0, false, false}}, false));
    put("bank9.bin", map_bytes({{1, 9, false, false}}, false));
    // Tile 0 shows every pen, pixel i pen i mod 16; the 17 banks of wide.bin
    // show 272 colours of palette RAM, all distinct in distinct.ram.
    Bytes pens(32);
    for (std::size_t row = 0; row < 8; ++row) {
        for (std::size_t w = 0; w < 2; ++w) {
            unsigned word = 0;
            for (std::size_t j = 0; j < 4; ++j) {
                word |= static_cast<unsigned>((8 * row + 4 * w + j) % 16) << (12 - 4 * j);
            }
            pens[4 * row + 2 * w] = static_cast<std::uint8_t>(word & 0xFF);
            pens[4 * row + 2 * w + 1] = static_cast<std::uint8_t>(word >> 8);
        }
    }
    put("pens.rom", pens);
    std::vector<Entry> wide;
    for (unsigned bank = 0; bank < 17; ++bank) {
        wide.push_back({0, bank, false, false});
    }
    put("wide.bin", map_bytes(wide, false));
    Bytes distinct;
    for (unsigned i = 0; i < 4096; ++i) {
        put_word(distinct, i << 4);
    }
    put("distinct.ram", distinct);
    put("odd.bin", Bytes(10, 0));
    put("empty.bin", Bytes{});
    put("layer.bin", Bytes(16384, 0));
    put("ram.bin", random_bytes(8192, random));
    put("short.ram", Bytes(31, 0));
    put("two.ram", Bytes(64, 0));
    put("one.ram", Bytes(32, 0));
    put("out.png", Bytes{1, 2, 3});
    const auto map = [](std::vector<std::string> args) {
        args.insert(args.begin(), "map");
        return args;
    };
    const std::vector<testkit::Refusal> refusals = {
        {"no subcommand word",
         {"mpa", "map.bin", "tiles.rom", "out.png"},
         "mpa is not tiles, sprites, font or map.\n"},
        {"no columns", map({"map.bin", "tiles.rom", "out.png"}),
         "A picture map needs --columns, its cells to a row (or --layout 64x64 or 128x64).\n"},
        {"columns for a layer",
         map({"--layout", "64x64", "-c", "64", "layer.bin", "tiles.rom", "out.png"}),
         "--columns goes with --layout picture; a whole layer has its own.\n"},
        {"an unknown layout", map({"--layout", "32x32", "map.bin", "tiles.rom", "out.png"}),
         "32x32 is not a layout (picture, 64x64 or 128x64).\n"},
        {"columns not a number", map({"-c", "4x", "map.bin", "tiles.rom", "out.png"}),
         "4x is not a number.\n"},
        {"no column", map({"-c", "0", "map.bin", "tiles.rom", "out.png"}),
         "Columns must be 1 or more, not 0.\n"},
        {"a part row", map({"-c", "5", "map.bin", "tiles.rom", "out.png"}),
         "map.bin holds 12 entries, not whole rows of 5.\n"},
        {"a part entry", map({"-c", "1", "odd.bin", "tiles.rom", "out.png"}),
         "odd.bin is not a whole number of 4-byte entries.\n"},
        {"an empty map", map({"-c", "1", "empty.bin", "tiles.rom", "out.png"}),
         "empty.bin holds no entries.\n"},
        {"a layer map of another size",
         map({"--layout", "128x64", "layer.bin", "tiles.rom", "out.png"}),
         "layer.bin is 16384 bytes long; a 128x64 layer map is 32768.\n"},
        {"a text layer of another size",
         map({"--text", "--layout", "64x64", "layer.bin", "font.bin", "out.png"}),
         "layer.bin is 16384 bytes long; a 64x64 layer map is 8192.\n"},
        {"a tile past the ROM", map({"-c", "2", "far.bin", "tiles.rom", "out.png"}),
         "far.bin: the entry at byte 0x4 names tile 16384; the tile ROM holds 16384.\n"},
        {"a bank past the palette",
         map({"-c", "1", "-p", "two.ram", "bank9.bin", "tiles.rom", "out.png"}),
         "two.ram holds 2 banks; the map uses bank 9.\n"},
        {"a text colour past the palette",
         map({"--text", "-c", "6", "-p", "one.ram", "text.bin", "font.bin", "out.png"}),
         "one.ram holds 1 colour; the map uses colour 3.\n"},
        {"a text palette of part of a bank",
         map({"--text", "-c", "6", "-p", "odd.bin", "text.bin", "font.bin", "out.png"}),
         "odd.bin is not a palette RAM image of 32-byte banks.\n"},
        {"a palette of part of a bank",
         map({"-c", "4", "-p", "short.ram", "map.bin", "tiles.rom", "out.png"}),
         "short.ram is not a palette RAM image of 32-byte banks.\n"},
        {"an unknown palette format",
         map({"-c", "4", "--palette-format", "rgb", "map.bin", "tiles.rom", "out.png"}),
         "rgb is not a palette format (rgbx444, rgbx444-lsb, xrgb555 or xbgr555).\n"},
        {"too many colours for PCX",
         map({"-c", "17", "-p", "distinct.ram", "wide.bin", "pens.rom", "out.pcx"}),
         "out.pcx would need 272 colours; a PCX image holds 256.\n"},
        {"another picture format", map({"-c", "4", "map.bin", "tiles.rom", "out.bmp"}),
         "out.bmp must end in .png or .pcx.\n"},
        {"a missing map", map({"-c", "4", "missing.bin", "tiles.rom", "out.png"}),
         "Unable to open missing.bin\n"},
        {"a missing ROM", map({"-c", "4", "map.bin", "missing.rom", "out.png"}),
         "Unable to open missing.rom\n"},
        {"a missing palette",
         map({"-c", "4", "-p", "missing.ram", "map.bin", "tiles.rom", "out.png"}),
         "Unable to open missing.ram\n"},
        {"the picture over the map", map({"-c", "4", "map.bin", "tiles.rom", "./map.bin"}),
         "map.bin and ./map.bin are the same file.\n"},
    };
    expect_refused(refusals, banner);
}

} // namespace
