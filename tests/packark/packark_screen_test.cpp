// Packark's [[screen]] tables run as a user runs them: with --screens, each
// screen's picture must be the one showark draws from the same set named
// in a scene of its own; without it the tables are checked and nothing is
// drawn; every mistake is named with the manifest's line and column, with
// status 1 and no file changed.
#include "files.h"
#include "object_list.h"
#include "pcx_writer.h"
#include "program_test.h"
#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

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

// A text layer map of 64 x 64 one-word entries: character (c + r) % 3 + 1 of
// bank 1 on every other cell of the first 40 rows, the rest character 0.
Bytes text_map() {
    Bytes map(8192, 0);
    for (int r = 0; r < 40; ++r) {
        for (int c = (r % 2); c < 64; c += 2) {
            const auto at = static_cast<std::size_t>(r * 64 + c) * 2;
            map[at] = 0x01;
            map[at + 1] = static_cast<std::uint8_t>((c + r) % 3 + 1);
        }
    }
    return map;
}

// An Objects file of two frames: one sprite of code 1, and two of codes 2
// and 3 side by side, in banks 2 and 3.
Bytes objects_file() {
    kit::ObjectList list;
    kit::SpriteEntry one;
    one.code = 1;
    one.bank = 2;
    kit::SpriteEntry left = one;
    left.code = 2;
    left.bank = 3;
    kit::SpriteEntry right = left;
    right.code = 3;
    right.x = 16;
    right.flips.x = true;
    list.entries = {one, left, right};
    list.frames = {{0, 1}, {1, 2}};
    return kit::object_list_bytes(list);
}

// Two backgrounds as whole layers, a font of four characters, sprites and
// the palette RAM image, with two screens: the sky over the ground with the
// text layer scrolled and three placed frames, and the same flipped by the
// flip-screen with BG1 below BG0 and the priority mixer's levels; and a
// screen in double width.
const std::string manifest = R"(orientation = "upright"

[tiles]
rom = "t.rom"

[[background]]
name = "sky"
source = "sky.pcx"
output = "sky.map"
layout = "64x64"

[[background]]
name = "ground"
source = "ground.pcx"
output = "ground.map"
layout = "64x64"

[[background]]
name = "wide"
source = "ground.pcx"
output = "wide.map"
layout = "128x64"

[sprites]
roms = ["s1.rom", "s2.rom"]

[[sprites.asset]]
name = "hero"
image = "hero.pcx"

[[object]]
name = "ship"
sheet = "ship.pcx"
output = "ship.obj"

[font]
file = "font.chr"
image = "font.pcx"
bank = 1

[palette]
file = "palette.bin"

[[screen]]
output = "shots/plain.png"

[screen.bg0]
map = "sky"
scroll = [19, 8]

[screen.bg1]
map = "ground"
scroll = [3, -5]
rowscroll = "waves.bin"

[screen.text]
map = "title.txt"
scroll = [12, 30]

[[screen.sprite]]
objects = "hero.obj"
frame = 1
x = 200
y = 60

[[screen.sprite]]
objects = "hero.obj"
x = 150
y = 100

[[screen.sprite]]
object = "ship"
x = 60
y = 150

[[screen]]
output = "shots/flipped.pcx"
flip_screen = true
bg1_below_bg0 = true

[screen.bg0]
map = "ground"
scroll = [100, 200]

[screen.bg1]
map = "sky"

[screen.text]
map = "title.txt"

[[screen.sprite]]
objects = "hero.obj"
frame = 1
x = 180
y = 90

[screen.priority]
bg0 = 3
bg1 = 5
text = 1
sprites = [4, 9, 0, 6]

[[screen]]
output = "shots/wide.png"
double_width = true

[screen.bg0]
map = "wide"
scroll = [600, 0]

[screen.text]
map = "title.txt"
)";

// The scene that names the same parts to showark.
std::string scene_of(const std::string& bg0, const std::string& bg0_scroll, const std::string& bg1,
                     const std::string& bg1_scroll, const std::string& text_scroll,
                     const std::string& top, const std::string& rest,
                     const std::string& bg1_rest = "") {
    return top +
           "\n[palette]\nfile = \"palette.bin\"\n[tiles]\nfiles = [\"t.rom\"]\n"
           "[font]\nfile = \"font.chr\"\n[sprites]\nfiles = [\"s1.rom\", \"s2.rom\"]\n"
           "[bg0]\nmap = \"" +
           bg0 + "\"\nscroll = " + bg0_scroll + "\n[bg1]\nmap = \"" + bg1 +
           "\"\nscroll = " + bg1_scroll + bg1_rest +
           "\n[text]\nmap = \"title.txt\"\nscroll = " + text_scroll + "\n" + rest;
}

class PackarkScreen : public testkit::ProgramTest {
  protected:
    PackarkScreen() : ProgramTest(PACKARK_PATH, testkit::Messages::on_errors) {}

    void put_text(const std::string& name, const std::string& text) {
        put(name, Bytes(text.begin(), text.end()));
    }

    void put_set(const std::string& text = manifest) {
        put("sky.pcx", indexed_picture(4, 2, [](int c, int x, int y) {
                return 16 * (c % 2) + (x + 3 * y + c) % 15 + 1;
            }));
        put("ground.pcx", indexed_picture(3, 3, [](int c, int x, int y) {
                return x == y ? 0 : (x * y + c) % 15 + 1;
            }));
        // Character 0 is clear, so that the text layer shows where the map
        // names another.
        put("font.pcx", indexed_picture(4, 1, [](int c, int x, int y) {
                return c == 0 ? 0 : (x + y + c) % 4;
            }));
        put("title.txt", text_map());
        put("hero.pcx", indexed_picture(6, 2, [](int c, int x, int y) {
                return (x * 7 + y * 3 + c) % 15 + 1;
            }));
        put("hero.obj", objects_file());
        put("ship.pcx", indexed_picture(4, 2, [](int c, int x, int y) {
                return x + y < 4 ? 0 : (x * y + c) % 15 + 1;
            }));
        Bytes waves(512);
        for (std::size_t w = 0; w < 256; ++w) {
            waves[2 * w + 1] = static_cast<std::uint8_t>((w * 5) % 23);
            waves[2 * w] = w % 7 == 0 ? 0xFF : 0x00;
        }
        put("waves.bin", waves);
        put_text("game.toml", text);
    }

    Bytes showark_picture(const std::string& scene, const std::string& out) {
        put_text("scene.toml", scene);
        const testkit::RunResult result =
            testkit::run_program(SHOWARK_PATH, {"scene.toml", out}, dir.path());
        EXPECT_EQ(result.status, 0) << result.errors;
        return get(out);
    }
};

TEST_F(PackarkScreen, DrawsWhatShowarkDrawsFromTheSameSet) {
    put_set();
    fs::create_directories(dir.path() / "shots");
    const testkit::RunResult result = run({"--quiet", "--screens", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    const Bytes plain = get("shots/plain.png");
    const Bytes flipped = get("shots/flipped.pcx");
    EXPECT_TRUE(testkit::same_bytes(
        plain,
        showark_picture(scene_of("sky.map", "[19, 8]", "ground.map", "[3, -5]", "[12, 30]", "",
                                 "[[sprite]]\nobjects = \"hero.obj\"\nframe = 1\nx = 200\n"
                                 "y = 60\n[[sprite]]\nobjects = \"hero.obj\"\nx = 150\n"
                                 "y = 100\n[[sprite]]\nobjects = \"ship.obj\"\nx = 60\ny = 150\n",
                                 "\nrowscroll = \"waves.bin\""),
                        "plain.png")));
    EXPECT_TRUE(testkit::same_bytes(
        flipped, showark_picture(scene_of("ground.map", "[100, 200]", "sky.map", "[0, 0]", "[0, 0]",
                                          "flip_screen = true\nbg1_below_bg0 = true",
                                          "[priority]\nbg0 = 3\nbg1 = 5\ntext = 1\n"
                                          "sprites = [4, 9, 0, 6]\n[[sprite]]\n"
                                          "objects = \"hero.obj\"\nframe = 1\nx = 180\n"
                                          "y = 90\n"),
                                 "flipped.pcx")));
    EXPECT_TRUE(testkit::same_bytes(
        get("shots/wide.png"),
        showark_picture("double_width = true\n[palette]\nfile = \"palette.bin\"\n[tiles]\n"
                        "files = [\"t.rom\"]\n[font]\nfile = \"font.chr\"\n[bg0]\n"
                        "map = \"wide.map\"\nlayout = \"128x64\"\nscroll = [600, 0]\n[text]\n"
                        "map = \"title.txt\"\n",
                        "wide.png")));
    EXPECT_NE(plain, Bytes{});
}

// A set built for a board's profile shows its screens where that board
// shows layers and sprites: finalb's layers stand 2 pixels left of the
// common board's (offsets 1, 0 against 3, 0) and its sprites 2 pixels
// right (1 hidden pixel against 3), so that its screen is the common
// board's with the scrolls 2 more and the sprite 2 further right.
TEST_F(PackarkScreen, AProfilesBoardPlacesTheLayersAndSprites) {
    put_set();
    const auto set_of = [](const std::string& top, const std::string& tiles,
                           const std::string& sprites, int scroll, int x) {
        return top + "orientation = \"upright\"\npalette_format = \"rgbx444\"\n[tiles]\n" + tiles +
               "[[background]]\nname = \"sky\"\nsource = \"sky.pcx\"\noutput = \"sky.map\"\n"
               "layout = \"64x64\"\n[sprites]\n" +
               sprites +
               "[[object]]\nname = \"ship\"\nsheet = \"ship.pcx\"\noutput = \"ship.obj\"\n"
               "[font]\nfile = \"font.chr\"\nimage = \"font.pcx\"\nbank = 1\n"
               "[palette]\nfile = \"palette.bin\"\n[[screen]]\noutput = \"shot.png\"\n"
               "[screen.bg0]\nmap = \"sky\"\nscroll = [" +
               std::to_string(scroll) + ", 8]\n[screen.text]\nmap = \"title.txt\"\nscroll = [" +
               std::to_string(scroll + 2) +
               ", 30]\n[[screen.sprite]]\nobject = \"ship\"\nx = " + std::to_string(x) +
               "\ny = 150\n";
    };
    put_text("board.toml", set_of("profile = \"finalb\"\nchips = \"roms\"\n", "", "", 10, 60));
    ASSERT_EQ(run({"--quiet", "--screens", "board.toml"}).status, 0);
    const Bytes board = get("shot.png");
    put_text("common.toml",
             set_of("", "rom = \"t.rom\"\n", "roms = [\"s1.rom\", \"s2.rom\"]\n", 12, 62));
    ASSERT_EQ(run({"--quiet", "--screens", "common.toml"}).status, 0);
    EXPECT_TRUE(testkit::same_bytes(board, get("shot.png")));
    put_text("common.toml",
             set_of("", "rom = \"t.rom\"\n", "roms = [\"s1.rom\", \"s2.rom\"]\n", 10, 60));
    ASSERT_EQ(run({"--quiet", "--screens", "common.toml"}).status, 0);
    EXPECT_FALSE(testkit::same_bytes(board, get("shot.png")));
}

TEST_F(PackarkScreen, WithoutScreensTheTablesAreCheckedAndNothingIsDrawn) {
    put_set();
    const testkit::RunResult result = run({"--quiet", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_TRUE(fs::exists(dir.path() / "t.rom"));
    EXPECT_FALSE(fs::exists(dir.path() / "shots"));
}

// Each mistake in a [[screen]] table, and a part of the wrong size, refused
// with the manifest's line and column whether or not the run draws.
TEST_F(PackarkScreen, RefusesEachMistakeWithItsLineAndColumn) {
    const std::string table = "[[screen]]\noutput = \"s.png\"\n";
    // The added table's first line: after the manifest's lines and a blank one.
    const auto first = static_cast<int>(std::count(manifest.begin(), manifest.end(), '\n')) + 2;
    const auto at = [&](int line, int column) {
        return "game.toml, line " + std::to_string(first + line) + ", column " +
               std::to_string(column) + ": ";
    };
    const struct {
        const char* name;
        std::string added;
        std::string message;
    } cases[] = {
        {"UnknownKey", table + "flip = true\n", at(2, 1) + "flip is not a key of [[screen]].\n"},
        {"NoOutput", "[[screen]]\nflip_screen = true\n", at(0, 1) + "[[screen]] has no output.\n"},
        {"BadEnding", "[[screen]]\noutput = \"s.gif\"\n",
         at(1, 10) + "s.gif must end in .png or .pcx.\n"},
        {"NotABackground", table + "[screen.bg0]\nmap = \"font\"\n",
         at(3, 7) + "\"font\" is not the name of a background of the manifest.\n"},
        {"NoMap", table + "[screen.bg1]\nscroll = [1, 2]\n",
         at(2, 1) + "[screen.bg1] has no map.\n"},
        {"BadScroll", table + "[screen.bg0]\nmap = \"sky\"\nscroll = [1]\n",
         at(4, 10) + "scroll must be a list of two whole numbers, [x, y].\n"},
        {"BadLevel", table + "[screen.priority]\nbg0 = 16\n",
         at(3, 7) + "bg0 must be a whole number from 0 to 15.\n"},
        {"WrongType", table + "flip_screen = 1\n",
         at(2, 15) + "flip_screen must be true or false.\n"},
        {"FrameOutside", table + "[[screen.sprite]]\nobjects = \"hero.obj\"\nframe = 2\n",
         at(4, 9) + "frame 2 is not one of the 2 frames of hero.obj.\n"},
        {"NotWide", table + "double_width = true\n[screen.bg0]\nmap = \"sky\"\n",
         at(4, 7) + "the background sky is not a 128x64 layer map (layout = \"128x64\"), as "
                    "double width needs.\n"},
        {"RowScrollOfTheWrongSize",
         table + "[screen.bg0]\nmap = \"sky\"\nrowscroll = \"hero.obj\"\n",
         at(4, 13) + "hero.obj is " + std::to_string(objects_file().size()) +
             " bytes long; a row scroll table is 512 (256 words).\n"},
        {"PictureOverAnImage", "[[screen]]\noutput = \"sky.pcx\"\n",
         "sky.pcx and sky.pcx are the same file.\n"},
        {"NoObjects", table + "[[screen.sprite]]\nx = 3\n",
         at(2, 1) + "[[screen.sprite]] has no object or objects.\n"},
        {"NotAnObject", table + "[[screen.sprite]]\nobject = \"hero\"\n",
         at(3, 10) + "\"hero\" is not the name of an object of the manifest.\n"},
        {"TextMapOfTheWrongSize", table + "[screen.text]\nmap = \"game.toml\"\n",
         at(3, 7) + "game.toml is " + std::to_string(manifest.size() + 1 + table.size() + 32) +
             " bytes long; a 64x64 text layer map is 8192.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
            fs::remove_all(entry.path());
        }
        put_set(manifest + "\n" + c.added);
        const testkit::Snapshot before = testkit::snapshot(dir.path());
        const testkit::RunResult result = run({"--quiet", "--screens", "game.toml"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors.substr(0, c.message.size()), c.message) << result.errors;
        EXPECT_EQ(testkit::snapshot(dir.path()), before) << "nothing written";
    }
}

TEST_F(PackarkScreen, AScreenNeedsThePaletteRamImage) {
    std::string text = manifest;
    text.replace(text.find("[palette]\nfile = \"palette.bin\"\n"), 31, "");
    put_set(text);
    const std::string line = std::to_string(
        std::count(text.begin(),
                   text.begin() + static_cast<std::ptrdiff_t>(text.find("[[screen]]")), '\n') +
        1);
    const testkit::RunResult result = run({"--quiet", "game.toml"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "game.toml, line " + line +
                                 ", column 1: a screen shows the colours of the palette RAM "
                                 "image, and the manifest has no [palette].\n");
    EXPECT_FALSE(fs::exists(dir.path() / "t.rom"));
}

} // namespace
