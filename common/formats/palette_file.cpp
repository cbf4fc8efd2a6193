/*
 * Converts between 8-bit palettes and the words of a palette file. Writing goes from
 * palette_colour through palette_word to palette_file_bytes, and palette_of_file runs the other
 * way. A format with fewer bits a channel loses the low ones, so a palette written and read back
 * may differ from the first.
 */
#include "palette_file.h"

namespace kit {

// The index must be below palette_colours; it is not checked here.
Rgb palette_colour(const ImagePalette& palette, std::size_t index) {
    return {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
}

PaletteWord palette_word(const ImagePalette& palette, std::size_t index, PaletteFormat format) {
    return encode_colour(format, palette_colour(palette, index));
}

PaletteFile palette_file_bytes(const ImagePalette& palette, PaletteFormat format) {
    PaletteFile bytes{};
    for (std::size_t i = 0; i < palette_file_colours; ++i) {
        const PaletteWord word = palette_word(palette, i, format);
        // Word 0x1234 is stored as 12 34.
        bytes[2 * i] = static_cast<std::uint8_t>(word >> 8);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(word & 0xFF);
    }
    return bytes;
}

ImagePalette palette_of_file(std::span<const std::uint8_t, palette_file_size> file,
                             PaletteFormat format) {
    ImagePalette palette{};
    for (std::size_t i = 0; i < palette_file_colours; ++i) {
        // The bytes widen to int before the shift, so the high byte keeps its bits.
        const auto word = static_cast<PaletteWord>(file[2 * i] << 8 | file[2 * i + 1]);
        const Rgb colour = decode_colour(format, word);
        palette[3 * i] = colour.red;
        palette[3 * i + 1] = colour.green;
        palette[3 * i + 2] = colour.blue;
    }
    return palette;
}

WriteOutcome write_palette_file(const char* name, const ImagePalette& palette,
                                PaletteFormat format) {
    return write_file(name, palette_file_bytes(palette, format));
}

} // namespace kit
