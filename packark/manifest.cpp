#include "manifest.h"

#include "access.h"
#include "number.h"

#define TOML_EXCEPTIONS 0
#include <toml++/toml.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <map>

namespace packark {

namespace {

namespace fs = std::filesystem;
using Keys = std::initializer_list<std::string_view>;

// What the reader has found so far: the manifest being filled, the folder
// that its file names are relative to, and the refusal of the earliest line.
struct Reader {
    Manifest& manifest;
    std::string folder;
    std::optional<ManifestError> error;
};

void note(Reader& reader, ManifestError error) {
    if (!reader.error || error.line < reader.error->line) {
        reader.error = std::move(error);
    }
}

std::uint32_t line_of(const toml::node& node) {
    return node.source().begin.line;
}

std::string utf8_string(const fs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// A name of the manifest as the program opens it: relative to the manifest's
// folder, unless it starts from a root ("/", "C:"). The folder is joined
// with '/', which every system takes, so that a name reads the same
// everywhere.
std::string resolved(const Reader& reader, const std::string& name) {
    if (reader.folder.empty() || kit::path_of_name(name.c_str()).has_root_path()) {
        return name;
    }
    return reader.folder.back() == '/' ? reader.folder + name : reader.folder + "/" + name;
}

// Every key of the table must be one of `allowed`.
void check_keys(Reader& reader, const toml::table& table, Keys allowed, std::string_view label) {
    for (auto&& [key, value] : table) {
        if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end()) {
            note(reader, {ManifestProblem::unknown_key, key.source().begin.line,
                          std::string(key.str()), std::string(label)});
        }
    }
}

void note_wrong_type(Reader& reader, const toml::node& node, std::string_view key,
                     std::string_view expected) {
    note(reader,
         {ManifestProblem::wrong_type, line_of(node), std::string(key), std::string(expected)});
}

// A string value: nullopt, and the refusal noted, when it is not one. A NUL
// in a name would cut it short where the system reads it.
std::optional<std::string> string_of(Reader& reader, const toml::node& node, std::string_view key) {
    const std::optional<std::string> text = node.value<std::string>();
    if (!node.is_string() || !text || text->find('\0') != std::string::npos) {
        note_wrong_type(reader, node, key, "a string");
        return std::nullopt;
    }
    return text;
}

// A file name under `key`; empty when the key is absent (noted as missing
// when `required`) or its value is refused.
std::string file_name(Reader& reader, const toml::table& table, std::string_view key,
                      std::string_view label, bool required) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        if (required) {
            note(reader, {ManifestProblem::missing_key, line_of(table), std::string(key),
                          std::string(label)});
        }
        return {};
    }
    const std::optional<std::string> name = string_of(reader, *node, key);
    if (!name) {
        return {};
    }
    if (name->empty()) {
        note(reader, {ManifestProblem::empty_value, line_of(*node), std::string(key)});
        return {};
    }
    return resolved(reader, *name);
}

// A list of exactly `count` file names, or none when the key is absent.
std::vector<std::string> file_names(Reader& reader, const toml::table& table, std::string_view key,
                                    std::size_t count, std::string_view expected) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return {};
    }
    const toml::array* array = node->as_array();
    if (array == nullptr || array->size() != count) {
        note_wrong_type(reader, *node, key, expected);
        return {};
    }
    std::vector<std::string> names;
    for (const toml::node& element : *array) {
        const std::optional<std::string> name =
            element.is_string() ? element.value<std::string>() : std::nullopt;
        if (!name || name->empty() || name->find('\0') != std::string::npos) {
            note_wrong_type(reader, *node, key, expected);
            return {};
        }
        names.push_back(resolved(reader, *name));
    }
    return names;
}

const toml::table* table_of(Reader& reader, const toml::node& node, std::string_view key) {
    const toml::table* table = node.as_table();
    if (table == nullptr) {
        note_wrong_type(reader, node, key, "a table");
    }
    return table;
}

const toml::array* tables_of(Reader& reader, const toml::node& node, std::string_view key,
                             std::string_view expected) {
    const toml::array* array = node.as_array();
    if (array == nullptr || !array->is_array_of_tables()) {
        note_wrong_type(reader, node, key, expected);
        return nullptr;
    }
    return array;
}

// An asset name: an ASCII letter, then letters, digits, '_' or '-', so that
// it reads the same in the listing and makes a name in a header.
bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_valid_name(std::string_view name) {
    if (name.empty() || !is_letter(name.front())) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return is_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::string asset_name(Reader& reader, const toml::table& table, std::string_view label,
                       const char* fallback) {
    const toml::node* node = table.get("name");
    if (node == nullptr) {
        if (fallback == nullptr) {
            note(reader,
                 {ManifestProblem::missing_key, line_of(table), "name", std::string(label)});
        }
        return fallback == nullptr ? std::string() : fallback;
    }
    std::optional<std::string> name = string_of(reader, *node, "name");
    if (name && !is_valid_name(*name)) {
        note(reader, {ManifestProblem::bad_name, line_of(*node), *name});
    }
    return name.value_or(std::string());
}

// `at`: "auto" (also when absent), a TOML integer, or a string by the kit's
// offset rule ("0x2000", " 512").
std::optional<std::int64_t> asset_at(Reader& reader, const toml::table& table) {
    const toml::node* node = table.get("at");
    if (node == nullptr) {
        return std::nullopt;
    }
    if (const std::optional<std::int64_t> number = node->value_exact<std::int64_t>()) {
        return number;
    }
    const std::optional<std::string> text = node->value_exact<std::string>();
    if (!text) {
        note_wrong_type(reader, *node, "at", "\"auto\" or a byte offset");
        return std::nullopt;
    }
    if (*text == "auto") {
        return std::nullopt;
    }
    const std::optional<std::int64_t> offset = kit::parse_offset(text->c_str());
    if (!offset || text->find('\0') != std::string::npos) {
        note(reader, {ManifestProblem::bad_at, line_of(*node), *text});
        return std::nullopt;
    }
    return offset;
}

void read_asset(Reader& reader, const toml::table& table, AssetKind kind, std::string_view label) {
    check_keys(reader, table, {"name", "image", "at", "palette"}, label);
    Asset asset;
    asset.kind = kind;
    asset.line = line_of(table);
    asset.name = asset_name(reader, table, label, nullptr);
    asset.image = file_name(reader, table, "image", label, true);
    asset.at = asset_at(reader, table);
    asset.palette = file_name(reader, table, "palette", label, false);
    reader.manifest.assets.push_back(std::move(asset));
}

void read_assets(Reader& reader, const toml::table& section, AssetKind kind,
                 std::string_view label) {
    const toml::node* node = section.get("asset");
    if (node == nullptr) {
        return;
    }
    const std::string expected = std::string("a list of tables (") + std::string(label) + ")";
    const toml::array* assets = tables_of(reader, *node, "asset", expected);
    if (assets == nullptr) {
        return;
    }
    for (const toml::node& element : *assets) {
        read_asset(reader, *element.as_table(), kind, label);
    }
}

void read_tiles(Reader& reader, const toml::node& node) {
    const toml::table* section = table_of(reader, node, "tiles");
    if (section == nullptr) {
        return;
    }
    check_keys(reader, *section, {"rom", "base", "chips", "asset"}, "[tiles]");
    TileRom& tiles = reader.manifest.tiles;
    tiles.rom = file_name(reader, *section, "rom", "[tiles]", true);
    tiles.base = file_name(reader, *section, "base", "[tiles]", false);
    tiles.chips = file_names(reader, *section, "chips", 4, "a list of 4 file names");
    read_assets(reader, *section, AssetKind::tile, "[[tiles.asset]]");
}

void read_sprites(Reader& reader, const toml::node& node) {
    const toml::table* section = table_of(reader, node, "sprites");
    if (section == nullptr) {
        return;
    }
    check_keys(reader, *section, {"roms", "base", "asset"}, "[sprites]");
    SpriteRoms& sprites = reader.manifest.sprites;
    constexpr std::string_view two_names = "a list of 2 file names";
    sprites.roms = file_names(reader, *section, "roms", 2, two_names);
    if (section->get("roms") == nullptr) {
        note(reader, {ManifestProblem::missing_key, line_of(*section), "roms", "[sprites]"});
    }
    sprites.base = file_names(reader, *section, "base", 2, two_names);
    read_assets(reader, *section, AssetKind::sprite, "[[sprites.asset]]");
}

void read_font(Reader& reader, const toml::node& node) {
    const toml::table* section = table_of(reader, node, "font");
    if (section == nullptr) {
        return;
    }
    check_keys(reader, *section, {"file", "base", "name", "image", "palette"}, "[font]");
    FontFile& font = reader.manifest.font;
    font.file = file_name(reader, *section, "file", "[font]", true);
    font.base = file_name(reader, *section, "base", "[font]", false);
    Asset asset;
    asset.kind = AssetKind::character;
    asset.line = line_of(*section);
    asset.name = asset_name(reader, *section, "[font]", "font");
    asset.image = file_name(reader, *section, "image", "[font]", true);
    asset.at = 0;
    asset.palette = file_name(reader, *section, "palette", "[font]", false);
    reader.manifest.assets.push_back(std::move(asset));
}

// `offset`: a TOML integer, a string by the kit's offset rule (both taken
// modulo 256, as a map's offset always is), or an asset's name. Names start
// with a letter and numbers never do, so the two cannot be confused.
MapOffset map_offset(Reader& reader, const toml::table& table) {
    const toml::node* node = table.get("offset");
    if (node == nullptr) {
        return {};
    }
    if (const std::optional<std::int64_t> number = node->value_exact<std::int64_t>()) {
        const auto low = static_cast<std::uint64_t>(*number) % 256;
        return {static_cast<std::uint8_t>(low), {}};
    }
    const std::optional<std::string> text = node->value_exact<std::string>();
    if (!text) {
        note_wrong_type(reader, *node, "offset", "a number or an asset's name");
        return {};
    }
    if (!text->empty() && is_letter(text->front())) {
        return {0, *text};
    }
    const std::optional<std::uint8_t> low = kit::parse_offset_mod_256(text->c_str());
    if (!low || text->find('\0') != std::string::npos) {
        note(reader, {ManifestProblem::bad_offset, line_of(*node), *text});
        return {};
    }
    return {*low, {}};
}

void read_maps(Reader& reader, const toml::node& node) {
    const toml::array* maps = tables_of(reader, node, "map", "a list of tables ([[map]])");
    if (maps == nullptr) {
        return;
    }
    for (const toml::node& element : *maps) {
        const toml::table& table = *element.as_table();
        check_keys(reader, table, {"source", "output", "offset"}, "[[map]]");
        TileMap map;
        map.line = line_of(table);
        map.source = file_name(reader, table, "source", "[[map]]", true);
        map.output = file_name(reader, table, "output", "[[map]]", true);
        map.offset = map_offset(reader, table);
        reader.manifest.maps.push_back(std::move(map));
    }
}

void read_header(Reader& reader, const toml::node& node) {
    const toml::table* section = table_of(reader, node, "header");
    if (section == nullptr) {
        return;
    }
    check_keys(reader, *section, {"c", "asm"}, "[header]");
    reader.manifest.header.c = file_name(reader, *section, "c", "[header]", false);
    reader.manifest.header.assembler = file_name(reader, *section, "asm", "[header]", false);
}

// The sections in the order their assets are listed: tiles, sprites, font.
void read_sections(Reader& reader, const toml::table& root) {
    check_keys(reader, root, {"tiles", "sprites", "font", "map", "header"}, "the manifest");
    if (const toml::node* node = root.get("tiles")) {
        read_tiles(reader, *node);
    }
    if (const toml::node* node = root.get("sprites")) {
        read_sprites(reader, *node);
    }
    if (const toml::node* node = root.get("font")) {
        read_font(reader, *node);
    }
    if (const toml::node* node = root.get("map")) {
        read_maps(reader, *node);
    }
    if (const toml::node* node = root.get("header")) {
        read_header(reader, *node);
    }
}

// Two assets of one name: the later line is refused, naming the earlier.
void check_names(Reader& reader) {
    std::map<std::string, std::uint32_t, std::less<>> lines;
    for (const Asset& asset : reader.manifest.assets) {
        if (asset.name.empty()) {
            continue;
        }
        const auto [found, added] = lines.try_emplace(asset.name, asset.line);
        if (!added) {
            const std::uint32_t first = std::min(found->second, asset.line);
            const std::uint32_t second = std::max(found->second, asset.line);
            note(reader, {ManifestProblem::duplicate_name, second, asset.name, {}, first});
        }
    }
}

// With a header, no two names may make the same identifier ("hud-1" and
// "hud_1", "Hud" and "hud").
void check_header_names(Reader& reader) {
    const Manifest& manifest = reader.manifest;
    if (manifest.header.c.empty() && manifest.header.assembler.empty()) {
        return;
    }
    std::map<std::string, const Asset*, std::less<>> owners;
    for (const Asset& asset : manifest.assets) {
        const auto [found, added] = owners.try_emplace(header_identifier(asset.name), &asset);
        if (!added && found->second->name != asset.name) {
            note(reader, {ManifestProblem::header_clash, std::max(found->second->line, asset.line),
                          found->second->name, asset.name});
        }
    }
}

void check_map_offsets(Reader& reader) {
    for (const TileMap& map : reader.manifest.maps) {
        const std::vector<Asset>& assets = reader.manifest.assets;
        if (!map.offset.asset.empty() &&
            std::none_of(assets.begin(), assets.end(),
                         [&](const Asset& asset) { return asset.name == map.offset.asset; })) {
            note(reader, {ManifestProblem::bad_offset, map.line, map.offset.asset});
        }
    }
}

// What a refusal may quote of the manifest: control characters would break
// the one line of the message, so they show as '?'.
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
    std::optional<ManifestProblem> problem{};
};

bool is_ascii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool is_blank_or_break(char c) {
    return is_blank(c) || c == '\n';
}

bool ends_a_word(char c) {
    return is_blank_or_break(c) || c == ']' || c == '}' || c == ',' || c == '#';
}

bool at_end(const Scan& scan) {
    return scan.at >= scan.text.size();
}

char next_char(const Scan& scan) {
    return scan.text[scan.at];
}

bool scan_starts(const Scan& scan, std::string_view what) {
    return scan.text.substr(scan.at).starts_with(what);
}

char take(Scan& scan) {
    const char c = scan.text[scan.at++];
    if (c == '\n') {
        ++scan.line;
    }
    return c;
}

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

void scan_key(Scan& scan) {
    if (open_string(scan, Expect::key)) {
        return;
    }
    const char c = take(scan);
    if (c == '=') {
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

void scan_text(Scan& scan) {
    if (!is_ascii(next_char(scan))) {
        scan.problem = ManifestProblem::not_ascii;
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

void close_string(Scan& scan) {
    scan.inside = Inside::text;
    scan.expect = scan.after_string;
}

// Single-line strings end at their quote or at the end of the line; an
// escape takes the character after the backslash.
void scan_single_line(Scan& scan, char quote, bool escapes) {
    if (next_char(scan) == '\n') {
        close_string(scan);
        return;
    }
    const char c = take(scan);
    if (escapes && c == '\\' && !at_end(scan) && next_char(scan) != '\n') {
        take(scan);
    } else if (c == quote) {
        close_string(scan);
    }
}

// The closing quotes of a multi-line string may follow one or two quotes
// that belong to the string.
void close_multi_line(Scan& scan, char quote) {
    for (int taken = 0; taken < 5 && !at_end(scan) && next_char(scan) == quote; ++taken) {
        take(scan);
    }
    close_string(scan);
}

// After a backslash: an escape, or a line-ending backslash and the blanks
// and line breaks it takes away; neither may be followed by a character
// that is not ASCII.
void scan_multi_line_basic(Scan& scan) {
    if (scan_starts(scan, "\"\"\"")) {
        close_multi_line(scan, '"');
        return;
    }
    if (take(scan) != '\\' || at_end(scan)) {
        return;
    }
    if (!is_blank_or_break(next_char(scan))) {
        if (!is_ascii(next_char(scan))) {
            scan.problem = ManifestProblem::not_ascii_escape;
        }
        take(scan);
        return;
    }
    while (!at_end(scan) && is_blank_or_break(next_char(scan))) {
        take(scan);
    }
    if (!at_end(scan) && !is_ascii(next_char(scan))) {
        scan.problem = ManifestProblem::not_ascii_escape;
    }
}

void scan_multi_line_literal(Scan& scan) {
    if (scan_starts(scan, "'''")) {
        close_multi_line(scan, '\'');
        return;
    }
    take(scan);
}

void scan_comment(Scan& scan) {
    if (next_char(scan) == '\n') {
        scan.inside = Inside::text;
        return;
    }
    take(scan);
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

} // namespace

std::optional<ManifestError> read_manifest(std::string_view text, const std::string& name,
                                           Manifest& manifest) {
    manifest = Manifest{};
    manifest.name = name;
    Reader reader{manifest, utf8_string(kit::path_of_name(name.c_str()).parent_path()),
                  std::nullopt};
    if (std::optional<ManifestError> error = check_ascii(text)) {
        return error;
    }
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return ManifestError{ManifestProblem::syntax, error.source().begin.line,
                             std::string(error.description())};
    }
    read_sections(reader, parsed.table());
    check_names(reader);
    check_header_names(reader);
    check_map_offsets(reader);
    return reader.error;
}

ManifestRead read_manifest_file(const std::string& name, Manifest& manifest) {
    std::vector<std::uint8_t> bytes;
    const kit::FileRead read = kit::read_whole_file(name.c_str(), bytes, manifest_byte_limit);
    if (read.outcome != kit::ReadOutcome::ok) {
        return {read.outcome, std::nullopt};
    }
    const std::string text(bytes.begin(), bytes.end());
    return {read.outcome, read_manifest(text, name, manifest)};
}

std::string describe(const ManifestError& error, std::string_view manifest_name) {
    const std::string subject = printable(error.subject);
    const std::string other = printable(error.other);
    std::string text = printable(manifest_name) + ", line " + std::to_string(error.line) + ": ";
    switch (error.problem) {
    case ManifestProblem::syntax:
        text += sentence(error.subject);
        break;
    case ManifestProblem::unknown_key:
        text += subject + " is not a key of " + other;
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
    case ManifestProblem::not_ascii:
        text += "a character outside strings and comments is not ASCII";
        break;
    case ManifestProblem::not_ascii_escape:
        text += "a character that is not ASCII follows a backslash in a multi-line string";
        break;
    case ManifestProblem::header_clash:
        text += subject + " and " + other + " give the same name " +
                printable(header_identifier(error.subject)) + " in the header";
        break;
    }
    return text + ".\n";
}

std::string header_identifier(std::string_view name) {
    std::string identifier(name);
    for (char& c : identifier) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (!is_letter(c) && !(c >= '0' && c <= '9')) {
            c = '_';
        }
    }
    return identifier;
}

} // namespace packark
