#include "toml_guard.h"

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

} // namespace kit
