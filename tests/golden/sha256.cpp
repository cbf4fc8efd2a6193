/*
 * Computes a SHA-256 digest in one call and returns it as text. sha256_hex feeds whole 64-byte
 * blocks to compress, which updates the eight-word state in place, and then gives the 0 to 63
 * bytes left over to compress_padded_tail for the last one or two blocks. The state carries over
 * from block to block, so the blocks must go in message order. The word sums rely on unsigned
 * arithmetic wrapping at 32 bits.
 */
#include "sha256.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace golden {

namespace {

// Round i of compress adds entry i, so the order matters as much as the values.
constexpr std::array<std::uint32_t, 64> round_constants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

using State = std::array<std::uint32_t, 8>;
using Block = std::array<std::uint8_t, 64>;

// The count must be 1 to 31: at 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
std::uint32_t rotate_right(std::uint32_t value, int count) {
    return (value >> count) | (value << (32 - count));
}

// The message schedule takes the block as sixteen words, high byte first.
std::array<std::uint32_t, 64> schedule_of(const Block& block) {
    std::array<std::uint32_t, 64> words{};
    for (std::size_t i = 0; i < 16; ++i) {
        // Widened before the shift, since a byte of 0x80 or more moved up by 24 would not fit a
        // signed int. Bytes 61 62 63 80 (hex) give 0x61626380.
        words[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
                   std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    }
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t s0 =
            rotate_right(words[i - 15], 7) ^ rotate_right(words[i - 15], 18) ^ (words[i - 15] >> 3);
        const std::uint32_t s1 =
            rotate_right(words[i - 2], 17) ^ rotate_right(words[i - 2], 19) ^ (words[i - 2] >> 10);
        // Reaches back 2, 7, 15 and 16 words, hence the start at 16 and the rising order.
        words[i] = words[i - 16] + s0 + words[i - 7] + s1;
    }
    return words;
}

void compress(State& state, const Block& block) {
    const std::array<std::uint32_t, 64> words = schedule_of(block);
    State v = state;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t s1 =
            rotate_right(v[4], 6) ^ rotate_right(v[4], 11) ^ rotate_right(v[4], 25);
        const std::uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
        const std::uint32_t t1 = v[7] + s1 + choice + round_constants[i] + words[i];
        const std::uint32_t s0 =
            rotate_right(v[0], 2) ^ rotate_right(v[0], 13) ^ rotate_right(v[0], 22);
        const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        const std::uint32_t t2 = s0 + majority;
        // The list is built from the old values before it is assigned, so the words move down one
        // place without a temporary.
        v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (std::size_t i = 0; i < 8; ++i) {
        state[i] += v[i];
    }
}

// The message is followed by the byte 0x80, zeros up to 8 bytes short of a
// whole block, and its length in bits as 8 bytes, high byte first.
void compress_padded_tail(State& state, std::span<const std::uint8_t> tail, std::uint64_t length) {
    Block block{};
    std::copy(tail.begin(), tail.end(), block.begin());
    block[tail.size()] = 0x80;
    // The length needs bytes 56 to 63. A tail of 55 bytes still leaves room after its 0x80; one of
    // 56 needs a second block.
    if (tail.size() >= 56) {
        compress(state, block);
        block = {};
    }
    // The length of the whole message, not of the tail.
    const std::uint64_t bits = length * 8;
    for (std::size_t i = 0; i < 8; ++i) {
        block[63 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    compress(state, block);
}

} // namespace

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
    State state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::size_t done = 0;
    for (; bytes.size() - done >= 64; done += 64) {
        Block block;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(done), 64, block.begin());
        compress(state, block);
    }
    // Runs for empty input too, which is a single block of padding.
    compress_padded_tail(state, bytes.subspan(done), bytes.size());
    std::string hex;
    for (const std::uint32_t word : state) {
        // Eight digits and the terminating zero; the padding to eight keeps a word's leading
        // zeros.
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(word));
        hex += digits;
    }
    return hex;
}

} // namespace golden
