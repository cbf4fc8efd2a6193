// Packark's backgrounds run as a user runs them: a picture and a Tiled map
// built with the rest of the set must give the tiles, the map and the
// palette banks that scenark gives run alone at the same tile and bank; the
// header, listing and Make rule name them; and every refusal gives its
// message with status 1 and no file changed.
#include "files.h"
#include "pcx_writer.h"
#include "program_test.h"
#include "run.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

constexpr std::size_t tile_rom_size = 524288;

// A picture of `columns` x `rows` cells of indices, `index(c, x, y)` the
// index of pixel (x, y) of cell c.
Bytes indexed_picture(int columns, int rows, const std::function<int(int, int, int)>& index) {
    const int width = columns * 8;
    Bytes pixels(static_cast<std::size_t>(width * rows * 8));
    for (int y = 0; y < rows * 8; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>(index((y / 8) * columns + x / 8, x % 8, y % 8));
        }
    }
    return testkit::pcx_256(width, rows * 8, pixels, testkit::distinct_palette());
}

// A cell of pens 1 to 15 equal to none of its mirror images.
int lopsided(int x, int y) {
    return (x + 3 * y + x * y) % 15 + 1;
}

// 4 x 2 cells in banks 0 to 2: a cell, its mirror images in X and in Y,
// the cell in bank 1, and cells of their own in bank 2.
int sky_cell(int c, int x, int y) {
    switch (c) {
    case 0:
        return lopsided(x, y);
    case 1:
        return lopsided(7 - x, y);
    case 2:
        return lopsided(x, 7 - y);
    case 3:
        return 16 + lopsided(x, y);
    default:
        return 32 + (x * c + y * y + c) % 15 + 1;
    }
}

// A tileset of 4 tiles in one row, drawn in banks 3 and 4, and a 5 x 3 map
// of it with a mirrored cell and empty cells, in a TMX file whose tileset
// lies in a TSX file of its own.
Bytes tileset_image() {
    return indexed_picture(4, 1, [](int c, int x, int y) {
        return (c < 2 ? 48 : 64) + (x * (c + 2) + y * 3 + c) % 15 + 1;
    });
}

const std::string tileset_tsx = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="ground" tilewidth="8" tileheight="8" tilecount="4" columns="4">
 <image source="ground.pcx" width="32" height="8"/>
</tileset>
)";

std::string map_tmx(const std::string& cells) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="5" height="3" tilewidth="8" tileheight="8" infinite="0" nextlayerid="2" nextobjectid="1">
 <tileset firstgid="1" source="tiles/ground.tsx"/>
 <layer id="1" name="ground" width="5" height="3">
  <data encoding="csv">
)" + cells +
           R"(
</data>
 </layer>
</map>
)";
}

// Tiled's horizontal flip is bit 31; a 0 is an empty cell.
const std::string level_cells = "1,2,3,4,0,\n2147483649,1,0,3,4,\n4,3,2,1,2147483652";

const std::string set_manifest = R"(
[tiles]
rom = "t.rom"

[[tiles.asset]]
name = "hud"
image = "hud.pcx"

[[background]]
name = "sky"
source = "sky.pcx"
output = "sky.map"
layout = "64x64"
bank = 3

[[background]]
name = "level"
source = "level.tmx"
output = "level.map"
palette = "level.pal"
dedup = "exact"
blank = 7

[palette]
file = "palette.bin"

[header]
c = "assets.h"
)";

class PackarkBackground : public testkit::ProgramTest {
  protected:
    PackarkBackground() : ProgramTest(PACKARK_PATH, testkit::Messages::on_errors) {}

    void put_text(const std::string& name, const std::string& text) {
        put(name, Bytes(text.begin(), text.end()));
    }

    std::string get_text(const std::string& name) const {
        const Bytes bytes = get(name);
        return std::string(bytes.begin(), bytes.end());
    }

    void put_set() {
        put("hud.pcx",
            indexed_picture(2, 1, [](int c, int x, int y) { return 80 + (x + y + c) % 15 + 1; }));
        put("sky.pcx", indexed_picture(4, 2, sky_cell));
        fs::create_directories(dir.path() / "tiles");
        put("tiles/ground.pcx", tileset_image());
        put_text("tiles/ground.tsx", tileset_tsx);
        put_text("level.tmx", map_tmx(level_cells));
        put_text("game.toml", set_manifest);
    }

    // Runs scenark alone on one input, from an empty tile ROM of its own;
    // gives its ROM, map and palettes, and takes them away.
    struct Alone {
        Bytes rom;
        Bytes map;
        Bytes palettes;
    };
    Alone scenark_alone(const std::vector<std::string>& args) {
        const testkit::RunResult result = testkit::run_program(SCENARK_PATH, args, dir.path());
        EXPECT_EQ(result.status, 0) << result.output;
        Alone alone{get("alone.rom"), get("alone.map"), get("alone.pal")};
        for (const char* name : {"alone.rom", "alone.map", "alone.pal"}) {
            fs::remove(dir.path() / name);
        }
        return alone;
    }
};

Bytes part(const Bytes& bytes, std::size_t start, std::size_t length) {
    EXPECT_LE(start + length, bytes.size());
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                 bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
}

TEST_F(PackarkBackground, BuildsWhatScenarkBuildsAtTheTileAndBankItChose) {
    put_set();
    const testkit::RunResult result = run({"--depfile", "set.d", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.output;
    // hud takes tiles 0 and 1 and the first free bank, 0; sky the tiles
    // after hud's and its fixed banks 3 to 5; level the tiles after sky's
    // and the first run of 5 free banks (its tileset's banks 3 and 4 and
    // the three below), 6 to 10. sky keeps 5 tiles of its 8 cells (two
    // mirrored, one the same in another bank) and one clear tile for the
    // rest of the layer; level, compared exactly, 6 tiles of its 4 and their
    // 2 mirror images, its empty cells taking tile 7.
    const std::string header = get_text("assets.h");
    const std::string expected_constants = "#define HUD_FIRST_TILE 0\n#define HUD_TILES 2\n"
                                           "#define HUD_BANK 0\n"
                                           "#define SKY_FIRST_TILE 2\n#define SKY_TILES 6\n"
                                           "#define SKY_FIRST_BANK 3\n#define SKY_BANKS 3\n"
                                           "#define SKY_WIDTH 64\n#define SKY_HEIGHT 64\n"
                                           "#define LEVEL_FIRST_TILE 8\n#define LEVEL_TILES 6\n"
                                           "#define LEVEL_FIRST_BANK 6\n#define LEVEL_BANKS 5\n"
                                           "#define LEVEL_WIDTH 5\n#define LEVEL_HEIGHT 3\n";
    EXPECT_NE(header.find(expected_constants), std::string::npos) << header;
    EXPECT_NE(result.output.find("sky  "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("sky.pcx  banks 3 to 5, map 64x64 in sky.map\n"),
              std::string::npos)
        << result.output;

    const Bytes rom = get("t.rom");
    const Bytes ram = get("palette.bin");
    ASSERT_EQ(ram.size(), 8192u);
    const Alone sky = scenark_alone({"--layout", "64x64", "--bank", "3", "64", "sky.pcx",
                                     "alone.rom", "alone.map", "alone.pal"});
    EXPECT_EQ(part(rom, 64, 6 * 32), part(sky.rom, 64, 6 * 32));
    EXPECT_EQ(get("sky.map"), sky.map);
    EXPECT_EQ(part(ram, 3 * 32, 3 * 32), sky.palettes);

    const Alone level = scenark_alone({"--dedup", "exact", "--blank", "7", "--bank", "6", "256",
                                       "level.tmx", "alone.rom", "alone.map", "alone.pal"});
    EXPECT_EQ(part(rom, 256, 6 * 32), part(level.rom, 256, 6 * 32));
    EXPECT_EQ(get("level.map"), level.map);
    EXPECT_EQ(get("level.pal"), level.palettes);
    EXPECT_EQ(part(ram, 6 * 32, 5 * 32), level.palettes);
    EXPECT_EQ(rom.size(), tile_rom_size);

    const std::string rule = get_text("set.d");
    for (const char* input : {"level.tmx", "tiles/ground.tsx", "tiles/ground.pcx", "sky.pcx"}) {
        EXPECT_NE(rule.find(std::string("\n  ") + input), std::string::npos) << input << rule;
    }
    for (const char* output : {"sky.map", "level.map", "level.pal"}) {
        EXPECT_NE(rule.find(std::string(output) + " \\\n"), std::string::npos) << output << rule;
    }
}

TEST_F(PackarkBackground, TakesTheWayUpAndPaletteFormatOfTheManifest) {
    put_set();
    put_text("game.toml", "orientation = \"upright\"\npalette_format = \"xrgb555\"\n"
                          "[tiles]\nrom = \"t.rom\"\n"
                          "[[background]]\nname = \"sky\"\nsource = \"sky.pcx\"\n"
                          "output = \"sky.map\"\npalette = \"sky.pal\"\npack = true\n"
                          "at = 0x1000\nbank = 9\n");
    const testkit::RunResult result = run({"--quiet", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.output;
    const Alone sky =
        scenark_alone({"--upright", "--palette-format", "xrgb555", "--pack", "--bank", "9",
                       "0x1000", "sky.pcx", "alone.rom", "alone.map", "alone.pal"});
    EXPECT_EQ(get("t.rom"), sky.rom);
    EXPECT_EQ(get("sky.map"), sky.map);
    EXPECT_EQ(get("sky.pal"), sky.palettes);
    EXPECT_FALSE(sky.palettes.empty());
}

// A map of two tile layers and an object layer: `layer` takes the one it
// names, as scenark's --layer does, and a note names the others.
TEST_F(PackarkBackground, TakesTheTiledLayerItNamesAndNamesTheRest) {
    put_set();
    std::string two_layers = map_tmx(level_cells);
    const std::string front = " <layer id=\"2\" name=\"front\" width=\"5\" height=\"3\">\n"
                              "  <data encoding=\"csv\">\n4,4,0,0,0,\n0,0,0,0,0,\n3,0,0,0,1\n"
                              "</data>\n </layer>\n <objectgroup id=\"3\" name=\"spawns\"/>\n";
    two_layers.insert(two_layers.find("</map>"), front);
    put_text("level.tmx", two_layers);
    put_text("game.toml", "[tiles]\nrom = \"t.rom\"\n\n[[background]]\nname = \"level\"\n"
                          "source = \"level.tmx\"\noutput = \"level.map\"\nlayer = \"front\"\n");
    const testkit::RunResult result = run({"game.toml"});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "level.tmx: the layers ground and spawns are not converted.\n");
    const Alone alone = scenark_alone(
        {"--layer", "front", "0", "level.tmx", "alone.rom", "alone.map", "alone.pal"});
    EXPECT_EQ(get("level.map"), alone.map);
    EXPECT_EQ(part(get("t.rom"), 0, 4 * 32), part(alone.rom, 0, 4 * 32));
    const testkit::RunResult quiet = run({"--quiet", "game.toml"});
    EXPECT_EQ(quiet.errors, "");
}

TEST_F(PackarkBackground, RefusesWithOneLineAndChangesNoFile) {
    put_set();
    put("mixed.pcx",
        indexed_picture(3, 2, [](int c, int x, int) { return c == 4 && x == 5 ? 0x31 : 0x21; }));
    put("wide.pcx", indexed_picture(65, 1, [](int, int, int) { return 1; }));
    put("flat.pcx", testkit::pcx_256(8, 4, Bytes(32, 1), testkit::distinct_palette()));
    put_text("diagonal.tmx", map_tmx("1,2,3,4,0,\n536870913,1,0,3,4,\n4,3,2,1,2"));
    put("t.rom", testkit::patterned_bytes(tile_rom_size));
    const std::string tiles = "[tiles]\nrom = \"t.rom\"\n";
    const auto background = [](const std::string& name, const std::string& source,
                               const std::string& more = "") {
        return "\n[[background]]\nname = \"" + name + "\"\nsource = \"" + source +
               "\"\noutput = \"" + name + ".map\"\n" + more;
    };
    const std::string palette = "\n[palette]\nfile = \"palette.bin\"\n";
    const struct {
        const char* name;
        std::string manifest;
        std::string message;
    } refusals[] = {
        {"a bank another asset holds",
         tiles + "\n[[tiles.asset]]\nname = \"hud\"\nimage = \"hud.pcx\"\nbank = 4\n" +
             background("sky", "sky.pcx", "bank = 3\n") + palette,
         "hud and sky both put a palette in bank 4.\n"},
        {"banks past the last", tiles + background("sky", "sky.pcx", "bank = 254\n"),
         "sky needs banks 254 to 256; the last bank is 255.\n"},
        {"a cell of two banks", tiles + background("mixed", "mixed.pcx"),
         "mixed.pcx: the cell at (1, 1) (pixels (8, 8) to (15, 15)) uses colours of banks 2 and "
         "3.\n"},
        {"more banks than allowed", tiles + background("sky", "sky.pcx", "banks = 2\n"),
         "sky.pcx uses 3 banks; at most 2 are allowed.\n"},
        {"larger than the layer", tiles + background("wide", "wide.pcx", "layout = \"64x64\"\n"),
         "wide.pcx is 65x1 cells; the layer holds 64x64.\n"},
        {"a diagonal flip", tiles + background("level", "diagonal.tmx"),
         "diagonal.tmx: the cell at (0, 1) is flipped diagonally; the board cannot turn a "
         "tile.\n"},
        {"no source", tiles + background("sky", "none.pcx"), "Unable to open none.pcx\n"},
        {"no layer of the name", tiles + background("level", "level.tmx", "layer = \"front\"\n"),
         "level.tmx has no tile layer named front.\n"},
        {"no whole cell", tiles + background("flat", "flat.pcx"),
         "flat.pcx (8 x 4 pixels) holds no whole tile.\n"},
        {"no room", tiles + background("sky", "sky.pcx", "at = 524224\n"),
         "sky (tiles 16382 to 16386) does not fit in the tile ROM (tiles 0 to 16383).\n"},
        {"a tileset image that is an output",
         tiles + background("level", "level.tmx") +
             "\n[[tiles.asset]]\nname = \"hud\"\nimage = \"hud.pcx\"\npalette = "
             "\"tiles/ground.pcx\"\n",
         "tiles/ground.pcx and tiles/ground.pcx are the same file.\n"},
    };
    for (const auto& refusal : refusals) {
        expect_manifest_refused(refusal.manifest, refusal.message, refusal.name);
    }
}

} // namespace
