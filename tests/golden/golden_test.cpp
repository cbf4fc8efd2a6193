// The kit's programs run on the sample art as a user's build would run them,
// and every file they write must have the SHA-256 digest kept in
// expected.sha256 (in sha256sum's format, so that a native run folder can be
// checked with `sha256sum -c`). The digests were taken once, natively; a
// big-endian or a Windows build that writes different bytes fails here.
// When the sample art or a format changes on purpose, the failures print the
// new digests to put into the file.
#include "built_programs.h"
#include "files.h"
#include "run.h"
#include "sha256.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

// Names in the tests are UTF-8, whatever the system's own encoding of names.
fs::path utf8_path(const std::string& name) {
    return fs::path(std::u8string(name.begin(), name.end()));
}

std::optional<std::string> path_of_program(const std::string& name) {
    for (const auto& program : golden::built_programs) {
        if (name == program.name) {
            return program.path;
        }
    }
    return std::nullopt;
}

// Digest by file name, from the lines "DIGEST  NAME" of the expected file.
std::map<std::string, std::string> expected_digests() {
    const Bytes bytes = testkit::read_bytes(KIT_EXPECTED_DIGESTS);
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::map<std::string, std::string> digests;
    std::string digest;
    std::string name;
    while (lines >> digest >> name) {
        digests[name] = digest;
    }
    return digests;
}

std::string digest_of(const fs::path& path) {
    return golden::sha256_hex(testkit::read_bytes(path));
}

// One run of a program, with what it must print.
struct Step {
    const char* program;
    std::vector<std::string> args;
    std::string output;
};

const std::string tile_banner = "PCX to Taito F2 tile converter.\n";
const std::string sprite_banner = "PCX to Taito F2 sprite converter.\n";
const std::string font_banner = "PCX to Taito F2 font converter.\n";
const std::string map_banner = "Gridwright to Taito F2 map converter.\n";
const std::string view_banner = "Taito F2 ROM viewer.\n";
const std::string scene_banner = "Picture and Tiled map to Taito F2 background converter.\n";
const std::string object_banner = "Sheet to Taito F2 sprite object converter.\n";

// A Tiled map as Tiled saves it, of the tiles16 sample's tiles: 6 x 4 cells
// with mirrored cells (bits 31 and 30 of a cell) and empty ones.
const std::string town_tmx =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" "
    "renderorder=\"right-down\" width=\"6\" height=\"4\" tilewidth=\"8\" tileheight=\"8\" "
    "infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
    " <tileset firstgid=\"1\" name=\"town\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"32\" "
    "columns=\"8\">\n"
    "  <image source=\"tiles16.png\" width=\"64\" height=\"32\"/>\n"
    " </tileset>\n"
    " <layer id=\"1\" name=\"ground\" width=\"6\" height=\"4\">\n"
    "  <data encoding=\"csv\">\n"
    "1,2,3,2147483652,1073741829,3221225478,\n"
    "9,0,17,2147483665,25,32,\n"
    "7,8,2147483655,1073741832,0,12,\n"
    "30,31,2147483678,15,16,1\n"
    "</data>\n"
    " </layer>\n"
    "</map>\n";

// The runs in order; later runs read what earlier ones wrote. The offsets put
// cells across the two halves of the tile ROM image (so that all four chip
// files of its split get data) and sprites across the two sprite ROM images.
const std::vector<Step> steps = {
    {"chipark",
     {"0", "tiles16.pcx", "tiles.rom", "tiles16.pal"},
     tile_banner +
         "Stored 32 tiles (codes 0 to 31) in bytes 0x0 to 0x3FF; the next free byte is 0x400.\n"},
    {"chipark",
     {"261888", "tiles256.pcx", "tiles.rom", "tiles256.pal"},
     tile_banner +
         "Stored 16 tiles (codes 8184 to 8199) in bytes 0x3FF00 to 0x400FF; the next free "
         "byte is 0x40100.\n"},
    {"blitark",
     {"523776", "sprites.pcx", "sprites1.rom", "sprites2.rom", "sprites.pal"},
     sprite_banner + "Stored 8 sprites (codes 4092 to 4099) in bytes 0x7FE00 to 0x801FF; the next "
                     "free byte is 0x80200.\n"},
    // The sprite sample as two frames of a figure, chained and mirrored.
    {"objark",
     {"--frame", "32x32", "--chain", "--mirrored", "--header", "hero.h", "0x80", "sprites.pcx",
      "objects1.rom", "objects2.rom", "hero.obj", "hero.pal"},
     object_banner + "Stored 8 sprites (codes 1 to 8) in bytes 0x80 to 0x47F; the next free byte "
                     "is 0x480.\n"
                     "Cut 2 frames into 8 parts on 8 sprites (0 reused, 0 flipped).\n"
                     "Listed 4 frames of 16 entries in hero.obj.\n"},
    {"runark",
     {"font.pcx", "font.bin", "font.pal"},
     font_banner + "Stored 32 characters (codes 0 to 31) in bytes 0x0 to 0x1FF; the next free byte "
                   "is 0x200.\n"},
    {"runark",
     {"font.pcx", "font.bin", ""},
     font_banner + "Palette will not be saved.\n" +
         "Stored 32 characters (codes 0 to 31) in bytes 0x0 to 0x1FF; the next free byte is "
         "0x200.\n"},
    {"twinark",
     {"tiles.rom", "odd1.rom", "even1.rom", "odd2.rom", "even2.rom"},
     "Wrote 4 chip files of 131072 bytes from 524288 bytes of tiles.rom.\n"},
    {"fieldark",
     {"7", "level.map", "level.bin"},
     map_banner + "Wrote 128 tile words (256 bytes) to level.bin.\n"},
    // The chips woven back give the tile ROM image again; the pictures show
    // the sample art as it was stored, in its own colours, and the whole
    // woven image in grey.
    {"weavark",
     {"odd1.rom", "even1.rom", "odd2.rom", "even2.rom", "woven.rom"},
     "Wrote 524288 bytes to woven.rom from 4 chip files of 131072 bytes.\n"},
    {"viewark",
     {"tiles", "-n", "32", "-c", "8", "-p", "tiles16.pal", "tiles.rom", "tiles16-view.pcx"},
     view_banner + "Wrote 64 x 32 pixels of 32 tiles (bytes 0x0 to 0x3FF) to tiles16-view.pcx.\n"},
    {"viewark",
     {"tiles", "-o", "261888", "-n", "16", "-c", "8", "-p", "tiles256.pal", "tiles.rom",
      "tiles256-view.png"},
     view_banner +
         "Wrote 64 x 16 pixels of 16 tiles (bytes 0x3FF00 to 0x400FF) to tiles256-view.png.\n"},
    {"viewark",
     {"sprites", "-o", "523776", "-n", "8", "-c", "4", "-p", "sprites.pal", "sprites1.rom",
      "sprites2.rom", "sprites-view.png"},
     view_banner +
         "Wrote 64 x 32 pixels of 8 sprites (bytes 0x7FE00 to 0x801FF) to sprites-view.png.\n"},
    {"viewark",
     {"font", "-n", "32", "-p", "font.pal", "font.bin", "font-view.pcx"},
     view_banner +
         "Wrote 128 x 16 pixels of 32 characters (bytes 0x0 to 0x1FF) to font-view.pcx.\n"},
    {"viewark",
     {"tiles", "woven.rom", "woven.png"},
     view_banner +
         "Wrote 1024 x 1024 pixels of 16384 tiles (bytes 0x0 to 0x7FFFF) to woven.png.\n"},
    // Upright cells of each kind, and the upright tiles drawn back: the
    // picture is the tiles16 sample again.
    {"chipark",
     {"--upright", "0", "tiles16.pcx", "tiles-upright.rom"},
     tile_banner +
         "Stored 32 tiles (codes 0 to 31) in bytes 0x0 to 0x3FF; the next free byte is 0x400.\n"},
    {"blitark",
     {"--upright", "0", "sprites.pcx", "sprites1-upright.rom", "sprites2-upright.rom"},
     sprite_banner +
         "Stored 8 sprites (codes 0 to 7) in bytes 0x0 to 0x3FF; the next free byte is 0x400.\n"},
    {"runark",
     {"--upright", "font.pcx", "font-upright.bin"},
     font_banner + "Stored 32 characters (codes 0 to 31) in bytes 0x0 to 0x1FF; the next free byte "
                   "is 0x200.\n"},
    {"viewark",
     {"tiles", "--upright", "-n", "32", "-c", "8", "-p", "tiles16.pal", "tiles-upright.rom",
      "tiles-upright-view.pcx"},
     view_banner +
         "Wrote 64 x 32 pixels of 32 tiles (bytes 0x0 to 0x3FF) to tiles-upright-view.pcx.\n"},
    // The 256-colour sample's palette in each of the other formats, and the
    // last drawn back with it.
    {"chipark",
     {"--palette-format", "rgbx444-lsb", "0", "tiles256.pcx", "tiles-formats.rom",
      "tiles256-rgbx444-lsb.pal"},
     tile_banner +
         "Stored 16 tiles (codes 0 to 15) in bytes 0x0 to 0x1FF; the next free byte is 0x200.\n"},
    {"chipark",
     {"--palette-format", "xrgb555", "0", "tiles256.pcx", "tiles-formats.rom",
      "tiles256-xrgb555.pal"},
     tile_banner +
         "Stored 16 tiles (codes 0 to 15) in bytes 0x0 to 0x1FF; the next free byte is 0x200.\n"},
    {"chipark",
     {"--palette-format", "xbgr555", "0", "tiles256.pcx", "tiles-formats.rom",
      "tiles256-xbgr555.pal"},
     tile_banner +
         "Stored 16 tiles (codes 0 to 15) in bytes 0x0 to 0x1FF; the next free byte is 0x200.\n"},
    {"viewark",
     {"tiles", "--palette-format", "xbgr555", "-p", "tiles256-xbgr555.pal", "-n", "16", "-c", "8",
      "tiles-formats.rom", "tiles256-xbgr555-view.png"},
     view_banner +
         "Wrote 64 x 16 pixels of 16 tiles (bytes 0x0 to 0x1FF) to tiles256-xbgr555-view.png.\n"},
    // Backgrounds: the 16-colour sample by its indices; the sprite sample's
    // colours packed, upright, on a whole layer, every cell a tile of its
    // own after the tiles already stored; a Tiled map with mirrored and
    // empty cells on a double-width layer. Each drawn back as its map says.
    {"scenark",
     {"0", "tiles16.pcx", "scene.rom", "scene.map", "scene.pal"},
     scene_banner +
         "Stored 8 tiles (codes 0 to 7) in bytes 0x0 to 0xFF; the next free byte is 0x100.\n"
         "Mapped 32 cells onto 8 tiles (24 reused, 0 flipped) in 1 bank.\n"},
    {"scenark",
     {"--pack", "--upright", "--layout", "64x64", "--dedup", "exact", "--palette-format", "xrgb555",
      "0x100", "sprites.pcx", "scene-upright.rom", "scene-upright.map", "scene-upright.pal"},
     scene_banner + "Stored 33 tiles (codes 8 to 40) in bytes 0x100 to 0x51F; the next free "
                    "byte is 0x520.\n"
                    "Mapped 32 cells onto 33 tiles (0 reused, 0 flipped) in 1 bank.\n"
                    "Packed 9 colours into 1 bank; no packing needs fewer than 1.\n"},
    {"scenark",
     {"--layout", "128x64", "0", "town.tmx", "town.rom", "town.map", "town.pal"},
     scene_banner +
         "Stored 9 tiles (codes 0 to 8) in bytes 0x0 to 0x11F; the next free byte is 0x120.\n"
         "Mapped 24 cells onto 9 tiles (14 reused, 6 flipped) in 1 bank.\n"
         "Of the map's cells, 2 are empty and take the blank entry, reusing no tile, and 7 are "
         "drawn mirrored by their flip bits.\n"},
    {"viewark",
     {"map", "-c", "8", "-p", "scene.pal", "scene.map", "scene.rom", "scene-view.pcx"},
     view_banner + "Wrote 64 x 32 pixels of 8 x 4 cells (8 tiles in 1 bank) to scene-view.pcx.\n"},
    {"viewark",
     {"map", "--upright", "--layout", "64x64", "--palette-format", "xrgb555", "-p",
      "scene-upright.pal", "scene-upright.map", "scene-upright.rom", "scene-upright-view.png"},
     view_banner + "Wrote 512 x 512 pixels of 64 x 64 cells (33 tiles in 1 bank) to "
                   "scene-upright-view.png.\n"},
    {"viewark",
     {"map", "--layout", "128x64", "-p", "town.pal", "town.map", "town.rom", "town-view.png"},
     view_banner +
         "Wrote 1024 x 512 pixels of 128 x 64 cells (9 tiles in 1 bank) to town-view.png.\n"},
};

const std::vector<std::string> samples = {"tiles16.pcx", "tiles256.pcx", "sprites.pcx",
                                          "font.pcx",    "tiles16.png",  "tiles256.png",
                                          "sprites.png", "font.png",     "level.map"};

class Golden : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const Step& step : steps) {
            if (!path_of_program(step.program)) {
                GTEST_SKIP() << step.program << " is not built";
            }
        }
        for (const std::string& sample : samples) {
            fs::copy_file(fs::path(KIT_SAMPLES_DIR) / sample, dir / sample);
        }
        testkit::write_bytes(dir / "town.tmx", Bytes(town_tmx.begin(), town_tmx.end()));
    }

    // Runs the program in the folder; it must succeed and print exactly `output`.
    void run_step(const Step& step) {
        const testkit::RunResult result =
            testkit::run_program(*path_of_program(step.program), step.args, dir.path());
        EXPECT_EQ(result.status, 0) << step.program << " " << step.args[1];
        EXPECT_EQ(result.output, step.output) << step.program << " " << step.args[1];
        EXPECT_EQ(result.errors, "") << step.program << " " << step.args[1];
    }

    void expect_digest(const std::string& name, const std::string& wanted) {
        ASSERT_TRUE(fs::exists(dir.path() / utf8_path(name))) << name << " was not written";
        EXPECT_EQ(digest_of(dir.path() / utf8_path(name)), wanted) << name;
    }

    // The digest kept for a file; a name missing from the file fails the test.
    std::string expected_digest(const std::string& name) const {
        const auto found = expected.find(name);
        if (found == expected.end()) {
            ADD_FAILURE() << name << " has no digest in expected.sha256";
            return "";
        }
        return found->second;
    }

    const std::map<std::string, std::string> expected = expected_digests();
    testkit::TempDir dir;
};

TEST_F(Golden, EveryProgramWritesTheExpectedBytesFromTheSampleArt) {
    for (const std::string& sample : samples) {
        ASSERT_EQ(digest_of(dir / sample), expected_digest(sample))
            << sample << " is not the sample art that the digests were taken from";
    }
    for (const Step& step : steps) {
        run_step(step);
    }
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::u8string name = entry.path().filename().u8string();
        written.insert(std::string(name.begin(), name.end()));
    }
    for (const auto& [name, digest] : expected) {
        expect_digest(name, digest);
        written.erase(name);
    }
    EXPECT_EQ(written, std::set<std::string>{}) << "files that no step should write";
}

// Names outside ASCII arrive whole through the command line and open, on
// Windows as elsewhere: the font is written from and to such names, once
// anew and once over the file of the first run, and a missing one is named
// byte for byte in the message.
TEST_F(Golden, FileNamesOutsideAsciiAreReadAndWritten) {
    fs::rename(dir / "font.pcx", dir.path() / utf8_path("é.pcx"));
    const std::string program = *path_of_program("runark");
    for (int run = 0; run < 2; ++run) {
        run_step({"runark",
                  {"é.pcx", "スプライト.rom", "パレット.pal"},
                  font_banner + "Stored 32 characters (codes 0 to 31) in bytes 0x0 to 0x1FF; the "
                                "next free byte is 0x200.\n"});
        expect_digest("スプライト.rom", expected_digest("font.bin"));
        expect_digest("パレット.pal", expected_digest("font.pal"));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(samples.size() + 3))
        << "only the two outputs were added to the samples and the Tiled map";

    const testkit::RunResult missing =
        testkit::run_program(program, {"ない.pcx", "font.bin"}, dir.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, font_banner + "Unable to open ない.pcx\n");
}

// The pictures that viewark drew of the sample ROM files, converted back at
// the offsets they were drawn from, give the very bytes of those files; the
// picture of the background map gives its tiles, map and palette again.
TEST_F(Golden, PicturesOfTheSampleRomFilesConvertBackToThem) {
    for (const Step& step : steps) {
        run_step(step);
    }
    const struct {
        const char* program;
        std::vector<std::string> args; // before the ROM files
        std::vector<std::string> roms;
    } conversions[] = {
        {"chipark", {"0", "tiles16-view.pcx"}, {"tiles.rom"}},
        {"chipark", {"261888", "tiles256-view.png"}, {"tiles.rom"}},
        {"blitark", {"523776", "sprites-view.png"}, {"sprites1.rom", "sprites2.rom"}},
        {"runark", {"font-view.pcx"}, {"font.bin"}},
        {"chipark", {"0", "woven.png"}, {"woven.rom"}},
        {"scenark", {"0", "scene-view.pcx"}, {"scene.rom", "scene.map", "scene.pal"}},
    };
    for (const auto& conversion : conversions) {
        std::vector<std::string> args = conversion.args;
        for (const std::string& rom : conversion.roms) {
            // Removed first: MinGW's copy_file cannot overwrite a file.
            fs::remove(dir / ("copy-" + rom));
            fs::copy_file(dir / rom, dir / ("copy-" + rom));
            args.push_back("copy-" + rom);
        }
        const testkit::RunResult result =
            testkit::run_program(*path_of_program(conversion.program), args, dir.path());
        EXPECT_EQ(result.status, 0) << conversion.program << " " << conversion.args.back();
        for (const std::string& rom : conversion.roms) {
            EXPECT_EQ(digest_of(dir / ("copy-" + rom)), digest_of(dir / rom))
                << conversion.args.back() << " into a copy of " << rom;
        }
    }
}

// The PNG copies of the sample art hold the indices and colours of the PCX
// files: with the PCX files gone, every step run on the copies writes the
// very bytes it writes from the PCX files.
TEST_F(Golden, PngArtGivesTheBytesOfThePcxArt) {
    std::set<std::string> removed;
    for (const std::string& sample : samples) {
        if (sample.ends_with(".pcx")) {
            fs::remove(dir / sample);
            removed.insert(sample);
        }
    }
    for (Step step : steps) {
        for (std::string& arg : step.args) {
            if (removed.count(arg) != 0) {
                arg.replace(arg.size() - 4, 4, ".png");
            }
        }
        run_step(step);
    }
    for (const auto& [name, digest] : expected) {
        if (removed.count(name) == 0) {
            expect_digest(name, digest);
        }
    }
}

TEST(Sha256, DigestsOfTheStandardTestMessages) {
    const auto digest = [](const std::string& text) {
        return golden::sha256_hex(Bytes(text.begin(), text.end()));
    };
    EXPECT_EQ(digest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(digest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1")
        << "the padding takes a block of its own";
    EXPECT_EQ(digest(std::string(1000, 'a')),
              "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

} // namespace
