// The decoded picture that the image converters and viewers share. A file
// of palette indices (an indexed image, or greyscale of 1, 2 or 4 bits) is
// held as one byte a pixel, the index, with its palette at 8 bits a
// channel. A file of colours (truecolour, with or without alpha, and
// greyscale of 8 or 16 bits, with or without alpha) is held as four bytes a
// pixel, red, green, blue and alpha at 8 bits each, until indexing gives its
// pixels their indices.
#pragma once

#include "colours.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kit {

// The most pixels a decoded image may hold.
inline constexpr std::uint64_t image_byte_limit = 16777216;

// The alpha at or above which a pixel is opaque; below it, transparent.
inline constexpr std::uint8_t opaque_alpha = 128;

// What `pixels` holds: palette indices, or nothing yet, the colours being in
// `rgba`.
enum class PixelKind : std::uint8_t {
    indices, // pixels hold indices into palette
    colours, // rgba holds the colours; pixels hold zeros until indexed
};

// The alpha of every palette entry: 255, opaque, unless the file says
// otherwise.
using PaletteAlpha = std::array<std::uint8_t, palette_colours>;

inline constexpr PaletteAlpha all_opaque = [] {
    PaletteAlpha alpha{};
    alpha.fill(255);
    return alpha;
}();

// Lines are `stride` bytes apart in `pixels`, the top line first; each holds
// `width` palette indices from the left. `pixels` is sized once, when the
// image is decoded or made, to stride x height bytes. An image of colours
// also holds `rgba`: lines of width x 4 bytes, the top line first, each
// pixel red, green, blue, alpha from the left; `rgba` is empty for an image
// of indices. Indexing an image of colours fills `pixels` and `palette` and
// makes it an image of indices; `rgba` keeps the decoded colours.
struct Image {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t stride = 0;
    std::vector<std::uint8_t> pixels;
    ImagePalette palette{};
    int colour_count = 0; // the number of colours the file defines
    PixelKind kind = PixelKind::indices;
    std::vector<std::uint8_t> rgba;
    PaletteAlpha alpha = all_opaque; // of each palette entry (a PNG's tRNS chunk)
};

// A pixel's colour at 8 bits a channel and its alpha (255 opaque, 0 clear).
struct Rgba {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline bool is_transparent(Rgba colour) {
    return colour.alpha < opaque_alpha;
}

// Line y of the image, `width` indices.
inline std::span<const std::uint8_t> image_line(const Image& image, std::int32_t y) {
    return std::span<const std::uint8_t>(image.pixels)
        .subspan(static_cast<std::size_t>(y) * image.stride, static_cast<std::size_t>(image.width));
}

inline std::span<std::uint8_t> image_line(Image& image, std::int32_t y) {
    return std::span<std::uint8_t>(image.pixels)
        .subspan(static_cast<std::size_t>(y) * image.stride, static_cast<std::size_t>(image.width));
}

// Line y of an image of colours, width x 4 bytes.
inline std::span<const std::uint8_t> rgba_line(const Image& image, std::int32_t y) {
    const std::size_t bytes = 4 * static_cast<std::size_t>(image.width);
    return std::span<const std::uint8_t>(image.rgba)
        .subspan(static_cast<std::size_t>(y) * bytes, bytes);
}

inline std::span<std::uint8_t> rgba_line(Image& image, std::int32_t y) {
    const std::size_t bytes = 4 * static_cast<std::size_t>(image.width);
    return std::span<std::uint8_t>(image.rgba).subspan(static_cast<std::size_t>(y) * bytes, bytes);
}

// The colour and alpha of pixel (x, y), whatever the image holds: for an
// image of colours its decoded colour; for an image of indices the palette
// entry of its index and that entry's alpha. The caller keeps (x, y) inside
// the image.
Rgba pixel_colour(const Image& image, std::int32_t x, std::int32_t y);

// Gives the image its size and a cleared pixel buffer of stride = width,
// makes it an image of indices with every palette entry opaque and no
// colours; false, and nothing allocated, when it would hold more than
// image_byte_limit pixels. A width or height of 0 or less makes an image
// without pixels.
bool size_image(Image& image, std::int32_t width, std::int32_t height);

// As size_image, and makes it an image of colours: `rgba` sized to
// width x 4 x height bytes, all zero (clear black), `pixels` all zero.
bool size_colour_image(Image& image, std::int32_t width, std::int32_t height);

// Leaves the image without pixels or colours, as a refused decode does.
void clear_image(Image& image);

} // namespace kit
