/*
 * Moves colours between a palette RAM image's bytes and Rgb values. Words are found by their
 * place, and the palette format's codec does the conversion. Loading a file goes through a byte
 * buffer, a length check and then the same decoding that an image in memory gets. The bank and
 * word accessors check no bounds, so callers must pass a place the image holds.
 */
#include "palette_ram.h"

#include <algorithm>
#include <vector>

namespace kit {

bool is_palette_ram_length(std::uint64_t length) {
    return length > 0 && length % palette_bank_bytes == 0;
}

std::span<const std::uint8_t, palette_bank_bytes>
palette_ram_bank(std::span<const std::uint8_t> ram, std::size_t bank) {
    return ram.subspan(palette_bank_offset(bank)).first<palette_bank_bytes>();
}

std::span<std::uint8_t, palette_bank_bytes> palette_ram_bank(std::span<std::uint8_t> ram,
                                                             std::size_t bank) {
    return ram.subspan(palette_bank_offset(bank)).first<palette_bank_bytes>();
}

std::uint16_t palette_ram_word(std::span<const std::uint8_t> ram, std::size_t place) {
    const std::size_t at = place * palette_word_bytes;
    return static_cast<std::uint16_t>(ram[at] << 8 | ram[at + 1]);
}

void put_palette_ram_word(std::span<std::uint8_t> ram, std::size_t place, std::uint16_t word) {
    const std::size_t at = place * palette_word_bytes;
    ram[at] = static_cast<std::uint8_t>(word >> 8);
    ram[at + 1] = static_cast<std::uint8_t>(word & 0xFFu);
}

void put_palette_ram_colour(std::span<std::uint8_t> ram, std::size_t place, PaletteFormat format,
                            Rgb colour) {
    put_palette_ram_word(ram, place, encode_colour(format, colour));
}

PaletteRam read_palette_ram(std::span<const std::uint8_t> ram, PaletteFormat format,
                            std::size_t most_banks) {
    PaletteRam colours;
    // The smallest of the three limits keeps the loop inside both the image and the fixed colour
    // array. Bytes after the last whole bank are ignored: 70 bytes hold two banks.
    colours.banks = std::min(
        {palette_ram_banks(ram.size()), most_banks, static_cast<std::size_t>(palette_banks)});
    for (std::size_t place = 0; place < colours.banks * palette_bank_colours; ++place) {
        colours.colours[place] = decode_colour(format, palette_ram_word(ram, place));
    }
    return colours;
}

PaletteRamLoad load_palette_ram(const char* name, PaletteFormat format, std::size_t most_banks,
                                PaletteRam& ram) {
    const std::size_t banks = std::min(most_banks, static_cast<std::size_t>(palette_banks));
    // The buffer has room for only the banks wanted, so a longer file is read only in part.
    std::vector<std::uint8_t> file(palette_bank_offset(banks));
    const FileRead read = read_file_prefix(name, file);
    if (read.outcome != ReadOutcome::ok) {
        // On this return and the next one, the caller's ram is left as it was.
        return {read.outcome, true};
    }
    // The test uses the file's size, not the number of bytes read, so a bad tail beyond the wanted
    // banks still rejects the file.
    if (!is_palette_ram_length(read.size)) {
        return {ReadOutcome::ok, false};
    }
    // Cutting the buffer to the bytes read keeps its zero-filled remainder from counting as banks.
    ram = read_palette_ram(std::span(file).first(read.length), format, banks);
    return {};
}

} // namespace kit
