// Packark's view of the board and of the set it writes: cells upright or
// flipped, the palette formats, palette RAM banks, palettes to match, the
// checks made before anything is written, and the lists of the set (free
// ranges, checksums, the Make rule's names).
#include "files.h"
#include "map_writer.h"
#include "pcx_writer.h"
#include "program_test.h"
#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

// A 16-colour image: pixel (x, y) is (x + 3y + seed) % 16, colour i is
// (17i + seed, 5i, 255 - 9i).
Bytes pixels_of(int width, int height, int seed) {
    // One byte a pixel, row after row, so (x, y) sits at y * width + x. With seed 1, pixel (5, 2)
    // is (5 + 6 + 1) % 16 = 12.
    Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>((x + 3 * y + seed) % 16);
        }
    }
    return pixels;
}

// Only red moves with the seed, and it wraps at 256: colour 15 of seed 1 has red 17 * 15 + 1 =
// 256, stored as 0. Green is 5i whatever the seed, so the 16 colours of one image are all
// different and a colour can be traced back to a single index.
std::array<std::uint8_t, 48> colours_of(int seed) {
    std::array<std::uint8_t, 48> colours{};
    for (std::size_t i = 0; i < 16; ++i) {
        colours[3 * i] = static_cast<std::uint8_t>(17 * i + static_cast<std::size_t>(seed));
        colours[3 * i + 1] = static_cast<std::uint8_t>(5 * i);
        colours[3 * i + 2] = static_cast<std::uint8_t>(255 - 9 * i);
    }
    return colours;
}

// One seed sets both pixels and colours. Images of the same seed therefore share their palette
// even when their sizes differ, which the bank sharing test relies on, while another seed gives
// another palette.
Bytes art(int width, int height, int seed) {
    return testkit::pcx_16(width, height, pixels_of(width, height, seed), colours_of(seed));
}

// Each test puts its pictures and a manifest in the test's folder, runs packark there and reads
// the outputs back. Several tests run packark more than once in the same folder, so a later run
// overwrites outputs of the same name and anything still needed must be read first.
class PackarkSet : public testkit::ProgramTest {
  protected:
    PackarkSet() : ProgramTest(PACKARK_PATH, testkit::Messages::on_errors) {}

    void put_text(const std::string& name, const std::string& text) {
        put(name, Bytes(text.begin(), text.end()));
    }

    std::string get_text(const std::string& name) const {
        const Bytes bytes = get(name);
        return std::string(bytes.begin(), bytes.end());
    }

    // Runs packark on `manifest`, which must be refused with `message`,
    // status 1 and every file as it was.
    void expect_refused(const char* name, const std::string& manifest, const std::string& message,
                        const std::vector<std::string>& more = {}) {
        // The manifest goes in before the snapshot, as it is itself a file of the folder: written
        // afterwards, it would count as a change and fail the last check.
        put_text("game.toml", manifest);
        const testkit::Snapshot before = testkit::snapshot(dir.path());
        // The options go ahead of the manifest's name. No -q is added, so the empty output
        // expected below shows that a refused run prints nothing there even when not told to be
        // quiet.
        std::vector<std::string> args = more;
        args.push_back("game.toml");
        const testkit::RunResult result = run(args);
        EXPECT_EQ(result.status, 1) << name;
        // The whole error text is compared, line feed included, so a second message or a changed
        // word fails as well.
        EXPECT_EQ(result.errors, message) << name;
        EXPECT_EQ(result.output, "") << name;
        EXPECT_EQ(testkit::snapshot(dir.path()), before) << name;
    }
};

// The name serves twice, as the asset's name and as the stem of its .pcx file. The lines in `more`
// land inside this asset's table, so each needs its own line feed, or the next table's header
// would run on from it.
std::string tile_asset(const std::string& name, const std::string& more = "") {
    return "[[tiles.asset]]\nname = \"" + name + "\"\nimage = \"" + name + ".pcx\"\n" + more;
}

// This leaves the [tiles] table open, so a key put straight after it, such as `base`, belongs to
// [tiles]. Top-level keys such as orientation and palette_format have to come before it.
const std::string tiles = "[tiles]\nrom = \"t.rom\"\n";

// The board's tile layout, as its emulators read the ROM: a tile is 8 rows,
// top row first, two 16-bit words a row, each stored low byte first; a word
// holds 4 pixels, the leftmost in bits 15-12.
std::uint8_t board_tile_pixel(const Bytes& rom, std::size_t tile, int x, int y) {
    // 32 bytes a tile, 4 a row, 2 a word. Tile 1, x = 5, y = 2 gives 32 + 8 + 2 = 42, the
    // right-hand word of the third row.
    const std::size_t word_at =
        32 * tile + 4 * static_cast<std::size_t>(y) + 2 * static_cast<std::size_t>(x / 4);
    const unsigned word = unsigned{rom[word_at]} | unsigned{rom[word_at + 1]} << 8;
    // For x = 5, x % 4 is 1 and the shift is 8, which picks bits 11-8, the second pixel from the
    // left in its word.
    return static_cast<std::uint8_t>((word >> (12 - 4 * (x % 4))) & 0xF);
}

TEST_F(PackarkSet, UprightCellsShowAsDrawnAndFlippedStaysTheDefault) {
    // 16 pixels wide makes two tiles, so the test also sees whether the tiles keep their order.
    put("hud.pcx", art(16, 8, 1));
    put_text("game.toml", "orientation = \"upright\"\n" + tiles + tile_asset("hud"));
    ASSERT_EQ(run({"-q", "game.toml"}).status, 0);
    const Bytes upright = get("t.rom");
    for (std::size_t tile = 0; tile < 2; ++tile) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Turns a column of the tile back into a column of the picture, so the expected
                // value comes from the formula of pixels_of and not from anything packark wrote.
                // Tile 1 at (0, 0) is picture column 8, value 9.
                const int drawn_x = 8 * static_cast<int>(tile) + x;
                ASSERT_EQ(board_tile_pixel(upright, tile, x, y), (drawn_x + 3 * y + 1) % 16)
                    << tile << " " << x << " " << y;
            }
        }
    }
    // The default turns each tile by 180 degrees, as "flipped" does.
    for (const std::string& top : {std::string(), std::string("orientation = \"flipped\"\n")}) {
        put_text("game.toml", top + tiles + tile_asset("hud"));
        ASSERT_EQ(run({"-q", "game.toml"}).status, 0);
        const Bytes flipped = get("t.rom");
        // A half turn takes (x, y) to (7 - x, 7 - y) within the tile, and the tile keeps its
        // number. The upright corner of tile 0 is 1, while its opposite corner is (7 + 21 + 1) %
        // 16 = 13, so a tile left unturned cannot pass.
        EXPECT_EQ(board_tile_pixel(flipped, 0, 7, 7), board_tile_pixel(upright, 0, 0, 0)) << top;
        EXPECT_EQ(board_tile_pixel(flipped, 1, 0, 0), board_tile_pixel(upright, 1, 7, 7)) << top;
    }
}

// Packark writes what the single tools write given the same orientation and
// palette format, for each kind of cell and each format.
TEST_F(PackarkSet, WritesWhatTheToolsWriteInEveryOrientationAndPaletteFormat) {
    put("hud.pcx", art(16, 8, 1));
    put("hero.pcx", art(16, 16, 2));
    put("font.pcx", art(16, 8, 3));
    for (const char* format : {"rgbx444", "rgbx444-lsb", "xrgb555", "xbgr555"}) {
        for (const char* orientation : {"flipped", "upright"}) {
            put_text("game.toml",
                     std::string("orientation = \"") + orientation + "\"\npalette_format = \"" +
                         format + "\"\n" + tiles + tile_asset("hud", "palette = \"hud.pal\"\n") +
                         "[sprites]\nroms = [\"s1.rom\", \"s2.rom\"]\n[[sprites.asset]]\nname = "
                         "\"hero\"\nimage = \"hero.pcx\"\npalette = \"hero.pal\"\n"
                         "[font]\nfile = \"f.chr\"\nimage = \"font.pcx\"\npalette = \"f.pal\"\n");
            ASSERT_EQ(run({"-q", "game.toml"}).status, 0) << format << " " << orientation;
            // A new folder for each round, so a file left by an earlier format or orientation
            // cannot stand in for one that a tool failed to write.
            const testkit::TempDir chain;
            for (const char* image : {"hud.pcx", "hero.pcx", "font.pcx"}) {
                fs::copy_file(dir / image, chain / image);
            }
            std::vector<std::string> options = {"--palette-format", format};
            // Flipped passes no option to the tools, so those rounds also hold the tools' default
            // orientation to packark's "flipped".
            if (std::string(orientation) == "upright") {
                options.push_back("--upright");
            }
            const auto tool = [&](const std::string& program, std::vector<std::string> args) {
                // The shared options go in front of each tool's own arguments. A failed ASSERT
                // inside the lambda leaves only the lambda: the test is marked as failed, but the
                // later tools and the comparisons still run.
                args.insert(args.begin(), options.begin(), options.end());
                ASSERT_EQ(testkit::run_program(program, args, chain.path()).status, 0) << program;
            };
            tool(CHIPARK_PATH, {"0", "hud.pcx", "t.rom", "hud.pal"});
            tool(BLITARK_PATH, {"128", "hero.pcx", "s1.rom", "s2.rom", "hero.pal"});
            tool(RUNARK_PATH, {"font.pcx", "f.chr", "f.pal"});
            for (const char* output :
                 {"t.rom", "hud.pal", "s1.rom", "s2.rom", "hero.pal", "f.chr", "f.pal"}) {
                EXPECT_TRUE(testkit::same_bytes(get(output), testkit::read_bytes(chain / output)))
                    << format << " " << orientation << " " << output;
            }
        }
    }
}

// Colour 0 of seed 1 is (1, 0, 255); worked by hand: xrgb555 keeps 0, 0, 31,
// so the word is 0x001F; rgbx444 keeps 0, 0, 15: 0x00F0.
TEST_F(PackarkSet, ThePaletteFileTakesTheManifestsFormat) {
    // The third format, xbgr555, puts blue on top: 255 keeps 31, and 31 << 10 is 0x7C00, with red
    // 1 cut to 0. The palette file holds the high byte first, unlike the words of the tile ROM.
    put("hud.pcx", art(8, 8, 1));
    for (const auto& [format, high, low] :
         {std::tuple{"xrgb555", 0x00, 0x1F}, std::tuple{"rgbx444", 0x00, 0xF0},
          std::tuple{"xbgr555", 0x7C, 0x00}}) {
        put_text("game.toml", std::string("palette_format = \"") + format + "\"\n" + tiles +
                                  tile_asset("hud", "palette = \"hud.pal\"\n"));
        ASSERT_EQ(run({"-q", "game.toml"}).status, 0);
        const Bytes palette = get("hud.pal");
        EXPECT_EQ(palette[0], high) << format;
        EXPECT_EQ(palette[1], low) << format;
    }
}

// The three ways to ask for a bank: a number (sky), "auto" (hud) and no key at all (sea and font),
// which comes to the same as "auto".
const std::string banked = tiles + tile_asset("sky", "bank = 2\n") +
                           tile_asset("hud", "bank = \"auto\"\n") + tile_asset("sea") +
                           "[font]\nfile = \"f.chr\"\nimage = \"font.pcx\"\n"
                           "[palette]\nfile = \"palette.bin\"\n[header]\nc = \"codes.h\"\n";

TEST_F(PackarkSet, ThePaletteRamHoldsEachAssetsPaletteInItsBank) {
    // Four seeds give four palettes, so two assets placed in each other's banks would show.
    put("sky.pcx", art(8, 8, 1));
    put("hud.pcx", art(8, 8, 2));
    put("sea.pcx", art(8, 8, 3));
    put("font.pcx", art(8, 8, 4));
    put_text("game.toml", banked);
    ASSERT_EQ(run({"-q", "game.toml"}).status, 0);
    // Named banks first, then each automatic one in the first free bank.
    const Bytes ram = get("palette.bin");
    ASSERT_EQ(ram.size(), 8192u);
    // Bank 2 is taken by sky before the others choose, so hud and sea get 0 and 1 and font has to
    // step over 2 to reach 3.
    const std::pair<const char*, std::size_t> banks[] = {
        {"sky", 2}, {"hud", 0}, {"sea", 1}, {"font", 3}};
    // 256 banks of 32 bytes. Starting from zeros also requires every bank without an asset to be
    // zero in packark's image.
    Bytes expected(8192, 0);
    for (const auto& [name, bank] : banks) {
        // Each picture is run again alone as a font, only to get its palette as a file of its own.
        // That run has another manifest and other outputs, so palette.bin and codes.h stay as the
        // first run left them.
        put_text("one.toml", std::string("[font]\nfile = \"x.chr\"\nimage = \"") + name +
                                 ".pcx\"\npalette = \"x.pal\"\n");
        ASSERT_EQ(run({"-q", "one.toml"}).status, 0);
        const Bytes palette = get("x.pal");
        // Bank n starts at byte 32n, so sky's palette goes to bytes 64 to 95.
        std::copy(palette.begin(), palette.end(),
                  expected.begin() + static_cast<std::ptrdiff_t>(32 * bank));
    }
    EXPECT_TRUE(testkit::same_bytes(ram, expected));
    const std::string header = get_text("codes.h");
    // The line feed closes each number, so a bank such as 20 cannot pass for 2.
    for (const char* line : {"#define SKY_BANK 2\n", "#define HUD_BANK 0\n", "#define SEA_BANK 1\n",
                             "#define FONT_BANK 3\n"}) {
        EXPECT_NE(header.find(line), std::string::npos) << line;
    }
}

// A one-bank asset may take the last bank, 255, whose 32 bytes end the
// palette RAM image.
TEST_F(PackarkSet, AOneBankAssetTakesTheLastBank) {
    // Bank 255 starts at 255 * 32 = 8160 and ends with byte 8191. The separate palette file and
    // the RAM image come from the same run, so the one can be checked against the other.
    put("sky.pcx", art(8, 8, 1));
    put_text("game.toml", tiles + tile_asset("sky", "bank = 255\npalette = \"sky.pal\"\n") +
                              "[palette]\nfile = \"palette.bin\"\n[header]\nc = \"codes.h\"\n");
    const testkit::RunResult result = run({"-q", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.output;
    const Bytes ram = get("palette.bin");
    ASSERT_EQ(ram.size(), 8192u);
    Bytes expected(8192, 0);
    const Bytes palette = get("sky.pal");
    // The copy below has room for just 32 bytes before the end of `expected`; a longer palette
    // would write past it, so the size has to stop the test first.
    ASSERT_EQ(palette.size(), 32u);
    std::copy(palette.begin(), palette.end(), expected.end() - 32);
    EXPECT_TRUE(testkit::same_bytes(ram, expected));
    EXPECT_NE(get_text("codes.h").find("#define SKY_BANK 255\n"), std::string::npos);
}

TEST_F(PackarkSet, AssetsShareABankOnlyWithTheSameColours) {
    put("sky.pcx", art(8, 8, 1));
    put("hud.pcx", art(8, 8, 2));
    put("sea.pcx", art(16, 8, 1)); // other pixels, sky's colours
    const std::string palette = "[palette]\nfile = \"palette.bin\"\n";
    // Sky and sea are different pictures of seed 1. Sharing depends on the colours alone, so this
    // run succeeds.
    put_text("game.toml",
             tiles + tile_asset("sky", "bank = 7\n") + tile_asset("sea", "bank = 7\n") + palette);
    EXPECT_EQ(run({"-q", "game.toml"}).status, 0);
    // Hud has seed 2 and so other reds. The run above has left its outputs in the folder, and the
    // refusal must leave those unchanged too.
    expect_refused("a clash",
                   tiles + tile_asset("sky", "bank = 7\n") + tile_asset("hud", "bank = 7\n") +
                       palette,
                   "sky and hud both put a palette in bank 7.\n");
}

TEST_F(PackarkSet, TheFontFindsNoBankPastTheTextLayersLast) {
    put("font.pcx", art(8, 8, 1));
    std::string manifest = tiles;
    for (int bank = 0; bank < 64; ++bank) {
        // One tile asset for each of the banks 0 to 63, with seeds 10 to 73. None has the colours
        // of the font's seed 1, so the font could not share a bank with any of them.
        const std::string name = "t" + std::to_string(bank);
        put(name + ".pcx", art(8, 8, bank + 10));
        manifest += tile_asset(name, "bank = " + std::to_string(bank) + "\n");
    }
    manifest += "[font]\nfile = \"f.chr\"\nimage = \"font.pcx\"\n[palette]\nfile = \"p.bin\"\n";
    // Banks 64 to 255 are still free here, and a tile asset may use them, as bank 255 shows above.
    // The refusal comes from the font's own limit, not from a full palette RAM.
    expect_refused("no bank", manifest, "font finds no free palette bank among banks 0 to 63.\n");
}

// A GIMP palette in the reverse order of the image's own gives each pixel
// index 15 - p: the same as an image drawn that way with its colours
// reversed.
TEST_F(PackarkSet, APaletteToMatchFixesTheIndices) {
    const Bytes pixels = pixels_of(8, 8, 1);
    const std::array<std::uint8_t, 48> colours = colours_of(1);
    put("hud.pcx", testkit::pcx_16(8, 8, pixels, colours));
    std::string gimp = "GIMP Palette\nName: reversed\n#\n";
    Bytes reversed_pixels = pixels;
    std::array<std::uint8_t, 48> reversed_colours{};
    for (std::size_t i = 0; i < 16; ++i) {
        // Entry i takes colour 15 - i, both in the GIMP text and in the colours of the second
        // picture. Pixel value 1, colour (18, 5, 246), is then found at entry 14, and 15 - 1 = 14
        // is what the second picture stores.
        const std::size_t from = 15 - i;
        gimp += std::to_string(colours[3 * from]) + " " + std::to_string(colours[3 * from + 1]) +
                " " + std::to_string(colours[3 * from + 2]) + " c\n";
        std::copy_n(colours.begin() + static_cast<std::ptrdiff_t>(3 * from), 3,
                    reversed_colours.begin() + static_cast<std::ptrdiff_t>(3 * i));
    }
    for (std::uint8_t& pixel : reversed_pixels) {
        pixel = static_cast<std::uint8_t>(15 - pixel);
    }
    put_text("order.gpl", gimp);
    put("drawn.pcx", testkit::pcx_16(8, 8, reversed_pixels, reversed_colours));
    put_text("game.toml",
             tiles + tile_asset("hud", "palette_from = \"order.gpl\"\npalette = \"hud.pal\"\n"));
    ASSERT_EQ(run({"-q", "game.toml"}).status, 0);
    // Both runs write t.rom and hud.pal, so the first results are kept in memory before the second
    // run replaces them.
    const Bytes matched_rom = get("t.rom");
    const Bytes matched_palette = get("hud.pal");
    // Written out in full because tile_asset would tie the image to the name: the asset stays hud
    // while its picture is drawn.pcx.
    put_text("game.toml", tiles + "[[tiles.asset]]\nname = \"hud\"\nimage = \"drawn.pcx\"\n"
                                  "palette = \"hud.pal\"\n");
    ASSERT_EQ(run({"-q", "game.toml"}).status, 0);
    EXPECT_TRUE(testkit::same_bytes(matched_rom, get("t.rom")));
    EXPECT_TRUE(testkit::same_bytes(matched_palette, get("hud.pal")));

    // Black alone matches no colour of the picture. Pixel (0, 0) has index 1, so its colour is 17
    // + 1, 5 and 255 - 9, or 12 05 F6 in hex, which is the one the message names.
    put_text("short.gpl", "GIMP Palette\n0 0 0 black\n");
    expect_refused("a colour missing", tiles + tile_asset("hud", "palette_from = \"short.gpl\"\n"),
                   "hud.pcx: the pixel at (0, 0) is #1205F6, which short.gpl does not hold.\n");
}

TEST_F(PackarkSet, RefusesABaseLongerThanItsRom) {
    put("hud.pcx", art(8, 8, 1));
    put("font.pcx", art(8, 8, 2));
    // The long files are one byte over their limits. fits.rom is exactly at the limit and comes
    // first in the sprite case, so the message must pass over it and name the second file.
    put("long.rom", Bytes(524289, 1));
    put("long.chr", Bytes(4097, 1));
    put("fits.rom", Bytes(524288, 1));
    const struct {
        const char* name;
        std::string manifest;
        const char* message;
    } cases[] = {
        {"tile ROM", tiles + "base = \"long.rom\"\n" + tile_asset("hud"),
         "long.rom is 524289 bytes long; a tile ROM image holds 524288.\n"},
        {"second sprite ROM",
         "[sprites]\nroms = [\"s1.rom\", \"s2.rom\"]\nbase = [\"fits.rom\", \"long.rom\"]\n",
         "long.rom is 524289 bytes long; a sprite ROM image holds 524288.\n"},
        {"font file", "[font]\nfile = \"f.chr\"\nbase = \"long.chr\"\nimage = \"font.pcx\"\n",
         "long.chr is 4097 bytes long; a font file holds 4096.\n"},
    };
    // The sprite case lists no asset at all, so a base is measured even when nothing is to be
    // drawn over it.
    for (const auto& c : cases) {
        expect_refused(c.name, c.manifest, c.message);
    }
}

// Outputs that can never be written are found before any file is written.
TEST_F(PackarkSet, RefusesAnOutputThatCanNeverBeWrittenBeforeWritingAny) {
    put("hud.pcx", art(8, 8, 1));
    // The two obstacles: a folder where a file should go, and a plain file where a path needs a
    // folder. In the last case plain/inc does not exist yet, so the check has to look further up
    // the path to find the file in the way.
    fs::create_directory(dir / "out");
    put("plain", Bytes(3, 0));
    const struct {
        const char* name;
        std::string more;
        const char* message;
    } cases[] = {
        {"a folder", "[header]\nc = \"out\"\n", "Unable to create out\n"},
        {"inside a file", "[header]\nasm = \"plain/codes.inc\"\n",
         "Unable to create plain/codes.inc\n"},
        {"below a file, folders to make", "[header]\nasm = \"plain/inc/codes.inc\"\n",
         "Unable to create plain/inc/codes.inc\n"},
    };
    for (const auto& c : cases) {
        // hud.pal and t.rom could be written without trouble. They are there so that a run that
        // wrote its outputs one by one before meeting the bad one would change the folder and
        // fail.
        expect_refused(c.name, tiles + tile_asset("hud", "palette = \"hud.pal\"\n") + c.more,
                       c.message);
    }
}

TEST_F(PackarkSet, ChecksumsGiveEachOutputsSizeCrcAndSha1AndAnEmptyMapIsWritten) {
    // Pixels and colours are all zero, so the font file and the palette are nothing but zero bytes
    // and their digests can be had from standard tools. The map of 0 by 0 entries gives the case
    // of no bytes.
    put("font.pcx", testkit::pcx_16(8, 8, Bytes(64, 0), {}));
    put("empty.map", testkit::gridwright_map(0, 0, {}));
    put_text("game.toml", "[font]\nfile = \"out/f.chr\"\nimage = \"font.pcx\"\npalette = "
                          "\"f.pal\"\n[[map]]\nsource = \"empty.map\"\noutput = \"empty.bin\"\n"
                          "[header]\nc = \"codes.h\"\n");
    // The list is printed in spite of -q. The font is written to out/f.chr but listed as f.chr,
    // without its folder.
    const testkit::RunResult result = run({"-q", "--checksums", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.output;
    // The digests of 4,096 and 32 zero bytes and of no bytes, as zlib's
    // crc32 and sha1sum give them; the header is not listed.
    EXPECT_EQ(result.output, "<rom name=\"f.chr\" size=\"4096\" crc=\"c71c0011\" "
                             "sha1=\"1ceaf73df40e531df3bfb26b4fb7cd95fb7bff1d\"/>\n"
                             "<rom name=\"f.pal\" size=\"32\" crc=\"190a55ad\" "
                             "sha1=\"de8a847bff8c343d69b853a215e6ee775ef2ef96\"/>\n"
                             "<rom name=\"empty.bin\" size=\"0\" crc=\"00000000\" "
                             "sha1=\"da39a3ee5e6b4b0d3255bfef95601890afd80709\"/>\n");
    // An output of no bytes must still appear as a file. This check comes before file_size, which
    // throws when the file is missing.
    EXPECT_TRUE(fs::exists(dir / "empty.bin"));
    EXPECT_EQ(fs::file_size(dir / "empty.bin"), 0u);
}

TEST_F(PackarkSet, TheMakeRuleEscapesColonsAndRefusesNamesMakeCannotTake) {
    put("hud.pcx", art(8, 8, 1));
#ifndef _WIN32
    // Windows takes no ':' in a file name.
    put_text("game.toml", tiles + tile_asset("hud", "palette = \"a:b.pal\"\n"));
    ASSERT_EQ(run({"-q", "--depfile", "game.d", "game.toml"}).status, 0);
    // The name must be followed by a space, a backslash and a line feed, Make's way to carry a
    // rule on to the next line, so the escaped name is matched as a whole entry of the list.
    EXPECT_NE(get_text("game.d").find("a\\:b.pal \\\n"), std::string::npos) << get_text("game.d");
#endif
    // In the last case the manifest holds a backslash and an n, which TOML reads as a real line
    // feed in the name. The message shows it as \n again, so the error stays on one line.
    const struct {
        const char* name;
        const char* palette;
        const char* message;
    } cases[] = {
        {"a semicolon", "a;b.pal", "a;b.pal cannot be named in a Make rule.\n"},
        {"an equals sign", "a=b.pal", "a=b.pal cannot be named in a Make rule.\n"},
        {"a line feed", "a\\nb.pal", "a\\nb.pal cannot be named in a Make rule.\n"},
    };
    // Where the colon case has run, game.d is already in the folder, and a refused run must leave
    // that older rule as it is.
    for (const auto& c : cases) {
        expect_refused(c.name,
                       tiles + tile_asset("hud", std::string("palette = \"") + c.palette + "\"\n"),
                       c.message, {"--depfile", "game.d"});
    }
    // Without a Make rule such names are fine.
    put_text("game.toml", tiles + tile_asset("hud", "palette = \"a;b.pal\"\n"));
    EXPECT_EQ(run({"-q", "game.toml"}).status, 0);
}

TEST_F(PackarkSet, RefusesAManifestLargerThanAMebibyte) {
    // 2 characters, 1048573 of filler and the line feed make exactly 1048576 bytes, the largest
    // size taken. It is all one comment, so the manifest has no tables and only its size matters.
    std::string text = "# " + std::string(1048576 - 3, 'x') + "\n";
    put_text("game.toml", text);
    EXPECT_EQ(run({"game.toml"}).output, "");
    // One more line feed makes 1048577 bytes and adds nothing to the content, so the refusal can
    // come only from the length.
    text += "\n";
    expect_refused("one byte over", text,
                   "game.toml is larger than 1048576 bytes, the most a manifest may hold.\n");
}

} // namespace
