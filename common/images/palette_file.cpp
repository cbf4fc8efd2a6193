/*
 * Packs palette entries into 16-bit words of 4 bits a channel and writes them out as a file of
 * palette_file_size bytes.
 */
#include "palette_file.h"

namespace kit {

PaletteWord palette_word(const ImagePalette& palette, std::size_t index) {
    const unsigned red = palette[3 * index] >> 4;
    const unsigned green = palette[3 * index + 1] >> 4;
    const unsigned blue = palette[3 * index + 2] >> 4;
    // (0xF8, 0x80, 0x1F) keeps 0xF, 0x8 and 0x1 and gives 0xF810; the lowest 4 bits stay zero.
    return static_cast<PaletteWord>((red & 0xF) << 12 | (green & 0xF) << 8 | (blue & 0xF) << 4);
}

std::array<std::uint8_t, palette_file_size> palette_file_bytes(const ImagePalette& palette) {
    std::array<std::uint8_t, palette_file_size> bytes{};
    for (std::size_t i = 0; i < palette_file_size / 2; ++i) {
        const PaletteWord word = palette_word(palette, i);
        // High byte first whatever the host's byte order: 0xF810 is stored as F8, 10.
        bytes[2 * i] = static_cast<std::uint8_t>(word >> 8);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(word & 0xFF);
    }
    return bytes;
}

std::string take_palette_name(int argc, const char* const* argv, int position) {
    // A missing argument returns empty without the message that an empty one prints.
    if (argc <= position) {
        return {};
    }
    std::string name = argv[position];
    if (name.empty()) {
        std::fputs("Palette will not be saved.\n", stdout);
    }
    return name;
}

WriteOutcome write_palette_file(const std::string& name, const ImagePalette& palette) {
    return write_file(name.c_str(), palette_file_bytes(palette));
}

} // namespace kit
