/*
 * Turns each of the manifest's texts, a picture or lines of characters, into a map of the text
 * layer that shows characters of the set's font. load_texts runs first and leaves each picture
 * with its colours sorted into banks; make_text_maps needs those results as well as the stored
 * characters, codes, banks and palettes of the assets. It takes the texts in manifest order:
 * choose a bank, fill the entries, encode them, then claim the colours in palette RAM. The table
 * of held banks passes from one text to the next, so the order of the texts can change which banks
 * they get. Both stop at the first failure and leave what was built so far in the build.
 */
#include "build_text.h"

#include "build.h"
#include "font_match.h"
#include "palette_ram.h"

#include <algorithm>
#include <array>

namespace packark {

namespace {

constexpr kit::MapGrid layer = kit::text_layer_grid;

// A picture goes through these settings twice: with bank 0 while its colours are sorted, and with
// its chosen bank when its cells are matched to the font. Everything but the bank must stay the
// same between the two.
kit::BackgroundSettings text_settings(const Manifest& manifest, int first_bank) {
    kit::BackgroundSettings settings;
    settings.text = true;
    settings.most_banks = text_layer_banks;
    settings.first_bank = first_bank;
    settings.layout = kit::MapLayout::layer_64x64;
    settings.orientation = manifest.orientation;
    settings.palette_format = manifest.palette_format;
    return settings;
}

// Reads and checks a picture before any font is needed. The picture and colours stay in `text` for
// choose_bank and map_text.
std::optional<TextFailure> load_text_picture(const Manifest& manifest, std::size_t t,
                                             TextBuild& text) {
    const TextTable& table = manifest.texts[t];
    const kit::BackgroundInputOutcome input =
        kit::load_background_input(table.picture.c_str(), text.picture);
    if (input.status != kit::BackgroundInputStatus::loaded) {
        return TextFailure{t, TextProblem::input, input};
    }
    const kit::Image& image = text.picture.image;
    const int size = kit::character_kind.cell_size;
    if (image.width % size != 0) {
        return TextFailure{t, TextProblem::width};
    }
    const kit::MapGrid cells = kit::picture_grid(image.width, image.height, size);
    if (cells.columns == 0 || cells.rows == 0) {
        return TextFailure{t, TextProblem::no_cell};
    }
    // The offset counts towards the size: in a layer 64 columns wide, 28 columns placed at column
    // 40 would end at 68 and are refused.
    if (table.column + cells.columns > layer.columns || table.row + cells.rows > layer.rows) {
        TextFailure failure{t, TextProblem::too_large};
        failure.cells = cells;
        return failure;
    }
    // Bank 0 stands in here, as the real one is chosen only once the assets' banks are known.
    // Later steps use the palette and the number of banks this finds.
    const kit::BackgroundBankOutcome banks = kit::assign_background_banks(
        text.picture, kit::character_kind, text_settings(manifest, 0), text.colours);
    if (banks.status != kit::BackgroundBankStatus::assigned) {
        TextFailure failure{t, TextProblem::banks};
        failure.banks = banks;
        return failure;
    }
    return std::nullopt;
}

// The first character asset in manifest order is the font of all the texts. Kinds are told apart
// by address, so `kind` must point at the one shared object.
std::optional<std::size_t> font_asset(const Manifest& manifest) {
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (manifest.assets[i].kind == &kit::character_kind) {
            return i;
        }
    }
    return std::nullopt;
}

// The font's code of character `c` of a line, by the table's charset or
// its ASCII code; none when the font holds no such character (by ASCII
// codes, none past 127).
std::optional<int> code_of(const TextTable& table, char32_t c, std::int64_t first,
                           std::int64_t count) {
    std::int64_t place = 0;
    if (!table.charset.empty()) {
        // The position in the charset is the position in the font; if a character is listed twice,
        // the first one counts.
        const std::size_t found = table.charset.find(c);
        if (found == std::u32string::npos) {
            return std::nullopt;
        }
        place = static_cast<std::int64_t>(found);
    } else if (c > 0x7F) {
        return std::nullopt;
    } else {
        // With `ascii` 32, "A" (65) is place 33; a character below `ascii` gives a negative place,
        // refused below.
        place = static_cast<std::int64_t>(c) - table.ascii;
    }
    // Being in the font is not enough, as the code must also fit in 0 to 255: with `first` 200,
    // place 60 would be code 260 and is refused even if the font has 100 characters.
    if (place < 0 || place >= count || first + place > 255) {
        return std::nullopt;
    }
    return static_cast<int>(first + place);
}

// The font that the texts show, as the build stored it.
struct SetFont {
    kit::FontCharacters characters;
    std::int64_t first = 0; // the code of the font image's first character
    std::int64_t count = 0; // its characters
    int bank = 0;           // the bank of its colours
    std::size_t asset = 0;
};

// Writes one entry per character, all in the text's one bank. Expects lines that fit in the layer
// from the table's row and column on.
std::optional<TextFailure> lay_out_lines(const Manifest& manifest, std::size_t t,
                                         const SetFont& font, kit::LayerEntry blank,
                                         TextBuild& text) {
    const TextTable& table = manifest.texts[t];
    std::vector<kit::LayerEntry>& entries = text.mapping.entries;
    // Filling the whole layer first is what lets the loop skip a space and leaves cells outside
    // the lines clear.
    entries.assign(static_cast<std::size_t>(layer.columns) * static_cast<std::size_t>(layer.rows),
                   blank);
    for (std::size_t l = 0; l < table.lines.size(); ++l) {
        const std::u32string& line = table.lines[l].characters;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const std::optional<int> code = code_of(table, line[i], font.first, font.count);
            if (!code && line[i] == U' ') {
                continue; // a space the font lacks is clear
            }
            if (!code) {
                TextFailure failure{t, TextProblem::character_not_in_font};
                // For lines, `x` is the line and `y` the character in it, both counted from 1.
                failure.x = static_cast<int>(l) + 1;
                failure.y = static_cast<int>(i) + 1;
                failure.character = line[i];
                return failure;
            }
            const std::size_t place = (static_cast<std::size_t>(table.row) + l) *
                                          static_cast<std::size_t>(layer.columns) +
                                      static_cast<std::size_t>(table.column) + i;
            entries[kit::grid_place(place, entries.size(), manifest.orientation)] = {
                static_cast<std::uint16_t>(*code), static_cast<std::uint8_t>(text.bank), {}};
        }
    }
    return std::nullopt;
}

// Needs `text.bank` set by choose_bank, since the bank is written into the entries. Lines and
// pictures both need a clear character, for the cells they leave uncovered.
std::optional<TextFailure> map_text(const Manifest& manifest, std::size_t t, const SetFont& font,
                                    TextBuild& text) {
    const TextTable& table = manifest.texts[t];
    const std::optional<std::uint8_t> clear = kit::clear_character(font.characters);
    if (!clear) {
        return TextFailure{t, TextProblem::no_clear_character};
    }
    const kit::LayerEntry blank{*clear, static_cast<std::uint8_t>(text.bank), {}};
    if (table.picture.empty()) {
        return lay_out_lines(manifest, t, font, blank, text);
    }
    // A bank named by the table skips the search in choose_bank, so the end of its run is tested
    // here.
    if (text.bank + text.colours.bank_count > text_layer_banks) {
        TextFailure failure{t, TextProblem::banks_past_end};
        failure.bank = text.bank;
        return failure;
    }
    const kit::FontMapOutcome mapped = kit::map_cells_to_font(
        text.picture, text.colours, font.characters, text_settings(manifest, text.bank), layer,
        {table.column, table.row}, blank, text.mapping);
    if (!mapped.mapped) {
        TextFailure failure{t, TextProblem::cell_not_in_font};
        failure.x = mapped.x;
        failure.y = mapped.y;
        return failure;
    }
    return std::nullopt;
}

// Who put each bank of palette RAM there, and its 32 bytes.
struct BankHolder {
    std::string name;
    // A view, not a copy: the palette behind it must stay where it is while the table is in use.
    std::span<const std::uint8_t> bytes;
};
using BankHolders = std::array<std::optional<BankHolder>, palette_banks>;

// The banks the assets' palettes hold.
BankHolders asset_banks(const Manifest& manifest, const Build& build) {
    BankHolders held{};
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        // A negative bank marks an asset that took none.
        if (build.banks[i] < 0) {
            continue;
        }
        const std::span<const std::uint8_t> palette = palette_of(manifest, build, i);
        const std::size_t count = palette.size() / kit::palette_bank_bytes;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t at = static_cast<std::size_t>(build.banks[i]) + k;
            // The first asset to hold a bank keeps it, and its name is the one a clash reports.
            if (at < held.size() && !held[at]) {
                held[at] = BankHolder{manifest.assets[i].name, kit::palette_ram_bank(palette, k)};
            }
        }
    }
    return held;
}

// Equal bytes count as room, which lets several maps share one bank. `at` must be within the
// table.
bool bank_takes(const BankHolders& held, std::size_t at, std::span<const std::uint8_t> part) {
    return !held[at] ||
           std::equal(part.begin(), part.end(), held[at]->bytes.begin(), held[at]->bytes.end());
}

// The colours a text map puts in its banks: a picture's own, or the font's
// for lines.
std::span<const std::uint8_t> text_palette(const Manifest& manifest, const Build& build,
                                           std::size_t t, const SetFont& font) {
    if (manifest.texts[t].picture.empty()) {
        return build.palettes[font.asset];
    }
    return build.texts[t].colours.palette;
}

// The first bank of a text map: its table's; for lines without one the
// font's; for a picture without one the first run of the text layer's
// banks that are free or hold its colours already.
std::optional<TextFailure> choose_bank(const Manifest& manifest, Build& build, std::size_t t,
                                       const SetFont& font, const BankHolders& held) {
    const TextTable& table = manifest.texts[t];
    TextBuild& text = build.texts[t];
    // A named bank is taken untested here; place_text_banks finds any clash when there is palette
    // RAM.
    if (table.bank || table.picture.empty()) {
        text.bank = table.bank.value_or(font.bank);
        return std::nullopt;
    }
    const std::span<const std::uint8_t> palette = text_palette(manifest, build, t, font);
    const std::size_t count = palette.size() / kit::palette_bank_bytes;
    // With two banks of colours, bank 0 and bank 2 held by other colours and the rest free, runs
    // from 0, 1 and 2 fail and 3 is chosen. A palette larger than the layer's banks never enters
    // the loop and fails below.
    for (std::size_t first = 0; first + count <= static_cast<std::size_t>(text_layer_banks);
         ++first) {
        bool fits = true;
        for (std::size_t k = 0; k < count && fits; ++k) {
            fits = bank_takes(held, first + k, kit::palette_ram_bank(palette, k));
        }
        if (fits) {
            text.bank = static_cast<int>(first);
            return std::nullopt;
        }
    }
    TextFailure failure{t, TextProblem::no_free_banks};
    failure.bank = static_cast<int>(count);
    return failure;
}

// Claims the text's banks one by one. Banks that already hold the same colours are left as they
// are; on a clash, those claimed before it stay written.
std::optional<TextFailure> place_text_banks(const Manifest& manifest, Build& build, std::size_t t,
                                            const SetFont& font, BankHolders& held) {
    const std::span<const std::uint8_t> palette = text_palette(manifest, build, t, font);
    const std::size_t count = palette.size() / kit::palette_bank_bytes;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = static_cast<std::size_t>(build.texts[t].bank) + k;
        const std::span<const std::uint8_t> part = kit::palette_ram_bank(palette, k);
        if (!bank_takes(held, at, part)) {
            TextFailure failure{t, TextProblem::bank_clash};
            failure.bank = static_cast<int>(at);
            failure.other = held[at]->name;
            return failure;
        }
        if (!held[at]) {
            // Recorded at once, so that the next text's search sees the bank as taken.
            held[at] = BankHolder{manifest.texts[t].output, part};
            std::copy(part.begin(), part.end(),
                      std::span(build.palette_ram).subspan(kit::palette_bank_offset(at)).begin());
        }
    }
    return std::nullopt;
}

} // namespace

// Starts every text afresh; those of lines keep an empty picture and get their content in
// make_text_maps.
std::optional<TextFailure> load_texts(const Manifest& manifest, Build& build) {
    build.texts.assign(manifest.texts.size(), {});
    for (std::size_t t = 0; t < manifest.texts.size(); ++t) {
        if (!manifest.texts[t].picture.empty()) {
            if (auto failure = load_text_picture(manifest, t, build.texts[t])) {
                return failure;
            }
        }
    }
    return std::nullopt;
}

// Without texts or without a font this succeeds and leaves the maps unmade.
std::optional<TextFailure> make_text_maps(const Manifest& manifest, Build& build) {
    const std::optional<std::size_t> asset = font_asset(manifest);
    if (manifest.texts.empty() || !asset) {
        return std::nullopt;
    }
    SetFont font;
    font.asset = *asset;
    // Read back from the stored space rather than the font's image, so pictures are matched with
    // the characters as they are in the ROM.
    font.characters = kit::read_font_characters(build.roms.spaces[kind_index(&kit::character_kind)],
                                                manifest.orientation);
    font.first = first_code(manifest, build, *asset);
    font.count = build.cells[*asset];
    // A font that took no bank in the build falls back to the manifest's bank, then to 0.
    font.bank =
        build.banks[*asset] >= 0 ? build.banks[*asset] : manifest.assets[*asset].bank.value_or(0);
    // Without palette RAM the table stays empty: a picture that names no bank gets bank 0 if its
    // colours fit the layer, and no clash is looked for.
    const bool ram = !build.palette_ram.empty();
    BankHolders held = ram ? asset_banks(manifest, build) : BankHolders{};
    for (std::size_t t = 0; t < manifest.texts.size(); ++t) {
        TextBuild& text = build.texts[t];
        if (auto failure = choose_bank(manifest, build, t, font, held)) {
            return failure;
        }
        if (auto failure = map_text(manifest, t, font, text)) {
            return failure;
        }
        text.map = kit::layer_map_bytes(text.mapping.entries, kit::EntryKind::text);
        if (ram) {
            if (auto failure = place_text_banks(manifest, build, t, font, held)) {
                return failure;
            }
        }
    }
    return std::nullopt;
}

// Appends to `names` without clearing it or dropping repeats.
void add_texts_read(const Build& build, std::vector<std::string>& names) {
    for (const TextBuild& text : build.texts) {
        names.insert(names.end(), text.picture.also_read.begin(), text.picture.also_read.end());
    }
}

} // namespace packark
