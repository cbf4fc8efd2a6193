// Viewark run as a user runs it, in a folder of its own, with the converters
// beside it: a picture of ROM data converted back gives the same ROM bytes,
// and an image converted and drawn again gives the same indices and colours.
#include "decode.h"
#include "files.h"
#include "pcx_writer.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

// The tests compare this text exactly, its line end included: it must open what viewark prints for
// a drawn picture, for a command line error and for help. Only --version is expected to answer
// without it.
const std::string banner = "Taito F2 ROM viewer.\n";

// One kind of ROM data: its files, its converter and how the converter is
// told the offset, the picture and the files.
struct Kind {
    // The kind's word on viewark's command line, which must come before the options and files.
    const char* command;
    // Width and height of one tile, sprite or character in pixels; the tests derive picture sizes
    // and cell positions from it.
    int cell_size;
    // In the order both viewark and the converter take them: the second sprite file continues the
    // first at byte 524288.
    std::vector<const char*> files;
    // Size of each file, not of the set, so the two sprite files make 1048576 bytes.
    std::size_t file_size;
    // Colours a stored pixel can tell apart: 16 for four bits, 4 for two. Converted indices are
    // compared modulo this number.
    unsigned colours;
    const char* converter;
    bool takes_offset; // runark always stores from the first character
};

// An 8 x 8 tile of four-bit pixels takes 32 bytes, so the ROM holds 524288 / 32 = 16384 tiles.
const Kind tiles = {"tiles", 8, {"tiles.rom"}, 524288, 16, CHIPARK_PATH, true};
// A 16 x 16 sprite of four-bit pixels takes 128 bytes, so the two files together hold 1048576 /
// 128 = 8192 sprites.
const Kind sprites = {"sprites",    16,  {"sprites1.rom", "sprites2.rom"}, 524288, 16,
                      BLITARK_PATH, true};
// An 8 x 8 character of two-bit pixels takes 16 bytes, so the file holds 4096 / 16 = 256
// characters.
const Kind font = {"font", 8, {"font.bin"}, 4096, 4, RUNARK_PATH, false};

// A given seed gives the same bytes on each run, so a failing case can be repeated. The
// distribution draws unsigned values because the standard does not allow it a byte-sized type; 0
// to 255 then fits the cast.
Bytes random_bytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<unsigned> value(0, 255);
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(value(random));
    }
    return bytes;
}

std::string copy_name(const char* file) {
    return std::string("copy-") + file;
}

// Viewark's arguments: the kind, the options, the ROM files, the picture.
std::vector<std::string> view_args(const Kind& kind, const std::vector<std::string>& options,
                                   const std::string& picture) {
    // Options belong to the kind, so they follow its word: viewark refuses "--offset 0 tiles ...",
    // as the command line error test checks. The picture goes last, for example "tiles -o 5
    // tiles.rom odd.pcx".
    std::vector<std::string> args = {kind.command};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), kind.files.begin(), kind.files.end());
    args.push_back(picture);
    return args;
}

// Adds the two halves of a round trip to the program fixture: view draws ROM files into a picture
// and convert stores a picture into ROM files. Both work by file name in the test's own folder, so
// files that one step leaves behind are there for the next.
class ViewarkRun : public testkit::ProgramTest {
  protected:
    ViewarkRun() : ProgramTest(VIEWARK_PATH, testkit::Messages::on_errors) {}

    // Runs viewark, which must succeed and print its banner and the line
    // that names the picture.
    void view(const Kind& kind, const std::vector<std::string>& options, const std::string& picture,
              const std::string& label) {
        const testkit::RunResult result = run(view_args(kind, options, picture));
        EXPECT_EQ(result.status, 0) << label;
        // Nothing may stand between the banner and "Wrote ", so a warning printed there fails the
        // test too. What comes between "Wrote " and the picture's name is left open.
        EXPECT_TRUE(result.output.starts_with(banner + "Wrote ")) << label << result.output;
        EXPECT_TRUE(result.output.ends_with(" to " + picture + ".\n")) << label << result.output;
    }

    // Runs the kind's converter on the picture into the named ROM files.
    void convert(const Kind& kind, const std::string& offset, const std::string& picture,
                 const std::vector<std::string>& roms, const std::string& label,
                 const std::string& palette = "") {
        // The converters take their arguments by position: offset, picture, ROM files, palette
        // file. For sprites that gives "524224 art.pcx sprites1.rom sprites2.rom art.pal"; the
        // font's converter gets the same list without the offset, so font cases must use offset 0.
        std::vector<std::string> args;
        if (kind.takes_offset) {
            args.push_back(offset);
        }
        args.push_back(picture);
        args.insert(args.end(), roms.begin(), roms.end());
        if (!palette.empty()) {
            args.push_back(palette);
        }
        const testkit::RunResult result = testkit::run_program(kind.converter, args, dir.path());
        EXPECT_EQ(result.status, 0) << label << ": " << result.output;
    }

    // Loads a picture from the test folder for comparison. The check is an EXPECT because
    // GoogleTest's ASSERT can only be used in functions that return void; callers therefore assert
    // the width and height before they read any pixels.
    kit::Image picture(const std::string& name) {
        kit::Image image;
        const std::string path = (dir / name).string();
        EXPECT_EQ(kit::load_image_file(path.c_str(), image).status, kit::ImageStatus::decoded)
            << name;
        return image;
    }
};

// The ROM bytes pass through viewark into a picture and through the converter into copies of the
// files. A case's offset and the -o among its options must name the same byte, as 929 and 0x3A1
// do. The edges are chosen by cell size: 523897 + 12 * 32 = 524281 ends 7 bytes before the ROM
// does, and a sprite at 524224 has 64 bytes in each file.
TEST_F(ViewarkRun, APictureOfAnyRomBytesConvertsBackToTheSameBytes) {
    const struct {
        const char* name;
        const Kind& kind;
        std::string offset;
        std::vector<std::string> options;
        const char* picture;
    } cases[] = {
        {"every tile", tiles, "0", {}, "all.pcx"},
        {"every tile as PNG", tiles, "0", {}, "all.png"},
        {"tiles from an odd offset", tiles, "5", {"-o", "5", "-n", "64", "-c", "8"}, "odd.pcx"},
        {"tiles up to 7 bytes before the end",
         tiles,
         "523897",
         {"--offset", "523897", "--count", "12", "--columns", "3"},
         "end.png"},
        {"tiles from a hex offset", tiles, "929", {"-o", "0x3A1", "-n", "32"}, "hex.pcx"},
        {"every sprite", sprites, "0", {}, "all.png"},
        {"every sprite as PCX", sprites, "0", {}, "all.pcx"},
        {"sprites across the two files",
         sprites,
         "524224",
         {"-o", "524224", "-n", "4", "-c", "2"},
         "across.pcx"},
        {"sprites from an odd offset", sprites, "3", {"-o", "3", "-n", "24"}, "odd.png"},
        {"every character", font, "0", {}, "all.pcx"},
        {"every character as PNG", font, "0", {}, "all.png"},
        {"some characters", font, "0", {"-n", "32", "-c", "4"}, "some.png"},
    };
    // Counts up for each file, not each case, so the two sprite ROMs differ and a mix-up between
    // them would show.
    unsigned seed = 1;
    for (const auto& c : cases) {
        std::vector<Bytes> roms;
        std::vector<std::string> copies;
        for (const char* file : c.kind.files) {
            roms.push_back(random_bytes(c.kind.file_size, seed++));
            put(file, roms.back());
            // The copy starts with the ROM's bytes because a picture may cover only part of them:
            // the converter must put back the same cells and leave the bytes around them alone for
            // the whole file to match.
            put(copy_name(file), roms.back());
            copies.push_back(copy_name(file));
        }
        view(c.kind, c.options, c.picture, c.name);
        convert(c.kind, c.offset, c.picture, copies, c.name);
        for (std::size_t f = 0; f < roms.size(); ++f) {
            EXPECT_TRUE(testkit::same_bytes(get(copies[f]), roms[f]))
                << c.name << ": " << copies[f];
        }
    }
}

// A 256-colour image of random indices and colours, `columns` x `rows` cells.
struct RandomImage {
    // One index per byte, row by row from the top, over the full range 0 to 255 even though the
    // ROM formats keep fewer bits.
    Bytes pixels;
    // Red, green and blue for each of 256 colours, 3 * 256 = 768 bytes.
    std::array<std::uint8_t, 768> palette{};
};

RandomImage random_image(std::size_t pixels, unsigned seed) {
    RandomImage image{random_bytes(pixels, seed), {}};
    // The other seed keeps the palette from repeating the first 768 pixel bytes, which could hide
    // a mix-up of the two.
    const Bytes colours = random_bytes(768, seed + 1000);
    std::copy(colours.begin(), colours.end(), image.palette.begin());
    return image;
}

// This round trip starts from an image: the converter writes the ROM files and art.pal, and
// viewark draws them with that palette. Indices come back modulo the kind's colours, and channels
// come back with only their upper four bits.
TEST_F(ViewarkRun, AnImageConvertedAndDrawnAgainHasItsIndicesAndThePaletteFilesColours) {
    const struct {
        const char* name;
        const Kind& kind;
        int offset;
        int columns;
        int rows;
        const char* picture;
    } cases[] = {
        {"tiles as PCX", tiles, 100, 5, 3, "tiles.pcx"},
        {"tiles as PNG", tiles, 0, 16, 2, "tiles.png"},
        {"sprites across the files as PCX", sprites, 524224, 3, 2, "sprites.pcx"},
        {"sprites in one column as PNG", sprites, 7, 1, 4, "sprites.png"},
        {"the whole font as PCX", font, 0, 16, 16, "font.pcx"},
        {"characters as PNG", font, 0, 3, 5, "font.png"},
    };
    unsigned seed = 100;
    for (const auto& c : cases) {
        const int width = c.columns * c.kind.cell_size;
        const int height = c.rows * c.kind.cell_size;
        const RandomImage image = random_image(
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height), seed++);
        put("art.pcx", testkit::pcx_256(width, height, image.pixels, image.palette));
        std::vector<std::string> roms(c.kind.files.begin(), c.kind.files.end());
        for (const std::string& rom : roms) {
            // Removes what an earlier case of the same kind stored, so the ROM files drawn below
            // come from this case's conversion.
            std::filesystem::remove(dir / rom);
        }
        const std::string offset = std::to_string(c.offset);
        convert(c.kind, offset, "art.pcx", roms, c.name, "art.pal");
        // The count and columns repeat the image's own grid, so 5 x 3 tiles are asked for as -n 15
        // -c 5 and the drawn picture has the same 40 x 24 pixels.
        view(c.kind,
             {"-o", offset, "-n", std::to_string(c.columns * c.rows), "-c",
              std::to_string(c.columns), "-p", "art.pal"},
             c.picture, c.name);

        const kit::Image drawn = picture(c.picture);
        ASSERT_EQ(drawn.width, width) << c.name;
        ASSERT_EQ(drawn.height, height) << c.name;
        // Mismatches are counted and reported once per case; a check for each pixel could print
        // thousands of lines.
        std::size_t wrong = 0;
        for (int y = 0; y < height; ++y) {
            const auto line = kit::image_line(drawn, y);
            for (int x = 0; x < width; ++x) {
                const auto at = static_cast<std::size_t>(y * width + x);
                // The ROM keeps only the low bits of an index: 203 becomes 203 % 16 = 11 in a tile
                // and 203 % 4 = 3 in a character. The comparison adds 1 for each pixel that
                // differs.
                wrong += line[static_cast<std::size_t>(x)] != image.pixels[at] % c.kind.colours;
            }
        }
        EXPECT_EQ(wrong, 0u) << c.name << ": pixels whose index is not the image's";
        // Only the colours the kind can use are compared: 48 channel bytes for tiles and sprites,
        // 12 for the font.
        for (std::size_t i = 0; i < 3 * c.kind.colours; ++i) {
            // A channel keeps its upper four bits, and 17 spreads 0 to 15 over 0 to 255: 0xAB
            // gives 10 * 17 = 170, which is 0xAA.
            EXPECT_EQ(drawn.palette[i], (image.palette[i] >> 4) * 17)
                << c.name << ": colour " << i / 3 << " channel " << i % 3;
        }
    }
}

// The first colours of the picture's palette as bytes, three to a colour; entries after them are
// left out of the comparison.
Bytes palette_of(const kit::Image& image, std::size_t colours) {
    return Bytes(image.palette.begin(),
                 image.palette.begin() + static_cast<std::ptrdiff_t>(3 * colours));
}

// Greys in even steps from black to white: 0, 85, 170, 255 for 4 colours and steps of 17 for 16. A
// single colour would divide by zero.
Bytes grey_ramp(unsigned colours) {
    Bytes ramp;
    for (unsigned i = 0; i < colours; ++i) {
        ramp.insert(ramp.end(), 3, static_cast<std::uint8_t>(i * 255 / (colours - 1)));
    }
    return ramp;
}

// Whether every pixel of cell s of a picture with `columns` cells to a row is 0.
bool cell_is_blank(const kit::Image& image, int size, int columns, int s) {
    for (int y = 0; y < size; ++y) {
        // Cells run left to right, then down. With size 8 and 2 columns, cell 3 is in row 3 / 2 =
        // 1 and column 3 % 2 = 1, so its pixels start at x = 8, y = 8.
        const auto line = kit::image_line(image, (s / columns) * size + y);
        for (int x = 0; x < size; ++x) {
            if (line[static_cast<std::size_t>((s % columns) * size + x)] != 0) {
                return false;
            }
        }
    }
    return true;
}

// Sizes follow from the count and the columns. From byte 5 only (524288 - 5) / 32 = 16383 whole
// tiles remain, so the last of the 128 x 128 cells stays blank. Three tiles without -c make a row
// of three, while one sprite with -c 5 still gets five columns, 80 pixels.
TEST_F(ViewarkRun, ThePictureHasColumnsOfCellsAGreyRampAndBlankCellsAfterTheCount) {
    const struct {
        const char* name;
        const Kind& kind;
        std::vector<std::string> options;
        int width;
        int height;
        int first_blank; // the first cell past the count; -1 when none
    } cases[] = {
        {"every tile", tiles, {}, 1024, 1024, -1},
        {"tiles from byte 5: one whole tile less", tiles, {"-o", "5"}, 1024, 1024, 16383},
        {"three tiles in two columns", tiles, {"-n", "3", "-c", "2"}, 16, 16, 3},
        {"three tiles, a row of three", tiles, {"-n", "3"}, 24, 8, -1},
        {"every sprite", sprites, {}, 1024, 2048, -1},
        {"the sprites of the second file", sprites, {"-o", "524288", "-c", "4"}, 64, 16384, -1},
        {"one sprite in five columns", sprites, {"-n", "1", "-c", "5"}, 80, 16, 1},
        {"every character", font, {}, 128, 128, -1},
        {"two characters in a column", font, {"-c", "1", "-n", "2"}, 8, 16, -1},
    };
    for (const auto& c : cases) {
        for (const char* file : c.kind.files) {
            // With every bit set no drawn pixel can have index 0, so a cell of zeros is one that
            // viewark did not draw.
            put(file, Bytes(c.kind.file_size, 0xFF));
        }
        for (const char* name : {"grey.pcx", "grey.png"}) {
            const std::string label = std::string(c.name) + " " + name;
            view(c.kind, c.options, name, label);
            const kit::Image drawn = picture(name);
            ASSERT_EQ(drawn.width, c.width) << label;
            ASSERT_EQ(drawn.height, c.height) << label;
            EXPECT_EQ(palette_of(drawn, c.kind.colours), grey_ramp(c.kind.colours)) << label;
            const int columns = c.width / c.kind.cell_size;
            const int cells = columns * (c.height / c.kind.cell_size);
            // Without blank cells the whole grid counts as drawn. Checking the last drawn cell and
            // every cell after it pins the count from both sides: three tiles in two columns need
            // cell 2 filled and cell 3 blank.
            const int drawn_cells = c.first_blank < 0 ? cells : c.first_blank;
            EXPECT_FALSE(cell_is_blank(drawn, c.kind.cell_size, columns, drawn_cells - 1)) << label;
            for (int s = drawn_cells; s < cells; ++s) {
                EXPECT_TRUE(cell_is_blank(drawn, c.kind.cell_size, columns, s))
                    << label << ": cell " << s;
            }
        }
    }
}

// Whatever the files' lengths, the picture must show each as exactly file_size bytes. With sprite
// files of 1000 and 600000 bytes, the second must still start at byte 524288 of the image, or the
// converted files would not match.
TEST_F(ViewarkRun, RomFilesAreReadAsTheConvertersPreloadThem) {
    const struct {
        const char* name;
        const Kind& kind;
        std::vector<std::size_t> sizes;
    } cases[] = {
        {"a short tile ROM counts as padded with zeros", tiles, {1000}},
        {"a long tile ROM counts up to 512 KB", tiles, {600000}},
        {"a short first and a long second sprite ROM", sprites, {1000, 600000}},
        {"an empty first sprite ROM", sprites, {0, 524288}},
        {"a short font", font, {100}},
        {"a long font", font, {5000}},
    };
    unsigned seed = 200;
    for (const auto& c : cases) {
        std::vector<Bytes> roms;
        std::vector<std::string> fresh;
        for (std::size_t f = 0; f < c.sizes.size(); ++f) {
            roms.push_back(random_bytes(c.sizes[f], seed++));
            put(c.kind.files[f], roms.back());
            fresh.push_back(copy_name(c.kind.files[f]));
            // The converter must start without a file here: bytes kept from an earlier case could
            // pass for its own.
            std::filesystem::remove(dir / fresh.back());
        }
        view(c.kind, {}, "all.png", c.name);
        convert(c.kind, "0", "all.png", fresh, c.name);
        for (std::size_t f = 0; f < roms.size(); ++f) {
            Bytes expected = roms[f];
            // Resizing does both jobs: 1000 bytes grow to 524288 with zeros, and 600000 are cut to
            // their first 524288.
            expected.resize(c.kind.file_size, 0);
            EXPECT_TRUE(testkit::same_bytes(get(fresh[f]), expected)) << c.name << ": " << fresh[f];
        }
    }
}

TEST_F(ViewarkRun, RefusalsPrintTheirMessageAndChangeNoFile) {
    put("tiles.rom", random_bytes(524288, 1));
    put("sprites1.rom", random_bytes(524288, 2));
    put("sprites2.rom", random_bytes(524288, 3));
    put("font.bin", random_bytes(4096, 4));
    // One byte less and one byte more than the 32 bytes a palette file must have.
    put("short.pal", Bytes(31, 0x11));
    put("long.pal", Bytes(33, 0x11));
    // The pictures exist beforehand with known bytes, so a refused run that emptied or replaced
    // one would show.
    put("out.png", Bytes{1, 2, 3});
    put("out.pcx", Bytes{4, 5, 6});
    std::filesystem::create_directory(dir / "folder");
    // Many cases sit right at a limit. Offset 524256 leaves room for one tile, not two; at 524288
    // no tile is left to show, and 524289 is outside the ROM. In the PCX cases 8192 * 8 = 65536
    // pixels across and 8192 * 16 = 131072 down are too much for the format's 16-bit sizes, yet
    // both pictures stay below the 16777216-pixel limit, so its message cannot come first.
    const std::vector<testkit::Refusal> refusals = {
        {"no arguments",
         {},
         "Command syntax is: viewark tiles|sprites|font|map [options] Files... OUT\n"},
        {"an unknown kind",
         {"tile", "tiles.rom", "out.png"},
         "tile is not tiles, sprites, font or map.\n"},
        {"an offset with letters",
         {"tiles", "-o", "64x", "tiles.rom", "out.png"},
         "64x is not a number.\n"},
        {"an empty count", {"tiles", "-n", "", "tiles.rom", "out.png"}, " is not a number.\n"},
        {"columns in floating point",
         {"font", "-c", "1e3", "font.bin", "out.png"},
         "1e3 is not a number.\n"},
        {"no columns",
         {"tiles", "-c", "0", "tiles.rom", "out.png"},
         "Columns must be 1 or more, not 0.\n"},
        {"negative columns",
         {"sprites", "-c", "-2", "sprites1.rom", "sprites2.rom", "out.png"},
         "Columns must be 1 or more, not -2.\n"},
        {"another picture format",
         {"tiles", "tiles.rom", "out.bmp"},
         "out.bmp must end in .png or .pcx.\n"},
        {"a picture without an ending",
         {"font", "font.bin", "png"},
         "png must end in .png or .pcx.\n"},
        {"a negative offset",
         {"tiles", "-o", "-1", "tiles.rom", "out.png"},
         "16384 tiles do not fit in the ROM image at offset -1.\n"},
        {"tiles past the end",
         {"tiles", "-o", "524256", "-n", "2", "tiles.rom", "out.png"},
         "2 tiles do not fit in the ROM image at offset 524256.\n"},
        {"an offset past the end",
         {"tiles", "-o", "524289", "tiles.rom", "out.png"},
         "0 tiles do not fit in the ROM image at offset 524289.\n"},
        {"a negative count",
         {"tiles", "-n", "-1", "tiles.rom", "out.png"},
         "-1 tiles do not fit in the ROM image at offset 0.\n"},
        {"sprites past the end",
         {"sprites", "-o", "1048448", "-n", "2", "sprites1.rom", "sprites2.rom", "out.png"},
         "2 sprites do not fit in the ROM images at offset 1048448.\n"},
        {"more than 256 characters",
         {"font", "-n", "257", "font.bin", "out.png"},
         "257 characters do not fit in the 256-character font file.\n"},
        {"characters past the end",
         {"font", "-o", "16", "font.bin", "out.png", "-n", "256"},
         "256 characters do not fit in the 256-character font file.\n"},
        {"no tile from the end on",
         {"tiles", "-o", "524288", "tiles.rom", "out.png"},
         "out.png would show no tiles.\n"},
        {"no sprite from the last byte on",
         {"sprites", "-o", "1048575", "sprites1.rom", "sprites2.rom", "out.png"},
         "out.png would show no sprites.\n"},
        {"no character asked for",
         {"font", "-n", "0", "font.bin", "out.pcx"},
         "out.pcx would show no characters.\n"},
        {"a PCX picture too wide",
         {"tiles", "-c", "8192", "tiles.rom", "out.pcx"},
         "out.pcx would be larger than a PCX image can hold.\n"},
        {"a PCX picture too tall",
         {"sprites", "-c", "1", "sprites1.rom", "sprites2.rom", "out.pcx"},
         "out.pcx would be larger than a PCX image can hold.\n"},
        {"a picture too large",
         {"tiles", "-c", "3000000", "tiles.rom", "out.png"},
         "out.png would be too large (at most 16777216 pixels).\n"},
        {"a missing ROM", {"tiles", "missing.rom", "out.png"}, "Unable to open missing.rom\n"},
        {"a missing second sprite ROM",
         {"sprites", "sprites1.rom", "missing.rom", "out.png"},
         "Unable to open missing.rom\n"},
        {"a folder as the ROM", {"font", "folder", "out.png"}, "Unable to read folder\n"},
        {"a missing palette file",
         {"tiles", "-p", "missing.pal", "tiles.rom", "out.png"},
         "Unable to open missing.pal\n"},
        {"a short palette file",
         {"tiles", "-p", "short.pal", "tiles.rom", "out.png"},
         "short.pal is not a 32-byte palette file.\n"},
        {"a long palette file",
         {"font", "--palette", "long.pal", "font.bin", "out.pcx"},
         "long.pal is not a 32-byte palette file.\n"},
        {"a ROM file as the palette",
         {"tiles", "-p", "tiles.rom", "tiles.rom", "out.png"},
         "tiles.rom is not a 32-byte palette file.\n"},
        {"a picture in a missing folder",
         {"tiles", "tiles.rom", "missing/out.png"},
         "Unable to create missing/out.png\n"},
        {"the picture over the ROM",
         {"font", "out.png", "./out.png"},
         "out.png and ./out.png are the same file.\n"},
        {"the picture over the palette file",
         {"sprites", "-p", "out.pcx", "sprites1.rom", "sprites2.rom", "out.pcx"},
         "out.pcx and out.pcx are the same file.\n"},
    };
    expect_refused(refusals, banner);
}

// The parser's own refusals: their wording is the parser's, but they too are
// one line on standard output after the banner, with status 1.
TEST_F(ViewarkRun, CommandLineErrorsAreOneLineWithStatus1) {
    put("tiles.rom", Bytes(524288, 0));
    put("out.png", Bytes{1, 2, 3});
    const std::vector<std::vector<std::string>> command_lines = {
        {"tiles"},
        {"tiles", "tiles.rom"},
        {"sprites", "tiles.rom", "out.png"},
        {"tiles", "tiles.rom", "out.png", "extra"},
        {"tiles", "--offset"},
        {"tiles", "--bogus", "tiles.rom", "out.png"},
        {"tiles", "-o", "1", "-o", "2", "tiles.rom", "out.png"},
        {"--offset", "0", "tiles", "tiles.rom", "out.png"},
        {"font", "font.bin"},
    };
    // Taken after the files are put in place, so the comparison at the end shows any file that a
    // failed run added, changed or removed.
    const testkit::Snapshot before = testkit::snapshot(dir.path());
    for (const auto& args : command_lines) {
        std::string label;
        for (const std::string& arg : args) {
            label += arg + " ";
        }
        const testkit::RunResult result = run(args);
        EXPECT_EQ(result.status, 1) << label;
        // The output must be the banner alone; the parser's message is looked for in the separate
        // errors text.
        EXPECT_EQ(result.output, banner) << label;
        const std::string& message = result.errors;
        // Needed for the next check as well: with an empty message, find gives npos and size() - 1
        // wraps to the same value, so the two would compare equal.
        EXPECT_GT(message.size(), 1u) << label;
        // The first line end must be the last character, which makes the message exactly one line.
        EXPECT_EQ(message.find('\n'), message.size() - 1) << label << ": " << message;
    }
    EXPECT_EQ(testkit::snapshot(dir.path()), before);
}

TEST_F(ViewarkRun, HelpAndVersionAnswerWithStatus0) {
    const testkit::RunResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("viewark ") + KIT_VERSION + "\n");
    const struct {
        std::vector<std::string> args;
        const char* usage;
    } helps[] = {
        {{"--help"}, "Usage: viewark [OPTIONS] SUBCOMMAND"},
        {{"-h"}, "Usage: viewark [OPTIONS] SUBCOMMAND"},
        {{"tiles", "--help"}, "Usage: viewark tiles [OPTIONS] Rom OUT"},
        {{"sprites", "-h"}, "Usage: viewark sprites [OPTIONS] Rom1 Rom2 OUT"},
        {{"font", "--help"}, "Usage: viewark font [OPTIONS] Fontfile OUT"},
    };
    for (const auto& help : helps) {
        const testkit::RunResult result = run(help.args);
        EXPECT_EQ(result.status, 0) << help.usage;
        // Searching backwards from position 0 can only match at the start, so this means "begins
        // with the banner".
        EXPECT_EQ(result.output.rfind(banner, 0), 0u) << help.usage;
        EXPECT_NE(result.output.find(help.usage), std::string::npos) << result.output;
        const std::string end = "\nSee man viewark.\n";
        // Compares the tail of the output. The min keeps the start position from wrapping below
        // zero when the output is shorter than the expected end; substr would throw then.
        EXPECT_EQ(
            result.output.substr(result.output.size() - std::min(result.output.size(), end.size())),
            end)
            << result.output;
    }
    // Nothing is put into the folder in this test, so it must still be empty after all the runs.
    EXPECT_TRUE(testkit::snapshot(dir.path()).empty());
}

} // namespace
