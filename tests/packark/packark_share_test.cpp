// Backgrounds that share their tiles and banks: eight levels drawn from one
// tileset store each tile once, however many levels show it and whichever
// way they mirror it, and take the banks the first level took; each level
// still draws as it does with nothing shared. The unique tiles are counted
// here from the tileset's pixels, and the maps drawn from the board's rules.
#include "../scenark/background_view.h"
#include "files.h"
#include "other_tools.h"
#include "pcx_writer.h"
#include "program_test.h"
#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

constexpr int tileset_tiles = 12;
constexpr int level_columns = 6;
constexpr int level_rows = 4;
constexpr int levels = 8;

// The index of pixel (x, y) of tileset tile t: tiles 0 to 8 and 9 of their
// own (9 in bank 1), tile 10 tile 3 mirrored in X, tile 11 tile 5 again.
int tileset_index(int t, int x, int y) {
    if (t == 10) {
        return tileset_index(3, 7 - x, y);
    }
    if (t == 11) {
        return tileset_index(5, x, y);
    }
    const int pen = (x * (t + 2) + 3 * y + x * y * (t + 1) + t) % 15 + 1;
    return t == 9 ? 16 + pen : pen;
}

Bytes tileset_pcx() {
    const int width = tileset_tiles * 8;
    Bytes pixels(static_cast<std::size_t>(width * 8));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>(tileset_index(x / 8, x % 8, y));
        }
    }
    return testkit::pcx_256(width, 8, pixels, testkit::distinct_palette());
}

// Tiled's global ids of a level's cells: level L uses tiles L to L + 4 of
// the tileset (wrapping), some of them mirrored in X (bit 31), in Y (bit
// 30) or both; level 3 has an empty cell.
constexpr std::uint32_t flip_x = 0x80000000U;
constexpr std::uint32_t flip_y = 0x40000000U;
std::vector<std::uint32_t> level_gids(int level) {
    std::vector<std::uint32_t> gids;
    for (int c = 0; c < level_columns * level_rows; ++c) {
        const int tile = (level + (c * 7 + level) % 5) % tileset_tiles;
        std::uint32_t gid = static_cast<std::uint32_t>(tile) + 1;
        if (c % 5 == 1) {
            gid |= flip_x;
        }
        if (c % 7 == 3) {
            gid |= flip_y;
        }
        gids.push_back(level == 3 && c == 9 ? 0 : gid);
    }
    return gids;
}

std::string level_tmx(int level) {
    std::string cells;
    const std::vector<std::uint32_t> gids = level_gids(level);
    for (std::size_t c = 0; c < gids.size(); ++c) {
        cells += std::to_string(gids[c]) + (c + 1 < gids.size() ? "," : "");
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="6" height="4" tilewidth="8" tileheight="8" infinite="0" nextlayerid="2" nextobjectid="1">
 <tileset firstgid="1" source="ground.tsx"/>
 <layer id="1" name="ground" width="6" height="4">
  <data encoding="csv">)" +
           cells + R"(</data>
 </layer>
</map>
)";
}

const std::string tileset_tsx = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="ground" tilewidth="8" tileheight="8" tilecount="12" columns="12">
 <image source="ground.pcx" width="96" height="8"/>
</tileset>
)";

std::string levels_manifest(const std::string& more) {
    std::string text = "[tiles]\nrom = \"t.rom\"\n";
    for (int level = 0; level < levels; ++level) {
        const std::string name = "level" + std::to_string(level);
        text += "\n[[background]]\nname = \"" + name + "\"\nsource = \"" + name +
                ".tmx\"\noutput = \"" + name + ".map\"\n" + more;
    }
    return text + "\n[palette]\nfile = \"palette.bin\"\n\n[header]\nc = \"assets.h\"\n";
}

// A cell's pixels by index, and the least of its four mirror images, which
// equal cells and mirrored cells share.
using Cell = std::array<int, 64>;
Cell canonical(const Cell& cell) {
    Cell least = cell;
    for (const bool mx : {false, true}) {
        for (const bool my : {false, true}) {
            Cell mirrored{};
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    mirrored[static_cast<std::size_t>(y * 8 + x)] =
                        cell[static_cast<std::size_t>((my ? 7 - y : y) * 8 + (mx ? 7 - x : x))];
                }
            }
            least = std::min(least, mirrored);
        }
    }
    return least;
}

// The tiles all levels need, up to mirroring: each tileset tile a level
// names, and the clear tile an empty cell takes.
std::size_t unique_tiles_of_levels() {
    std::set<Cell> unique;
    for (int level = 0; level < levels; ++level) {
        for (const std::uint32_t gid : level_gids(level)) {
            Cell cell{};
            const auto id = gid & ~(flip_x | flip_y);
            if (id != 0) {
                for (int p = 0; p < 64; ++p) {
                    cell[static_cast<std::size_t>(p)] =
                        tileset_index(static_cast<int>(id) - 1, p % 8, p / 8);
                }
            }
            unique.insert(canonical(cell));
        }
    }
    return unique.size();
}

// A constant of the C header.
long constant(const std::string& header, const std::string& name) {
    const std::string line = "#define " + name + " ";
    const std::size_t at = header.find(line);
    if (at == std::string::npos) {
        ADD_FAILURE() << name << " is not in the header:\n" << header;
        return -1;
    }
    return std::stol(header.substr(at + line.size()));
}

// A picture of cells side by side, each drawn by its function of (x, y)
// giving the pixel's index, in colours of one index each.
using CellIndex = int (*)(int, int);
Bytes row_of_cells(const std::vector<CellIndex>& cells) {
    Bytes pixels(static_cast<std::size_t>(64) * cells.size());
    const int width = 8 * static_cast<int>(cells.size());
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>(cells[static_cast<std::size_t>(x / 8)](x % 8, y));
        }
    }
    return testkit::pcx_256(width, 8, pixels, testkit::distinct_palette());
}

// Cells of indices, each index a distinct colour: indices 1 to 15 and 16
// to 30 fill a bank each, a few of either, both (1, 2, 16, 17), new ones,
// or 1 and 2.
int full_low(int x, int y) {
    return (x + 8 * y) % 15 + 1;
}
int full_high(int x, int y) {
    return (x + 8 * y) % 15 + 16;
}
int few_low(int x, int y) {
    return (x * y + x) % 4 + 1;
}
int few_high(int x, int y) {
    return (x + 2 * y) % 4 + 16;
}
int straddling(int x, int y) {
    return (x + y) % 2 + (y % 2) * 15 + 1;
}
int fresh(int x, int y) {
    return (3 * x + y) % 4 + 31;
}
int two_low(int x, int y) {
    return (x + y) % 2 + 1;
}

// That an entry shows the cell: each pixel of its tile, mirrored as it
// says, shows in its bank of the palette RAM the colour of the cell's index
// there (the distinct palette's, at 4 bits a channel).
void expect_shows(const Bytes& rom, const Bytes& ram, const scenark_test::Entry& entry,
                  CellIndex cell, const std::string& what) {
    const std::vector<int> tile = scenark_test::tile_cell(rom, entry.code, false);
    for (int p = 0; p < 64; ++p) {
        const int px = entry.flip_x ? 7 - p % 8 : p % 8;
        const int py = entry.flip_y ? 7 - p / 8 : p / 8;
        const int pen = tile[static_cast<std::size_t>(py * 8 + px)];
        const auto word_at = static_cast<std::size_t>(2 * (entry.bank * 16 + pen));
        const int word = ram[word_at] << 8 | ram[word_at + 1];
        const int index = cell(p % 8, p / 8);
        EXPECT_EQ(word, (index & 15) << 12 | (index >> 4) << 8 | ((index * 7) & 15) << 4)
            << what << ", pixel " << p;
    }
}

bool bank_has_colours(const Bytes& ram, std::size_t bank) {
    return std::any_of(ram.begin() + static_cast<std::ptrdiff_t>(32 * bank),
                       ram.begin() + static_cast<std::ptrdiff_t>(32 * bank + 32),
                       [](std::uint8_t b) { return b != 0; });
}

class PackarkShare : public testkit::ProgramTest {
  protected:
    PackarkShare() : ProgramTest(PACKARK_PATH, testkit::Messages::on_errors) {}

    void put_levels() {
        put("ground.pcx", tileset_pcx());
        put_text("ground.tsx", tileset_tsx);
        for (int level = 0; level < levels; ++level) {
            put_text("level" + std::to_string(level) + ".tmx", level_tmx(level));
        }
    }

    // A build of the eight levels: each level as the screen shows it, the
    // tiles and banks each took, and the tiles the ROM holds in all.
    struct LevelsBuild {
        std::vector<scenark_test::Shown_picture> shown;
        long tiles = 0;
        std::set<long> banks;
        std::string header;
    };
    LevelsBuild build_levels(const std::string& more) {
        put_text("game.toml", levels_manifest(more));
        const testkit::RunResult result = run({"--quiet", "game.toml"});
        EXPECT_EQ(result.status, 0) << result.errors;
        LevelsBuild built;
        built.header = get_text("assets.h");
        const Bytes rom = get("t.rom");
        const Bytes ram = get("palette.bin");
        for (int level = 0; level < levels; ++level) {
            const std::string stem = "LEVEL" + std::to_string(level);
            built.tiles += constant(built.header, stem + "_TILES");
            const long first = constant(built.header, stem + "_FIRST_BANK");
            for (long bank = first; bank < first + constant(built.header, stem + "_BANKS");
                 ++bank) {
                built.banks.insert(bank);
            }
            const Bytes map = get("level" + std::to_string(level) + ".map");
            built.shown.push_back(scenark_test::draw_map(rom, map, ram, level_columns, level_rows,
                                                         level_columns, level_rows, false, 0));
        }
        return built;
    }
};

// Two packed backgrounds, the second of a few of the first's colours,
// which its own packing puts at other pens: it takes the first's bank,
// its cells drawn with that bank's pens, and so reuses the tile they share.
TEST_F(PackarkShare, APackedBackgroundTakesTheBankThatHoldsItsColoursAtThatBanksPens) {
    int (*const wide)(int, int) = [](int x, int y) { return (x + y * 3) % 10 + 1; };
    int (*const shared)(int, int) = [](int x, int y) { return (x * y + x) % 6 + 5; };
    int (*const own)(int, int) = [](int x, int y) { return (x + 2 * y) % 6 + 5; };
    put("first.pcx", row_of_cells({wide, shared}));
    put("second.pcx", row_of_cells({shared, own}));
    const auto build = [&](const std::string& more) {
        put_text("game.toml", "[tiles]\nrom = \"t.rom\"\n\n[[background]]\nname = \"first\"\n"
                              "source = \"first.pcx\"\noutput = \"first.map\"\npack = true\n\n"
                              "[[background]]\nname = \"second\"\nsource = \"second.pcx\"\n"
                              "output = \"second.map\"\npack = true\n" +
                                  more +
                                  "\n[palette]\nfile = \"palette.bin\"\n\n[header]\n"
                                  "c = \"assets.h\"\n");
        const testkit::RunResult result = run({"--quiet", "game.toml"});
        EXPECT_EQ(result.status, 0) << result.errors;
        return scenark_test::draw_map(get("t.rom"), get("second.map"), get("palette.bin"), 2, 1, 2,
                                      1, false, 0);
    };
    const scenark_test::Shown_picture alone = build("share = false\n");
    const Bytes alone_ram = get("palette.bin");
    std::string header = get_text("assets.h");
    ASSERT_EQ(constant(header, "SECOND_FIRST_BANK"), 1);
    // Alone, the second's packing gives its colours other pens than the
    // first's bank holds them at.
    ASSERT_NE(Bytes(alone_ram.begin() + 2, alone_ram.begin() + 14),
              Bytes(alone_ram.begin() + 34, alone_ram.begin() + 46));
    const scenark_test::Shown_picture together = build("");
    header = get_text("assets.h");
    EXPECT_EQ(constant(header, "SECOND_FIRST_BANK"), 0);
    EXPECT_EQ(constant(header, "SECOND_TILES"), 1);
    EXPECT_EQ(together.pixels, alone.pixels);
    const Bytes ram = get("palette.bin");
    EXPECT_TRUE(std::all_of(ram.begin() + 32, ram.end(), [](std::uint8_t b) { return b == 0; }));
}

// A level packed into two banks, each with a cell of a few of its colours,
// and a later level made of such cells: each of its cells takes the bank
// that holds its colours, whichever bank that is, so a level mixing cells of
// both adds no bank and no tile. A cell whose colours no one bank holds,
// though both together do, takes a free bank, as does a level of its own.
// The entries, tiles and palette RAM are read by the board's rules.
TEST_F(PackarkShare, EachCellOfAPackedBackgroundTakesAHeldBankThatHoldsItsColours) {
    const std::vector<CellIndex> first_cells = {full_low, few_low, full_high, few_high};
    put("first.pcx", row_of_cells(first_cells));
    const struct {
        const char* name;
        std::vector<CellIndex> cells;
        std::string more;
        int banks;                        // of palette RAM holding colours in all
        std::optional<long> second_tiles; // the tiles the second level adds, where it is known
        bool same_entries; // a cell the first level has shows the first level's entry
    } cases[] = {
        {"cells of both banks", {few_high, few_low}, "", 2, 0, true},
        {"and a cell of new colours", {few_high, fresh, few_low}, "", 3, 1, true},
        {"a cell of colours of both banks", {straddling, few_low}, "", 3, 1, true},
        {"a level keeping its banks", {few_high, few_low}, "share = false\n", 3, 2, false},
        // Both banks make a run longer than the level may use: a bank of
        // its own, its pens its packing's.
        {"a level of one bank at most", {few_high, few_low}, "banks = 1\n", 3, {}, false},
    };
    for (const auto& c : cases) {
        put("second.pcx", row_of_cells(c.cells));
        put_text("game.toml", "[tiles]\nrom = \"t.rom\"\n\n[[background]]\nname = \"first\"\n"
                              "source = \"first.pcx\"\noutput = \"first.map\"\npack = true\n\n"
                              "[[background]]\nname = \"second\"\nsource = \"second.pcx\"\n"
                              "output = \"second.map\"\npack = true\n" +
                                  c.more +
                                  "\n[palette]\nfile = \"palette.bin\"\n\n[header]\n"
                                  "c = \"assets.h\"\n");
        const testkit::RunResult result = run({"--quiet", "game.toml"});
        ASSERT_EQ(result.status, 0) << c.name << ": " << result.errors;
        const Bytes rom = get("t.rom");
        const Bytes ram = get("palette.bin");
        const Bytes first_map = get("first.map");
        const Bytes second_map = get("second.map");
        int banks = 0;
        for (std::size_t bank = 0; bank < ram.size() / 32; ++bank) {
            banks += bank_has_colours(ram, bank) ? 1 : 0;
        }
        EXPECT_EQ(banks, c.banks) << c.name;
        EXPECT_TRUE(bank_has_colours(ram, 0) && bank_has_colours(ram, 1)) << c.name;
        // The maps are stored turned by 180 degrees: a picture's last cell
        // is the first entry.
        std::set<int> first_codes;
        for (std::size_t e = 0; e < first_cells.size(); ++e) {
            first_codes.insert(scenark_test::entry_at(first_map, e).code);
        }
        long added = 0;
        std::set<int> new_codes;
        for (std::size_t x = 0; x < c.cells.size(); ++x) {
            const scenark_test::Entry entry =
                scenark_test::entry_at(second_map, c.cells.size() - 1 - x);
            if (first_codes.count(entry.code) == 0 && new_codes.insert(entry.code).second) {
                ++added;
            }
            const auto same = std::find(first_cells.begin(), first_cells.end(), c.cells[x]);
            if (c.same_entries && same != first_cells.end()) {
                const scenark_test::Entry held = scenark_test::entry_at(
                    first_map,
                    first_cells.size() - 1 - static_cast<std::size_t>(same - first_cells.begin()));
                EXPECT_EQ(entry.code, held.code) << c.name << ", cell " << x;
                EXPECT_EQ(entry.bank, held.bank) << c.name << ", cell " << x;
            }
            expect_shows(rom, ram, entry, c.cells[x],
                         std::string(c.name) + ", cell " + std::to_string(x));
        }
        const std::string header = get_text("assets.h");
        EXPECT_EQ(constant(header, "SECOND_TILES"), added) << c.name;
        if (c.second_tiles) {
            EXPECT_EQ(added, *c.second_tiles) << c.name;
        }
    }
}

// Cells that take banks with a free bank between them: the background's
// run covers it, so no later asset takes it and the run's palette, loaded
// whole, clears nothing another asset shows.
TEST_F(PackarkShare, AFreeBankInsideARunOfHeldBanksStaysClearAndUntaken) {
    put("low.pcx", row_of_cells({full_low, few_low}));
    put("high.pcx", row_of_cells({full_high, few_high}));
    put("mixed.pcx", row_of_cells({few_high, few_low}));
    put("later.pcx", row_of_cells({fresh}));
    std::string manifest = "[tiles]\nrom = \"t.rom\"\n";
    for (const auto& [name, bank] : {std::pair<std::string, std::string>{"low", "bank = 0\n"},
                                     {"high", "bank = 2\n"},
                                     {"mixed", ""},
                                     {"later", ""}}) {
        manifest += "\n[[background]]\nname = \"" + name + "\"\nsource = \"" + name +
                    ".pcx\"\noutput = \"" + name + ".map\"\npack = true\npalette = \"" + name +
                    ".pal\"\n" + bank;
    }
    put_text("game.toml",
             manifest + "\n[palette]\nfile = \"palette.bin\"\n\n[header]\nc = \"assets.h\"\n");
    const testkit::RunResult result = run({"--quiet", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string header = get_text("assets.h");
    EXPECT_EQ(constant(header, "MIXED_FIRST_BANK"), 0);
    EXPECT_EQ(constant(header, "MIXED_BANKS"), 3);
    EXPECT_EQ(constant(header, "MIXED_TILES"), 0);
    EXPECT_EQ(constant(header, "LATER_FIRST_BANK"), 3);
    const Bytes ram = get("palette.bin");
    EXPECT_FALSE(bank_has_colours(ram, 1));
    // The run's palette is the palette RAM's banks 0 to 2 as they stand.
    EXPECT_EQ(get("mixed.pal"), Bytes(ram.begin(), ram.begin() + 96));
    const Bytes rom = get("t.rom");
    const Bytes mixed = get("mixed.map");
    expect_shows(rom, ram, scenark_test::entry_at(mixed, 1), few_high, "mixed, cell 0");
    expect_shows(rom, ram, scenark_test::entry_at(mixed, 0), few_low, "mixed, cell 1");
    expect_shows(rom, ram, scenark_test::entry_at(get("later.map"), 0), fresh, "later");
}

// A level that may use one bank, whose cells find the lowest banks that
// hold their colours too far apart: it takes the one held bank that holds
// all of them, and adds none.
TEST_F(PackarkShare, ALevelOfOneBankTakesTheHeldBankThatHoldsAllItsCells) {
    // Three banks: 1 to 15, 16 to 30, and 1, 2, 16 and 17.
    put("first.pcx", row_of_cells({full_low, full_high, straddling}));
    put("second.pcx", row_of_cells({two_low, straddling}));
    put_text("game.toml", "[tiles]\nrom = \"t.rom\"\n\n[[background]]\nname = \"first\"\n"
                          "source = \"first.pcx\"\noutput = \"first.map\"\npack = true\n\n"
                          "[[background]]\nname = \"second\"\nsource = \"second.pcx\"\n"
                          "output = \"second.map\"\npack = true\nbanks = 1\n\n[palette]\n"
                          "file = \"palette.bin\"\n\n[header]\nc = \"assets.h\"\n");
    const testkit::RunResult result = run({"--quiet", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string header = get_text("assets.h");
    EXPECT_EQ(constant(header, "FIRST_BANKS"), 3);
    EXPECT_EQ(constant(header, "SECOND_BANKS"), 1);
    EXPECT_EQ(constant(header, "SECOND_TILES"), 1);
    const Bytes ram = get("palette.bin");
    EXPECT_FALSE(bank_has_colours(ram, 3));
    const Bytes rom = get("t.rom");
    const Bytes second = get("second.map");
    const scenark_test::Entry straddling_entry = scenark_test::entry_at(get("first.map"), 0);
    EXPECT_EQ(scenark_test::entry_at(second, 0).code, straddling_entry.code);
    EXPECT_EQ(scenark_test::entry_at(second, 0).bank, straddling_entry.bank);
    EXPECT_EQ(scenark_test::entry_at(second, 1).bank, straddling_entry.bank);
    expect_shows(rom, ram, scenark_test::entry_at(second, 1), two_low, "cell 0");
    expect_shows(rom, ram, scenark_test::entry_at(second, 0), straddling, "cell 1");
}

// The tests that need ImageMagick or Tiled's tmxrasterizer, which skip
// where they are not installed.
class PackarkTiled : public PackarkShare {};

TEST_F(PackarkShare, EightLevelsOfOneTilesetStoreEachTileOnceAndDrawAsAlone) {
    put_levels();
    const LevelsBuild alone = build_levels("share = false\n");
    const LevelsBuild shared = build_levels("");
    const std::size_t unique = unique_tiles_of_levels();
    EXPECT_EQ(shared.tiles, static_cast<long>(unique));
    EXPECT_LT(shared.tiles, alone.tiles);
    // The banks of the tileset's colours, 0 and 1, once for all levels.
    EXPECT_EQ(shared.banks, (std::set<long>{0, 1}));
    EXPECT_GT(alone.banks.size(), shared.banks.size());
    for (int level = 0; level < levels; ++level) {
        EXPECT_EQ(shared.shown[static_cast<std::size_t>(level)].pixels,
                  alone.shown[static_cast<std::size_t>(level)].pixels)
            << "level " << level;
    }
    // The ROM holds the unique tiles and nothing after them; a level's
    // whole run of tiles is given besides the tiles it added.
    const Bytes rom = get("t.rom");
    EXPECT_TRUE(std::all_of(rom.begin() + static_cast<std::ptrdiff_t>(32 * unique), rom.end(),
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(constant(shared.header, "LEVEL1_TILESET_FIRST"), 1);
    EXPECT_GT(constant(shared.header, "LEVEL1_TILESET_TILES"),
              constant(shared.header, "LEVEL1_TILES"));
    EXPECT_EQ(shared.header.find("LEVEL0_TILESET"), std::string::npos) << shared.header;
}

// The same levels from a tileset of colours, which each level packs into
// banks of its own: each cell of a later level takes an earlier level's
// bank whose colours hold its own, with that bank's pens, and so shares its
// tiles.
TEST_F(PackarkTiled, EightLevelsOfATilesetOfColoursShareTilesAndBanks) {
    if (!testkit::have_tool("convert")) {
        GTEST_SKIP() << "ImageMagick's convert is not installed; the tileset image cannot be made";
    }
    put_levels();
    Bytes rgba;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < tileset_tiles * 8; ++x) {
            // Each index its own colour, exact at 4 bits a channel.
            const int index = tileset_index(x / 8, x % 8, y);
            for (const int channel : {index & 3, index >> 2 & 3, index >> 4 & 3}) {
                rgba.push_back(static_cast<std::uint8_t>(channel * 85));
            }
            rgba.push_back(255);
        }
    }
    ASSERT_TRUE(testkit::write_rgba_png(dir.path(), "ground.png", tileset_tiles * 8, 8, rgba));
    std::string tsx = tileset_tsx;
    tsx.replace(tsx.find("ground.pcx"), 10, "ground.png");
    put_text("ground.tsx", tsx);
    const LevelsBuild alone = build_levels("share = false\n");
    const LevelsBuild shared = build_levels("");
    EXPECT_EQ(shared.tiles, static_cast<long>(unique_tiles_of_levels()));
    EXPECT_LT(shared.banks.size(), alone.banks.size());
    // A level whose cells' colours lie in both of the earlier banks takes
    // them as they are: no level adds a bank to the first two.
    EXPECT_EQ(shared.banks, (std::set<long>{0, 1}));
    for (int level = 0; level < levels; ++level) {
        EXPECT_EQ(shared.shown[static_cast<std::size_t>(level)].pixels,
                  alone.shown[static_cast<std::size_t>(level)].pixels)
            << "level " << level;
    }
}

// A tile asset's cells are reused by a background of its space; one that
// keeps its tiles to itself is not, nor is a background's own share = false.
TEST_F(PackarkShare, ReusesATileAssetsCellsUnlessEitherKeepsItsTiles) {
    put_levels();
    const std::string asset = "\n[[tiles.asset]]\nname = \"set\"\nimage = \"ground.pcx\"\n";
    const struct {
        const char* name;
        std::string asset_more;
        std::string level_more;
        long level_tiles; // of level 0, which needs tiles 0 to 4, none mirrored of another
    } cases[] = {
        {"shared", "", "", 0},
        {"the asset keeps its tiles", "share = false\n", "", 5},
        {"the level keeps its tiles", "", "share = false\n", 5},
    };
    for (const auto& c : cases) {
        put_text("game.toml", "[tiles]\nrom = \"t.rom\"\n" + asset + c.asset_more +
                                  "\n[[background]]\nname = \"level\"\nsource = \"level0.tmx\"\n"
                                  "output = \"level.map\"\n" +
                                  c.level_more + "\n[header]\nc = \"assets.h\"\n");
        const testkit::RunResult result = run({"game.toml"});
        ASSERT_EQ(result.status, 0) << c.name << result.errors;
        const std::string header = get_text("assets.h");
        EXPECT_EQ(constant(header, "LEVEL_TILES"), c.level_tiles) << c.name;
        const Bytes map = get("level.map");
        const Bytes rom = get("t.rom");
        // Every entry names a tile whose pixels, mirrored as it says, are
        // the tileset tile the level's cell names.
        const std::vector<std::uint32_t> gids = level_gids(0);
        for (std::size_t e = 0; e < gids.size(); ++e) {
            const scenark_test::Entry entry = scenark_test::entry_at(map, gids.size() - 1 - e);
            const std::vector<int> tile = scenark_test::tile_cell(rom, entry.code, false);
            const int id = static_cast<int>(gids[e] & ~(flip_x | flip_y)) - 1;
            const bool mx = ((gids[e] & flip_x) != 0) != entry.flip_x;
            const bool my = ((gids[e] & flip_y) != 0) != entry.flip_y;
            for (int p = 0; p < 64; ++p) {
                const int x = p % 8;
                const int y = p / 8;
                EXPECT_EQ(tile[static_cast<std::size_t>((my ? 7 - y : y) * 8 + (mx ? 7 - x : x))],
                          tileset_index(id, x, y) & 15)
                    << c.name << ", entry " << e;
            }
        }
        if (c.level_tiles == 0) {
            EXPECT_NE(result.output.find("level  tiles       none of its own"), std::string::npos)
                << result.output;
        }
    }
}

// A tileset of 8 tiles of colours (4 x 2, a PNG with see-through pixels)
// and a map of it with the tile layers "back" and "front" (inside a group),
// an object layer and a hidden guide layer.
constexpr int two_columns = 6;
constexpr int two_rows = 4;

// The colour of pixel (x, y) of tile t, at 4 bits a channel; none where it
// is clear.
std::optional<std::array<std::uint8_t, 3>> two_layer_colour(int t, int x, int y) {
    if ((x + 2 * y + t) % 5 == 0) {
        return std::nullopt;
    }
    const int c = (x * 3 + y + t * 2) % 7;
    return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(17 * (c * 2 + 1)),
                                       static_cast<std::uint8_t>(17 * (15 - c)),
                                       static_cast<std::uint8_t>(17 * (t + 4))};
}

Bytes two_layer_tileset_rgba() {
    Bytes rgba(32 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            const auto colour = two_layer_colour((y / 8) * 4 + x / 8, x % 8, y % 8);
            const auto at = static_cast<std::size_t>((y * 32 + x) * 4);
            if (colour) {
                std::copy(colour->begin(), colour->end(),
                          rgba.begin() + static_cast<std::ptrdiff_t>(at));
                rgba[at + 3] = 255;
            }
        }
    }
    return rgba;
}

std::vector<std::uint32_t> back_gids() {
    std::vector<std::uint32_t> gids;
    for (int c = 0; c < two_columns * two_rows; ++c) {
        gids.push_back(static_cast<std::uint32_t>(c % 8 + 1) | (c % 3 == 1 ? flip_x : 0U) |
                       (c % 4 == 2 ? flip_y : 0U));
    }
    return gids;
}

std::vector<std::uint32_t> front_gids() {
    std::vector<std::uint32_t> gids;
    for (int c = 0; c < two_columns * two_rows; ++c) {
        gids.push_back(c % 3 == 0 ? 0U
                                  : static_cast<std::uint32_t>((c * 5) % 8 + 1) |
                                        (c % 5 == 2 ? flip_x | flip_y : 0U));
    }
    return gids;
}

std::string csv_of(const std::vector<std::uint32_t>& gids) {
    std::string text;
    for (std::size_t c = 0; c < gids.size(); ++c) {
        text += std::to_string(gids[c]) + (c + 1 < gids.size() ? "," : "");
    }
    return text;
}

std::string two_layer_tmx() {
    const auto layer = [](const std::string& name, const std::vector<std::uint32_t>& gids,
                          const std::string& more) {
        return "  <layer name=\"" + name + "\" width=\"6\" height=\"4\"" + more +
               "><data encoding=\"csv\">" + csv_of(gids) + "</data></layer>\n";
    };
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="6" height="4" tilewidth="8" tileheight="8" infinite="0" nextlayerid="9" nextobjectid="2">
 <tileset firstgid="1" name="ground" tilewidth="8" tileheight="8" tilecount="8" columns="4">
  <image source="ground.png" width="32" height="16"/>
 </tileset>
)" + layer("back", back_gids(), "") +
           " <group name=\"top\">\n" + layer("front", front_gids(), "") +
           " </group>\n <objectgroup name=\"spawns\"><object x=\"8\" y=\"8\"/></objectgroup>\n" +
           layer("guide", std::vector<std::uint32_t>(24, 3), " visible=\"0\"") + "</map>\n";
}

const std::string two_layer_manifest = R"([tiles]
rom = "t.rom"

[[background]]
name = "level"
source = "level.tmx"
layers = ["back", "front"]
outputs = ["bg0.map", "bg1.map"]

[palette]
file = "palette.bin"

[header]
c = "assets.h"
)";

// The picture Tiled draws of the map, the object layer hidden, as the
// board's 4-bit colours, clear where Tiled draws nothing.
std::vector<scenark_test::Shown> tiled_drawing(const std::filesystem::path& folder,
                                               const std::string& hide) {
    const std::optional<Bytes> drawn =
        testkit::shell_in(folder, "QT_QPA_PLATFORM=offscreen tmxrasterizer --hide-layer spawns " +
                                      hide + " level.tmx drawn.png")
            ? testkit::rgba_of(folder, "drawn.png")
            : std::nullopt;
    std::vector<scenark_test::Shown> shown;
    for (std::size_t at = 0; drawn && at + 4 <= drawn->size(); at += 4) {
        const Bytes& d = *drawn;
        shown.push_back(d[at + 3] < 128
                            ? scenark_test::Shown{0, 0, 0, true}
                            : scenark_test::Shown{static_cast<std::uint8_t>((d[at] >> 4) * 17),
                                                  static_cast<std::uint8_t>((d[at + 1] >> 4) * 17),
                                                  static_cast<std::uint8_t>((d[at + 2] >> 4) * 17),
                                                  false});
    }
    return shown;
}

// BG1 over BG0: a pixel of pen 0 of the upper one shows the lower one's.
std::vector<scenark_test::Shown> composed(const scenark_test::Shown_picture& below,
                                          const scenark_test::Shown_picture& above) {
    std::vector<scenark_test::Shown> pixels = below.pixels;
    for (std::size_t p = 0; p < pixels.size(); ++p) {
        if (!above.pixels[p].clear) {
            pixels[p] = above.pixels[p];
        }
    }
    for (scenark_test::Shown& pixel : pixels) {
        if (pixel.clear) {
            pixel = {0, 0, 0, true};
        }
    }
    return pixels;
}

TEST_F(PackarkTiled, TwoTileLayersOfOneMapBecomeTwoMapsOfOneTileRunAsTiledDrawsThem) {
    if (!testkit::have_tool("convert") || !testkit::have_tool("tmxrasterizer")) {
        GTEST_SKIP() << "ImageMagick's convert or Tiled's tmxrasterizer is not installed";
    }
    ASSERT_TRUE(
        testkit::write_rgba_png(dir.path(), "ground.png", 32, 16, two_layer_tileset_rgba()));
    put_text("level.tmx", two_layer_tmx());
    put_text("game.toml", two_layer_manifest);
    const testkit::RunResult result = run({"game.toml"});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "level.tmx: the layers spawns and guide are not converted.\n");
    EXPECT_NE(result.output.find(", maps 6x4 in bg0.map and bg1.map\n"), std::string::npos)
        << result.output;
    const Bytes rom = get("t.rom");
    const Bytes ram = get("palette.bin");
    const Bytes bg0 = get("bg0.map");
    const Bytes bg1 = get("bg1.map");
    const auto draw = [&](const Bytes& map) {
        return scenark_test::draw_map(rom, map, ram, two_columns, two_rows, two_columns, two_rows,
                                      false, 0);
    };
    const scenark_test::Shown_picture back = draw(bg0);
    const scenark_test::Shown_picture front = draw(bg1);
    EXPECT_EQ(composed(back, front), tiled_drawing(dir.path(), ""));
    EXPECT_EQ(composed(back, back), tiled_drawing(dir.path(), "--hide-layer front"));

    // One run of tiles: the tiles of both layers up to mirroring, and the
    // clear tile of the front's empty cells, each once; every entry of
    // either map names one of them.
    std::set<Cell> unique;
    for (const auto& gids : {back_gids(), front_gids()}) {
        for (const std::uint32_t gid : gids) {
            Cell cell{};
            const auto id = static_cast<int>(gid & ~(flip_x | flip_y));
            for (int p = 0; p < 64 && id != 0; ++p) {
                const auto colour = two_layer_colour(id - 1, p % 8, p / 8);
                cell[static_cast<std::size_t>(p)] =
                    colour ? (*colour)[0] << 16 | (*colour)[1] << 8 | (*colour)[2] : -1;
            }
            unique.insert(canonical(id == 0 ? Cell{} : cell));
        }
    }
    const std::string header = get_text("assets.h");
    const long first = constant(header, "LEVEL_FIRST_TILE");
    EXPECT_EQ(constant(header, "LEVEL_TILES"), static_cast<long>(unique.size()));
    // A further layer that the map lacks is named as a first one is.
    put_text("bad.toml", "[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"level\"\n"
                         "source = \"level.tmx\"\nlayers = [\"back\", \"decor\"]\n"
                         "outputs = [\"b0.map\", \"b1.map\"]\n");
    const testkit::RunResult refused = run({"bad.toml"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors, "level.tmx has no tile layer named decor.\n");
    for (const Bytes* map : {&bg0, &bg1}) {
        for (std::size_t e = 0; e < static_cast<std::size_t>(two_columns * two_rows); ++e) {
            const int code = scenark_test::entry_at(*map, e).code;
            EXPECT_GE(code, first);
            EXPECT_LT(code, first + static_cast<long>(unique.size()));
        }
    }
}

TEST_F(PackarkShare, RefusesLayersThatDoNotMatchTheirOutputsAndChangesNoFile) {
    put("art.pcx", tileset_pcx());
    put_text("level.tmx", two_layer_tmx());
    const auto background = [](const std::string& keys) {
        return "[tiles]\nrom = \"t.rom\"\n\n[[background]]\nname = \"level\"\n"
               "source = \"level.tmx\"\n" +
               keys;
    };
    const struct {
        const char* name;
        std::string manifest;
        std::string message;
    } refusals[] = {
        {"fewer outputs than layers",
         background("layers = [\"back\", \"front\"]\noutputs = [\"bg0.map\"]\n"),
         "game.toml, line 8: outputs must be a list of 2 file names, one for each of layers.\n"},
        {"no outputs", background("layers = [\"back\", \"front\"]\n"),
         "game.toml, line 4: [[background]] has no outputs.\n"},
        {"outputs without layers", background("outputs = [\"bg0.map\"]\noutput = \"l.map\"\n"),
         "game.toml, line 7: outputs holds the maps of the tile layers that layers names, and "
         "the background names none.\n"},
        {"layer and layers",
         background("layer = \"back\"\nlayers = [\"back\"]\noutputs = [\"bg0.map\"]\n"),
         "game.toml, line 8: a background converts the tile layer named by layer or those named "
         "by layers, not both.\n"},
        {"output and outputs",
         background("output = \"l.map\"\nlayers = [\"back\"]\noutputs = [\"bg0.map\"]\n"),
         "game.toml, line 9: a background's maps go to output or, one a layer of layers, to "
         "outputs, not to both.\n"},
        {"a layer named twice",
         background("layers = [\"back\", \"back\"]\noutputs = [\"bg0.map\", \"bg1.map\"]\n"),
         "game.toml, line 7: layers must be a list of distinct layer names.\n"},
        {"no layer of the name",
         background("layers = [\"decor\", \"back\"]\noutputs = [\"bg0.map\", \"bg1.map\"]\n"),
         "level.tmx has no tile layer named decor.\n"},
        {"a picture",
         "[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"art\"\nsource = \"art.pcx\"\n"
         "layers = [\"back\"]\noutputs = [\"bg0.map\"]\n",
         "art.pcx is a picture, not a Tiled map: layers reads a map's tile layers.\n"},
    };
    for (const auto& refusal : refusals) {
        expect_manifest_refused(refusal.manifest, refusal.message, refusal.name);
    }
}

} // namespace
