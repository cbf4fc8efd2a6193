// The one-line messages of a refused manifest.
#include "manifest.h"
#include "manifest_scan.h"

#include "names.h"

#include <algorithm>
#include <array>

namespace packark {

namespace {

// What a refusal may quote of the manifest's text: control characters would
// break the one line of the message, so they show as '?'. The manifest's
// own file name is shown as every name is.
std::string printable(std::string_view text) {
    std::string shown(text);
    std::replace_if(
        shown.begin(), shown.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, '?');
    return shown;
}

// The parser's description as the end of a sentence.
std::string sentence(std::string_view text) {
    std::string shown = printable(text);
    while (!shown.empty() && (shown.back() == '.' || shown.back() == ' ')) {
        shown.pop_back();
    }
    return shown;
}

// The parser's words for what it met and the kit's for the mistakes users
// make most: a word without quotes, a string left open, a key given twice,
// a table named twice, a table's name left open, a line that ends inside a
// value, a key without '='.
struct SyntaxWords {
    std::string_view parser;
    const char* kit;
};
constexpr std::array<SyntaxWords, 9> syntax_words = {{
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

// The kit's words for a syntax error, followed by the parser's own
// description where it names what was met: "a key or a table is given twice
// (Error while parsing key-value pair: cannot redefine existing string
// 'rom')". A description the kit has no words for is "this is not TOML".
std::string syntax_text(std::string_view description) {
    for (const SyntaxWords& words : syntax_words) {
        if (description.find(words.parser) != std::string_view::npos) {
            return std::string(words.kit) + " (" + sentence(description) + ")";
        }
    }
    return "this is not TOML (" + sentence(description) + ")";
}

std::string bank_text(const ManifestError& error) {
    if (error.other_line == static_cast<std::uint32_t>(text_layer_banks)) {
        return "bank " + error.subject + " is not one of the text layer's banks 0 to 63";
    }
    return "bank " + error.subject + " is not one of the banks 0 to 255";
}

} // namespace

std::string describe(const ManifestError& error, std::string_view manifest_name) {
    const std::string subject = printable(error.subject);
    const std::string other = printable(error.other);
    std::string text = kit::printable_name(manifest_name) + ", line " + std::to_string(error.line);
    if (error.problem == ManifestProblem::syntax) {
        text += ", column " + std::to_string(error.column);
    }
    text += ": ";
    switch (error.problem) {
    case ManifestProblem::syntax:
        text += syntax_text(error.subject);
        break;
    case ManifestProblem::unknown_key:
        text += subject + " is not a key of " + other;
        if (error.manifest_key) {
            text += "; move it above the first table if it is the manifest's";
        } else if (!error.nearest.empty()) {
            text += "; did you mean " + printable(error.nearest) + "?\n";
            return text;
        }
        break;
    case ManifestProblem::wrong_type:
        text += subject + " must be " + other;
        break;
    case ManifestProblem::missing_key:
        text += other + " has no " + subject;
        break;
    case ManifestProblem::empty_value:
        text += subject + " is empty";
        break;
    case ManifestProblem::bad_name:
        text += "\"" + subject + "\" is not a name (a letter, then letters, digits, '_' or '-')";
        break;
    case ManifestProblem::duplicate_name:
        text += subject + " already names the asset of line " + std::to_string(error.other_line);
        break;
    case ManifestProblem::bad_at:
        text += "\"" + subject + "\" is neither \"auto\" nor a byte offset";
        break;
    case ManifestProblem::bad_offset:
        text += "\"" + subject + "\" is neither a number nor the name of an asset";
        break;
    case ManifestProblem::bad_word:
        text += "\"" + subject + "\" is not " + other;
        break;
    case ManifestProblem::bad_bank:
        text += bank_text(error);
        break;
    case ManifestProblem::bad_number:
        text += subject + " is not " + other;
        break;
    case ManifestProblem::no_tile_rom:
        text += "a background's tiles go to the tile ROM, and the manifest has no [tiles]";
        break;
    case ManifestProblem::not_ascii:
        text += "a character outside strings and comments is not ASCII";
        break;
    case ManifestProblem::bad_table_name:
        text += "a table's name must be a key (letters, digits, '_' and '-') or a string in quotes";
        break;
    case ManifestProblem::not_ascii_escape:
        text += "a character that is not ASCII follows a backslash in a multi-line string";
        break;
    case ManifestProblem::too_many_items:
        text += "the manifest holds more than " + std::to_string(most_manifest_items) +
                " tables, lists, list items and keys";
        break;
    case ManifestProblem::bad_chips:
        text += subject + ": " + other;
        break;
    case ManifestProblem::bad_chip_name:
        text += "\"" + subject +
                "\" is not a chip file's name (letters, digits, '.', '_' and '-', no folders)";
        break;
    case ManifestProblem::unknown_profile:
        text += "\"" + subject + "\" is not a board profile (packark --profiles lists them)";
        break;
    case ManifestProblem::bad_profile:
        text += "the profile " + subject + " is refused: " + other;
        break;
    case ManifestProblem::with_profile:
        text += subject + " has no place with a profile, whose chip files are the outputs";
        break;
    case ManifestProblem::custom_alone:
        text += "[custom] describes a board only with profile = \"custom\"";
        break;
    case ManifestProblem::header_clash:
        text += subject + " and " + other + " give the same name " +
                printable(header_identifier(error.subject)) + " in the header";
        break;
    }
    return text + ".\n";
}

} // namespace packark
