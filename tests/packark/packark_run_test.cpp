// Packark run as a user runs it, in a folder of its own: the files it builds
// must be those of the single tools run one after another at the places it
// chose; its listing, headers and Make rule; and every refusal with its
// message, status 1 and no file changed.
#include "files.h"
#include "map_writer.h"
#include "pcx_writer.h"
#include "program_test.h"
#include "run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef KIT_C_COMPILER
// Lets the file compile when the build passes no such macro. TheCHeaderCompilesAsCAndHoldsTheCodes
// tests the value before it starts a compiler, and skips if there is none.
#define KIT_C_COMPILER ""
#endif
#ifndef KIT_LAUNCHER
// The build may name a launcher that its programs are started through. The two tests that build
// their own shell command go around it, so they look at this value first and skip when one is set.
#define KIT_LAUNCHER ""
#endif

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

// A 16-colour image whose pixels and colours follow `seed`, so that two
// images, their cells and their palettes all differ.
Bytes art(int width, int height, int seed) {
    // One byte per pixel, row after row, so pixel (x, y) lies at y * width + x.
    Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The remainder keeps the index within 4 bits: x = 9, y = 1, seed = 1 gives 27 + 5 + 7
            // + 1 = 40, and 40 % 16 = 8. The term x * y / 9 makes cells of one image differ:
            // without it the pattern would repeat after 16 pixels in x, since 3 * 16 is a multiple
            // of 16, and tiles written in the wrong order could pass unnoticed.
            pixels[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>((3 * x + 5 * y + 7 * seed + x * y / 9) % 16);
        }
    }
    // Sixteen colours of three channel bytes.
    std::array<std::uint8_t, 48> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // The cast wraps modulo 256: for seed 1 the first byte is 40 and the last 17 * 47 + 40 =
        // 839, stored as 71. The palette file in the second depfile test repeats this formula, so
        // the two must change together.
        colours[i] = static_cast<std::uint8_t>(17 * i + 40 * static_cast<std::size_t>(seed));
    }
    return testkit::pcx_16(width, height, pixels, colours);
}

// Fixture for the tests that start packark in the temporary folder `dir`. The usual pattern is to
// put inputs and a manifest there, run the program, then compare its output, its messages and the
// folder's files with exact expected values.
class PackarkRun : public testkit::ProgramTest {
  protected:
    PackarkRun() : ProgramTest(PACKARK_PATH, testkit::Messages::on_errors) {}

    // Runs one of the single tools in the folder `where`; it must succeed.
    static void run_tool(const std::string& program, const std::vector<std::string>& args,
                         const fs::path& where) {
        // The tool starts in `where`, so the bare file names in `args` refer to that folder and
        // not to the fixture's own.
        const testkit::RunResult result = testkit::run_program(program, args, where);
        // A fatal assertion in a helper leaves just the helper. The calling test goes on after a
        // failed tool and its later comparisons run too, so the first failure printed is the one
        // to read.
        ASSERT_EQ(result.status, 0) << program << " " << result.output;
    }

    // Puts a manifest and runs packark on it; each must be refused with its
    // message and status 1, leaving every file as it was.
    struct ManifestRefusal {
        // `name` labels the case in a failure. `manifest` becomes the whole of game.toml, and
        // `message` must equal the whole error output, its line end included.
        const char* name;
        std::string manifest;
        std::string message;
    };
    // The images, maps and base files the manifests name must be put in place before the call.
    // Cases share one folder and run in order; as a refused run has to leave the folder alone, one
    // case does not disturb the next.
    void expect_manifests_refused(const std::vector<ManifestRefusal>& refusals) {
        for (const ManifestRefusal& refusal : refusals) {
            put("game.toml", Bytes(refusal.manifest.begin(), refusal.manifest.end()));
            // Taken after the manifest is written, so that replacing game.toml between cases does
            // not count as a change made by packark.
            const testkit::Snapshot before = testkit::snapshot(dir.path());
            const testkit::RunResult result = run({"game.toml"});
            EXPECT_EQ(result.status, 1) << refusal.name;
            EXPECT_EQ(result.errors, refusal.message) << refusal.name;
            EXPECT_EQ(result.output, "") << refusal.name;
            // The snapshot holds names as well as contents, so a file newly created by the refused
            // run fails here just as an altered one does.
            EXPECT_EQ(testkit::snapshot(dir.path()), before) << refusal.name;
        }
    }

    // Writes the characters as they are, with no terminating zero, so an empty text gives an empty
    // file.
    void put_text(const std::string& name, const std::string& text) {
        put(name, Bytes(text.begin(), text.end()));
    }

    std::string get_text(const std::string& name) const {
        const Bytes bytes = get(name);
        return std::string(bytes.begin(), bytes.end());
    }
};

// Every section at once, tiles and sprites both fixed and automatic, from a
// base ROM that is shorter than a ROM, a sprite across the boundary of the
// two sprite ROMs, and two maps.
const std::string whole_set = R"(
[tiles]
rom = "t.rom"
base = "dump.rom"
chips = ["o1.rom", "e1.rom", "o2.rom", "e2.rom"]

[[tiles.asset]]
name = "sky"
image = "sky.pcx"
palette = "sky.pal"

[[tiles.asset]]
name = "hud"
image = "hud.pcx"
at = "0x100"

[[tiles.asset]]
name = "ground"
image = "ground.pcx"
at = "auto"

[sprites]
roms = ["s1.rom", "s2.rom"]

[[sprites.asset]]
name = "hero"
image = "hero.pcx"
palette = "hero.pal"

[[sprites.asset]]
name = "boss"
image = "boss.pcx"
at = 524224

[[sprites.asset]]
name = "enemy"
image = "enemy.pcx"

[font]
file = "f.chr"
image = "font.pcx"
palette = "f.pal"

[[map]]
source = "one.map"
output = "one.bin"
offset = "ground"

[[map]]
source = "two.map"
output = "two.bin"
offset = 300
)";

// Fills any folder with the same inputs, so that packark's folder and the one of the single tools
// start equal. The manifest goes into both, although the single tools are not given it, because
// the two folders are later compared file by file.
void put_whole_set_inputs(const fs::path& where) {
    testkit::write_bytes(where / "game.toml", Bytes(whole_set.begin(), whole_set.end()));
    // 500000 bytes against the 524288 of a tile ROM, so the missing end has to be filled in the
    // same way by packark and by chipark.
    testkit::write_bytes(where / "dump.rom", testkit::patterned_bytes(500000, 5));
    testkit::write_bytes(where / "sky.pcx", art(16, 16, 1));
    testkit::write_bytes(where / "hud.pcx", art(16, 8, 2));
    // 24 x 12 pixels give three tiles: three across and one whole row of 8 lines. The 4 lines left
    // over make no tile, which is why the listing shows ground at tiles 4 to 6.
    testkit::write_bytes(where / "ground.pcx", art(24, 12, 3));
    testkit::write_bytes(where / "hero.pcx", art(32, 16, 4));
    // One sprite of 128 bytes, placed by the manifest at byte 524224, which is 4095.5 sprites in.
    // It touches sprites 4095 and 4096 and puts 64 bytes on either side of the ROM boundary at
    // 524288.
    testkit::write_bytes(where / "boss.pcx", art(16, 16, 5));
    testkit::write_bytes(where / "enemy.pcx", art(16, 32, 6));
    testkit::write_bytes(where / "font.pcx", art(64, 8, 7));
    testkit::write_bytes(where / "one.map",
                         testkit::gridwright_map(3, 2, {0, 1, 2, 0x1FF, 7, 250}));
    testkit::write_bytes(where / "two.map", testkit::gridwright_map(2, 1, {1, 0x2F0}));
}

TEST_F(PackarkRun, BuildsTheFilesOfTheSingleToolsRunAtThePlacesItChose) {
    put_whole_set_inputs(dir.path());
    const testkit::RunResult result = run({"game.toml"});
    ASSERT_EQ(result.status, 0) << result.output;
    // hud is fixed at tile 8; sky and ground take the first free ranges.
    EXPECT_EQ(result.output,
              "sky     tiles           0 to 3      bytes       0 to 127      sky.pcx\n"
              "hud     tiles           8 to 9      bytes     256 to 319      hud.pcx\n"
              "ground  tiles           4 to 6      bytes     128 to 223      ground.pcx\n"
              "hero    sprites         1 to 2      bytes     128 to 383      hero.pcx\n"
              "boss    sprites      4095 to 4096   bytes  524224 to 524351   boss.pcx\n"
              "enemy   sprites         3 to 4      bytes     384 to 639      enemy.pcx\n"
              "font    characters      0 to 7      bytes       0 to 127      font.pcx\n"
              "free in the tile ROM: tile 7 (bytes 224 to 255), tiles 10 to 16383 (bytes 320 to "
              "524287)\n"
              "free in the sprite ROMs: sprites 5 to 4094 (bytes 640 to 524159), sprites 4097 to "
              "8191 (bytes 524416 to 1048575)\n"
              "free in the font file: characters 8 to 255 (bytes 128 to 4095)\n");

    // The reference folder: the single tools build here, step by step, what packark built in one
    // run.
    const testkit::TempDir chain;
    put_whole_set_inputs(chain.path());
    // Chipark is given no separate base; it updates the ROM named to it. Copying the dump first
    // plays the part of the manifest's `base`.
    fs::copy_file(chain / "dump.rom", chain / "t.rom");
    // The offsets passed to the tools are the byte positions of the listing above: 0, 256 and 128
    // for the tiles, 128, 524224 and 384 for the sprites. If the placement rules change, the
    // listing and these calls must change together.
    run_tool(CHIPARK_PATH, {"0", "sky.pcx", "t.rom", "sky.pal"}, chain.path());
    run_tool(CHIPARK_PATH, {"256", "hud.pcx", "t.rom"}, chain.path());
    run_tool(CHIPARK_PATH, {"128", "ground.pcx", "t.rom"}, chain.path());
    // Has to follow the three chipark runs, because the chip files are made from t.rom as it
    // stands at this moment. The four names keep the order of the manifest's `chips`.
    run_tool(TWINARK_PATH, {"t.rom", "o1.rom", "e1.rom", "o2.rom", "e2.rom"}, chain.path());
    run_tool(BLITARK_PATH, {"128", "hero.pcx", "s1.rom", "s2.rom", "hero.pal"}, chain.path());
    run_tool(BLITARK_PATH, {"524224", "boss.pcx", "s1.rom", "s2.rom"}, chain.path());
    run_tool(BLITARK_PATH, {"384", "enemy.pcx", "s1.rom", "s2.rom"}, chain.path());
    run_tool(RUNARK_PATH, {"font.pcx", "f.chr", "f.pal"}, chain.path());
    // The manifest says offset = "ground"; the single tool needs the number, which is ground's
    // first tile, 128 / 32 = 4.
    run_tool(FIELDARK_PATH, {"4", "one.map", "one.bin"}, chain.path());
    run_tool(FIELDARK_PATH, {"300", "two.map", "two.bin"}, chain.path());

    const testkit::Snapshot built = testkit::snapshot(dir.path());
    const testkit::Snapshot expected = testkit::snapshot(chain.path());
    // Equal counts, together with each expected name being found below, mean that packark left no
    // extra file behind.
    ASSERT_EQ(built.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        // Fatal, because `at` on the next line would throw for a name that is not there.
        ASSERT_EQ(built.count(name), 1u) << name;
        EXPECT_TRUE(testkit::same_bytes(built.at(name), bytes)) << name;
    }
}

// The old contents must be read before the same file is written, or the bytes outside the new
// cells would be lost. The single tools, which update their files in place, give the reference.
TEST_F(PackarkRun, ABaseMayBeTheRomItIsWrittenTo) {
    const std::string manifest = R"(
[tiles]
rom = "t.rom"
base = "t.rom"
[[tiles.asset]]
name = "hud"
image = "hud.pcx"
at = 4096

[sprites]
roms = ["s1.rom", "s2.rom"]
base = ["s1.rom", "s2.rom"]
[[sprites.asset]]
name = "hero"
image = "hero.pcx"
at = 524288

[font]
file = "f.chr"
base = "f.chr"
image = "font.pcx"
)";
    const testkit::TempDir chain;
    // Both folders get identical old ROMs and images; from here on they differ only in which
    // programs are run in them.
    for (const fs::path& where : {dir.path(), chain.path()}) {
        testkit::write_bytes(where / "game.toml", Bytes(manifest.begin(), manifest.end()));
        testkit::write_bytes(where / "t.rom", testkit::patterned_bytes(524288, 1));
        // Shorter than a ROM on purpose, while hero at byte 524288 lies wholly in the second ROM.
        // The comparison therefore also covers what becomes of a short first ROM that receives no
        // sprite data.
        testkit::write_bytes(where / "s1.rom", testkit::patterned_bytes(1000, 2));
        testkit::write_bytes(where / "s2.rom", testkit::patterned_bytes(524288, 3));
        testkit::write_bytes(where / "f.chr", testkit::patterned_bytes(4096, 4));
        testkit::write_bytes(where / "hud.pcx", art(8, 16, 1));
        testkit::write_bytes(where / "hero.pcx", art(16, 16, 2));
        testkit::write_bytes(where / "font.pcx", art(16, 8, 3));
    }
    EXPECT_EQ(run({"--quiet", "game.toml"}).status, 0);
    run_tool(CHIPARK_PATH, {"4096", "hud.pcx", "t.rom"}, chain.path());
    run_tool(BLITARK_PATH, {"524288", "hero.pcx", "s1.rom", "s2.rom"}, chain.path());
    run_tool(RUNARK_PATH, {"font.pcx", "f.chr"}, chain.path());
    EXPECT_EQ(testkit::snapshot(dir.path()), testkit::snapshot(chain.path()));
}

// Two runs at once on one ROM, each starting from what the ROM holds: the
// lock makes one wait for the other, so that neither update is lost.
TEST_F(PackarkRun, RunsAtOnceOnOneRomTakeTurns) {
#ifdef _WIN32
    GTEST_SKIP() << "started one after the other by the test's launcher";
#else
    if (std::string(KIT_LAUNCHER) != "") {
        GTEST_SKIP() << "the runs are started through the shell, without the build's launcher";
    }
    // Each image is 64 tiles, 2048 bytes. One goes to byte 0 and the other to byte 8192, so the
    // updates do not overlap and the final ROM is the same whichever run comes first.
    put("one.pcx", art(64, 64, 1));
    put("two.pcx", art(64, 64, 2));
    for (const std::string name : {"one", "two"}) {
        const std::string at = name == "one" ? "0" : "8192";
        put_text(name + ".toml",
                 "[tiles]\nrom = \"t.rom\"\nbase = \"t.rom\"\n[[tiles.asset]]\nname = \"" + name +
                     "\"\nimage = \"" + name + ".pcx\"\nat = " + at + "\n");
    }
    // The ROM is its own base, and a base that does not exist is refused, so an empty file has to
    // be there before the first run.
    put_text("t.rom", "");
    // The two runs one after the other give the reference: a ROM that holds both updates.
    ASSERT_EQ(run({"-q", "one.toml"}).status, 0);
    ASSERT_EQ(run({"-q", "two.toml"}).status, 0);
    const Bytes both = get("t.rom");
    const std::string program = PACKARK_PATH;
    // The shell starts both runs in the background and waits for them. A plain `wait` reports
    // success whatever the runs returned, so the status checked below speaks for the shell
    // command, and the ROM's bytes tell whether both updates arrived.
    const std::string command = "cd '" + dir.path().string() + "' && { '" + program +
                                "' -q one.toml & '" + program + "' -q two.toml & wait; }";
    // A lost update depends on timing and may not show in a single try, hence the repeats.
    for (int trial = 0; trial < 20; ++trial) {
        // Emptied again for each trial; otherwise tiles left by the trial before would stand in
        // for an update that was lost.
        put_text("t.rom", "");
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_TRUE(testkit::same_bytes(get("t.rom"), both)) << "trial " << trial;
    }
#endif
}

TEST_F(PackarkRun, QuietPrintsNothingAndMissingFoldersOfOutputsAreMade) {
    put("hud.pcx", art(8, 8, 1));
    put_text("game.toml", "[tiles]\nrom = \"out/roms/t.rom\"\n[[tiles.asset]]\nname = \"hud\"\n"
                          "image = \"hud.pcx\"\npalette = \"out/pal/hud.pal\"\n");
    // The first pass has to create the `out` folders, and the second finds them and their files
    // already there; both must succeed silently.
    for (const char* quiet : {"-q", "--quiet"}) {
        const testkit::RunResult result = run({quiet, "game.toml"});
        EXPECT_EQ(result.status, 0) << quiet;
        EXPECT_EQ(result.output, "") << quiet;
    }
    // A full tile ROM, 16384 tiles of 32 bytes, though a single tile was given.
    EXPECT_EQ(get("out/roms/t.rom").size(), 524288u);
    EXPECT_EQ(get("out/pal/hud.pal").size(), 32u);
}

// The program is started one folder above the manifest, so a name taken relative to the working
// folder would miss the image or put the ROM in the wrong place. The listing shows the image's
// path as seen from where the program was started.
TEST_F(PackarkRun, NamesAreRelativeToTheManifestsFolder) {
    fs::create_directories(dir / "game" / "art");
    put("game/art/hud.pcx", art(8, 8, 1));
    put_text(
        "game/assets.toml",
        "[tiles]\nrom = \"t.rom\"\n[[tiles.asset]]\nname = \"hud\"\nimage = \"art/hud.pcx\"\n");
    const testkit::RunResult result = run({"game/assets.toml"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output,
              "hud  tiles           0 to 0      bytes       0 to 31       game/art/hud.pcx\n"
              "free in the tile ROM: tiles 1 to 16383 (bytes 32 to 524287)\n");
    EXPECT_EQ(get("game/t.rom").size(), 524288u);
}

TEST_F(PackarkRun, TheDepfileNamesEveryOutputAndEveryFileRead) {
    put("dump.rom", Bytes(100, 1));
    put("my art.pcx", art(8, 8, 1));
    put("$hud.pcx", art(8, 8, 2));
    put("one.map", testkit::gridwright_map(1, 1, {3}));
    put_text("game.toml", R"(
[tiles]
rom = "t.rom"
base = "dump.rom"
chips = ["o1", "e1", "o2", "e2"]
[[tiles.asset]]
name = "sky"
image = "my art.pcx"
palette = "sky.pal"
[[tiles.asset]]
name = "hud"
image = "$hud.pcx"
[[tiles.asset]]
name = "again"
image = "my art.pcx"
[[map]]
source = "one.map"
output = "one.bin"
[header]
c = "codes.h"
)");
    // The folder `deps` does not exist yet, so the depfile's folder has to be made as those of the
    // other outputs are.
    const testkit::RunResult result = run({"--quiet", "--depfile", "deps/game.d", "game.toml"});
    EXPECT_EQ(result.status, 0) << result.output;
    // Outputs stand before the colon and files read after it, the manifest first. "my art.pcx"
    // serves two assets but is listed once. The empty rules at the end keep Make from stopping
    // with an error when an input is later deleted or renamed.
    EXPECT_EQ(get_text("deps/game.d"), "t.rom \\\n"
                                       "o1 \\\n"
                                       "e1 \\\n"
                                       "o2 \\\n"
                                       "e2 \\\n"
                                       "sky.pal \\\n"
                                       "one.bin \\\n"
                                       "codes.h \\\n"
                                       ": \\\n"
                                       "  game.toml \\\n"
                                       "  dump.rom \\\n"
                                       "  my\\ art.pcx \\\n"
                                       "  $$hud.pcx \\\n"
                                       "  one.map\n"
                                       "\n"
                                       "game.toml:\n"
                                       "\n"
                                       "dump.rom:\n"
                                       "\n"
                                       "my\\ art.pcx:\n"
                                       "\n"
                                       "$$hud.pcx:\n"
                                       "\n"
                                       "one.map:\n");
    // Every target named was written, and nothing else.
    const testkit::Snapshot files = testkit::snapshot(dir.path());
    for (const char* name : {"t.rom", "o1", "e1", "o2", "e2", "sky.pal", "one.bin", "codes.h"}) {
        EXPECT_EQ(files.count(name), 1u) << name;
    }
    // 14 files: four inputs, the eight targets checked above, and game.toml with deps/game.d.
    EXPECT_EQ(files.size(), 4u + 8u + 2u) << "the inputs, the outputs, the manifest and the rule";
}

// Two spellings of one image, "./art/../art/hud.pcx" and "art/hud.pcx", must become one name in
// the rule, and the file given as `palette_from` must count as a file read.
TEST_F(PackarkRun, TheDepfileNamesThePalettesThatFixIndicesAndEveryNameInItsPlainForm) {
    std::filesystem::create_directory(dir.path() / "art");
    put("art/hud.pcx", art(8, 8, 2));
    std::string gimp = "GIMP Palette\n";
    // Writes the colours of art(8, 8, 2) as text, three channels to a line: the first line is "80
    // 97 114 c". The 80 is 40 * seed for seed 2, so the image finds its own colours in this
    // palette. Another seed above needs another number here.
    for (std::size_t channel = 0; channel < 48; ++channel) {
        gimp += std::to_string((17 * channel + 80) % 256) + (channel % 3 == 2 ? " c\n" : " ");
    }
    put_text("art/hud.gpl", gimp);
    put_text("game.toml", R"(
[tiles]
rom = "t.rom"
[[tiles.asset]]
name = "hud"
image = "./art/../art/hud.pcx"
palette_from = "art/./hud.gpl"
[[tiles.asset]]
name = "again"
image = "art/hud.pcx"
)");
    const testkit::RunResult result = run({"--quiet", "--depfile", "game.d", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(get_text("game.d"), "t.rom \\\n"
                                  ": \\\n"
                                  "  game.toml \\\n"
                                  "  art/hud.pcx \\\n"
                                  "  art/hud.gpl\n"
                                  "\n"
                                  "game.toml:\n"
                                  "\n"
                                  "art/hud.pcx:\n"
                                  "\n"
                                  "art/hud.gpl:\n");
}

// The names test how symbols are formed: a hyphen, a capital letter, and a font that is given a
// name of its own. The gap between backdrop, which ends at tile 127, and hud-bar at byte 8192
// shows that a first code comes from the placement and not from adding up counts.
const std::string header_set = R"(
[tiles]
rom = "t.rom"
[[tiles.asset]]
name = "backdrop"
image = "backdrop.pcx"
[[tiles.asset]]
name = "hud-bar"
image = "hud.pcx"
at = 8192
[sprites]
roms = ["s1.rom", "s2.rom"]
[[sprites.asset]]
name = "Hero"
image = "hero.pcx"
[font]
file = "f.chr"
image = "font.pcx"
name = "text"
[header]
c = "out/assets.h"
asm = "out/assets.inc"
)";

// Shared by the two header tests, whose expected codes and counts follow from these image sizes. A
// changed size here has to be carried into both.
void put_header_set_inputs(const fs::path& where) {
    testkit::write_bytes(where / "game.toml", Bytes(header_set.begin(), header_set.end()));
    testkit::write_bytes(where / "backdrop.pcx", art(64, 128, 1)); // 128 tiles
    testkit::write_bytes(where / "hud.pcx", art(32, 8, 2));        // 4 tiles
    testkit::write_bytes(where / "hero.pcx", art(48, 16, 3));      // 3 sprites
    testkit::write_bytes(where / "font.pcx", art(8, 24, 4));       // 3 characters
}

TEST_F(PackarkRun, HeadersGiveTheFirstCodeAndTheCountOfEveryAsset) {
    put_header_set_inputs(dir.path());
    ASSERT_EQ(run({"-q", "game.toml"}).status, 0);
    // Names are put in capitals and the hyphen becomes an underscore, so "hud-bar" yields HUD_BAR.
    // Its first tile is 8192 / 32 = 256, and Hero starts at 1 because automatic sprites leave code
    // 0 free.
    EXPECT_EQ(get_text("out/assets.h"),
              "/* Codes of the assets, written by packark: the first code and the number of cells "
              "of each. */\n"
              "#ifndef PACKARK_ASSETS_H\n"
              "#define PACKARK_ASSETS_H\n"
              "\n"
              "#define BACKDROP_FIRST_TILE 0\n"
              "#define BACKDROP_TILES 128\n"
              "#define HUD_BAR_FIRST_TILE 256\n"
              "#define HUD_BAR_TILES 4\n"
              "#define HERO_FIRST_SPRITE 1\n"
              "#define HERO_SPRITES 3\n"
              "#define TEXT_FIRST_CHARACTER 0\n"
              "#define TEXT_CHARACTERS 3\n"
              "\n"
              "#endif\n");
    // The same names and values in the same order, written as `equ` lines for an assembler.
    EXPECT_EQ(get_text("out/assets.inc"),
              "; Codes of the assets, written by packark: the first code and the number of cells "
              "of each.\n"
              "BACKDROP_FIRST_TILE equ 0\n"
              "BACKDROP_TILES equ 128\n"
              "HUD_BAR_FIRST_TILE equ 256\n"
              "HUD_BAR_TILES equ 4\n"
              "HERO_FIRST_SPRITE equ 1\n"
              "HERO_SPRITES equ 3\n"
              "TEXT_FIRST_CHARACTER equ 0\n"
              "TEXT_CHARACTERS equ 3\n");
}

// The C header compiles as strict C, twice included, and holds the codes the
// listing gives, checked by the compiler itself.
TEST_F(PackarkRun, TheCHeaderCompilesAsCAndHoldsTheCodes) {
#ifdef _WIN32
    GTEST_SKIP() << "the C compiler of the build runs on the build machine, outside wine";
#else
    const std::string compiler = KIT_C_COMPILER;
    // The command below is handed to the shell of the build machine, which is of use only if a
    // compiler is known and programs run there directly.
    if (compiler.empty() || std::string(KIT_LAUNCHER) != "") {
        GTEST_SKIP() << "no C compiler of the build machine to start from here";
    }
    put_header_set_inputs(dir.path());
    ASSERT_EQ(run({"-q", "game.toml"}).status, 0);
    // The second #include fails to be harmless unless the guard works. Wrong values stop the
    // compilation through the static assertions, and the array at file scope requires its count to
    // be a positive integer constant.
    put_text("check.c", "#include \"out/assets.h\"\n"
                        "#include \"out/assets.h\"\n"
                        "_Static_assert(BACKDROP_FIRST_TILE == 0, \"backdrop\");\n"
                        "_Static_assert(BACKDROP_TILES == 128, \"backdrop count\");\n"
                        "_Static_assert(HUD_BAR_FIRST_TILE == 8192 / 32, \"hud-bar\");\n"
                        "_Static_assert(HERO_FIRST_SPRITE == 1, \"sprite code 0 stays free\");\n"
                        "_Static_assert(TEXT_CHARACTERS == 3, \"font\");\n"
                        "int tiles[HUD_BAR_TILES];\n");
    // -fsyntax-only checks the source without writing an object file, and -Werror turns a warning
    // into a failing status, which is what the test looks at.
    const std::string command = "cd '" + dir.path().string() + "' && '" + compiler +
                                "' -std=c11 -pedantic-errors -Wall -Wextra -Werror -fsyntax-only "
                                "check.c 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
#endif
}

TEST_F(PackarkRun, AnswersHelpAndVersion) {
    const testkit::RunResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("packark ") + KIT_VERSION + "\n");
    // The last form also names a manifest that does not exist: the request for help must win
    // before the program tries to open it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"game.toml", "--help"}}) {
        const testkit::RunResult help = run(args);
        EXPECT_EQ(help.status, 0) << args[0];
        // The syntax line must start right after the first line end, so it is the second line of
        // the help. Output with no line end fails as well: the search then gives npos, while npos
        // + 1 wraps to 0.
        EXPECT_EQ(help.output.rfind("Command syntax is: packark [options] MANIFEST\n"),
                  help.output.find('\n') + 1)
            << help.output;
        EXPECT_TRUE(help.output.ends_with("See man packark.\n")) << help.output;
    }
    // The folder starts empty and must stay so, since neither option should write a file.
    EXPECT_TRUE(testkit::snapshot(dir.path()).empty());
}

TEST_F(PackarkRun, RefusesACommandLineItCannotRead) {
    // In order: no manifest, an unknown option, a second manifest, and an option that lacks its
    // value.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "MANIFEST is required. See packark --help.\n"},
        {{"--frob", "game.toml"},
         "The following argument was not expected: --frob. See packark --help.\n"},
        {{"a.toml", "b.toml"},
         "The following argument was not expected: b.toml. See packark --help.\n"},
        {{"game.toml", "--depfile"}, "--depfile: 1 required TEXT missing. See packark --help.\n"},
    };
    for (const auto& c : cases) {
        const testkit::RunResult result = run(c.args);
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_EQ(result.errors, c.message);
        EXPECT_EQ(result.output, "") << c.message;
    }
    EXPECT_TRUE(testkit::snapshot(dir.path()).empty());
}

TEST_F(PackarkRun, RefusesAManifestItCannotReadOrUnderstand) {
    EXPECT_EQ(run({"missing.toml"}).errors, "Unable to open missing.toml\n");
    // A folder can be named like a manifest but not read as one, so its message differs from that
    // of a missing file.
    fs::create_directory(dir / "folder.toml");
    EXPECT_EQ(run({"folder.toml"}).errors, "Unable to read folder.toml\n");
    // Column 7 is the place just after "rom = ", where the value should stand. The unknown key is
    // reported by its line alone.
    expect_manifests_refused({
        {"not TOML", "[tiles]\nrom = \n",
         "game.toml, line 2, column 7: a value must follow '=' on its line (Error while parsing "
         "key-value pair: expected value, saw '\\n').\n"},
        {"unknown key", "[tiles]\nrom = \"t.rom\"\nfirst = 0\n",
         "game.toml, line 3: first is not a key of [tiles].\n"},
    });
}

TEST_F(PackarkRun, RefusesAssetsThatOverlapOrDoNotFit) {
    put("backdrop.pcx", art(8, 8 * 601, 1));   // 601 tiles
    put("hud.pcx", art(64, 128, 2));           // 128 tiles
    // 12 tiles across and 1307 down make 15684. Placed at byte 22400, tile 700, they reach exactly
    // to tile 16383 and leave tiles 601 to 699 as the one gap after backdrop.
    put("wall.pcx", art(96, 8 * 1307, 3));     // 15684 tiles: 700 to 16383
    // 90 sprites across and 91 down. From code 1 they end at 8190, so one more sprite at 8191
    // fills the pair except for code 0.
    put("sprites.pcx", art(1440, 16 * 91, 4)); // 8190 sprites
    put("one.pcx", art(16, 16, 5));
    put("font.pcx", art(8, 8 * 257, 6));
    const std::string tiles = "[tiles]\nrom = \"t.rom\"\n";
    // `at` is pasted in as TOML source: callers pass a bare number, or a string with its own
    // quotes for "auto" and for the negative hexadecimal offset, which TOML does not allow as a
    // number.
    const auto asset = [](const char* kind, const char* name, const char* image, const char* at) {
        return std::string("[[") + kind + ".asset]]\nname = \"" + name + "\"\nimage = \"" + image +
               "\"\nat = " + at + "\n";
    };
    const std::string sprites = "[sprites]\nroms = [\"s1.rom\", \"s2.rom\"]\n";
    // The limits are missed by one cell. 520224 / 32 = 16257, and 128 tiles from there end at
    // 16384, one past the ROM. 8190 sprites from 384 / 128 = 3 end at 8192, one past the pair. The
    // gap of 99 tiles is too short for hud's 128, and sprite code 0, though unused, is not offered
    // to an automatic asset.
    expect_manifests_refused({
        {"overlap",
         tiles + asset("tiles", "backdrop", "backdrop.pcx", "0") +
             asset("tiles", "hud", "hud.pcx", "16384"),
         "hud (tiles 512 to 639) overlaps backdrop (tiles 0 to 600).\n"},
        {"past the end", tiles + asset("tiles", "hud", "hud.pcx", "520224"),
         "hud (tiles 16257 to 16384) does not fit in the tile ROM (tiles 0 to 16383).\n"},
        {"before the start", tiles + asset("tiles", "hud", "hud.pcx", "\"-0x20\""),
         "hud (tiles -1 to 126) does not fit in the tile ROM (tiles 0 to 16383).\n"},
        {"no range long enough",
         tiles + asset("tiles", "backdrop", "backdrop.pcx", "0") +
             asset("tiles", "hud", "hud.pcx", "\"auto\"") +
             asset("tiles", "wall", "wall.pcx", "22400"),
         "hud (128 tiles) finds no free range of 128 tiles in the tile ROM; the largest is tiles "
         "601 to 699.\n"},
        {"no sprite free from code 1 on",
         sprites + asset("sprites", "all", "sprites.pcx", "128") +
             asset("sprites", "more", "one.pcx", "\"auto\"") +
             asset("sprites", "last", "one.pcx", "1048448"),
         "more (1 sprite) finds no free range of 1 sprite in the sprite ROMs; no sprite is "
         "free.\n"},
        {"a sprite past the end of the pair",
         sprites + asset("sprites", "all", "sprites.pcx", "384"),
         "all (sprites 3 to 8192) does not fit in the sprite ROMs (sprites 0 to 8191).\n"},
        {"too many characters", "[font]\nfile = \"f.chr\"\nimage = \"font.pcx\"\n",
         "font (characters 0 to 256) does not fit in the font file (characters 0 to 255).\n"},
    });
}

TEST_F(PackarkRun, RefusesImagesThatGiveNoCells) {
    put("odd.pcx", art(12, 8, 1));
    // 8 pixels would do for a tile but not for a sprite, so this image is refused for its width in
    // a [sprites] table.
    put("narrow.pcx", art(8, 16, 2));
    // The width is right, but 4 lines are less than one row of tiles. Lines left over below a
    // whole row are accepted, as the 24 x 12 ground image shows; having no whole row is not.
    put("flat.pcx", art(8, 4, 3));
    put("text.pcx", Bytes(200, 'x'));
    // Exists so that, in the case of the two sprite bases, the second name is the one that cannot
    // be opened.
    put_text("dump.rom", "dump");
    std::filesystem::create_directory(dir / "folder");
    const auto tile = [](const char* image) {
        return std::string("[tiles]\nrom = \"t.rom\"\n[[tiles.asset]]\nname = \"a\"\nimage = \"") +
               image + "\"\n";
    };
    std::vector<ManifestRefusal> refusals = {
        {"tile width", tile("odd.pcx"),
         "odd.pcx is 12 pixels wide, which is not a multiple of 8, the width of a tile.\n"},
        {"sprite width",
         "[sprites]\nroms = [\"a\", \"b\"]\n[[sprites.asset]]\nname = \"a\"\nimage = "
         "\"narrow.pcx\"\n",
         "narrow.pcx is 8 pixels wide, which is not a multiple of 16, the width of a sprite.\n"},
        {"no whole cell", tile("flat.pcx"), "flat.pcx (8 x 4 pixels) holds no whole tile.\n"},
        {"missing image", tile("missing.pcx"), "Unable to open missing.pcx\n"},
        {"not an image", tile("text.pcx"), "text.pcx is not a PCX or PNG image.\n"},
        {"missing base", "[tiles]\nrom = \"t.rom\"\nbase = \"gone.rom\"\n",
         "Unable to open gone.rom\n"},
        {"missing sprite base",
         "[sprites]\nroms = [\"a\", \"b\"]\nbase = [\"dump.rom\", \"gone.rom\"]\n",
         "Unable to open gone.rom\n"},
    };
#ifndef _WIN32
    // A name with a control character keeps the message on one line.
    put("odd\tart.pcx", art(12, 8, 1));
    // The manifest holds the two characters `\t`, which TOML reads as a tab, and the message must
    // print them as an escape again.
    refusals.push_back({"tile width, a tab in the name", tile("odd\\tart.pcx"),
                        "odd\\tart.pcx is 12 pixels wide, which is not a multiple of 8, the "
                        "width of a tile.\n"});
#endif
    expect_manifests_refused(refusals);
}

TEST_F(PackarkRun, RefusesTwoNamesOfOneFileWhenOneIsWritten) {
    put("hud.pcx", art(8, 8, 1));
    put("one.map", testkit::gridwright_map(1, 1, {3}));
    // An existing ROM with known contents, so that a refused run that had already begun to write
    // it would be noticed.
    put_text("t.rom", "old");
    // Needed for the path ./sub/../t.rom to lead back to the ROM.
    fs::create_directory(dir / "sub");
    const auto tiles = [](const std::string& rom, const std::string& palette) {
        return "[tiles]\nrom = \"" + rom +
               "\"\n[[tiles.asset]]\nname = \"hud\"\nimage = " + "\"hud.pcx\"\npalette = \"" +
               palette + "\"\n";
    };
    // The files are compared by what the names lead to, while the message repeats both names as
    // the manifest spells them. In the last case the file `c` does not exist yet, so two outputs
    // that are still to be created have to be compared as well.
    std::vector<ManifestRefusal> refusals = {
        {"palette over its image", tiles("t.rom", "hud.pcx"),
         "hud.pcx and hud.pcx are the same file.\n"},
        {"palette over the ROM, spelt otherwise", tiles("t.rom", "./sub/../t.rom"),
         "t.rom and ./sub/../t.rom are the same file.\n"},
        {"a ROM over the manifest", tiles("game.toml", "hud.pal"),
         "game.toml and game.toml are the same file.\n"},
        {"a map over its source", "[[map]]\nsource = \"one.map\"\noutput = \"one.map\"\n",
         "one.map and one.map are the same file.\n"},
        {"a header over a chip",
         "[tiles]\nrom = \"t.rom\"\nchips = [\"a\", \"b\", \"c\", \"d\"]\n[header]\nc = \"c\"\n",
         "c and c are the same file.\n"},
    };
    // The overload with an error code does not throw. Where links cannot be made, the case is left
    // out and the others still run.
    std::error_code no_links;
    fs::create_symlink("t.rom", dir / "link.rom", no_links);
    if (!no_links) {
        refusals.push_back({"palette over the ROM through a link", tiles("t.rom", "link.rom"),
                            "t.rom and link.rom are the same file.\n"});
    }
    expect_manifests_refused(refusals);
    // Devices are no files of their own: every chip may go to the null device.
    put_text("game.toml", "[tiles]\nrom = \"t.rom\"\nchips = [\"/dev/null\", \"/dev/null\", "
                          "\"/dev/null\", \"/dev/null\"]\n");
#ifndef _WIN32
    // Four equal names would be refused for an ordinary file, as the cases above show for other
    // pairs; for a device the run has to succeed.
    EXPECT_EQ(run({"game.toml"}).status, 0);
#endif
}

TEST_F(PackarkRun, RefusesCodesThatAMapOrAHeaderCannotUse) {
    put("hud.pcx", art(64, 128, 1)); // 128 tiles
    put("one.map", testkit::gridwright_map(1, 1, {3}));
    put("short.map", Bytes(100, 0));
    // One cell more than the 16384 that fit.
    put("big.map", testkit::gridwright_map(16385, 1, {}));
    const auto tiles = [](const char* at) {
        return std::string("[tiles]\nrom = \"t.rom\"\n[[tiles.asset]]\nname = \"hud\"\nimage = "
                           "\"hud.pcx\"\nat = ") +
               at + "\n";
    };
    // `offset` is TOML source too: "hud" in quotes takes the first tile of that asset, while a
    // bare 0 is the offset itself.
    const auto map = [](const char* source, const char* offset) {
        return std::string("[[map]]\nsource = \"") + source +
               "\"\noutput = \"out.bin\"\noffset = " + offset + "\n";
    };
    // 16384 / 32 = 512 is beyond what a map can take from an asset. Byte 16 lies inside tile 0, so
    // hud has no first tile to give; such a placement is allowed in itself, as boss shows in the
    // first test, and is refused once a map or a header asks for its code.
    expect_manifests_refused({
        {"a first tile above 255", tiles("16384") + map("one.map", "\"hud\""),
         "one.map cannot take its offset from hud (tiles 512 to 639): a map's offset is at most "
         "255.\n"},
        {"a first tile inside a cell", tiles("16") + map("one.map", "\"hud\""),
         "one.map cannot take its offset from hud (bytes 16 to 4111), which does not start on a "
         "whole tile.\n"},
        {"a header of an asset inside a cell", tiles("16") + "[header]\nasm = \"a.inc\"\n",
         "hud (bytes 16 to 4111) does not start on a whole tile, so the header has no code for "
         "it.\n"},
        {"a missing map", map("gone.map", "0"), "Unable to open gone.map\n"},
        {"a map shorter than its header", map("short.map", "0"), "short.map is an invalid file.\n"},
        {"a map of too many cells", map("big.map", "0"),
         "big.map has 16385 cells; at most 16384 fit.\n"},
    });
}

} // namespace
