#include "font_match.h"

#include "cell_kind.h"

#include <algorithm>
#include <array>

namespace kit {

FontCharacters read_font_characters(std::span<const std::uint8_t> font, Orientation orientation) {
    FontCharacters characters;
    characters.tiles.side = character_kind.cell_size;
    const std::size_t size = character_kind.cell_bytes;
    std::array<std::uint8_t, largest_cell_pixels> pixels{};
    const std::span<std::uint8_t> cell = std::span(pixels).first(cell_pixels(character_kind));
    for (std::size_t code = 0; code * size + size <= font.size() && code < 256; ++code) {
        decode_cell(character_kind, orientation, font.subspan(code * size, size), cell);
        if (!add_cell(characters.tiles, Dedup::exact, cell).reused) {
            characters.codes.push_back(static_cast<std::uint8_t>(code));
        }
    }
    return characters;
}

std::optional<FontMatch> find_character(const FontCharacters& font,
                                        std::span<const std::uint8_t> cell) {
    const std::optional<TileMatch> match = find_cell(font.tiles, Dedup::flips, cell);
    if (!match) {
        return std::nullopt;
    }
    return FontMatch{font.codes[match->tile], match->flips};
}

std::optional<std::uint8_t> clear_character(const FontCharacters& font) {
    const std::array<std::uint8_t, largest_cell_pixels> clear{};
    const std::optional<FontMatch> found =
        find_character(font, std::span(clear).first(cell_pixels(character_kind)));
    if (!found) {
        return std::nullopt;
    }
    return found->code;
}

FontMapOutcome map_cells_to_font(const BackgroundPicture& picture, const BackgroundColours& colours,
                                 const FontCharacters& font, const BackgroundSettings& settings,
                                 MapGrid layout, MapPlace at, LayerEntry blank,
                                 BackgroundMapping& mapping) {
    const MapGrid grid =
        picture_grid(picture.image.width, picture.image.height, character_kind.cell_size);
    const std::size_t size = cell_pixels(character_kind);
    mapping.tiles = {};
    mapping.tiles.side = character_kind.cell_size;
    mapping.cells = grid.columns * grid.rows;
    mapping.reused = 0;
    mapping.flipped = 0;
    mapping.entries.assign(
        static_cast<std::size_t>(layout.columns) * static_cast<std::size_t>(layout.rows), blank);
    const std::size_t count = mapping.entries.size();
    // The codes already counted among the characters used.
    std::array<bool, 256> used{};
    FontMapOutcome outcome;
    for_each_grid_cell(grid, [&](std::size_t c, int x, int y) {
        if (!outcome.mapped || picture.empty[c] != 0) {
            return;
        }
        const auto pens = std::span(colours.pens).subspan(c * size, size);
        const std::optional<FontMatch> match = find_character(font, pens);
        if (!match) {
            outcome = {false, x, y};
            return;
        }
        const bool again = used[match->code];
        used[match->code] = true;
        if (!again) {
            std::array<std::uint8_t, largest_cell_pixels> shown{};
            const std::span<std::uint8_t> character = std::span(shown).first(size);
            mirror_cell(pens, mapping.tiles.side, match->flips, character);
            add_cell(mapping.tiles, Dedup::none, character);
        }
        mapping.reused += again ? 1 : 0;
        mapping.flipped += match->flips.x || match->flips.y ? 1 : 0;
        const std::size_t place =
            static_cast<std::size_t>(y + at.row) * static_cast<std::size_t>(layout.columns) +
            static_cast<std::size_t>(x + at.column);
        mapping.entries[grid_place(place, count, settings.orientation)] = {
            match->code, static_cast<std::uint8_t>(colours.banks[c] + settings.first_bank),
            match->flips};
    });
    return outcome;
}

} // namespace kit
