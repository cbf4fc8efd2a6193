#include "toml_words.h"

#include <algorithm>
#include <array>

namespace kit {

namespace {

// The parser's description as the end of a sentence.
std::string sentence(std::string_view text) {
    std::string shown = printable_text(text);
    while (!shown.empty() && (shown.back() == '.' || shown.back() == ' ')) {
        shown.pop_back();
    }
    return shown;
}

// The parser's words for what it met and the kit's for the mistakes users
// make most: a word without quotes, a string left open, a key given twice,
// a table named twice, a table's name left open, a line that ends inside a
// value, a key without '=', a '}' where a list expects a value.
struct SyntaxWords {
    std::string_view parser;
    const char* kit;
};
constexpr std::array<SyntaxWords, 10> syntax_words = {{
    {"in a list, saw '}'", "a list holds values, each after '[' or a comma, and ends in ']'"},
    {"expected value, saw", "a value must follow '=' on its line"},
    {"could not determine value type",
     "a value must be a string in quotes (\"auto\"), a number, true, false, a list or a table"},
    {"control characters other than TAB",
     "a string must end in its closing quote on the line it starts and hold no control "
     "character but tab"},
    {"cannot redefine existing table", "a table is named twice; give each table once"},
    {"cannot redefine existing", "a key or a table is given twice"},
    {"expected ']', saw", "a table's name must end in ']' on its line"},
    {"encountered end-of-file", "the file ends inside a value or a table's name"},
    {"expected '=', saw", "a key must be followed by '=' and its value"},
    {"expected a comment or whitespace", "only a comment may follow a value on its line"},
}};

} // namespace

std::string printable_text(std::string_view text) {
    std::string shown(text);
    std::replace_if(
        shown.begin(), shown.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, '?');
    return shown;
}

std::string toml_syntax_text(std::string_view description) {
    for (const SyntaxWords& words : syntax_words) {
        if (description.find(words.parser) != std::string_view::npos) {
            return std::string(words.kit) + " (" + sentence(description) + ")";
        }
    }
    return "this is not TOML (" + sentence(description) + ")";
}

std::string toml_character_text(TomlCharacter where) {
    switch (where) {
    case TomlCharacter::outside_strings:
        return "a character outside strings and comments is not ASCII";
    case TomlCharacter::after_backslash:
        return "a character that is not ASCII follows a backslash in a multi-line string";
    case TomlCharacter::time_cut_short:
        return "a date's time must follow it whole, as in 1979-05-27 07:32:00";
    case TomlCharacter::table_name:
        return "a table's name must be a key (letters, digits, '_' and '-') or a string in quotes";
    }
    return {};
}

} // namespace kit
