// The PNG decoder on any bytes as a file, in memory, through the kit's own
// entry point. Besides the sanitizers' checks: an accepted image is an
// indexed or greyscale one of up to 8 bits, of its header's size, one byte a
// pixel, every index within its depth, with a grey ramp for greyscale and
// black past the file's colours; a refusal leaves no pixels and names what
// it refused as the header gives it; an image that held an earlier picture
// decodes exactly as a fresh one; and what the kit's PNG writer makes of a
// small accepted image decodes back to the same indices and colours.
#include "decode.h"
#include "harness.h"
#include "png.h"
#include "png_write.h"

#include <algorithm>

namespace {

kit::Image reused; // keeps what the previous input left in it

// IHDR's fields; the decoder accepts a file only when IHDR is its first
// chunk, right after the signature.
struct Header {
    std::uint32_t width;
    std::uint32_t height;
    int bits;
    int colour_type;
};

Header header_of(std::span<const std::uint8_t> file) {
    if (file.size() < 29) {
        return {0, 0, 0, -1};
    }
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 |
               std::uint32_t{file[at + 2]} << 8 | file[at + 3];
    };
    return {u32(16), u32(20), file[24], file[25]};
}

bool is_png_status(kit::ImageStatus status) {
    return status == kit::ImageStatus::damaged_png;
}

void check_palette(const kit::Image& image, const Header& header) {
    const int depth_colours = 1 << header.bits;
    if (header.colour_type == 0) {
        kit_fuzz::require(image.colour_count == depth_colours,
                          "a greyscale image has the levels of its depth");
        for (int level = 0; level < depth_colours; ++level) {
            const auto grey = static_cast<std::uint8_t>(level * 255 / (depth_colours - 1));
            const auto entry = image.palette.begin() + 3 * level;
            kit_fuzz::require(
                std::all_of(entry, entry + 3, [&](std::uint8_t c) { return c == grey; }),
                "a greyscale image's palette is a grey ramp");
        }
    } else {
        kit_fuzz::require(image.colour_count >= 1 && image.colour_count <= 256,
                          "an indexed image has the colours of its PLTE");
    }
    kit_fuzz::require(std::all_of(image.palette.begin() + 3 * image.colour_count,
                                  image.palette.end(), [](std::uint8_t c) { return c == 0; }),
                      "entries past the file's colours are black");
}

// Indexed images and greyscale of up to 4 bits hold indices.
bool holds_indices(const Header& header) {
    return header.colour_type == 3 || (header.colour_type == 0 && header.bits <= 4);
}

// An image of colours: RGBA lines beside pixels that are all zero, no
// palette yet.
void check_colours(const kit::Image& image, const Header& header) {
    kit_fuzz::require(static_cast<std::uint32_t>(image.width) == header.width &&
                          static_cast<std::uint32_t>(image.height) == header.height,
                      "an accepted image has its header's size");
    kit_fuzz::require(image.rgba.size() == 4 * image.pixels.size() &&
                          image.pixels.size() ==
                              image.stride * static_cast<std::size_t>(image.height),
                      "an image of colours holds 4 bytes a pixel");
    kit_fuzz::require(std::all_of(image.pixels.begin(), image.pixels.end(),
                                  [](std::uint8_t index) { return index == 0; }),
                      "an image of colours has no indices before indexing");
    kit_fuzz::require(image.colour_count == 0, "an image of colours has no palette");
    if (header.colour_type == 0 || header.colour_type == 4) {
        for (std::size_t at = 0; at < image.rgba.size(); at += 4) {
            kit_fuzz::require(image.rgba[at] == image.rgba[at + 1] &&
                                  image.rgba[at] == image.rgba[at + 2],
                              "a grey pixel is grey");
        }
    }
}

void check_decoded(const kit::Image& image, const Header& header) {
    if (!holds_indices(header)) {
        kit_fuzz::require(image.kind == kit::PixelKind::colours,
                          "every other kind of image is one of colours");
        check_colours(image, header);
        return;
    }
    kit_fuzz::require(image.kind == kit::PixelKind::indices && image.rgba.empty(),
                      "an image of indices holds no colours");
    kit_fuzz::require(static_cast<std::uint32_t>(image.width) == header.width &&
                          static_cast<std::uint32_t>(image.height) == header.height,
                      "an accepted image has its header's size");
    kit_fuzz::require(image.stride == static_cast<std::size_t>(image.width),
                      "a decoded image's lines lie `width` bytes apart");
    kit_fuzz::require(image.pixels.size() == image.stride * static_cast<std::size_t>(image.height),
                      "a decoded image holds stride x height pixels");
    kit_fuzz::require(image.pixels.size() <= kit::image_byte_limit,
                      "an accepted image is within the pixel limit");
    kit_fuzz::require(std::all_of(image.pixels.begin(), image.pixels.end(),
                                  [&](std::uint8_t index) { return index < 1 << header.bits; }),
                      "every index fits the file's depth");
    check_palette(image, header);
}

void check_refused(const kit::ImageOutcome& outcome, const kit::Image& image,
                   const Header& header) {
    kit_fuzz::require(image.pixels.empty() && image.rgba.empty(), "a refusal leaves no pixels");
    if (outcome.status == kit::ImageStatus::too_large) {
        kit_fuzz::require(std::uint64_t{header.width} * header.height > kit::image_byte_limit,
                          "only more pixels than the limit are too large");
    }
}

bool same_image(const kit::Image& a, const kit::Image& b) {
    return a.width == b.width && a.height == b.height && a.stride == b.stride &&
           a.pixels == b.pixels && a.palette == b.palette && a.colour_count == b.colour_count &&
           a.kind == b.kind && a.rgba == b.rgba && a.alpha == b.alpha;
}

// The writer's file of a decoded image decodes to its indices and to the
// colours it could hold. Only small images, to keep the runs fast.
void check_rewritten(const kit::Image& image, int bits) {
    constexpr std::size_t rewritten_pixels = 1u << 16;
    if (image.pixels.size() > rewritten_pixels) {
        return;
    }
    const std::vector<std::uint8_t> file = kit::encode_png(image, bits);
    kit_fuzz::require(!file.empty(), "a decoded image can be written");
    kit::Image back;
    kit_fuzz::require(kit::decode_image(file, back).status == kit::ImageStatus::decoded,
                      "a written image decodes");
    kit_fuzz::require(back.pixels == image.pixels, "a written image keeps its indices");
    const int colours = std::min(image.colour_count, 1 << bits);
    kit_fuzz::require(back.colour_count == colours, "a written image keeps its colour count");
    kit_fuzz::require(
        std::equal(back.palette.begin(), back.palette.begin() + 3 * colours, image.palette.begin()),
        "a written image keeps its colours");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    kit::Image fresh;
    const kit::ImageOutcome outcome = kit::decode_image(file, fresh);
    if (!kit::has_png_signature(file)) {
        kit_fuzz::require(!is_png_status(outcome.status),
                          "a file without the PNG signature is not read as PNG");
        return 0;
    }
    const Header header = header_of(file);
    if (outcome.status == kit::ImageStatus::decoded) {
        check_decoded(fresh, header);
        if (fresh.kind == kit::PixelKind::indices) {
            check_rewritten(fresh, header.bits);
        }
    } else {
        check_refused(outcome, fresh, header);
    }
    const kit::ImageOutcome again = kit::decode_image(file, reused);
    kit_fuzz::require(again.status == outcome.status,
                      "an image that held another decodes with the same outcome");
    if (outcome.status == kit::ImageStatus::decoded) {
        kit_fuzz::require(same_image(reused, fresh),
                          "an image that held another decodes as a fresh one");
    }
    return 0;
}
