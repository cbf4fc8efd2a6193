/*
 * Turns a plane of palette places into the bytes of a picture file. lay_out first scales and turns
 * the plane, then encode_screen gathers the distinct colours of the places in use. Up to 256
 * colours make an indexed image, PNG or PCX; more make a PNG of full colours, or no bytes at all
 * when PCX was asked for.
 */
#include "screen_picture.h"

#include "board.h"
#include "image.h"
#include "pcx_write.h"
#include "png_write.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kit {

namespace {

// Only the name's characters are lowered, so the ending must be given in lower case. The size test
// comes first because the iterator arithmetic needs a name at least as long as the ending.
bool ends_with(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(),
                      name.end() - static_cast<std::ptrdiff_t>(ending.size()), [](char a, char b) {
                          return a == std::tolower(static_cast<unsigned char>(b));
                      });
}

// The places turned and scaled: width x height, line after line.
std::vector<std::uint16_t> lay_out(std::span<const std::uint16_t> places, int scale, bool rotate,
                                   int& width, int& height) {
    constexpr int w = kit::screen_width;
    constexpr int h = kit::screen_height;
    // Turning swaps the sides: at scale 2 the 320 x 224 screen becomes 448 wide and 640 tall.
    width = (rotate ? h : w) * scale;
    height = (rotate ? w : h) * scale;
    std::vector<std::uint16_t> laid(static_cast<std::size_t>(width) *
                                    static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Whole-number division repeats each screen pixel: at scale 2, x = 6 and x = 7 both
            // read u = 3.
            const int u = x / scale;
            const int v = y / scale;
            // Turned by 270 degrees clockwise: the screen's right column is
            // the picture's top line.
            const int sx = rotate ? w - 1 - v : u;
            // Turned, the picture's top left pixel (u 0, v 0) is the screen's (319, 0), and the
            // bottom left one (u 0, v 319) is the screen's (0, 0).
            const int sy = rotate ? u : v;
            laid[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)] =
                places[static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) +
                       static_cast<std::size_t>(sx)];
        }
    }
    return laid;
}

// The smallest depth of 1, 2, 4 or 8 bits that holds the indexes: 2 colours take 1 bit, 5 take 4
// and 17 take 8. The caller comes here with at most 256 colours, so 8 is enough.
int index_bits(std::size_t colours) {
    for (const int bits : {1, 2, 4}) {
        if (colours <= (std::size_t{1} << bits)) {
            return bits;
        }
    }
    return 8;
}

} // namespace

PictureFormat picture_format_of(std::string_view name) {
    if (ends_with(name, ".png")) {
        return PictureFormat::png;
    }
    return ends_with(name, ".pcx") ? PictureFormat::pcx : PictureFormat::unknown;
}

// Any format but pcx, unknown too, gives ".png".
const char* picture_ending(PictureFormat format) {
    return format == PictureFormat::pcx ? ".pcx" : ".png";
}

PictureBytes encode_screen(std::span<const std::uint16_t> places, const kit::PaletteRam& palette,
                           int scale, bool rotate, PictureFormat format) {
    PictureBytes picture;
    const std::vector<std::uint16_t> laid =
        lay_out(places, scale, rotate, picture.width, picture.height);
    // Each distinct colour's index, in the order of the first place that
    // shows it.
    std::array<bool, kit::palette_ram_words> used{};
    for (const std::uint16_t place : laid) {
        // Places index this array and index_of directly, so each must be below palette_ram_words.
        used[place] = true;
    }
    std::vector<kit::Rgb> colours;
    std::array<std::uint16_t, kit::palette_ram_words> index_of{};
    for (std::size_t place = 0; place < used.size(); ++place) {
        if (!used[place]) {
            continue;
        }
        const kit::Rgb colour = palette.colours[place];
        // Colours are compared by value, so two places with the same colour share one index, and
        // more than 256 places in use can still make an indexed image.
        const auto found = std::find(colours.begin(), colours.end(), colour);
        // Taken before the push: for a new colour, found is the end, and its distance from the
        // start is the index the push then gives it.
        index_of[place] = static_cast<std::uint16_t>(found - colours.begin());
        if (found == colours.end()) {
            colours.push_back(colour);
        }
    }
    picture.colours = colours.size();
    kit::Image image;
    image.width = picture.width;
    image.height = picture.height;
    image.stride = static_cast<std::size_t>(picture.width);
    const std::size_t pixels = laid.size();
    if (colours.size() <= 256) {
        image.pixels.resize(pixels);
        for (std::size_t p = 0; p < pixels; ++p) {
            // The cast loses nothing, as at most 256 colours mean indexes up to 255.
            image.pixels[p] = static_cast<std::uint8_t>(index_of[laid[p]]);
        }
        for (std::size_t c = 0; c < colours.size(); ++c) {
            image.palette[3 * c] = colours[c].red;
            image.palette[3 * c + 1] = colours[c].green;
            image.palette[3 * c + 2] = colours[c].blue;
        }
        image.colour_count = static_cast<int>(colours.size());
        picture.bytes = format == PictureFormat::pcx
                            ? kit::encode_pcx_256(image)
                            : kit::encode_png(image, index_bits(colours.size()));
        return picture;
    }
    // The bytes stay empty, but the size and the number of colours are already set, so the caller
    // can say why there is no picture.
    if (format == PictureFormat::pcx) {
        return picture;
    }
    image.kind = kit::PixelKind::colours;
    image.pixels.assign(pixels, 0);
    image.rgba.resize(4 * pixels);
    for (std::size_t p = 0; p < pixels; ++p) {
        // Each pixel takes its colour straight from the palette here; index_of plays no part.
        const kit::Rgb colour = palette.colours[laid[p]];
        image.rgba[4 * p] = colour.red;
        image.rgba[4 * p + 1] = colour.green;
        image.rgba[4 * p + 2] = colour.blue;
        image.rgba[4 * p + 3] = 255;
    }
    picture.bytes = kit::encode_colour_png(image, false);
    return picture;
}

} // namespace kit
