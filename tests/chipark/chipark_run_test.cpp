// Chipark run as a user runs it: in a folder of its own, on PCX files, with
// an existing ROM image, checking what it prints, its status and every byte
// of the files it leaves.
#include "files.h"
#include "pcx_writer.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testkit::Bytes;

// The file on disk must have exactly this size after a run: shorter or absent images are filled up
// to it and one byte more is refused, so every limit in the offset cases below is counted from
// 524288.
constexpr std::size_t rom_size = 524288;
const std::string banner = "PCX to Taito F2 tile converter.\n";

// A 256-colour image in which every pixel of tile s holds s + 1, and whose
// palette entry i has the intensities (4i, 255 - i, i).
Bytes numbered_tiles(int width, int height) {
    // Tiles are numbered row by row, width / 8 to a row. A width that is no multiple of 8 makes
    // numbers repeat across rows, which is harmless here because such an image is used only in a
    // refusal.
    Bytes pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Above 255 the number wraps in its byte. That does not disturb the stored tiles,
            // because 256 is a multiple of 16 and the low four bits stay the same: tile 255 gives
            // 256, kept as 0, and both have low nibble 0.
            pixels[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>((y / 8) * (width / 8) + x / 8 + 1);
        }
    }
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t i = 0; i < 256; ++i) {
        // The cast keeps the low eight bits, so red starts again from 0 at entry 64. The palette
        // test looks at entries 0 to 15 only, where red runs from 0 to 60 without wrapping.
        palette[3 * i] = static_cast<std::uint8_t>(4 * i);
        palette[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
        palette[3 * i + 2] = static_cast<std::uint8_t>(i);
    }
    return testkit::pcx_256(width, height, pixels, palette);
}

// What a ROM image holds after `tiles` numbered tiles were stored at `offset`.
Bytes with_numbered_tiles(Bytes rom, std::size_t offset, std::size_t tiles) {
    // The image is taken by value, so a caller's preloaded bytes stay untouched for its next case.
    // The caller must make sure that offset + 32 * tiles is within the image, as the fill does not
    // check it.
    for (std::size_t s = 0; s < tiles; ++s) {
        const auto nibble = static_cast<std::uint8_t>((s + 1) & 0xF);
        // A tile is 64 pixels of four bits, two to a byte, hence 32 bytes. Multiplying by 0x11
        // puts the nibble in both halves: tile 1 has pixels of 2 and is stored as 32 bytes of
        // 0x22, and tile 15 has pixels of 16, whose low nibble gives zeros.
        std::fill_n(rom.begin() + static_cast<std::ptrdiff_t>(offset + 32 * s), 32,
                    static_cast<std::uint8_t>(nibble * 0x11));
    }
    return rom;
}

// Each test gets the program's path through this fixture and uses the inherited put, get, run and
// dir to work in one folder.
class ChiparkRun : public testkit::ProgramTest {
  protected:
    ChiparkRun() : ProgramTest(CHIPARK_PATH) {}
};

// The offsets cover decimal, hexadecimal with either case of x, a plus sign and blanks on both
// sides. 100 and 7 show that no alignment to 32 is asked for. Two cases end exactly at the last
// byte: 524256 + 32 and 492288 + 1000 * 32 are both 524288.
TEST_F(ChiparkRun, StoresTilesInWalkOrderFromTheOffsetAndKeepsEveryOtherByte) {
    const struct {
        const char* offset;
        int width;
        int height;
        // The number the offset text must be read as, so "\t0X20 " pairs with 32.
        std::size_t start;
        // Only whole tiles count: 16x20 gives two rows of two and its last four lines are dropped,
        // while 8x7 gives none and still succeeds with the ROM image unchanged.
        std::size_t tiles;
    } cases[] = {
        {"4096", 16, 8, 4096, 2},    {"100", 8, 8, 100, 1},
        {"524256", 8, 8, 524256, 1}, {"0x1000", 8, 8, 4096, 1},
        {"\t0X20 ", 8, 8, 32, 1},    {" +7", 8, 8, 7, 1},
        {"0", 24, 16, 0, 6},         {"32", 16, 20, 32, 4},
        {"0", 8, 7, 0, 0},           {"492288", 320, 200, 492288, 1000},
    };
    // A patterned image, unlike one of zeros, shows any byte outside the tiles that a run clears
    // or moves.
    const Bytes preloaded = testkit::patterned_bytes(rom_size);
    for (const auto& c : cases) {
        put("art.pcx", numbered_tiles(c.width, c.height));
        // The ROM image is put back for each case, or tiles of the case before would remain in it
        // and spoil the comparison.
        put("tiles.rom", preloaded);
        const auto result = run({c.offset, "art.pcx", "tiles.rom"});
        const std::string label =
            std::string(c.offset) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(result.status, 0) << label;
        EXPECT_EQ(result.output,
                  banner + testkit::stored_line("tile", static_cast<long long>(c.tiles),
                                                static_cast<long long>(c.start), 32))
            << label;
        EXPECT_TRUE(
            testkit::same_bytes(get("tiles.rom"), with_numbered_tiles(preloaded, c.start, c.tiles)))
            << label;
    }
}

// The tiles go to 2048, past the end of the 1000-byte image. The old bytes must stay in front,
// bytes 1000 to 2047 must be zero, and so must everything after the two tiles up to the full size.
TEST_F(ChiparkRun, WritesTheRomImageBackWithExactlyItsSize) {
    const Bytes short_rom = testkit::patterned_bytes(1000, 4);
    Bytes short_expected = short_rom;
    short_expected.resize(rom_size, 0);
    const struct {
        const char* name;
        // A null pointer stands for a case that starts with no ROM image at all.
        const Bytes* before;
        Bytes after;
    } cases[] = {
        {"no ROM image yet", nullptr, with_numbered_tiles(Bytes(rom_size, 0), 2048, 2)},
        {"1000 bytes", &short_rom, with_numbered_tiles(short_expected, 2048, 2)},
    };
    put("art.pcx", numbered_tiles(16, 8));
    for (const auto& c : cases) {
        // The previous case left a full-size image here. Removing a file that does not exist is
        // not an error, so the first case passes through as well.
        std::filesystem::remove(dir / "tiles.rom");
        if (c.before != nullptr) {
            put("tiles.rom", *c.before);
        }
        const auto result = run({"2048", "art.pcx", "tiles.rom"});
        EXPECT_EQ(result.status, 0) << c.name;
        EXPECT_TRUE(testkit::same_bytes(get("tiles.rom"), c.after)) << c.name;
    }
}

// The file holds two bytes for each colour: red and green share the first, blue fills the upper
// half of the second, and the lower half is zero. Channels are cut to their top four bits, not
// rounded: (255, 128, 32) becomes F, 8, 2 and so 0xF8 0x20.
TEST_F(ChiparkRun, WritesTheFirstSixteenColoursAsThePaletteFile) {
    std::array<std::uint8_t, 48> colours{};
    colours[0] = 255;
    colours[1] = 128;
    colours[2] = 32;
    colours[3] = 87;
    colours[4] = 170;
    colours[5] = 255;
    // The last colour checks the cut at its edges: 15 falls to 0, 240 gives F and 16 gives 1, so
    // the bytes are 0x0F 0x10.
    colours[45] = 15;
    colours[46] = 240;
    colours[47] = 16;
    // Every pixel is 3, yet the file must list colours 0, 1 and 15 too: it follows the image's
    // palette, not the colours in use.
    put("sixteen.pcx", testkit::pcx_16(8, 8, Bytes(64, 3), colours));
    put("many.pcx", numbered_tiles(8, 8));
    Bytes sixteen(32, 0);
    sixteen[0] = 0xF8;
    sixteen[1] = 0x20;
    sixteen[2] = 0x5A;
    sixteen[3] = 0xF0;
    sixteen[30] = 0x0F;
    sixteen[31] = 0x10;
    Bytes many;
    for (int i = 0; i < 16; ++i) {
        // Shifts bind tighter than the bar, so this is red's top nibble in place joined with
        // green's moved down. For i = 5, red 20 gives 0x10 and green 250 gives 0x0F, together
        // 0x1F. Blue stays below 16 here, so each second byte is 0.
        many.push_back(static_cast<std::uint8_t>((4 * i) >> 4 << 4 | (255 - i) >> 4));
        many.push_back(static_cast<std::uint8_t>(i >> 4 << 4));
    }
    // A palette file is already there, so the first run must replace its contents rather than add
    // to them.
    put("pal.bin", testkit::patterned_bytes(32));
    for (const auto& [image, palette] :
         {std::pair{"sixteen.pcx", sixteen}, std::pair{"many.pcx", many}}) {
        const auto result = run({"0", image, "tiles.rom", "pal.bin"});
        EXPECT_EQ(result.status, 0) << image;
        EXPECT_EQ(result.output, banner + testkit::stored_line("tile", 1, 0, 32)) << image;
        EXPECT_EQ(get("pal.bin"), palette) << image;
    }
    EXPECT_EQ(get("tiles.rom").size(), rom_size);
}

// Both forms leave the palette out, but only the empty name is answered with a line saying so.
TEST_F(ChiparkRun, AnEmptyOrAbsentPaletteNameWritesNoPaletteFile) {
    put("art.pcx", numbered_tiles(8, 8));
    auto result = run({"0", "art.pcx", "tiles.rom", ""});
    EXPECT_EQ(result.status, 0);
    const std::string stored = testkit::stored_line("tile", 1, 0, 32);
    EXPECT_EQ(result.output, banner + "Palette will not be saved.\n" + stored);
    result = run({"0", "art.pcx", "tiles.rom"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, banner + stored);
    // Counting the files in the folder catches a palette written under any name, which looking for
    // one name would miss.
    EXPECT_EQ(testkit::snapshot(dir.path()).size(), 2u) << "only the image and the ROM image";
}

// The names have no extension and are 60, 70 and 80 characters long. Reading the outputs back
// under the same strings shows that they are neither cut nor completed.
TEST_F(ChiparkRun, NamesOfAnyLengthAreUsedAsGiven) {
    const std::string image(60, 'i');
    const std::string rom(70, 'r');
    const std::string palette(80, 'p');
    put(image, numbered_tiles(8, 8));
    const auto result = run({"0", image, rom, palette});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(get(rom), with_numbered_tiles(Bytes(rom_size, 0), 0, 1));
    EXPECT_EQ(get(palette).size(), 32u);
}

TEST_F(ChiparkRun, TooFewOrTooManyArgumentsPrintTheUsageLine) {
    const std::string usage = "Command syntax is: Chipark Offset Infile Rom [Palette]\n";
    put("art.pcx", numbered_tiles(8, 8));
    // Options do not count as arguments: "--upright" and "--" together leave none, so that case
    // gets the usage line too.
    expect_refused({{"two", {"0", "art.pcx"}, usage},
                    {"options alone", {"--upright", "--"}, usage},
                    {"five", {"0", "art.pcx", "tiles.rom", "pal.bin", "extra"}, usage}},
                   banner);
}

// The options come before the offset; "--" ends them, so that an offset
// that starts with "-" keeps its meaning with or without it.
TEST_F(ChiparkRun, OptionsComeFirstAndANegativeOffsetIsStillAnOffset) {
    put("art.pcx", numbered_tiles(8, 8));
    // The refusal quotes -32 as a number out of range. Had the text been taken for an option, the
    // message would have been that it is not an option.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-32", "art.pcx", "tiles.rom"},
             {"--upright", "--", "-32", "art.pcx", "tiles.rom"},
             {"--palette-format=xrgb555", "-32", "art.pcx", "tiles.rom"}}) {
        const auto result = run(args);
        EXPECT_EQ(result.status, 1) << args[0];
        EXPECT_EQ(result.output, banner + "1 tiles do not fit in the ROM image at offset -32.\n")
            << args[0];
    }
    // Here the format name is an argument of its own, where the loop above joined it with "=".
    // Both spellings must be taken.
    const auto result = run(
        {"--upright", "--palette-format", "xbgr555", "0x20", "art.pcx", "tiles.rom", "pal.bin"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, banner + testkit::stored_line("tile", 1, 32, 32));
    EXPECT_EQ(get("pal.bin").size(), 32u);
}

TEST_F(ChiparkRun, ARefusedRunSaysWhyAndChangesNoFile) {
    // The folder serves twice: as a path that exists but cannot be read as a file, and as a step
    // in "folder/../tiles.rom", which names the ROM image by another route.
    std::filesystem::create_directory(dir / "folder");
    // The offsets sit just past what fits: 524257 + 32 is one byte over, and 492320 + 32000 is one
    // tile over. 4294971392 is 2^32 + 4096, which 32-bit arithmetic would turn into the valid
    // offset 4096. "abc" with a missing image shows that the offset is judged before the image is
    // opened.
    const std::vector<testkit::Refusal> cases = {
        {"width",
         {"0", "wide.pcx", "tiles.rom", "pal.bin"},
         "Tile width must be a multiple of 8.\n"},
        {"missing image",
         {"0", "missing.pcx", "tiles.rom", "pal.bin"},
         "Unable to open missing.pcx\n"},
        {"image is a folder", {"0", "folder", "tiles.rom", "pal.bin"}, "Unable to read folder\n"},
        {"ROM image longer than the space",
         {"0", "art.pcx", "long.rom", "pal.bin"},
         "long.rom is 524289 bytes long; a tile ROM image holds 524288.\n"},
        {"unknown option", {"--flip", "0", "art.pcx", "tiles.rom"}, "--flip is not an option.\n"},
        {"option with a value it does not take",
         {"--upright=yes", "0", "art.pcx", "tiles.rom"},
         "--upright=yes is not an option.\n"},
        {"unknown palette format",
         {"--palette-format", "rgb565", "0", "art.pcx", "tiles.rom", "pal.bin"},
         "rgb565 is not a palette format (rgbx444, rgbx444-lsb, xrgb555 or xbgr555).\n"},
        {"palette format without a name",
         {"--palette-format"},
         "--palette-format needs a value.\n"},
        {"palette to index by is the ROM image",
         {"--palette-from", "tiles.rom", "0", "art.pcx", "tiles.rom"},
         "tiles.rom and tiles.rom are the same file.\n"},
        {"ROM image unreadable", {"0", "art.pcx", "folder", "pal.bin"}, "Unable to read folder\n"},
        {"hex digits after the x",
         {"0x2000x", "art.pcx", "tiles.rom"},
         "0x2000x is not a number.\n"},
        {"exponent", {"1e3", "art.pcx", "tiles.rom"}, "1e3 is not a number.\n"},
        {"empty offset", {"", "art.pcx", "tiles.rom"}, " is not a number.\n"},
        {"trailing letters", {"64x", "art.pcx", "tiles.rom"}, "64x is not a number.\n"},
        {"not a number before a missing image",
         {"abc", "missing.pcx", "tiles.rom"},
         "abc is not a number.\n"},
        {"image as the ROM image",
         {"0", "art.pcx", "art.pcx"},
         "art.pcx and art.pcx are the same file.\n"},
        {"image as the palette file",
         {"0", "art.pcx", "tiles.rom", "./art.pcx"},
         "art.pcx and ./art.pcx are the same file.\n"},
        {"ROM image as the palette file",
         {"0", "art.pcx", "tiles.rom", "folder/../tiles.rom"},
         "tiles.rom and folder/../tiles.rom are the same file.\n"},
        {"negative offset",
         {"-32", "art.pcx", "tiles.rom", "pal.bin"},
         "1 tiles do not fit in the ROM image at offset -32.\n"},
        {"offset past the end",
         {"524257", "art.pcx", "tiles.rom", "pal.bin"},
         "1 tiles do not fit in the ROM image at offset 524257.\n"},
        {"offset that would wrap",
         {"4294971392", "art.pcx", "tiles.rom", "pal.bin"},
         "1 tiles do not fit in the ROM image at offset 4294971392.\n"},
        {"tiles past the end",
         {"492320", "full.pcx", "tiles.rom", "pal.bin"},
         "1000 tiles do not fit in the ROM image at offset 492320.\n"},
        {"palette not creatable",
         {"0", "art.pcx", "tiles.rom", "folder/none/pal.bin"},
         "Unable to create folder/none/pal.bin\n"},
    };
    put("art.pcx", numbered_tiles(8, 8));
    put("wide.pcx", numbered_tiles(20, 8));
    put("full.pcx", numbered_tiles(320, 200));
    put("tiles.rom", testkit::patterned_bytes(rom_size));
    put("long.rom", testkit::patterned_bytes(rom_size + 1));
    // An existing palette file with known bytes lets a refused run that overwrites it be noticed,
    // not only one that creates it.
    put("pal.bin", testkit::patterned_bytes(32, 9));
    expect_refused(cases, banner);
    // The function places each image name it is given in an otherwise valid command, so the image
    // alone can be the cause of the refusal.
    expect_images_refused(
        [](const std::string& image) -> std::vector<std::string> {
            return {"0", image, "tiles.rom", "pal.bin"};
        },
        banner);
}

#ifndef _WIN32
// make -j starts one run per image on the same ROM image: the runs take turns,
// so that none loses the tiles of another, whatever their order.
TEST_F(ChiparkRun, RunsStartedAtOnceOnOneRomImageLoseNoTiles) {
    constexpr int runs = 4;
    // Whether runs overlap depends on timing, so one good trial proves little.
    constexpr int trials = 20;
    std::string command = "cd " + testkit::shell_quoted(dir.path().string()) + " && {";
    for (int r = 0; r < runs; ++r) {
        put("art" + std::to_string(r) + ".pcx", numbered_tiles(8, 8));
        // The closing "&" puts each run in the background so that the next starts without waiting.
        // The offsets are 1024 apart and a tile takes 32 bytes, so no run covers another's tile
        // and the result is the same in any order.
        command += " " + testkit::launched_program(CHIPARK_PATH) + " " + std::to_string(1024 * r) +
                   " art" + std::to_string(r) + ".pcx tiles.rom >/dev/null &";
    }
    // A plain wait returns 0 whatever the runs returned, so the status checked below only covers
    // the shell's own work; a failed run shows as a missing tile in the comparison.
    command += " wait; }";
    Bytes expected(rom_size, 0);
    for (int r = 0; r < runs; ++r) {
        expected = with_numbered_tiles(expected, 1024 * static_cast<std::size_t>(r), 1);
    }
    for (int trial = 0; trial < trials; ++trial) {
        // Each trial starts without a ROM image. Otherwise the tiles of an earlier trial would
        // hide a loss in this one, and the race to create the file would be tried only once.
        std::filesystem::remove(dir / "tiles.rom");
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_TRUE(testkit::same_bytes(get("tiles.rom"), expected)) << "trial " << trial;
    }
}
#endif

// An output that can never be written (in a folder that is not there, or
// inside a file) is refused before any output is written.
TEST_F(ChiparkRun, AnOutputThatCanNeverBeWrittenIsRefusedBeforeAnyIsWritten) {
    put("art.pcx", numbered_tiles(8, 8));
    // The first path lies in a folder that does not exist, the second treats the image file as a
    // folder.
    for (const char* rom : {"none/tiles.rom", "art.pcx/x.rom"}) {
        SCOPED_TRACE(rom);
        const auto result = run({"0", "art.pcx", rom, "pal.bin"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, banner + "Unable to create " + rom + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "pal.bin")) << "no output is written";
    }
    // The other way round: the ROM path is good and the palette path is not, so the ROM image must
    // not appear either.
    auto result = run({"0", "art.pcx", "tiles.rom", "art.pcx/pal.bin"});
    EXPECT_EQ(result.output, banner + "Unable to create art.pcx/pal.bin\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "tiles.rom")) << "no output is written";

    // On Linux this device opens normally and fails every write for lack of space, so the message
    // speaks of writing, not creating. Systems without it skip the check.
    if (std::filesystem::exists("/dev/full")) {
        result = run({"0", "art.pcx", "/dev/full"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, banner + "Unable to write /dev/full\n");
    }
}

} // namespace
