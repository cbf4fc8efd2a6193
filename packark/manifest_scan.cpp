#include "manifest_scan.h"

#include "manifest_scan_state.h"

namespace packark {

namespace {

using namespace scanning;

bool in_array(const Scan& scan) {
    return !scan.open.empty() && scan.open.back() == '[';
}

// A line break ends a key-value pair, except inside an array.
void break_line(Scan& scan) {
    if (!in_array(scan)) {
        scan.expect = Expect::key;
    }
}

// Opens a string at a quote, if one starts here.
bool open_string(Scan& scan, Expect after) {
    const char quote = next_char(scan);
    if (quote != '"' && quote != '\'') {
        return false;
    }
    const bool multi_line = scan_starts(scan, quote == '"' ? "\"\"\"" : "'''");
    scan.at += multi_line ? 3 : 1;
    scan.inside = quote == '"' ? (multi_line ? Inside::multi_line_basic : Inside::basic)
                               : (multi_line ? Inside::multi_line_literal : Inside::literal);
    scan.after_string = after;
    return true;
}

bool is_bare_key_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// A table's name, after its '[' or '[[' and blanks, starts with a key, a
// quote or the ']' of an empty name. The parser takes any other ASCII
// character for the start of a key all the same, a case it does not define:
// such text is refused before it is parsed. A character that is not ASCII
// is refused as one.
void check_table_name(Scan& scan) {
    std::size_t at = scan.at;
    if (at < scan.text.size() && scan.text[at] == '[') {
        ++at;
    }
    while (at < scan.text.size() && (scan.text[at] == ' ' || scan.text[at] == '\t')) {
        ++at;
    }
    const char c = at < scan.text.size() ? scan.text[at] : '\n';
    if (is_ascii(c) && !is_bare_key_character(c) && c != '"' && c != '\'' && c != ']') {
        scan.problem = ManifestProblem::bad_table_name;
    }
}

void scan_key(Scan& scan) {
    if (open_string(scan, Expect::key)) {
        return;
    }
    const char c = take(scan);
    if (c == '[' && scan.open.empty()) {
        check_table_name(scan);
    } else if (c == '=') {
        scan.expect = Expect::value;
    } else if (c == '#') {
        scan.inside = Inside::comment;
    } else if (c == '}' && !scan.open.empty()) {
        scan.open.pop_back();
        scan.expect = Expect::after_value;
    }
}

// Where a value or what follows it may stand: a comment, the end of a line
// and blanks are passed over; anything else is a word (a bare value, or
// more of one, such as the time of a date).
void scan_space_or_word(Scan& scan, char c) {
    if (c == '#') {
        take(scan);
        scan.inside = Inside::comment;
    } else if (c == '\n') {
        take(scan);
        break_line(scan);
    } else if (is_blank(c)) {
        take(scan);
    } else {
        scan.inside = Inside::word;
    }
}

void scan_value(Scan& scan) {
    if (open_string(scan, Expect::after_value)) {
        return;
    }
    const char c = next_char(scan);
    if (c == '[' || c == '{') {
        take(scan);
        scan.open.push_back(c);
        scan.expect = c == '[' ? Expect::value : Expect::key;
    } else if (c == ']' && in_array(scan)) {
        take(scan);
        scan.open.pop_back();
        scan.expect = Expect::after_value;
    } else {
        scan_space_or_word(scan, c);
    }
}

void scan_after_value(Scan& scan) {
    const char c = next_char(scan);
    if (c == ',' || c == ']' || c == '}') {
        take(scan);
        if (c == ',') {
            scan.expect = in_array(scan) ? Expect::value : Expect::key;
        } else if (!scan.open.empty()) {
            scan.open.pop_back();
        }
    } else {
        scan_space_or_word(scan, c);
    }
}

// Each table, list, list item and key the parser makes costs it about 100
// to 200 bytes whatever its text's length: their number is bounded, so that
// a manifest takes a bounded multiple of its size to read.
void count_item(Scan& scan, char c) {
    if (c == '[' || c == '{' || c == ',' || c == '=') {
        ++scan.items;
        if (scan.items > most_manifest_items) {
            scan.problem = ManifestProblem::too_many_items;
        }
    }
}

void scan_text(Scan& scan) {
    if (!is_ascii(next_char(scan))) {
        scan.problem = ManifestProblem::not_ascii;
        return;
    }
    count_item(scan, next_char(scan));
    if (scan.problem) {
        return;
    }
    switch (scan.expect) {
    case Expect::key:
        scan_key(scan);
        break;
    case Expect::value:
        scan_value(scan);
        break;
    case Expect::after_value:
        scan_after_value(scan);
        break;
    }
}

void scan_word(Scan& scan) {
    if (!is_ascii(next_char(scan))) {
        scan.problem = ManifestProblem::not_ascii;
    } else if (ends_a_word(next_char(scan))) {
        scan.inside = Inside::text;
        scan.expect = Expect::after_value;
    } else {
        take(scan);
    }
}

void scan_step(Scan& scan) {
    switch (scan.inside) {
    case Inside::text:
        scan_text(scan);
        break;
    case Inside::word:
        scan_word(scan);
        break;
    case Inside::comment:
        scan_comment(scan);
        break;
    case Inside::basic:
        scan_single_line(scan, '"', true);
        break;
    case Inside::literal:
        scan_single_line(scan, '\'', false);
        break;
    case Inside::multi_line_basic:
        scan_multi_line_basic(scan);
        break;
    case Inside::multi_line_literal:
        scan_multi_line_literal(scan);
        break;
    }
}

} // namespace

std::optional<ManifestError> check_ascii(std::string_view text) {
    Scan scan;
    scan.text = text;
    while (!at_end(scan) && !scan.problem) {
        scan_step(scan);
    }
    if (scan.problem) {
        return ManifestError{*scan.problem, scan.line, {}};
    }
    return std::nullopt;
}

} // namespace packark
