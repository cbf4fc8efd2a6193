#include "png.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace kit {

namespace {

constexpr std::array<std::uint8_t, 8> png_signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The most bytes that one chunk the kit does not use (text, a colour
// profile and the like) may hold, and that all of them may take together
// once decompressed; the image data is not counted. Art files carry a few
// kilobytes of these; the limit keeps a hostile file from making the decoder
// allocate much.
constexpr std::size_t ancillary_limit = 8u << 20;

using Decoder = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

// A decoder over the file's bytes that takes a damaged chunk of any kind, or
// a damaged compressed stream, as an error rather than skipping it, and that
// refuses an image wider or taller than the kit takes before anything is
// inflated.
Decoder decoder_for(std::span<const std::uint8_t> file) {
    Decoder decoder(spng_ctx_new(0), spng_ctx_free);
    if (!decoder) {
        return decoder;
    }
    spng_ctx* ctx = decoder.get();
    const auto side_limit = static_cast<std::uint32_t>(image_byte_limit);
    if (spng_set_png_buffer(ctx, file.data(), file.size()) != SPNG_OK ||
        spng_set_image_limits(ctx, side_limit, side_limit) != SPNG_OK ||
        spng_set_chunk_limits(ctx, ancillary_limit, ancillary_limit) != SPNG_OK ||
        spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_ERROR) != SPNG_OK) {
        decoder.reset();
    }
    return decoder;
}

// Indexed colour and greyscale samples of up to 4 bits are palette indices;
// every other kind of pixel, 8- and 16-bit grey included, is a colour.
bool holds_indices(const spng_ihdr& header) {
    return header.color_type == SPNG_COLOR_TYPE_INDEXED ||
           (header.color_type == SPNG_COLOR_TYPE_GRAYSCALE && header.bit_depth <= 4);
}

// The alpha of each palette entry from a tRNS chunk: one value an entry for
// an indexed image, the one clear level for greyscale. The indices stay as
// they are; a file without the chunk leaves every entry opaque.
void take_trns(spng_ctx* ctx, const spng_ihdr& header, Image& image) {
    spng_trns trns{};
    if (spng_get_trns(ctx, &trns) != SPNG_OK) {
        return;
    }
    if (header.color_type == SPNG_COLOR_TYPE_INDEXED) {
        const std::size_t entries = std::min<std::size_t>(trns.n_type3_entries, palette_colours);
        std::copy_n(std::begin(trns.type3_alpha), entries, image.alpha.begin());
    } else if (trns.gray < palette_colours) {
        image.alpha[trns.gray] = 0;
    }
}

// The palette of an indexed image is its PLTE chunk; entries past it stay
// black.
bool take_plte(spng_ctx* ctx, Image& image) {
    spng_plte plte{};
    if (spng_get_plte(ctx, &plte) != SPNG_OK) {
        return false;
    }
    image.palette.fill(0);
    for (std::uint32_t i = 0; i < plte.n_entries; ++i) {
        const std::size_t at = 3 * std::size_t{i};
        image.palette[at] = plte.entries[i].red;
        image.palette[at + 1] = plte.entries[i].green;
        image.palette[at + 2] = plte.entries[i].blue;
    }
    image.colour_count = static_cast<int>(plte.n_entries);
    return true;
}

// Decoded rows hold ceil(width x bits / 8) bytes; within a byte the leftmost
// pixel takes the most significant bits.
void unpack_rows(std::span<const std::uint8_t> packed, int bits, Image& image) {
    const std::size_t row_bytes =
        (static_cast<std::size_t>(image.width) * static_cast<std::size_t>(bits) + 7) / 8;
    const unsigned mask = (1u << bits) - 1;
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::span<const std::uint8_t> row =
            packed.subspan(static_cast<std::size_t>(y) * row_bytes, row_bytes);
        const std::span<std::uint8_t> line = image_line(image, y);
        for (std::size_t x = 0; x < line.size(); ++x) {
            const std::size_t bit = x * static_cast<std::size_t>(bits);
            const auto shift = static_cast<unsigned>(8 - bits - static_cast<int>(bit % 8));
            line[x] = static_cast<std::uint8_t>((unsigned{row[bit / 8]} >> shift) & mask);
        }
    }
}

// The error a decode step ended with: libspng's own, or this one where the
// sizes libspng gives are not the image's.
constexpr int wrong_size = -1;

// Inflates the image data into the image's lines. 8-bit rows are the lines
// themselves; narrower samples are decoded packed and then spread out. The
// chunks after the image data are read too, so that a damaged or missing end
// of the file is found. Each returns SPNG_OK or the error it ended with.
int decode_pixels(spng_ctx* ctx, int bits, Image& image) {
    std::size_t packed_size = 0;
    if (const int error = spng_decoded_image_size(ctx, SPNG_FMT_PNG, &packed_size);
        error != SPNG_OK) {
        return error;
    }
    if (bits == 8) {
        if (packed_size != image.pixels.size()) {
            return wrong_size;
        }
        if (const int error =
                spng_decode_image(ctx, image.pixels.data(), packed_size, SPNG_FMT_PNG, 0);
            error != SPNG_OK) {
            return error;
        }
    } else {
        std::vector<std::uint8_t> packed(packed_size);
        if (const int error = spng_decode_image(ctx, packed.data(), packed.size(), SPNG_FMT_PNG, 0);
            error != SPNG_OK) {
            return error;
        }
        unpack_rows(packed, bits, image);
    }
    return spng_decode_chunks(ctx);
}

// Inflates an image of colours into its RGBA lines, the tRNS colour made
// clear. 16-bit samples are decoded as they are, so that the tRNS colour is
// matched at the file's depth, and then keep their high byte.
int decode_colours(spng_ctx* ctx, int bits, Image& image) {
    const spng_format format = bits < 16 ? SPNG_FMT_RGBA8 : SPNG_FMT_RGBA16;
    const std::size_t bytes = bits < 16 ? image.rgba.size() : 2 * image.rgba.size();
    std::size_t size = 0;
    if (const int error = spng_decoded_image_size(ctx, format, &size); error != SPNG_OK) {
        return error;
    }
    if (size != bytes) {
        return wrong_size;
    }
    if (bits < 16) {
        if (const int error =
                spng_decode_image(ctx, image.rgba.data(), size, format, SPNG_DECODE_TRNS);
            error != SPNG_OK) {
            return error;
        }
        return spng_decode_chunks(ctx);
    }
    std::vector<std::uint16_t> wide(image.rgba.size());
    if (const int error = spng_decode_image(ctx, wide.data(), size, format, SPNG_DECODE_TRNS);
        error != SPNG_OK) {
        return error;
    }
    std::transform(wide.begin(), wide.end(), image.rgba.begin(),
                   [](std::uint16_t sample) { return static_cast<std::uint8_t>(sample >> 8); });
    return spng_decode_chunks(ctx);
}

// Memory that libspng could not have is told as such; any other failure of
// the data is damage.
ImageStatus data_refusal(int error) {
    return error == SPNG_EMEM ? ImageStatus::out_of_memory : ImageStatus::damaged_png;
}

ImageOutcome refuse(Image& image, ImageStatus status) {
    clear_image(image);
    return {status};
}

// A header whose width or height alone is past the kit's limit is a file too
// large; any other fault of the header is damage.
ImageStatus header_refusal(int error) {
    if (error == SPNG_EUSER_WIDTH || error == SPNG_EUSER_HEIGHT) {
        return ImageStatus::too_large;
    }
    return data_refusal(error);
}

} // namespace

bool has_png_signature(std::span<const std::uint8_t> file) {
    return file.size() >= png_signature.size() &&
           std::equal(png_signature.begin(), png_signature.end(), file.begin());
}

ImageOutcome decode_png(std::span<const std::uint8_t> file, Image& image) {
    if (!has_png_signature(file)) {
        return refuse(image, ImageStatus::not_an_image);
    }
    const Decoder decoder = decoder_for(file);
    if (!decoder) {
        return refuse(image, ImageStatus::damaged_png);
    }
    spng_ctx* ctx = decoder.get();
    spng_ihdr header{};
    if (const int error = spng_get_ihdr(ctx, &header); error != SPNG_OK) {
        return refuse(image, header_refusal(error));
    }
    const int bits = header.bit_depth;
    const auto width = static_cast<std::int32_t>(header.width);
    const auto height = static_cast<std::int32_t>(header.height);
    if (!holds_indices(header)) {
        if (!size_colour_image(image, width, height)) {
            return refuse(image, ImageStatus::too_large);
        }
        image.palette.fill(0);
        image.colour_count = 0;
        if (const int error = decode_colours(ctx, bits, image); error != SPNG_OK) {
            return refuse(image, data_refusal(error));
        }
        return {ImageStatus::decoded};
    }
    if (!size_image(image, width, height)) {
        return refuse(image, ImageStatus::too_large);
    }
    if (header.color_type == SPNG_COLOR_TYPE_INDEXED) {
        if (!take_plte(ctx, image)) {
            return refuse(image, ImageStatus::damaged_png);
        }
    } else {
        // A greyscale image of n bits has 2^n levels from black to white.
        image.palette = grey_ramp(bits);
        image.colour_count = 1 << bits;
    }
    take_trns(ctx, header, image);
    if (const int error = decode_pixels(ctx, bits, image); error != SPNG_OK) {
        return refuse(image, data_refusal(error));
    }
    return {ImageStatus::decoded};
}

} // namespace kit
