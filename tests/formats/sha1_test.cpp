// SHA-1 against the standard's test vectors, and lengths on both sides of
// the padding's edge against digests that sha1sum gives.
#include "sha1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(Sha1, GivesTheDigestsOfTheStandardTestVectors) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
         "lmnopqrsmnopqrstnopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::sha1_hex(bytes_of(c.message)), c.digest) << c.message.size() << " bytes";
    }
}

// 55 bytes take one padded block, 56 and 63 two, 64 a whole block and a
// block of padding alone.
TEST(Sha1, PadsEveryLengthAroundTheEdgeOfABlock) {
    const struct {
        std::size_t length;
        const char* digest;
    } cases[] = {
        {55, "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {56, "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {63, "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        {64, "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::sha1_hex(bytes_of(std::string(c.length, 'a'))), c.digest) << c.length;
    }
}

} // namespace
