/*
 * Converts between UTF-8 bytes and code points in both directions. Decoding sorts each lead byte
 * into a length and its payload bits, folds in the continuation bytes, then checks the result;
 * ill-formed input yields U+FFFD instead of an error. Encoding picks the length from the code
 * point's size alone.
 */
#include "utf8.h"

#include <cstdint>

namespace kit {

namespace {

constexpr char32_t replacement = 0xFFFD;

// The length of the sequence that `lead` starts and the bits it gives, or 0.
struct Lead {
    std::size_t length;
    char32_t bits;
    char32_t least; // the smallest code point of that length (shorter forms are ill-formed)
};

Lead lead_of(unsigned char lead) {
    if (lead < 0x80) {
        return {1, lead, 0};
    }
    if ((lead & 0xE0u) == 0xC0u) {
        return {2, lead & 0x1Fu, 0x80};
    }
    if ((lead & 0xF0u) == 0xE0u) {
        return {3, lead & 0x0Fu, 0x800};
    }
    if ((lead & 0xF8u) == 0xF0u) {
        return {4, lead & 0x07u, 0x10000};
    }
    // Continuation bytes (0x80 to 0xBF) and 0xF8 upwards start no sequence; length 0 marks them.
    return {0, 0, 0};
}

} // namespace

std::u32string utf8_characters(std::string_view text) {
    std::u32string characters;
    std::size_t at = 0;
    while (at < text.size()) {
        const Lead lead = lead_of(static_cast<unsigned char>(text[at]));
        char32_t character = lead.bits;
        // Checked before the loop, so a sequence cut off by the text's end is never read past it.
        bool formed = lead.length != 0 && at + lead.length <= text.size();
        for (std::size_t i = 1; formed && i < lead.length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            formed = (next & 0xC0u) == 0x80u;
            // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            character = character << 6 | (next & 0x3Fu);
        }
        // C0 80 decodes to 0, below the 0x80 that two bytes need, so it is refused.
        formed = formed && character >= lead.least && character <= 0x10FFFF &&
                 (character < 0xD800 || character > 0xDFFF);
        characters.push_back(formed ? character : replacement);
        // After a failure only one byte is passed, so a good character right behind a broken lead
        // is still read.
        at += formed ? lead.length : 1;
    }
    return characters;
}

std::string utf8_of(char32_t character) {
    const auto c = static_cast<std::uint32_t>(character);
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0u | c >> 6);
        bytes += static_cast<char>(0x80u | (c & 0x3Fu));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0u | c >> 12);
        bytes += static_cast<char>(0x80u | (c >> 6 & 0x3Fu));
        bytes += static_cast<char>(0x80u | (c & 0x3Fu));
    } else {
        bytes += static_cast<char>(0xF0u | c >> 18);
        bytes += static_cast<char>(0x80u | (c >> 12 & 0x3Fu));
        bytes += static_cast<char>(0x80u | (c >> 6 & 0x3Fu));
        bytes += static_cast<char>(0x80u | (c & 0x3Fu));
    }
    return bytes;
}

} // namespace kit
