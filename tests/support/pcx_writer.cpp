#include "pcx_writer.h"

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
    header.right = static_cast<std::uint16_t>(width - 1);
    header.bottom = static_cast<std::uint16_t>(height - 1);
    header.bytes_per_line = bytes_per_line;
    return header;
}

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
        while (i + run < line.size() && line[i + run] == line[i] && run < 63) {
            ++run;
        }
        if (run > 1 || line[i] >= 0xC0) {
            codes.push_back(static_cast<std::uint8_t>(0xC0 | run));
        }
        codes.push_back(line[i]);
        i += run;
    }
    return codes;
}

Bytes pcx_256(int width, int height, const Bytes& pixels,
              const std::array<std::uint8_t, 768>& palette, bool padded) {
    const auto w = static_cast<std::size_t>(width);
    const std::uint16_t line_bytes = padded ? even(w) : static_cast<std::uint16_t>(w);
    Bytes file = header_bytes(header_for(width, height, 8, 1, line_bytes));
    for (int y = 0; y < height; ++y) {
        Bytes line(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * w),
                   pixels.begin() +
                       static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * w));
        line.resize(line_bytes, 0);
        append(file, encode_runs(line));
    }
    file.push_back(12);
    file.insert(file.end(), palette.begin(), palette.end());
    return file;
}

Bytes pcx_16(int width, int height, const Bytes& pixels,
             const std::array<std::uint8_t, 48>& colours, bool padded) {
    const auto w = static_cast<std::size_t>(width);
    const std::size_t needed = (w + 7) / 8;
    const std::uint16_t line_bytes = padded ? even(needed) : static_cast<std::uint16_t>(needed);
    PcxHeader header = header_for(width, height, 1, 4, line_bytes);
    header.colours = colours;
    Bytes file = header_bytes(header);
    for (int y = 0; y < height; ++y) {
        for (int plane = 0; plane < 4; ++plane) {
            Bytes line(line_bytes, 0);
            for (std::size_t x = 0; x < w; ++x) {
                if ((pixels[static_cast<std::size_t>(y) * w + x] >> plane) & 1) {
                    line[x / 8] = static_cast<std::uint8_t>(line[x / 8] | 0x80 >> (x % 8));
                }
            }
            append(file, encode_runs(line));
        }
    }
    return file;
}

Bytes pcx_raw(PcxHeader header, int width, int height, const Bytes& codes) {
    header.right = static_cast<std::uint16_t>(header.left + width - 1);
    header.bottom = static_cast<std::uint16_t>(header.top + height - 1);
    Bytes file = header_bytes(header);
    append(file, codes);
    return file;
}

} // namespace testkit
