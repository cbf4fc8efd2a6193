/*
 * Computes SHA-1 over a buffer held whole in memory. sha1 feeds each full 64-byte block to
 * compress, then builds the padded tail in the same block buffer and compresses that too. compress
 * expands a block with schedule_of, runs 80 steps through mixed, and adds the result into the
 * five-word state, which is all that carries over from one block to the next. Blocks must
 * therefore go in order.
 */
#include "sha1.h"

#include <algorithm>

namespace kit {

namespace {

using State = std::array<std::uint32_t, 5>;
using Block = std::array<std::uint8_t, 64>;

constexpr State initial_state = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

// The count must be 1 to 31, since shifting a 32-bit value by 32 is undefined; the callers pass 1,
// 5 and 30.
std::uint32_t rotate_left(std::uint32_t value, int count) {
    return (value << count) | (value >> (32 - count));
}

// The block as sixteen words, high byte first, extended to eighty.
std::array<std::uint32_t, 80> schedule_of(const Block& block) {
    std::array<std::uint32_t, 80> words{};
    for (std::size_t i = 0; i < 16; ++i) {
        words[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
                   std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    }
    for (std::size_t i = 16; i < 80; ++i) {
        words[i] = rotate_left(words[i - 3] ^ words[i - 8] ^ words[i - 14] ^ words[i - 16], 1);
    }
    return words;
}

// The round function and constant of each of the four rounds of 20 steps.
std::uint32_t mixed(std::size_t step, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    if (step < 20) {
        // Each bit of b picks the bit of c when it is 1 and the bit of d when it is 0.
        return ((b & c) | (~b & d)) + 0x5A827999;
    }
    if (step < 40) {
        return (b ^ c ^ d) + 0x6ED9EBA1;
    }
    if (step < 60) {
        return ((b & c) | (b & d) | (c & d)) + 0x8F1BBCDC;
    }
    return (b ^ c ^ d) + 0xCA62C1D6;
}

void compress(State& state, const Block& block) {
    const std::array<std::uint32_t, 80> words = schedule_of(block);
    State v = state;
    for (std::size_t i = 0; i < 80; ++i) {
        // Sums wrap modulo 2^32, as the algorithm requires, and next is taken from the old v
        // before the words move along.
        const std::uint32_t next =
            rotate_left(v[0], 5) + mixed(i, v[1], v[2], v[3]) + v[4] + words[i];
        v = {next, v[0], rotate_left(v[1], 30), v[2], v[3]};
    }
    for (std::size_t i = 0; i < 5; ++i) {
        state[i] += v[i];
    }
}

} // namespace

Sha1Digest sha1(std::span<const std::uint8_t> bytes) {
    State state = initial_state;
    Block block{};
    std::size_t whole = bytes.size() / 64;
    for (std::size_t i = 0; i < whole; ++i) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(64 * i), 64, block.begin());
        compress(state, block);
    }
    // The last bytes, a 1 bit, zeros, and the length in bits as 8 bytes,
    // high byte first: one block, or two when the length does not fit.
    const std::span<const std::uint8_t> rest = bytes.subspan(64 * whole);
    // The buffer may still hold the last whole block, and stale bytes would spoil the zero
    // padding.
    block.fill(0);
    std::copy(rest.begin(), rest.end(), block.begin());
    block[rest.size()] = 0x80;
    // The length takes bytes 56 to 63. With 55 bytes left the 0x80 lands at 55 and all fits; with
    // 56 it lands at 56, where the length would overwrite it.
    if (rest.size() >= 56) {
        compress(state, block);
        block.fill(0);
    }
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (std::size_t i = 0; i < 8; ++i) {
        block[63 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    compress(state, block);
    Sha1Digest digest{};
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t k = 0; k < 4; ++k) {
            digest[4 * i + k] = static_cast<std::uint8_t>(state[i] >> (24 - 8 * k));
        }
    }
    return digest;
}

std::string sha1_hex(std::span<const std::uint8_t> bytes) {
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : sha1(bytes)) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

} // namespace kit
