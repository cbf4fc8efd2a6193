// PNG files from the writers that artists' tools are built on: Pillow,
// ImageMagick and netpbm. Each writer saves known art, and the kit must read
// back every pixel's colour; for palette files its indices must be the ones
// Pillow reads from the same file, for greyscale the file's own samples.
// A writer that is not installed is skipped, with the reason.
#include "decode.h"
#include "png_write.h"

#include "files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

// Runs a command of the POSIX shell in `folder`, its output into a log that
// a failure shows.
struct Shell {
    const testkit::TempDir& folder;

    bool run(const std::string& command) const {
        const std::string line =
            "cd '" + folder.path().string() + "' && (" + command + ") >shell.log 2>&1";
        return std::system(line.c_str()) == 0;
    }

    std::string log() const {
        const Bytes bytes = testkit::read_bytes(folder / "shell.log");
        return std::string(bytes.begin(), bytes.end());
    }
};

bool installed(const std::string& probe) {
#ifdef _WIN32
    (void)probe;
    return false;
#else
    const std::string line = "(" + probe + ") >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
#endif
}

// Why a writer's tests are skipped.
std::string unavailable(const char* writer) {
#ifdef _WIN32
    (void)writer;
    return "the writers are run through a POSIX shell, which Windows lacks";
#else
    return std::string(writer) + " is not installed";
#endif
}

bool has_program(const std::string& name) {
    return installed("command -v " + name);
}

// A Python that has Pillow: the first on the path, or the system's own.
std::optional<std::string> python_with_pillow() {
    for (const std::string python : {"python3", "/usr/bin/python3"}) {
        if (installed(python + " -c 'import PIL'")) {
            return python;
        }
    }
    return std::nullopt;
}

// Art of random indices below `colours`. Up to 64 colours lie far apart,
// each channel one of 0, 85, 170 and 255, so that a writer that reduces
// colours has no reason to move one; more are distinct shades.
struct Art {
    int width;
    int height;
    Bytes indices;
    Bytes colours; // red, green, blue of each index
};

std::array<std::uint8_t, 3> colour_of(int i) {
    if (i >= 64) {
        return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                static_cast<std::uint8_t>(i * 7)};
    }
    const int spread = i * 41 % 64;
    return {static_cast<std::uint8_t>((spread & 3) * 85),
            static_cast<std::uint8_t>((spread >> 2 & 3) * 85),
            static_cast<std::uint8_t>((spread >> 4 & 3) * 85)};
}

Art random_art(int width, int height, int colours, std::uint32_t seed) {
    std::mt19937 random(seed);
    Art art{width, height, Bytes(static_cast<std::size_t>(width * height)), Bytes()};
    for (int i = 0; i < colours; ++i) {
        const auto colour = colour_of(i);
        art.colours.insert(art.colours.end(), colour.begin(), colour.end());
    }
    for (auto& index : art.indices) {
        index = static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours));
    }
    return art;
}

Bytes netpbm_header(const char* magic, const Art& art, int maxval) {
    const std::string header = std::string(magic) + "\n" + std::to_string(art.width) + " " +
                               std::to_string(art.height) + "\n" + std::to_string(maxval) + "\n";
    return Bytes(header.begin(), header.end());
}

// The art in colour, as a binary PPM.
Bytes ppm_of(const Art& art) {
    Bytes file = netpbm_header("P6", art, 255);
    for (const std::uint8_t index : art.indices) {
        const auto colour = art.colours.begin() + 3 * static_cast<std::ptrdiff_t>(index);
        file.insert(file.end(), colour, colour + 3);
    }
    return file;
}

// The art's indices as grey samples of a binary PGM.
Bytes pgm_of(const Art& art, int maxval) {
    Bytes file = netpbm_header("P5", art, maxval);
    file.insert(file.end(), art.indices.begin(), art.indices.end());
    return file;
}

struct Header {
    int bits;
    int colour_type;
    bool interlaced;
};

Header header_of(const Bytes& file) {
    return {file[24], file[25], file[28] == 1};
}

Bytes indices_of(const kit::Image& image) {
    Bytes indices;
    for (std::int32_t y = 0; y < image.height; ++y) {
        const auto line = kit::image_line(image, y);
        indices.insert(indices.end(), line.begin(), line.end());
    }
    return indices;
}

// Pillow's reading of a palette file: its indices and its palette.
const char* const pillow_dump = R"(
import sys
from PIL import Image
image = Image.open(sys.argv[1])
open(sys.argv[2], "wb").write(bytes(image.getdata()))
open(sys.argv[3], "wb").write(bytes(image.getpalette() or []))
)";

// Pillow saving art.idx (indices) and art.pal (colours) as a palette image,
// with `bits=` when one is given.
const char* const pillow_save_palette = R"(
import sys
from PIL import Image
width, height = int(sys.argv[1]), int(sys.argv[2])
image = Image.frombytes("P", (width, height), open("art.idx", "rb").read())
image.putpalette(list(open("art.pal", "rb").read()))
options = {} if sys.argv[4] == "-" else {"bits": int(sys.argv[4])}
image.save(sys.argv[3], **options)
)";

// Pillow saving the samples of art.idx as greyscale: 8-bit "L", or "1" for
// samples 0 and 1.
const char* const pillow_save_grey = R"(
import sys
from PIL import Image
width, height = int(sys.argv[1]), int(sys.argv[2])
samples = open("art.idx", "rb").read()
if sys.argv[4] == "1":
    image = Image.frombytes("L", (width, height), bytes(255 * s for s in samples)).convert("1", dither=0)
else:
    image = Image.frombytes("L", (width, height), samples)
image.save(sys.argv[3])
)";

std::string python_command(const std::string& python, const char* script,
                           const std::vector<std::string>& args) {
    std::string command = python + " -c '" + script + "'";
    for (const std::string& arg : args) {
        command += " " + arg;
    }
    return command;
}

class RealWriter : public ::testing::Test {
  protected:
    void put_art(const Art& art) {
        testkit::write_bytes(dir / "art.idx", art.indices);
        testkit::write_bytes(dir / "art.pal", art.colours);
        testkit::write_bytes(dir / "art.ppm", ppm_of(art));
    }

    // The kit's decoding of a file the writer made.
    std::unique_ptr<kit::Image> decode_written(const std::string& name) {
        auto image = std::make_unique<kit::Image>();
        const kit::ImageOutcome outcome =
            kit::decode_image(testkit::read_bytes(dir / name), *image);
        EXPECT_EQ(outcome.status, kit::ImageStatus::decoded) << name;
        return image;
    }

    // Every pixel has the art's colour; the indices and the palette are
    // Pillow's, where Pillow is there to read them.
    void expect_palette_file(const std::string& name, const Art& art, const std::string& label) {
        const auto image = decode_written(name);
        ASSERT_EQ(image->width, art.width) << label;
        ASSERT_EQ(image->height, art.height) << label;
        const Bytes indices = indices_of(*image);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const auto colour =
                image->palette.begin() + 3 * static_cast<std::ptrdiff_t>(indices[i]);
            const auto wanted =
                art.colours.begin() + 3 * static_cast<std::ptrdiff_t>(art.indices[i]);
            ASSERT_TRUE(std::equal(colour, colour + 3, wanted))
                << label << ": pixel " << i << " has index " << int{indices[i]} << ", colour "
                << int{colour[0]} << " " << int{colour[1]} << " " << int{colour[2]} << ", not "
                << int{wanted[0]} << " " << int{wanted[1]} << " " << int{wanted[2]};
        }
        if (!python) {
            return;
        }
        ASSERT_TRUE(
            shell.run(python_command(*python, pillow_dump, {name, "pillow.idx", "pillow.pal"})))
            << shell.log();
        EXPECT_EQ(indices, testkit::read_bytes(dir / "pillow.idx")) << label;
        const Bytes palette = testkit::read_bytes(dir / "pillow.pal");
        ASSERT_LE(palette.size(), image->palette.size()) << label;
        EXPECT_TRUE(std::equal(palette.begin(), palette.end(), image->palette.begin())) << label;
    }

    // Up to 4 bits the indices are the file's own samples, the art's
    // indices; deeper samples are colours, grey s as (s, s, s).
    void expect_grey_file(const std::string& name, const Art& art, int bits) {
        const auto image = decode_written(name);
        if (bits <= 4) {
            EXPECT_EQ(indices_of(*image), art.indices) << name;
            EXPECT_EQ(image->colour_count, 1 << bits) << name;
            return;
        }
        ASSERT_EQ(image->kind, kit::PixelKind::colours) << name;
        Bytes expected;
        for (const std::uint8_t sample : art.indices) {
            expected.insert(expected.end(), {sample, sample, sample, 255});
        }
        EXPECT_EQ(image->rgba, expected) << name;
    }

    // Every pixel's colour and alpha, as the kit reads them from the file,
    // are those in `rgba`, 4 bytes a pixel: what the writer's own decoder
    // gives.
    void expect_colours(const std::string& name, const Bytes& rgba, const std::string& label) {
        const auto image = decode_written(name);
        ASSERT_EQ(rgba.size(), 4 * static_cast<std::size_t>(image->width) *
                                   static_cast<std::size_t>(image->height))
            << label;
        for (std::int32_t y = 0; y < image->height; ++y) {
            for (std::int32_t x = 0; x < image->width; ++x) {
                const std::size_t at = 4 * static_cast<std::size_t>(y * image->width + x);
                const kit::Rgba colour = kit::pixel_colour(*image, x, y);
                ASSERT_TRUE(colour.red == rgba[at] && colour.green == rgba[at + 1] &&
                            colour.blue == rgba[at + 2] && colour.alpha == rgba[at + 3])
                    << label << ": pixel (" << x << ", " << y << ") is " << int{colour.red} << " "
                    << int{colour.green} << " " << int{colour.blue} << " " << int{colour.alpha}
                    << ", not " << int{rgba[at]} << " " << int{rgba[at + 1]} << " "
                    << int{rgba[at + 2]} << " " << int{rgba[at + 3]};
            }
        }
    }

    // Colour art: random colours and alphas, as a PPM and a PGM of alphas.
    void put_colour_art(int width, int height, std::uint32_t seed) {
        std::mt19937 random(seed);
        const Art shape{width, height, {}, {}};
        Bytes ppm = netpbm_header("P6", shape, 255);
        Bytes alpha = netpbm_header("P5", shape, 255);
        for (int i = 0; i < width * height; ++i) {
            for (int channel = 0; channel < 3; ++channel) {
                ppm.push_back(static_cast<std::uint8_t>(random()));
            }
            alpha.push_back(static_cast<std::uint8_t>(random()));
        }
        testkit::write_bytes(dir / "art.ppm", ppm);
        testkit::write_bytes(dir / "alpha.pgm", alpha);
    }

    Header header(const std::string& name) const {
        return header_of(testkit::read_bytes(dir / name));
    }

    testkit::TempDir dir;
    Shell shell{dir};
    std::optional<std::string> python = python_with_pillow();
};

class Pillow : public RealWriter {
  protected:
    void SetUp() override {
        if (!python) {
            GTEST_SKIP() << unavailable("Pillow (Debian's python3-pil)");
        }
    }
};

TEST_F(Pillow, PaletteImagesOfEveryDepth) {
    const struct {
        int colours;
        const char* bits; // "-": the depth Pillow chooses for the colours
        int depth;
    } cases[] = {{2, "-", 1}, {4, "-", 2}, {16, "-", 4}, {256, "-", 8}, {2, "1", 1},
                 {3, "2", 2}, {4, "2", 2}, {16, "4", 4}, {11, "4", 4}};
    for (const auto& c : cases) {
        const Art art = random_art(37, 23, c.colours, static_cast<std::uint32_t>(c.colours));
        put_art(art);
        const std::string label = std::to_string(c.colours) + " colours, bits " + c.bits;
        ASSERT_TRUE(shell.run(
            python_command(*python, pillow_save_palette, {"37", "23", "out.png", c.bits})))
            << label << ": " << shell.log();
        EXPECT_EQ(header("out.png").colour_type, 3) << label;
        EXPECT_EQ(header("out.png").bits, c.depth) << label;
        expect_palette_file("out.png", art, label);
    }
}

TEST_F(Pillow, GreyscaleImages) {
    const struct {
        const char* mode;
        int levels;
        int depth;
    } cases[] = {{"L", 256, 8}, {"1", 2, 1}};
    for (const auto& c : cases) {
        const Art art = random_art(37, 23, c.levels, 3);
        put_art(art);
        ASSERT_TRUE(
            shell.run(python_command(*python, pillow_save_grey, {"37", "23", "out.png", c.mode})))
            << c.mode << ": " << shell.log();
        EXPECT_EQ(header("out.png").colour_type, 0) << c.mode;
        EXPECT_EQ(header("out.png").bits, c.depth) << c.mode;
        expect_grey_file("out.png", art, c.depth);
    }
}

// What the kit writes, Pillow reads: the same indices and colours at every
// depth, rows ending within a byte too.
TEST_F(Pillow, ReadsWhatTheKitWrites) {
    for (const int bits : {1, 2, 4, 8}) {
        for (const int width : {1, 5, 13, 37}) {
            const Art art =
                random_art(width, 7, 1 << bits, static_cast<std::uint32_t>(bits * width));
            kit::Image image;
            kit::size_image(image, width, 7);
            std::copy(art.indices.begin(), art.indices.end(), image.pixels.begin());
            std::copy(art.colours.begin(), art.colours.end(), image.palette.begin());
            image.colour_count = 1 << bits;
            const std::string label = std::to_string(bits) + " bits, " + std::to_string(width);
            testkit::write_bytes(dir / "kit.png", kit::encode_png(image, bits));
            ASSERT_TRUE(shell.run(
                python_command(*python, pillow_dump, {"kit.png", "pillow.idx", "pillow.pal"})))
                << label << ": " << shell.log();
            EXPECT_EQ(testkit::read_bytes(dir / "pillow.idx"), art.indices) << label;
            EXPECT_EQ(testkit::read_bytes(dir / "pillow.pal"), art.colours) << label;
        }
    }
}

// Pillow saving colour art in a mode, and reading a file back as raw RGBA
// (16-bit grey as its samples' high bytes, which is what the kit keeps).
const char* const pillow_save_mode = R"(
import sys
from PIL import Image
rgb = Image.open("art.ppm")
alpha = Image.open("alpha.pgm")
mode = sys.argv[1]
if mode == "RGB":
    image = rgb
elif mode == "RGBA":
    image = rgb.copy()
    image.putalpha(alpha)
elif mode == "LA":
    image = Image.merge("LA", (rgb.getchannel("G"), alpha))
else:
    samples = [r * 256 + g for r, g, b in rgb.getdata()]
    image = Image.new("I;16", rgb.size)
    image.putdata(samples)
image.save(sys.argv[2])
)";

const char* const pillow_rgba = R"(
import sys
from PIL import Image
image = Image.open(sys.argv[1])
if image.mode in ("I;16", "I;16B", "I"):
    data = bytearray()
    for s in image.getdata():
        data += bytes([s >> 8, s >> 8, s >> 8, 255])
    open(sys.argv[2], "wb").write(bytes(data))
else:
    open(sys.argv[2], "wb").write(image.convert("RGBA").tobytes())
)";

TEST_F(Pillow, ColourModesGiveTheColoursPillowReads) {
    const struct {
        const char* mode;
        int colour_type;
        int bits;
    } cases[] = {{"RGB", 2, 8}, {"RGBA", 6, 8}, {"LA", 4, 8}, {"I;16", 0, 16}};
    put_colour_art(37, 23, 12);
    for (const auto& c : cases) {
        ASSERT_TRUE(shell.run(python_command(*python, pillow_save_mode,
                                             {"'" + std::string(c.mode) + "'", "out.png"})))
            << c.mode << ": " << shell.log();
        EXPECT_EQ(header("out.png").colour_type, c.colour_type) << c.mode;
        EXPECT_EQ(header("out.png").bits, c.bits) << c.mode;
        ASSERT_TRUE(shell.run(python_command(*python, pillow_rgba, {"out.png", "out.rgba"})))
            << c.mode << ": " << shell.log();
        expect_colours("out.png", testkit::read_bytes(dir / "out.rgba"), c.mode);
    }
}

class ImageMagick : public RealWriter {
  protected:
    void SetUp() override {
        if (!has_program("convert")) {
            GTEST_SKIP() << unavailable("ImageMagick's convert (Debian's imagemagick)");
        }
    }
};

TEST_F(ImageMagick, PaletteImages) {
    const struct {
        const char* name;
        int colours;
        const char* options;
        bool interlaced;
    } cases[] = {
        {"PNG8", 16, "-colors 16 PNG8:out.png", false},
        {"PNG8 of 4 colours", 4, "PNG8:out.png", false},
        {"-type Palette", 16, "-colors 16 -type Palette out.png", false},
        {"-interlace PNG", 16, "-colors 16 -type Palette -interlace PNG out.png", true},
        {"-interlace PNG of 4 colours", 4, "-colors 4 -type Palette -interlace PNG out.png", true},
    };
    for (const auto& c : cases) {
        const Art art = random_art(37, 23, c.colours, 5);
        put_art(art);
        ASSERT_TRUE(shell.run(std::string("convert art.ppm ") + c.options))
            << c.name << ": " << shell.log();
        EXPECT_EQ(header("out.png").colour_type, 3) << c.name;
        EXPECT_EQ(header("out.png").interlaced, c.interlaced) << c.name;
        expect_palette_file("out.png", art, c.name);
    }
}

TEST_F(ImageMagick, GreyscaleImages) {
    const struct {
        int bits;
        const char* options;
        bool interlaced;
    } cases[] = {{4, "", false}, {2, "-interlace PNG", true}, {8, "", false}};
    for (const auto& c : cases) {
        const Art art = random_art(37, 23, 1 << c.bits, 6);
        testkit::write_bytes(dir / "art.pgm", pgm_of(art, (1 << c.bits) - 1));
        ASSERT_TRUE(shell.run(std::string("convert art.pgm ") + c.options + " out.png"))
            << shell.log();
        const Header written = header("out.png");
        EXPECT_EQ(written.colour_type, 0) << c.bits;
        EXPECT_EQ(written.bits, c.bits) << c.bits;
        EXPECT_EQ(written.interlaced, c.interlaced) << c.bits;
        expect_grey_file("out.png", art, written.bits);
    }
}

// ImageMagick's truecolour files, checked against its own reading of them.
TEST_F(ImageMagick, TruecolourImages) {
    const struct {
        const char* options;
        int colour_type;
        int bits;
    } cases[] = {
        {"art.ppm PNG24:out.png", 2, 8},
        {"art.ppm alpha.pgm -alpha off -compose copy-opacity -composite PNG32:out.png", 6, 8},
        {"art.ppm -interlace PNG PNG24:out.png", 2, 8},
        {"art.ppm -depth 16 PNG48:out.png", 2, 16},
        {"art.ppm alpha.pgm -alpha off -compose copy-opacity -composite -depth 16 PNG64:out.png", 6,
         16},
        {"art.ppm -colorspace gray -depth 16 out.png", 0, 16},
        {"art.ppm -colorspace gray -depth 8 -type grayscale out.png", 0, 8},
    };
    put_colour_art(37, 23, 13);
    for (const auto& c : cases) {
        ASSERT_TRUE(shell.run(std::string("convert ") + c.options))
            << c.options << ": " << shell.log();
        EXPECT_EQ(header("out.png").colour_type, c.colour_type) << c.options;
        EXPECT_EQ(header("out.png").bits, c.bits) << c.options;
        // Read at 16 bits and cut to the high byte: what the kit keeps of
        // 16-bit samples, and the same bytes for 8-bit ones.
        ASSERT_TRUE(shell.run("convert out.png -depth 16 -endian MSB rgba:out.rgba16"))
            << shell.log();
        const Bytes wide = testkit::read_bytes(dir / "out.rgba16");
        Bytes rgba;
        for (std::size_t i = 0; i < wide.size(); i += 2) {
            rgba.push_back(wide[i]); // high byte first, as -endian MSB asks
        }
        expect_colours("out.png", rgba, c.options);
    }
}

class Netpbm : public RealWriter {
  protected:
    void SetUp() override {
        if (!has_program("pnmtopng")) {
            GTEST_SKIP() << unavailable("netpbm's pnmtopng (Debian's netpbm)");
        }
    }
};

TEST_F(Netpbm, PaletteImages) {
    for (const int colours : {4, 16, 200}) {
        for (const bool interlaced : {false, true}) {
            const Art art = random_art(37, 23, colours, 7);
            put_art(art);
            const std::string label = std::to_string(colours) + (interlaced ? " interlaced" : "");
            ASSERT_TRUE(shell.run(std::string("pnmtopng ") + (interlaced ? "-interlace " : "") +
                                  "art.ppm >out.png"))
                << label << ": " << shell.log();
            EXPECT_EQ(header("out.png").colour_type, 3) << label;
            EXPECT_EQ(header("out.png").interlaced, interlaced) << label;
            expect_palette_file("out.png", art, label);
        }
    }
}

// A PGM of maxval 2^n - 1 becomes an n-bit greyscale PNG.
TEST_F(Netpbm, GreyscaleImagesOfEveryDepth) {
    for (const int bits : {1, 2, 4, 8}) {
        for (const bool interlaced : {false, true}) {
            const Art art = random_art(37, 23, 1 << bits, 8);
            testkit::write_bytes(dir / "art.pgm", pgm_of(art, (1 << bits) - 1));
            const std::string label = std::to_string(bits) + (interlaced ? " interlaced" : "");
            ASSERT_TRUE(shell.run(std::string("pnmtopng ") + (interlaced ? "-interlace " : "") +
                                  "art.pgm >out.png"))
                << label << ": " << shell.log();
            const Header written = header("out.png");
            EXPECT_EQ(written.colour_type, 0) << label;
            EXPECT_EQ(written.bits, bits) << label;
            EXPECT_EQ(written.interlaced, interlaced) << label;
            expect_grey_file("out.png", art, bits);
        }
    }
}

// pnmtopng of a PPM of many colours is truecolour; with -alpha it has an
// alpha channel. pngtopam reads them back.
TEST_F(Netpbm, TruecolourImages) {
    put_colour_art(37, 23, 14);
    const struct {
        const char* options;
        int colour_type;
    } cases[] = {{"", 2}, {"-alpha=alpha.pgm ", 6}, {"-interlace ", 2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(shell.run(std::string("pnmtopng ") + c.options + "art.ppm >out.png"))
            << c.options << ": " << shell.log();
        EXPECT_EQ(header("out.png").colour_type, c.colour_type) << c.options;
        ASSERT_TRUE(shell.run("pngtopam -alphapam out.png >out.pam")) << shell.log();
        // The PAM's header ends with ENDHDR; its tuples follow, RGB or RGBA.
        const Bytes pam = testkit::read_bytes(dir / "out.pam");
        const std::string text(pam.begin(), pam.end());
        const std::size_t body = text.find("ENDHDR\n") + 7;
        const bool has_alpha = text.find("RGB_ALPHA") < body;
        Bytes rgba;
        for (std::size_t i = body; i < pam.size(); i += has_alpha ? 4 : 3) {
            rgba.insert(rgba.end(), {pam[i], pam[i + 1], pam[i + 2],
                                     has_alpha ? pam[i + 3] : std::uint8_t{255}});
        }
        expect_colours("out.png", rgba, c.options);
    }
}

} // namespace
