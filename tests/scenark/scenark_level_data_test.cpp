// Scenark's level data from a Tiled map: the attributes file, a byte a map
// entry from a property of the tiles Tiled draws there, in the map file's
// own grid order, and the objects file, 8 big-endian words an object of
// the map's object layers; both checked against the map as Tiled itself
// exports it to JSON (read here by nlohmann-json, not by the kit's reader).
#include "files.h"
#include "other_tools.h"
#include "program_test.h"
#include "run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using testkit::Bytes;

// Both refusal tests hand this to expect_refused along with their lists of refused command lines.
const std::string banner = "Picture and Tiled map to Taito F2 background converter.\n";
// level_tmx spells this size out as width="10" and height="6", so a change here needs the same
// change there. The cell vectors take their 60 entries from these two constants.
constexpr int columns = 10;
constexpr int rows = 6;

using testkit::shell_in;

Bytes text_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string text_of(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Tiles 0-7 of a 4 x 2 tileset: solid a bool on some (true or false),
// height an int on others, a name string on tile 6.
const char* const tile_elements =
    "  <tile id=\"0\"><properties><property name=\"solid\" type=\"bool\" value=\"true\"/>"
    "</properties></tile>\n"
    "  <tile id=\"2\"><properties><property name=\"solid\" type=\"bool\" value=\"false\"/>"
    "<property name=\"height\" type=\"int\" value=\"200\"/></properties></tile>\n"
    "  <tile id=\"5\"><properties><property name=\"height\" type=\"int\" value=\"7\"/>"
    "<property name=\"solid\" type=\"bool\" value=\"true\"/></properties></tile>\n"
    "  <tile id=\"6\"><properties><property name=\"label\" value=\"door\"/></properties>"
    "</tile>\n";

// The inside of a tileset element, shared by the embedded tileset of level_tmx and by ground.tsx,
// so that both carry the same properties and one set of expected bytes serves for both. The 32 x
// 16 image gives 4 x 2 tiles of 8 x 8, which is the tilecount of 8 and the 4 columns the callers
// write.
std::string tileset_body() {
    return std::string("  <image source=\"ground.png\" width=\"32\" height=\"16\"/>\n") +
           tile_elements;
}

// Commas stand between the cells and a newline after the last one, so the list has no trailing
// comma; an empty vector gives an empty text.
std::string csv(const std::vector<std::uint32_t>& cells) {
    std::string text;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        text += std::to_string(cells[c]) + (c + 1 < cells.size() ? "," : "\n");
    }
    return text;
}

// A map of one tile layer whose tileset is either embedded or, with external, named as ground.tsx,
// which the test must store beside it. Firstgid is 1 in both forms, so a cell of 1 is tile 0, a
// cell of 8 is tile 7 and 0 is an empty cell.
std::string level_tmx(const std::vector<std::uint32_t>& cells, bool external) {
    const std::string tileset =
        external ? std::string(" <tileset firstgid=\"1\" source=\"ground.tsx\"/>\n")
                 : " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"8\" tileheight=\"8\" "
                   "tilecount=\"8\" columns=\"4\">\n" +
                       tileset_body() + " </tileset>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
           "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"10\" height=\"6\" "
           "tilewidth=\"8\" tileheight=\"8\" infinite=\"0\" nextlayerid=\"2\" "
           "nextobjectid=\"1\">\n" +
           tileset +
           " <layer id=\"1\" name=\"ground\" width=\"10\" height=\"6\">\n  <data "
           "encoding=\"csv\">\n" +
           csv(cells) + "</data>\n </layer>\n</map>\n";
}

// Every tile, flipped by bits 31 and 30 at random, and empty cells.
std::vector<std::uint32_t> random_cells() {
    // The seed is fixed and the standard fixes this engine's output, so each run gets the same
    // cells and a failure can be repeated.
    std::mt19937 random(5);
    std::vector<std::uint32_t> cells(columns * rows);
    for (std::uint32_t& cell : cells) {
        // Nine outcomes for eight tiles: 8 stands for an empty cell.
        const auto tile = static_cast<std::uint32_t>(random() % 9);
        // The shift binds before the or, and the cast comes before the shift, so the flips land in
        // the top two bits of a 32-bit value: tile 5 with both flips is 6 | 3 << 30 = 0xC0000006.
        // An empty cell stays a plain 0 without flip bits.
        cell = tile == 8 ? 0u : (tile + 1) | static_cast<std::uint32_t>(random() % 4) << 30;
    }
    return cells;
}

// The bytes the attributes file must hold, from Tiled's JSON export: each
// cell's tile's property in reading order, laid in a grid of
// `grid_columns` x `grid_rows` entries at its top left, 0 elsewhere; a
// flipped map holds the grid turned by 180 degrees, entry e showing cell
// count - 1 - e.
Bytes expected_attributes(const nlohmann::json& map, const std::string& property, int grid_columns,
                          int grid_rows, bool flipped) {
    // Only the first tileset is read, which is enough because level_tmx writes just one.
    const nlohmann::json& tileset = map["tilesets"][0];
    const auto first = tileset["firstgid"].get<std::uint32_t>();
    // The byte for a tile number counted from 0 within the tileset. A bool gives 1 or 0 and an int
    // its own value; a tile without an entry, or without this property, falls through to 0. So
    // tile 2 gives 0 for solid and 200 for height, and tile 1 gives 0 for both.
    const auto value_of = [&](std::uint32_t tile) -> std::uint8_t {
        // A missing tiles or properties key reads as an empty list here, so tiles without
        // properties need no case of their own.
        for (const nlohmann::json& entry : tileset.value("tiles", nlohmann::json::array())) {
            if (entry["id"].get<std::uint32_t>() != tile) {
                continue;
            }
            for (const nlohmann::json& found : entry.value("properties", nlohmann::json::array())) {
                if (found["name"] == property) {
                    return found["value"].is_boolean()
                               ? static_cast<std::uint8_t>(found["value"].get<bool>())
                               : found["value"].get<std::uint8_t>();
                }
            }
        }
        return 0;
    };
    const nlohmann::json& layer = map["layers"][0];
    const int width = layer["width"].get<int>();
    Bytes grid(static_cast<std::size_t>(grid_columns * grid_rows), 0);
    for (std::size_t c = 0; c < layer["data"].size(); ++c) {
        // The mask drops the top four bits, where the flips are, since a mirrored tile keeps its
        // properties: 0xC0000006 becomes 6, which is tile 5.
        const std::uint32_t gid = layer["data"][c].get<std::uint32_t>() & 0x0FFFFFFFu;
        // Row and column come from the layer's width, the place from the grid's. Cell 23 of the
        // 10-wide map is row 2, column 3: entry 23 in a 10-wide grid, but 2 * 64 + 3 = 131 in a
        // 64-wide one.
        const std::size_t place =
            (c / static_cast<std::size_t>(width)) * static_cast<std::size_t>(grid_columns) +
            c % static_cast<std::size_t>(width);
        // An empty cell has gid 0, below firstgid; without the test the unsigned subtraction would
        // wrap round to a huge tile number.
        grid[place] = gid < first ? 0 : value_of(gid - first);
    }
    if (flipped) {
        // Reversing the whole grid, blank entries included, is the half turn: in a 64 x 64 grid
        // entry 131 moves to 4095 - 131 = 3964, so the map ends up in the last entries instead of
        // the first.
        std::reverse(grid.begin(), grid.end());
    }
    return grid;
}

// The fixture stores ground.png, the image the tilesets name, in the test's directory before each
// test body runs.
class ScenarkLevelData : public testkit::ProgramTest {
  protected:
    ScenarkLevelData() : ProgramTest(SCENARK_PATH, testkit::Messages::on_errors) {}

    // A skip or a failed assertion in SetUp keeps the test body from running, so the bodies can
    // count on both tools and on ground.png. The refusal tests are skipped along with the others,
    // although they never start Tiled.
    void SetUp() override {
        if (!testkit::have_tool("convert") || !testkit::have_tool("tiled")) {
            GTEST_SKIP() << "ImageMagick's convert or Tiled is not installed";
        }
        // The size must agree with the width and height in tileset_body. The picture is one flat
        // colour because these tests compare properties and objects, not pixels.
        ASSERT_TRUE(shell_in(dir.path(), "convert -size 32x16 xc:#30A050 PNG32:ground.png"));
    }
};

// One level is given in four forms: TMX and JSON, each with its tileset embedded and in a file of
// its own. The cells and tiles are the same in all four, so a single export by Tiled yields the
// bytes expected of each.
TEST_F(ScenarkLevelData, AttributesHoldTheTilesPropertiesAsTiledExportsThem) {
    const std::vector<std::uint32_t> cells = random_cells();
    put("level.tmx", text_bytes(level_tmx(cells, false)));
    put("ground.tsx", text_bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset "
                                 "version=\"1.8\" name=\"ground\" tilewidth=\"8\" "
                                 "tileheight=\"8\" tilecount=\"8\" columns=\"4\">\n" +
                                 tileset_body() + "</tileset>\n"));
    put("external.tmx", text_bytes(level_tmx(cells, true)));
    // The offscreen platform lets Tiled, a Qt program, export without a display.
    ASSERT_TRUE(shell_in(dir.path(), "QT_QPA_PLATFORM=offscreen tiled --export-map json "
                                     "level.tmx level.tmj"));
    ASSERT_TRUE(shell_in(dir.path(), "QT_QPA_PLATFORM=offscreen tiled --export-tileset json "
                                     "ground.tsx ground.tsj"));
    const Bytes json = get("level.tmj");
    const nlohmann::json exported = nlohmann::json::parse(json.begin(), json.end());
    nlohmann::json with_tsj = exported;
    // Swaps the embedded tileset for a reference to ground.tsj. Firstgid stays 1, so the cells
    // keep their meaning. The inner brace pairs become the members of one object, while
    // json::array keeps the list around it an array.
    with_tsj["tilesets"] = nlohmann::json::array({{{"firstgid", 1}, {"source", "ground.tsj"}}});
    put("external.tmj", text_bytes(with_tsj.dump()));

    // The last three fields must say what the options bring about: flipped is false only with
    // --upright, and the grid is 64 x 64 only with --layout 64x64.
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::string property;
        int grid_columns;
        int grid_rows;
        bool flipped;
    };
    // The last case asks for a name that no tile has: the run must still succeed and write 60 zero
    // bytes.
    const std::vector<Case> cases = {
        {"a bool, flipped, the picture's grid", {}, "solid", columns, rows, true},
        {"an int, upright", {"--upright"}, "height", columns, rows, false},
        {"a whole layer, flipped", {"--layout", "64x64"}, "solid", 64, 64, true},
        {"a property no tile has", {}, "hp", columns, rows, true},
    };
    for (const char* map : {"level.tmx", "level.tmj", "external.tmx", "external.tmj"}) {
        for (const Case& test : cases) {
            // The case's options come first; the 0 after --quiet is the Offset, followed by the
            // map to read and the two files to store.
            std::vector<std::string> args = test.options;
            args.insert(args.end(), {"--attributes", "l.col", "--property", test.property,
                                     "--quiet", "0", map, "t.rom", "t.map"});
            const auto result = run(args);
            // Each of the 16 runs writes to the same l.col, so the status is asserted before the
            // file is read; a failed run would otherwise be judged by the bytes of the run before
            // it.
            ASSERT_EQ(result.status, 0) << map << ", " << test.what << ": " << result.errors;
            EXPECT_EQ(get("l.col"), expected_attributes(exported, test.property, test.grid_columns,
                                                        test.grid_rows, test.flipped))
                << map << ", " << test.what;
        }
    }
    // With --text the text layer's map takes the same bytes a cell.
    const auto text = run(
        {"--text", "--attributes", "t.col", "--property", "solid", "level.tmx", "t.fnt", "t.txt"});
    // There is no Offset in this command line, as --text takes none, and no --upright, so the
    // flipped order is expected.
    ASSERT_EQ(text.status, 0) << text.errors;
    EXPECT_EQ(get("t.col"), expected_attributes(exported, "solid", columns, rows, true));
}

TEST_F(ScenarkLevelData, AttributesRefusedNameTheTileThePropertyAndTheFile) {
    // Each cell is gid 1, so the map draws only tile 0, while the faulty properties sit on tiles 5
    // and 6. The refusals therefore show that tiles the map never draws are checked too.
    std::vector<std::uint32_t> cells(columns * rows, 1);
    put("level.tmx", text_bytes(level_tmx(cells, false)));
    std::string wide = level_tmx(cells, false);
    // The 9 characters are value="7" with its quotes, found only in the height of tile 5. The new
    // value 256 is the first that no longer fits a byte.
    wide.replace(wide.find("value=\"7\""), 9, "value=\"256\"");
    put("wide.tmx", text_bytes(wide));
    // The property at fault lies in the tileset file, so the message has to name ground.tsj and
    // not float.tmj, the map given on the command line. The map's one cell draws tile 0, not tile
    // 3, which holds the float.
    put("ground.tsj", text_bytes("{\"type\":\"tileset\",\"image\":\"ground.png\",\"tilewidth\":8,"
                                 "\"tileheight\":8,\"tilecount\":8,\"columns\":4,\"tiles\":[{"
                                 "\"id\":3,\"properties\":[{\"name\":\"solid\",\"type\":"
                                 "\"float\",\"value\":0.5}]}]}"));
    put("float.tmj",
        text_bytes("{\"type\":\"map\",\"orientation\":\"orthogonal\",\"width\":1,\"height\":1,"
                   "\"tilewidth\":8,\"tileheight\":8,\"layers\":[{\"type\":\"tilelayer\","
                   "\"width\":1,\"height\":1,\"data\":[1]}],\"tilesets\":[{\"firstgid\":1,"
                   "\"source\":\"ground.tsj\"}]}"));
    // A second PNG that neither the level nor the command line names as input. Writing over
    // ground.png is refused because it is the tileset's own image; art.png can only be refused for
    // being a picture.
    std::filesystem::copy_file(dir / "ground.png", dir / "art.png");
    const std::vector<testkit::Refusal> refusals = {
        {"a string",
         {"--attributes", "l.col", "--property", "label", "0", "level.tmx", "t.rom", "t.map"},
         "level.tmx: the property label of tile 6 is neither a bool nor an int from 0 to 255.\n"},
        {"an int out of range, on a tile the map does not draw",
         {"--attributes", "l.col", "--property", "height", "0", "wide.tmx", "t.rom", "t.map"},
         "wide.tmx: the property height of tile 5 is neither a bool nor an int from 0 to 255.\n"},
        {"a float in a tileset file",
         {"--attributes", "l.col", "--property", "solid", "0", "float.tmj", "t.rom", "t.map"},
         "ground.tsj: the property solid of tile 3 is neither a bool nor an int from 0 to 255.\n"},
        {"a picture",
         {"--attributes", "l.col", "--property", "solid", "0", "ground.png", "t.rom", "t.map"},
         "ground.png is a picture, not a Tiled map: --attributes reads a map's tile "
         "properties.\n"},
        {"no property",
         {"--attributes", "l.col", "0", "level.tmx", "t.rom", "t.map"},
         "--attributes needs --property NAME.\n"},
        {"no file",
         {"--property", "solid", "0", "level.tmx", "t.rom", "t.map"},
         "--property needs --attributes FILE.\n"},
        {"the tileset's image as the attributes file",
         {"--attributes", "ground.png", "--property", "solid", "0", "level.tmx", "t.rom", "t.map"},
         "ground.png and ground.png are the same file.\n"},
        {"a picture as the attributes file",
         {"--attributes", "art.png", "--property", "solid", "0", "level.tmx", "t.rom", "t.map"},
         "art.png is a PNG image; remove it first to write an attributes file there.\n"},
    };
    expect_refused(refusals, banner);
}

// The objects of a level: two object layers, one in a group drawn off by
// an offset (the group's and its own), a point, fractional places, a
// property of the type's list and one not asked for, a class not listed.
const char* const object_layers =
    " <objectgroup id=\"2\" name=\"spawns\">\n"
    "  <object id=\"1\" type=\"enemy\" x=\"8\" y=\"16\" width=\"16\" height=\"8\">"
    "<properties><property name=\"hp\" type=\"int\" value=\"5\"/><property name=\"speed\" "
    "type=\"int\" value=\"-2\"/></properties></object>\n"
    "  <object id=\"2\" type=\"coin\" x=\"3.4\" y=\"-2.6\"><point/></object>\n"
    "  <object id=\"4\" type=\"door\" x=\"70\" y=\"40.5\" width=\"10\" height=\"6\">"
    "<ellipse/></object>\n"
    " </objectgroup>\n"
    " <group id=\"3\" name=\"upper\" offsetx=\"4\" offsety=\"-8\">\n"
    "  <objectgroup id=\"4\" name=\"inner\" offsetx=\"1\">\n"
    "   <object id=\"3\" type=\"enemy\" x=\"0\" y=\"0\" width=\"8\" height=\"8\">"
    "<properties><property name=\"hp\" type=\"int\" value=\"300\"/></properties></object>\n"
    "   <object id=\"5\" x=\"-20\" y=\"30\" width=\"2\" height=\"2\"/>\n"
    "  </objectgroup>\n </group>\n";

// The layers go in just before the closing tag, after the tile layer, so the tile layer stays
// first in the map. A map without that tag would make insert throw.
std::string with_objects(std::string map, const std::string& layers) {
    map.insert(map.find("</map>"), layers);
    return map;
}

// The cast to unsigned comes first, so a negative value yields its two's complement low 16 bits,
// high byte first: -2 is stored as FF FE and 300 as 01 2C. Higher bits are dropped without notice,
// so callers must pass values that fit a word.
void put_word(Bytes& bytes, long value) {
    bytes.push_back(static_cast<std::uint8_t>(static_cast<unsigned long>(value) >> 8 & 0xFFu));
    bytes.push_back(static_cast<std::uint8_t>(static_cast<unsigned long>(value) & 0xFFu));
}

// The objects file's bytes from Tiled's JSON export: the objects of every
// object layer in the order the file lists them (a group's in its place),
// each placed by its layers' offsets and rounded to the pixel.
void add_expected_objects(const nlohmann::json& layers, double offset_x, double offset_y,
                          const std::vector<std::string>& types,
                          const std::vector<std::string>& properties, Bytes& bytes) {
    for (const nlohmann::json& layer : layers) {
        // Offsets add up on the way down. The group upper gives (4, -8) and inner adds (1, 0), so
        // object 3 at (0, 0) lands on (5, -8) and object 5 at (-20, 30) on (-15, 22).
        const double x = offset_x + layer.value("offsetx", 0.0);
        const double y = offset_y + layer.value("offsety", 0.0);
        if (layer["type"] == "group") {
            // The recursion appends to the same bytes at once, which keeps a group's objects in
            // the group's place among its neighbours. The group itself is then passed over by the
            // next test, as tile layers are.
            add_expected_objects(layer["layers"], x, y, types, properties, bytes);
        }
        if (layer["type"] != "objectgroup") {
            continue;
        }
        for (const nlohmann::json& object : layer["objects"]) {
            const auto type = std::find(types.begin(), types.end(), object.value("type", ""));
            // Types count from 1 in the order listed, and 0 means not listed: with coin,door,enemy
            // an enemy is 3. An object without a type is looked up as an empty name and gets 0.
            put_word(bytes, type == types.end() ? 0 : type - types.begin() + 1);
            // The offset is added before rounding, and lround takes halves away from zero: the
            // coin at (3.4, -2.6) goes to (3, -3), and the door's y of 40.5 to 41.
            put_word(bytes, std::lround(x + object["x"].get<double>()));
            put_word(bytes, std::lround(y + object["y"].get<double>()));
            put_word(bytes, std::lround(object["width"].get<double>()));
            put_word(bytes, std::lround(object["height"].get<double>()));
            // Three property words are written however many names were asked for, so the record
            // keeps its 16 bytes: type, x, y, width, height and these three. A name not given, or
            // one the object lacks, leaves 0. With speed,absent,hp object 1 ends in -2, 0, 5.
            for (std::size_t p = 0; p < 3; ++p) {
                long value = 0;
                for (const nlohmann::json& property :
                     object.value("properties", nlohmann::json::array())) {
                    if (p < properties.size() && property["name"] == properties[p]) {
                        value = property["value"].get<long>();
                    }
                }
                put_word(bytes, value);
            }
        }
    }
}

// The same objects are read from the TMX, from Tiled's JSON and from a TMX that says class for
// type, each compared with the one export.
TEST_F(ScenarkLevelData, ObjectsHoldEveryObjectAsTiledExportsIt) {
    const std::vector<std::uint32_t> cells = random_cells();
    put("level.tmx", text_bytes(with_objects(level_tmx(cells, false), object_layers)));
    ASSERT_TRUE(shell_in(dir.path(), "QT_QPA_PLATFORM=offscreen tiled --export-map json "
                                     "level.tmx level.tmj"));
    const Bytes json = get("level.tmj");
    const nlohmann::json exported = nlohmann::json::parse(json.begin(), json.end());
    // Files since Tiled 1.9 name an object's type its class.
    std::string classes = text_of(get("level.tmx"));
    // The search text ends in a space, so objectgroup tags are not matched. Stepping at by one
    // moves past the tag just handled; without it the loop would find the same tag for ever.
    for (std::size_t at = 0; (at = classes.find("<object ", at)) != std::string::npos; ++at) {
        const std::size_t type = classes.find(" type=", at);
        // Only a type inside the object's own tag is renamed. Object 5 has none, and the
        // type="int" of a property lies behind the first closing bracket, so it is left alone. If
        // nothing is found, npos is never the smaller.
        if (type < classes.find('>', at)) {
            classes.replace(type, 6, " class=");
        }
    }
    put("classes.tmx", text_bytes(classes));

    // The order of the names matters: a type's place gives its number, and a property's place
    // gives its word in the record.
    struct Case {
        std::vector<std::string> types;
        std::vector<std::string> properties;
    };
    // The second case lists the types in another order and puts a name no object has between two
    // real ones, whose word must be 0 without shifting hp. The third passes empty strings, so the
    // type and property words are all 0.
    const std::vector<Case> cases = {
        {{"enemy", "coin"}, {"hp"}},
        {{"coin", "door", "enemy"}, {"speed", "absent", "hp"}},
        {{}, {}},
    };
    for (const char* map : {"level.tmx", "level.tmj", "classes.tmx"}) {
        for (const Case& test : cases) {
            std::string types;
            std::string properties;
            for (const std::string& type : test.types) {
                // The comma goes before each name but the first, so an empty list becomes an empty
                // argument.
                types += (types.empty() ? "" : ",") + type;
            }
            for (const std::string& property : test.properties) {
                properties += (properties.empty() ? "" : ",") + property;
            }
            const auto result =
                run({"--objects", "l.obj", "--object-types", types, "--object-properties",
                     properties, "--quiet", "0", map, "t.rom", "t.map"});
            ASSERT_EQ(result.status, 0) << map << ": " << result.errors;
            Bytes expected;
            add_expected_objects(exported["layers"], 0, 0, test.types, test.properties, expected);
            // Checks the expectation itself: five objects of 16 bytes. If the walk missed the
            // layer inside the group, only three would be counted.
            EXPECT_EQ(expected.size(), 5u * 16u);
            EXPECT_EQ(get("l.obj"), expected) << map << ", " << types << ", " << properties;
        }
    }
    // The object layers go into the objects file: the note names them only
    // when there is none.
    const auto noted = run({"--objects", "l.obj", "0", "level.tmx", "t.rom", "t.map"});
    EXPECT_EQ(noted.errors, "");
    const auto plain = run({"0", "level.tmx", "t.rom", "t.map"});
    // The note names the object layers themselves, including the one inside the group, but not the
    // group upper.
    EXPECT_EQ(plain.errors, "level.tmx: the layers spawns and inner are not converted.\n");
}

TEST_F(ScenarkLevelData, ObjectsRefusedNameTheObjectAndTheField) {
    // A plain level without objects, to which each file below adds one object layer with a single
    // faulty object.
    const std::string map = level_tmx(std::vector<std::uint32_t>(columns * rows, 1), false);
    // The x of 1 is fine by itself; only with the layer's offset does it become 40001, and the
    // message gives that sum.
    put("far.tmx", text_bytes(with_objects(map, "<objectgroup name=\"o\" offsetx=\"40000\"><object "
                                                "id=\"7\" x=\"1\" y=\"1\"/></objectgroup>")));
    // 32767.5 rounds to 32768, one past the range, yet the message shows the height as it stands
    // in the map.
    put("tall.tmx",
        text_bytes(with_objects(map, "<objectgroup name=\"o\"><object id=\"2\" x=\"1\" "
                                     "y=\"1\" width=\"4\" height=\"32767.5\"/></objectgroup>")));
    // The value reads like a number, but a property without a type attribute is a string in
    // Tiled's format, so it is refused.
    put("text.tmx", text_bytes(with_objects(
                        map, "<objectgroup name=\"o\"><object id=\"3\" x=\"1\" y=\"1\"><properties>"
                             "<property name=\"hp\" value=\"5\"/></properties></object>"
                             "</objectgroup>")));
    // 32768 is one past the largest signed 16-bit word. The command line for this file asks for
    // x,hp, so the property at fault is the second one listed.
    put("big.tmx", text_bytes(with_objects(
                       map, "<objectgroup name=\"o\"><object id=\"4\" x=\"1\" y=\"1\"><properties>"
                            "<property name=\"hp\" type=\"int\" value=\"32768\"/></properties>"
                            "</object></objectgroup>")));
    const std::vector<testkit::Refusal> refusals = {
        {"x past the range by the layer's offset",
         {"--objects", "l.obj", "0", "far.tmx", "t.rom", "t.map"},
         "far.tmx: the x of object 7, 40001, is outside -32768 to 32767.\n"},
        {"a height that rounds past the range",
         {"--objects", "l.obj", "0", "tall.tmx", "t.rom", "t.map"},
         "tall.tmx: the height of object 2, 32767.5, is outside -32768 to 32767.\n"},
        {"a string property",
         {"--objects", "l.obj", "--object-properties", "hp", "0", "text.tmx", "t.rom", "t.map"},
         "text.tmx: the property hp of object 3 is not an int from -32768 to 32767.\n"},
        {"an int property out of range",
         {"--objects", "l.obj", "--object-properties", "x,hp", "0", "big.tmx", "t.rom", "t.map"},
         "big.tmx: the property hp of object 4 is not an int from -32768 to 32767.\n"},
        {"four properties",
         {"--objects", "l.obj", "--object-properties", "a,b,c,d", "0", "big.tmx", "t.rom", "t.map"},
         "a,b,c,d names more than three properties; --object-properties takes at most three.\n"},
        {"types without a file",
         {"--object-types", "enemy", "0", "big.tmx", "t.rom", "t.map"},
         "--object-types needs --objects FILE.\n"},
        {"properties without a file",
         {"--object-properties", "hp", "0", "big.tmx", "t.rom", "t.map"},
         "--object-properties needs --objects FILE.\n"},
        {"a picture",
         {"--objects", "l.obj", "0", "ground.png", "t.rom", "t.map"},
         "ground.png is a picture, not a Tiled map: --objects reads a map's object layers.\n"},
    };
    expect_refused(refusals, banner);
}

} // namespace
