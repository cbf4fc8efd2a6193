// The judge: Debian's MAME shows the scene's RAM images, and showark's
// picture must equal the snapshot pixel for pixel.
//
// Which game judges which case: Liquid Kids ("liquidk": one tile chip of
// 64 x 64 layers, palette RAM in rgbx444, the sprites in two 512 KB halves
// as the kit writes them, and the priority mixer) judges the two tile
// layers with their scrolls and row scroll, the text layer and its font,
// 64 sprite entries with chains and every priority group, the priority
// levels, and the flip-screen on and off. Double width, the other palette
// formats and the fixed order of the boards without the mixer are left to
// the tests written from the rules.
//
// What the synthetic set holds: a program that only waits, the scene's
// tile space and sprite space in the game's chip files, zeros elsewhere.
// The Lua script writes palette RAM, the tile chip's RAM (BG0 at 0x0000,
// the text layer at 0x4000, its characters at 0x6000, BG1 at 0x8000, the
// row scroll at 0xC000 and 0xC400), its control words, the mixer's levels
// and the sprite list into both lists, every frame, then takes a snapshot.
#include "mame.h"
#include "run.h"
#include "scene_art.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using showtest::Bytes;

struct Judged {
    Bytes palette;
    Bytes tiles;   // 512 KB, the game's tile chip
    Bytes sprites; // 1 MB
    Bytes font;
    Bytes bg0;
    Bytes bg1;
    Bytes text;
    Bytes rows0;
    Bytes rows1;
    Bytes list; // one list, 16 KB
    int scroll[3][2] = {};
    int bg0_level = 0;
    int bg1_level = 0;
    int text_level = 0;
    int sprite_levels[4] = {};
};

Judged random_scene(unsigned seed, bool flip_screen) {
    std::mt19937 random(seed);
    const auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    const auto bytes = [&](std::size_t n) {
        Bytes b(n);
        for (auto& byte : b) {
            byte = static_cast<std::uint8_t>(below(256));
        }
        return b;
    };
    Judged s;
    s.palette = bytes(8192);
    for (std::size_t b = 1; b < s.palette.size(); b += 2) {
        s.palette[b] &= 0xF0; // rgbx444: the low nibble holds nothing
    }
    s.tiles = bytes(0x80000);
    s.sprites = bytes(0x100000);
    s.font = bytes(4096);
    const auto layer = [&] {
        Bytes map(16384);
        for (std::size_t e = 0; e < 4096; ++e) {
            showtest::put_word(map, 4 * e, below(256) | below(4) << 14);
            showtest::put_word(map, 4 * e + 2, below(0x4000));
        }
        return map;
    };
    s.bg0 = layer();
    s.bg1 = layer();
    s.text.assign(8192, 0);
    for (std::size_t e = 0; e < 4096; ++e) {
        if (below(10) < 3) {
            showtest::put_word(s.text, 2 * e, below(256) | below(64) << 8 | below(4) << 14);
        }
    }
    const auto rows = [&] {
        Bytes words(512);
        for (std::size_t n = 0; n < 256; ++n) {
            showtest::put_word(words, 2 * n, below(512));
        }
        return words;
    };
    s.rows0 = rows();
    s.rows1 = rows();
    std::vector<showtest::Entry> entries = {showtest::control(false, flip_screen)};
    while (entries.size() < 65) {
        const int bank = static_cast<int>(below(256));
        if (entries.size() % 8 == 1) {
            const int x = 0x40 + static_cast<int>(below(0x160));
            const int y = static_cast<int>(below(0xF0));
            for (const unsigned high : {0x08u, 0x78u, 0xC8u, 0x70u}) {
                entries.push_back(
                    showtest::sprite(1 + static_cast<int>(below(0x1FFF)), x, y, bank, high));
            }
        } else {
            showtest::Entry entry = showtest::sprite(1 + static_cast<int>(below(0x1FFF)),
                                                     0x40 + static_cast<int>(below(0x180)),
                                                     static_cast<int>(below(0x100)), bank);
            entry.w[4] |= below(4) << 8; // the flips
            entries.push_back(entry);
        }
    }
    s.list = showtest::sprite_list(entries);
    for (auto& scroll : s.scroll) {
        scroll[0] = static_cast<int>(below(1200)) - 600;
        scroll[1] = static_cast<int>(below(1200)) - 600;
    }
    s.bg0_level = static_cast<int>(below(16));
    s.bg1_level = static_cast<int>(below(16));
    s.text_level = static_cast<int>(below(16));
    for (int& level : s.sprite_levels) {
        level = static_cast<int>(below(16));
    }
    return s;
}

std::string scene_text(const Judged& s, bool flip_screen) {
    std::ostringstream toml;
    const auto scroll = [&](int layer) {
        return "scroll = [" + std::to_string(s.scroll[layer][0]) + ", " +
               std::to_string(s.scroll[layer][1]) + "]\n";
    };
    toml << "flip_screen = " << (flip_screen ? "true" : "false") << "\n"
         << "[palette]\nfile = \"pal.bin\"\n[tiles]\nfiles = [\"tiles.rom\"]\n"
         << "[sprites]\nfiles = [\"sprites.rom\"]\nram = \"list.bin\"\n"
         << "[font]\nfile = \"font.bin\"\n"
         << "[bg0]\nmap = \"bg0.map\"\n"
         << scroll(0) << "rowscroll = \"rows0.bin\"\n"
         << "[bg1]\nmap = \"bg1.map\"\n"
         << scroll(1) << "rowscroll = \"rows1.bin\"\n"
         << "[text]\nmap = \"text.map\"\n"
         << scroll(2) << "[priority]\nbg0 = " << s.bg0_level << "\nbg1 = " << s.bg1_level
         << "\ntext = " << s.text_level << "\nsprites = [" << s.sprite_levels[0] << ", "
         << s.sprite_levels[1] << ", " << s.sprite_levels[2] << ", " << s.sprite_levels[3] << "]\n";
    return toml.str();
}

// The game's files, with the names and sizes its driver loads.
void write_rom_set(const fs::path& folder, const Judged& s) {
    fs::create_directories(folder);
    const Bytes program = testkit::waiting_program(0x40000, 0x00110000);
    Bytes even;
    Bytes odd;
    for (std::size_t b = 0; b < program.size(); b += 2) {
        even.push_back(program[b]);
        odd.push_back(program[b + 1]);
    }
    testkit::write_bytes(folder / "c49-09.ic47", even);
    testkit::write_bytes(folder / "c49-11.ic48", odd);
    testkit::write_bytes(folder / "c49-10.ic45", Bytes(0x20000, 0));
    testkit::write_bytes(folder / "c49-12.ic46", Bytes(0x20000, 0));
    testkit::write_bytes(folder / "c49-03.ic76", s.tiles);
    testkit::write_bytes(folder / "c49-01.ic54",
                         Bytes(s.sprites.begin(), s.sprites.begin() + 0x80000));
    testkit::write_bytes(folder / "c49-02.ic53",
                         Bytes(s.sprites.begin() + 0x80000, s.sprites.end()));
    testkit::write_bytes(folder / "c49-08.ic32", Bytes(0x10000, 0));
    testkit::write_bytes(folder / "c49-04.ic33", Bytes(0x80000, 0));
}

void lua_words(std::ostringstream& lua, const char* name, const Bytes& bytes) {
    lua << "local " << name << " = {";
    for (std::size_t b = 0; b + 1 < bytes.size(); b += 2) {
        lua << (bytes[b] << 8 | bytes[b + 1]) << ",";
    }
    lua << "}\n";
}

std::string scene_script(const Judged& s, bool flip_screen) {
    Bytes ram(0x10000, 0);
    const auto place = [&](const Bytes& part, std::size_t at) {
        std::copy(part.begin(), part.end(), ram.begin() + static_cast<std::ptrdiff_t>(at));
    };
    place(s.bg0, 0x0000);
    place(s.text, 0x4000);
    place(s.font, 0x6000);
    place(s.bg1, 0x8000);
    place(s.rows0, 0xC000);
    place(s.rows1, 0xC400);
    Bytes control(16, 0);
    for (int w = 0; w < 6; ++w) {
        showtest::put_word(control, static_cast<std::size_t>(2 * w),
                           static_cast<unsigned>(s.scroll[w % 3][w / 3]) & 0xFFFFu);
    }
    showtest::put_word(control, 14, flip_screen ? 1 : 0);
    // The mixer's registers, one a word's low byte: 4 the text layer's
    // level (high nibble), 5 the bottom layer's and the other's, 6 and 7 the
    // sprite groups'.
    Bytes levels(32, 0);
    levels[9] = static_cast<std::uint8_t>(s.text_level << 4);
    levels[11] = static_cast<std::uint8_t>(s.bg0_level | s.bg1_level << 4);
    levels[13] = static_cast<std::uint8_t>(s.sprite_levels[0] | s.sprite_levels[1] << 4);
    levels[15] = static_cast<std::uint8_t>(s.sprite_levels[2] | s.sprite_levels[3] << 4);
    std::ostringstream lua;
    lua << "local mem = manager.machine.devices[\":maincpu\"].spaces[\"program\"]\n";
    lua_words(lua, "palette", s.palette);
    lua_words(lua, "ram", ram);
    lua_words(lua, "control", control);
    lua_words(lua, "levels", levels);
    lua_words(lua, "list", Bytes(s.list.begin(), s.list.begin() + 66 * 16));
    lua << "local function put(base, words)\n"
           "  for i, word in ipairs(words) do mem:write_u16(base + (i - 1) * 2, word) end\n"
           "end\n"
           "local frame = 0\n"
           "emu.register_frame_done(function()\n"
           "  frame = frame + 1\n"
           "  put(0x200000, palette)\n"
           "  put(0x800000, ram)\n"
           "  put(0x820000, control)\n"
           "  put(0xb00000, levels)\n"
           "  put(0x900000, list)\n"
           "  put(0x908000, list)\n"
           "  if frame == 12 then\n"
           "    manager.machine.video:snapshot()\n"
           "    os.exit(0)\n"
           "  end\n"
           "end)\n";
    return lua.str();
}

TEST(ShowarkMameJudge, ShowarksPictureIsTheSnapshot) {
    const std::optional<std::string> mame = testkit::mame_program();
    if (!mame) {
        GTEST_SKIP() << "Debian's mame is not installed";
    }
    if (!testkit::have_tool("convert")) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    const testkit::TempDir dir;
    for (const unsigned seed : {1u, 2u}) {
        for (const bool flip_screen : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (flip_screen ? ", flipped" : ""));
            const Judged s = random_scene(seed, flip_screen);
            const struct {
                const char* name;
                const Bytes* bytes;
            } parts[] = {{"pal.bin", &s.palette},     {"tiles.rom", &s.tiles},
                         {"sprites.rom", &s.sprites}, {"font.bin", &s.font},
                         {"bg0.map", &s.bg0},         {"bg1.map", &s.bg1},
                         {"text.map", &s.text},       {"rows0.bin", &s.rows0},
                         {"rows1.bin", &s.rows1},     {"list.bin", &s.list}};
            for (const auto& part : parts) {
                testkit::write_bytes(dir / part.name, *part.bytes);
            }
            const std::string scene = scene_text(s, flip_screen);
            testkit::write_bytes(dir / "scene.toml", Bytes(scene.begin(), scene.end()));
            const testkit::RunResult run =
                testkit::run_program(SHOWARK_PATH, {"scene.toml", "out.png"}, dir.path());
            ASSERT_EQ(run.status, 0) << run.errors;
            fs::remove_all(dir / "roms");
            write_rom_set(dir / "roms" / "liquidk", s);
            const std::optional<Bytes> snapshot =
                testkit::mame_snapshot(dir.path(), *mame, "liquidk", scene_script(s, flip_screen));
            ASSERT_TRUE(snapshot) << "MAME took no snapshot";
            const std::optional<Bytes> shown = testkit::rgba_of(dir.path(), "out.png");
            ASSERT_TRUE(shown);
            EXPECT_TRUE(*shown == *snapshot) << "showark's picture differs from MAME's snapshot";
        }
    }
}

} // namespace
