// Board profiles: the chip files of each board the kit ships, named and
// sized as the emulators load them, their bytes as the board's sockets take
// the kit's spaces; a board a manifest describes; the refusals; and the
// set's listings, read back with an XML parser and by a data file's rules.
#include "files.h"
#include "pcx_writer.h"
#include "profiles_folder.h"
#include "program_test.h"
#include "run.h"
#include "sha1.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

// Paletted test picture: pixel i, counted row by row, is (i * 5 + seed) % 16. As 5 and 16 share no
// factor, 16 pixels in a row hold all 16 pens, so a shifted or swapped tile shows up in the bytes.
// With seed 1 the first pixels are 1, 6, 11, 0.
Bytes art(int width, int height, int seed) {
    Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i * 5 + static_cast<std::size_t>(seed)) % 16);
    }
    std::array<std::uint8_t, 48> colours{};
    for (std::size_t i = 0; i < 48; ++i) {
        // The largest index gives 47 * 5 = 235, so with the small seeds used here the colour bytes
        // do not wrap, and the 48 values (16 colours of three bytes) all differ.
        colours[i] = static_cast<std::uint8_t>(i * 5 + static_cast<std::size_t>(seed));
    }
    return testkit::pcx_16(width, height, pixels, colours);
}

using testkit::ProfilesFolder;

// Fixture of the tests below: it puts the source pictures in the test's folder, builds a set
// without a profile to compare with, and checks refusals. The tests compare a board's chip files
// with that plain set, so they test how bytes are dealt out to sockets and not how pixels are
// encoded.
class PackarkProfile : public testkit::ProgramTest {
  protected:
    PackarkProfile() : ProgramTest(PACKARK_PATH, testkit::Messages::on_errors) {
        put("hud.pcx", art(64, 8, 1));
        put("map.pcx", art(32, 16, 2));
        put("hero.pcx", art(32, 16, 3));
    }

    void put_text(const std::string& name, const std::string& text) {
        put(name, Bytes(text.begin(), text.end()));
    }

    // The kit's own set of the same assets, without a profile: its 512 KB
    // tile image and its 1 MB sprite space.
    void build_kit_set(const std::string& top) {
        put_text("kit.toml", top + "[tiles]\nrom = \"kit/t.rom\"\n" + hud_asset +
                                 "[sprites]\nroms = [\"kit/s1.rom\", \"kit/s2.rom\"]\n" +
                                 hero_asset);
        ASSERT_EQ(run({"-q", "kit.toml"}).status, 0);
        tiles = get("kit/t.rom");
        sprites = get("kit/s1.rom");
        const Bytes second = get("kit/s2.rom");
        // The sprite space is the two images end to end, s1 first. The expected lanes are cut from
        // this joined space, so the order matters.
        sprites.insert(sprites.end(), second.begin(), second.end());
    }

    // Ends inside its [[tiles.asset]] table, so a test can append further keys of the same asset,
    // such as chip = 2 or a palette. Byte 64 is tile 2, as a tile takes 32 bytes; the 64 by 8
    // picture is eight tiles and fills bytes 64 to 319.
    const std::string hud_asset = "[[tiles.asset]]\nname = \"hud\"\nimage = \"hud.pcx\"\nat = 64\n";
    const std::string hero_asset =
        "[[sprites.asset]]\nname = \"hero\"\nimage = \"hero.pcx\"\nat = 1024\n";
    Bytes tiles;
    Bytes sprites;

    // Runs one manifest that must fail with status 1, exactly this message on the error stream and
    // nothing on standard output. `name` only labels the failing case.
    void expect_refused(const char* name, const std::string& manifest, const std::string& message) {
        put_text("game.toml", manifest);
        // Taken after the manifest is written, so that the manifest is in both snapshots and a
        // difference can come only from the run itself.
        const testkit::Snapshot before = testkit::snapshot(dir.path());
        const testkit::RunResult result = run({"game.toml"});
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_EQ(result.errors, message) << name;
        EXPECT_EQ(result.output, "") << name;
        EXPECT_EQ(testkit::snapshot(dir.path()), before) << name;
    }
};

// A copy of bytes start to start + length - 1. The range must lie within `bytes`, as the iterators
// are not checked.
Bytes part(const Bytes& bytes, std::size_t start, std::size_t length) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                 bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
}

// One byte lane of a 16-bit space: every second byte from start + parity, so the result is half of
// `length`. With start 0, length 1048576 and parity 1 it takes bytes 1, 3, 5 up to 1048575, which
// makes a chip of 524288 bytes.
Bytes lane(const Bytes& bytes, std::size_t start, std::size_t length, std::size_t parity) {
    Bytes chip;
    for (std::size_t i = start + parity; i < start + length; i += 2) {
        chip.push_back(bytes[i]);
    }
    return chip;
}

// Models an image in a larger chip, with zeros after its end. `size` must not be less than the
// image, or resize would cut it: the 512 KB tile image in a 1 MB chip gets 512 KB of zeros.
Bytes with_zeros(Bytes bytes, std::size_t size) {
    bytes.resize(size, 0);
    return bytes;
}

// Each shipped board's chip files: the names and sizes that Debian's MAME
// 0.251 lists for the set (`mame -listroms SET`), each holding the part of
// the kit's spaces its socket takes.
// The chip files of a board, each with what it must hold of the kit's
// own spaces.
using BoardChips = std::vector<std::pair<std::string, Bytes>>;

// `tiles` and `sprites` must come from build_kit_set with the same rotation as the board. Chips
// that no asset reaches are expected as full-size files of zeros, not left out. A name that
// matches no branch gets the chips of finalb, so a new board needs its own branch.
BoardChips expected_chips(const std::string& profile, const Bytes& tiles, const Bytes& sprites) {
    constexpr std::size_t mb = 1048576;
    constexpr std::size_t kb512 = 524288;
    if (profile == "growl") {
        // The kit's sprite space is 1 MB and fills the first sprite chip exactly, so the second
        // one is all zeros.
        return {{"c74-01.ic34", with_zeros(tiles, mb)},
                {"c74-03.ic12", sprites},
                {"c74-02.ic11", Bytes(mb, 0)}};
    }
    if (profile == "thundfox") {
        // The tile chip is as large as the kit's tile image and takes it whole. The sprite chips
        // share each 16-bit word: the first holds the even bytes, the second the odd ones.
        return {{"c28-02.61", tiles},
                {"c28-01.63", Bytes(kb512, 0)},
                {"c28-03.29", lane(sprites, 0, mb, 0)},
                {"c28-04.28", lane(sprites, 0, mb, 1)}};
    }
    if (profile == "gunfront") {
        return {{"c71-02.ic59", with_zeros(tiles, mb)}, {"c71-03.ic19", sprites}};
    }
    // The first 256 KB of the tile image, whose even bytes the chip of the
    // board's odd lane holds, and a plane chip left zero.
    return {{"b82-06.19", lane(tiles, 0, 262144, 0)},
            {"b82-07.18", lane(tiles, 0, 262144, 1)},
            {"b82-03.5", lane(sprites, 0, mb, 0)},
            {"b82-04.4", lane(sprites, 0, mb, 1)},
            {"b82-05.3", Bytes(kb512, 0)}};
}

// Each shipped board's chip files: the names and sizes that Debian's MAME
// 0.251 lists for the set (`mame -listroms SET`), each holding the part of
// the kit's spaces its socket takes (of gunfront's turned monitor, the
// spaces of the art turned).
TEST_F(PackarkProfile, EachBoardsChipFilesHoldTheKitsSpacesAsItsSocketsTakeThem) {
    for (const char* profile : {"growl", "thundfox", "gunfront", "finalb"}) {
        // The kit set is built anew for each board, because gunfront's profile turns the art by
        // 270 degrees and the plain set must be turned the same way to match byte for byte.
        build_kit_set(std::string(profile) == "gunfront" ? "rotate = 270\n" : "");
        put_text("game.toml", std::string("profile = \"") + profile + "\"\nchips = \"" + profile +
                                  "\"\n[tiles]\n" + hud_asset + "[sprites]\n" + hero_asset);
        const testkit::RunResult result = run({"-q", "game.toml"});
        ASSERT_EQ(result.status, 0) << profile << result.output;
        const BoardChips chips = expected_chips(profile, tiles, sprites);
        // Counting the folder's entries catches a file too many, which the loop over the expected
        // names below would not see.
        std::size_t files = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir / profile)) {
            static_cast<void>(entry);
            ++files;
        }
        EXPECT_EQ(files, chips.size()) << profile;
        for (const auto& [name, bytes] : chips) {
            // Compared inside EXPECT_TRUE, so a mismatch reports the board and chip name and not
            // the contents of the files.
            EXPECT_TRUE(get(std::string(profile) + "/" + name) == bytes) << profile << " " << name;
        }
    }
}

TEST_F(PackarkProfile, ASecondTileLayerChipIsASecondTileSpace) {
    build_kit_set("");
    // The same picture goes to the same offset of both chips, so each must equal the kit's tile
    // image. There is no chips key here, and the chip files are read from the test's folder
    // itself.
    put_text("game.toml", "profile = \"thundfox\"\n[tiles]\n" + hud_asset +
                              "[[tiles.asset]]\nname = \"other\"\nimage = \"hud.pcx\"\nchip = "
                              "2\nat = 64\n");
    const testkit::RunResult result = run({"game.toml"});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(get("c28-02.61") == tiles);
    EXPECT_TRUE(get("c28-01.63") == tiles);
    // Checks the free ranges of the second space. The picture covers tiles 2 to 9, so tiles 0 and
    // 1 are free (bytes 0 to 63), then tile 10 at byte 10 * 32 = 320 up to tile 16383, which ends
    // at byte 524287. The run leaves out -q because this report is what is tested.
    EXPECT_NE(result.output.find("free in the tile ROM 2: tiles 0 to 1 (bytes 0 to 63), tiles 10 "
                                 "to 16383 (bytes 320 to 524287)\n"),
              std::string::npos)
        << result.output;
}

// The palette format is the profile's unless the manifest names one.
TEST_F(PackarkProfile, ThePaletteFormatIsTheProfilesUnlessTheManifestNamesOne) {
    const std::string assets = "[tiles]\n" + hud_asset + "palette = \"hud.pal\"\n";
    // The reference palette, written with the format named outright. The growl manifest names no
    // format and must give the same bytes.
    put_text("kit.toml", "palette_format = \"rgbx444-lsb\"\n[tiles]\nrom = \"t.rom\"\n" +
                             hud_asset + "palette = \"lsb.pal\"\n");
    ASSERT_EQ(run({"-q", "kit.toml"}).status, 0);
    put_text("game.toml", "profile = \"growl\"\n" + assets);
    ASSERT_EQ(run({"-q", "game.toml"}).status, 0);
    EXPECT_TRUE(get("hud.pal") == get("lsb.pal"));
    // Second reference: without a profile or a palette_format the kit writes what rgbx444 gives.
    // The growl manifest that names rgbx444 must match it, which shows that the manifest's key
    // wins over the profile's.
    put_text("kit.toml", "[tiles]\nrom = \"t.rom\"\n" + hud_asset + "palette = \"plain.pal\"\n");
    ASSERT_EQ(run({"-q", "kit.toml"}).status, 0);
    put_text("game.toml", "profile = \"growl\"\npalette_format = \"rgbx444\"\n" + assets);
    ASSERT_EQ(run({"-q", "game.toml"}).status, 0);
    EXPECT_TRUE(get("hud.pal") == get("plain.pal"));
}

TEST_F(PackarkProfile, AManifestDescribesABoardOfItsOwn) {
    build_kit_set("");
    // Two tile chips of 262144 bytes make up the 512 KB tile space and two sprite chips of 524288
    // bytes the 1 MB sprite space, so the kit's plain set can be cut up with no padding.
    put_text("game.toml",
             "profile = \"custom\"\nchips = \"out\"\n[custom]\npalette_format = \"xrgb555\"\n"
             "[[custom.tiles]]\nload = \"halves\"\nchips = [{ name = \"t1.bin\", size = 262144 "
             "}, { name = \"t2.bin\", size = 262144 }]\n[custom.sprites]\nload = "
             "\"byte-pairs\"\nchips = [{ name = \"s.even\", size = 524288 }, { name = "
             "\"s.odd\", size = 524288 }]\n[tiles]\n" +
                 hud_asset + "[sprites]\n" + hero_asset);
    ASSERT_EQ(run({"-q", "game.toml"}).status, 0);
    // "halves" puts the chips one after the other: the first holds bytes 0 to 262143, the second
    // the rest. "byte-pairs" deals out single bytes, even ones to the chip named first.
    EXPECT_TRUE(get("out/t1.bin") == part(tiles, 0, 262144));
    EXPECT_TRUE(get("out/t2.bin") == part(tiles, 262144, 262144));
    EXPECT_TRUE(get("out/s.even") == lane(sprites, 0, 1048576, 0));
    EXPECT_TRUE(get("out/s.odd") == lane(sprites, 0, 1048576, 1));
}

TEST_F(PackarkProfile, RefusesWhatABoardCannotTakeAndWritesNothing) {
    const std::string top = "profile = \"thundfox\"\n";
    const std::string custom =
        "profile = \"custom\"\n[custom]\n[custom.sprites]\nload = \"single\"\nchips = [{ name = "
        "\"s.bin\", size = 1048576 }]\n";
    // Each case has one thing wrong, and its message is matched in full, line number included.
    // Faults of one value are reported at that value's line; faults of a whole load, such as chips
    // of unequal size, at the line of its [[custom.tiles]] heading.
    const struct {
        const char* name;
        std::string manifest;
        std::string message;
    } cases[] = {
        {"UnknownProfile", "profile = \"growler\"\n",
         "game.toml, line 1: \"growler\" is not a board profile (packark --profiles lists "
         "them).\n"},
        {"TileRomWithAProfile", top + "[tiles]\nrom = \"t.rom\"\n",
         "game.toml, line 3: [tiles] rom has no place with a profile, whose chip files are the "
         "outputs.\n"},
        {"SpriteRomsWithAProfile", top + "[sprites]\nroms = [\"a\", \"b\"]\n",
         "game.toml, line 3: [sprites] roms has no place with a profile, whose chip files are the "
         "outputs.\n"},
        {"ChipPastTheBoards", "profile = \"growl\"\n[tiles]\n" + hud_asset + "chip = 2\n",
         "game.toml, line 7: 2 is not a tile-layer chip from 1 to 1.\n"},
        {"CustomWithoutProfile", "[custom]\n",
         "game.toml, line 1: [custom] describes a board only with profile = \"custom\".\n"},
        {"ChipsWithoutProfile", "chips = \"out\"\n",
         "game.toml, line 1: a manifest with chips has no profile.\n"},
        {"CustomWithoutTiles", custom, "game.toml, line 2: [custom] has no tiles.\n"},
        {"BadLoad",
         custom + "[[custom.tiles]]\nload = \"swapped\"\nchips = [{ name = \"t\", size "
                  "= 2 }]\n",
         "game.toml, line 7: \"swapped\" is not \"words-swapped\", \"byte-pairs\", \"halves\" or "
         "\"single\".\n"},
        {"SingleOfTwo",
         custom + "[[custom.tiles]]\nload = \"single\"\nchips = [{ name = \"a\", "
                  "size = 2 }, { name = \"b\", size = 2 }]\n",
         "game.toml, line 6: [[custom.tiles]]: a \"single\" load takes one chip.\n"},
        {"PairOfThree",
         custom + "[[custom.tiles]]\nload = \"byte-pairs\"\nchips = [{ name = "
                  "\"a\", size = 2 }, { name = \"b\", size = 2 }, { name = \"c\", "
                  "size = 2 }]\n",
         "game.toml, line 6: [[custom.tiles]]: a \"byte-pairs\" load takes its chips in pairs.\n"},
        {"SizesDiffer",
         custom + "[[custom.tiles]]\nload = \"halves\"\nchips = [{ name = \"a\", "
                  "size = 2 }, { name = \"b\", size = 4 }]\n",
         "game.toml, line 6: [[custom.tiles]]: its chips must be of one size.\n"},
        {"TileSpaceTooLarge",
         custom + "[[custom.tiles]]\nload = \"halves\"\nchips = [{ name = \"a\", size = 2097152 "
                  "}, { name = \"b\", size = 2097152 }]\n",
         "game.toml, line 6: [[custom.tiles]]: its chips hold more than 2097152 bytes.\n"},
        {"ChipNameWithAFolder",
         custom + "[[custom.tiles]]\nload = \"single\"\nchips = [{ name = "
                  "\"../t.bin\", size = 2 }]\n",
         "game.toml, line 8: \"../t.bin\" is not a chip file's name (letters, digits, '.', '_' "
         "and '-', no folders).\n"},
        {"RotationOf90",
         "profile = \"custom\"\n[custom]\nrotation = 90\n[[custom.tiles]]\nload = \"single\"\n"
         "chips = [{ name = \"t\", size = 2 }]\n[custom.sprites]\nload = \"single\"\nchips = "
         "[{ name = \"s\", size = 2 }]\n",
         "game.toml, line 3: 90 is not a rotation of 0 or 270.\n"},
    };
    for (const auto& refusal : cases) {
        expect_refused(refusal.name, refusal.manifest, refusal.message);
    }
}

TEST_F(PackarkProfile, ListsTheShippedProfilesAndAFolderTheEnvironmentNames) {
    const testkit::RunResult shipped = run({"--profiles"});
    ASSERT_EQ(shipped.status, 0);
    for (const char* line :
         {"finalb  xbgr555  rotation 0  ", "growl  rgbx444-lsb  rotation 0  ",
          "gunfront  rgbx444  rotation 270  ", "thundfox  rgbx444  rotation 0  "}) {
        // The newline put before both texts ties the match to the start of a line, the first line
        // included. The descriptions that follow on each line are left open.
        EXPECT_NE(("\n" + shipped.output).find(std::string("\n") + line), std::string::npos)
            << line << shipped.output;
    }
    // A folder of one good profile and one the kit refuses, which a
    // manifest naming it is refused with.
    fs::create_directory(dir / "boards");
    // Gives neither palette format nor rotation, so its line in the listing shows the defaults:
    // rgbx444 and rotation 0.
    put_text("boards/mine.toml", "description = \"mine\"\n[[tiles]]\nload = \"single\"\nchips = "
                                 "[{ name = \"t\", size = 2 }]\n[sprites]\nload = \"single\"\n"
                                 "chips = [{ name = \"s\", size = 2 }]\n");
    put_text("boards/bad.toml", "rotation = 180\n");
    // Must stay alive to the end of the test: the runs below depend on the folder it names, which
    // takes the place of the shipped profiles.
    const ProfilesFolder folder((dir / "boards").string());
    const testkit::RunResult listed = run({"--profiles"});
    EXPECT_EQ(listed.status, 0);
    const std::string bad_file = (dir / "boards").string() + "/bad.toml";
    // A broken profile does not make the listing fail. Its line carries the reason in place of the
    // format and rotation, the good one is still listed, and the status is 0.
    EXPECT_EQ(listed.output, "bad  " + bad_file + ", line 1: 180 is not a rotation of 0 or 270\n" +
                                 "mine  rgbx444  rotation 0  mine\n");
    expect_refused("BrokenProfile", "profile = \"bad\"\n",
                   "game.toml, line 1: the profile bad is refused: " + bad_file +
                       ", line 1: 180 is not a rotation of 0 or 270.\n");
    // The environment still names the folder after it is gone. Unlike a folder with a broken
    // profile, one without any profiles is an error.
    fs::remove_all(dir / "boards");
    const testkit::RunResult none = run({"--profiles"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.errors, "No board profiles are in " + (dir / "boards").string() + ".\n");
}

// The CRC-32 of zip and PNG (polynomial 0xEDB88320, reflected), bit by bit.
std::string crc_hex(const Bytes& bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // One bit of the division, lowest bit first: shift right, and apply the polynomial
            // when the bit shifted out was 1.
            crc = (crc >> 1) ^ ((crc & 1U) != 0 ? 0xEDB88320U : 0U);
        }
    }
    char text[16];
    // Eight digits with leading zeros kept, as the listings write them; with the closing null that
    // is 9 of the 16 characters.
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(~crc));
    return text;
}

// The length must match exactly and capital letters fail. The tests use 8 digits for a CRC-32 and
// 40 for a SHA-1.
bool is_lower_hex(const std::string& text, std::size_t digits) {
    return text.size() == digits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(PackarkProfile, TheXmlListingParsesAndItsChecksumsAreTheFiles) {
    put_text("game.toml", "profile = \"finalb\"\nchips = \"roms\"\n[tiles]\n" + hud_asset +
                              "palette = \"hud.pal\"\n[sprites]\n" + hero_asset);
    const testkit::RunResult result = run({"--listing", "xml", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.output;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(result.output.c_str())) << result.output;
    // If an element is missing, pugixml returns an empty node and not an error, so a wrong
    // structure shows up as a failed name comparison on the next line.
    const pugi::xml_node machine = document.child("datafile").child("machine");
    EXPECT_STREQ(machine.attribute("name").value(), "finalb");
    // The outputs in the order the listing must give them, each with its region and offset. The
    // offset of a byte lane is its first byte in the space, so the pair of tile chips has 0 and 1.
    // The chip that no asset fills is in the region "zeros", and the palette file counts as an
    // output too.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"roms/b82-06.19", "tiles 0"},  {"roms/b82-07.18", "tiles 1"},
        {"roms/b82-03.5", "sprites 0"}, {"roms/b82-04.4", "sprites 1"},
        {"roms/b82-05.3", "zeros 0"},   {"hud.pal", "palette 0"}};
    std::size_t index = 0;
    for (const pugi::xml_node rom : machine.children("rom")) {
        // Stops before `expected` is read past its end when the listing has too many entries. Too
        // few are caught by the count after the loop.
        ASSERT_LT(index, expected.size());
        const auto& [file, where] = expected[index++];
        const Bytes bytes = get(file);
        // The listing gives the bare file name: roms/b82-06.19 appears as b82-06.19. The right
        // side is a std::string, so the text is compared and not the pointers.
        EXPECT_EQ(rom.attribute("name").value(), fs::path(file).filename().string());
        EXPECT_EQ(rom.attribute("size").value(), std::to_string(bytes.size()));
        EXPECT_EQ(rom.attribute("crc").value(), crc_hex(bytes));
        EXPECT_EQ(rom.attribute("sha1").value(), kit::sha1_hex(bytes));
        EXPECT_EQ(std::string(rom.attribute("region").value()) + " " +
                      rom.attribute("offset").value(),
                  where);
        EXPECT_TRUE(is_lower_hex(rom.attribute("crc").value(), 8));
        EXPECT_TRUE(is_lower_hex(rom.attribute("sha1").value(), 40));
    }
    EXPECT_EQ(index, expected.size());
}

// A data file's rules: parenthesised blocks of key and value words, a
// value with a space in double quotes; one game, one rom line per output.
TEST_F(PackarkProfile, TheDataFileListsOneGameOfTheFilesByTheFormatsRules) {
    // The manifest's own name has a space, yet the listing must call the game growl, after the
    // profile. No palette is asked for, so the chips are the only outputs.
    put_text("my set.toml", "profile = \"growl\"\n[tiles]\n" + hud_asset);
    const testkit::RunResult result = run({"-q", "--listing", "dat", "my set.toml"});
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string description =
        "\"one 1 MB tile chip, sprites in two 1 MB chips one after the other\"";
    EXPECT_TRUE(result.output.starts_with("clrmamepro (\n\tname growl\n\tdescription " +
                                          description + "\n)\n\n"))
        << result.output;
    // Each rom line: rom ( name N size S crc C sha1 H ), one word each.
    std::vector<std::string> names;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("\trom ")) {
            continue;
        }
        std::istringstream words(line);
        std::vector<std::string> word;
        for (std::string w; words >> w;) {
            word.push_back(w);
        }
        // An ASSERT, because the checks below index up to word 10. Splitting at spaces works only
        // while each value is a single word, which the count of 11 also proves.
        ASSERT_EQ(word.size(), 11U) << line;
        EXPECT_EQ(word[1], "(");
        EXPECT_EQ(word[2], "name");
        EXPECT_EQ(word[4], "size");
        EXPECT_EQ(word[6], "crc");
        EXPECT_EQ(word[8], "sha1");
        EXPECT_EQ(word[10], ")");
        const Bytes bytes = get(word[3]);
        names.push_back(word[3]);
        EXPECT_EQ(word[5], std::to_string(bytes.size()));
        EXPECT_EQ(word[7], crc_hex(bytes));
        EXPECT_EQ(word[9], kit::sha1_hex(bytes));
        EXPECT_TRUE(is_lower_hex(word[7], 8) && is_lower_hex(word[9], 40));
    }
    // All three chips in this order, though the manifest places no sprites: the board's set is
    // listed complete.
    EXPECT_EQ(names, (std::vector<std::string>{"c74-01.ic34", "c74-03.ic12", "c74-02.ic11"}));
    EXPECT_TRUE(result.output.ends_with(")\n"));
    EXPECT_NE(result.output.find("game (\n\tname growl\n"), std::string::npos);
    const testkit::RunResult refused = run({"--listing", "csv", "my set.toml"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors, "--listing takes \"xml\" or \"dat\", not \"csv\".\n");
}

} // namespace

namespace {

// The board's tile layout, as its emulators read the ROM: a tile is 8
// rows, two 16-bit words a row, each stored low byte first; a word holds 4
// pixels, the leftmost in bits 15-12.
std::uint8_t board_tile_pixel(const Bytes& rom, std::size_t tile, int x, int y) {
    const std::size_t word_at =
        32 * tile + 4 * static_cast<std::size_t>(y) + 2 * static_cast<std::size_t>(x / 4);
    const unsigned word = unsigned{rom[word_at]} | unsigned{rom[word_at + 1]} << 8;
    return static_cast<std::uint8_t>((word >> (12 - 4 * (x % 4))) & 0xF);
}

// The pixel of the art of art(width, height, seed) at (x, y).
std::uint8_t art_pixel(int width, int x, int y, int seed) {
    return static_cast<std::uint8_t>(
        (static_cast<std::size_t>(y * width + x) * 5 + static_cast<std::size_t>(seed)) % 16);
}

// On a turned monitor the board's screen shows turned by 270 degrees: the
// art is stored turned a quarter clockwise, so that the cell of the screen
// at (x, y) holds the drawn pixel at (y, height - 1 - x), and the cells of a
// picture follow the turned picture's rows.
TEST_F(PackarkProfile, ATurnedMonitorsArtIsStoredTurnedAQuarterClockwise) {
    put("tall.pcx", art(8, 16, 4));
    // The turn is asked for in two ways that must agree: by the rotate key, and by a profile whose
    // monitor is turned. Both texts end inside [tiles], so the asset can follow directly, and the
    // orientation key has to go in front of them.
    for (const std::string& top :
         {std::string("rotate = 270\n[tiles]\nrom = \"t.rom\"\n"),
          std::string("profile = \"gunfront\"\nchips = \"roms\"\n[tiles]\n")}) {
        put_text("game.toml", "orientation = \"upright\"\n" + top +
                                  "[[tiles.asset]]\nname = \"tall\"\nimage = \"tall.pcx\"\n");
        ASSERT_EQ(run({"-q", "game.toml"}).status, 0) << top;
        const Bytes rom = top.starts_with("rotate") ? get("t.rom") : get("roms/c71-02.ic59");
        // The turned picture is 16 wide and 8 high: two tiles.
        for (std::size_t tile = 0; tile < 2; ++tile) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int turned_x = 8 * static_cast<int>(tile) + x;
                    // The height is 16, so screen column turned_x comes from drawn row 15 -
                    // turned_x. The first pixel of tile 1 has turned_x 8 and is the drawn pixel
                    // (0, 7), whose value is (56 * 5 + 4) % 16 = 12.
                    ASSERT_EQ(board_tile_pixel(rom, tile, x, y), art_pixel(8, y, 15 - turned_x, 4))
                        << top << tile << " " << x << " " << y;
                }
            }
        }
    }
    // Without a turn, the same tiles are the picture's top and bottom.
    put_text("game.toml", "orientation = \"upright\"\n[tiles]\nrom = \"t.rom\"\n[[tiles.asset]]\n"
                          "name = \"tall\"\nimage = \"tall.pcx\"\n");
    ASSERT_EQ(run({"-q", "game.toml"}).status, 0);
    // Tile 1 now starts at drawn row 8, so its first pixel is 4 where the turned set has 12. This
    // shows that the loop above would not pass on art left unturned.
    EXPECT_EQ(board_tile_pixel(get("t.rom"), 1, 0, 0), art_pixel(8, 0, 8, 4));
}

TEST_F(PackarkProfile, APictureLargerThanTheTurnedLayerIsRefusedWithBothSizes) {
    // 520 by 8 pixels are 65 by 1 cells. That fits the 128 columns of the layout as written, but
    // the turn swaps its sides to 64 by 128, so the picture is one column too wide.
    put("wide.pcx", art(520, 8, 5));
    expect_refused("TurnedLayer",
                   "rotate = 270\n[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"wide\"\n"
                   "source = \"wide.pcx\"\noutput = \"wide.map\"\nlayout = \"128x64\"\n",
                   "wide.pcx is 65x1 cells; the turned layer holds 64x128.\n");
    expect_refused("RotateOf90", "rotate = 90\n",
                   "game.toml, line 1: 90 is not a rotation of 0 or 270.\n");
}

} // namespace

namespace {

// viewark map --rotate 270 draws a turned set's background back as drawn:
// the very picture it draws of the same background built unturned.
TEST_F(PackarkProfile, ViewarkDrawsATurnedBackgroundBackAsDrawn) {
    put("art.pcx", art(40, 24, 6));
    const std::string rest = "orientation = \"upright\"\n[tiles]\nrom = \"t.rom\"\n[[background]]\n"
                             "name = \"art\"\nsource = \"art.pcx\"\noutput = \"art.map\"\n"
                             "[palette]\nfile = \"pal.bin\"\n";
    // The fourth argument is the picture's file name, which `draw` fills in for each call; its
    // position must match args[3] there.
    const std::vector<std::string> view = {"map",       "art.map", "t.rom",    "",
                                           "--palette", "pal.bin", "--upright"};
    // Builds the set with `top` in front, then draws its map with viewark and returns the
    // picture's bytes. Each call writes over t.rom, art.map and pal.bin, so the drawing must
    // follow its own build. The checks are EXPECTs because ASSERT cannot be used in a function
    // that returns a value.
    const auto draw = [&](const std::string& top, const std::string& picture, int columns,
                          const std::vector<std::string>& more) {
        put_text("game.toml", top + rest);
        EXPECT_EQ(run({"-q", "game.toml"}).status, 0) << top;
        std::vector<std::string> args = view;
        args[3] = picture;
        args.push_back("--columns");
        args.push_back(std::to_string(columns));
        args.insert(args.end(), more.begin(), more.end());
        const testkit::RunResult drawn = testkit::run_program(VIEWARK_PATH, args, dir.path());
        EXPECT_EQ(drawn.status, 0) << drawn.output;
        return get(picture);
    };
    // The 40 by 24 picture is 5 by 3 cells, so the unturned map is drawn 5 columns wide. Turned,
    // it is 3 wide and 5 high, hence the 3 columns in the two calls below.
    const Bytes as_drawn = draw("", "plain.pcx", 5, {});
    const Bytes turned_back = draw("rotate = 270\n", "back.pcx", 3, {"--rotate", "270"});
    EXPECT_TRUE(turned_back == as_drawn);
    // The turned set drawn without --rotate must differ. Otherwise the equality above would also
    // hold if neither program turned anything.
    const Bytes turned = draw("rotate = 270\n", "turned.pcx", 3, {});
    EXPECT_FALSE(turned == as_drawn);
    // Unlike packark's refusals above, viewark prints its title line on standard output even when
    // it refuses; the reason goes to the error stream alone.
    const testkit::RunResult refused = testkit::run_program(
        VIEWARK_PATH, {"map", "art.map", "t.rom", "x.pcx", "--columns", "3", "--rotate", "90"},
        dir.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "Taito F2 ROM viewer.\n");
    EXPECT_EQ(refused.errors, "--rotate takes 0 or 270, not 90.\n");
}

} // namespace
