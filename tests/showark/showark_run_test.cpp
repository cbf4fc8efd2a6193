// Showark's refusals: each gives its one line on standard error with status
// 1 and changes no file; a mistake in the scene is named with its file,
// line and column.
#include "profiles_folder.h"
#include "run.h"
#include "scene_art.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace showtest;

using testkit::ProfilesFolder;

// Each case runs showark in the same folder, which is compared before and after the run. Every
// input the cases do not mean to be wrong is valid, so the refusal comes from the mistake under
// test.
TEST(ShowarkRefusals, EachMistakeIsNamedAndNothingIsWritten) {
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "palette.bin", place_palette());
    // A 64 x 64 map of 4-byte cells takes 16,384 bytes, so 100 is too short. Two scenes name this
    // map: with [tiles] its size is refused, without [tiles] the missing tile space is refused
    // instead.
    testkit::write_bytes(dir / "short.map", Bytes(100, 0));
    // Two tiles of 32 bytes, enough for the short map's case to get past [tiles] to the map's
    // size.
    testkit::write_bytes(dir / "t.rom", Bytes(64, 0));
    // A picture that already stands there: a refused run that overwrote, emptied or removed it
    // would change the folder.
    testkit::write_bytes(dir / "out.png", Bytes{1, 2, 3});
    const struct {
        // Lines and columns in the messages count from 1: in "flip_screen = 1" the value stands at
        // column 15, and in "sprites = [0, 1, 16, 2]" the 16 at column 18.
        const char* scene;
        // Options put ahead of the two file names; empty where the mistake is in the scene itself.
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"[palette]\nfile = \"palette.bin\"\nformt = \"xrgb555\"\n",
         {},
         "scene.toml, line 3, column 1: formt is not a key of [palette].\n"},
        {"[palette]\nfile = palette.bin\n",
         {},
         "scene.toml, line 2, column 8: a value must be a string in quotes (\"auto\"), a number, "
         "true, false, a list or a table (Error while parsing value: could not determine value "
         "type).\n"},
        {"flip_screen = 1\n[palette]\nfile = \"palette.bin\"\n",
         {},
         "scene.toml, line 1, column 15: flip_screen must be true or false.\n"},
        {"[palette]\nfile = \"palette.bin\"\n[tiles]\nfiles = [\"t.rom\"]\n[bg0]\nmap = "
         "\"short.map\"\n",
         {},
         "scene.toml, line 6, column 7: short.map is 100 bytes long; a 64x64 layer map is "
         "16384.\n"},
        {"[palette]\nfile = \"palette.bin\"\n[bg0]\nmap = \"short.map\"\n",
         {},
         "scene.toml, line 3, column 1: a tile layer draws from the tile space, and the scene has "
         "no [tiles].\n"},
        {"[palette]\nfile = \"palette.bin\"\n[priority]\nsprites = [0, 1, 16, 2]\n",
         {},
         "scene.toml, line 4, column 18: sprites must be a whole number from 0 to 15.\n"},
        {"[palette]\nfile = \"palette.bin\"\nformat = \"rgb\"\n",
         {},
         "scene.toml, line 3, column 10: format must be \"rgbx444\", \"rgbx444-lsb\", \"xrgb555\" "
         "or \"xbgr555\".\n"},
        {"[palette]\nfile = \"missing.bin\"\n", {}, "Unable to open missing.bin\n"},
        {"[palette]\nfile = \"palette.bin\"\n",
         {"--scale", "9"},
         "9 is not a scale from 1 to 8.\n"},
        {"[palette]\nfile = \"palette.bin\"\n",
         {"--rotate", "90"},
         "90 is not a rotation showark makes (270).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string scene = c.scene;
        testkit::write_bytes(dir / "scene.toml", Bytes(scene.begin(), scene.end()));
        // Taken after scene.toml is written, since that change is the test's own, and taken anew
        // for each case.
        const testkit::Snapshot before = testkit::snapshot(dir.path());
        std::vector<std::string> args = c.args;
        args.push_back("scene.toml");
        args.push_back("out.png");
        const testkit::RunResult run = testkit::run_program(SHOWARK_PATH, args, dir.path());
        EXPECT_EQ(run.status, 1);
        // A search within standard error, so a case passes whatever stands around its message.
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(testkit::snapshot(dir.path()), before);
    }
}

// A scene's board is one of the kit's profiles, read from the folder
// KIT_PROFILES names, by the reader packark builds a set with: showark and
// packark accept and refuse the same files in the same words, each at its
// own place in its own file.
TEST(ShowarkRefusals, ABoardsProfileIsReadAsPackarkReadsIt) {
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "palette.bin", place_palette());
    fs::create_directory(dir / "boards");
    const std::string regions = "[[tiles]]\nload = \"single\"\nchips = [{ name = \"t\", size = 2 "
                                "}]\n[sprites]\nload = \"single\"\nchips = [{ name = \"s\", size = "
                                "2 }]\n";
    const auto put_profile = [&](const std::string& name, const std::string& text) {
        testkit::write_bytes(dir / "boards" / (name + ".toml"), Bytes(text.begin(), text.end()));
    };
    const auto showark_with = [&](const std::string& board) {
        const std::string scene = "board = \"" + board + "\"\n[palette]\nfile = \"palette.bin\"\n";
        testkit::write_bytes(dir / "scene.toml", Bytes(scene.begin(), scene.end()));
        return testkit::run_program(SHOWARK_PATH, {"scene.toml", "out.png"}, dir.path());
    };
    const auto packark_with = [&](const std::string& board) {
        const std::string manifest = "profile = \"" + board + "\"\n";
        testkit::write_bytes(dir / "set.toml", Bytes(manifest.begin(), manifest.end()));
        return testkit::run_program(PACKARK_PATH, {"set.toml"}, dir.path());
    };
    // Kept until the test ends, as the runs below all look their profiles up in this folder.
    const ProfilesFolder folder((dir / "boards").string());
    // The accepted profile comes first: it shows that the shared tables are sound, so a refusal
    // below is due to the text put before them, or to their absence.
    put_profile("good", "layer_offsets = [1, 0]\nhidden_sprite_pixels = 1\n" + regions);
    EXPECT_EQ(showark_with("good").status, 0);
    // The accepted run left a picture; with it gone, an out.png found after a refusal can only
    // come from that run.
    fs::remove(dir / "out.png");
    // The folder's path; the profile's own file name is added for each case.
    const std::string file = (dir / "boards").string();
    const struct {
        const char* name;
        std::string text;
        // Starts with the line number, then a column where the reader gives one: in "rotation =
        // [}" the brace is at column 13.
        std::string refusal; // after "FILE, line "
    } cases[] = {
        {"pair", "layer_offsets = [1]\n" + regions,
         "1: layer_offsets must be a list of 2 numbers (x, y)"},
        {"far", "layer_offsets = [3, 600]\n" + regions,
         "1: 600 is not a layer offset from -512 to 512"},
        // A profile of offsets alone, without its chips, is no board's.
        {"numbers", "layer_offsets = [1, 0]\nhidden_sprite_pixels = 1\n",
         "1: the profile has no tiles"},
        {"typo", "hiden_sprite_pixels = 3\n" + regions,
         "1: hiden_sprite_pixels is not a key of the profile; did you mean "
         "hidden_sprite_pixels?"},
        // U+FEBF where the parser looks for blanks: refused before the parser
        // takes it through a branch it holds for unreachable.
        {"character", "rotation = 0 \xef\xba\xbf\n" + regions,
         "1, column 14: a character outside strings and comments is not ASCII"},
        {"broken", "rotation = [}\n" + regions,
         "1, column 13: a list holds values, each after '[' or a comma, and ends in ']' "
         "(expected a value or ']' in a list, saw '}')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put_profile(c.name, c.text);
        const std::string said = std::string("the profile ") + c.name + " is refused: " + file +
                                 "/" + c.name + ".toml, line " + c.refusal + ".\n";
        const testkit::RunResult shown = showark_with(c.name);
        EXPECT_EQ(shown.status, 1);
        // The whole of standard error must match here, so one extra word or line fails the case.
        // The two programs may differ only in the place put before the shared words.
        EXPECT_EQ(shown.errors, "scene.toml, line 1, column 9: " + said);
        EXPECT_FALSE(fs::exists(dir / "out.png"));
        const testkit::RunResult packed = packark_with(c.name);
        EXPECT_EQ(packed.status, 1);
        EXPECT_EQ(packed.errors, "set.toml, line 1: " + said);
    }
    // No growl.toml was written to the folder, so this is an unknown name, not a faulty profile.
    const testkit::RunResult missing = showark_with("growl");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("\"growl\" is not a board profile"), std::string::npos)
        << missing.errors;
}

} // namespace
