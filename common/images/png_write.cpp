/*
 * Turns an image in memory into the bytes of a PNG file through libspng. Both entry points first
 * refuse what cannot be written, then lay the pixels out as tight rows, give a fresh encoder its
 * options and header, and encode everything in one call that also finishes the file. The options
 * and header have to be set before that call, and the finished bytes can be taken only after it.
 * An empty vector reports each refusal or encoder error, with no reason given.
 */
#include "png_write.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kit {

namespace {

using Encoder = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

bool is_png_index_depth(int bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8;
}

// Every index must fit in `bits` bits: a wider one would name another colour.
bool indices_fit(const Image& image, int bits) {
    // At 2 bits this is 4, so index 3 passes and index 4 is refused. At 8 bits it is 256, which no
    // byte can reach.
    const int colours = 1 << bits;
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::span<const std::uint8_t> line = image_line(image, y);
        if (std::any_of(line.begin(), line.end(),
                        [colours](std::uint8_t index) { return index >= colours; })) {
            return false;
        }
    }
    return true;
}

// Rows of ceil(width x bits / 8) bytes; within a byte the leftmost pixel
// takes the most significant bits, and the bits past the last pixel are 0.
std::vector<std::uint8_t> packed_rows(const Image& image, int bits) {
    // Rounds up to whole bytes: 5 pixels of 2 bits are 10 bits, and (10 + 7) / 8 gives 2 bytes.
    const std::size_t row_bytes =
        (static_cast<std::size_t>(image.width) * static_cast<std::size_t>(bits) + 7) / 8;
    // The vector starts as zeros; the OR below relies on that, and it is what leaves the padding
    // bits 0.
    std::vector<std::uint8_t> packed(row_bytes * static_cast<std::size_t>(image.height));
    for (std::int32_t y = 0; y < image.height; ++y) {
        std::uint8_t* row = packed.data() + static_cast<std::size_t>(y) * row_bytes;
        const std::span<const std::uint8_t> line = image_line(image, y);
        for (std::size_t x = 0; x < line.size(); ++x) {
            const std::size_t bit = x * static_cast<std::size_t>(bits);
            // At 2 bits, pixel 5 starts at bit 10, so it goes into byte 1 with a shift of 8 - 2 -
            // 2 = 4. The depths allowed all divide 8, so no pixel straddles two bytes. An index
            // wider than `bits` would spill into its left neighbour, hence the indices_fit check
            // in encode_png.
            const auto shift = static_cast<unsigned>(8 - bits - static_cast<int>(bit % 8));
            row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | line[x] << shift);
        }
    }
    return packed;
}

// The first min(colour_count, 2^bits) palette entries.
spng_plte plte_of(const Image& image, int bits) {
    spng_plte plte{};
    // A palette of 16 colours at 2 bits is cut to 4 entries. The count must not be negative, as
    // the cast would make it huge; encode_png refuses such images beforehand.
    plte.n_entries = static_cast<std::uint32_t>(std::min(image.colour_count, 1 << bits));
    for (std::uint32_t i = 0; i < plte.n_entries; ++i) {
        const std::size_t at = 3 * std::size_t{i};
        plte.entries[i].red = image.palette[at];
        plte.entries[i].green = image.palette[at + 1];
        plte.entries[i].blue = image.palette[at + 2];
    }
    return plte;
}

// Indexed images are stored unfiltered, as PNG advises for them: filters
// predict neighbouring intensities, not neighbouring indices.
bool set_up(spng_ctx* ctx, const Image& image, int bits) {
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(image.width);
    header.height = static_cast<std::uint32_t>(image.height);
    header.bit_depth = static_cast<std::uint8_t>(bits);
    header.color_type = SPNG_COLOR_TYPE_INDEXED;
    spng_plte plte = plte_of(image, bits);
    // The chain stops at the first call that fails. Output to a buffer must be chosen here, since
    // take_file later asks the encoder for that buffer.
    return spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1) == SPNG_OK &&
           spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING) == SPNG_OK &&
           spng_set_ihdr(ctx, &header) == SPNG_OK && spng_set_plte(ctx, &plte) == SPNG_OK;
}

// The finished file, copied out of the encoder's own buffer.
std::vector<std::uint8_t> take_file(spng_ctx* ctx) {
    std::size_t length = 0;
    int error = SPNG_OK;
    // Ownership of the buffer passes to the caller here, so destroying the encoder afterwards does
    // not release it.
    void* buffer = spng_get_png_buffer(ctx, &length, &error);
    std::vector<std::uint8_t> file;
    if (buffer != nullptr && error == SPNG_OK) {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        file.assign(bytes, bytes + length);
    }
    // Reached on failure too, where freeing a null pointer does nothing.
    std::free(buffer);
    return file;
}

// Rows of the image's colours, three or four bytes a pixel.
std::vector<std::uint8_t> colour_rows(const Image& image, bool keep_alpha) {
    const std::size_t channels = keep_alpha ? 4 : 3;
    const auto width = static_cast<std::size_t>(image.width);
    std::vector<std::uint8_t> rows(channels * width * static_cast<std::size_t>(image.height));
    std::size_t at = 0;
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::span<const std::uint8_t> line = rgba_line(image, y);
        for (std::size_t x = 0; x < width; ++x) {
            for (std::size_t c = 0; c < channels; ++c) {
                // `at` runs on without gaps while the source steps four bytes a pixel: without
                // alpha, pixel 2 of the first row is read from bytes 8 to 10 and written to bytes
                // 6 to 8.
                rows[at++] = line[4 * x + c];
            }
        }
    }
    return rows;
}

// Colours keep the encoder's own choice of filters, which predict
// neighbouring intensities.
std::vector<std::uint8_t> encode_colour_rows(const spng_ihdr& header,
                                             std::vector<std::uint8_t>& rows) {
    const Encoder encoder(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    spng_ihdr ihdr = header;
    // The null test comes first because the other calls need a context. SPNG_FMT_PNG means the
    // rows are already in the layout the header describes, so their total size must agree with its
    // width, height and channels.
    if (!encoder || spng_set_option(encoder.get(), SPNG_ENCODE_TO_BUFFER, 1) != SPNG_OK ||
        spng_set_ihdr(encoder.get(), &ihdr) != SPNG_OK ||
        spng_encode_image(encoder.get(), rows.data(), rows.size(), SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE) != SPNG_OK) {
        return {};
    }
    return take_file(encoder.get());
}

} // namespace

std::vector<std::uint8_t> encode_png(const Image& image, int bits) {
    // The depth is tested first because indices_fit shifts by it, and the sizes before any line is
    // read.
    if (!is_png_index_depth(bits) || image.width <= 0 || image.height <= 0 ||
        image.colour_count <= 0 || !indices_fit(image, bits)) {
        return {};
    }
    const Encoder encoder(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    if (!encoder || !set_up(encoder.get(), image, bits)) {
        return {};
    }
    std::vector<std::uint8_t> packed = packed_rows(image, bits);
    if (spng_encode_image(encoder.get(), packed.data(), packed.size(), SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE) != SPNG_OK) {
        return {};
    }
    return take_file(encoder.get());
}

std::vector<std::uint8_t> encode_colour_png(const Image& image, bool keep_alpha) {
    // Clamping to 0 keeps a negative size from turning into a huge unsigned one; the image is then
    // refused by the tests below.
    const std::size_t pixels = static_cast<std::size_t>(std::max(image.width, 0)) *
                               static_cast<std::size_t>(std::max(image.height, 0));
    // The buffer must hold exactly four bytes a pixel: a 3 x 2 image needs 24.
    if (image.kind != PixelKind::colours || image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != 4 * pixels) {
        return {};
    }
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(image.width);
    header.height = static_cast<std::uint32_t>(image.height);
    header.bit_depth = 8;
    header.color_type = static_cast<std::uint8_t>(keep_alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA
                                                             : SPNG_COLOR_TYPE_TRUECOLOR);
    std::vector<std::uint8_t> rows = colour_rows(image, keep_alpha);
    return encode_colour_rows(header, rows);
}

} // namespace kit
