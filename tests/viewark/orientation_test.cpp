// Which way up the converters store cells and viewark draws them, checked
// against the board's own rules for each chip, decoded here from those
// rules: an "F" drawn in a tile, a sprite and a character comes out of
// --upright in the board's order, and by default turned by 180 degrees, as
// the kit has always stored it. Then the round trip through viewark in
// both orientations and every palette format.
#include "decode.h"
#include "files.h"
#include "palette_format.h"
#include "pcx_writer.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

struct Kind {
    const char* name;
    const char* converter; // the program's path
    const char* command;   // viewark's word for the space
    int size;              // pixels on a side
    int colours;
    std::vector<std::string> files; // the ROM files, in argument order
    bool takes_offset;
    // The pixels of the first cell of the ROM bytes, by the board's rules.
    Bytes (*board_pixels)(const Bytes& rom);
};

// Tile ROM: each 16-bit word stored low byte first; 8 rows, top row first,
// two words a row; a word holds 4 pixels, the leftmost in bits 15-12.
Bytes board_tile(const Bytes& rom) {
    Bytes pixels(64);
    for (int row = 0; row < 8; ++row) {
        for (int w = 0; w < 2; ++w) {
            const auto at = static_cast<std::size_t>(4 * row + 2 * w);
            const unsigned word = unsigned{rom[at]} | unsigned{rom[at + 1]} << 8;
            for (int j = 0; j < 4; ++j) {
                pixels[static_cast<std::size_t>(8 * row + 4 * w + j)] =
                    static_cast<std::uint8_t>(word >> (12 - 4 * j) & 0xF);
            }
        }
    }
    return pixels;
}

// Sprite ROM: 16 rows, top row first, 8 bytes a row; byte k holds pixel 2k
// in its low nibble and pixel 2k + 1 in its high nibble.
Bytes board_sprite(const Bytes& rom) {
    Bytes pixels(256);
    for (int row = 0; row < 16; ++row) {
        for (int k = 0; k < 8; ++k) {
            const std::uint8_t byte = rom[static_cast<std::size_t>(8 * row + k)];
            pixels[static_cast<std::size_t>(16 * row + 2 * k)] = byte & 0xF;
            pixels[static_cast<std::size_t>(16 * row + 2 * k + 1)] = byte >> 4;
        }
    }
    return pixels;
}

// Text-layer character: 8 rows, top row first, two bytes a row, the first
// holding bit 1 of each pixel and the second bit 0, the leftmost in bit 7.
Bytes board_character(const Bytes& rom) {
    Bytes pixels(64);
    for (int row = 0; row < 8; ++row) {
        const std::uint8_t high = rom[static_cast<std::size_t>(2 * row)];
        const std::uint8_t low = rom[static_cast<std::size_t>(2 * row + 1)];
        for (int x = 0; x < 8; ++x) {
            pixels[static_cast<std::size_t>(8 * row + x)] =
                static_cast<std::uint8_t>((high >> (7 - x) & 1) << 1 | (low >> (7 - x) & 1));
        }
    }
    return pixels;
}

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"tile", CHIPARK_PATH, "tiles", 8, 16, {"tiles.rom"}, true, board_tile},
        {"sprite", BLITARK_PATH, "sprites", 16, 16, {"rom1.bin", "rom2.bin"}, true, board_sprite},
        {"character", RUNARK_PATH, "font", 8, 4, {"font.bin"}, false, board_character},
    };
    return all;
}

// An "F" filling the cell's left column and its top and middle rows, its
// strokes in colours that change from row to row, so that a turn, a mirror
// or swapped pixels all show.
Bytes letter_f(int size, int colours) {
    Bytes pixels(static_cast<std::size_t>(size * size), 0);
    for (int y = 0; y < size; ++y) {
        const auto colour = static_cast<std::uint8_t>(1 + y % (colours - 1));
        for (int x = 0; x < size; ++x) {
            const bool stroke = x < size / 4 || (y < size / 4 && x < size - 1) ||
                                (y >= size / 2 - 1 && y < size / 2 + 1 && x < 3 * size / 4);
            if (stroke) {
                pixels[static_cast<std::size_t>(y * size + x)] = colour;
            }
        }
    }
    return pixels;
}

Bytes turned(Bytes pixels) {
    std::reverse(pixels.begin(), pixels.end());
    return pixels;
}

// Sixteen colours no two of which any format merges.
std::array<std::uint8_t, 48> distinct_colours() {
    std::array<std::uint8_t, 48> colours{};
    for (std::size_t i = 0; i < 16; ++i) {
        colours[3 * i] = static_cast<std::uint8_t>(i * 17);
        colours[3 * i + 1] = static_cast<std::uint8_t>(255 - i * 16);
        colours[3 * i + 2] = static_cast<std::uint8_t>((i * 85) & 0xFF);
    }
    return colours;
}

class Orientation : public testkit::ProgramTest {
  protected:
    Orientation() : ProgramTest(VIEWARK_PATH, testkit::Messages::on_errors) {}

    testkit::RunResult convert(const Kind& kind, const std::vector<std::string>& options,
                               const std::string& palette = "") {
        std::vector<std::string> args = options;
        if (kind.takes_offset) {
            args.push_back("0");
        }
        args.push_back("f.pcx");
        args.insert(args.end(), kind.files.begin(), kind.files.end());
        if (!palette.empty()) {
            args.push_back(palette);
        }
        return testkit::run_program(kind.converter, args, dir.path());
    }

    void put_f(const Kind& kind) {
        for (const std::string& file : kind.files) {
            std::filesystem::remove(dir / file);
        }
        put("f.pcx", testkit::pcx_16(kind.size, kind.size, letter_f(kind.size, kind.colours),
                                     distinct_colours()));
    }

    kit::Image picture(const std::string& name) {
        kit::Image image;
        const std::string path = (dir / name).string();
        EXPECT_EQ(kit::load_image_file(path.c_str(), image).status, kit::ImageStatus::decoded);
        return image;
    }
};

TEST_F(Orientation, UprightCellsAreInTheBoardsOrderAndTheDefaultIsTurnedBy180Degrees) {
    for (const Kind& kind : kinds()) {
        const Bytes f = letter_f(kind.size, kind.colours);
        for (const bool upright : {true, false}) {
            const std::string label = std::string(kind.name) + (upright ? " upright" : " default");
            put_f(kind);
            const auto result = convert(kind, upright ? std::vector<std::string>{"--upright"}
                                                      : std::vector<std::string>{});
            ASSERT_EQ(result.status, 0) << label << result.output;
            const Bytes rom = get(kind.files[0]);
            EXPECT_EQ(kind.board_pixels(rom), upright ? f : turned(f)) << label;
        }
    }
}

TEST_F(Orientation, ViewarkDrawsTheCellsAsDrawnInEitherOrientation) {
    for (const Kind& kind : kinds()) {
        for (const bool upright : {true, false}) {
            const std::string label = std::string(kind.name) + (upright ? " upright" : " default");
            const std::vector<std::string> options =
                upright ? std::vector<std::string>{"--upright"} : std::vector<std::string>{};
            put_f(kind);
            ASSERT_EQ(convert(kind, options).status, 0) << label;
            std::vector<std::string> args = {kind.command, "-n", "1"};
            args.insert(args.end(), options.begin(), options.end());
            args.insert(args.end(), kind.files.begin(), kind.files.end());
            args.push_back("back.png");
            const auto result = run(args);
            ASSERT_EQ(result.status, 0) << label << result.output;
            const kit::Image back = picture("back.png");
            ASSERT_EQ(back.width, kind.size) << label;
            EXPECT_EQ(Bytes(back.pixels.begin(), back.pixels.end()),
                      letter_f(kind.size, kind.colours))
                << label;
        }
    }
}

// The palette a converter writes in a format, read back by viewark in that
// format, gives each colour as the format keeps it.
TEST_F(Orientation, ThePaletteRoundTripsThroughViewarkInEveryFormat) {
    const Kind& tile = kinds()[0];
    const std::array<std::uint8_t, 48> colours = distinct_colours();
    for (const kit::PaletteFormat format : kit::palette_formats) {
        const std::string name = kit::palette_format_name(format);
        put_f(tile);
        const std::vector<std::string> options = {"--upright", "--palette-format", name};
        ASSERT_EQ(convert(tile, options, "pal.bin").status, 0) << name;
        const auto result = run({"tiles", "--upright", "--palette-format", name, "-p", "pal.bin",
                                 "-n", "1", "tiles.rom", "back.png"});
        ASSERT_EQ(result.status, 0) << name << result.output;
        const kit::Image back = picture("back.png");
        EXPECT_EQ(Bytes(back.pixels.begin(), back.pixels.end()), letter_f(8, 16)) << name;
        for (std::size_t i = 0; i < 16; ++i) {
            const kit::Rgb kept = kit::reduce_colour(
                format, {colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]});
            EXPECT_EQ(back.palette[3 * i], kept.red) << name << " colour " << i;
            EXPECT_EQ(back.palette[3 * i + 1], kept.green) << name << " colour " << i;
            EXPECT_EQ(back.palette[3 * i + 2], kept.blue) << name << " colour " << i;
        }
    }
}

} // namespace
