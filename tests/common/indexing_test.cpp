// The rule that gives a decoded image its indices: images of indices keep
// them, images of colours are indexed by the order their colours first
// appear at the palette format's depth, and a palette to match fixes the
// order for both.
#include "indexing.h"

#include "files.h"
#include "pcx_writer.h"
#include "png_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

// An image of colours, row by row.
kit::Image colour_image(int width, int height, const std::vector<kit::Rgba>& pixels) {
    kit::Image image;
    // An ASSERT returns from its function without a value, so it cannot be used in one that
    // returns an image; EXPECT records the failure and goes on.
    EXPECT_TRUE(kit::size_colour_image(image, width, height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        image.rgba[4 * i] = pixels[i].red;
        image.rgba[4 * i + 1] = pixels[i].green;
        image.rgba[4 * i + 2] = pixels[i].blue;
        image.rgba[4 * i + 3] = pixels[i].alpha;
    }
    return image;
}

// The palette is a flat array of three bytes for each entry, so entry 2 is bytes 6 to 8.
kit::Rgb entry(const kit::Image& image, std::size_t index) {
    return {image.palette[3 * index], image.palette[3 * index + 1], image.palette[3 * index + 2]};
}

// Returns what report_failure prints for the outcome, and an empty string for a success. It also
// checks that its return value and its output agree: true exactly when something was printed.
// Googletest allows one capture of stdout at a time, so it must not be called within another.
std::string message_of(const kit::IndexOutcome& outcome) {
    testing::internal::CaptureStdout();
    const bool failed = kit::report_failure(outcome, "art.png");
    std::string message = testing::internal::GetCapturedStdout();
    EXPECT_EQ(failed, !message.empty()) << message;
    return message;
}

constexpr kit::Rgba red{255, 0, 0, 255};
constexpr kit::Rgba green{0, 255, 0, 255};
constexpr kit::Rgba blue{0, 0, 255, 255};
// The colour under the zero alpha is not black, so it could be told apart if it were counted as a
// colour of its own.
constexpr kit::Rgba clear{9, 9, 9, 0};
constexpr kit::Rgba half{0, 0, 255, 127};       // alpha below 128: clear
// 240 >> 4 is 15, the same as for 255, but 240 >> 3 is 30 against 31. Green 5 and blue 3 fall to 0
// at either depth.
constexpr kit::Rgba nearly_red{240, 5, 3, 255}; // red at 4 bits, not at 5

// Each case fixes pixels, depth and the expected indices and palette. Palette values are the
// reduced level spread back over eight bits: at 4 bits 0x37 is level 3, giving 0x33, and at 5 bits
// 240 is level 30, giving 30 * 8 + 7 = 247.
TEST(IndexImage, ColoursTakeIndicesInTheOrderTheyFirstAppear) {
    using kit::PaletteFormat;
    const struct {
        const char* name;
        int width;
        std::vector<kit::Rgba> pixels;
        PaletteFormat format;
        Bytes indices;
        // Where the image has a clear pixel, the first colour listed only holds the place of index
        // 0 and is not compared; the colours that must match begin at entry 1.
        std::vector<kit::Rgb> palette;
    } cases[] = {
        {"row by row, each from the left",
         3,
         {green, red, green, blue, red, blue},
         PaletteFormat::rgbx444,
         {0, 1, 0, 2, 1, 2},
         {{0, 255, 0}, {255, 0, 0}, {0, 0, 255}}},
        {"a clear pixel is index 0, the others from 1",
         2,
         {red, clear, blue, red},
         PaletteFormat::rgbx444,
         {1, 0, 2, 1},
         {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}}},
        {"alpha 127 is clear, 128 opaque",
         3,
         {{0, 0, 255, 128}, half, red},
         PaletteFormat::rgbx444,
         {1, 0, 2},
         {{0, 0, 255}, {0, 0, 255}, {255, 0, 0}}},
        {"two colours of one 4-bit colour merge",
         2,
         {red, nearly_red},
         PaletteFormat::rgbx444,
         {0, 0},
         {{255, 0, 0}}},
        {"at 5 bits they stay apart",
         2,
         {red, nearly_red},
         PaletteFormat::xrgb555,
         {0, 1},
         {{255, 0, 0}, {247, 0, 0}}},
        {"a colour between levels is the level's",
         1,
         {{0x37, 0x80, 0xFE, 255}},
         PaletteFormat::rgbx444,
         {0},
         {{0x33, 0x88, 0xFF}}},
    };
    for (const auto& c : cases) {
        kit::Image image =
            colour_image(c.width, static_cast<int>(c.pixels.size()) / c.width, c.pixels);
        // The options are the palette format, the number of colours a palette may hold, and the
        // name of a palette file to match, null when there is none.
        const kit::IndexOutcome outcome = kit::index_image(image, {c.format, 16, nullptr});
        ASSERT_EQ(outcome.status, kit::IndexStatus::indexed) << c.name;
        EXPECT_EQ(image.kind, kit::PixelKind::indices) << c.name;
        EXPECT_EQ(image.pixels, c.indices) << c.name;
        // The count includes the entry kept for clear pixels, so red and blue with a clear pixel
        // make 3.
        EXPECT_EQ(image.colour_count, static_cast<int>(c.palette.size())) << c.name;
        for (std::size_t i = 1; i < c.palette.size(); ++i) {
            EXPECT_EQ(entry(image, i), c.palette[i]) << c.name << ", entry " << i;
        }
        // The first pixel of every case is opaque. Without clear pixels it takes index 0, so a
        // first index other than 0 means that index 0 was kept for clear pixels, and then its
        // alpha is what matters, not its colour.
        if (c.palette.size() > 1 && c.indices.front() != 0) {
            EXPECT_EQ(image.alpha[0], 0) << c.name << ": index 0 is clear";
        } else {
            EXPECT_EQ(entry(image, 0), c.palette[0]) << c.name;
        }
        // The entry after the last one used must be black, so nothing is left over behind the
        // palette.
        EXPECT_EQ(entry(image, c.palette.size()), (kit::Rgb{0, 0, 0})) << c.name;
        EXPECT_EQ(image.rgba.size(), 4 * c.pixels.size()) << c.name << ": the colours stay";
    }
}

// Eight grey bars of 0, 36, ..., 252: eight colours at 4 bits a channel.
TEST(IndexImage, GreyBarsGiveEightColours) {
    std::vector<kit::Rgba> pixels;
    for (int bar = 0; bar < 8; ++bar) {
        const auto level = static_cast<std::uint8_t>(36 * bar);
        pixels.push_back({level, level, level, 255});
    }
    kit::Image image = colour_image(8, 1, pixels);
    // Empty options stand for 4 bits a channel and sixteen colours here, as the levels below and
    // the sixteen-colour image of the next test show.
    ASSERT_EQ(kit::index_image(image, {}).status, kit::IndexStatus::indexed);
    EXPECT_EQ(image.pixels, (Bytes{0, 1, 2, 3, 4, 5, 6, 7}));
    for (std::size_t bar = 0; bar < 8; ++bar) {
        // The product is taken before the shift: bar 3 is 108, level 6, and comes back as 6 * 17 =
        // 102. The levels are 0, 2, 4, 6, 9, 11, 13 and 15, all different, so no two bars merge.
        const int level = 36 * static_cast<int>(bar) >> 4;
        EXPECT_EQ(entry(image, bar).green, level * 17) << "bar " << bar;
    }
}

TEST(IndexImage, MoreColoursThanAPaletteHoldsAreRefused) {
    std::vector<kit::Rgba> pixels;
    for (int i = 0; i < 17; ++i) {
        // The first sixteen are reds 0, 16, ..., 240, one for each 4-bit level. The last has red 0
        // again but green 255, so it is a new colour and not a repeat of the first.
        pixels.push_back({static_cast<std::uint8_t>(16 * (i % 16)),
                          static_cast<std::uint8_t>(i / 16 * 255), 0, 255});
    }
    kit::Image image = colour_image(17, 1, pixels);
    kit::IndexOutcome outcome = kit::index_image(image, {kit::PaletteFormat::rgbx444, 16, nullptr});
    EXPECT_EQ(outcome.status, kit::IndexStatus::too_many_colours);
    EXPECT_EQ(message_of(outcome),
              "art.png has 17 colours; a palette holds 16; the 17th first appears at (16, 0).\n");

    // Sixteen colours fit; for the font, a clear pixel and three colours.
    kit::Image sixteen = colour_image(16, 1, std::vector(pixels.begin(), pixels.end() - 1));
    EXPECT_EQ(kit::index_image(sixteen, {}).status, kit::IndexStatus::indexed);
    // The clear entry uses up one of the four places, and the second red adds nothing, so this
    // fills the palette exactly.
    kit::Image font = colour_image(5, 1, {clear, red, green, blue, red});
    outcome = kit::index_image(font, {kit::PaletteFormat::rgbx444, 4, nullptr});
    EXPECT_EQ(outcome.status, kit::IndexStatus::indexed);
    kit::Image too_many = colour_image(5, 1, {clear, red, green, blue, {255, 255, 255, 255}});
    outcome = kit::index_image(too_many, {kit::PaletteFormat::rgbx444, 4, nullptr});
    EXPECT_EQ(message_of(outcome),
              "art.png has 5 colours; a palette holds 4; the 5th first appears at (4, 0).\n");
    // Counted after the reduction: 32 reds that are 16 at 4 bits.
    std::vector<kit::Rgba> reds;
    for (int i = 0; i < 32; ++i) {
        // Steps of 8 fall in pairs at 4 bits, as 0 and 8 both give level 0, but at 5 bits each has
        // its own level, since 8 * i >> 3 is i.
        reds.push_back({static_cast<std::uint8_t>(8 * i), 0, 0, 255});
    }
    kit::Image merged = colour_image(32, 1, reds);
    EXPECT_EQ(kit::index_image(merged, {}).status, kit::IndexStatus::indexed);
    // Indexing changes the image it is given, so the finer format gets a fresh copy of the same
    // pixels.
    kit::Image apart = colour_image(32, 1, reds);
    // Counting goes on past the limit: the message gives all 32 colours, while the position is
    // that of the first one that did not fit.
    outcome = kit::index_image(apart, {kit::PaletteFormat::xbgr555, 16, nullptr});
    EXPECT_EQ(message_of(outcome),
              "art.png has 32 colours; a palette holds 16; the 17th first appears at (16, 0).\n");
}

TEST(IndexImage, OrdinalsTakeTheirEnglishEndings) {
    // The ending follows the last digit, except that 11, 12 and 13 take "th" by their last two
    // digits: 111 is "111th" although 101 is "101st".
    const std::pair<int, const char*> cases[] = {
        {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {5, "5th"},   {11, "11th"},
        {12, "12th"},   {13, "13th"},   {17, "17th"},   {21, "21st"},   {22, "22nd"}, {23, "23rd"},
        {101, "101st"}, {111, "111th"}, {112, "112th"}, {257, "257th"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(kit::ordinal(number), text);
    }
}

// What the board shows otherwise than the picture: opaque pixels that take
// colour 0, drawn clear, and clear pixels of an image of indices that take
// another colour, drawn opaque.
TEST(IndexImage, CountsThePixelsTheBoardShowsOtherwise) {
    // No clear pixel: the first colour takes index 0, its 3 pixels opaque.
    kit::Image outline = colour_image(5, 1, {red, green, red, red, blue});
    kit::IndexNotes notes;
    ASSERT_EQ(kit::index_image(outline, {}, &notes).status, kit::IndexStatus::indexed);
    EXPECT_EQ(notes.opaque_clear, 3);
    EXPECT_EQ(notes.transparent_shown, 0);
    // With a clear pixel, index 0 is its own and no opaque pixel takes it.
    kit::Image with_clear = colour_image(4, 1, {red, clear, red, half});
    ASSERT_EQ(kit::index_image(with_clear, {}, &notes).status, kit::IndexStatus::indexed);
    EXPECT_EQ(notes.opaque_clear, 0);

    // An image of indices: index 0 is clear by design and never counted;
    // entries 6 and 22 made clear by a tRNS are colour 6 on the board.
    kit::Image indexed;
    ASSERT_TRUE(kit::size_image(indexed, 6, 1));
    // On the board only the low four bits of an index choose the colour. 6, 6 and 22 are colour 6,
    // which makes three pixels. 0 and 16 are both colour 0, drawn clear as their alpha asks, so
    // neither counts; 3 is still opaque.
    const Bytes indices = {0, 6, 6, 22, 3, 16};
    std::copy(indices.begin(), indices.end(), indexed.pixels.begin());
    indexed.alpha[0] = 0;
    indexed.alpha[6] = 0;
    indexed.alpha[22] = 0;
    indexed.alpha[16] = 0;
    ASSERT_EQ(kit::index_image(indexed, {}, &notes).status, kit::IndexStatus::indexed);
    EXPECT_EQ(notes.opaque_clear, 0);
    EXPECT_EQ(notes.transparent_shown, 3);
    EXPECT_EQ(notes.shown_colour, 6);
    EXPECT_TRUE(notes.one_shown_colour);
    // Now the pixel of index 3 is transparent too. Four pixels are shown in two colours, 6 and 3,
    // so no single colour can be named. The image can be indexed a second time because its indices
    // were kept.
    indexed.alpha[3] = 0;
    ASSERT_EQ(kit::index_image(indexed, {}, &notes).status, kit::IndexStatus::indexed);
    EXPECT_EQ(notes.transparent_shown, 4);
    EXPECT_FALSE(notes.one_shown_colour);

    // Notes go to stderr, while failures go to stdout, where message_of captures them.
    testing::internal::CaptureStderr();
    // The values are opaque pixels drawn clear, transparent pixels shown, the colour they take and
    // whether it is the only one. A count of 0 prints no line, so the second call gives two lines
    // and the others one each; a count of 1 takes the singular.
    kit::report_notes({713, 0, 0, true}, "art.png");
    kit::report_notes({1, 1, 6, true}, "art.png");
    kit::report_notes({0, 40, 6, false}, "art.png");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "art.png: 713 opaque pixels take colour 0, which the board draws clear.\n"
              "art.png: 1 opaque pixel takes colour 0, which the board draws clear.\n"
              "art.png: 1 transparent pixel takes colour 6, which the board draws opaque.\n"
              "art.png: 40 transparent pixels take colours other than 0, which the board draws "
              "opaque.\n");
}

// A palette file past the size an image may have is refused in the image's
// words, as the same file given as the image is.
TEST(IndexImage, APaletteFilePastTheLimitIsRefusedAsTooLarge) {
    const testkit::TempDir dir;
    const std::filesystem::path big = dir.path() / "big.png";
    // The eight bytes of the PNG signature are enough for the file to be taken as an image, so the
    // refusal concerns its size and not its kind.
    testkit::write_bytes(big, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    // Growing the file fills it with zeros without the test holding 256 MiB in memory. The size is
    // one byte more than 268435456, the first that is refused.
    std::filesystem::resize_file(big, (std::uintmax_t{256} << 20) + 1);
    // The options take a plain pointer, so the string needs a name of its own that lasts through
    // the call; a temporary would be gone by then.
    const std::string name = big.string();
    kit::Image image = colour_image(1, 1, {red});
    const kit::IndexOutcome outcome =
        kit::index_image(image, {kit::PaletteFormat::rgbx444, 16, name.c_str()});
    ASSERT_EQ(outcome.status, kit::IndexStatus::palette_unreadable);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(kit::report_failure(outcome, "art.png"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              name + " is too large (at most 16777216 pixels).\n");
}

TEST(IndexImage, ImagesOfIndicesKeepThem) {
    kit::Image image;
    ASSERT_TRUE(kit::size_image(image, 4, 1));
    // Indices above 15 and a count of 256 must both pass although a palette holds sixteen colours:
    // without a palette file to match, an image of indices is neither renumbered nor refused for
    // its count.
    image.pixels = {200, 17, 3, 255};
    image.palette.fill(7);
    image.colour_count = 256;
    const kit::Image before = image;
    ASSERT_EQ(kit::index_image(image, {}).status, kit::IndexStatus::indexed);
    EXPECT_EQ(image.pixels, before.pixels);
    EXPECT_EQ(image.palette, before.palette);
    EXPECT_EQ(image.colour_count, 256);
}

// Palette files of every kind, each listing red, green, blue (in that order
// or another), written in a folder.
class PaletteFrom : public ::testing::Test {
  protected:
    std::string put(const std::string& name, const Bytes& bytes) {
        testkit::write_bytes(dir / name, bytes);
        return (dir / name).string();
    }
    std::string put_text(const std::string& name, const std::string& text) {
        return put(name, Bytes(text.begin(), text.end()));
    }

    // The name is stored in the fixture before its pointer is passed on. That keeps the string
    // alive after the call and lets message find the same name in the text, so message belongs to
    // the latest call of index.
    kit::IndexOutcome index(kit::Image& image, const std::string& palette,
                            kit::PaletteFormat format = kit::PaletteFormat::rgbx444) {
        palette_name = palette;
        return kit::index_image(image, {format, 16, palette_name.c_str()});
    }

    // The file lies in a temporary folder whose path is not known beforehand, so its first
    // appearance is replaced by PAL to let whole messages be compared. A text that does not name
    // the palette comes back as it is.
    std::string message(const kit::IndexOutcome& outcome) {
        std::string text = message_of(outcome);
        const std::size_t at = text.find(palette_name);
        if (at != std::string::npos) {
            text.replace(at, palette_name.size(), "PAL");
        }
        return text;
    }

    testkit::TempDir dir;
    std::string palette_name;
};

// The kit's palette file, by the board's rules: words high byte first, red
// in bits 15-12, green 11-8, blue 7-4 (rgbx444); 5 bits each from bit 10, 5
// and 0 (xrgb555).
Bytes kit_palette(const std::vector<std::uint16_t>& words) {
    // The file always has 32 bytes, sixteen words, and colours not given stay black. More than
    // sixteen words would write past its end.
    Bytes file(32, 0);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The high byte goes first whatever the machine's own byte order: 0x0F00 is stored as 0F
        // 00.
        file[2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
        file[2 * i + 1] = static_cast<std::uint8_t>(words[i]);
    }
    return file;
}

// All files list black and the three colours, mostly in differing orders, so indices by first
// appearance, 0 to 2, would not pass. The clear pixel must get index 0 from each of them.
TEST_F(PaletteFrom, EveryKindFixesTheIndices) {
    // The entries are black, green, red, blue and red again. A comment, a blank line, a tab and
    // missing names must not shift the numbering, and red must get its first place, 2, rather than
    // 4.
    const std::string gimp = "GIMP Palette\nName: sheet\nColumns: 4\n# a comment\n"
                             "  0   0   0\tBlack\n  0 255   0\tGreen\n255   0   0 Red\n"
                             "  0   0 255\n\n255 0 0 Red again\n";
    // Lines end in CR LF here, and after the signature, the version and the count come black,
    // blue, green and red, so red is 3.
    const std::string jasc = "JASC-PAL\r\n0100\r\n4\r\n0 0 0\r\n0 0 255\r\n0 255 0\r\n"
                             "255 0 0\r\n";
    std::array<std::uint8_t, 48> pcx_colours{}; // black, blue, green, red, then black
    pcx_colours[3 * 1 + 2] = 255;
    pcx_colours[3 * 2 + 1] = 255;
    pcx_colours[3 * 3] = 255;
    kit::Image indexed;
    // Only the palette of this image matters once it is saved as PNG; its pixels are not looked
    // at.
    ASSERT_TRUE(kit::size_image(indexed, 4, 1));
    indexed.colour_count = 4;
    // In threes these are black, red, blue and green, which gives red 1, green 3 and blue 2.
    const std::uint8_t png_colours[] = {0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0};
    std::copy(std::begin(png_colours), std::end(png_colours), indexed.palette.begin());
    const struct {
        const char* name;
        std::string file;
        kit::PaletteFormat format;
        // Each value is the place of that colour in the file: the rgbx444 words black, blue, red,
        // green give 2, 3, 1 for red, green, blue.
        Bytes indices; // of red, green, blue, clear
    } cases[] = {
        {"GIMP", put_text("sheet.gpl", gimp), kit::PaletteFormat::rgbx444, {2, 1, 3, 0}},
        {"JASC", put_text("sheet.pal", jasc), kit::PaletteFormat::rgbx444, {3, 2, 1, 0}},
        {"kit, rgbx444",
         put("sheet.bin", kit_palette({0x0000, 0x00F0, 0xF000, 0x0F00})),
         kit::PaletteFormat::rgbx444,
         {2, 3, 1, 0}},
        {"kit, xrgb555",
         put("sheet555.bin", kit_palette({0x0000, 0x001F, 0x03E0, 0x7C00})),
         kit::PaletteFormat::xrgb555,
         {3, 2, 1, 0}},
        {"PCX",
         put("sheet.pcx", testkit::pcx_16(8, 1, Bytes(8, 0), pcx_colours)),
         kit::PaletteFormat::rgbx444,
         {3, 2, 1, 0}},
        {"PNG",
         put("sheet.png", kit::encode_png(indexed, 2)),
         kit::PaletteFormat::rgbx444,
         {1, 3, 2, 0}},
    };
    for (const auto& c : cases) {
        kit::Image image = colour_image(4, 1, {red, green, blue, clear});
        const kit::IndexOutcome outcome = index(image, c.file, c.format);
        ASSERT_EQ(outcome.status, kit::IndexStatus::indexed) << c.name << ": " << message(outcome);
        EXPECT_EQ(image.pixels, c.indices) << c.name;
        // The image must also take over the file's palette, so looking up the index of red gives
        // red again.
        EXPECT_EQ(entry(image, c.indices[0]), (kit::Rgb{255, 0, 0})) << c.name;
        EXPECT_EQ(entry(image, c.indices[2]), (kit::Rgb{0, 0, 255})) << c.name;

        // A colour the palette lacks is named with its pixel.
        kit::Image missing = colour_image(3, 2, {red, clear, green, blue, {255, 255, 0, 255}, red});
        EXPECT_EQ(message(index(missing, c.file, c.format)),
                  "art.png: the pixel at (1, 1) is #FFFF00, which PAL does not hold.\n")
            << c.name;
    }
}

// Sheets saved with palettes in different orders come out alike.
TEST_F(PaletteFrom, AnIndexedImageIsMappedByItsColours) {
    const std::string gimp = put_text("order.gpl", "GIMP Palette\n0 0 0\n255 0 0\n0 255 0\n");
    kit::Image sheet;
    ASSERT_TRUE(kit::size_image(sheet, 3, 1));
    sheet.pixels = {0, 1, 2};
    // The sheet's order is green, red, black and the file's is black, red, green. Index 0
    // therefore becomes 2, index 2 becomes 0, and red stays 1.
    const std::uint8_t colours[] = {0, 255, 0, 255, 0, 0, 0, 0, 0};
    std::copy(std::begin(colours), std::end(colours), sheet.palette.begin());
    sheet.colour_count = 3;
    ASSERT_EQ(index(sheet, gimp).status, kit::IndexStatus::indexed);
    EXPECT_EQ(sheet.pixels, (Bytes{2, 1, 0}));
    EXPECT_EQ(entry(sheet, 1), (kit::Rgb{255, 0, 0}));
    EXPECT_EQ(sheet.colour_count, 3);
}

TEST_F(PaletteFrom, FilesThatHoldNoPaletteAreNamed) {
    kit::Image truecolour = colour_image(2, 1, {red, blue});
    testkit::PcxHeader header;
    // Three planes of two bytes make six bytes for the single row of two pixels: an image that
    // stores colours and so has no palette to give.
    header.planes = 3;
    header.bytes_per_line = 2;
    const std::string rgb_pcx = put("rgb.pcx", testkit::pcx_raw(header, 2, 1, {1, 2, 3, 4, 5, 6}));
    const struct {
        const char* name;
        std::string file;
        std::string message;
    } cases[] = {
        {"missing", (dir / "absent.gpl").string(), "Unable to open PAL\n"},
        {"a folder", dir.path().string(), "Unable to read PAL\n"},
        {"text", put_text("notes.txt", "red green blue\n"),
         "PAL is not a palette: neither a palette file of 32 bytes, a GIMP or JASC palette, nor "
         "a PCX or PNG image.\n"},
        {"31 bytes", put("short.bin", Bytes(31, 0)),
         "PAL is not a palette: neither a palette file of 32 bytes, a GIMP or JASC palette, nor "
         "a PCX or PNG image.\n"},
        {"GIMP, a bad line", put_text("bad.gpl", "GIMP Palette\n0 0 0\n0 256 0\n"),
         "PAL is not a valid GIMP palette (line 3).\n"},
        {"GIMP, two channels", put_text("two.gpl", "GIMP Palette\n0 0\n"),
         "PAL is not a valid GIMP palette (line 2).\n"},
        {"JASC, a short list", put_text("short.pal", "JASC-PAL\n0100\n3\n0 0 0\n1 1 1\n"),
         "PAL is not a valid JASC palette (line 6).\n"},
        {"JASC, no count", put_text("count.pal", "JASC-PAL\n0100\nmany\n"),
         "PAL is not a valid JASC palette (line 3).\n"},
        {"an image of colours", rgb_pcx,
         "PAL is an image of colours, which holds no palette; save it with indexed colour, or "
         "give a GIMP, JASC or kit palette.\n"},
        {"a damaged PNG", put("damaged.png", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}),
         "PAL is a damaged PNG image.\n"},
    };
    for (const auto& c : cases) {
        // Each case works on its own copy, so that whatever one call does to the image cannot
        // affect the next.
        kit::Image image = truecolour;
        const kit::IndexOutcome outcome = index(image, c.file);
        EXPECT_NE(outcome.status, kit::IndexStatus::indexed) << c.name;
        EXPECT_EQ(message(outcome), c.message) << c.name;
    }
}

} // namespace
