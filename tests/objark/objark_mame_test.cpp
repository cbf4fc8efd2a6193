// The judge: Debian's MAME draws what objark writes. A synthetic set of one
// of the board's games that MAME knows (Super Space Invaders '91, "ssi":
// its sprites are one 1 MB file, the sprite space as it is, and it has no
// priority mixer) holds a program that only waits, the kit's sprite space
// and zeros elsewhere; a Lua script writes objark's palette RAM image and a
// sprite list (a control entry first, then every frame's entries placed on
// the screen) each frame and takes a snapshot. The snapshot must be the
// frames as painted, pixel for pixel, flipped and not, chained and not,
// mirrored and not.
//
// Where the board puts a sprite, measured once in MAME with a marker sprite
// whose top left pixel has a colour of its own: on a screen not flipped,
// X - 0x60 - 3 from the left and Y - 16 from the top; with the flip-screen
// a 16 x 16 sprite at 397 - X, 224 - Y, turned by 180 degrees.
#include "files.h"
#include "mame.h"
#include "object_art.h"
#include "other_tools.h"
#include "run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using objtest::Canvas;
using testkit::Bytes;

constexpr int screen_width = 320;
constexpr int screen_height = 224;
// The board's X of the screen's left column and Y of its top line, not
// flipped; and flipped, the X and Y whose 16 x 16 sprite ends at the
// screen's right column and bottom line, plus 16.
constexpr int left_x = 0x60 + 3;
constexpr int top_y = 16;
constexpr int flipped_right_x = 397 + 16;
constexpr int flipped_bottom_y = 224 + 16;

// The game's files: the program ROMs (a 68000 whose reset vector points at
// a branch to itself, its stack in work RAM), the sprite space, and zeros.
void write_rom_set(const fs::path& folder, const Bytes& space) {
    fs::create_directories(folder);
    const Bytes program = testkit::waiting_program(0x80000, 0x00210000);
    Bytes even;
    Bytes odd;
    for (std::size_t b = 0; b < program.size(); b += 2) {
        even.push_back(program[b]);
        odd.push_back(program[b + 1]);
    }
    testkit::write_bytes(folder / "c64_15-1.ic9", even);
    testkit::write_bytes(folder / "c64_16-1.ic8", odd);
    testkit::write_bytes(folder / "c64-01.1", space);
    testkit::write_bytes(folder / "c64-09.13", Bytes(0x10000, 0));
    testkit::write_bytes(folder / "c64-02.2", Bytes(0x20000, 0));
    testkit::write_bytes(folder / "c64-10.ic42", Bytes(279, 0));
    testkit::write_bytes(folder / "c64-11.ic43", Bytes(279, 0));
}

unsigned word_at(const Bytes& bytes, std::size_t at) {
    return static_cast<unsigned>(bytes.at(at)) << 8 | bytes.at(at + 1);
}

// Where frame f's origin shows: four to a row.
objtest::Point origin_on_screen(int frame) {
    return {40 + 72 * (frame % 4), 80 + 110 * (frame / 4)};
}

// The sprite list: the control entry, then every frame's entries with the
// object's position added, as a game would, and the script that writes it
// and the palette RAM image into both lists every frame, then takes the
// snapshot.
std::string scene_script(const Bytes& objects, const Bytes& palette, bool flip_screen) {
    std::vector<std::vector<unsigned>> list = {
        {0, 0, 0, 0x8000, 0, flip_screen ? 0x2000u : 0u, 0, 0}};
    const std::vector<objtest::IndexedFrame> index = objtest::frame_index(objects);
    const std::size_t entries_at = (2 + 4 * index.size() + 15) / 16 * 16;
    for (std::size_t f = 0; f < index.size(); ++f) {
        const objtest::Point at = origin_on_screen(static_cast<int>(f));
        const int x = flip_screen ? flipped_right_x - at.x : at.x + left_x;
        const int y = flip_screen ? flipped_bottom_y - at.y : at.y + top_y;
        for (int e = index[f].first; e < index[f].first + index[f].count; ++e) {
            const std::size_t entry = entries_at + 16 * static_cast<std::size_t>(e);
            std::vector<unsigned> words;
            for (std::size_t w = 0; w < 8; ++w) {
                words.push_back(word_at(objects, entry + 2 * w));
            }
            words[2] = (words[2] & 0xF000u) | ((words[2] + static_cast<unsigned>(x)) & 0x0FFFu);
            words[3] = (words[3] & 0xF000u) | ((words[3] + static_cast<unsigned>(y)) & 0x0FFFu);
            list.push_back(words);
        }
    }
    list.push_back({0, 0, 0, 0, 0, 0, 0, 0});
    std::ostringstream lua;
    lua << "local mem = manager.machine.devices[\":maincpu\"].spaces[\"program\"]\n"
        << "local palette = {";
    for (std::size_t b = 0; b + 1 < palette.size(); b += 2) {
        lua << word_at(palette, b) << ",";
    }
    lua << "}\nlocal list = {";
    for (const auto& words : list) {
        lua << "{";
        for (const unsigned w : words) {
            lua << w << ",";
        }
        lua << "},";
    }
    lua << "}\n"
           "local frame = 0\n"
           "emu.register_frame_done(function()\n"
           "  frame = frame + 1\n"
           "  for i, word in ipairs(palette) do mem:write_u16(0x300000 + (i - 1) * 2, word) end\n"
           "  for _, base in ipairs({0x800000, 0x808000}) do\n"
           "    for e, words in ipairs(list) do\n"
           "      for w = 1, 8 do mem:write_u16(base + (e - 1) * 16 + (w - 1) * 2, words[w]) end\n"
           "    end\n"
           "  end\n"
           "  if frame == 20 then\n"
           "    manager.machine.video:snapshot()\n"
           "    os.exit(0)\n"
           "  end\n"
           "end)\n";
    return lua.str();
}

// The screen as painted: black, and each frame's art with its origin where
// the list put it, a mirror frame mirrored about the origin.
Canvas painted_screen(const Canvas& sheet, std::size_t frames, bool mirrored) {
    Canvas screen = objtest::blank_canvas(screen_width, screen_height);
    for (std::size_t f = 0; f < frames; ++f) {
        const objtest::Point at = origin_on_screen(static_cast<int>(f));
        const int art = static_cast<int>(mirrored ? f / 2 : f);
        Canvas frame = objtest::blank_canvas(screen_width, screen_height);
        objtest::place_art(sheet, 32 * art, 0, 32, {16, 31}, at, frame);
        for (int y = 0; y < screen_height; ++y) {
            for (int x = 0; x < screen_width; ++x) {
                const int from = mirrored && f % 2 == 1 ? 2 * at.x - 1 - x : x;
                if (from < 0 || from >= screen_width) {
                    continue;
                }
                const auto source = 4 * static_cast<std::size_t>(y * screen_width + from);
                if (frame.rgba[source + 3] != 0) {
                    std::copy_n(frame.rgba.begin() + static_cast<std::ptrdiff_t>(source), 4,
                                screen.rgba.begin() + 4 * (y * screen_width + x));
                }
            }
        }
    }
    // The snapshot has no alpha: every pixel is opaque, the clear ones black.
    for (std::size_t p = 3; p < screen.rgba.size(); p += 4) {
        screen.rgba[p] = 255;
    }
    return screen;
}

TEST(MameJudge, TheBoardShowsTheFramesAsPainted) {
    const std::optional<std::string> mame = testkit::mame_program();
    if (!mame) {
        GTEST_SKIP() << "Debian's mame is not installed";
    }
    if (!testkit::have_tool("convert")) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    const testkit::TempDir dir;
    const Canvas sheet = objtest::hero_sheet(4, 32, 5);
    ASSERT_TRUE(
        testkit::write_rgba_png(dir.path(), "hero.png", sheet.width, sheet.height, sheet.rgba));
    const struct {
        const char* title;
        std::vector<std::string> options;
        bool flip_screen;
        bool mirrored;
    } cases[] = {
        {"flipped", {}, true, false},
        {"flipped, chained and mirrored", {"--chain", "--mirrored"}, true, true},
        {"upright and chained", {"--upright", "--chain", "--cells", "grid"}, false, false},
        {"upright and mirrored", {"--upright", "--mirrored"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        for (const char* name : {"a.rom", "b.rom"}) {
            fs::remove(dir / name);
        }
        std::vector<std::string> args = {"--frame", "32x32", "--origin", "16,31"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        for (const char* word : {"0x100", "hero.png", "a.rom", "b.rom", "hero.obj", "hero.pal"}) {
            args.push_back(word);
        }
        const testkit::RunResult run = testkit::run_program(OBJARK_PATH, args, dir.path());
        ASSERT_EQ(run.status, 0) << run.output << run.errors;
        Bytes space = testkit::read_bytes(dir / "a.rom");
        const Bytes second = testkit::read_bytes(dir / "b.rom");
        space.insert(space.end(), second.begin(), second.end());
        const Bytes objects = testkit::read_bytes(dir / "hero.obj");
        fs::remove_all(dir / "roms");
        fs::remove_all(dir / "snap");
        write_rom_set(dir / "roms" / "ssi", space);
        const std::string script =
            scene_script(objects, testkit::read_bytes(dir / "hero.pal"), c.flip_screen);
        const std::optional<Bytes> snapshot =
            testkit::mame_snapshot(dir.path(), *mame, "ssi", script);
        ASSERT_TRUE(snapshot) << "MAME took no snapshot";
        const Canvas shown{screen_width, screen_height, *snapshot};
        const Canvas painted =
            painted_screen(sheet, objtest::frame_index(objects).size(), c.mirrored);
        EXPECT_TRUE(shown == painted);
        if (!(shown == painted)) {
            // Kept for a look: the snapshot beside what was painted.
            testkit::write_bytes(dir / "painted.rgba", painted.rgba);
        }
    }
}

} // namespace
