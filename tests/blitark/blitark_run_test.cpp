// Blitark run as a user runs it: in a folder of its own, on PCX files, with
// an existing pair of ROM images, checking what it prints, its status and
// every byte of the files it leaves.
#include "files.h"
#include "pcx_writer.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using testkit::Bytes;
using testkit::same_bytes;

// Size of one ROM file, 512 KB. Rom1 and Rom2 together make the 1048576 bytes that offsets count
// into.
constexpr std::size_t half = 524288;
// Expected at the start of the output, also when a run is refused.
const std::string banner = "PCX to Taito F2 sprite converter.\n";

using Pixel = std::uint8_t (*)(int x, int y);

// Calls pixel row by row from the top, each row from the left. Pixel is a plain function pointer,
// so a lambda given here cannot capture anything.
Bytes image_256(int width, int height, Pixel pixel) {
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(pixel(x, y));
        }
    }
    return testkit::pcx_256(width, height, pixels, {});
}

// One sprite whose pixels hold their row number, and its 128 bytes: eight to
// a row from the bottom row up, so that each part of it is told from the rest.
Bytes row_number_image() {
    return image_256(16, 16, [](int, int y) { return static_cast<std::uint8_t>(y); });
}

Bytes row_number_sprite() {
    Bytes bytes;
    // Two pixels share a byte, and 0x11 * r puts the row number in both halves. Row 15 comes first
    // as eight bytes of 0xFF, and row 0 last as eight of 0x00; 16 rows make 128 bytes.
    for (int r = 15; r >= 0; --r) {
        bytes.insert(bytes.end(), 8, static_cast<std::uint8_t>(0x11 * r));
    }
    return bytes;
}

// A 16-colour image in which every pixel of sprite s holds s + 1 (modulo 16),
// with the lines below the whole rows of sprites in colour 15; and the bytes
// of its sprites.
Bytes numbered_sprites(int width, int height) {
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Counts the sprites from left to right, then down. At 48 x 40, pixel (20, 17) lies in
            // sprite 1 * 3 + 1 = 4 and so holds 5.
            const int sprite = (y / 16) * (width / 16) + x / 16;
            pixels.push_back(
                static_cast<std::uint8_t>(y >= height / 16 * 16 ? 15 : (sprite + 1) % 16));
        }
    }
    return testkit::pcx_16(width, height, pixels, {});
}

// What should be stored for numbered_sprites, 128 equal bytes a sprite: sprite 0 gives 0x11,
// sprite 14 gives 0xFF, and sprite 15, whose number wraps to 0, gives 0x00.
Bytes numbered_sprite_bytes(int sprites) {
    Bytes bytes;
    for (int s = 0; s < sprites; ++s) {
        bytes.insert(bytes.end(), 128, static_cast<std::uint8_t>(0x11 * ((s + 1) % 16)));
    }
    return bytes;
}

// The 1 MB space as Blitark preloads it: the first 512 KB of each file, a
// missing or shorter file filled up with zeros.
Bytes preloaded_space(const std::optional<Bytes>& rom1, const std::optional<Bytes>& rom2) {
    Bytes space(2 * half, 0);
    if (rom1) {
        // The smaller of the two sizes keeps the copy inside both the file and its half: a file of
        // 1000 bytes fills 0 to 999.
        std::copy_n(rom1->begin(), std::min(rom1->size(), half), space.begin());
    }
    if (rom2) {
        std::copy_n(rom2->begin(), std::min(rom2->size(), half), space.begin() + half);
    }
    return space;
}

// Takes the space by value, so the caller's bytes stay as they were. The stored bytes must fit
// behind at, since the copy does not make the space longer.
Bytes with_stored(Bytes space, std::size_t at, const Bytes& stored) {
    std::copy(stored.begin(), stored.end(), space.begin() + static_cast<std::ptrdiff_t>(at));
    return space;
}

// Index 0 gives what Rom1 should hold and 1 what Rom2 should; the space must have both halves in
// full.
Bytes half_of(const Bytes& space, std::size_t index) {
    const auto first = space.begin() + static_cast<std::ptrdiff_t>(index * half);
    return Bytes(first, first + half);
}

// Colours (255, 128, 32) and (87, 170, 255), then black, and their palette file.
std::array<std::uint8_t, 48> two_colours() {
    // Sixteen colours of three bytes. The braces zero the array, which makes the 14 colours after
    // the first two black.
    std::array<std::uint8_t, 48> colours{};
    const std::uint8_t first[] = {255, 128, 32, 87, 170, 255};
    std::copy(std::begin(first), std::end(first), colours.begin());
    return colours;
}

Bytes two_colour_palette_file() {
    // Two bytes a colour, with the top four bits of red, green and blue and then a zero: 255, 128,
    // 32 give F, 8, 2 and so F8 20, and 87, 170, 255 give 5, A, F and so 5A F0.
    Bytes bytes = {0xF8, 0x20, 0x5A, 0xF0};
    // The 14 black colours, up to 16 colours of two bytes.
    bytes.resize(32, 0);
    return bytes;
}

// Runs the program at BLITARK_PATH, which the build must define. The tests use the base class's
// put, run and get to lay out files in dir, start the program and look at what it left.
class BlitarkRun : public testkit::ProgramTest {
  protected:
    BlitarkRun() : ProgramTest(BLITARK_PATH) {}
};

TEST_F(BlitarkRun, StoresSpritesInWalkOrderFromTheOffsetAcrossBothFiles) {
    // 524224 is 64 bytes before the boundary, so a sprite of 128 is split evenly, and 0x7FFC0 is
    // the same number. 1048448 is the last offset where one sprite fits. The 320 x 200 image has
    // 20 x 12 = 240 sprites, 30720 bytes, which end exactly at 1048576. An image 15 lines high has
    // no whole row of sprites: nothing is stored, yet the run succeeds.
    const struct {
        const char* name;
        const char* offset;
        Bytes image;
        std::size_t start;
        Bytes stored;
    } cases[] = {
        {"across the boundary", "524224", row_number_image(), 524224, row_number_sprite()},
        {"first byte of Rom2", "524288", row_number_image(), 524288, row_number_sprite()},
        {"last slot of Rom2", "1048448", row_number_image(), 1048448, row_number_sprite()},
        {"offset 1", "1", row_number_image(), 1, row_number_sprite()},
        {"hexadecimal", "0x7FFC0", row_number_image(), 524224, row_number_sprite()},
        {"48 x 40, walk order", "256", numbered_sprites(48, 40), 256, numbered_sprite_bytes(6)},
        {"lower than a sprite", "0", numbered_sprites(32, 15), 0, {}},
        {"320 x 200 ending at the last byte", "1017856", numbered_sprites(320, 200), 1017856,
         numbered_sprite_bytes(240)},
    };
    const Bytes rom1 = testkit::patterned_bytes(half, 1);
    const Bytes rom2 = testkit::patterned_bytes(half, 2);
    for (const auto& c : cases) {
        // A run writes over the ROM files, so they are put back for each case.
        put("art.pcx", c.image);
        put("rom1.bin", rom1);
        put("rom2.bin", rom2);
        const auto result = run({c.offset, "art.pcx", "rom1.bin", "rom2.bin"});
        EXPECT_EQ(result.status, 0) << c.name;
        // The expected line is made from c.start and not from the text of c.offset, so the
        // hexadecimal case must report the same number as the decimal one.
        const auto sprites = static_cast<long long>(c.stored.size() / 128);
        EXPECT_EQ(result.output,
                  banner +
                      testkit::stored_line("sprite", sprites, static_cast<long long>(c.start), 128))
            << c.name;
        // Whole files are compared, not just the sprites, since the bytes around them must come
        // back unchanged.
        const Bytes space = with_stored(preloaded_space(rom1, rom2), c.start, c.stored);
        EXPECT_TRUE(same_bytes(get("rom1.bin"), half_of(space, 0))) << c.name;
        EXPECT_TRUE(same_bytes(get("rom2.bin"), half_of(space, 1))) << c.name;
    }
}

TEST_F(BlitarkRun, PreloadsEachFileIntoItsHalfAndWritesBackExactlyHalfAMegabyte) {
    // An empty file and a missing one are separate cases: Bytes{} is put on disk with no bytes,
    // while no value leaves the file out.
    const struct {
        const char* name;
        std::optional<Bytes> rom1; // no value: no such file yet
        std::optional<Bytes> rom2;
    } cases[] = {
        {"no files yet", std::nullopt, std::nullopt},
        {"short Rom1, whole Rom2", testkit::patterned_bytes(1000, 1),
         testkit::patterned_bytes(half, 2)},
        {"whole Rom1, short Rom2", testkit::patterned_bytes(half, 3),
         testkit::patterned_bytes(1000, 4)},
        {"empty Rom1, no Rom2", Bytes{}, std::nullopt},
    };
    put("art.pcx", row_number_image());
    for (const auto& c : cases) {
        // The case before left both files at full size; without the removal, a case with no file
        // would preload that output.
        std::filesystem::remove(dir / "rom1.bin");
        std::filesystem::remove(dir / "rom2.bin");
        if (c.rom1) {
            put("rom1.bin", *c.rom1);
        }
        if (c.rom2) {
            put("rom2.bin", *c.rom2);
        }
        // The sprite lies across the boundary, so each file has to be both preloaded and changed.
        const auto result = run({"524224", "art.pcx", "rom1.bin", "rom2.bin"});
        EXPECT_EQ(result.status, 0) << c.name;
        const Bytes space =
            with_stored(preloaded_space(c.rom1, c.rom2), 524224, row_number_sprite());
        EXPECT_TRUE(same_bytes(get("rom1.bin"), half_of(space, 0))) << c.name;
        EXPECT_TRUE(same_bytes(get("rom2.bin"), half_of(space, 1))) << c.name;
    }
}

TEST_F(BlitarkRun, OneFileNamedForBothRomsIsRefusedAndKeptWhole) {
    // At 1000 bytes over half, this file is also too long for a ROM image, so the message expected
    // below shows that the names are compared before the length is refused.
    put("rom.bin", testkit::patterned_bytes(half + 1000, 5));
    put("art.pcx", row_number_image());
    std::vector<testkit::Refusal> refusals = {{"twice",
                                               {"524224", "art.pcx", "rom.bin", "rom.bin"},
                                               "rom.bin and rom.bin are the same file.\n"}};
    std::error_code no_links; // Windows under wine makes no symbolic links
    // The link's target is a bare name, which is looked up in the link's own folder. With an
    // error_code a failure does not throw, and the linked case is then left out.
    std::filesystem::create_symlink("rom.bin", dir / "link.bin", no_links);
    if (!no_links) {
        refusals.push_back({"through a link",
                            {"524224", "art.pcx", "link.bin", "rom.bin"},
                            "link.bin and rom.bin are the same file.\n"});
    }
    expect_refused(refusals, banner);
}

TEST_F(BlitarkRun, WritesTheFirstSixteenColoursAsThePaletteFileOnlyWhenNamed) {
    // An empty palette name and a missing one differ: neither saves a palette, but only the empty
    // name gets a message.
    const struct {
        const char* name;
        std::vector<std::string> after_roms;
        std::string message;
        bool palette_file;
    } cases[] = {
        {"named", {"pal.bin"}, "", true},
        {"empty name", {""}, "Palette will not be saved.\n", false},
        {"no name", {}, "", false},
    };
    // One sprite of 16 x 16 pixels, all in colour 1; the sixteen colours are what this test is
    // about.
    put("art.pcx", testkit::pcx_16(16, 16, Bytes(256, 1), two_colours()));
    for (const auto& c : cases) {
        // The first case leaves a pal.bin, which would upset the file count of the later ones.
        std::filesystem::remove(dir / "pal.bin");
        std::vector<std::string> args = {"0", "art.pcx", "rom1.bin", "rom2.bin"};
        args.insert(args.end(), c.after_roms.begin(), c.after_roms.end());
        const auto result = run(args);
        EXPECT_EQ(result.status, 0) << c.name;
        EXPECT_EQ(result.output, banner + c.message + testkit::stored_line("sprite", 1, 0, 128))
            << c.name;
        // Counting the files also catches one written under an unexpected name: the image and two
        // ROMs make 3, and pal.bin is the fourth.
        const testkit::Snapshot files = testkit::snapshot(dir.path());
        EXPECT_EQ(files.size(), c.palette_file ? 4u : 3u) << c.name << ": image, ROMs, palette";
        if (c.palette_file) {
            EXPECT_EQ(get("pal.bin"), two_colour_palette_file()) << c.name;
        }
        // The sprite at offset 0 touches only Rom1's half, yet Rom2 must be created at its full
        // size.
        EXPECT_EQ(get("rom2.bin").size(), half) << c.name;
    }
}

TEST_F(BlitarkRun, NamesOfAnyLengthAreUsedAsGiven) {
    // The names are 60 to 80 characters long and have no extension, so a program that cut them or
    // added to them would leave files that are not found below.
    const std::string image(60, 'i');
    const std::string rom1(70, '1');
    const std::string rom2(75, '2');
    const std::string palette(80, 'p');
    put(image, row_number_image());
    const auto result = run({"524288", image, rom1, rom2, palette});
    EXPECT_EQ(result.status, 0);
    // Offset 524288 is the first byte of Rom2, so Rom1, which did not exist, is all zeros and the
    // sprite stands at the start of Rom2.
    EXPECT_EQ(get(rom1), Bytes(half, 0));
    EXPECT_TRUE(same_bytes(get(rom2), with_stored(Bytes(half, 0), 0, row_number_sprite())));
    EXPECT_EQ(get(palette).size(), 32u);
}

TEST_F(BlitarkRun, AWholeSheetOf256By256PixelsIsStored) {
    // 16 x 16 sprites make 256, one more than a byte can count. Their 32768 bytes from offset 128
    // stay inside Rom1.
    put("sheet.pcx", numbered_sprites(256, 256));
    const auto result = run({"128", "sheet.pcx", "rom1.bin", "rom2.bin"});
    ASSERT_EQ(result.status, 0) << result.output;
    // There are no ROM files before the run, so everything but the sprites is zero, including the
    // 128 bytes before them.
    Bytes expected(half, 0);
    const Bytes sprites = numbered_sprite_bytes(256);
    std::copy(sprites.begin(), sprites.end(), expected.begin() + 128);
    EXPECT_TRUE(same_bytes(get("rom1.bin"), expected));
}

TEST_F(BlitarkRun, ARefusedRunSaysWhyAndChangesNoFile) {
    // Stands in for a ROM and for the image as something that exists but cannot be read as a file.
    // It has no folder none inside, so the palette path through it cannot be created.
    std::filesystem::create_directory(dir / "folder");
    // Two sprites take 256 bytes, so 1048320 is the last offset that fits and 1048321 is one too
    // far. 4295491584 is 2 to the 32nd plus 524288 and would pass if cut to 32 bits. The offset of
    // twenty digits is expected as 9223372036854775807, the largest signed 64-bit number. The
    // empty palette name is reported before the width is refused, so both lines are expected.
    const std::vector<testkit::Refusal> cases = {
        {"too few arguments",
         {"0", "art.pcx", "rom1.bin"},
         "Command syntax is: Blitark Offset Infile Rom1 Rom2 [Palette]\n"},
        {"Rom1 unreadable",
         {"0", "art.pcx", "folder", "rom2.bin", "pal.bin"},
         "Unable to read folder\n"},
        {"Rom2 unreadable",
         {"0", "art.pcx", "rom1.bin", "folder", "pal.bin"},
         "Unable to read folder\n"},
        {"missing image",
         {"0", "missing.pcx", "rom1.bin", "rom2.bin", "pal.bin"},
         "Unable to open missing.pcx\n"},
        {"image is a folder",
         {"0", "folder", "rom1.bin", "rom2.bin", "pal.bin"},
         "Unable to read folder\n"},
        {"too many arguments",
         {"0", "art.pcx", "rom1.bin", "rom2.bin", "pal.bin", "extra"},
         "Command syntax is: Blitark Offset Infile Rom1 Rom2 [Palette]\n"},
        {"Rom1 longer than half the space",
         {"0", "art.pcx", "long.bin", "rom2.bin"},
         "long.bin is 525288 bytes long; a sprite ROM image holds 524288.\n"},
        {"Rom2 longer than half the space",
         {"0", "art.pcx", "rom1.bin", "long.bin"},
         "long.bin is 525288 bytes long; a sprite ROM image holds 524288.\n"},
        {"unknown option", {"--upright", "--flip", "0"}, "--flip is not an option.\n"},
        {"width",
         {"0", "wide.pcx", "rom1.bin", "rom2.bin", "pal.bin"},
         "Sprite width must be a multiple of 16.\n"},
        {"width, after an empty palette name",
         {"0", "wide.pcx", "rom1.bin", "rom2.bin", ""},
         "Palette will not be saved.\nSprite width must be a multiple of 16.\n"},
        {"not a number", {"0x", "art.pcx", "rom1.bin", "rom2.bin"}, "0x is not a number.\n"},
        {"palette file as Rom2",
         {"0", "art.pcx", "rom1.bin", "pal.bin", "pal.bin"},
         "pal.bin and pal.bin are the same file.\n"},
        {"negative offset",
         {"-1", "art.pcx", "rom1.bin", "rom2.bin", "pal.bin"},
         "2 sprites do not fit in the ROM images at offset -1.\n"},
        {"sprites past the end",
         {"1048321", "art.pcx", "rom1.bin", "rom2.bin", "pal.bin"},
         "2 sprites do not fit in the ROM images at offset 1048321.\n"},
        {"offset that would wrap",
         {"4295491584", "art.pcx", "rom1.bin", "rom2.bin", "pal.bin"},
         "2 sprites do not fit in the ROM images at offset 4295491584.\n"},
        {"offset beyond 64 bits",
         {"99999999999999999999", "art.pcx", "rom1.bin", "rom2.bin", "pal.bin"},
         "2 sprites do not fit in the ROM images at offset 9223372036854775807.\n"},
        {"palette not creatable",
         {"0", "art.pcx", "rom1.bin", "rom2.bin", "folder/none/pal.bin"},
         "Unable to create folder/none/pal.bin\n"},
    };
    // 32 x 16 pixels are two sprites, the count that the offset messages give.
    put("art.pcx", numbered_sprites(32, 16));
    // 40 is not a multiple of 16, so this image fails on its width.
    put("wide.pcx", numbered_sprites(40, 16));
    put("rom1.bin", testkit::patterned_bytes(half, 1));
    put("rom2.bin", testkit::patterned_bytes(half, 2));
    // 524288 + 1000 is the 525288 in the messages.
    put("long.bin", testkit::patterned_bytes(half + 1000, 4));
    // Present before the runs, so that a palette written ahead of a refusal would show as a
    // changed file.
    put("pal.bin", testkit::patterned_bytes(32, 3));
    expect_refused(cases, banner);
    // Runs the same command on the images that the helper supplies; the lambda puts each name
    // where art.pcx stands above.
    expect_images_refused(
        [](const std::string& image) -> std::vector<std::string> {
            return {"0", image, "rom1.bin", "rom2.bin", "pal.bin"};
        },
        banner);
}

// The outputs are one set: one that can never be written is refused before
// any is written; a device, written after the files are in place, fails
// with the files new.
TEST_F(BlitarkRun, AnOutputThatFailsLeavesTheSetAllOldOrAllNew) {
    // There is no folder none, and art.pcx is a file, so paths through them cannot be created and
    // nothing is written. /dev/full can be opened but fails every write as if the disk were full,
    // so that failure comes only during writing.
    const struct {
        const char* name;
        const char* rom1;
        const char* rom2;
        std::string message;
        bool written; // the files of the set hold the new content
    } cases[] = {
        {"Rom1 not creatable", "none/rom1.bin", "rom2.bin", "Unable to create none/rom1.bin\n",
         false},
        {"Rom1 a device that is full", "/dev/full", "rom2.bin", "Unable to write /dev/full\n",
         true},
        {"Rom2 not creatable", "rom1.bin", "none/rom2.bin", "Unable to create none/rom2.bin\n",
         false},
        {"Rom2 inside a file", "rom1.bin", "art.pcx/rom2.bin",
         "Unable to create art.pcx/rom2.bin\n", false},
    };
    const Bytes rom1 = testkit::patterned_bytes(half, 1);
    const Bytes rom2 = testkit::patterned_bytes(half, 2);
    put("art.pcx", testkit::pcx_16(16, 16, Bytes(256, 1), two_colours()));
    for (const auto& c : cases) {
        // A Linux device; where it does not exist, its case is skipped.
        if (std::string(c.rom1) == "/dev/full" && !std::filesystem::exists("/dev/full")) {
            continue;
        }
        // The palette file tells old from new: it is removed first, so it can be there afterwards
        // only if this run wrote it.
        std::filesystem::remove(dir / "pal.bin");
        put("rom1.bin", rom1);
        put("rom2.bin", rom2);
        const auto result = run({"0", "art.pcx", c.rom1, c.rom2, "pal.bin"});
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_EQ(result.output, banner + c.message) << c.name;
        EXPECT_EQ(std::filesystem::exists(dir / "pal.bin"), c.written) << c.name;
        if (c.written) {
            EXPECT_EQ(get("pal.bin"), two_colour_palette_file()) << c.name;
        }
        // rom1.bin keeps its bytes in every case: either another Rom1 is named, or the set is not
        // written.
        EXPECT_TRUE(same_bytes(get("rom1.bin"), rom1)) << c.name << ": not touched";
        // With /dev/full as Rom1 this file belongs to the set that is written, but the sprite at
        // offset 0 lies in Rom1's half, so the bytes of Rom2 come out the same.
        EXPECT_TRUE(same_bytes(get("rom2.bin"), rom2)) << c.name << ": not touched";
    }
}

} // namespace
