#include "palette_file.h"

namespace kit {

PaletteWord palette_word(const ImagePalette& palette, std::size_t index) {
    const unsigned red = palette[3 * index] >> 4;
    const unsigned green = palette[3 * index + 1] >> 4;
    const unsigned blue = palette[3 * index + 2] >> 4;
    return static_cast<PaletteWord>((red & 0xF) << 12 | (green & 0xF) << 8 | (blue & 0xF) << 4);
}

PaletteFile palette_file_bytes(const ImagePalette& palette) {
    PaletteFile bytes{};
    for (std::size_t i = 0; i < palette_file_colours; ++i) {
        const PaletteWord word = palette_word(palette, i);
        bytes[2 * i] = static_cast<std::uint8_t>(word >> 8);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(word & 0xFF);
    }
    return bytes;
}

// A word's first byte holds red in its high nibble and green in its low
// nibble, the second byte blue in its high nibble.
ImagePalette palette_of_file(std::span<const std::uint8_t, palette_file_size> file) {
    ImagePalette palette{};
    for (std::size_t i = 0; i < palette_file_colours; ++i) {
        const unsigned first = file[2 * i];
        const unsigned second = file[2 * i + 1];
        palette[3 * i] = static_cast<std::uint8_t>((first >> 4) * 17);
        palette[3 * i + 1] = static_cast<std::uint8_t>((first & 0xF) * 17);
        palette[3 * i + 2] = static_cast<std::uint8_t>((second >> 4) * 17);
    }
    return palette;
}

WriteOutcome write_palette_file(const char* name, const ImagePalette& palette) {
    return write_file(name, palette_file_bytes(palette));
}

} // namespace kit
