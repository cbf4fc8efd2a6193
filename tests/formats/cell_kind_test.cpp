// The registry of the kinds of cell: each entry's numbers are the board's,
// and its decoder gives back the pixels that its encoder stored.
#include "cell_kind.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Coder = void (*)(std::span<const std::uint8_t>, std::span<std::uint8_t>);

// The numbers are written out here by hand, so a changed number in the registry shows up as a
// mismatch; the two coders are taken from the registry itself, so the tests below run the very
// functions its entries hold.
struct Layout {
    const char* name;
    int size;          // pixels on a side
    std::size_t bytes; // bytes of an encoded cell
    unsigned colours;  // the pixel values a cell holds
    std::size_t space; // bytes of the space
    std::size_t files; // files that hold it
    Coder encode;
    Coder decode;
};

// The order matters: the first test pairs entry i here with entry i of kit::cell_kinds, and the
// known-bytes test picks its layout by index 0, 1 or 2. In each row the bytes times 8 equal the
// pixels times the bits per pixel: a tile has 32 * 8 = 256 bits for 64 pixels of 4 bits, a
// character 16 * 8 = 128 bits for 64 pixels of 2 bits.
const Layout layouts[] = {
    {"tile", 8, 32, 16, 524288, 1, kit::tile_kind.encode, kit::tile_kind.decode},
    {"sprite", 16, 128, 16, 1048576, 2, kit::sprite_kind.encode, kit::sprite_kind.decode},
    {"character", 8, 16, 4, 4096, 1, kit::character_kind.encode, kit::character_kind.decode},
};

TEST(CellKinds, EachEntryHoldsTheBoardsNumbersAndIsFoundByItsSpace) {
    // An assertion, not an expectation, since the loop indexes both lists with one counter and a
    // shorter registry would be read past its end.
    ASSERT_EQ(kit::cell_kinds.size(), std::size(layouts));
    for (std::size_t i = 0; i < std::size(layouts); ++i) {
        const kit::CellKind& kind = *kit::cell_kinds[i];
        const Layout& layout = layouts[i];
        EXPECT_STREQ(kind.noun, layout.name);
        EXPECT_EQ(kind.cell_size, layout.size) << layout.name;
        EXPECT_EQ(kind.cell_bytes, layout.bytes) << layout.name;
        // The registry keeps bits per pixel and the table keeps a count of values, so 4 bits must
        // give 16 and 2 bits must give 4.
        EXPECT_EQ(1u << kind.colour_bits, layout.colours) << layout.name;
        EXPECT_EQ(kind.space, layout.space) << layout.name;
        EXPECT_EQ(kind.files, layout.files) << layout.name;
        EXPECT_LE(kind.space, kit::largest_space) << layout.name;
        EXPECT_LE(kind.cell_size, kit::largest_cell_size) << layout.name;
        // Compares addresses: the lookup has to return the registry's own entry, not an equal
        // copy.
        EXPECT_EQ(kit::find_cell_kind(kind.space_command), &kind) << layout.name;
    }
    EXPECT_EQ(kit::find_cell_kind("maps"), nullptr);
}

// Gives values from 0 to below - 1, as the distribution includes both its ends; below must be from
// 1 to 256, or the subtraction wraps or the cast cuts values off.
Bytes random_bytes(std::size_t count, unsigned below, std::mt19937& random) {
    std::uniform_int_distribution<unsigned> value(0, below - 1);
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(value(random));
    }
    return bytes;
}

Bytes decoded(const Layout& layout, const Bytes& bytes) {
    // 0xEE is 238, above every layout's pixel values, so a pixel the decoder leaves unwritten
    // fails the comparison instead of passing as a zero.
    Bytes cell(static_cast<std::size_t>(layout.size * layout.size), 0xEE);
    layout.decode(bytes, cell);
    return cell;
}

Bytes encoded(const Layout& layout, const Bytes& cell) {
    Bytes bytes(layout.bytes, 0xEE);
    layout.encode(cell, bytes);
    return bytes;
}

// Starts from bytes: since a cell's bits are all used by its pixels, every random byte string is a
// valid cell, and a decoder that dropped or merged bits could not get them back.
TEST(CellDecoding, AnyBytesDecodeToTheCellThatEncodesToThem) {
    // A fixed seed repeats the same cells on each run, so a failure can be reproduced.
    std::mt19937 random(15);
    for (const Layout& layout : layouts) {
        for (int trial = 0; trial < 200; ++trial) {
            const Bytes bytes = random_bytes(layout.bytes, 256, random);
            const Bytes cell = decoded(layout, bytes);
            EXPECT_TRUE(std::all_of(cell.begin(), cell.end(),
                                    [&](std::uint8_t pixel) { return pixel < layout.colours; }))
                << layout.name << ": every pixel is below " << layout.colours;
            ASSERT_EQ(encoded(layout, cell), bytes) << layout.name;
        }
    }
}

// The other direction, starting from pixels, which are drawn below the layout's colour count
// because a larger value would not fit in its bits.
TEST(CellDecoding, AnyCellOfTheLayoutsColoursComesBackFromItsBytes) {
    std::mt19937 random(16);
    for (const Layout& layout : layouts) {
        for (int trial = 0; trial < 200; ++trial) {
            const Bytes cell = random_bytes(static_cast<std::size_t>(layout.size * layout.size),
                                            layout.colours, random);
            ASSERT_EQ(decoded(layout, encoded(layout, cell)), cell) << layout.name;
        }
    }
}

// The layouts' own examples, read the other way: they show the row order,
// the pair order and the nibble or bit order without the encoders' help.
Bytes cell_of(int size, const std::function<int(int row, int column)>& pixel) {
    // Cells are stored row by row from the top left, so pixel (r, k) is at r * size + k; in an
    // 8-pixel cell p(7, 0) is at 56.
    Bytes cell(static_cast<std::size_t>(size * size));
    for (int r = 0; r < size; ++r) {
        for (int k = 0; k < size; ++k) {
            cell[static_cast<std::size_t>(r * size + k)] = static_cast<std::uint8_t>(pixel(r, k));
        }
    }
    return cell;
}

Bytes repeated(const Bytes& part, int times) {
    Bytes bytes;
    for (int i = 0; i < times; ++i) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

TEST(CellDecoding, KnownBytesGiveKnownPixels) {
    Bytes rows_from_the_bottom;
    // The first 8 bytes are the bottom row: i = 0 writes 0xFF for row 15, and i = 15 writes 0x00
    // for row 0.
    for (int i = 0; i < 16; ++i) {
        rows_from_the_bottom.insert(rows_from_the_bottom.end(), 8,
                                    static_cast<std::uint8_t>((15 - i) * 0x11));
    }
    Bytes one_sprite_corner(128, 0);
    one_sprite_corner[0] = 0x02;   // p(15, 15)
    // Each sprite row takes 8 bytes, so byte 119 = 14 * 8 + 7 is the last byte of the fifteenth
    // stored row, row 1; its high nibble is column 0.
    one_sprite_corner[119] = 0x30; // p(1, 0)
    one_sprite_corner[120] = 0x04; // p(0, 15)
    one_sprite_corner[127] = 0x10; // p(0, 0)
    Bytes one_tile_corner(32, 0);
    one_tile_corner[1] = 0x20;  // p(7, 7)
    // Tile rows take 4 bytes, bottom row first, so row 0 is bytes 28 to 31; the third byte of a
    // row holds columns 0 and 1, with column 0 in the low nibble.
    one_tile_corner[30] = 0x01; // p(0, 0)
    Bytes one_character_corner(16, 0);
    // A character row is a byte of high bits, then a byte of low bits, with column 0 in bit 0.
    // Here p(7, 7) gets only its high bit and is 2, while p(7, 0) gets both and is 3.
    one_character_corner[0] = 0x81; // high bits of p(7, 7) and p(7, 0)
    one_character_corner[1] = 0x01; // low bit of p(7, 0)

    const struct {
        const char* name;
        const Layout& layout;
        Bytes bytes;
        Bytes cell;
    } cases[] = {
        {"tile columns", layouts[0], repeated({0x54, 0x76, 0x10, 0x32}, 8),
         cell_of(8, [](int, int k) { return k; })},
        {"tile corners", layouts[0], one_tile_corner,
         cell_of(8, [](int r, int k) { return r == 7 && k == 7   ? 2
                                              : r == 0 && k == 0 ? 1
                                                                 : 0; })},
        {"sprite columns", layouts[1],
         repeated({0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}, 16),
         cell_of(16, [](int, int k) { return k; })},
        {"sprite rows", layouts[1], rows_from_the_bottom,
         cell_of(16, [](int r, int) { return r; })},
        {"sprite corners", layouts[1], one_sprite_corner,
         cell_of(16,
                 [](int r, int k) {
                     return r == 15 && k == 15  ? 2
                            : r == 0 && k == 15 ? 4
                            : r == 1 && k == 0  ? 3
                            : r == 0 && k == 0  ? 1
                                                : 0;
                 })},
        {"character rows",
         layouts[2],
         {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00,
          0x00},
         cell_of(8, [](int r, int) { return r % 4; })},
        {"character top row",
         layouts[2],
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xCC, 0xAA},
         cell_of(8, [](int r, int k) { return r == 0 ? k % 4 : 0; })},
        {"character corners", layouts[2], one_character_corner,
         cell_of(8, [](int r, int k) { return r == 7 && k == 7   ? 2
                                              : r == 7 && k == 0 ? 3
                                                                 : 0; })},
    };
    for (const auto& test_case : cases) {
        EXPECT_EQ(decoded(test_case.layout, test_case.bytes), test_case.cell) << test_case.name;
    }
}

#if !defined(NDEBUG) && GTEST_HAS_DEATH_TEST
// Builds with assertions (Debug, and the sanitizer build) stop a codec
// handed a span of the wrong size before it reads or writes past it.
TEST(CellKindDeathTest, ACodecStopsOnASpanOfAnotherSize) {
    // Each call below gets one span of the right size and one that is off by one, so the stop can
    // only come from the check on that one span.
    for (const kit::CellKind* kind : kit::cell_kinds) {
        // One element more than a cell needs, so that the overlong spans still lie inside real
        // storage; first(size - 2) is then one pixel short, 63 for an 8-pixel cell.
        Bytes pixels(kit::cell_pixels(*kind) + 1);
        Bytes bytes(kind->cell_bytes + 1);
        const std::span<const std::uint8_t> short_pixels =
            std::span(pixels).first(pixels.size() - 2);
        const std::span<std::uint8_t> whole_bytes = std::span(bytes).first(kind->cell_bytes);
        EXPECT_DEATH(kind->encode(short_pixels, whole_bytes), "") << kind->noun;
        EXPECT_DEATH(kind->encode(std::span(pixels).first(kit::cell_pixels(*kind)), bytes), "")
            << kind->noun;
        EXPECT_DEATH(kind->decode(std::span(bytes).first(kind->cell_bytes - 1),
                                  std::span(pixels).first(kit::cell_pixels(*kind))),
                     "")
            << kind->noun;
        EXPECT_DEATH(kind->decode(whole_bytes, pixels), "") << kind->noun;
    }
}
#endif

} // namespace
