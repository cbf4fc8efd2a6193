/*
 * Reads TOML tables into variables the caller has already set, and keeps the first mistake in the
 * shared TableReader. The text goes through parse_table_text first, then the readers take its
 * tables key by key. A number or flag is written only when its key is there and its value passes,
 * so the caller's defaults stand otherwise. Reading goes on after a refusal, so the caller must
 * look at the reader's error at the end; describe turns it into the line to print.
 */
#include "scene_table.h"

#include "names.h"
#include "toml_guard.h"
#include "toml_words.h"

namespace kit {

TablePlace place_of(const toml::node& node) {
    return {node.source().begin.line, node.source().begin.column};
}

// The first refusal stays and later ones are dropped, so the order of the calls, not the order in
// the text, decides which mistake is told. The result is false each time, so that a check can
// refuse and return in one statement.
bool TableReader::refuse(TablePlace place, std::string text) {
    if (!error) {
        error = TableError{place, std::move(text)};
    }
    return false;
}

bool TableReader::refuse(const toml::node& node, std::string text) {
    return refuse(place_of(node), std::move(text));
}

bool check_keys(TableReader& reader, const toml::table& table, std::string_view table_name,
                std::initializer_list<std::string_view> keys) {
    // toml++ keeps a table's keys sorted, so of two unknown keys the one named is the first by
    // name, not the first in the text.
    for (const auto& [key, node] : table) {
        bool known = false;
        for (const std::string_view k : keys) {
            known = known || key.str() == k;
        }
        if (!known) {
            return reader.refuse(
                key.source().begin.line == 0
                    ? place_of(node)
                    : TablePlace{key.source().begin.line, key.source().begin.column},
                printable_text(key.str()) + " is not a key of " + std::string(table_name));
        }
    }
    return true;
}

void take_bool(TableReader& reader, const toml::table& table, std::string_view key, bool& value) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return;
    }
    if (const auto* flag = node->as_boolean()) {
        value = flag->get();
    } else {
        reader.refuse(*node, std::string(key) + " must be true or false");
    }
}

bool take_number(TableReader& reader, const toml::node& node, std::string_view key, int least,
                 int most, int& value) {
    const auto* number = node.as_integer();
    // as_integer gives null for a float or a string, so 3.0 is refused. The range is tested on the
    // 64-bit number before the cast, so 4294967296 is refused rather than cut down to 0.
    if (number == nullptr || number->get() < least || number->get() > most) {
        return reader.refuse(node, std::string(key) + " must be a whole number from " +
                                       std::to_string(least) + " to " + std::to_string(most));
    }
    value = static_cast<int>(number->get());
    return true;
}

void take_number(TableReader& reader, const toml::table& table, std::string_view key, int least,
                 int most, int& value) {
    if (const toml::node* node = table.get(key)) {
        take_number(reader, *node, key, least, most, value);
    }
}

const toml::table* table_of(TableReader& reader, const toml::table& root, std::string_view key) {
    const toml::node* node = root.get(key);
    if (node == nullptr) {
        return nullptr;
    }
    if (const auto* table = node->as_table()) {
        return table;
    }
    // With the prefix "screen." and the key "priority" this reads: priority must be a table
    // ([screen.priority]).
    reader.refuse(*node, std::string(key) + " must be a table ([" + reader.prefix +
                             std::string(key) + "])");
    return nullptr;
}

void take_scroll(TableReader& reader, const toml::table& table, int& x, int& y) {
    const toml::node* node = table.get("scroll");
    if (node == nullptr) {
        return;
    }
    const auto* list = node->as_array();
    // The size is tested before the elements are touched. With scroll_as_list, [1, "a"] is refused
    // at the list's place; without it the list passes here and take_number refuses "a" at its own
    // place.
    if (list == nullptr || list->size() != 2 ||
        (reader.scroll_as_list && (!list->get(0)->is_integer() || !list->get(1)->is_integer()))) {
        reader.refuse(*node, "scroll must be a list of two whole numbers, [x, y]");
        return;
    }
    // The range joins the signed and the unsigned 16-bit numbers. The value is stored as written:
    // -1 stays -1 and is not turned into 65535.
    take_number(reader, *list->get(0), "scroll", -32768, 65535, x);
    take_number(reader, *list->get(1), "scroll", -32768, 65535, y);
}

std::optional<Priority> read_priority(TableReader& reader, const toml::table& root) {
    const toml::table* table = table_of(reader, root, "priority");
    // Null stands both for no table and for a value of another type; only the reader's error tells
    // them apart.
    if (table == nullptr) {
        return std::nullopt;
    }
    // The result is left unused on purpose of the flow: the levels are still read after an unknown
    // key, and the refusal waits in the reader.
    check_keys(reader, *table, "[" + reader.prefix + "priority]",
               {"bg0", "bg1", "text", "sprites"});
    Priority priority;
    take_number(reader, *table, "bg0", 0, 15, priority.bg0);
    take_number(reader, *table, "bg1", 0, 15, priority.bg1);
    take_number(reader, *table, "text", 0, 15, priority.text);
    if (const toml::node* node = table->get("sprites")) {
        const auto* list = node->as_array();
        if (list == nullptr || list->size() != 4) {
            reader.refuse(*node, "sprites must be a list of four levels, [g0, g1, g2, g3]");
        } else {
            for (std::size_t g = 0; g < 4; ++g) {
                take_number(reader, *list->get(g), "sprites", 0, 15, priority.sprites[g]);
            }
        }
    }
    // The levels come back even after a refusal, a refused one left at 0, so a result here does
    // not yet mean that the table was right.
    return priority;
}

void take_placement(TableReader& reader, const toml::table& entry, int& frame,
                    TablePlace& frame_place, int& x, int& y) {
    // Set before the key is looked up, so that a later complaint about the frame has a place even
    // when the entry names none.
    frame_place = place_of(entry);
    if (const toml::node* node = entry.get("frame")) {
        frame_place = place_of(*node);
    }
    take_number(reader, entry, "frame", 0, 65535, frame);
    take_number(reader, entry, "x", -2048, 4095, x);
    take_number(reader, entry, "y", -2048, 4095, y);
}

namespace {

bool is_before(const TablePlace& a, const TablePlace& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

} // namespace

std::optional<TableError> parse_table_text(std::string_view text, toml::parse_result& parsed) {
    std::optional<TableError> slip_error;
    if (const std::optional<TomlSlip> slip = find_brace_in_list(text)) {
        slip_error = TableError{{slip->line, slip->column}, toml_syntax_text(slip->description)};
    }
    if (const std::optional<TomlCharacterSlip> slip = find_unsafe_character(text)) {
        const TablePlace place{slip->line, slip->column};
        if (!slip_error || is_before(place, slip_error->place)) {
            slip_error = TableError{place, toml_character_text(slip->where)};
        }
    }
    if (slip_error) {
        return slip_error;
    }
    // With TOML_EXCEPTIONS at 0 the parser throws nothing for a syntax error; the result holds
    // either the table or the error, and must be tested before use.
    parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return TableError{{error.source().begin.line, error.source().begin.column},
                          toml_syntax_text(error.description())};
    }
    return std::nullopt;
}

std::string describe(const TableError& error, std::string_view file_name) {
    return printable_name(file_name) + ", line " + std::to_string(error.place.line) + ", column " +
           std::to_string(error.place.column) + ": " + error.text + ".\n";
}

} // namespace kit
