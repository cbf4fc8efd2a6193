/*
 * Builds PCX files in memory from one-byte-per-pixel indices. The pixel path packs each plane of
 * each line into bytes, run-length encodes it and appends it to a 128-byte header, with small
 * palettes inside the header and the 256-colour one at the end. A separate path takes ready-made
 * codes and appends them untouched, so a test can control the encoded data exactly.
 */
#include "pcx_writer.h"

#include <algorithm>

namespace testkit {

namespace {

void put_word(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void append(Bytes& to, const Bytes& from) {
    to.insert(to.end(), from.begin(), from.end());
}

PcxHeader header_for(int width, int height, std::uint8_t bits, std::uint8_t planes,
                     std::uint16_t bytes_per_line) {
    PcxHeader header;
    header.bits_per_pixel = bits;
    header.planes = planes;
    // The header holds the last column and row, not the size: a width of 64 is stored as 63.
    header.right = static_cast<std::uint16_t>(width - 1);
    header.bottom = static_cast<std::uint16_t>(height - 1);
    header.bytes_per_line = bytes_per_line;
    return header;
}

// Rounds up to an even length: 13 becomes 14, and 14 stays.
std::uint16_t even(std::size_t length) {
    return static_cast<std::uint16_t>((length + 1) & ~std::size_t{1});
}

} // namespace

Bytes header_bytes(const PcxHeader& header) {
    Bytes bytes(128, 0);
    bytes[0] = header.manufacturer;
    bytes[1] = header.version;
    bytes[2] = header.encoding;
    bytes[3] = header.bits_per_pixel;
    put_word(bytes, 4, header.left);
    put_word(bytes, 6, header.top);
    put_word(bytes, 8, header.right);
    put_word(bytes, 10, header.bottom);
    put_word(bytes, 12, 72);
    put_word(bytes, 14, 72);
    std::copy(header.colours.begin(), header.colours.end(), bytes.begin() + 16);
    bytes[65] = header.planes;
    put_word(bytes, 66, header.bytes_per_line);
    put_word(bytes, 68, 1);
    return bytes;
}

Bytes encode_runs(const Bytes& line) {
    Bytes codes;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t run = 1;
        // A run stops at 63 because its count shares a byte with the two top bits that mark it. A
        // hundred bytes of 5 become FF 05 and then E5 05, for 63 and 37.
        while (i + run < line.size() && line[i + run] == line[i] && run < 63) {
            ++run;
        }
        // A lone byte of 0xC0 or more would read as a run count, so it is written as a run of one:
        // C5 becomes C1 C5. Smaller lone bytes stand for themselves.
        if (run > 1 || line[i] >= 0xC0) {
            codes.push_back(static_cast<std::uint8_t>(0xC0 | run));
        }
        codes.push_back(line[i]);
        i += run;
    }
    return codes;
}

std::size_t pcx_needed_bytes(PcxLayout layout, int width) {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(layout.bits) + 7) / 8;
}

// Plane `plane` of one line of indices, packed `8 / bits` pixels a byte.
Bytes plane_line(PcxLayout layout, const std::uint8_t* indices, std::size_t width, int plane,
                 std::size_t bytes_per_line) {
    // A stated line length shorter than the pixels need does not cut the data: the full line is
    // still packed, while the header keeps the shorter figure. A longer one leaves zero padding at
    // the end.
    Bytes line(std::max(bytes_per_line, pcx_needed_bytes(layout, static_cast<int>(width))), 0);
    const auto per_byte = static_cast<std::size_t>(8 / layout.bits);
    const auto mask = static_cast<unsigned>((1 << layout.bits) - 1);
    for (std::size_t x = 0; x < width; ++x) {
        // Each plane carries its own slice of the index, lowest bits in plane 0. With one bit and
        // four planes, index 5 sets planes 0 and 2.
        const unsigned value = (indices[x] >> (plane * layout.bits)) & mask;
        // The leftmost pixel takes the highest bits. At one bit a pixel, x = 10 lands in byte 1
        // with a shift of 8 - 3 = 5.
        const auto shift =
            static_cast<unsigned>(8 - layout.bits * static_cast<int>(x % per_byte + 1));
        line[x / per_byte] = static_cast<std::uint8_t>(line[x / per_byte] | value << shift);
    }
    return line;
}

Bytes pcx_file(PcxLayout layout, int width, int height, const Bytes& pixels,
               const std::array<std::uint8_t, 768>& palette, std::uint16_t bytes_per_line) {
    PcxHeader header = header_for(width, height, static_cast<std::uint8_t>(layout.bits),
                                  static_cast<std::uint8_t>(layout.planes), bytes_per_line);
    const bool eight_bit = layout.bits == 8;
    if (!eight_bit) {
        std::copy(palette.begin(), palette.begin() + 48, header.colours.begin());
    }
    Bytes file = header_bytes(header);
    const auto w = static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = pixels.data() + static_cast<std::size_t>(y) * w;
        for (int plane = 0; plane < layout.planes; ++plane) {
            // Encoding each plane line separately keeps runs from crossing into the next plane or
            // line.
            append(file, encode_runs(plane_line(layout, line, w, plane, bytes_per_line)));
        }
    }
    if (eight_bit) {
        // The marker byte 12 comes right before the palette, which is stored without run encoding
        // as the last 768 bytes.
        file.push_back(12);
        file.insert(file.end(), palette.begin(), palette.end());
    }
    return file;
}

Bytes pcx_256(int width, int height, const Bytes& pixels,
              const std::array<std::uint8_t, 768>& palette, bool padded) {
    const auto w = static_cast<std::size_t>(width);
    const std::uint16_t line_bytes = padded ? even(w) : static_cast<std::uint16_t>(w);
    return pcx_file({8, 1}, width, height, pixels, palette, line_bytes);
}

Bytes pcx_16(int width, int height, const Bytes& pixels,
             const std::array<std::uint8_t, 48>& colours, bool padded) {
    const std::size_t needed = pcx_needed_bytes({1, 4}, width);
    const std::uint16_t line_bytes = padded ? even(needed) : static_cast<std::uint16_t>(needed);
    // Only the first 48 bytes matter here, as the file writer copies no more than that for layouts
    // below eight bits.
    std::array<std::uint8_t, 768> palette{};
    std::copy(colours.begin(), colours.end(), palette.begin());
    return pcx_file({1, 4}, width, height, pixels, palette, line_bytes);
}

Bytes pcx_raw(PcxHeader header, int width, int height, const Bytes& codes) {
    // The corner is measured from the header's own left and top, so an offset picture keeps its
    // size: left 10 and width 16 give right 25.
    header.right = static_cast<std::uint16_t>(header.left + width - 1);
    header.bottom = static_cast<std::uint16_t>(header.top + height - 1);
    Bytes file = header_bytes(header);
    append(file, codes);
    return file;
}

std::array<std::uint8_t, 768> distinct_palette() {
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t i = 0; i < 256; ++i) {
        // Red holds the low four bits of the index and green the high four, so no two entries
        // match. Entry 43 is (0xB0, 0x20, 0xD0).
        palette[3 * i] = static_cast<std::uint8_t>((i & 15) << 4);
        palette[3 * i + 1] = static_cast<std::uint8_t>((i >> 4) << 4);
        palette[3 * i + 2] = static_cast<std::uint8_t>(((i * 7) & 15) << 4);
    }
    return palette;
}

} // namespace testkit
