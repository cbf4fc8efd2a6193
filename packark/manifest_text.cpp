/*
 * Turns each [[text]] table into a TextTable and adds it to the manifest, noting refusals in the
 * Reader as it goes instead of stopping at the first. The position has to be read before the
 * lines, since a line's fit is measured from the start column. The tests for a font and for the
 * rotation look at what the manifest already holds, so whatever fills those must be read before
 * these tables.
 */
#include "manifest_text.h"

#include "layer_map.h"
#include "utf8.h"

#include <algorithm>
#include <optional>
#include <string>

namespace packark {

namespace {

constexpr std::string_view label = "[[text]]";
constexpr int layer_columns = kit::text_layer_grid.columns;
constexpr int layer_rows = kit::text_layer_grid.rows;

// `at = [column, row]`, each a cell of the text layer.
void read_at(Reader& reader, const toml::table& table, TextTable& text) {
    const toml::node* node = table.get("at");
    if (node == nullptr) {
        return;
    }
    const toml::array* pair = node->as_array();
    // Called only after `pair` is known to be an array of two, as it dereferences the pointer
    // unchecked. value_exact takes a TOML integer alone, so 3.0 is refused, and the range is
    // tested before the narrowing to int.
    const auto cell = [&](std::size_t k, int most) -> std::optional<int> {
        const std::optional<std::int64_t> number = (*pair)[k].value_exact<std::int64_t>();
        if (!number || *number < 0 || *number >= most) {
            return std::nullopt;
        }
        return static_cast<int>(*number);
    };
    const std::optional<int> column =
        pair != nullptr && pair->size() == 2 ? cell(0, layer_columns) : std::nullopt;
    // The row is read only when the column was good, so an empty row stands for every failure: not
    // an array, a wrong length or a bad cell. Column and row are then set together or left as they
    // were.
    const std::optional<int> row = column ? cell(1, layer_rows) : std::nullopt;
    if (!row) {
        note_wrong_type(reader, *node, "at", "[column, row], each from 0 to 63");
        return;
    }
    text.column = *column;
    text.row = *row;
}

// `lines`: a list of strings, each inside the layer from `at` on.
void read_lines(Reader& reader, const toml::node& node, TextTable& text) {
    const toml::array* array = node.as_array();
    if (array == nullptr || array->empty() ||
        !std::all_of(array->begin(), array->end(),
                     [](const toml::node& element) { return element.is_string(); })) {
        note_wrong_type(reader, node, "lines", "a list of strings");
        return;
    }
    for (const toml::node& element : *array) {
        const std::string written = *element.value<std::string>();
        TextLine line{written, kit::utf8_characters(written), line_of(element),
                      element.source().begin.column};
        // The width counts characters, not UTF-8 bytes. The sum may equal the number of columns:
        // in a layer of 64, four characters from column 60 fill it (60 + 4 = 64) and five are
        // noted (65).
        if (text.column + static_cast<int>(line.characters.size()) > layer_columns) {
            note(reader, {ManifestProblem::line_past_layer,
                          line.line,
                          line.text,
                          {},
                          static_cast<std::uint32_t>(text.column)});
        }
        text.lines.push_back(std::move(line));
    }
    if (text.row + static_cast<int>(text.lines.size()) > layer_rows) {
        note(reader, {ManifestProblem::lines_past_layer,
                      line_of(node),
                      std::to_string(text.lines.size()),
                      {},
                      static_cast<std::uint32_t>(text.row)});
    }
}

// `charset`: the characters the font's show, in order, each once.
void read_charset(Reader& reader, const toml::node& node, TextTable& text) {
    const std::optional<std::string> charset = string_of(reader, node, "charset");
    if (!charset) {
        return;
    }
    const std::u32string characters = kit::utf8_characters(*charset);
    std::u32string seen;
    // A repeat refuses the whole set, as text.charset is assigned only after all the characters
    // have passed: "ABA" stops at the second A and leaves it untouched.
    for (const char32_t c : characters) {
        if (seen.find(c) != std::u32string::npos) {
            note_wrong_type(reader, node, "charset", "a string of distinct characters");
            return;
        }
        seen += c;
    }
    if (characters.empty()) {
        note(reader, {ManifestProblem::empty_value, line_of(node), "charset"});
        return;
    }
    text.charset = characters;
}

bool has_font(const Manifest& manifest) {
    return std::any_of(manifest.assets.begin(), manifest.assets.end(),
                       [](const Asset& asset) { return asset.kind == &kit::character_kind; });
}

void read_text(Reader& reader, const toml::table& table) {
    check_keys(reader, table, {"output", "picture", "lines", "at", "bank", "ascii", "charset"},
               label);
    TextTable text;
    text.line = line_of(table);
    text.output = file_name(reader, table, "output", label, true);
    text.picture = file_name(reader, table, "picture", label, false);
    text.bank = asset_bank(reader, table, text_layer_banks);
    read_at(reader, table, text);
    const toml::node* lines = table.get("lines");
    if (lines != nullptr) {
        read_lines(reader, *lines, text);
    }
    // Exactly one of the two must be there. Presence is asked of the table and not of
    // text.picture, which is empty also after a refused name: a bad `picture` would otherwise be
    // noted as missing too.
    if (lines != nullptr && table.get("picture") != nullptr) {
        note(reader, {ManifestProblem::picture_lines, line_of(*lines), {}});
    } else if (lines == nullptr && table.get("picture") == nullptr) {
        note(reader,
             {ManifestProblem::missing_key, text.line, "picture or lines", std::string(label)});
    }
    // 32, the space, is used both when the key is absent and when number_in has refused its value.
    text.ascii =
        static_cast<int>(number_in(reader, table, "ascii", 0, 255, "an ASCII code").value_or(32));
    if (const toml::node* charset = table.get("charset")) {
        read_charset(reader, *charset, text);
        if (table.get("ascii") != nullptr) {
            note(reader, {ManifestProblem::ascii_charset, line_of(*charset), {}});
        }
    }
    if (!has_font(reader.manifest)) {
        note(reader,
             {ManifestProblem::missing_key, text.line, "[font]", "a manifest with [[text]]"});
    }
    if (reader.manifest.rotation == 270) {
        note(reader, {ManifestProblem::turned_text, text.line, {}});
    }
    reader.manifest.texts.push_back(std::move(text));
}

} // namespace

void read_texts(Reader& reader, const toml::node& node) {
    const toml::array* tables = tables_of(reader, node, "text", "a list of tables ([[text]])");
    if (tables == nullptr) {
        return;
    }
    for (const toml::node& element : *tables) {
        // tables_of has checked that the elements are all tables, so as_table() gives no null
        // here.
        read_text(reader, *element.as_table());
    }
}

} // namespace packark
