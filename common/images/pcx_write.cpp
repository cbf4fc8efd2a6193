#include "pcx_write.h"

#include <algorithm>
#include <array>

namespace kit {

namespace {

constexpr std::size_t header_size = 128;
constexpr std::size_t plane_count = 4;
constexpr std::uint16_t dots_per_inch = 72;
constexpr std::size_t longest_run = 63;
constexpr std::uint8_t run_flags = 0xC0;
constexpr std::uint8_t palette_marker = 12;

void put_word(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    file[at] = static_cast<std::uint8_t>(value & 0xFF);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}

// A plane line holds one bit of eight pixels a byte and is padded to an even
// number of bytes.
std::size_t plane_line_bytes(std::int32_t width) {
    const std::size_t needed = (static_cast<std::size_t>(width) + 7) / 8;
    return needed + needed % 2;
}

// The header's layout of the pixels: bits a pixel in each plane, planes.
struct PixelLayout {
    std::uint8_t bits;
    std::uint8_t planes;
};

// The 128-byte header, two-byte fields low byte first: the corners of the
// image, the resolution, the planes and the line length. The sixteen
// colours of the header are the image's first for a file of four planes,
// zero for one of 256 colours.
void put_header(std::vector<std::uint8_t>& file, const Image& image, PixelLayout layout,
                std::size_t line_bytes) {
    file[0] = 10; // manufacturer
    file[1] = 5;  // version
    file[2] = 1;  // run-length encoded
    file[3] = layout.bits;
    put_word(file, 8, static_cast<std::uint32_t>(image.width - 1));
    put_word(file, 10, static_cast<std::uint32_t>(image.height - 1));
    put_word(file, 12, dots_per_inch);
    put_word(file, 14, dots_per_inch);
    if (layout.planes == plane_count) {
        for (std::size_t i = 0; i < 48; ++i) {
            file[16 + i] = image.palette[i];
        }
    }
    file[65] = layout.planes;
    put_word(file, 66, static_cast<std::uint32_t>(line_bytes));
    put_word(file, 68, 1); // a colour palette
}

// Plane p of a line holds bit p of each pixel's index; within a byte the
// leftmost pixel is the most significant bit. The padding stays zero.
void split_planes(std::span<const std::uint8_t> line, std::size_t line_bytes,
                  std::span<std::uint8_t> planes) {
    std::fill(planes.begin(), planes.end(), std::uint8_t{0});
    for (std::size_t first = 0; first < line.size(); first += 8) {
        std::array<unsigned, plane_count> bytes{};
        const std::size_t end = std::min(first + 8, line.size());
        for (std::size_t x = first; x < end; ++x) {
            const unsigned index = line[x];
            const auto shift = static_cast<unsigned>(7 - (x - first));
            for (std::size_t p = 0; p < plane_count; ++p) {
                bytes[p] |= (index >> p & 1u) << shift;
            }
        }
        for (std::size_t p = 0; p < plane_count; ++p) {
            planes[p * line_bytes + first / 8] = static_cast<std::uint8_t>(bytes[p]);
        }
    }
}

// A run of up to 63 equal bytes is a count code (0xC0 + count) and the byte;
// a single byte below 0xC0 stands for itself. Runs stop at the end of the
// plane line, as readers decode them line by line.
void put_runs(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> plane_line) {
    std::size_t i = 0;
    while (i < plane_line.size()) {
        const std::uint8_t value = plane_line[i];
        std::size_t run = 1;
        while (run < longest_run && i + run < plane_line.size() && plane_line[i + run] == value) {
            ++run;
        }
        if (run > 1 || (value & run_flags) == run_flags) {
            file.push_back(static_cast<std::uint8_t>(run_flags | run));
        }
        file.push_back(value);
        i += run;
    }
}

} // namespace

bool pcx_can_hold(std::int32_t width, std::int32_t height) {
    return width >= 1 && height >= 1 && width <= pcx_largest_side && height <= pcx_largest_side;
}

std::vector<std::uint8_t> encode_pcx(const Image& image) {
    if (!pcx_can_hold(image.width, image.height)) {
        return {};
    }
    const std::size_t line_bytes = plane_line_bytes(image.width);
    std::vector<std::uint8_t> file(header_size, 0);
    put_header(file, image, {1, plane_count}, line_bytes);
    std::vector<std::uint8_t> planes(plane_count * line_bytes);
    for (std::int32_t y = 0; y < image.height; ++y) {
        split_planes(image_line(image, y), line_bytes, planes);
        for (std::size_t p = 0; p < plane_count; ++p) {
            put_runs(file,
                     std::span<const std::uint8_t>(planes).subspan(p * line_bytes, line_bytes));
        }
    }
    return file;
}

std::vector<std::uint8_t> encode_pcx_256(const Image& image) {
    if (!pcx_can_hold(image.width, image.height)) {
        return {};
    }
    const auto width = static_cast<std::size_t>(image.width);
    const std::size_t line_bytes = width + width % 2;
    std::vector<std::uint8_t> file(header_size, 0);
    put_header(file, image, {8, 1}, line_bytes);
    std::vector<std::uint8_t> line(line_bytes, 0);
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::span<const std::uint8_t> pixels = image_line(image, y);
        std::copy(pixels.begin(), pixels.end(), line.begin());
        put_runs(file, line);
    }
    file.push_back(palette_marker);
    file.insert(file.end(), image.palette.begin(), image.palette.end());
    return file;
}

} // namespace kit
