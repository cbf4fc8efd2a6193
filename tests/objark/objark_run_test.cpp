// Objark run as a user runs it: on a truecolour sheet with alpha that
// ImageMagick writes and the JSON that Aseprite exports beside it, and on
// small sheets of indices; every Objects file read by the board's words and
// drawn back by the board's rules.
#include "files.h"
#include "object_art.h"
#include "other_tools.h"
#include "pcx_writer.h"
#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using objtest::BoardEntry;
using objtest::Canvas;
using testkit::Bytes;

// A refused run prints this line too: the limits test expects it in front of the error message.
const std::string banner = "Sheet to Taito F2 sprite object converter.\n";

// GoogleTest makes a new fixture object for each test, so a test starts with its own directory and
// sees no files of another. The program runs inside that directory, which is why the tests name
// files without a path.
class Objark : public ::testing::Test {
  protected:
    // Leaves the status unchecked, so that tests of refusals can look at it themselves.
    testkit::RunResult run(const std::vector<std::string>& args) {
        return testkit::run_program(OBJARK_PATH, args, dir.path());
    }

    // A run that must succeed with nothing on standard error.
    std::string succeed(const std::vector<std::string>& args) {
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so
        // cannot stand in a function that returns a string. After a failed run the test goes on
        // with whatever output there was.
        const testkit::RunResult result = run(args);
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.errors, "");
        return result.output;
    }

    Bytes get(const std::string& name) const { return testkit::read_bytes(dir / name); }
    void put(const std::string& name, const std::string& text) {
        testkit::write_bytes(dir / name, Bytes(text.begin(), text.end()));
    }
    void put(const std::string& name, const Bytes& bytes) {
        testkit::write_bytes(dir / name, bytes);
    }

    // The sprite space is split over two files, a.rom first. The files are read anew at each call,
    // so the result belongs to the latest run; call it before another run writes them again.
    Bytes space() const {
        Bytes bytes = get("a.rom");
        const Bytes second = get("b.rom");
        bytes.insert(bytes.end(), second.begin(), second.end());
        return bytes;
    }

    testkit::TempDir dir;
};

// Four frames of 32 x 32 as Aseprite exports them: durations, two tags,
// an origin slice with a pivot (the feet, at (16, 31)) and a hitbox that
// changes at frame 3.
std::string frame_json(int f, int duration) {
    const std::string x = std::to_string(32 * f);
    // The text must go on starting with a brace and one space: aseprite_array puts the file name
    // in at position 2, right behind them. The frames lie side by side, so frame 3 starts at x =
    // 96.
    return "{ \"frame\": { \"x\": " + x +
           ", \"y\": 0, \"w\": 32, \"h\": 32 }, \"rotated\": false, \"trimmed\": false, "
           "\"spriteSourceSize\": { \"x\": 0, \"y\": 0, \"w\": 32, \"h\": 32 }, \"sourceSize\": { "
           "\"w\": 32, \"h\": 32 }, \"duration\": " +
           std::to_string(duration) + " }";
}

// In ticks of 60 to the second these are 6, 9, 0.96 and 0.48. The third rounds up to 1, and the
// last would round to 0, so it tests the lower bound of 1.
const int durations[] = {100, 150, 16, 8};

// A member without the braces around it: its text closes the meta object, and the two functions
// below close the outer one. The pivot counts from the corner of its slice, so the origin is (14 +
// 2, 28 + 3) = (16, 31). The hitbox has keys at frames 0 and 3 alone, so frames 1 and 2 must take
// theirs from frame 0.
const std::string aseprite_meta =
    "\"meta\": { \"app\": \"https://www.aseprite.org/\", \"version\": \"1.3.2-x64\", "
    "\"image\": \"hero.png\", \"format\": \"RGBA8888\", \"size\": { \"w\": 128, \"h\": 32 }, "
    "\"scale\": \"1\",\n  \"frameTags\": [\n"
    "   { \"name\": \"walk\", \"from\": 0, \"to\": 2, \"direction\": \"pingpong\", \"color\": "
    "\"#000000ff\" },\n"
    "   { \"name\": \"hurt\", \"from\": 3, \"to\": 3, \"direction\": \"reverse\", \"color\": "
    "\"#000000ff\" }\n  ],\n"
    "  \"layers\": [ { \"name\": \"Layer 1\", \"opacity\": 255, \"blendMode\": \"normal\" } ],\n"
    "  \"slices\": [\n"
    "   { \"name\": \"origin\", \"color\": \"#0000ffff\", \"keys\": [{ \"frame\": 0, \"bounds\": "
    "{\"x\": 14, \"y\": 28, \"w\": 4, \"h\": 4 }, \"pivot\": {\"x\": 2, \"y\": 3 } }] },\n"
    "   { \"name\": \"hitbox\", \"color\": \"#ff0000ff\", \"keys\": [{ \"frame\": 0, \"bounds\": "
    "{\"x\": 8, \"y\": 4, \"w\": 16, \"h\": 26 } }, { \"frame\": 3, \"bounds\": {\"x\": 4, \"y\": "
    "10, \"w\": 24, \"h\": 20 } }] }\n  ]\n }\n";

std::string aseprite_array() {
    std::string json = "{ \"frames\": [\n";
    for (int f = 0; f < 4; ++f) {
        json +=
            "   " + frame_json(f, durations[f])
                        .insert(2, "\"filename\": \"hero " + std::to_string(f) + ".aseprite\", ");
        // JSON allows no comma after the last element.
        json += f < 3 ? ",\n" : "\n";
    }
    return json + " ],\n " + aseprite_meta + "}\n";
}

// The hash form, its frames named so that a sort by name would misorder
// them ("hero 10" before "hero 2").
std::string aseprite_hash() {
    // Sorted as text these would come out as 10, 11, 2, 3, which puts the frames in the order 2,
    // 3, 0, 1 and makes the Objects file differ from that of the array form.
    const char* names[] = {"hero 2.aseprite", "hero 3.aseprite", "hero 10.aseprite",
                           "hero 11.aseprite"};
    std::string json = "{ \"frames\": {\n";
    for (int f = 0; f < 4; ++f) {
        json += std::string("   \"") + names[f] + "\": " + frame_json(f, durations[f]);
        json += f < 3 ? ",\n" : "\n";
    }
    return json + " },\n " + aseprite_meta + "}\n";
}

// The frame drawn back by the board's rules from what objark wrote equals
// the frame as painted, opaque pixels alike and the rest clear.
void expect_frames_drawn_as_painted(const Bytes& objects, const Bytes& space, const Bytes& palette,
                                    const Canvas& sheet, objtest::Point origin, bool flip_screen,
                                    bool mirrored) {
    // Counted from the written index, not from the sheet: with mirrored frames the file lists two
    // for each painted one.
    const std::size_t frames = objtest::frame_index(objects).size();
    // The middle of the 128 x 128 canvas, so a frame of 32 x 32 with its origin inside it has room
    // on every side, turned or mirrored too.
    const objtest::Point at{64, 64};
    for (std::size_t f = 0; f < frames; ++f) {
        Canvas drawn = objtest::blank_canvas(128, 128);
        objtest::draw_frame(objects, static_cast<int>(f), space, palette, flip_screen, at, drawn);
        Canvas painted = objtest::blank_canvas(128, 128);
        // Mirrored files go in pairs, a frame and then its mirror: frames 0 and 1 come from art 0,
        // frames 4 and 5 from art 2.
        const int art = static_cast<int>(mirrored ? f / 2 : f);
        objtest::place_art(sheet, 32 * art, 0, 32, origin, at, painted);
        if (mirrored && f % 2 == 1) {
            // The mirror image about the origin's vertical axis.
            Canvas mirror = objtest::blank_canvas(128, 128);
            for (int y = 0; y < 128; ++y) {
                for (int x = 0; x < 128; ++x) {
                    // Column x goes to 127 - x, so 64 and 63 change places: the axis runs between
                    // two pixels, not through one. The target stays inside its row only because
                    // the origin is at the canvas's middle; with another at.x it could run into a
                    // neighbouring row.
                    std::copy_n(painted.rgba.begin() + 4 * (y * 128 + x), 4,
                                mirror.rgba.begin() + 4 * (y * 128 + 2 * at.x - 1 - x));
                }
            }
            painted = mirror;
        }
        // Compares the whole canvas, so a stray pixel far from the frame fails as well as a wrong
        // one inside it.
        EXPECT_TRUE(drawn == painted) << "frame " << f;
    }
}

// A line counts once its newline is met; text after the last newline is dropped. An empty file
// gives no lines at all.
std::vector<std::string> header_lines(const Bytes& header) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::uint8_t byte : header) {
        if (byte == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(byte);
        }
    }
    return lines;
}

// The whole line must match, so a search for a count of 4 is not met by a line that says 40.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Converts one sheet by both JSON forms, on a flipped screen and upright, and checks the drawing
// and then the header. The header lines expected are the same both ways but for the hitbox's Y.
TEST_F(Objark, AsepriteSheetInEitherFormBecomesTheFramesAsPainted) {
    if (!testkit::have_tool("convert")) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    const Canvas sheet = objtest::hero_sheet(4, 32, 7);
    ASSERT_TRUE(
        testkit::write_rgba_png(dir.path(), "hero.png", sheet.width, sheet.height, sheet.rgba));
    put("array.json", aseprite_array());
    put("hash.json", aseprite_hash());
    for (const bool upright : {false, true}) {
        // Begun anew for each orientation: the array form's file comes first, the hash form's
        // second.
        std::vector<Bytes> objects;
        for (const char* json : {"array.json", "hash.json"}) {
            std::vector<std::string> args = {"--frames", json, "--header", "hero.h"};
            if (upright) {
                args.insert(args.begin(), "--upright");
            }
            for (const char* file :
                 {"0x400", "hero.png", "a.rom", "b.rom", "hero.obj", "hero.pal"}) {
                args.push_back(file);
            }
            const std::string output = succeed(args);
            EXPECT_TRUE(output.starts_with(banner + "Stored ")) << output;
            EXPECT_NE(output.find("\nCut 4 frames into "), std::string::npos) << output;
            objects.push_back(get("hero.obj"));
        }
        EXPECT_EQ(objects[0], objects[1]) << "the hash form keeps the file's order of frames";
        // The ROM and palette files are by now those of the hash run, while the objects are the
        // array run's. As the two Objects files must be equal, drawing one is enough.
        expect_frames_drawn_as_painted(objects[0], space(), get("hero.pal"), sheet, {16, 31},
                                       !upright, false);
        const std::vector<std::string> header = header_lines(get("hero.h"));
        EXPECT_TRUE(has_line(header, "#ifndef OBJARK_HERO_H"));
        // A sprite of 16 x 16 pixels at 4 bits takes 128 bytes, so byte 0x400 is where sprite 8
        // starts.
        EXPECT_TRUE(has_line(header, "#define HERO_FIRST_SPRITE 8"));
        EXPECT_TRUE(has_line(header, "#define HERO_FRAMES 4"));
        // round(ms x 60 / 1000), at least 1.
        for (const auto& [frame, ticks] :
             std::vector<std::pair<int, int>>{{0, 6}, {1, 9}, {2, 1}, {3, 1}}) {
            EXPECT_TRUE(has_line(header, "#define HERO_FRAME_" + std::to_string(frame) +
                                             "_DURATION " + std::to_string(ticks)));
        }
        EXPECT_TRUE(has_line(header, "#define HERO_ANIM_WALK_FIRST 0"));
        // The tag's last frame belongs to it: 0 to 2 makes three frames.
        EXPECT_TRUE(has_line(header, "#define HERO_ANIM_WALK_FRAMES 3"));
        EXPECT_TRUE(has_line(header, "#define HERO_ANIM_WALK_DIRECTION 2"));
        EXPECT_TRUE(has_line(header, "#define HERO_ANIM_HURT_FIRST 3"));
        EXPECT_TRUE(has_line(header, "#define HERO_ANIM_HURT_DIRECTION 1"));
        // The hitbox (8, 4, 16 x 26) from the origin (16, 31): (-8, -27)
        // upright, turned about the origin to (-8, 1) otherwise; frame 3
        // takes the key of frame 3.
        EXPECT_TRUE(has_line(header, "#define HERO_FRAME_1_HITBOX_X -8"));
        // Upright the box covers -27 up to but not including -1; turned, it covers 1 up to 27, so
        // its top is 27 - 26 = 1. X is -8 both ways because the box reaches 8 to either side of
        // the origin.
        EXPECT_TRUE(has_line(header, std::string("#define HERO_FRAME_1_HITBOX_Y ") +
                                         (upright ? "-27" : "1")));
        EXPECT_TRUE(has_line(header, "#define HERO_FRAME_1_HITBOX_H 26"));
        EXPECT_TRUE(has_line(header, "#define HERO_FRAME_3_HITBOX_W 24"));
    }
}

// The ending .inc alone asks for assembler here; no option names the syntax. The palette file is
// left out of the arguments, and the run must still succeed.
TEST_F(Objark, AssemblerHeaderByItsName) {
    const Canvas sheet = objtest::hero_sheet(1, 32, 3);
    // One full cell of colour 1, so the counts expected below are all 1, and byte 128 makes it
    // sprite 1.
    put("one.pcx", testkit::pcx_16(16, 16, Bytes(256, 1), {}));
    succeed({"--header", "one.inc", "128", "one.pcx", "a.rom", "b.rom", "one.obj"});
    const std::vector<std::string> header = header_lines(get("one.inc"));
    EXPECT_TRUE(header.at(0).starts_with("; "));
    EXPECT_TRUE(has_line(header, "ONE_FIRST_SPRITE equ 1"));
    EXPECT_TRUE(has_line(header, "ONE_SPRITES equ 1"));
    EXPECT_TRUE(has_line(header, "ONE_FRAME_0_ENTRIES equ 1"));
}

// A 32 x 32 frame of indices, every cell different, opaque throughout.
Bytes block_sheet(int width, int height) {
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The remainder is 0 to 14, so the value is 1 to 15 and never the clear index 0,
            // whatever the size of the sheet. The pixel at (16, 16) gets 1 + (1 + 2 + 1) = 5.
            pixels.push_back(static_cast<std::uint8_t>(1 + (x / 16 + 2 * (y / 16) + x % 3) % 15));
        }
    }
    return testkit::pcx_16(width, height, pixels, {});
}

// Checks the raw chain bits and the start of the chain for three placings of one block, then that
// a shape with a missing corner falls back to separate entries.
TEST_F(Objark, ChainOfABlockHasTheBoardsBitsAndPlaces) {
    put("block.pcx", block_sheet(32, 32));
    struct Case {
        std::vector<std::string> options;
        int x; // the chain's start
        int y;
    } cases[] = {
        // Upright the block stands as drawn from the origin; flipped it is
        // turned about the origin, so the chain starts at (-32, -32).
        {{"--upright"}, 0, 0},
        {{}, -32, -32},
        {{"--origin", "16,32"}, -16, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        for (const char* word :
             {"--chain", "256", "block.pcx", "a.rom", "b.rom", "b.obj", "b.pal"}) {
            args.push_back(word);
        }
        succeed(args);
        const std::vector<BoardEntry> entries = objtest::frame_entries(get("b.obj"), 0);
        // Four cells of 16 x 16 make up the block. This has to stop the test, since the checks
        // below take entries[0].
        ASSERT_EQ(entries.size(), 4u);
        std::vector<unsigned> high;
        for (const BoardEntry& entry : entries) {
            // Packs the entry's fields into one byte, the chain bits in the upper half, then the
            // continue bit and the two flips, so that one comparison covers them all.
            high.push_back((entry.chain_high << 4) | (entry.continues ? 0x8u : 0u) |
                           (entry.flip_y ? 0x2u : 0u) | (entry.flip_x ? 0x1u : 0u));
        }
        // The first three entries continue and the fourth ends the chain. The flip bits stay 0 in
        // all three cases, so turning the block for a flipped screen moves its start but sets no
        // flip in the entries.
        EXPECT_EQ(high, (std::vector<unsigned>{0x08, 0x78, 0xC8, 0x70}));
        // For the origin (16, 32) the block covers -16 to 16 across and -32 to 0 down. Turned, it
        // covers -16 to 16 and 0 to 32, so it starts at (-16, 0).
        EXPECT_EQ(entries[0].x, c.x);
        EXPECT_EQ(entries[0].y, c.y);
    }
    // A frame that does not fill its rectangle is no chain.
    Bytes pixels(32 * 32, 3);
    // Clears the lower right cell, which leaves three cells in the shape of an L.
    for (int y = 16; y < 32; ++y) {
        std::fill_n(pixels.begin() + 32 * y + 16, 16, 0);
    }
    put("ell.pcx", testkit::pcx_16(32, 32, pixels, {}));
    succeed({"--chain", "256", "ell.pcx", "a.rom", "b.rom", "e.obj"});
    for (const BoardEntry& entry : objtest::frame_entries(get("e.obj"), 0)) {
        EXPECT_FALSE(entry.continues);
        EXPECT_EQ(entry.chain_high, 0u);
    }
}

// Compares the entries of a plain run with those of the mirrored frame first, then draws chained
// frames back on both kinds of screen.
TEST_F(Objark, MirroredFramesFollowTheirFramesAboutTheOrigin) {
    put("block.pcx", block_sheet(32, 32));
    succeed({"--upright", "--origin", "8,0", "256", "block.pcx", "a.rom", "b.rom", "p.obj"});
    succeed({"--upright", "--mirrored", "--origin", "8,0", "256", "block.pcx", "a.rom", "b.rom",
             "m.obj"});
    const Bytes plain = get("p.obj");
    const Bytes mirrored = get("m.obj");
    ASSERT_EQ(objtest::frame_index(mirrored).size(), 2u);
    // The mirror has entries of its own, listed after the four of the frame it follows.
    EXPECT_EQ(objtest::frame_index(mirrored)[1].first, 4);
    const std::vector<BoardEntry> frame = objtest::frame_entries(plain, 0);
    const std::vector<BoardEntry> mirror = objtest::frame_entries(mirrored, 1);
    ASSERT_EQ(mirror.size(), frame.size());
    for (std::size_t e = 0; e < frame.size(); ++e) {
        // A part covers 16 columns from its x, and its mirror starts where the last of them lands.
        // With the origin at 8 the parts are at -8 and 8, and their mirrors at -8 and -24.
        EXPECT_EQ(mirror[e].x, -frame[e].x - 16);
        EXPECT_EQ(mirror[e].y, frame[e].y);
        // The mirror uses the same sprite with its X flip reversed, so it needs no sprites of its
        // own.
        EXPECT_EQ(mirror[e].code, frame[e].code);
        EXPECT_NE(mirror[e].flip_x, frame[e].flip_x);
    }
    EXPECT_EQ(mirror[1].x, -24) << "the part at 8 from the origin";

    // Chained, the mirror's chain is rebuilt from its own top left, and
    // both draw as painted, the mirror mirrored.
    if (!testkit::have_tool("convert")) {
        // Asked only here, so that the checks above run without ImageMagick too, though the test
        // is then reported as skipped.
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    const Canvas sheet = objtest::hero_sheet(3, 32, 11);
    ASSERT_TRUE(
        testkit::write_rgba_png(dir.path(), "hero.png", sheet.width, sheet.height, sheet.rgba));
    for (const bool upright : {false, true}) {
        // The origin is off the middle of the frame: 12 columns lie to its left and 20 to its
        // right. A mirror made about the frame's middle would come out 8 pixels away and fail.
        std::vector<std::string> args = {"--mirrored", "--chain", "--cells",  "grid",
                                         "--frame",    "32x32",   "--origin", "12,30"};
        if (upright) {
            args.push_back("--upright");
        }
        for (const char* word : {"256", "hero.png", "a.rom", "b.rom", "h.obj", "h.pal"}) {
            args.push_back(word);
        }
        succeed(args);
        expect_frames_drawn_as_painted(get("h.obj"), space(), get("h.pal"), sheet, {12, 30},
                                       !upright, true);
    }
}

// Runs one sheet upright and flipped and compares the two lists entry by entry, so it also
// requires that turning keeps the order of the parts.
TEST_F(Objark, FlippedPositionsAreTheUprightOnesTurnedAboutTheOrigin) {
    Bytes pixels(48 * 32, 0);
    // The clear margins are 5 left, 4 right, 3 above and 2 below, all different, so a margin taken
    // from the wrong side shows up in the positions.
    for (int y = 3; y < 30; ++y) {
        for (int x = 5; x < 44; ++x) {
            pixels[static_cast<std::size_t>(48 * y + x)] = static_cast<std::uint8_t>(1 + x % 7);
        }
    }
    put("wide.pcx", testkit::pcx_16(48, 32, pixels, {}));
    succeed({"--upright", "--origin", "20,31", "256", "wide.pcx", "a.rom", "b.rom", "u.obj"});
    succeed({"--origin", "20,31", "256", "wide.pcx", "a.rom", "b.rom", "f.obj"});
    const std::vector<BoardEntry> upright = objtest::frame_entries(get("u.obj"), 0);
    const std::vector<BoardEntry> flipped = objtest::frame_entries(get("f.obj"), 0);
    ASSERT_EQ(upright.size(), flipped.size());
    // --cells fit: the opaque pixels start at (5, 3), so the parts at
    // (5 - 20, 3 - 31) onwards.
    EXPECT_EQ(upright[0].x, -15);
    EXPECT_EQ(upright[0].y, -28);
    for (std::size_t e = 0; e < upright.size(); ++e) {
        // A part covers 16 pixels from its position, and turned it starts where the last of them
        // lands. The first part goes from (-15, -28) to (-1, 12).
        EXPECT_EQ(flipped[e].x, -upright[e].x - 16) << e;
        EXPECT_EQ(flipped[e].y, -upright[e].y - 16) << e;
    }
}

TEST_F(Objark, DedupSharesSpritesAndReportsThem) {
    // Two frames: the second is the first mirrored in X.
    Bytes pixels(64 * 16, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Values 1 to 9, so the cell is opaque. Along a row they repeat in steps that read
            // differently backwards, so the cell is not its own mirror image and an exact
            // comparison cannot share it.
            const auto value = static_cast<std::uint8_t>(1 + (x * 3 + y) % 9);
            pixels[static_cast<std::size_t>(64 * y + x)] = value;
            // Column 0 goes to 47 and column 15 to 32, the first of the second frame. The right
            // half of both frames stays clear, and a clear cell gives no part, hence two parts for
            // two frames even on the grid.
            pixels[static_cast<std::size_t>(64 * y + 47 - x)] = value;
        }
    }
    put("two.pcx", testkit::pcx_16(64, 16, pixels, {}));
    const struct {
        const char* dedup;
        const char* cut;
    } cases[] = {
        {"flips", "Cut 2 frames into 2 parts on 1 sprite (1 reused, 1 flipped).\n"},
        {"exact", "Cut 2 frames into 2 parts on 2 sprites (0 reused, 0 flipped).\n"},
        {"none", "Cut 2 frames into 2 parts on 2 sprites (0 reused, 0 flipped).\n"},
    };
    for (const auto& c : cases) {
        const std::string output = succeed({"--dedup", c.dedup, "--frame", "32x16", "--cells",
                                            "grid", "0x80", "two.pcx", "a.rom", "b.rom", "t.obj"});
        EXPECT_NE(output.find(c.cut), std::string::npos) << output;
        // Sharing sprites changes what is stored, not what is listed: there are two entries in all
        // three modes.
        EXPECT_NE(output.find("Listed 2 frames of 2 entries in t.obj.\n"), std::string::npos);
    }
}

// Every limit refused with its message and status 1, with no file written
// or changed.
TEST_F(Objark, LimitsAreRefusedAndNothingIsWritten) {
    put("block.pcx", block_sheet(32, 32));
    // 17 x 16 cells of one frame: 272 parts.
    put("big.pcx", block_sheet(272, 256));
    // 9 frames of 8 x 16 cells: 1152 entries.
    put("many.pcx", block_sheet(128 * 9, 256));
    // A bank has 16 colours: index 17 is in bank 1 and the index 1 around it in bank 0, so this
    // one cell needs two banks.
    Bytes mixed(16 * 16, 1);
    mixed[5] = 17;
    put("mixed.pcx", testkit::pcx_256(16, 16, mixed, {}));
    // Filled beforehand, so that a refused run that wrote to the ROM would change it. There is no
    // b.rom, so creating one would show as well.
    put("a.rom", Bytes(524288, 0xAA));
    // The messages quote the program's own figures. For the origin at X -2040 the upright part
    // would be at 2040; the screen is flipped by default, so it turns to -2040 - 16 = -2056, below
    // the lowest position of -2048.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"0", "block.pcx", "a.rom", "b.rom", "o.obj"},
         "0: sprite 0 is never drawn by the board; start at byte 128 or later.\n"},
        {{"200", "block.pcx", "a.rom", "b.rom", "o.obj"}, "200 is not a multiple of 128.\n"},
        {{"big.pcx", "big.pcx", "a.rom", "b.rom", "o.obj"}, "big.pcx is not a number.\n"},
        {{"128", "big.pcx", "a.rom", "b.rom", "o.obj"},
         "big.pcx: frame 0 has 272 parts; a frame has at most 256.\n"},
        {{"--frame", "128x256", "128", "many.pcx", "a.rom", "b.rom", "o.obj"},
         "many.pcx: the frames have 1152 entries; a sprite list holds 1024.\n"},
        {{"--origin", "-2040,0", "128", "block.pcx", "a.rom", "b.rom", "o.obj"},
         "block.pcx: frame 0 has a part at (-2056, -16), past the positions of 12 bits (-2048 "
         "to 2047).\n"},
        {{"128", "mixed.pcx", "a.rom", "b.rom", "o.obj"},
         "mixed.pcx: frame 0, the cell at (0, 0) uses colours of banks 0 and 1.\n"},
        {{"--frame", "20x20", "128", "block.pcx", "a.rom", "b.rom", "o.obj"},
         "block.pcx is 32x32 pixels, not whole frames of 20x20.\n"},
        {{"--frame", "32x32", "--frames", "x.json", "128", "block.pcx", "a.rom", "b.rom", "o.obj"},
         "--frame and --frames cannot be given together.\n"},
        {{"--header", "o.txt", "128", "block.pcx", "a.rom", "b.rom", "o.obj"},
         "o.txt ends in neither .h (C) nor .s, .asm or .inc (assembler).\n"},
        {{"--cells", "tight", "128", "block.pcx", "a.rom", "b.rom", "o.obj"},
         "tight is not a way to lay cells (fit or grid).\n"},
        {{"--bank", "255", "128", "mixed.pcx", "a.rom", "b.rom", "o.obj"},
         "mixed.pcx: frame 0, the cell at (0, 0) uses colours of banks 0 and 1.\n"},
    };
    // Taken once the input files are in place, and compared after each case, so the failure names
    // the case that first touched a file.
    const testkit::Snapshot before = testkit::snapshot(dir.path());
    for (const auto& c : cases) {
        const testkit::RunResult result = run(c.args);
        EXPECT_EQ(result.status, 1) << c.message;
        // The two streams are joined before comparing, so the text must be exact from the banner
        // to the last newline, with nothing printed besides.
        EXPECT_EQ(result.output + result.errors, banner + c.message);
        EXPECT_EQ(testkit::snapshot(dir.path()), before) << c.message;
    }
    // A code past 0x1FFF: no room in the space from the last sprite on.
    const testkit::RunResult full = run({"0xFFF80", "block.pcx", "a.rom", "b.rom", "o.obj"});
    EXPECT_EQ(full.status, 1);
    EXPECT_NE((full.output + full.errors).find("do not fit"), std::string::npos)
        << full.output << full.errors;
    EXPECT_EQ(testkit::snapshot(dir.path()), before);
}

// Gives the program broken or contradictory JSON and expects the message to name the file and what
// is wrong in it, down to the frame or the tag.
TEST_F(Objark, AsepriteJsonThatCannotBeReadIsNamed) {
    put("block.pcx", block_sheet(32, 32));
    // The sheet is 32 x 32 and holds just frame 0. That is why frame_json(1, 100), which starts at
    // x = 32, lies outside it, and why a tag that ends at frame 1 names too many.
    const struct {
        std::string json;
        std::string message;
    } cases[] = {
        {"{ \"frames\": [", "s.json is not JSON.\n"},
        {"{ \"meta\": {} }", "s.json has no frames.\n"},
        {"{ \"frames\": [ { \"frame\": { \"x\": 0, \"y\": 0, \"w\": \"32\", \"h\": 32 } } ] }",
         "s.json: frame 0 has no rectangle of whole numbers.\n"},
        {"{ \"frames\": [ " + frame_json(0, 100) + ", " + frame_json(1, 100) + " ] }",
         "s.json: frame 1 does not lie inside the sheet.\n"},
        {"{ \"frames\": [ " + frame_json(0, 100) +
             " ], \"meta\": { \"frameTags\": [ { \"name\": \"run\", \"from\": 0, \"to\": 1 } ] } }",
         "s.json: the tag run names frames the sheet does not have.\n"},
        {"{ \"frames\": [ " + frame_json(0, 100) +
             " ], \"meta\": { \"frameTags\": [ { \"name\": \"run\", \"from\": 0, \"to\": 0, "
             "\"direction\": \"sideways\" } ] } }",
         "s.json: the tag run runs sideways, not forward, reverse or pingpong.\n"},
    };
    for (const auto& c : cases) {
        put("s.json", c.json);
        const testkit::RunResult result =
            run({"--frames", "s.json", "128", "block.pcx", "a.rom", "b.rom", "o.obj"});
        EXPECT_EQ(result.status, 1);
        // Only the message is expected here, without the banner, so the banner must not go to
        // standard error.
        EXPECT_EQ(result.errors, c.message);
        // Nothing in this test creates o.obj, so if it exists a refused run has written it.
        EXPECT_FALSE(std::filesystem::exists(dir / "o.obj"));
    }
}

} // namespace
