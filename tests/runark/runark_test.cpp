// Runark run as a user runs it: in a folder of its own, on PCX files, with
// an existing font file, checking what it prints, its status and every byte
// of the files it leaves.
#include "files.h"
#include "pcx_writer.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testkit::Bytes;

// Room for 256 characters of 16 bytes: two bytes, one per bit plane, for each of the eight rows.
constexpr std::size_t font_size = 4096;
// The tests compare the program's whole output, so each expected text starts with this line,
// refusals included.
const std::string banner = "PCX to Taito F2 font converter.\n";

// Colours 0 and 1 have the intensities (255, 128, 32) and (87, 170, 255),
// which make the palette file F8 20 5A F0 followed by 28 zero bytes. Colour
// 16 of a 256-colour palette is white, and never reaches the palette file.
const std::array<std::uint8_t, 48> header_colours = {255, 128, 32, 87, 170, 255};

// Only the first six of the 48 header bytes are given and the rest are zero, so colours 2 to 15
// are black. Byte 48 is 3 * 16, the red of colour 16; an image in this palette shows whether the
// program stops after sixteen colours.
std::array<std::uint8_t, 768> block_colours() {
    std::array<std::uint8_t, 768> colours{};
    std::copy(header_colours.begin(), header_colours.end(), colours.begin());
    std::fill_n(colours.begin() + 48, 3, std::uint8_t{255});
    return colours;
}

// Each colour takes two bytes: the high four bits of red, green and blue, then four zero bits. So
// 255, 128, 32 gives F, 8, 2, 0, and 87, 170, 255 (57, AA, FF in hex) gives 5, A, F, 0.
Bytes worked_palette_file() {
    Bytes bytes(32, 0);
    bytes[0] = 0xF8;
    bytes[1] = 0x20;
    bytes[2] = 0x5A;
    bytes[3] = 0xF0;
    return bytes;
}

// An image whose character s holds its walk number s in the low bits of its
// top row (column k in bit k) and 6, which counts as 2, everywhere else.
// Pixel lines below the last whole row of characters hold 3, so that reading
// them would show.
Bytes numbered_characters(int width, int height, bool sixteen_colours) {
    const int columns = width / 8;
    const int rows = height / 8;
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int s = (y / 8) * columns + x / 8;
            // Character 5 has 1 in columns 0 and 2 of its top row and 0 in the other six. Eight
            // columns hold eight bits, so numbers are distinct only up to 255; the 272-character
            // image repeats some, which does no harm because it is refused.
            const int pixel = y / 8 >= rows ? 3 : y % 8 == 0 ? (s >> (x % 8)) & 1 : 6;
            pixels.push_back(static_cast<std::uint8_t>(pixel));
        }
    }
    // The same pixels go into either kind of file, since no value is above 6 and so each fits in
    // four bits.
    return sixteen_colours ? testkit::pcx_16(width, height, pixels, header_colours)
                           : testkit::pcx_256(width, height, pixels, block_colours());
}

// What a font file holds after `characters` numbered characters were stored:
// rows 7 to 1 have only their high bits set, and the top row, stored last,
// has the low bits s.
Bytes with_numbered_characters(Bytes font, std::size_t characters) {
    // The font comes by value, so the caller's bytes stay as they were, and everything from byte
    // 16 * characters on is returned unchanged. It must hold at least that many bytes, as nothing
    // here checks it.
    for (std::size_t s = 0; s < characters; ++s) {
        const auto at = font.begin() + static_cast<std::ptrdiff_t>(16 * s);
        for (std::ptrdiff_t row = 0; row < 7; ++row) {
            // Pixel 6 counts as 2, binary 10: the high plane's byte comes first and is all ones,
            // the low plane's byte follows and is zero.
            at[2 * row] = 0xFF;
            at[2 * row + 1] = 0x00;
        }
        // Rows are stored from the bottom up, so the top row is the last pair, bytes 14 and 15.
        // Its pixels are 0 or 1, which leaves the high plane empty and makes the low plane the
        // number itself.
        at[14] = 0x00;
        at[15] = static_cast<std::uint8_t>(s);
    }
    return font;
}

// A 256-colour image of colour 0, for images refused by their size.
Bytes blank_image(int width, int height) {
    // The sizes are widened before they are multiplied, and the byte vector starts out as zeros,
    // which are pixels of colour 0.
    return testkit::pcx_256(
        width, height, Bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
        {});
}

class RunarkRun : public testkit::ProgramTest {
  protected:
    // With the base class's default for messages, the tests below find refusals in result.output
    // after the banner, not in result.errors.
    RunarkRun() : ProgramTest(RUNARK_PATH) {}
};

// The sizes cover one character, several rows of them, a full font (16 * 16 = 256), spare lines
// that are dropped, and an image too low for even one character, which still succeeds and leaves
// the font as it was.
TEST_F(RunarkRun, StoresCharactersInWalkOrderFromTheFirstAndKeepsTheRestOfTheFont) {
    const struct {
        int width;
        int height;
        bool sixteen_colours;
        std::size_t characters;
    } cases[] = {
        {8, 8, true, 1},    {128, 16, false, 32}, {128, 128, true, 256},
        {16, 20, false, 4}, {8, 7, true, 0},
    };
    const Bytes preloaded = testkit::patterned_bytes(font_size);
    for (const auto& c : cases) {
        testkit::write_bytes(dir / "art.pcx",
                             numbered_characters(c.width, c.height, c.sixteen_colours));
        // Put back for each case, because a run changes the font file in place and the next
        // expectation starts from the untouched pattern.
        testkit::write_bytes(dir / "font.bin", preloaded);
        const auto result = run({"art.pcx", "font.bin"});
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(result.status, 0) << label;
        EXPECT_EQ(
            result.output,
            banner + testkit::stored_line("character", static_cast<long long>(c.characters), 0, 16))
            << label;
        // Comparing the whole file checks the stored characters and the kept tail together: after
        // the 8x8 image, bytes 16 to 4095 must still be the pattern.
        EXPECT_EQ(testkit::read_bytes(dir / "font.bin"),
                  with_numbered_characters(preloaded, c.characters))
            << label;
    }
    EXPECT_EQ(testkit::snapshot(dir.path()).size(), 2u) << "no palette file without its name";
}

// A missing font counts as 4096 zero bytes, and a short one is filled up with zeros. Of the 100
// bytes, the first 16 give way to the new character and bytes 16 to 99 stay.
TEST_F(RunarkRun, WritesTheFontFileBackWithExactly4096Bytes) {
    const Bytes short_font = testkit::patterned_bytes(100, 4);
    Bytes short_expected = short_font;
    short_expected.resize(font_size, 0);
    const struct {
        const char* name;
        const Bytes* before;
        Bytes after;
    } cases[] = {
        {"no font file yet", nullptr, with_numbered_characters(Bytes(font_size, 0), 1)},
        {"100 bytes", &short_font, with_numbered_characters(short_expected, 1)},
    };
    testkit::write_bytes(dir / "art.pcx", numbered_characters(8, 8, true));
    for (const auto& c : cases) {
        // The run before leaves a full-size font file, which would otherwise stand in for the
        // missing one; removing a file that does not exist is no error.
        std::filesystem::remove(dir / "font.bin");
        if (c.before != nullptr) {
            testkit::write_bytes(dir / "font.bin", *c.before);
        }
        const auto result = run({"art.pcx", "font.bin"});
        EXPECT_EQ(result.status, 0) << c.name;
        EXPECT_EQ(testkit::read_bytes(dir / "font.bin"), c.after) << c.name;
    }
}

TEST_F(RunarkRun, WritesTheFirstSixteenColoursAsThePaletteFile) {
    testkit::write_bytes(dir / "sixteen.pcx", numbered_characters(8, 8, true));
    testkit::write_bytes(dir / "many.pcx", numbered_characters(8, 8, false));
    // The palette file already exists with other contents, so the first run has to replace it, not
    // just create it.
    testkit::write_bytes(dir / "pal.bin", testkit::patterned_bytes(32));
    // Both images start with the same sixteen colours, so one expected file serves for both; the
    // white of colour 16 in many.pcx must not show in it.
    for (const char* image : {"sixteen.pcx", "many.pcx"}) {
        testkit::write_bytes(dir / "font.bin", Bytes(font_size, 0));
        const auto result = run({image, "font.bin", "pal.bin"});
        EXPECT_EQ(result.status, 0) << image;
        EXPECT_EQ(result.output, banner + testkit::stored_line("character", 1, 0, 16)) << image;
        EXPECT_EQ(testkit::read_bytes(dir / "pal.bin"), worked_palette_file()) << image;
        EXPECT_EQ(testkit::read_bytes(dir / "font.bin"),
                  with_numbered_characters(Bytes(font_size, 0), 1))
            << image;
    }
}

TEST_F(RunarkRun, AnEmptyPaletteNameWritesNoPaletteFile) {
    testkit::write_bytes(dir / "art.pcx", numbered_characters(8, 8, true));
    const auto result = run({"art.pcx", "font.bin", ""});
    EXPECT_EQ(result.status, 0);
    // The notice stands between the banner and the line about the stored character, and comparing
    // the output as a whole fixes that order.
    EXPECT_EQ(result.output, banner + "Palette will not be saved.\n" +
                                 testkit::stored_line("character", 1, 0, 16));
    EXPECT_EQ(testkit::read_bytes(dir / "font.bin"),
              with_numbered_characters(Bytes(font_size, 0), 1));
    EXPECT_EQ(testkit::snapshot(dir.path()).size(), 2u) << "only the image and the font file";
}

// The three names differ in letter and in length, so a name cut short or taken for another would
// leave a file missing where the test looks for it.
TEST_F(RunarkRun, NamesOfAnyLengthAreUsedAsGiven) {
    const std::string image(60, 'i');
    const std::string font(70, 'f');
    const std::string palette(80, 'p');
    testkit::write_bytes(dir / image, numbered_characters(8, 8, true));
    const auto result = run({image, font, palette});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(testkit::read_bytes(dir / font), with_numbered_characters(Bytes(font_size, 0), 1));
    EXPECT_EQ(testkit::read_bytes(dir / palette), worked_palette_file());
}

TEST_F(RunarkRun, TooFewOrTooManyArgumentsPrintTheUsageLine) {
    testkit::write_bytes(dir / "art.pcx", numbered_characters(8, 8, true));
    // The image exists, so only the argument count can be at fault. An option is not counted as a
    // name: --upright with art.pcx is still one name too few. The vector type is spelled out
    // because the loop needs one element type for the braced list.
    for (const auto& args :
         {std::vector<std::string>{}, std::vector<std::string>{"art.pcx"},
          std::vector<std::string>{"--upright", "art.pcx"},
          std::vector<std::string>{"art.pcx", "font.bin", "pal.bin", "ignored"}}) {
        const auto result = run(args);
        EXPECT_EQ(result.status, 1) << args.size();
        EXPECT_EQ(result.output, banner + "Command syntax is: Runark Infile OutFile [Palette]\n")
            << args.size();
        EXPECT_EQ(testkit::snapshot(dir.path()).size(), 1u) << args.size();
    }
}

TEST_F(RunarkRun, ARefusedRunSaysWhyAndChangesNoFile) {
    // The folder serves as an unreadable font file and as an unreadable image, and as the existing
    // parent of a path whose next folder, none, is missing.
    std::filesystem::create_directory(dir / "folder");
    // The cases hold only names, arguments and expected messages; the files they name are made
    // below, before expect_refused runs them. In the case with two message lines, the palette
    // notice comes out before the image's width is refused.
    const std::vector<testkit::Refusal> cases = {
        {"font file unreadable", {"art.pcx", "folder", "pal.bin"}, "Unable to read folder\n"},
        {"image as the font file",
         {"art.pcx", "art.pcx"},
         "art.pcx and art.pcx are the same file.\n"},
        {"font file as the palette file",
         {"art.pcx", "font.bin", "font.bin"},
         "font.bin and font.bin are the same file.\n"},
        {"missing image", {"missing.pcx", "font.bin", "pal.bin"}, "Unable to open missing.pcx\n"},
        {"image is a folder", {"folder", "font.bin", "pal.bin"}, "Unable to read folder\n"},
        {"font file longer than 4096 bytes",
         {"art.pcx", "long.bin", "pal.bin"},
         "long.bin is 5000 bytes long; a font file holds 4096.\n"},
        {"unknown palette format",
         {"--palette-format", "RGBX444", "art.pcx", "font.bin"},
         "RGBX444 is not a palette format (rgbx444, rgbx444-lsb, xrgb555 or xbgr555).\n"},
        {"palette to index by without a name",
         {"--palette-from"},
         "--palette-from needs a value.\n"},
        {"width", {"wide.pcx", "font.bin", "pal.bin"}, "Tile width must be a multiple of 8.\n"},
        {"empty palette name, then width",
         {"wide.pcx", "font.bin", ""},
         "Palette will not be saved.\nTile width must be a multiple of 8.\n"},
        {"272 characters",
         {"tall.pcx", "font.bin", "pal.bin"},
         "272 characters do not fit in the 256-character font file.\n"},
        {"1000 characters",
         {"full.pcx", "font.bin", "pal.bin"},
         "1000 characters do not fit in the 256-character font file.\n"},
        {"palette not creatable",
         {"art.pcx", "font.bin", "folder/none/pal.bin"},
         "Unable to create folder/none/pal.bin\n"},
    };
    testkit::write_bytes(dir / "art.pcx", numbered_characters(8, 8, true));
    testkit::write_bytes(dir / "wide.pcx", blank_image(12, 8));
    // 16 columns by 17 rows make 272 characters, one row more than the font holds; the 320x200
    // image below makes 40 * 25 = 1000.
    testkit::write_bytes(dir / "tall.pcx", numbered_characters(128, 136, false));
    testkit::write_bytes(dir / "full.pcx", blank_image(320, 200));
    testkit::write_bytes(dir / "font.bin", testkit::patterned_bytes(font_size));
    testkit::write_bytes(dir / "long.bin", testkit::patterned_bytes(5000, 3));
    testkit::write_bytes(dir / "pal.bin", testkit::patterned_bytes(32, 9));
    expect_refused(cases, banner);
    // The function turns each image name it is given into a full argument list. Its return type is
    // written out because a braced list alone does not let the compiler deduce one.
    expect_images_refused(
        [](const std::string& image) -> std::vector<std::string> {
            return {image, "font.bin", "pal.bin"};
        },
        banner);
}

// An output that can never be written is refused before any is written; a
// device is written last, once the files are in place.
TEST_F(RunarkRun, AnOutputThatCannotBeWrittenIsFoundBeforeTheFilesAreReplaced) {
    testkit::write_bytes(dir / "art.pcx", numbered_characters(8, 8, true));
    // The folder none does not exist, so the font file cannot be created. The palette file could
    // be, yet it must not appear either.
    auto result = run({"art.pcx", "none/font.bin", "pal.bin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, banner + "Unable to create none/font.bin\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pal.bin")) << "no output is written";

    // On Linux this device can be opened, but each write to it fails for lack of space, so the
    // failure comes only at the write itself. Systems without it skip this part.
    if (std::filesystem::exists("/dev/full")) {
        const Bytes font = testkit::patterned_bytes(font_size);
        testkit::write_bytes(dir / "font.bin", font);
        result = run({"art.pcx", "font.bin", "/dev/full"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, banner + "Unable to write /dev/full\n");
        EXPECT_NE(testkit::read_bytes(dir / "font.bin"), font)
            << "the font file is in place before the device is written";

        // The device now takes the font's place and no palette is asked for, so the failed write
        // must be reported for that output too.
        result = run({"art.pcx", "/dev/full"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, banner + "Unable to write /dev/full\n");
    }
}

} // namespace
