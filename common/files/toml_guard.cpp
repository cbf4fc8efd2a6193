#include "toml_guard.h"

#include <string>
#include <vector>

namespace kit {

namespace {

// The scan's place in the text, with its line and column.
struct Cursor {
    std::string_view text;
    std::size_t at = 0;
    std::uint32_t line = 1;
    std::uint32_t column = 1;

    bool ended() const { return at >= text.size(); }
    char peek(std::size_t ahead = 0) const {
        return at + ahead < text.size() ? text[at + ahead] : '\0';
    }
    bool starts(std::string_view what) const { return text.substr(at).starts_with(what); }
    void step() {
        if (text[at] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        ++at;
    }
    void step(std::size_t count) {
        for (std::size_t i = 0; i < count && !ended(); ++i) {
            step();
        }
    }
};

// A multi-line string may end in one or two quotes of its own before its
// closing three: `"""a""""` holds `a"`.
void skip_closing_quotes(Cursor& cursor, bool multiline, char quote) {
    for (int extra = 0; multiline && extra < 2 && cursor.peek() == quote; ++extra) {
        cursor.step();
    }
}

// Steps over a string that starts at the cursor: basic ("...") with its
// escapes, literal ('...'), or either kind of multi-line string. A string
// left open runs to the end; the parser then says so itself.
void skip_string(Cursor& cursor) {
    const char quote = cursor.peek();
    const std::string_view triple = quote == '"' ? "\"\"\"" : "'''";
    const bool multiline = cursor.starts(triple);
    cursor.step(multiline ? 3 : 1);
    while (!cursor.ended()) {
        const char c = cursor.peek();
        if (quote == '"' && c == '\\') {
            cursor.step(2);
        } else if (multiline && cursor.starts(triple)) {
            // The closing quotes may follow one or two quotes of the string's
            // own: the run ends it whole, as the parser reads it.
            std::size_t run = 3;
            while (run < 5 && cursor.peek(run) == quote) {
                ++run;
            }
            cursor.step(run);
            return;
        } else if (!multiline && c == quote) {
            cursor.step();
            return;
        } else if (!multiline && c == '\n') {
            return;
        } else {
            cursor.step();
        }
    }
}

void skip_comment(Cursor& cursor) {
    while (!cursor.ended() && cursor.peek() != '\n') {
        cursor.step();
    }
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool is_ascii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

// Steps over a string as skip_string does, and gives the place of a
// character that is not ASCII after a backslash of a multi-line basic
// string: an escape's, or the first after the blanks and line breaks a
// line-ending backslash takes away.
std::optional<TomlCharacterSlip> scan_string(Cursor& cursor) {
    if (!cursor.starts("\"\"\"")) {
        skip_string(cursor);
        return std::nullopt;
    }
    cursor.step(3);
    while (!cursor.ended()) {
        if (cursor.starts("\"\"\"")) {
            cursor.step(3);
            skip_closing_quotes(cursor, true, '"');
            return std::nullopt;
        }
        if (cursor.peek() != '\\') {
            cursor.step();
            continue;
        }
        cursor.step();
        const bool escape = !cursor.ended() && !is_blank(cursor.peek());
        while (!cursor.ended() && is_blank(cursor.peek())) {
            cursor.step();
        }
        if (!cursor.ended() && !is_ascii(cursor.peek())) {
            return TomlCharacterSlip{cursor.line, cursor.column, TomlCharacter::after_backslash};
        }
        // An escape's character is stepped over (`\"` does not close the
        // string); after a line-ending backslash, a backslash may start
        // the next.
        if (escape) {
            cursor.step();
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<TomlSlip> find_brace_in_list(std::string_view text) {
    Cursor cursor{text};
    // The open lists ('[') and inline tables ('{') of the value being read.
    std::vector<char> open;
    bool line_start = true;  // nothing but blanks before, on this line, outside values
    bool in_header = false;  // a table's name: [name] or [[name]]
    bool value_next = false; // a list has just opened, or a comma has just passed in one
    while (!cursor.ended()) {
        const char c = cursor.peek();
        if (c == '"' || c == '\'') {
            skip_string(cursor);
            value_next = false;
            line_start = false;
            continue;
        }
        if (c == '#') {
            skip_comment(cursor);
            continue;
        }
        if (is_blank(c)) {
            if (c == '\n' && open.empty()) {
                line_start = true;
                in_header = false;
            }
            cursor.step();
            continue;
        }
        if (in_header) {
            cursor.step();
            continue;
        }
        if (c == '[' && open.empty() && line_start) {
            in_header = true;
            cursor.step();
            continue;
        }
        line_start = false;
        if (c == '}' && value_next && !open.empty() && open.back() == '[') {
            return TomlSlip{cursor.line, cursor.column,
                            "expected a value or ']' in a list, saw '}'"};
        }
        value_next = false;
        if (c == '[' || c == '{') {
            open.push_back(c);
            value_next = c == '[';
        } else if ((c == ']' || c == '}') && !open.empty()) {
            open.pop_back();
        } else if (c == ',' && !open.empty() && open.back() == '[') {
            value_next = true;
        }
        cursor.step();
    }
    return std::nullopt;
}

namespace {

// What the parser reads next, as far as the characters it classifies go.
enum class Reading { key, bare_key, value, bare_value, after, header };

// Where the scan of a text for characters the parser is not given stands:
// what the parser reads next, and the lists ('[') and inline tables ('{')
// open around it.
struct CharacterScan {
    Reading reading = Reading::key;
    std::vector<char> open;
    std::size_t value_start = 0; // where the bare value being read starts
    std::uint32_t value_line = 0;
    std::uint32_t value_column = 0;
};

bool is_bare_key_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// A character that ends a value, a key or a table's name, or opens one:
// what it makes the parser read next.
void take_punctuation(CharacterScan& scan, char c) {
    const char inner = scan.open.empty() ? '\0' : scan.open.back();
    if (c == '[' && scan.reading == Reading::value) {
        scan.open.push_back('[');
    } else if (c == '[' && scan.reading == Reading::key && scan.open.empty()) {
        scan.reading = Reading::header;
    } else if (c == '{' && scan.reading == Reading::value) {
        scan.open.push_back('{');
        scan.reading = Reading::key;
    } else if ((c == ']' && inner == '[') || (c == '}' && inner == '{')) {
        scan.open.pop_back();
        scan.reading = Reading::after;
    } else if (c == ']' && scan.reading == Reading::header) {
        scan.reading = Reading::after;
    } else if (c == ',') {
        scan.reading = inner == '{' ? Reading::key : Reading::value;
    } else if (c == '=') {
        scan.reading = Reading::value;
    } else if (c == '.' && scan.reading != Reading::after) {
        scan.reading = scan.reading == Reading::header ? Reading::header : Reading::key;
    }
}

// A table's name, after its '[' or "[[" and blanks, starts with a key, a
// quote or (an empty name, which the parser refuses itself) ']'.
std::optional<TomlCharacterSlip> check_table_name(Cursor& cursor) {
    if (cursor.peek() == '[') {
        cursor.step();
    }
    while (cursor.peek() == ' ' || cursor.peek() == '\t') {
        cursor.step();
    }
    const char c = cursor.peek();
    if (cursor.ended() || !is_ascii(c) || is_bare_key_character(c) || c == '"' || c == '\'' ||
        c == ']') {
        return std::nullopt;
    }
    return TomlCharacterSlip{cursor.line, cursor.column, TomlCharacter::table_name};
}

// What ends a value for the parser: a blank or a line break (form feed and
// vertical tab among them), ']', '}', ',' or a comment.
bool ends_value(char c) {
    return c == ' ' || c == '\t' || (c >= '\n' && c <= '\r') || c == ']' || c == '}' || c == ',' ||
           c == '#';
}

// A bare value of ten characters (its '_' left out) that starts with a
// digit and has '-' fifth and eighth reads as a date; after one space, the
// parser reads a digit as the start of its time, and a time of that one
// digit before the value's end takes it to a check it holds for always true.
bool is_time_cut_short(std::string_view text, std::size_t start, std::size_t space) {
    std::string date;
    for (std::size_t i = start; i < space && date.size() <= 10; ++i) {
        if (text[i] != '_') {
            date += text[i];
        }
    }
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return date.size() == 10 && digit(date[0]) && date[4] == '-' && date[7] == '-' &&
           space + 2 < text.size() && digit(text[space + 1]) && ends_value(text[space + 2]);
}

// A bare value that starts with a date and a 'T' (its '_' left out) takes
// the parser to its time, whose first character it holds for a digit.
bool is_time_missing(std::string_view value) {
    std::string date;
    for (const char c : value) {
        if (c != '_' && date.size() < 12) {
            date += c;
        }
    }
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return date.size() >= 11 && digit(date[0]) && date[4] == '-' && date[7] == '-' &&
           (date[10] == 'T' || date[10] == 't') && (date.size() == 11 || !digit(date[11]));
}

std::optional<TomlCharacterSlip> check_value_end(const CharacterScan& scan, std::string_view text,
                                                 std::size_t end) {
    if (scan.reading != Reading::bare_value ||
        !is_time_missing(text.substr(scan.value_start, end - scan.value_start))) {
        return std::nullopt;
    }
    return TomlCharacterSlip{scan.value_line, scan.value_column, TomlCharacter::time_cut_short};
}

} // namespace

// The parser reads a bare value (a number, a date, true) up to a blank, a
// comment, ']', '}' or ',', quotes and brackets included, and classifies
// each of its characters; a quote opens a string only where a key, a value
// or a part of a table's name starts.
std::optional<TomlCharacterSlip> find_unsafe_character(std::string_view text) {
    Cursor cursor{text};
    CharacterScan scan;
    while (!cursor.ended()) {
        const char c = cursor.peek();
        const bool bare = scan.reading == Reading::bare_value || scan.reading == Reading::bare_key;
        if (ends_value(c)) {
            if (const std::optional<TomlCharacterSlip> slip =
                    check_value_end(scan, text, cursor.at)) {
                return slip;
            }
        }
        if (!is_ascii(c)) {
            return TomlCharacterSlip{cursor.line, cursor.column, TomlCharacter::outside_strings};
        }
        if (c == '\n' || is_blank(c) || c == '#') {
            if (scan.reading == Reading::bare_value && c == ' ' &&
                is_time_cut_short(text, scan.value_start, cursor.at)) {
                return TomlCharacterSlip{cursor.line, cursor.column + 1,
                                         TomlCharacter::time_cut_short};
            }
            if (bare) {
                scan.reading = Reading::after;
            }
            if (c == '\n' && scan.open.empty()) {
                scan.reading = Reading::key;
            }
            if (c == '#') {
                skip_comment(cursor);
            } else {
                cursor.step();
            }
            continue;
        }
        if (scan.reading == Reading::bare_value && c != ']' && c != '}' && c != ',') {
            cursor.step();
            continue;
        }
        if (scan.reading == Reading::bare_key && is_bare_key_character(c)) {
            cursor.step();
            continue;
        }
        if ((c == '"' || c == '\'') && scan.reading != Reading::after) {
            if (const std::optional<TomlCharacterSlip> slip = scan_string(cursor)) {
                return slip;
            }
            if (scan.reading == Reading::value) {
                scan.reading = Reading::after;
            }
            continue;
        }
        if (scan.reading == Reading::value && c != '[' && c != '{' && c != ']' && c != '}' &&
            c != ',') {
            scan.reading = Reading::bare_value;
            scan.value_start = cursor.at;
            scan.value_line = cursor.line;
            scan.value_column = cursor.column;
        } else if (scan.reading == Reading::key && is_bare_key_character(c)) {
            scan.reading = Reading::bare_key;
        } else {
            // A bare key ends where a dot or '=' follows, a bare value
            // where its list or table goes on or closes.
            if (scan.reading == Reading::bare_key) {
                scan.reading = Reading::key;
            } else if (bare) {
                scan.reading = Reading::after;
            }
            const bool header = scan.reading == Reading::key && scan.open.empty() && c == '[';
            take_punctuation(scan, c);
            if (header) {
                cursor.step();
                if (const std::optional<TomlCharacterSlip> slip = check_table_name(cursor)) {
                    return slip;
                }
                continue;
            }
        }
        cursor.step();
    }
    return check_value_end(scan, text, text.size());
}

} // namespace kit
