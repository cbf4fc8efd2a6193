#include "picture_file.h"

#include "pcx_write.h"
#include "png_write.h"

#include <algorithm>
#include <span>

namespace viewark {

namespace {

char lower_case(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ends_in(std::string_view name, std::string_view ending) {
    if (name.size() < ending.size()) {
        return false;
    }
    const std::string_view end = name.substr(name.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (lower_case(end[i]) != ending[i]) {
            return false;
        }
    }
    return true;
}

constexpr std::size_t pcx_header_size = 128;
constexpr std::size_t pcx_longest_run = 63;
constexpr std::uint8_t pcx_run_flags = 0xC0;
constexpr std::uint8_t pcx_palette_marker = 12;

void put_pcx_word(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    file[at] = static_cast<std::uint8_t>(value & 0xFF);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}

// A run of up to 63 equal bytes is a count code (0xC0 + count) and the
// byte; a single byte below 0xC0 stands for itself. Runs stop at the end of
// the line, as readers decode them line by line.
void put_pcx_runs(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> line) {
    std::size_t i = 0;
    while (i < line.size()) {
        const std::uint8_t value = line[i];
        std::size_t run = 1;
        while (run < pcx_longest_run && i + run < line.size() && line[i + run] == value) {
            ++run;
        }
        if (run > 1 || (value & pcx_run_flags) == pcx_run_flags) {
            file.push_back(static_cast<std::uint8_t>(pcx_run_flags | run));
        }
        file.push_back(value);
        i += run;
    }
}

// Version 5, run-length encoded, one plane of 8 bits, each line padded to
// an even number of bytes with zeros; two-byte header fields low byte
// first; after the pixels the marker 12 and 256 colours of red, green and
// blue.
std::vector<std::uint8_t> encode_pcx_256(const kit::Image& image) {
    if (!kit::pcx_can_hold(image.width, image.height)) {
        return {};
    }
    const auto width = static_cast<std::size_t>(image.width);
    const std::size_t line_bytes = width + width % 2;
    std::vector<std::uint8_t> file(pcx_header_size, 0);
    file[0] = 10; // manufacturer
    file[1] = 5;  // version
    file[2] = 1;  // run-length encoded
    file[3] = 8;  // bits of a pixel
    put_pcx_word(file, 8, static_cast<std::uint32_t>(image.width - 1));
    put_pcx_word(file, 10, static_cast<std::uint32_t>(image.height - 1));
    put_pcx_word(file, 12, 72);
    put_pcx_word(file, 14, 72);
    file[65] = 1; // planes
    put_pcx_word(file, 66, static_cast<std::uint32_t>(line_bytes));
    put_pcx_word(file, 68, 1); // a colour palette
    std::vector<std::uint8_t> line(line_bytes, 0);
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::span<const std::uint8_t> pixels = kit::image_line(image, y);
        std::copy(pixels.begin(), pixels.end(), line.begin());
        put_pcx_runs(file, line);
    }
    file.push_back(pcx_palette_marker);
    file.insert(file.end(), image.palette.begin(), image.palette.end());
    return file;
}

} // namespace

PictureFormat picture_format_of(std::string_view name) {
    if (ends_in(name, ".png")) {
        return PictureFormat::png;
    }
    if (ends_in(name, ".pcx")) {
        return PictureFormat::pcx;
    }
    return PictureFormat::unknown;
}

bool format_can_hold(PictureFormat format, std::int64_t width, std::int64_t height) {
    if (format == PictureFormat::pcx) {
        return width <= kit::pcx_largest_side && height <= kit::pcx_largest_side;
    }
    return true;
}

std::vector<std::uint8_t> encode_picture(PictureFormat format, const kit::Image& image,
                                         int colour_bits) {
    switch (format) {
    case PictureFormat::png:
        return kit::encode_png(image, colour_bits);
    case PictureFormat::pcx:
        // A PCX of 4 planes holds 16 colours; a kind of more bits takes the
        // PCX of 256, so that no bit of a pixel is lost.
        if (colour_bits <= 4) {
            return kit::encode_pcx(image);
        }
        return colour_bits <= 8 ? encode_pcx_256(image) : std::vector<std::uint8_t>{};
    case PictureFormat::unknown:
        break;
    }
    return {};
}

std::vector<std::uint8_t> encode_map_picture(PictureFormat format, const kit::Image& image) {
    const bool colours = image.kind == kit::PixelKind::colours;
    switch (format) {
    case PictureFormat::png:
        return colours ? kit::encode_colour_png(image, false) : kit::encode_png(image, 8);
    case PictureFormat::pcx:
        return colours ? std::vector<std::uint8_t>{} : encode_pcx_256(image);
    case PictureFormat::unknown:
        break;
    }
    return {};
}

} // namespace viewark
