// PCX files written by the image programs users have at hand: every paletted
// one decodes to the colours that netpbm's pcxtoppm reads from the same file,
// pixel by pixel, and so does every 24-bit one; ImageMagick's files with
// alpha decode to the colours and alphas ImageMagick reads. The other way,
// pcxtoppm reads the kit's own files of 16 and 256 colours. A program that
// is not installed skips its cases.
#include "decode.h"
#include "files.h"
#include "image_messages.h"
#include "pcx_write.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

bool succeeds(const std::string& command) {
    return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

bool have_netpbm() {
    return succeeds("command -v ppmtopcx") && succeeds("command -v pcxtoppm");
}

// Not any `convert`: the one of ImageMagick.
bool have_imagemagick() {
    return succeeds("convert -version | grep -q '^Version: ImageMagick'");
}

// A Python that has Pillow, or none.
std::string pillow_python() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        if (succeeds(std::string(python) + " -c 'import PIL'")) {
            return python;
        }
    }
    return "";
}

// Colour i of a picture: every colour different (red is i), none of them grey.
std::array<std::uint8_t, 3> colour(int i) {
    return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>((i * 73 + 41) & 0xFF),
            static_cast<std::uint8_t>((i * 151 + 7) & 0xFF)};
}

// A picture of exactly `colours` colours as drawn art has them: flat areas
// and detail. The first pixels show every colour once.
Bytes ppm_picture(int width, int height, int colours) {
    const std::string head =
        "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes file(head.begin(), head.end());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int i = y * width + x;
            const bool flat = (x / 8 + y / 4) % 2 == 0;
            const int index = i < colours ? i
                              : flat      ? (x / 8 + y) % colours
                                          : (x * 7 + y * 13 + (x ^ y)) % colours;
            const auto rgb = colour(index);
            file.insert(file.end(), rgb.begin(), rgb.end());
        }
    }
    return file;
}

struct Colours {
    int width = 0;
    int height = 0;
    Bytes rgb; // three bytes a pixel, line after line
};

// The next number of a PPM header, after white space.
int ppm_number(const Bytes& file, std::size_t& at) {
    while (at < file.size() && std::isspace(file[at]) != 0) {
        ++at;
    }
    int value = 0;
    while (at < file.size() && std::isdigit(file[at]) != 0) {
        value = value * 10 + (file[at++] - '0');
    }
    return value;
}

// What pcxtoppm reads from the file, as 8-bit colours.
Colours pcxtoppm_colours(const fs::path& pcx, const fs::path& folder) {
    const fs::path ppm = folder / "pcxtoppm.ppm";
    Colours colours;
    if (!succeeds("pcxtoppm " + quoted(pcx) + " >" + quoted(ppm))) {
        ADD_FAILURE() << "pcxtoppm cannot read " << pcx;
        return colours;
    }
    const Bytes file = testkit::read_bytes(ppm);
    std::size_t at = 2;
    const bool ppm_file = file.size() > 2 && file[0] == 'P' && file[1] == '6';
    colours.width = ppm_number(file, at);
    colours.height = ppm_number(file, at);
    if (!ppm_file || ppm_number(file, at) != 255 || at >= file.size()) {
        ADD_FAILURE() << "pcxtoppm writes a PPM file of 8 bits a channel from " << pcx;
        return {};
    }
    colours.rgb.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 1), file.end());
    return colours;
}

// The colour of each pixel as the kit decodes it: the palette entry of its
// index, or its own colour in a file of colours.
Colours kit_colours(const kit::Image& image) {
    Colours colours{image.width, image.height, {}};
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            const kit::Rgba colour = kit::pixel_colour(image, x, y);
            colours.rgb.insert(colours.rgb.end(), {colour.red, colour.green, colour.blue});
        }
    }
    return colours;
}

// The layout a file's header gives: bits a pixel and planes.
std::pair<int, int> layout_of(const fs::path& pcx) {
    const Bytes file = testkit::read_bytes(pcx);
    return file.size() >= 128 ? std::pair{int{file[3]}, int{file[65]}} : std::pair{0, 0};
}

// The kit decodes the file to the colours pcxtoppm reads from it.
void expect_read_as_pcxtoppm_reads(const fs::path& pcx, const fs::path& folder,
                                   const std::string& what) {
    kit::Image image;
    const kit::ImageOutcome outcome = kit::load_image_file(pcx.string().c_str(), image);
    ASSERT_EQ(outcome.status, kit::ImageStatus::decoded)
        << what << ": the kit refuses it (" << outcome.bits << " bits in " << outcome.planes
        << " planes)";
    const Colours netpbm = pcxtoppm_colours(pcx, folder);
    const Colours kit = kit_colours(image);
    ASSERT_EQ(kit.width, netpbm.width) << what;
    ASSERT_EQ(kit.height, netpbm.height) << what;
    ASSERT_EQ(kit.rgb.size(), netpbm.rgb.size()) << what;
    for (std::size_t i = 0; i < kit.rgb.size(); ++i) {
        const std::size_t pixel = i / 3;
        ASSERT_EQ(kit.rgb[i], netpbm.rgb[i])
            << what << ": pixel (" << pixel % static_cast<std::size_t>(kit.width) << ", "
            << pixel / static_cast<std::size_t>(kit.width) << "), channel " << i % 3;
    }
}

struct Size {
    int width;
    int height;
};

// Narrow, odd and sheet-sized pictures: plane lines of fewer than 8 pixels,
// lines that end inside a byte, and a 256 x 256 sprite sheet.
constexpr Size sizes[] = {{3, 90}, {37, 11}, {256, 256}};
constexpr int colour_counts[] = {2, 4, 8, 16, 256};

std::string size_name(Size size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// ppmtopcx picks 1 bit in as many planes as the colours need by default,
// packs 2 or 4 bits in one plane with -packed, takes a number of planes with
// -planes, and writes 8 bits with -8bit or for more than 16 colours.
TEST(RealWriters, EveryModeOfNetpbmIsReadAsPcxtoppmReadsIt) {
    if (!have_netpbm()) {
        GTEST_SKIP() << "netpbm (ppmtopcx, pcxtoppm) is not installed";
    }
    const testkit::TempDir dir;
    const char* const modes[] = {"",          "-packed",   "-planes=1", "-planes=2",
                                 "-planes=3", "-planes=4", "-8bit"};
    std::set<std::pair<int, int>> layouts;
    for (const Size size : sizes) {
        for (const int colours : colour_counts) {
            const fs::path ppm = dir / "picture.ppm";
            testkit::write_bytes(ppm, ppm_picture(size.width, size.height, colours));
            for (const char* mode : modes) {
                const fs::path pcx = dir / "picture.pcx";
                const std::string command =
                    "ppmtopcx " + std::string(mode) + " " + quoted(ppm) + " >" + quoted(pcx);
                ASSERT_TRUE(succeeds(command)) << command;
                layouts.insert(layout_of(pcx));
                expect_read_as_pcxtoppm_reads(pcx, dir.path(),
                                              "ppmtopcx " + std::string(mode) + ", " +
                                                  std::to_string(colours) + " colours, " +
                                                  size_name(size));
            }
        }
    }
    const std::set<std::pair<int, int>> every_layout = {{1, 1}, {1, 2}, {1, 3}, {1, 4},
                                                        {2, 1}, {4, 1}, {8, 1}};
    EXPECT_EQ(layouts, every_layout) << "the modes write every paletted layout";
}

// Pillow writes its paletted and grey images with 8 bits and its two-colour
// ones with 1 bit, leaving their header palette empty.
TEST(RealWriters, PillowImagesAreReadAsPcxtoppmReadsThem) {
    const std::string python = pillow_python();
    if (python.empty()) {
        GTEST_SKIP() << "Python's Pillow is not installed";
    }
    if (!have_netpbm()) {
        GTEST_SKIP() << "netpbm (pcxtoppm) is not installed";
    }
    const testkit::TempDir dir;
    const char* const script = "import sys\n"
                               "from PIL import Image\n"
                               "picture = Image.open(sys.argv[1]).convert('RGB')\n"
                               "picture.quantize(16).save(sys.argv[2] + '/p16.pcx')\n"
                               "picture.quantize(256).save(sys.argv[2] + '/p256.pcx')\n"
                               "picture.convert('L').save(sys.argv[2] + '/l.pcx')\n"
                               "picture.convert('1').save(sys.argv[2] + '/1.pcx')\n";
    testkit::write_bytes(dir / "save.py", Bytes(script, script + std::strlen(script)));
    const struct {
        const char* file;
        const char* mode;
    } saved[] = {{"p16.pcx", "mode P, 16 colours"},
                 {"p256.pcx", "mode P, 256 colours"},
                 {"l.pcx", "mode L"},
                 {"1.pcx", "mode 1"}};
    for (const Size size : sizes) {
        const fs::path ppm = dir / "picture.ppm";
        testkit::write_bytes(ppm, ppm_picture(size.width, size.height, 256));
        const std::string command =
            python + " " + quoted(dir / "save.py") + " " + quoted(ppm) + " " + quoted(dir.path());
        ASSERT_TRUE(succeeds(command)) << command;
        for (const auto& file : saved) {
            expect_read_as_pcxtoppm_reads(dir / file.file, dir.path(),
                                          std::string("Pillow ") + file.mode + ", " +
                                              size_name(size));
        }
    }
}

// ImageMagick writes a paletted image with 8 bits in one plane.
TEST(RealWriters, ImageMagickPalettedImagesAreReadAsPcxtoppmReadsThem) {
    if (!have_imagemagick()) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    if (!have_netpbm()) {
        GTEST_SKIP() << "netpbm (pcxtoppm) is not installed";
    }
    const testkit::TempDir dir;
    const char* const options[] = {"-colors 16", "-colors 256", "-type Palette"};
    for (const Size size : sizes) {
        for (const int colours : {4, 256}) {
            const fs::path ppm = dir / "picture.ppm";
            testkit::write_bytes(ppm, ppm_picture(size.width, size.height, colours));
            for (const char* option : options) {
                const fs::path pcx = dir / "picture.pcx";
                const std::string command =
                    "convert " + quoted(ppm) + " " + option + " " + quoted(pcx);
                ASSERT_TRUE(succeeds(command)) << command;
                expect_read_as_pcxtoppm_reads(pcx, dir.path(),
                                              "convert " + std::string(option) + ", " +
                                                  std::to_string(colours) + " colours, " +
                                                  size_name(size));
            }
        }
    }
}

// What a user gets from a writer's 24-bit file: its colours.
TEST(RealWriters, TwentyFourBitFilesAreReadAsPcxtoppmReadsThem) {
    if (!have_netpbm()) {
        GTEST_SKIP() << "netpbm (pcxtoppm) is not installed";
    }
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "picture.ppm", ppm_picture(37, 11, 256));
    // Grey: ImageMagick writes a grey picture with 24 bits even when asked
    // for a palette.
    std::string grey = "P6\n16 2\n255\n";
    for (int i = 0; i < 32; ++i) {
        grey.append(3, i % 2 == 0 ? '\0' : '\xFF');
    }
    testkit::write_bytes(dir / "grey.ppm", Bytes(grey.begin(), grey.end()));
    const std::string picture = quoted(dir / "picture.ppm");
    const std::string python = pillow_python();
    const struct {
        const char* name;
        bool installed;
        std::string command; // writes out.pcx
    } writers[] = {
        {"ImageMagick's default", have_imagemagick(),
         "convert " + picture + " " + quoted(dir / "out.pcx")},
        {"ImageMagick, a grey picture with -type Palette", have_imagemagick(),
         "convert " + quoted(dir / "grey.ppm") + " -type Palette " + quoted(dir / "out.pcx")},
        {"ppmtopcx -24bit", true, "ppmtopcx -24bit " + picture + " >" + quoted(dir / "out.pcx")},
        {"Pillow, mode RGB", !python.empty(),
         python +
             " -c \"import sys; from PIL import Image; "
             "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2])\" " +
             picture + " " + quoted(dir / "out.pcx")},
    };
    for (const auto& writer : writers) {
        if (!writer.installed) {
            continue;
        }
        ASSERT_TRUE(succeeds(writer.command)) << writer.command;
        EXPECT_EQ(layout_of(dir / "out.pcx"), (std::pair{8, 3})) << writer.name;
        expect_read_as_pcxtoppm_reads(dir / "out.pcx", dir.path(), writer.name);
    }
}

// ImageMagick keeps an alpha channel as a fourth plane.
TEST(RealWriters, ImageMagickFilesWithAlphaAreReadAsItReadsThem) {
    if (!have_imagemagick()) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "picture.ppm", ppm_picture(37, 11, 256));
    std::string alpha = "P5\n37 11\n255\n";
    for (int i = 0; i < 37 * 11; ++i) {
        alpha.push_back(static_cast<char>(i * 37 % 256));
    }
    testkit::write_bytes(dir / "alpha.pgm", Bytes(alpha.begin(), alpha.end()));
    ASSERT_TRUE(succeeds("cd " + quoted(dir.path()) +
                         " && convert picture.ppm alpha.pgm -alpha off -compose copy-opacity "
                         "-composite out.pcx && convert out.pcx -depth 8 rgba:out.rgba"));
    ASSERT_EQ(layout_of(dir / "out.pcx"), (std::pair{8, 4}));
    kit::Image image;
    ASSERT_EQ(kit::load_image_file((dir / "out.pcx").string().c_str(), image).status,
              kit::ImageStatus::decoded);
    const Bytes rgba = testkit::read_bytes(dir / "out.rgba");
    ASSERT_EQ(rgba.size(), 4u * 37 * 11);
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            const std::size_t at = 4 * static_cast<std::size_t>(y * 37 + x);
            const kit::Rgba colour = kit::pixel_colour(image, x, y);
            ASSERT_EQ(colour, (kit::Rgba{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]}))
                << "pixel (" << x << ", " << y << ")";
        }
    }
}

// The kit's own writers: pcxtoppm reads each pixel of a 16-colour file as
// the palette colour of its index modulo 16, and of a 256-colour file as
// that of its index.
TEST(RealReaders, PcxtoppmReadsTheKitsFilesAsTheyWereWritten) {
    if (!have_netpbm()) {
        GTEST_SKIP() << "netpbm (pcxtoppm) is not installed";
    }
    const testkit::TempDir dir;
    for (const Size size : sizes) {
        kit::Image image;
        ASSERT_TRUE(kit::size_image(image, size.width, size.height));
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            image.pixels[i] = static_cast<std::uint8_t>(i * 37 % 256);
        }
        for (int i = 0; i < 256; ++i) {
            const auto rgb = colour(i);
            std::copy(rgb.begin(), rgb.end(), image.palette.begin() + 3 * i);
        }
        image.colour_count = 256;
        for (const int colours : {16, 256}) {
            const std::string what = std::to_string(colours) + " colours, " + size_name(size);
            const fs::path pcx = dir / "kit.pcx";
            testkit::write_bytes(pcx, colours == 16 ? kit::encode_pcx(image)
                                                    : kit::encode_pcx_256(image));
            const Colours netpbm = pcxtoppm_colours(pcx, dir.path());
            ASSERT_EQ(netpbm.width, size.width) << what;
            ASSERT_EQ(netpbm.height, size.height) << what;
            ASSERT_EQ(netpbm.rgb.size(), 3 * image.pixels.size()) << what;
            for (std::size_t i = 0; i < image.pixels.size(); ++i) {
                const auto wanted = colour(image.pixels[i] % colours);
                ASSERT_TRUE(std::equal(wanted.begin(), wanted.end(),
                                       netpbm.rgb.begin() + static_cast<std::ptrdiff_t>(3 * i)))
                    << what << ": pixel " << i;
            }
        }
    }
}

} // namespace
