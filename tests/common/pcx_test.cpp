#include "pcx.h"

#include "files.h"
#include "pcx_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using testkit::Bytes;
using testkit::PcxHeader;

struct Loaded {
    kit::PcxLoad result;
    std::unique_ptr<kit::Image> image;
};

Loaded load_bytes(const Bytes& file) {
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "image.pcx", file);
    auto image = std::make_unique<kit::Image>();
    const kit::PcxLoad result = kit::load_pcx((dir / "image.pcx").string().c_str(), *image);
    return {result, std::move(image)};
}

Bytes first_pixels(const kit::Image& image, std::size_t count) {
    return Bytes(image.pixels.begin(), image.pixels.begin() + static_cast<std::ptrdiff_t>(count));
}

// A 256-colour file: header, the given codes, the marker and a palette whose
// entry i is (i, 2i, 255 - i).
Bytes file_256(PcxHeader header, int width, int height, const Bytes& codes) {
    header.bits_per_pixel = 8;
    header.planes = 1;
    Bytes file = testkit::pcx_raw(header, width, height, codes);
    file.push_back(12);
    for (int i = 0; i < 256; ++i) {
        file.push_back(static_cast<std::uint8_t>(i));
        file.push_back(static_cast<std::uint8_t>(2 * i));
        file.push_back(static_cast<std::uint8_t>(255 - i));
    }
    return file;
}

PcxHeader planar_header(std::uint16_t bytes_per_line) {
    PcxHeader header;
    header.bits_per_pixel = 1;
    header.planes = 4;
    header.bytes_per_line = bytes_per_line;
    return header;
}

TEST(PcxLoader, RunsRepeatTheNextByteAndACutRunEndsTheLine) {
    const Bytes codes = {0xC3, 0x07, 0x02, 0xC1, 0xD0, 0xC0, 0x55, 0x09,
                         0x0A, 0x0B, 0xC5, 0x01, 0xC5, 0x02, 0x04};
    const Loaded loaded = load_bytes(file_256({}, 8, 2, codes));
    ASSERT_EQ(loaded.result, kit::PcxLoad::loaded);
    EXPECT_EQ(loaded.image->width, 8);
    EXPECT_EQ(loaded.image->height, 2);
    EXPECT_EQ(first_pixels(*loaded.image, 16),
              (Bytes{7, 7, 7, 2, 208, 9, 10, 11, 1, 1, 1, 1, 1, 2, 2, 2}));
}

TEST(PcxLoader, PlaneKSuppliesBitKOfEachPixel) {
    // With a bytes-per-line of 0 or 1 each plane line is its one byte; with
    // the standard even length of 2 a padding byte follows every plane line.
    const struct {
        std::uint16_t bytes_per_line;
        Bytes codes;
    } cases[] = {
        {0, {0xC1, 0xFF, 0x0F, 0x33, 0x55}},
        {1, {0xC1, 0xFF, 0x0F, 0x33, 0x55}},
        {2, {0xC1, 0xFF, 0x00, 0x0F, 0x00, 0x33, 0x00, 0x55, 0x00}},
        {2, {0xC2, 0xFF, 0x0F, 0x00, 0xC2, 0x33, 0x55, 0x00}},
    };
    for (const auto& c : cases) {
        const Loaded loaded =
            load_bytes(testkit::pcx_raw(planar_header(c.bytes_per_line), 8, 1, c.codes));
        ASSERT_EQ(loaded.result, kit::PcxLoad::loaded);
        EXPECT_EQ(first_pixels(*loaded.image, 8), (Bytes{1, 9, 5, 13, 3, 11, 7, 15}))
            << "bytes per line " << c.bytes_per_line;
    }
}

TEST(PcxLoader, PaddedPlaneLinesDropTheirPaddingByte) {
    // 24 pixels need 3 bytes a plane line; writers that keep lines even store
    // a fourth byte, which must not be taken as the next plane line's start.
    Bytes pixels(24 * 2);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 24) % 16);
    }
    const std::array<std::uint8_t, 48> colours{};
    for (const bool padded : {true, false}) {
        const Loaded loaded = load_bytes(testkit::pcx_16(24, 2, pixels, colours, padded));
        ASSERT_EQ(loaded.result, kit::PcxLoad::loaded);
        EXPECT_EQ(first_pixels(*loaded.image, pixels.size()), pixels) << "padded " << padded;
    }
    Bytes wide(40 * 3);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        wide[i] = static_cast<std::uint8_t>(i % 13);
    }
    const std::array<std::uint8_t, 768> palette{};
    const Loaded loaded = load_bytes(testkit::pcx_256(40, 3, wide, palette, true));
    ASSERT_EQ(loaded.result, kit::PcxLoad::loaded);
    EXPECT_EQ(first_pixels(*loaded.image, wide.size()), wide);
}

TEST(PcxLoader, ARunIntoThePaddingIsCutAtTheEndOfThePlaneLine) {
    // Width 8, bytes per line 2: the run of five 0xAA fills the pixel byte and
    // the padding byte; its last three repetitions are dropped.
    const Bytes codes = {0xC5, 0xAA, 0xC2, 0x00, 0xC2, 0x00, 0xC2, 0x00};
    const Loaded loaded = load_bytes(testkit::pcx_raw(planar_header(2), 8, 1, codes));
    ASSERT_EQ(loaded.result, kit::PcxLoad::loaded);
    EXPECT_EQ(first_pixels(*loaded.image, 8), (Bytes{1, 0, 1, 0, 1, 0, 1, 0}));
}

TEST(PcxLoader, PixelDataCutShortReadsAsFF) {
    // 16 colours: every plane bit after the end of the file is set.
    const Loaded planar = load_bytes(testkit::pcx_raw(planar_header(1), 8, 2, {0x00, 0x00}));
    ASSERT_EQ(planar.result, kit::PcxLoad::loaded);
    EXPECT_EQ(first_pixels(*planar.image, 16),
              (Bytes{12, 12, 12, 12, 12, 12, 12, 12, 15, 15, 15, 15, 15, 15, 15, 15}));

    // 256 colours: the marker and the palette block are read as codes, then
    // every remaining pixel is 255.
    PcxHeader header;
    Bytes file = testkit::pcx_raw(header, 64, 20, {});
    file.push_back(12);
    file.insert(file.end(), 768, 0x05);
    const Loaded chunky = load_bytes(file);
    ASSERT_EQ(chunky.result, kit::PcxLoad::loaded);
    const kit::Image& image = *chunky.image;
    EXPECT_EQ(image.pixels[0], 12);
    EXPECT_EQ(image.pixels[768], 0x05);
    EXPECT_EQ(image.pixels[769], 255);
    EXPECT_EQ(image.pixels[64 * 20 - 1], 255);

    // A huge bytes-per-line on a tiny file fills the image without reading on.
    const Loaded tiny = load_bytes(testkit::pcx_raw(planar_header(65535), 8, 200, {}));
    ASSERT_EQ(tiny.result, kit::PcxLoad::loaded);
    EXPECT_EQ(tiny.image->pixels[0], 15);
    EXPECT_EQ(tiny.image->pixels[8 * 200 - 1], 15);
}

TEST(PcxLoader, SixteenColourLinesOfOddWidthsTakeWholeBytes) {
    // Width 12: two bytes a plane line, and each line occupies 16 bytes of
    // the pixel buffer. Line 0 sets plane 0 of its 12 pixels, line 1 plane 1.
    const Bytes plane_lines[] = {
        {0xFF, 0xF0}, {0, 0},       {0, 0}, {0, 0},  // line 0, planes 0 to 3
        {0, 0},       {0xFF, 0xF0}, {0, 0}, {0, 0}}; // line 1
    Bytes codes;
    for (const Bytes& plane_line : plane_lines) {
        const Bytes runs = testkit::encode_runs(plane_line);
        codes.insert(codes.end(), runs.begin(), runs.end());
    }
    const Loaded loaded = load_bytes(testkit::pcx_raw(planar_header(2), 12, 2, codes));
    ASSERT_EQ(loaded.result, kit::PcxLoad::loaded);
    EXPECT_EQ(loaded.image->width, 12);
    EXPECT_EQ(first_pixels(*loaded.image, 12), Bytes(12, 1));
    EXPECT_EQ(loaded.image->pixels[16], 2) << "the second line starts at byte 16";
    EXPECT_EQ(loaded.image->pixels[27], 2);
}

TEST(PcxLoader, TakesPalettesAsIntensitiesShiftedRightByTwo) {
    PcxHeader header = planar_header(1);
    header.colours[0] = 255;
    header.colours[1] = 128;
    header.colours[2] = 32;
    header.colours[47] = 7;
    const Loaded planar = load_bytes(testkit::pcx_raw(header, 8, 1, {0, 0, 0, 0}));
    ASSERT_EQ(planar.result, kit::PcxLoad::loaded);
    EXPECT_EQ(planar.image->palette[0], 63);
    EXPECT_EQ(planar.image->palette[1], 32);
    EXPECT_EQ(planar.image->palette[2], 8);
    EXPECT_EQ(planar.image->palette[47], 1);
    EXPECT_EQ(planar.image->palette[48], 0);

    // The 256-colour block is found from the file's size; the byte in front of
    // it is not examined.
    Bytes file = file_256({}, 8, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    file[file.size() - 769] = 0x99;
    const Loaded chunky = load_bytes(file);
    ASSERT_EQ(chunky.result, kit::PcxLoad::loaded);
    EXPECT_EQ(chunky.image->palette[3 * 200], 200 >> 2);
    EXPECT_EQ(chunky.image->palette[3 * 200 + 1], (400 & 0xFF) >> 2);
    EXPECT_EQ(chunky.image->palette[3 * 255 + 2], 0);
}

TEST(PcxLoader, TheWindowGivesTheSizeButNotThePlaceOfTheFirstPixel) {
    PcxHeader header;
    header.left = 10;
    header.top = 4;
    const Loaded loaded = load_bytes(file_256(header, 16, 8, {0x2A}));
    ASSERT_EQ(loaded.result, kit::PcxLoad::loaded);
    EXPECT_EQ(loaded.image->width, 16);
    EXPECT_EQ(loaded.image->height, 8);
    EXPECT_EQ(loaded.image->pixels[0], 0x2A);
}

TEST(PcxLoader, RefusalsLeaveTheImageAsTheFormatRulesSay) {
    struct Case {
        const char* name;
        Bytes file;
        kit::PcxLoad result;
        std::int32_t width;
        std::int32_t height;
    };
    const auto with = [](auto change) {
        PcxHeader header;
        header.right = 319;
        header.bottom = 199;
        change(header);
        return testkit::header_bytes(header);
    };
    Bytes short_header = with([](PcxHeader&) {});
    short_header.resize(100);
    const Case cases[] = {
        {"version 3", with([](PcxHeader& h) { h.version = 3; }), kit::PcxLoad::not_pcx, 0, 0},
        {"manufacturer 11", with([](PcxHeader& h) { h.manufacturer = 11; }), kit::PcxLoad::not_pcx,
         0, 0},
        {"not run-length", with([](PcxHeader& h) { h.encoding = 0; }), kit::PcxLoad::not_pcx, 0, 0},
        {"24-bit", with([](PcxHeader& h) { h.planes = 3; }), kit::PcxLoad::not_pcx, 0, 0},
        {"monochrome", with([](PcxHeader& h) { h.bits_per_pixel = 1; }), kit::PcxLoad::not_pcx, 320,
         200},
        {"4 bits, 1 plane", with([](PcxHeader& h) { h.bits_per_pixel = 4; }), kit::PcxLoad::not_pcx,
         320, 200},
        {"shorter than its header", short_header, kit::PcxLoad::not_pcx, 0, 0},
        {"256 colours without room for the palette", with([](PcxHeader&) {}), kit::PcxLoad::not_pcx,
         320, 200},
        {"width 0 or less", with([](PcxHeader& h) { h.left = 320; }), kit::PcxLoad::not_pcx, 0,
         200},
        {"321 x 200 pixels", file_256({}, 321, 200, {}), kit::PcxLoad::too_large, 321, 200},
        {"16 colours, 328 x 196", testkit::pcx_raw(planar_header(41), 321, 196, {}),
         kit::PcxLoad::too_large, 321, 196},
    };
    for (const Case& c : cases) {
        const Loaded loaded = load_bytes(c.file);
        EXPECT_EQ(loaded.result, c.result) << c.name;
        EXPECT_EQ(loaded.image->width, c.width) << c.name;
        EXPECT_EQ(loaded.image->height, c.height) << c.name;
        EXPECT_EQ(loaded.image->pixels[0], 0) << c.name;
        EXPECT_EQ(loaded.image->palette[0], 0) << c.name;
    }
}

TEST(PcxLoader, ABottomAboveTheTopGivesNoPixelsButThePalette) {
    PcxHeader header;
    header.top = 5;
    Bytes file = file_256(header, 8, 1, {1, 2, 3});
    file[10] = 2; // bottom edge 2, above the top edge 5
    const Loaded loaded = load_bytes(file);
    ASSERT_EQ(loaded.result, kit::PcxLoad::loaded);
    EXPECT_EQ(loaded.image->height, -2);
    EXPECT_EQ(loaded.image->pixels[0], 0);
    EXPECT_EQ(loaded.image->palette[1], 2 >> 2);
    EXPECT_EQ(loaded.image->palette[5], 254 >> 2);
}

TEST(PcxLoader, FullImageFillsThePixelBufferExactly) {
    Bytes pixels(320 * 200);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i % 251);
    }
    const std::array<std::uint8_t, 768> palette{};
    const Loaded loaded = load_bytes(testkit::pcx_256(320, 200, pixels, palette));
    ASSERT_EQ(loaded.result, kit::PcxLoad::loaded);
    EXPECT_EQ(first_pixels(*loaded.image, pixels.size()), pixels);
}

TEST(PcxLoader, TellsAMissingFileFromAnUnreadableOne) {
    const testkit::TempDir dir;
    kit::Image image;
    EXPECT_EQ(kit::load_pcx((dir / "absent.pcx").string().c_str(), image),
              kit::PcxLoad::cannot_open);
    const kit::PcxLoad folder = kit::load_pcx(dir.path().string().c_str(), image);
    EXPECT_TRUE(folder == kit::PcxLoad::read_error || folder == kit::PcxLoad::cannot_open);
    EXPECT_EQ(image.width, 0);
}

// Files written by a real image program decode to the colours they were made of.
TEST(PcxLoader, DecodesFilesWrittenByNetpbm) {
    if (std::system("command -v ppmtopcx >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "netpbm's ppmtopcx is not installed";
    }
    const testkit::TempDir dir;
    const auto colour = [](int index) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(index * 16 + 3),
                                           static_cast<std::uint8_t>(255 - index * 9),
                                           static_cast<std::uint8_t>(index * index)};
    };
    const auto write_ppm = [&](const std::string& name, int width, int height, int colours) {
        std::string head =
            "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        Bytes file(head.begin(), head.end());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto rgb = colour((x * 3 + y * 5 + x * y) % colours);
                file.insert(file.end(), rgb.begin(), rgb.end());
            }
        }
        testkit::write_bytes(dir / name, file);
    };
    const struct {
        int width;
        int height;
        int colours;
        const char* options;
    } cases[] = {{8, 5, 16, ""},  {24, 9, 16, ""},      {40, 3, 16, ""},
                 {13, 7, 16, ""}, {24, 6, 15, "-8bit"}, {33, 17, 16, "-8bit"}};
    for (const auto& c : cases) {
        write_ppm("in.ppm", c.width, c.height, c.colours);
        write_ppm("palette.ppm", 16, 1, 16);
        const std::string command = "ppmtopcx -quiet " + std::string(c.options) +
                                    " -palette=" + (dir / "palette.ppm").string() + " " +
                                    (dir / "in.ppm").string() + " >" + (dir / "out.pcx").string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        kit::Image image;
        ASSERT_EQ(kit::load_pcx((dir / "out.pcx").string().c_str(), image), kit::PcxLoad::loaded)
            << command;
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        const int line = c.options[0] == '\0' ? (c.width + 7) / 8 * 8 : c.width;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t index = image.pixels[static_cast<std::size_t>(y * line + x)];
                const auto rgb = colour((x * 3 + y * 5 + x * y) % c.colours);
                for (std::size_t k = 0; k < 3; ++k) {
                    ASSERT_EQ(image.palette[3 * index + k], rgb[k] >> 2)
                        << command << " at " << x << "," << y;
                }
            }
        }
    }
}

} // namespace
