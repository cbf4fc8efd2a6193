#include "pcx.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kit {

namespace {

constexpr std::size_t header_size = 128;
constexpr std::size_t palette_block_size = 768;
constexpr std::uint8_t pcx_manufacturer = 10;
constexpr std::uint8_t run_length_encoding = 1;
constexpr std::uint8_t run_flags = 0xC0;

// Two-byte header fields are stored low byte first.
std::uint16_t header_word(std::span<const std::uint8_t> header, std::size_t at) {
    return static_cast<std::uint16_t>(header[at] | header[at + 1] << 8);
}

// Versions 0 and 2 to 5 share one header layout; 1 was never written.
bool is_known_version(std::uint8_t version) {
    return version == 0 || (version >= 2 && version <= 5);
}

// The paletted layouts: one bit in one to four planes, or 2, 4 or 8 bits
// packed in a single plane.
bool is_paletted_layout(int bits, int planes) {
    if (bits == 1) {
        return planes >= 1 && planes <= 4;
    }
    return (bits == 2 || bits == 4 || bits == 8) && planes == 1;
}

// The layouts of colours: 8 bits of red, green and blue in three planes, and
// of alpha in a fourth.
bool is_colour_layout(int bits, int planes) {
    return bits == 8 && (planes == 3 || planes == 4);
}

struct Layout {
    int bits;               // bits of one pixel in one plane
    int planes;             // plane p gives bits p x bits onwards of the index
    std::size_t needed;     // decoded bytes that carry a plane line's pixels
    std::size_t line_bytes; // decoded bytes of a plane line, padding included
};

// A plane line needs ceil(width x bits / 8) bytes, and holds
// max(bytes per line, needed) decoded bytes: writers that keep lines even
// store padding bytes after the pixels.
Layout layout_of(int bits, int planes, std::int32_t width, std::uint16_t bytes_per_line) {
    Layout layout{bits, planes, 0, 0};
    layout.needed = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 7) / 8;
    layout.line_bytes = std::max<std::size_t>(bytes_per_line, layout.needed);
    return layout;
}

// Every byte of the pixel data comes through next_byte; a byte wanted past
// the end of the data means the file was cut short.
struct ByteSource {
    std::span<const std::uint8_t> data;
    std::size_t position = 0;
    bool ran_out = false;
};

std::uint8_t next_byte(ByteSource& source) {
    if (source.position == source.data.size()) {
        source.ran_out = true;
        return 0;
    }
    return source.data[source.position++];
}

// A code of 0xC0 or more opens a run: its low six bits count the repetitions
// of the next byte. Any other code is a single byte. Repetitions that would
// run past the end of the plane line are dropped, and so are the bytes past
// the pixels (the padding).
void decode_plane_line(ByteSource& source, const Layout& layout, std::uint8_t* plane_line) {
    std::size_t count = 0;
    while (count < layout.line_bytes && !source.ran_out) {
        const std::uint8_t code = next_byte(source);
        std::size_t repeat = 1;
        std::uint8_t value = code;
        if ((code & run_flags) == run_flags) {
            repeat = code & 0x3Fu;
            value = next_byte(source);
        }
        repeat = std::min(repeat, layout.line_bytes - count);
        const std::size_t stored =
            count < layout.needed ? std::min(repeat, layout.needed - count) : 0;
        if (stored == 1) {
            plane_line[count] = value; // most codes are single bytes
        } else if (stored > 1) {
            std::memset(plane_line + count, value, stored);
        }
        count += repeat;
    }
}

// The eight pixels of a 1-bit plane byte, leftmost first, one byte each,
// held as a 64-bit word: ORed into eight pixels at once, the word's bytes
// are the pixels in memory order on every machine, each 0 or 1, so a shift
// by the plane (at most 3) stays within its byte.
constexpr auto one_bit_pixels = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::array<std::uint8_t, 8> pixels{};
        for (std::size_t k = 0; k < 8; ++k) {
            pixels[k] = static_cast<std::uint8_t>(byte >> (7 - k) & 1u);
        }
        table[byte] = std::bit_cast<std::uint64_t>(pixels);
    }
    return table;
}();

// Plane p supplies bits p x bits onwards of each pixel's palette index; within
// a byte the leftmost pixel takes the most significant bits. `Bits` is a
// constant so that the pixels of a byte are taken with fixed shifts.
template <int Bits>
void merge_plane_bits(const std::uint8_t* plane_line, int plane, std::span<std::uint8_t> line) {
    constexpr std::size_t per_byte = 8 / Bits;
    constexpr unsigned mask = (1u << Bits) - 1;
    const auto shift_up = static_cast<unsigned>(plane * Bits);
    // The first `pixels` pixels of plane byte i.
    const auto merge_byte = [&](std::size_t i, std::size_t pixels) {
        const unsigned byte = plane_line[i];
        for (std::size_t k = 0; k < pixels; ++k) {
            const unsigned value = (byte >> (8 - Bits * (k + 1))) & mask;
            std::uint8_t& pixel = line[i * per_byte + k];
            pixel = static_cast<std::uint8_t>(pixel | value << shift_up);
        }
    };
    const std::size_t whole_bytes = line.size() / per_byte;
    for (std::size_t i = 0; i < whole_bytes; ++i) {
        if constexpr (Bits == 1) {
            std::uint8_t* eight = line.data() + 8 * i;
            std::uint64_t pixels = 0;
            std::memcpy(&pixels, eight, sizeof pixels);
            pixels |= one_bit_pixels[plane_line[i]] << shift_up;
            std::memcpy(eight, &pixels, sizeof pixels);
        } else {
            merge_byte(i, per_byte);
        }
    }
    // A width that ends inside a byte drops the byte's other pixels.
    if (line.size() % per_byte != 0) {
        merge_byte(whole_bytes, line.size() % per_byte);
    }
}

void merge_plane(const Layout& layout, const std::uint8_t* plane_line, int plane,
                 std::span<std::uint8_t> line) {
    switch (layout.bits) {
    case 1:
        merge_plane_bits<1>(plane_line, plane, line);
        return;
    case 2:
        merge_plane_bits<2>(plane_line, plane, line);
        return;
    case 4:
        merge_plane_bits<4>(plane_line, plane, line);
        return;
    }
}

// Decodes every line: all its plane lines into `scratch`, then the pixels.
// Stops after the line the data runs out in: the file is refused then, and
// the lines a cut file's header still claims are not worth decoding.
bool decode_lines(ByteSource& source, const Layout& layout, Image& image) {
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(layout.planes) * layout.needed);
    for (std::int32_t y = 0; y < image.height && !source.ran_out; ++y) {
        const std::span<std::uint8_t> line = image_line(image, y);
        if (layout.bits == 8) {
            decode_plane_line(source, layout, line.data());
            continue;
        }
        std::fill(scratch.begin(), scratch.end(), std::uint8_t{0});
        for (int plane = 0; plane < layout.planes; ++plane) {
            std::uint8_t* plane_line =
                scratch.data() + static_cast<std::size_t>(plane) * layout.needed;
            decode_plane_line(source, layout, plane_line);
            merge_plane(layout, plane_line, plane, line);
        }
    }
    return !source.ran_out;
}

// A line of colours: its plane lines, each `width` bytes of one channel,
// spread into RGBA pixels; without an alpha plane every pixel is opaque.
bool decode_colour_lines(ByteSource& source, const Layout& layout, Image& image) {
    // A header may give a width of 0 or less with a height of 0 or less: an
    // image without pixels, and no line to decode.
    const auto width = static_cast<std::size_t>(std::max(image.width, 0));
    std::vector<std::uint8_t> scratch(4 * width, 255);
    for (std::int32_t y = 0; y < image.height && !source.ran_out; ++y) {
        for (int plane = 0; plane < layout.planes; ++plane) {
            decode_plane_line(source, layout,
                              scratch.data() + static_cast<std::size_t>(plane) * width);
        }
        const std::span<std::uint8_t> line = rgba_line(image, y);
        for (std::size_t x = 0; x < width; ++x) {
            for (std::size_t channel = 0; channel < 4; ++channel) {
                line[4 * x + channel] = scratch[channel * width + x];
            }
        }
    }
    return !source.ran_out;
}

// Layouts of up to 16 colours take the header's 16-colour palette; the 8-bit
// layout takes the 768-byte block at the end of the file. A 2-colour file
// whose two colours are both black would show nothing: writers that leave
// its header palette empty mean black and white.
void take_palette(std::span<const std::uint8_t> file, const Layout& layout, Image& image) {
    image.palette.fill(0);
    const bool eight_bit = layout.bits == 8;
    const std::span<const std::uint8_t> entries =
        eight_bit ? file.last(palette_block_size) : file.subspan(16, 48);
    std::copy(entries.begin(), entries.end(), image.palette.begin());
    image.colour_count = 1 << (layout.bits * layout.planes);
    if (image.colour_count == 2 && std::all_of(image.palette.begin(), image.palette.begin() + 6,
                                               [](std::uint8_t c) { return c == 0; })) {
        std::fill_n(image.palette.begin() + 3, 3, std::uint8_t{255});
    }
}

// The pixel data follows the header; in the 8-bit layout it ends where the
// palette block begins.
std::span<const std::uint8_t> pixel_data(std::span<const std::uint8_t> file, const Layout& layout) {
    const std::size_t end = layout.bits == 8 ? file.size() - palette_block_size : file.size();
    return file.subspan(header_size, end - header_size);
}

ImageOutcome refuse(Image& image, ImageStatus status, int bits = 0, int planes = 0) {
    clear_image(image);
    return {status, bits, planes};
}

} // namespace

bool has_pcx_signature(std::span<const std::uint8_t> file) {
    return file.size() >= header_size && file[0] == pcx_manufacturer;
}

ImageOutcome decode_pcx(std::span<const std::uint8_t> file, Image& image) {
    if (!has_pcx_signature(file)) {
        return refuse(image, ImageStatus::not_an_image);
    }
    const std::span<const std::uint8_t> header = file.first(header_size);
    if (!is_known_version(header[1]) || header[2] != run_length_encoding) {
        return refuse(image, ImageStatus::invalid_pcx);
    }
    const int bits = header[3];
    const int planes = header[65];
    const bool colours = is_colour_layout(bits, planes);
    if (!colours && !is_paletted_layout(bits, planes)) {
        return refuse(image, ImageStatus::unsupported_pcx, bits, planes);
    }
    const std::int32_t width = std::int32_t{header_word(header, 8)} - header_word(header, 4) + 1;
    const std::int32_t height = std::int32_t{header_word(header, 10)} - header_word(header, 6) + 1;
    if (width <= 0 && height > 0) {
        return refuse(image, ImageStatus::invalid_pcx);
    }
    const Layout layout = layout_of(bits, planes, std::max(width, 0), header_word(header, 66));
    if (colours) {
        if (!size_colour_image(image, width, height)) {
            return refuse(image, ImageStatus::too_large);
        }
        image.palette.fill(0);
        image.colour_count = 0;
        ByteSource source{file.subspan(header_size)};
        if (!decode_colour_lines(source, layout, image)) {
            return refuse(image, ImageStatus::truncated);
        }
        return {ImageStatus::decoded};
    }
    if (bits == 8 && file.size() < header_size + palette_block_size) {
        return refuse(image, ImageStatus::invalid_pcx);
    }
    if (!size_image(image, width, height)) {
        return refuse(image, ImageStatus::too_large);
    }
    take_palette(file, layout, image);
    ByteSource source{pixel_data(file, layout)};
    if (!decode_lines(source, layout, image)) {
        return refuse(image, ImageStatus::truncated);
    }
    return {ImageStatus::decoded};
}

} // namespace kit
