// The screen showark draws, pixel by pixel, against the board's rules as
// written here: a layer pixel at map position (tx, ty) shows at x = tx - 19
// + scroll X, y = ty - 8 + scroll Y (flipped: x = 332 - tx - scroll X, y =
// 247 - ty - scroll Y; the text layer 339 - tx), the map wrapping; visible
// line v takes row scroll word v + 8 (flipped: BG0 247 - v, BG1 v + 24); a
// sprite at X - 0x63, Y - 16 (flipped: 397 - X, 224 - Y, turned); pen 0
// clear, colour bank x 16 + pen.
#include "other_tools.h"
#include "run.h"
#include "scene_art.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace showtest;

int wrap(int value, int size) {
    return ((value % size) + size) % size;
}

// A scene folder holding every part, the scene's TOML written by each case.
class Scene : public ::testing::Test {
  protected:
    testkit::TempDir dir;
    std::vector<LayerCell> bg0 = random_cells(64 * 64, 64, 256, 1);
    std::vector<LayerCell> bg1 = random_cells(64 * 64, 64, 256, 2);
    std::vector<LayerCell> text = random_cells(64 * 64, 256, 64, 3);

    void SetUp() override {
        if (!testkit::have_tool("convert")) {
            GTEST_SKIP() << "ImageMagick's convert is not installed";
        }
        testkit::write_bytes(dir / "palette.bin", place_palette());
        testkit::write_bytes(dir / "tiles.rom", solid_tiles(64));
        testkit::write_bytes(dir / "sprites.rom", solid_sprites(64));
        testkit::write_bytes(dir / "font.bin", solid_font());
        testkit::write_bytes(dir / "bg0.map", layer_map(bg0));
        testkit::write_bytes(dir / "bg1.map", layer_map(bg1));
        testkit::write_bytes(dir / "text.map", text_map(text));
    }

    static std::string parts() {
        return "[palette]\nfile = \"palette.bin\"\nformat = \"xrgb555\"\n"
               "[tiles]\nfiles = [\"tiles.rom\"]\n[sprites]\nfiles = [\"sprites.rom\"]\n"
               "[font]\nfile = \"font.bin\"\n";
    }

    // Runs showark on the scene; the places its picture shows.
    std::vector<int> show(const std::string& scene) {
        testkit::write_bytes(dir / "scene.toml", Bytes(scene.begin(), scene.end()));
        const testkit::RunResult run =
            testkit::run_program(SHOWARK_PATH, {"scene.toml", "out.png"}, dir.path());
        EXPECT_EQ(run.status, 0) << run.errors;
        return places_of(dir.path(), "out.png").value_or(std::vector<int>{});
    }

    // The place of a tile-layer pixel at map position (tx, ty).
    static int tile_place(const std::vector<LayerCell>& cells, int tx, int ty) {
        const LayerCell& cell = cells[static_cast<std::size_t>((ty / 8) * 64 + tx / 8)];
        return cell.bank * 16 + tile_pen(cell.code, ty % 8);
    }
    static int text_place(const std::vector<LayerCell>& cells, int tx, int ty) {
        const LayerCell& cell = cells[static_cast<std::size_t>((ty / 8) * 64 + tx / 8)];
        return cell.bank * 16 + character_pen(cell.code);
    }
};

std::vector<int> screen_of(const std::function<int(int, int)>& place) {
    std::vector<int> screen;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            screen.push_back(place(x, y));
        }
    }
    return screen;
}

// The first pixel that differs, for a message that says where.
std::string first_difference(const std::vector<int>& shown, const std::vector<int>& expected) {
    if (shown.size() != expected.size()) {
        return "the picture has " + std::to_string(shown.size()) + " pixels";
    }
    for (std::size_t p = 0; p < shown.size(); ++p) {
        if (shown[p] != expected[p]) {
            return "(" + std::to_string(p % width) + ", " + std::to_string(p / width) +
                   ") shows place " + std::to_string(shown[p]) + ", not " +
                   std::to_string(expected[p]);
        }
    }
    return "";
}

Bytes rowscroll_words(unsigned seed) {
    std::mt19937 random(seed);
    Bytes words(512, 0);
    for (std::size_t n = 0; n < 256; ++n) {
        put_word(words, 2 * n, static_cast<unsigned>(random() % 0x10000));
    }
    return words;
}

int word_at(const Bytes& words, int n) {
    return words.at(static_cast<std::size_t>(2 * n)) << 8 |
           words.at(static_cast<std::size_t>(2 * n + 1));
}

TEST_F(Scene, ATileLayerScrollsAndWrapsWithItsRowScroll) {
    const Bytes rowscroll = rowscroll_words(7);
    testkit::write_bytes(dir / "rows.bin", rowscroll);
    const struct {
        const char* title;
        bool second; // BG1, else BG0
        bool flip;
        bool rows;
        int scroll_x;
        int scroll_y;
    } cases[] = {
        {"BG0 unscrolled", false, false, false, 0, 0},
        {"BG0 scrolled past the map's edge", false, false, false, 500, -37},
        {"BG1 with row scroll", true, false, true, 13, 260},
        {"BG0 flipped", false, true, false, 100, 3},
        {"BG0 flipped with row scroll", false, true, true, -5, 77},
        {"BG1 flipped with row scroll", true, true, true, 301, -300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const char* layer = c.second ? "bg1" : "bg0";
        std::string scene = std::string(c.flip ? "flip_screen = true\n" : "") + parts() + "[" +
                            layer + "]\nmap = \"" + layer + ".map\"\nscroll = [" +
                            std::to_string(c.scroll_x) + ", " + std::to_string(c.scroll_y) + "]\n";
        if (c.rows) {
            scene += "rowscroll = \"rows.bin\"\n";
        }
        const std::vector<LayerCell>& cells = c.second ? bg1 : bg0;
        const std::vector<int> expected = screen_of([&](int x, int y) {
            int sx = c.scroll_x;
            if (c.rows) {
                sx += word_at(rowscroll, !c.flip ? y + 8 : c.second ? y + 24 : 247 - y);
            }
            const int tx = c.flip ? 332 - x - sx : x + 19 - sx;
            const int ty = c.flip ? 247 - y - c.scroll_y : y + 8 - c.scroll_y;
            return tile_place(cells, wrap(tx, 512), wrap(ty, 512));
        });
        EXPECT_EQ(first_difference(show(scene), expected), "");
    }
}

TEST_F(Scene, TheTextLayerShowsItsFontAboveTheTiles) {
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "not flipped");
        const std::string scene = std::string(flip ? "flip_screen = true\n" : "") + parts() +
                                  "[bg0]\nmap = \"bg0.map\"\n[text]\nmap = \"text.map\"\n"
                                  "scroll = [40, -9]\n";
        const std::vector<int> expected = screen_of([&](int x, int y) {
            const int tx = flip ? 339 - x - 40 : x + 19 - 40;
            const int ty = flip ? 247 - y + 9 : y + 8 + 9;
            const int place = text_place(text, wrap(tx, 512), wrap(ty, 512));
            // Every character here is opaque, so BG0 never shows.
            return place;
        });
        EXPECT_EQ(first_difference(show(scene), expected), "");
    }
}

// A 2 x 2 chain from its top left, entries column by column: the high
// bytes 0x08, 0x78, 0xC8, 0x70 put its tiles at (0, 0), (0, 16), (16, 0),
// (16, 16) from the first entry's place, whatever the later entries' own X
// and Y say.
std::vector<Entry> chained_block(int x, int y, int bank) {
    return {sprite(1, x, y, bank, 0x08), sprite(2, 999, 999, bank, 0x78),
            sprite(3, 999, 999, bank, 0xC8), sprite(4, 999, 999, bank, 0x70)};
}

TEST_F(Scene, SpritesStandWhereTheirEntriesAndChainsPutThem) {
    const struct {
        const char* title;
        bool flip;
        bool enable;
    } cases[] = {
        {"not flipped", false, true}, {"flipped", true, true}, {"never enabled", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<Entry> list;
        if (c.enable) {
            list.push_back(control(false, c.flip));
        }
        list.push_back(sprite(5, 0x63 + 10, 16 + 20, 7));
        list.push_back(sprite(6, 0x63 + 18, 16 + 28, 9)); // in front of the one before
        for (const Entry& entry : chained_block(0x63 + 200, 16 + 100, 33)) {
            list.push_back(entry);
        }
        list.push_back(control(true, c.flip)); // disables what follows
        list.push_back(sprite(7, 0x63 + 150, 16 + 150, 2));
        testkit::write_bytes(dir / "list.bin", sprite_list(list));
        const std::string scene = std::string(c.flip ? "flip_screen = true\n" : "") +
                                  "[palette]\nfile = \"palette.bin\"\nformat = \"xrgb555\"\n"
                                  "[sprites]\nfiles = [\"sprites.rom\"]\nram = \"list.bin\"\n";
        // Each sprite's top left on the screen, in list order.
        struct Shown {
            int code;
            int x;
            int y;
            int bank;
        };
        std::vector<Shown> shown;
        if (c.enable) {
            const auto at = [&](int code, int x, int y, int bank) {
                shown.push_back(c.flip ? Shown{code, 397 - x, 224 - y, bank}
                                       : Shown{code, x - 0x63, y - 16, bank});
            };
            at(5, 0x63 + 10, 16 + 20, 7);
            at(6, 0x63 + 18, 16 + 28, 9);
            at(1, 0x63 + 200, 16 + 100, 33);
            at(2, 0x63 + 200, 16 + 116, 33);
            at(3, 0x63 + 216, 16 + 100, 33);
            at(4, 0x63 + 216, 16 + 116, 33);
        }
        const std::vector<int> expected = screen_of([&](int x, int y) {
            int place = 0;
            for (const Shown& s : shown) {
                if (x >= s.x && x < s.x + 16 && y >= s.y && y < s.y + 16) {
                    place = s.bank * 16 + sprite_pen(s.code);
                }
            }
            return place;
        });
        EXPECT_EQ(first_difference(show(scene), expected), "");
    }
}

// Flipped, a layer's cells are turned too: tile 1's top half shows below
// its bottom half.
TEST_F(Scene, TheFlipScreenTurnsTheCells) {
    const std::vector<LayerCell> ones(64 * 64, LayerCell{1, 3});
    testkit::write_bytes(dir / "ones.map", layer_map(ones));
    const std::string scene = "flip_screen = true\n" + parts() + "[bg0]\nmap = \"ones.map\"\n";
    const std::vector<int> expected = screen_of([&](int x, int y) {
        (void)x;
        const int ty = wrap(247 - y, 512);
        return 3 * 16 + tile_pen(1, ty % 8);
    });
    EXPECT_EQ(first_difference(show(scene), expected), "");
}

// The priority mixer: a sprite pixel shows over the topmost opaque tile
// pixel only where its group's level is strictly greater; a tie goes to the
// tile; where no tile pixel is opaque the sprite is compared with 0.
TEST_F(Scene, ThePriorityMixerGivesTiesToTheTiles) {
    // BG0 opaque on the left half of the map only.
    std::vector<LayerCell> half = bg0;
    for (std::size_t e = 0; e < half.size(); ++e) {
        if (e % 64 >= 20) {
            half[e].code = 0; // tile 0 is all pen 1: made clear below
        }
    }
    Bytes tiles = solid_tiles(64);
    std::fill(tiles.begin(), tiles.begin() + 32, 0);
    testkit::write_bytes(dir / "tiles.rom", tiles);
    testkit::write_bytes(dir / "half.map", layer_map(half));
    // Sprites of the four groups (banks 0x10, 0x50, 0x90, 0xD0) side by
    // side, each across the edge of BG0's opaque part (screen x 141).
    std::vector<Entry> list = {control(false, false)};
    for (int g = 0; g < 4; ++g) {
        list.push_back(sprite(5, 0x63 + 133, 16 + 20 + 40 * g, g * 0x40 + 0x10));
    }
    testkit::write_bytes(dir / "list.bin", sprite_list(list));
    const int levels[4] = {0, 4, 5, 9};
    const std::string scene =
        "[palette]\nfile = \"palette.bin\"\nformat = \"xrgb555\"\n[tiles]\nfiles = "
        "[\"tiles.rom\"]\n[sprites]\nfiles = [\"sprites.rom\"]\nram = \"list.bin\"\n"
        "[bg0]\nmap = \"half.map\"\n[priority]\nbg0 = 5\nsprites = [0, 4, 5, 9]\n";
    const std::vector<int> expected = screen_of([&](int x, int y) {
        const int tx = x + 19;
        const int ty = y + 8;
        const LayerCell& cell = half[static_cast<std::size_t>((ty / 8) * 64 + tx / 8)];
        const int tile = cell.code == 0 ? 0 : cell.bank * 16 + tile_pen(cell.code, ty % 8);
        const int tile_level = tile == 0 ? 0 : 5;
        for (int g = 0; g < 4; ++g) {
            const int top = 20 + 40 * g;
            if (x >= 133 && x < 149 && y >= top && y < top + 16 && levels[g] > tile_level) {
                return (g * 0x40 + 0x10) * 16 + sprite_pen(5);
            }
        }
        return tile;
    });
    EXPECT_EQ(first_difference(show(scene), expected), "");
}

// Without the mixer: BG0 at the bottom, then BG1, the sprites, the text
// layer on top; bg1_below_bg0 puts BG1 under BG0.
TEST_F(Scene, TheFixedOrderStacksTheLayers) {
    // Each layer opaque on a band of columns of its own, overlapping.
    const auto band = [](std::vector<LayerCell> cells, int first, int last) {
        for (std::size_t e = 0; e < cells.size(); ++e) {
            const int column = static_cast<int>(e % 64);
            if (column < first || column > last) {
                cells[e].code = 0;
            }
        }
        return cells;
    };
    const std::vector<LayerCell> b0 = band(bg0, 0, 30);
    const std::vector<LayerCell> b1 = band(bg1, 10, 40);
    const std::vector<LayerCell> tx = band(text, 25, 50);
    Bytes tiles = solid_tiles(64);
    std::fill(tiles.begin(), tiles.begin() + 32, 0);
    Bytes font = solid_font();
    std::fill(font.begin(), font.begin() + 16, 0);
    testkit::write_bytes(dir / "tiles.rom", tiles);
    testkit::write_bytes(dir / "font.bin", font);
    testkit::write_bytes(dir / "b0.map", layer_map(b0));
    testkit::write_bytes(dir / "b1.map", layer_map(b1));
    testkit::write_bytes(dir / "t.map", text_map(tx));
    const std::vector<Entry> list = {control(false, false), sprite(5, 0x63 + 150, 16 + 50, 77)};
    testkit::write_bytes(dir / "list.bin", sprite_list(list));
    for (const bool below : {false, true}) {
        SCOPED_TRACE(below ? "BG1 below BG0" : "BG0 below BG1");
        const std::string scene =
            std::string(below ? "bg1_below_bg0 = true\n" : "") +
            "[palette]\nfile = \"palette.bin\"\nformat = \"xrgb555\"\n[tiles]\nfiles = "
            "[\"tiles.rom\"]\n[sprites]\nfiles = [\"sprites.rom\"]\nram = \"list.bin\"\n"
            "[font]\nfile = \"font.bin\"\n[bg0]\nmap = \"b0.map\"\n[bg1]\nmap = \"b1.map\"\n"
            "[text]\nmap = \"t.map\"\n";
        const std::vector<int> expected = screen_of([&](int x, int y) {
            const int mx = x + 19;
            const int my = y + 8;
            const std::size_t e = static_cast<std::size_t>((my / 8) * 64 + mx / 8);
            const int p0 = b0[e].code == 0 ? 0 : b0[e].bank * 16 + tile_pen(b0[e].code, my % 8);
            const int p1 = b1[e].code == 0 ? 0 : b1[e].bank * 16 + tile_pen(b1[e].code, my % 8);
            const int pt = tx[e].code == 0 ? 0 : tx[e].bank * 16 + character_pen(tx[e].code);
            const int ps = x >= 150 && x < 166 && y >= 50 && y < 66 ? 77 * 16 + sprite_pen(5) : 0;
            int place = 0;
            for (const int p :
                 below ? std::vector<int>{p1, p0, ps, pt} : std::vector<int>{p0, p1, ps, pt}) {
                if (p != 0) {
                    place = p;
                }
            }
            return place;
        });
        EXPECT_EQ(first_difference(show(scene), expected), "");
    }
}

} // namespace
