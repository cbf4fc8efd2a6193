#include "pcx.h"

#include "file_io.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace kit {

namespace {

constexpr std::size_t header_size = 128;
constexpr std::size_t palette_block_size = 768;
constexpr std::uint8_t run_flags = 0xC0;
constexpr std::uint8_t past_end_byte = 0xFF;

// Two-byte header fields are stored low byte first.
std::uint16_t header_word(std::span<const std::uint8_t> header, std::size_t at) {
    return static_cast<std::uint16_t>(header[at] | header[at + 1] << 8);
}

// Every byte of the pixel data comes through next_byte: past the end of the
// file a byte reads as 0xFF, and a stream error is remembered.
struct ByteSource {
    std::FILE* stream;
    std::array<std::uint8_t, 16384> buffer{};
    std::size_t position = 0;
    std::size_t length = 0;
    bool at_end = false;
    bool failed = false;
};

std::uint8_t next_byte(ByteSource& source) {
    if (source.position == source.length && !source.at_end) {
        source.length = std::fread(source.buffer.data(), 1, source.buffer.size(), source.stream);
        source.position = 0;
        if (source.length == 0) {
            source.at_end = true;
            source.failed = std::ferror(source.stream) != 0;
        }
    }
    if (source.at_end) {
        return past_end_byte;
    }
    return source.buffer[source.position++];
}

// How the decoded bytes of one plane line map onto the pixel buffer.
struct Layout {
    bool planar; // four 1-bit planes rather than one 8-bit plane
    int planes;
    std::size_t needed;      // decoded bytes that carry the line's pixels
    std::size_t line_bytes;  // decoded bytes in a plane line, padding included
    std::size_t line_length; // bytes of the pixel buffer for one line
};

// A plane line holds max(bytes per line, needed) decoded bytes: writers that
// keep the line length even store padding bytes after the pixels.
Layout layout_of(bool planar, std::int32_t width, std::uint16_t bytes_per_line) {
    Layout layout{};
    layout.planar = planar;
    layout.planes = planar ? 4 : 1;
    const auto pixels = static_cast<std::size_t>(std::max(width, 0));
    layout.needed = planar ? (pixels + 7) / 8 : pixels;
    layout.line_bytes = std::max<std::size_t>(bytes_per_line, layout.needed);
    layout.line_length = planar ? layout.needed * 8 : pixels;
    return layout;
}

// Plane k supplies bit k of each pixel's palette index; the most significant
// bit of a decoded byte is the leftmost of its eight pixels.
void store_plane_byte(std::uint8_t* pixels, int plane, std::uint8_t value) {
    for (int bit = 7; bit >= 0; --bit) {
        *pixels++ |= static_cast<std::uint8_t>(((value >> bit) & 1) << plane);
    }
}

// Stores `count` copies of a decoded byte from byte `index` of a plane line
// on; the copies that fall on padding are dropped.
void store_run(const Layout& layout, std::uint8_t* line, int plane, std::size_t index,
               std::size_t count, std::uint8_t value) {
    const std::size_t end = std::min(index + count, layout.needed);
    if (index >= end) {
        return;
    }
    if (!layout.planar) {
        if (end - index == 1) {
            line[index] = value; // most codes are single bytes
        } else {
            std::memset(line + index, value, end - index);
        }
        return;
    }
    for (; index < end; ++index) {
        store_plane_byte(line + index * 8, plane, value);
    }
}

// A code of 0xC0 or more opens a run: its low six bits count the repetitions
// of the next byte. Any other code is a single byte. Repetitions that would
// run past the end of the plane line are dropped.
void decode_plane_line(ByteSource& source, const Layout& layout, std::uint8_t* line, int plane) {
    std::size_t count = 0;
    while (count < layout.line_bytes) {
        const std::size_t room = layout.line_bytes - count;
        if (source.at_end) {
            store_run(layout, line, plane, count, room, past_end_byte);
            return;
        }
        const std::uint8_t code = next_byte(source);
        std::size_t repeat = 1;
        std::uint8_t value = code;
        if ((code & run_flags) == run_flags) {
            repeat = code & 0x3Fu;
            value = next_byte(source);
        }
        repeat = std::min(repeat, room);
        store_run(layout, line, plane, count, repeat, value);
        count += repeat;
    }
}

void decode_pixels(ByteSource& source, const Layout& layout, Image& image) {
    const auto width = static_cast<std::size_t>(image.width);
    for (std::int32_t y = 0; y < image.height; ++y) {
        std::uint8_t* line = image.pixels.data() + static_cast<std::size_t>(y) * layout.line_length;
        std::memset(line, 0, width);
        for (int plane = 0; plane < layout.planes; ++plane) {
            decode_plane_line(source, layout, line, plane);
        }
    }
}

// Every palette byte is the file's 8-bit intensity shifted right by two.
void take_intensities(std::span<const std::uint8_t> from, ImagePalette& palette) {
    palette.fill(0);
    std::transform(from.begin(), from.end(), palette.begin(), [](std::uint8_t intensity) {
        return static_cast<std::uint8_t>(intensity >> 2);
    });
}

// The 256-colour palette is the last 768 bytes of the file; the marker byte
// in front of it is not examined.
PcxLoad read_palette_block(std::FILE* stream, ImagePalette& palette) {
    const std::int64_t size = file_size(stream);
    if (size < 0) {
        return PcxLoad::read_error;
    }
    if (size < static_cast<std::int64_t>(header_size + palette_block_size)) {
        return PcxLoad::not_pcx;
    }
    std::array<std::uint8_t, palette_block_size> block{};
    if (std::fseek(stream, static_cast<long>(size) - static_cast<long>(palette_block_size),
                   SEEK_SET) != 0 ||
        std::fread(block.data(), 1, block.size(), stream) != block.size()) {
        return PcxLoad::read_error;
    }
    take_intensities(block, palette);
    return PcxLoad::loaded;
}

PcxLoad load_open_pcx(std::FILE* stream, Image& image) {
    std::array<std::uint8_t, header_size> header{};
    if (std::fread(header.data(), 1, header.size(), stream) != header.size()) {
        return std::ferror(stream) != 0 ? PcxLoad::read_error : PcxLoad::not_pcx;
    }
    const std::uint8_t manufacturer = header[0];
    const std::uint8_t version = header[1];
    const std::uint8_t encoding = header[2];
    const std::uint8_t bits_per_pixel = header[3];
    const std::uint8_t planes = header[65];
    if (manufacturer != 10 || version != 5 || encoding != 1) {
        return PcxLoad::not_pcx;
    }
    if (bits_per_pixel == 8 && planes != 1) {
        return PcxLoad::not_pcx;
    }
    // Width and height are stored before the layout is known to be supported.
    image.width = std::int32_t{header_word(header, 8)} - std::int32_t{header_word(header, 4)} + 1;
    image.height = std::int32_t{header_word(header, 10)} - std::int32_t{header_word(header, 6)} + 1;
    const bool planar = bits_per_pixel == 1 && planes == 4;
    if (!planar && bits_per_pixel != 8) {
        return PcxLoad::not_pcx;
    }
    if (image.width <= 0 && image.height > 0) {
        return PcxLoad::not_pcx;
    }
    const Layout layout = layout_of(planar, image.width, header_word(header, 66));
    if (image.height > 0 &&
        static_cast<std::uint64_t>(image.height) * layout.line_length > image.pixels.size()) {
        return PcxLoad::too_large;
    }
    if (planar) {
        take_intensities(std::span(header).subspan(16, 48), image.palette);
    } else if (const PcxLoad palette = read_palette_block(stream, image.palette);
               palette != PcxLoad::loaded) {
        return palette;
    }
    if (image.height <= 0) {
        return PcxLoad::loaded;
    }
    if (std::fseek(stream, static_cast<long>(header_size), SEEK_SET) != 0) {
        return PcxLoad::read_error;
    }
    ByteSource source{stream};
    decode_pixels(source, layout, image);
    return source.failed ? PcxLoad::read_error : PcxLoad::loaded;
}

} // namespace

PcxLoad load_pcx(const char* path, Image& image) {
    std::FILE* stream = open_file(path, "rb");
    if (stream == nullptr) {
        return PcxLoad::cannot_open;
    }
    const PcxLoad result = load_open_pcx(stream, image);
    std::fclose(stream);
    return result;
}

} // namespace kit
