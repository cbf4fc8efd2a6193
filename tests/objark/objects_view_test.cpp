// The law of the sprite objects: a sheet converted by objark and drawn back
// by viewark objects gives the frames as painted, their opaque pixels in
// their colours and their clear pixels pen 0, in both orientations and with
// the mirror frames, chained and not, on sheets of random art.
#include "decode.h"
#include "files.h"
#include "image.h"
#include "object_art.h"
#include "other_tools.h"
#include "run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using objtest::Canvas;
using testkit::Bytes;

// The expected picture is built from the sheet with place_art alone, then compared with what
// viewark drew from objark's files. Three seeds, two orientations and three variants make 18
// rounds in one folder.
TEST(ObjectsView, SheetThroughObjarkAndViewarkGivesTheFrames) {
    if (!testkit::have_tool("convert")) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    const testkit::TempDir dir;
    for (const unsigned seed : {1u, 2u, 3u}) {
        const Canvas sheet = objtest::hero_sheet(3, 32, seed);
        ASSERT_TRUE(
            testkit::write_rgba_png(dir.path(), "art.png", sheet.width, sheet.height, sheet.rgba));
        for (const bool upright : {false, true}) {
            for (const int variant : {0, 1, 2}) {
                // Plain, mirrored, and mirrored with every frame one chain.
                const bool mirrored = variant > 0;
                const bool chained = variant == 2;
                SCOPED_TRACE("seed " + std::to_string(seed) + (upright ? ", upright" : "") +
                             (mirrored ? ", mirrored" : "") + (chained ? ", chained" : ""));
                // The folder is shared by the rounds, so the ROMs of the round before are removed
                // and each conversion starts without them. In the first round there is nothing to
                // remove, which is no error.
                for (const char* name : {"a.rom", "b.rom"}) {
                    std::filesystem::remove(dir / name);
                }
                // Cells on the frames' own grid from an origin at their top
                // left: every frame covers (0, 0) to (32, 32) from its
                // origin, its mirror (-32, 0) to (0, 32).
                std::vector<std::string> flags;
                if (upright) {
                    flags.push_back("--upright");
                }
                std::vector<std::string> convert = {"--frame", "32x32", "--cells", "grid"};
                convert.insert(convert.end(), flags.begin(), flags.end());
                if (mirrored) {
                    convert.push_back("--mirrored");
                }
                if (chained) {
                    convert.push_back("--chain");
                }
                for (const char* word : {"128", "art.png", "a.rom", "b.rom", "o.obj", "o.pal"}) {
                    convert.push_back(word);
                }
                ASSERT_EQ(testkit::run_program(OBJARK_PATH, convert, dir.path()).status, 0);
                std::vector<std::string> view = {"objects", "--palette", "o.pal"};
                view.insert(view.end(), flags.begin(), flags.end());
                for (const char* word : {"o.obj", "a.rom", "b.rom", "view.png"}) {
                    view.push_back(word);
                }
                const testkit::RunResult drawn =
                    testkit::run_program(VIEWARK_PATH, view, dir.path());
                ASSERT_EQ(drawn.status, 0) << drawn.output;

                kit::Image picture;
                ASSERT_EQ(kit::load_image_file((dir / "view.png").string().c_str(), picture).status,
                          kit::ImageStatus::decoded);
                ASSERT_EQ(picture.kind, kit::PixelKind::indices);
                // With mirrors, each painted frame is followed by its mirror, giving 6 frames.
                // Together they reach from -32 to 32 about the origin, so a cell is 64 wide
                // instead of 32.
                const int frames = mirrored ? 6 : 3;
                const int cell_width = mirrored ? 64 : 32;
                ASSERT_EQ(picture.width, frames * cell_width);
                ASSERT_EQ(picture.height, 32);
                Canvas painted = objtest::blank_canvas(picture.width, 32);
                for (int f = 0; f < frames; ++f) {
                    // Frames 0 and 1 both come from painted frame 0, frames 2 and 3 from painted
                    // frame 1, and so on.
                    const int art = mirrored ? f / 2 : f;
                    // The origin stands at the cell's left edge, or at its middle when mirrored:
                    // frame 1 has its origin at 64 + 32 = 96.
                    const objtest::Point origin{f * cell_width + (mirrored ? 32 : 0), 0};
                    // Each frame gets a canvas of its own, so that mirroring it cannot move the
                    // art of the frames already painted.
                    Canvas frame = objtest::blank_canvas(picture.width, 32);
                    objtest::place_art(sheet, 32 * art, 0, 32, {0, 0}, origin, frame);
                    for (int y = 0; y < 32; ++y) {
                        for (int x = 0; x < picture.width; ++x) {
                            const bool mirror = mirrored && f % 2 == 1;
                            // Mirrors about the line between columns origin.x - 1 and origin.x.
                            // For frame 1, with its origin at 96, column 95 takes from 96 and
                            // column 64 from 127, so art placed at 96 to 127 lands on 64 to 95.
                            const int from = mirror ? 2 * origin.x - 1 - x : x;
                            // The mirrored column can leave the picture: for frame 5, with its
                            // origin at 352, column 0 would take from 703 in a picture 384 wide.
                            if (from < 0 || from >= picture.width) {
                                continue;
                            }
                            const auto at = 4 * static_cast<std::size_t>(y * picture.width + from);
                            // Copying only opaque pixels keeps a later frame's empty canvas from
                            // wiping out the frames before it.
                            if (frame.rgba[at + 3] != 0) {
                                std::copy_n(frame.rgba.begin() + static_cast<std::ptrdiff_t>(at), 4,
                                            painted.rgba.begin() + 4 * (y * picture.width + x));
                            }
                        }
                    }
                }
                // Mismatches are counted and reported once for each round, instead of one failure
                // for each pixel.
                int wrong = 0;
                for (int y = 0; y < 32; ++y) {
                    for (int x = 0; x < picture.width; ++x) {
                        // Rows are stride bytes apart in the decoded picture, while the painted
                        // canvas is packed at its width, hence the two separate offsets.
                        const std::uint8_t index =
                            picture.pixels[static_cast<std::size_t>(y) * picture.stride +
                                           static_cast<std::size_t>(x)];
                        const auto at = 4 * static_cast<std::size_t>(y * picture.width + x);
                        const bool clear = painted.rgba[at + 3] == 0;
                        // Sixteen pens make a bank, so the remainder is the pen whatever bank the
                        // index lies in.
                        const bool pen_0 = index % 16 == 0;
                        const kit::Rgba colour = kit::pixel_colour(picture, x, y);
                        // A clear pixel passes on pen 0 whatever colour that pen shows. An opaque
                        // one must also have another pen, so pen 0 showing the right colour still
                        // counts as wrong.
                        const bool same = clear ? pen_0
                                                : !pen_0 && colour.red == painted.rgba[at] &&
                                                      colour.green == painted.rgba[at + 1] &&
                                                      colour.blue == painted.rgba[at + 2];
                        wrong += same ? 0 : 1;
                    }
                }
                EXPECT_EQ(wrong, 0) << "pixels unlike the art";
            }
        }
    }
}

// A chain written by hand from the board's words, its continued entries at
// (0, 0): viewark places them by their chain bits alone, column by column
// from the first entry's place.
TEST(ObjectsView, ChainedEntriesArePlacedByTheirChainBits) {
    const testkit::TempDir dir;
    // One frame, its first entry 0 and its count 4, then zeros up to 16 bytes, where the entries
    // begin.
    Bytes objects = {0, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The high bytes of each entry's word at 8: 0x08 means that the chain goes on, and the top
    // four bits place the entry. From (-16, -16), 7 keeps X and steps Y down to 0, 0xC steps X to
    // 0 and returns Y to -16, and the last 7 gives (0, 0). Its missing 0x08 ends the chain.
    const std::uint8_t high[] = {0x08, 0x78, 0xC8, 0x70};
    for (std::uint8_t e = 0; e < 4; ++e) {
        Bytes entry(16, 0);
        entry[1] = static_cast<std::uint8_t>(e + 1); // code e + 1
        // Only the first entry has a position of its own. The others keep X and Y at 0, so a
        // viewer that used those would stack them in one place.
        if (e == 0) {
            entry[4] = 0x0F; // X -16, Y -16: the block's top left
            entry[5] = 0xF0;
            entry[6] = 0x0F;
            entry[7] = 0xF0;
        }
        entry[8] = high[e];
        objects.insert(objects.end(), entry.begin(), entry.end());
    }
    testkit::write_bytes(dir / "o.obj", objects);
    // Sprite n all pen n, 128 bytes from byte 128 n.
    Bytes rom(524288, 0);
    // Multiplying by 0x11 puts n into both nibbles, so both pixels of each byte have pen n. Sprite
    // 0 stays blank, so a wrongly read code 0 would show as pen 0.
    for (std::size_t n = 1; n <= 4; ++n) {
        std::fill_n(rom.begin() + static_cast<std::ptrdiff_t>(128 * n), 128,
                    static_cast<std::uint8_t>(n * 0x11));
    }
    testkit::write_bytes(dir / "a.rom", rom);
    // Codes 1 to 4 lie within the first ROM, so the second needs no art.
    testkit::write_bytes(dir / "b.rom", Bytes(16, 0));
    const testkit::RunResult drawn = testkit::run_program(
        VIEWARK_PATH, {"objects", "--upright", "o.obj", "a.rom", "b.rom", "v.png"}, dir.path());
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    // The size follows from the chain: four 16 x 16 sprites in a two by two block. Entries stacked
    // at one place would not fill 32 x 32.
    EXPECT_EQ(drawn.output,
              "Taito F2 ROM viewer.\nWrote 32 x 32 pixels of 1 frame (4 sprites in 1 bank) to "
              "v.png.\n");
    kit::Image picture;
    ASSERT_EQ(kit::load_image_file((dir / "v.png").string().c_str(), picture).status,
              kit::ImageStatus::decoded);
    ASSERT_EQ(picture.width, 32);
    ASSERT_EQ(picture.height, 32);
    // (0, 0), (0, 16), (16, 0), (16, 16): codes 1 to 4.
    const struct {
        int x;
        int y;
        std::uint8_t pen;
    } places[] = {{0, 0, 1}, {0, 16, 2}, {16, 0, 3}, {16, 16, 4}};
    // Each quarter must show its own sprite's pen throughout, so two entries that changed places
    // fail as surely as a missing one.
    for (const auto& place : places) {
        for (int y = place.y; y < place.y + 16; ++y) {
            for (int x = place.x; x < place.x + 16; ++x) {
                ASSERT_EQ(picture.pixels[static_cast<std::size_t>(y) * picture.stride +
                                         static_cast<std::size_t>(x)] %
                              16,
                          place.pen)
                    << "(" << x << ", " << y << ")";
            }
        }
    }
}

} // namespace
