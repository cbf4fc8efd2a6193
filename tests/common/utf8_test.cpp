// UTF-8 read as characters: each well-formed sequence one code point, any
// other byte U+FFFD, and every code point written back as the same bytes.
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The replacement counts bytes, not broken sequences: E2 82 without its third byte gives two
// U+FFFD, and F4 90 80 80, one past the last code point, gives four.
TEST(Utf8, ReadsEachWellFormedSequenceAsOneCharacterAndAnyOtherByteAsTheReplacement) {
    // The literal with the lone 80 is split before `B`, which would otherwise be read as another
    // hex digit of the escape.
    const struct {
        const char* what;
        std::string bytes;
        std::u32string characters;
    } cases[] = {
        {"ASCII", "A z~", U"A z~"},
        {"two bytes whose first byte is alike", "\xC3\x80\xC3\x89", U"\u00C0\u00C9"},
        {"three and four bytes", "\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u20AC\U0001F600"},
        {"a continuation byte alone",
         "A\x80"
         "B",
         U"A\uFFFDB"},
        {"a sequence cut short", "A\xE2\x82", U"A\uFFFD\uFFFD"},
        {"an overlong form", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(kit::utf8_characters(test.bytes), test.characters) << test.what;
    }
}

TEST(Utf8, WritesEveryLengthOfSequenceBackAsItWasRead) {
    // These are the edges of each length: 7F ends one byte, 80 to 7FF take two, 800 to FFFF three,
    // and 10000 to 10FFFF four.
    for (const char32_t c :
         {U'\x7F', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
        const std::string bytes = kit::utf8_of(c);
        EXPECT_EQ(kit::utf8_characters(bytes), std::u32string(1, c)) << static_cast<unsigned>(c);
    }
}

} // namespace
