// The state of the pre-scan of a manifest's text, shared by the scan of
// the text around strings and the scan of the strings.
#pragma once

#include "manifest.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace packark::scanning {

// A character that is not ASCII may stand only inside strings and comments.
// Elsewhere the parser tests it for a Unicode blank, a test that is not
// defined for some characters; it does so as well after a backslash in a
// multi-line string, where it also skips blanks. Such text is refused
// before it is parsed: outside strings and comments it is not TOML anyway.
//
// The scan follows the parser far enough to know where strings are: a quote
// opens one where a key or a value starts, but inside a word of a value
// (a number, a date, or a mistake) the parser reads up to the next blank,
// ']', '}', ',' or '#', quotes and all.
enum class Expect { key, value, after_value };
enum class Inside { text, word, comment, basic, literal, multi_line_basic, multi_line_literal };

struct Scan {
    std::string_view text;
    std::size_t at = 0;
    std::uint32_t line = 1;
    Inside inside = Inside::text;
    Expect expect = Expect::key;
    Expect after_string = Expect::key; // what follows the string being scanned
    std::vector<char> open{};          // the arrays '[' and inline tables '{' around
    std::size_t items = 0;             // the '[', '{', ',' and '=' so far
    std::optional<ManifestProblem> problem{};
};

inline bool is_ascii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

inline bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

inline bool is_blank_or_break(char c) {
    return is_blank(c) || c == '\n';
}

inline bool ends_a_word(char c) {
    return is_blank_or_break(c) || c == ']' || c == '}' || c == ',' || c == '#';
}

inline bool at_end(const Scan& scan) {
    return scan.at >= scan.text.size();
}

inline char next_char(const Scan& scan) {
    return scan.text[scan.at];
}

inline bool scan_starts(const Scan& scan, std::string_view what) {
    return scan.text.substr(scan.at).starts_with(what);
}

inline char take(Scan& scan) {
    const char c = scan.text[scan.at++];
    if (c == '\n') {
        ++scan.line;
    }
    return c;
}

// The steps inside a string or a comment, one character or escape at a
// time: a single-line string of `quote`, with escapes or without, the two
// multi-line strings and a comment.
void scan_single_line(Scan& scan, char quote, bool escapes);
void scan_multi_line_basic(Scan& scan);
void scan_multi_line_literal(Scan& scan);
void scan_comment(Scan& scan);

} // namespace packark::scanning
