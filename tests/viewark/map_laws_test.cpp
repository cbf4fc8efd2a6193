// The laws that tie scenark and viewark map together, on random pictures
// and maps: a picture converted to tiles, banks and a layer map and drawn
// back is the same picture, its colours at the palette format's depth and
// its clear pixels colour 0; a picture of indices drawn back converts again
// to the very same files; a Tiled map drawn back is the picture Tiled's own
// renderer draws of it.
//
// The pictures are compared as ImageMagick reads them, never through the
// kit's decoders. The board's rules the expectations follow: palette RAM is
// banks of 16 colours for every layer; a picture of indices gives a cell the
// bank index >> 4 and each pixel the pen index & 15 (a text-layer character
// has pens 0 to 3, the first 4 colours of its bank); a picture of colours
// has its colours packed into banks whose colour 0 is black.
#include "files.h"
#include "other_tools.h"
#include "pcx_writer.h"
#include "program_test.h"
#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

struct PaletteFormat {
    const char* name;
    int bits; // of a channel
};

constexpr std::array<PaletteFormat, 4> palette_formats = {
    {{"rgbx444", 4}, {"rgbx444-lsb", 5}, {"xrgb555", 5}, {"xbgr555", 5}}};

// A channel kept at the format's depth and widened back to 8 bits: 4 bits
// as v x 17, 5 bits as v << 3 | v >> 2.
std::uint8_t at_depth(std::uint8_t channel, int bits) {
    if (bits == 4) {
        return static_cast<std::uint8_t>((channel >> 4) * 17);
    }
    const unsigned v = channel >> 3u;
    return static_cast<std::uint8_t>(v << 3 | v >> 2);
}

// The pixels of the picture made, and of the layer it is shown on.
struct Picture {
    int columns = 0; // cells
    int rows = 0;
    Bytes pixels;     // indices, or red, green, blue, alpha a pixel
    Bytes palette;    // 768 bytes for indices
    Bytes background; // the layer's colour past the picture: red, green, blue
};

int width_of(const Picture& picture) {
    return 8 * picture.columns;
}

int height_of(const Picture& picture) {
    return 8 * picture.rows;
}

// The colour the picture's pixel must be drawn back in, at the depth.
std::array<std::uint8_t, 3> expected_colour(const Picture& picture, bool indexed, std::size_t pixel,
                                            int bits) {
    std::array<std::uint8_t, 3> colour{};
    if (indexed) {
        const std::size_t index = picture.pixels[pixel];
        for (std::size_t c = 0; c < 3; ++c) {
            colour[c] = at_depth(picture.palette[3 * index + c], bits);
        }
    } else if (picture.pixels[4 * pixel + 3] >= 128) {
        for (std::size_t c = 0; c < 3; ++c) {
            colour[c] = at_depth(picture.pixels[4 * pixel + c], bits);
        }
    }
    return colour;
}

// A random picture drawn from a few random cells, each placed mirrored as
// chance says, so that cells repeat exactly and as mirror images. A cell's
// pens are 0 to 15, or 0 to 3 for the text layer; pen 0 is clear.
// Indices: every cell in one bank of 16, the banks 0 to banks - 1 all used.
// Colours: every cell in one colour set of 15 (3 for text) from a few sets.
Picture random_picture(bool indexed, bool text, std::mt19937& random) {
    Picture picture;
    picture.columns = static_cast<int>(random() % 10 + 2);
    picture.rows = static_cast<int>(random() % 7 + 2);
    const unsigned pens = text ? 4u : 16u;
    const auto cells = static_cast<std::size_t>(picture.columns * picture.rows);
    std::vector<Bytes> drawings(random() % 6 + 2, Bytes(64));
    for (Bytes& drawing : drawings) {
        for (std::uint8_t& pen : drawing) {
            pen = static_cast<std::uint8_t>(random() % 5 == 0 ? 0 : random() % pens);
        }
    }
    const std::size_t banks = std::min<std::size_t>(random() % 4 + 1, cells);
    std::vector<Bytes> sets(banks, Bytes(3 * 15));
    for (Bytes& set : sets) {
        for (std::uint8_t& channel : set) {
            channel = static_cast<std::uint8_t>(random());
        }
    }
    picture.palette.resize(768);
    for (std::uint8_t& channel : picture.palette) {
        channel = static_cast<std::uint8_t>(random());
    }
    const int width = width_of(picture);
    picture.pixels.assign(static_cast<std::size_t>(width * height_of(picture)) * (indexed ? 1 : 4),
                          0);
    for (std::size_t cell = 0; cell < cells; ++cell) {
        const Bytes& drawing = drawings[random() % drawings.size()];
        const auto flips = static_cast<unsigned>(random() % 4);
        const std::size_t bank = cell < banks ? cell : random() % banks;
        const int left = static_cast<int>(cell) % picture.columns * 8;
        const int top = static_cast<int>(cell) / picture.columns * 8;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int from_x = (flips & 1) != 0 ? 7 - x : x;
                const int from_y = (flips & 2) != 0 ? 7 - y : y;
                const std::uint8_t pen = drawing[static_cast<std::size_t>(from_y * 8 + from_x)];
                const auto at = static_cast<std::size_t>((top + y) * width + left + x);
                if (indexed) {
                    picture.pixels[at] = static_cast<std::uint8_t>(16 * bank + pen);
                } else if (pen != 0) {
                    for (std::size_t c = 0; c < 3; ++c) {
                        picture.pixels[4 * at + c] = sets[bank][3 * (pen - 1u) + c];
                    }
                    picture.pixels[4 * at + 3] = 255;
                }
            }
        }
    }
    // The layer past the picture shows the blank tile, pen 0 of bank 0.
    picture.background = {0, 0, 0};
    if (indexed) {
        picture.background.assign(picture.palette.begin(), picture.palette.begin() + 3);
    }
    return picture;
}

struct Layout {
    const char* name;
    int columns; // of the whole layer; 0 for the picture's own
    int rows;
};

constexpr std::array<Layout, 3> layouts = {
    {{"picture", 0, 0}, {"64x64", 64, 64}, {"128x64", 128, 64}}};
constexpr std::array<const char*, 3> dedup_modes = {"none", "exact", "flips"};

// One run of the law: the options both programs take.
struct Law {
    bool indexed;
    bool text;
    bool upright;
    const char* dedup;
    Layout layout;
    PaletteFormat format;
};

std::string label_of(const Law& law) {
    return std::string(law.indexed ? "indices" : "colours") + (law.text ? " --text" : "") +
           (law.upright ? " --upright" : "") + " --dedup " + law.dedup + " --layout " +
           law.layout.name + " --palette-format " + law.format.name;
}

class MapLaws : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testkit::have_tool("convert")) {
            GTEST_SKIP() << "ImageMagick's convert is not installed; the pictures cannot be "
                            "written or read apart from the kit";
        }
    }

    testkit::RunResult run(const char* program, const std::vector<std::string>& args) {
        return testkit::run_program(program, args, dir.path());
    }

    // scenark's options for the law, then its arguments.
    std::vector<std::string> scenark_args(const Law& law, const std::string& infile,
                                          const std::string& prefix) {
        std::vector<std::string> args = {"--dedup",       law.dedup,          "--layout",
                                         law.layout.name, "--palette-format", law.format.name};
        if (law.upright) {
            args.push_back("--upright");
        }
        if (law.text) {
            args.push_back("--text");
        } else {
            args.push_back("0");
        }
        args.insert(args.end(), {infile, prefix + ".rom", prefix + ".map", prefix + ".pal"});
        return args;
    }

    // Converts the picture and draws its map back; the drawn picture's
    // RGBA, or none after a failure reported here.
    std::optional<Bytes> convert_and_draw(const Law& law, const Picture& picture,
                                          const std::string& infile) {
        for (const char* name : {"scene.rom", "scene.map", "scene.pal", "drawn.png"}) {
            std::filesystem::remove(dir / name);
        }
        const testkit::RunResult converted = run(SCENARK_PATH, scenark_args(law, infile, "scene"));
        if (converted.status != 0) {
            ADD_FAILURE() << label_of(law) << ": scenark\n" << converted.output;
            return std::nullopt;
        }
        std::vector<std::string> args = {"map", "-p", "scene.pal", "--palette-format",
                                         law.format.name};
        if (law.layout.columns == 0) {
            args.insert(args.end(), {"-c", std::to_string(picture.columns)});
        } else {
            args.insert(args.end(), {"--layout", law.layout.name});
        }
        if (law.upright) {
            args.push_back("--upright");
        }
        if (law.text) {
            args.push_back("--text");
        }
        args.insert(args.end(), {"scene.map", "scene.rom", "drawn.png"});
        const testkit::RunResult drawn = run(VIEWARK_PATH, args);
        if (drawn.status != 0) {
            ADD_FAILURE() << label_of(law) << ": viewark\n" << drawn.output;
            return std::nullopt;
        }
        std::optional<Bytes> rgba = testkit::rgba_of(dir.path(), "drawn.png");
        if (!rgba) {
            ADD_FAILURE() << label_of(law) << ": ImageMagick could not read drawn.png";
        }
        return rgba;
    }

    // The drawn layer shows the picture at its top left and the blank tile
    // everywhere else; the first pixel that differs fails.
    ::testing::AssertionResult same_picture(const Law& law, const Picture& picture,
                                            const Bytes& drawn) {
        const int width = law.layout.columns == 0 ? width_of(picture) : 8 * law.layout.columns;
        const int height = law.layout.columns == 0 ? height_of(picture) : 8 * law.layout.rows;
        if (drawn.size() != static_cast<std::size_t>(width * height * 4)) {
            return ::testing::AssertionFailure()
                   << label_of(law) << ": " << drawn.size() << " bytes of RGBA drawn, not " << width
                   << " x " << height << " pixels";
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::array<std::uint8_t, 3> want{};
                if (x < width_of(picture) && y < height_of(picture)) {
                    want = expected_colour(picture, law.indexed,
                                           static_cast<std::size_t>(y * width_of(picture) + x),
                                           law.format.bits);
                } else {
                    for (std::size_t c = 0; c < 3; ++c) {
                        want[c] = at_depth(picture.background[c], law.format.bits);
                    }
                }
                const auto at = static_cast<std::size_t>((y * width + x) * 4);
                const std::array<std::uint8_t, 3> got = {drawn[at], drawn[at + 1], drawn[at + 2]};
                if (got != want || drawn[at + 3] != 255) {
                    return ::testing::AssertionFailure()
                           << label_of(law) << ": (" << x << ", " << y << ") is " << int{got[0]}
                           << "," << int{got[1]} << "," << int{got[2]} << "," << int{drawn[at + 3]}
                           << ", not " << int{want[0]} << "," << int{want[1]} << ","
                           << int{want[2]};
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    // The picture drawn back from a map of the picture's own size converts
    // again, with the same options, to the same tiles, map and palette.
    void expect_converts_back(const Law& law) {
        for (const char* name : {"again.rom", "again.map", "again.pal"}) {
            std::filesystem::remove(dir / name);
        }
        const testkit::RunResult again = run(SCENARK_PATH, scenark_args(law, "drawn.png", "again"));
        ASSERT_EQ(again.status, 0) << label_of(law) << ": the drawn picture\n" << again.output;
        for (const char* ending : {".rom", ".map", ".pal"}) {
            EXPECT_TRUE(
                testkit::same_bytes(testkit::read_bytes(dir / (std::string("again") + ending)),
                                    testkit::read_bytes(dir / (std::string("scene") + ending))))
                << label_of(law) << ": " << ending;
        }
    }

    // Every dedup mode, both orientations and the three layouts, the palette
    // formats in turn, each on a picture of its own.
    void check_laws(bool indexed, bool text, unsigned seed) {
        std::mt19937 random(seed);
        std::size_t turn = 0;
        for (const char* dedup : dedup_modes) {
            for (const bool upright : {false, true}) {
                for (const Layout& layout : layouts) {
                    const Law law = {indexed, text,
                                     upright, dedup,
                                     layout,  palette_formats[turn++ % palette_formats.size()]};
                    const Picture picture = random_picture(indexed, text, random);
                    const int width = width_of(picture);
                    const int height = height_of(picture);
                    std::string infile = "picture.png";
                    if (indexed) {
                        std::array<std::uint8_t, 768> palette{};
                        std::copy(picture.palette.begin(), picture.palette.end(), palette.begin());
                        infile = "picture.pcx";
                        testkit::write_bytes(
                            dir / infile, testkit::pcx_256(width, height, picture.pixels, palette));
                    } else {
                        ASSERT_TRUE(testkit::write_rgba_png(dir.path(), infile, width, height,
                                                            picture.pixels));
                    }
                    const std::optional<Bytes> drawn = convert_and_draw(law, picture, infile);
                    if (!drawn) {
                        continue;
                    }
                    EXPECT_TRUE(same_picture(law, picture, *drawn));
                    if (indexed && layout.columns == 0) {
                        expect_converts_back(law);
                    }
                }
            }
        }
    }

    // A Tiled map made as a user makes it: a TMX of random cells, some mirrored
    // and some empty, over a tileset image of random pixels, about one in six
    // clear; with `keyed`, those are magenta instead and the TMX names magenta
    // its transparent colour (`trans`), as art without alpha does. Tiled exports
    // it as JSON, scenark converts the export (and, keyed, the TMX itself), and
    // viewark must draw the picture that Tiled's renderer draws of the TMX at
    // scale 1 (clear as colour 0).
    void check_tiled_law(bool keyed, unsigned seed) {
        std::mt19937 random(seed);
        constexpr int columns = 20;
        constexpr int rows = 14;
        // 4 x 2 tiles, each row of tiles from its own ten colours.
        Bytes tileset(32 * 16 * 4);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                const auto at = static_cast<std::size_t>((y * 32 + x) * 4);
                const auto pick = static_cast<unsigned>(random() % 12);
                if (pick < 10) {
                    const unsigned group = y < 8 ? 0u : 1u;
                    tileset[at] = static_cast<std::uint8_t>(pick * 0x19 + 0x03);
                    tileset[at + 1] = static_cast<std::uint8_t>(group * 0x70 + 0x41);
                    tileset[at + 2] = static_cast<std::uint8_t>(0xE7 - pick * 0x13);
                    tileset[at + 3] = 255;
                } else if (keyed) {
                    tileset[at] = 0xFF;
                    tileset[at + 2] = 0xFF;
                    tileset[at + 3] = 255;
                }
            }
        }
        ASSERT_TRUE(testkit::write_rgba_png(dir.path(), "ground.png", 32, 16, tileset));
        std::string data = "\n";
        for (int c = 0; c < columns * rows; ++c) {
            const auto tile = static_cast<std::uint32_t>(random() % 9);
            const auto flips = static_cast<std::uint32_t>(random() % 4);
            data += std::to_string(tile == 8 ? 0u : (tile + 1) | flips << 30) +
                    (c + 1 < columns * rows ? "," : "") + ((c + 1) % columns == 0 ? "\n" : "");
        }
        const std::string tmx =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" "
            "renderorder=\"right-down\" width=\"" +
            std::to_string(columns) + "\" height=\"" + std::to_string(rows) +
            "\" tilewidth=\"8\" tileheight=\"8\" infinite=\"0\" nextlayerid=\"2\" "
            "nextobjectid=\"1\">\n <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"8\" "
            "tileheight=\"8\" tilecount=\"8\" columns=\"4\">\n  <image source=\"ground.png\" " +
            (keyed ? "trans=\"ff00ff\" " : "") +
            "width=\"32\" height=\"16\"/>\n </tileset>\n <layer id=\"1\" name=\"ground\" width=\"" +
            std::to_string(columns) + "\" height=\"" + std::to_string(rows) +
            "\">\n  <data encoding=\"csv\">" + data + "</data>\n </layer>\n</map>\n";
        testkit::write_bytes(dir / "town.tmx", Bytes(tmx.begin(), tmx.end()));
        ASSERT_TRUE(testkit::shell_in(dir.path(), "QT_QPA_PLATFORM=offscreen tiled --export-map "
                                                  "town.tmx town.tmj"));
        ASSERT_TRUE(testkit::shell_in(
            dir.path(), "QT_QPA_PLATFORM=offscreen tmxrasterizer town.tmx tiled.png"));
        const std::optional<Bytes> tiled = testkit::rgba_of(dir.path(), "tiled.png");
        ASSERT_TRUE(tiled);
        ASSERT_EQ(tiled->size(), static_cast<std::size_t>(columns * 8 * rows * 8 * 4));
        Picture picture;
        picture.columns = columns;
        picture.rows = rows;
        picture.pixels = *tiled;
        picture.background = {0, 0, 0};
        std::vector<std::string> maps = {"town.tmj"};
        if (keyed) {
            maps.emplace_back("town.tmx");
        }
        for (const std::string& map : maps) {
            for (const bool upright : {false, true}) {
                for (const PaletteFormat& format : {palette_formats[0], palette_formats[3]}) {
                    SCOPED_TRACE(map);
                    const Law law = {false, false, upright, "flips", layouts[upright ? 1 : 0],
                                     format};
                    const std::optional<Bytes> drawn = convert_and_draw(law, picture, map);
                    if (drawn) {
                        EXPECT_TRUE(same_picture(law, picture, *drawn));
                    }
                }
            }
        }
    }

    testkit::TempDir dir;
};

TEST_F(MapLaws, APictureOfIndicesIsDrawnBackAndConvertsBackToTheSameFiles) {
    check_laws(true, false, 41);
}

TEST_F(MapLaws, APictureOfColoursIsDrawnBackAtThePaletteFormatsDepth) {
    check_laws(false, false, 42);
}

// The text layer by the board's rule: banks of 16 colours, a character's
// pens the first 4 of its bank.
TEST_F(MapLaws, TextLayerPicturesOfIndicesAndOfColoursAreDrawnBack) {
    check_laws(true, true, 43);
    check_laws(false, true, 44);
}

TEST_F(MapLaws, ATiledMapIsDrawnBackAsTiledDrawsIt) {
    if (!testkit::have_tool("tiled") || !testkit::have_tool("tmxrasterizer")) {
        GTEST_SKIP() << "Debian's tiled package (tiled, tmxrasterizer) is not installed";
    }
    check_tiled_law(false, 45);
}

TEST_F(MapLaws, ATilesetsTransparentColourIsClearAsTiledDrawsIt) {
    if (!testkit::have_tool("tiled") || !testkit::have_tool("tmxrasterizer")) {
        GTEST_SKIP() << "Debian's tiled package (tiled, tmxrasterizer) is not installed";
    }
    check_tiled_law(true, 46);
}

} // namespace
