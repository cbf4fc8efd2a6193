// Packark's level data: a [[background]]'s `attributes` and `objects`
// tables write the bytes scenark writes from the same Tiled map with the
// same options, the header counts the objects and numbers their types, and
// a refusal gives its one line with status 1 and no file written.
#include "files.h"
#include "pcx_writer.h"
#include "program_test.h"
#include "run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

Bytes text_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A 4 x 1 tileset of its own colours, with `solid` a bool on tiles 0 and 2
// and an int on tile 3, and a 5 x 3 map of it with flipped and empty cells
// and objects in two layers, one in a group drawn off by its offset.
const std::string level_tmx = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="5" height="3" tilewidth="8" tileheight="8" infinite="0" nextlayerid="5" nextobjectid="5">
 <tileset firstgid="1" name="ground" tilewidth="8" tileheight="8" tilecount="4" columns="4">
  <image source="ground.pcx" width="32" height="8"/>
  <tile id="0"><properties><property name="solid" type="bool" value="true"/></properties></tile>
  <tile id="2"><properties><property name="solid" type="bool" value="false"/></properties></tile>
  <tile id="3"><properties><property name="solid" type="int" value="9"/></properties></tile>
 </tileset>
 <layer id="1" name="ground" width="5" height="3">
  <data encoding="csv">
1,2,3,4,0,
2147483649,1,0,3,4,
4,3,2,1,1073741828
</data>
 </layer>
 <objectgroup id="2" name="spawns">
  <object id="1" type="enemy" x="8" y="16" width="16" height="8"><properties><property name="hp" type="int" value="5"/></properties></object>
  <object id="2" type="coin" x="3.4" y="-2.6"><point/></object>
 </objectgroup>
 <group id="3" name="upper" offsetx="4" offsety="-8">
  <objectgroup id="4" name="inner">
   <object id="3" type="Enemy" x="1" y="2" width="8" height="8"/>
  </objectgroup>
 </group>
</map>
)";

// The fixture lays one tileset picture and one Tiled map in the test's folder, and each test adds
// its own manifest. The comparison test runs packark first, then scenark in the same folder under
// alone.* names, so neither run overwrites the other's results.
class PackarkLevelData : public testkit::ProgramTest {
  protected:
    PackarkLevelData() : ProgramTest(PACKARK_PATH, testkit::Messages::on_errors) {}

    // GoogleTest calls this before each test. The picture must stay 32 x 8 pixels under the name
    // ground.pcx, because level_tmx states that size and name for its tileset image.
    void SetUp() override {
        Bytes pixels(32 * 8);
        for (std::size_t p = 0; p < pixels.size(); ++p) {
            // The column of 8 pixels picks the bank and the rest picks a pen from 1 to 15, so each
            // tile keeps to one bank and no pixel has pen 0. For p = 40, which is x = 8 and y = 1,
            // the bank part is 16 and the pen is 281 % 15 + 1 = 12, giving index 28.
            pixels[p] = static_cast<std::uint8_t>((p % 32) / 8 * 16 + (p * 7 + p / 32) % 15 + 1);
        }
        put("ground.pcx", testkit::pcx_256(32, 8, pixels, testkit::distinct_palette()));
        put("level.tmx", text_bytes(level_tmx));
    }

    std::string get_text(const std::string& name) const {
        const Bytes bytes = get(name);
        return std::string(bytes.begin(), bytes.end());
    }

    // `more` lands after the output key and before [header], so its lines still belong to the
    // [[background]] table. It has to hold whole lines of keys; a table header inside it would
    // take the keys that follow.
    void put_manifest(const std::string& more) {
        put("game.toml", text_bytes("[tiles]\nrom = \"t.rom\"\n\n[[background]]\nname = "
                                    "\"level\"\nsource = \"level.tmx\"\noutput = \"level.map\"\n" +
                                    more + "\n[header]\nc = \"level.h\"\n"));
    }

    // Scenark's attributes and objects files from the same map.
    std::pair<Bytes, Bytes> scenark_alone(const std::vector<std::string>& options) {
        std::vector<std::string> args = options;
        // The caller's options go first and the positional arguments last: the start in the ROM,
        // the source, the ROM and the map. No palette file is asked for here.
        args.insert(args.end(), {"--attributes", "alone.col", "--objects", "alone.obj", "--quiet",
                                 "0", "level.tmx", "alone.rom", "alone.map"});
        const testkit::RunResult result = testkit::run_program(SCENARK_PATH, args, dir.path());
        EXPECT_EQ(result.status, 0) << result.errors;
        // Both files are read before the loop deletes them. Deleting the ROM as well lets the next
        // case start without tiles left by this one.
        std::pair<Bytes, Bytes> files{get("alone.col"), get("alone.obj")};
        for (const char* name : {"alone.col", "alone.obj", "alone.rom", "alone.map"}) {
            fs::remove(dir.path() / name);
        }
        return files;
    }
};

TEST_F(PackarkLevelData, WritesWhatScenarkWritesFromTheSameMap) {
    const struct {
        const char* what;
        // Goes in ahead of the attributes and objects keys, and has to agree with `options`, which
        // ask scenark for the same thing.
        std::string keys; // of the [[background]] table
        std::string types;
        std::vector<std::string> options;
    } cases[] = {
        {"the picture's grid, flipped",
         "",
         "[\"enemy\", \"coin\"]",
         {"--property", "solid", "--object-types", "enemy,coin", "--object-properties", "hp"}},
        {"a whole layer",
         "layout = \"64x64\"\n",
         "[\"coin\"]",
         {"--layout", "64x64", "--property", "solid", "--object-types", "coin",
          "--object-properties", "hp"}},
    };
    for (const auto& test : cases) {
        put_manifest(test.keys +
                     "attributes = { property = \"solid\", output = \"level.col\" }\n"
                     "objects = { output = \"level.obj\", types = " +
                     test.types + ", properties = [\"hp\"] }\n");
        const testkit::RunResult result = run({"game.toml"});
        // A failed run ends the whole test here, since the comparisons below would read files that
        // were not written.
        ASSERT_EQ(result.status, 0) << test.what << ": " << result.errors;
        // The object layers go into the objects file: no layer is left.
        EXPECT_EQ(result.errors, "") << test.what;
        const auto [attributes, objects] = scenark_alone(test.options);
        EXPECT_EQ(get("level.col"), attributes) << test.what;
        EXPECT_EQ(get("level.obj"), objects) << test.what;
        // Three objects of 16 bytes make 48. The second case lists only coin and still expects all
        // three, so an object of an unlisted type keeps its entry. The size also stops two empty
        // files from passing as equal.
        EXPECT_EQ(objects.size(), 3u * 16u) << test.what;
    }
    // Read after the loop, so it shows the last case: a 64x64 layout and coin as the only type.
    // Reordering the cases or adding one at the end changes the text expected here.
    const std::string header = get_text("level.h");
    EXPECT_NE(header.find("#define LEVEL_HEIGHT 64\n#define LEVEL_OBJECTS 3\n"
                          "#define LEVEL_TYPE_COIN 1\n"),
              std::string::npos)
        << header;
}

TEST_F(PackarkLevelData, RefusesWithOneLineAndWritesNothing) {
    // One plain 8 x 8 cell, a valid source by itself, so the refusal comes from asking a picture
    // for attributes or objects.
    put("art.pcx", testkit::pcx_256(8, 8, Bytes(64, 1), testkit::distinct_palette()));
    const std::string attributes = "attributes = { property = \"solid\", output = \"l.col\" }\n";
    const struct {
        const char* what;
        std::string keys;
        std::string message;
    } refusals[] = {
        {"attributes of a picture", "source = \"art.pcx\"\n" + attributes,
         "art.pcx is a picture, not a Tiled map: attributes reads a map's tile properties.\n"},
        {"objects of a picture", "source = \"art.pcx\"\nobjects = { output = \"l.obj\" }\n",
         "art.pcx is a picture, not a Tiled map: objects reads a map's object layers.\n"},
        {"no property", "attributes = { output = \"l.col\" }\n",
         "game.toml, line 8: [[background]] attributes has no property.\n"},
        {"four properties",
         "objects = { output = \"l.obj\", properties = [\"a\", \"b\", \"c\", \"d\"] }\n",
         "game.toml, line 8: properties must be a list of at most 3 distinct names.\n"},
        {"two types of one name in the header",
         "objects = { output = \"l.obj\", types = [\"enemy\", \"Enemy\"] }\n",
         "game.toml, line 4: enemy and Enemy give the same name ENEMY in the header.\n"},
        {"the tileset's image as the attributes file",
         "attributes = { property = \"solid\", output = \"ground.pcx\" }\n",
         "ground.pcx and ground.pcx are the same file.\n"},
    };
    for (const auto& test : refusals) {
        // A row that names its own source must begin `keys` with it; otherwise the default source
        // line is added too and the table has the key twice.
        std::string manifest =
            "[tiles]\nrom = \"t.rom\"\n\n[[background]]\nname = \"level\"\n" +
            std::string(test.keys.starts_with("source") ? "" : "source = \"level.tmx\"\n") +
            "output = \"level.map\"\n" + test.keys + "\n[header]\nc = \"l.h\"\n";
        put("game.toml", text_bytes(manifest));
        // Taken once game.toml is in place, so any difference afterwards comes from the run. In
        // the last row this also shows that ground.pcx, named as an output, keeps its bytes.
        const auto before = testkit::snapshot(dir.path());
        // With --quiet the note on layers not converted is left out, so the errors can be compared
        // whole with the one expected line.
        const testkit::RunResult result = run({"--quiet", "game.toml"});
        EXPECT_EQ(result.status, 1) << test.what;
        EXPECT_EQ(result.errors, test.message) << test.what;
        EXPECT_EQ(testkit::snapshot(dir.path()), before) << test.what;
    }
}

} // namespace
