// The judge: Debian's MAME shows the scene's RAM images, and showark's
// picture must equal the snapshot pixel for pixel.
//
// Which game judges which case:
// - Liquid Kids ("liquidk": one tile chip of 64 x 64 layers, palette RAM in
//   rgbx444, the sprites in two 512 KB halves as the kit writes them, and
//   the priority mixer) judges the two tile layers with their scrolls and
//   row scroll, the text layer and its font, 64 sprite entries with chains
//   and every priority group, the priority levels, and the flip-screen on
//   and off.
// - Cameltry ("cameltry": the one game whose driver maps the tile chip's
//   double-width RAM) judges double width: the 128 x 64 layers, their row
//   scroll, the 128 x 32 text layer and its characters at their
//   double-width places, plain and flipped. Flipped, its BG1 is hidden: MAME
//   shows a flipped BG1 in double width 512 pixels away from BG0's rule,
//   its own artefact, which showark does not follow. The game's mixer
//   stacks the tile layers by their levels, so its levels keep BG0, BG1 and
//   the text layer in their fixed order; its rotating layer's chip is left
//   zero and draws nothing.
// - Final Blow ("finalb": the earliest board, without the priority mixer,
//   its palette chip written through an address and a data port in
//   xbgr555, tile offsets 1, 0 and one hidden sprite pixel) judges the fixed
//   order (BG0, BG1, the sprites, the text layer on top), bg1_below_bg0 and
//   a scene's board = "finalb". Its sprites take 6 bits a pixel and colour
//   c as the colours from (c / 4) x 64: the judge's sprite colours are
//   multiples of 4, where that is bank c's 16 colours.
// The other palette formats are left to the tests written from the rules.
//
// What each synthetic set holds: a program that only waits, the scene's
// tile space and sprite space in the game's chip files, zeros elsewhere
// (Cameltry has no tile chip file: the script writes the tile space into
// the chip's region before the first frame). The Lua script writes the
// palette, the tile chip's RAM, its control words, the mixer's levels and
// the sprite list into both lists, every frame, then takes a snapshot.
#include "mame.h"
#include "run.h"
#include "scene_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using showtest::Bytes;

// What a game's board has and where its main CPU finds it, from the
// game's address map in MAME's driver.
struct Game {
    const char* name;
    unsigned tile_ram;
    unsigned tile_control;
    unsigned sprite_ram;
    unsigned palette;     // palette RAM, or the palette chip's address port
    bool palette_ports;   // a palette chip of address and data ports
    unsigned mixer;       // the priority mixer's registers; 0: none
    bool double_width;    // the scenes lay the layers out double width
    int tile_codes;       // the tiles the game's tile space holds
    int sprite_codes;     // the sprites its sprite chips hold
    unsigned colour_step; // the sprite colours the scenes take are multiples of it
    const char* board;    // the scene's board; none: the common board
};

const Game liquidk{.name = "liquidk",
                   .tile_ram = 0x800000,
                   .tile_control = 0x820000,
                   .sprite_ram = 0x900000,
                   .palette = 0x200000,
                   .palette_ports = false,
                   .mixer = 0xB00000,
                   .double_width = false,
                   .tile_codes = 0x4000,
                   .sprite_codes = 0x2000,
                   .colour_step = 1,
                   .board = nullptr};
const Game cameltry{.name = "cameltry",
                    .tile_ram = 0x800000,
                    .tile_control = 0x820000,
                    .sprite_ram = 0x900000,
                    .palette = 0x200000,
                    .palette_ports = false,
                    .mixer = 0xD00000,
                    .double_width = true,
                    .tile_codes = 0x4000,
                    .sprite_codes = 0x1000,
                    .colour_step = 1,
                    .board = nullptr};
const Game finalb{.name = "finalb",
                  .tile_ram = 0x800000,
                  .tile_control = 0x820000,
                  .sprite_ram = 0x900000,
                  .palette = 0x200000,
                  .palette_ports = true,
                  .mixer = 0,
                  .double_width = false,
                  .tile_codes = 0x2000,
                  .sprite_codes = 0x2000,
                  .colour_step = 4,
                  .board = "finalb"};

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
    bool bg1_shown = true;
    bool bg1_below_bg0 = false;
};

Judged random_scene(const Game& game, unsigned seed, bool flip_screen) {
    std::mt19937 random(seed);
    const auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    const auto bytes = [&](std::size_t n) {
        Bytes b(n);
        for (auto& byte : b) {
            byte = static_cast<std::uint8_t>(below(256));
        }
        return b;
    };
    const bool wide = game.double_width;
    const auto tile_codes = static_cast<unsigned>(game.tile_codes);
    const auto sprite_codes = static_cast<unsigned>(game.sprite_codes - 1);
    Judged s;
    s.palette = bytes(8192);
    for (std::size_t b = 1; b < s.palette.size(); b += 2) {
        if (game.palette_ports) {
            s.palette[b - 1] &= 0x7F; // xbgr555: the top bit holds nothing
        } else {
            s.palette[b] &= 0xF0; // rgbx444: the low nibble holds nothing
        }
    }
    s.tiles = bytes(0x80000);
    s.sprites = bytes(0x100000);
    s.font = bytes(4096);
    const std::size_t cells = wide ? 8192 : 4096;
    const auto layer = [&] {
        Bytes map(cells * 4);
        for (std::size_t e = 0; e < cells; ++e) {
            showtest::put_word(map, 4 * e, below(256) | below(4) << 14);
            showtest::put_word(map, 4 * e + 2, below(tile_codes));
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
            showtest::put_word(words, 2 * n, below(wide ? 1024 : 512));
        }
        return words;
    };
    s.rows0 = rows();
    s.rows1 = rows();
    const auto colour = [&] {
        return static_cast<int>(below(256) / game.colour_step * game.colour_step);
    };
    std::vector<showtest::Entry> entries = {showtest::control(false, flip_screen)};
    while (entries.size() < 65) {
        const int bank = colour();
        if (entries.size() % 8 == 1) {
            const int x = 0x40 + static_cast<int>(below(0x160));
            const int y = static_cast<int>(below(0xF0));
            for (const unsigned high : {0x08u, 0x78u, 0xC8u, 0x70u}) {
                entries.push_back(
                    showtest::sprite(1 + static_cast<int>(below(sprite_codes)), x, y, bank, high));
            }
        } else {
            showtest::Entry entry = showtest::sprite(1 + static_cast<int>(below(sprite_codes)),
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
    if (wide) {
        // Cameltry's mixer stacks the layers by level: levels in the fixed
        // order keep them where the tile chip stacks them.
        int levels[3] = {s.bg0_level, s.bg1_level, s.text_level};
        std::sort(std::begin(levels), std::end(levels));
        s.bg0_level = levels[0];
        s.bg1_level = levels[1];
        s.text_level = levels[2];
        s.bg1_shown = !flip_screen;
    }
    return s;
}

std::string scene_text(const Game& game, const Judged& s, bool flip_screen) {
    std::ostringstream toml;
    const auto scroll = [&](int layer) {
        return "scroll = [" + std::to_string(s.scroll[layer][0]) + ", " +
               std::to_string(s.scroll[layer][1]) + "]\n";
    };
    const std::string layout = game.double_width ? "layout = \"128x64\"\n" : "";
    if (game.board != nullptr) {
        toml << "board = \"" << game.board << "\"\n";
    }
    toml << "flip_screen = " << (flip_screen ? "true" : "false") << "\n"
         << "double_width = " << (game.double_width ? "true" : "false") << "\n"
         << "bg1_below_bg0 = " << (s.bg1_below_bg0 ? "true" : "false") << "\n"
         << "[palette]\nfile = \"pal.bin\"\n"
         << (game.palette_ports ? "format = \"xbgr555\"\n" : "")
         << "[tiles]\nfiles = [\"tiles.rom\"]\n"
         << "[sprites]\nfiles = [\"sprites.rom\"]\nram = \"list.bin\"\n"
         << "[font]\nfile = \"font.bin\"\n"
         << "[bg0]\nmap = \"bg0.map\"\n"
         << layout << scroll(0) << "rowscroll = \"rows0.bin\"\n";
    if (s.bg1_shown) {
        toml << "[bg1]\nmap = \"bg1.map\"\n"
             << layout << scroll(1) << "rowscroll = \"rows1.bin\"\n";
    }
    toml << "[text]\nmap = \"text.map\"\n" << scroll(2);
    if (game.mixer != 0) {
        toml << "[priority]\nbg0 = " << s.bg0_level << "\nbg1 = " << s.bg1_level
             << "\ntext = " << s.text_level << "\nsprites = [" << s.sprite_levels[0] << ", "
             << s.sprite_levels[1] << ", " << s.sprite_levels[2] << ", " << s.sprite_levels[3]
             << "]\n";
    }
    return toml.str();
}

// A program's chips: the even bytes and the odd.
void write_program(const fs::path& folder, const char* even_name, const char* odd_name) {
    const Bytes program = testkit::waiting_program(0x40000, 0x00110000);
    Bytes even;
    Bytes odd;
    for (std::size_t b = 0; b < program.size(); b += 2) {
        even.push_back(program[b]);
        odd.push_back(program[b + 1]);
    }
    testkit::write_bytes(folder / even_name, even);
    testkit::write_bytes(folder / odd_name, odd);
}

// `count` bytes of every other byte from `first`.
Bytes every_other(const Bytes& bytes, std::size_t first, std::size_t count) {
    Bytes lane;
    for (std::size_t b = first; b < bytes.size() && lane.size() < count; b += 2) {
        lane.push_back(bytes[b]);
    }
    return lane;
}

Bytes first_part(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// The game's files, with the names and sizes its driver loads.
void write_rom_set(const Game& game, const fs::path& folder, const Judged& s) {
    fs::create_directories(folder);
    const std::string name = game.name;
    const auto zeros = [&](const char* file, std::size_t size) {
        testkit::write_bytes(folder / file, Bytes(size, 0));
    };
    if (name == "liquidk") {
        write_program(folder, "c49-09.ic47", "c49-11.ic48");
        zeros("c49-10.ic45", 0x20000);
        zeros("c49-12.ic46", 0x20000);
        testkit::write_bytes(folder / "c49-03.ic76", s.tiles);
        testkit::write_bytes(folder / "c49-01.ic54", first_part(s.sprites, 0x80000));
        testkit::write_bytes(folder / "c49-02.ic53",
                             Bytes(s.sprites.begin() + 0x80000, s.sprites.end()));
        zeros("c49-08.ic32", 0x10000);
        zeros("c49-04.ic33", 0x80000);
    } else if (name == "cameltry") {
        write_program(folder, "c38-11", "c38-14");
        testkit::write_bytes(folder / "c38-01.bin", first_part(s.sprites, 0x80000));
        zeros("c38-02.bin", 0x20000);
        zeros("c38-08.bin", 0x10000);
        zeros("c38-03.bin", 0x20000);
    } else {
        // The tile image's even bytes in b82-06, its odd in b82-07; the
        // sprite space's even bytes in b82-03, its odd in b82-04; the extra
        // bit planes zero.
        write_program(folder, "b82-09.10", "b82-17.11");
        testkit::write_bytes(folder / "b82-06.19", every_other(s.tiles, 0, 0x20000));
        testkit::write_bytes(folder / "b82-07.18", every_other(s.tiles, 1, 0x20000));
        testkit::write_bytes(folder / "b82-03.5", every_other(s.sprites, 0, 0x80000));
        testkit::write_bytes(folder / "b82-04.4", every_other(s.sprites, 1, 0x80000));
        zeros("b82-05.3", 0x80000);
        zeros("b82_10.16", 0x10000);
        zeros("b82-02.1", 0x80000);
        zeros("b82-01.2", 0x80000);
        for (const char* pld : {"tibpal16l8.ic41", "tibpal16l8.ic42", "tibpal16l8.ic51"}) {
            zeros(pld, 260);
        }
        for (const char* pld : {"gal16v8.ic13", "gal16v8.ic35"}) {
            zeros(pld, 279);
        }
    }
}

void lua_words(std::ostringstream& lua, const char* name, const Bytes& bytes) {
    lua << "local " << name << " = {";
    for (std::size_t b = 0; b + 1 < bytes.size(); b += 2) {
        lua << (bytes[b] << 8 | bytes[b + 1]) << ",";
    }
    lua << "}\n";
}

// The tile chip's RAM as the scene lays it out: the 64 x 64 layout, or the
// double-width one (BG0 and BG1 128 x 64 at 0x00000 and 0x08000, the row
// scroll at 0x10000 and 0x10400, the characters at 0x11000, the text layer
// 128 x 32 at 0x12000).
Bytes tile_chip_ram(const Game& game, const Judged& s) {
    Bytes ram(game.double_width ? 0x14000 : 0x10000, 0);
    const auto place = [&](const Bytes& part, std::size_t at) {
        std::copy(part.begin(), part.end(), ram.begin() + static_cast<std::ptrdiff_t>(at));
    };
    if (game.double_width) {
        place(s.bg0, 0x00000);
        place(s.bg1, 0x08000);
        place(s.rows0, 0x10000);
        place(s.rows1, 0x10400);
        place(s.font, 0x11000);
        place(s.text, 0x12000);
    } else {
        place(s.bg0, 0x0000);
        place(s.text, 0x4000);
        place(s.font, 0x6000);
        place(s.bg1, 0x8000);
        place(s.rows0, 0xC000);
        place(s.rows1, 0xC400);
    }
    return ram;
}

std::string hex(unsigned address) {
    std::ostringstream text;
    text << "0x" << std::hex << address;
    return text.str();
}

std::string scene_script(const Game& game, const Judged& s, bool flip_screen) {
    Bytes control(16, 0);
    for (int w = 0; w < 6; ++w) {
        showtest::put_word(control, static_cast<std::size_t>(2 * w),
                           static_cast<unsigned>(s.scroll[w % 3][w / 3]) & 0xFFFFu);
    }
    // Word 6: bit 1 hides BG1, bit 3 puts it below BG0, bit 4 double width.
    showtest::put_word(control, 12,
                       (s.bg1_shown ? 0u : 0x02u) | (s.bg1_below_bg0 ? 0x08u : 0u) |
                           (game.double_width ? 0x10u : 0u));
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
    if (std::string(game.name) == "cameltry") {
        // The tile space into the tile chip's region, each word as MAME
        // loads a word-swapped chip, before a frame decodes a tile of it.
        lua << "local region = manager.machine.memory.regions[\":tc0100scn_1\"]\n"
               "local file = io.open(\"tiles.rom\", \"rb\")\n"
               "local data = file:read(\"a\")\n"
               "file:close()\n"
               "for i = 1, #data, 2 do\n"
               "  local low, high = data:byte(i, i + 1)\n"
               "  region:write_u8(i - 1, high)\n"
               "  region:write_u8(i, low)\n"
               "end\n";
    }
    lua_words(lua, "palette", s.palette);
    lua_words(lua, "ram", tile_chip_ram(game, s));
    lua_words(lua, "control", control);
    lua_words(lua, "levels", levels);
    lua_words(lua, "list", first_part(s.list, 66 * 16));
    lua << "local function put(base, words)\n"
           "  for i, word in ipairs(words) do mem:write_u16(base + (i - 1) * 2, word) end\n"
           "end\n";
    if (game.palette_ports) {
        // The palette chip: an address port, then a data port, a colour at
        // a time.
        lua << "local function put_palette()\n"
               "  for i, word in ipairs(palette) do\n"
               "    mem:write_u16("
            << hex(game.palette) << ", 2 * (i - 1))\n"
            << "    mem:write_u16(" << hex(game.palette + 2) << ", word)\n"
            << "  end\n"
               "end\n";
    } else {
        lua << "local function put_palette() put(" << hex(game.palette) << ", palette) end\n";
    }
    lua << "local frame = 0\n"
           "emu.register_frame_done(function()\n"
           "  frame = frame + 1\n"
           "  put_palette()\n"
        << "  put(" << hex(game.tile_ram) << ", ram)\n"
        << "  put(" << hex(game.tile_control) << ", control)\n";
    if (game.mixer != 0) {
        lua << "  put(" << hex(game.mixer) << ", levels)\n";
    }
    lua << "  put(" << hex(game.sprite_ram) << ", list)\n"
        << "  put(" << hex(game.sprite_ram + 0x8000) << ", list)\n"
        << "  if frame == 12 then\n"
           "    manager.machine.video:snapshot()\n"
           "    os.exit(0)\n"
           "  end\n"
           "end)\n";
    return lua.str();
}

struct Case {
    unsigned seed;
    bool flip_screen;
    bool bg1_below_bg0;
};

void judge(const Game& game, const std::vector<Case>& cases) {
    const std::optional<std::string> mame = testkit::mame_program();
    if (!mame) {
        GTEST_SKIP() << "Debian's mame is not installed";
    }
    if (!testkit::have_tool("convert")) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    const testkit::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(game.name) + ", seed " + std::to_string(c.seed) +
                     (c.flip_screen ? ", flipped" : "") + (c.bg1_below_bg0 ? ", BG1 below" : ""));
        Judged s = random_scene(game, c.seed, c.flip_screen);
        s.bg1_below_bg0 = c.bg1_below_bg0;
        const struct {
            const char* name;
            const Bytes* bytes;
        } parts[] = {{"pal.bin", &s.palette}, {"tiles.rom", &s.tiles}, {"sprites.rom", &s.sprites},
                     {"font.bin", &s.font},   {"bg0.map", &s.bg0},     {"bg1.map", &s.bg1},
                     {"text.map", &s.text},   {"rows0.bin", &s.rows0}, {"rows1.bin", &s.rows1},
                     {"list.bin", &s.list}};
        for (const auto& part : parts) {
            testkit::write_bytes(dir / part.name, *part.bytes);
        }
        const std::string scene = scene_text(game, s, c.flip_screen);
        testkit::write_bytes(dir / "scene.toml", Bytes(scene.begin(), scene.end()));
        const testkit::RunResult run =
            testkit::run_program(SHOWARK_PATH, {"scene.toml", "out.png"}, dir.path());
        ASSERT_EQ(run.status, 0) << run.errors;
        fs::remove_all(dir / "roms");
        write_rom_set(game, dir / "roms" / game.name, s);
        const std::optional<Bytes> snapshot = testkit::mame_snapshot(
            dir.path(), *mame, game.name, scene_script(game, s, c.flip_screen));
        ASSERT_TRUE(snapshot) << "MAME took no snapshot";
        const std::optional<Bytes> shown = testkit::rgba_of(dir.path(), "out.png");
        ASSERT_TRUE(shown);
        EXPECT_TRUE(*shown == *snapshot) << "showark's picture differs from MAME's snapshot";
    }
}

TEST(ShowarkMameJudge, ShowarksPictureIsTheSnapshot) {
    judge(liquidk, {{1, false, false}, {1, true, false}, {2, false, false}, {2, true, false}});
}

TEST(ShowarkMameJudge, DoubleWidthIsTheSnapshot) {
    judge(cameltry, {{3, false, false}, {3, true, false}, {4, false, false}});
}

TEST(ShowarkMameJudge, TheFixedOrderOfABoardWithoutTheMixerIsTheSnapshot) {
    judge(finalb, {{5, false, false}, {5, true, false}, {6, false, true}, {6, true, true}});
}

} // namespace
