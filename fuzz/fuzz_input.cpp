/*
 * Turns raw fuzz bytes into the fields of a converter run or a split, and turns such fields back
 * into bytes for the seeds. Each reading function has a writing partner that must keep the same
 * field order and widths, or seeds would no longer mean what their names say. Reading accepts
 * input of any length, because missing bytes count as 0 and a short field is cut.
 */
#include "fuzz_input.h"

#include <algorithm>

namespace kit_fuzz {

namespace {

// Takes bytes off the front of the input; past its end every byte reads as 0.
struct Reader {
    std::span<const std::uint8_t> rest;

    std::uint8_t byte() {
        if (rest.empty()) {
            return 0;
        }
        const std::uint8_t value = rest.front();
        rest = rest.subspan(1);
        return value;
    }

    // An unsigned value of `count` bytes, low byte first.
    std::uint32_t little_endian(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value |= std::uint32_t{byte()} << (8 * i);
        }
        return value;
    }

    std::span<const std::uint8_t> take(std::size_t count) {
        // A length beyond the end is clipped to what is left, since `first` must not be asked for
        // more.
        const std::span<const std::uint8_t> taken = rest.first(std::min(count, rest.size()));
        rest = rest.subspan(taken.size());
        return taken;
    }
};

void put_little_endian(Bytes& out, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i) & 0xFF));
    }
}

void append(Bytes& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

constexpr std::uint8_t rom_exists_bit = 1;
constexpr std::uint8_t palette_named_bit = 2;
constexpr std::uint8_t same_rom_file_bit = 4;

} // namespace

ConverterInput read_converter_input(std::span<const std::uint8_t> data) {
    Reader reader{data};
    ConverterInput input;
    const std::uint8_t choices = reader.byte();
    input.rom_exists = (choices & rom_exists_bit) != 0;
    input.palette_named = (choices & palette_named_bit) != 0;
    input.same_rom_file = (choices & same_rom_file_bit) != 0;
    input.offset_selector = reader.little_endian(4);
    input.rom = reader.take(reader.little_endian(2));
    // `rom` and `image` point into `data` and own nothing, so `data` must outlive the result.
    input.image = reader.rest;
    return input;
}

Bytes converter_input_bytes(const ConverterInput& input) {
    Bytes out;
    out.push_back(static_cast<std::uint8_t>((input.rom_exists ? rom_exists_bit : 0) |
                                            (input.palette_named ? palette_named_bit : 0) |
                                            (input.same_rom_file ? same_rom_file_bit : 0)));
    put_little_endian(out, input.offset_selector, 4);
    // The ROM content may be at most 65535 bytes: two bytes hold its length, and the reader would
    // take the excess as image.
    put_little_endian(out, static_cast<std::uint32_t>(input.rom.size()), 2);
    append(out, input.rom);
    append(out, input.image);
    return out;
}

std::int64_t offset_from(std::uint32_t selector, std::size_t capacity) {
    const auto room = static_cast<std::int64_t>(capacity);
    if (selector < 0x80000000u) {
        // The divisor is one more than the capacity so that the capacity itself can come out.
        return static_cast<std::int64_t>(selector) % (room + 1);
    }
    if (selector < 0xC0000000u) {
        return room + static_cast<std::int64_t>(selector - 0x80000000u);
    }
    // 0xC0000000 gives -1 and 0xFFFFFFFF gives -1073741824.
    return -1 - static_cast<std::int64_t>(selector - 0xC0000000u);
}

SplitInput read_split_input(std::span<const std::uint8_t> data) {
    Reader reader{data};
    SplitInput input;
    // Three bytes reach 16777215, so the modulo is what keeps the limit: 1048576 stays as it is
    // and 1048577 becomes 0.
    input.size = reader.little_endian(3) % (largest_split_size + 1);
    input.content = reader.rest;
    return input;
}

Bytes split_input_bytes(const SplitInput& input) {
    Bytes out;
    put_little_endian(out, static_cast<std::uint32_t>(input.size), 3);
    append(out, input.content);
    return out;
}

} // namespace kit_fuzz
