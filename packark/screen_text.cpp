// A screen's text layer from the [[text]] tables of the set: their maps as
// the build made them, merged entry by entry.
#include "screens.h"

#include "console.h"
#include "names.h"

#include <algorithm>
#include <cstdio>

namespace packark {

namespace {

// Whether the entry's character draws nothing: every pixel pen 0, every
// bit of its bytes clear.
bool shows_nothing(std::span<const std::uint8_t> font, std::span<const std::uint8_t> map,
                   std::size_t entry) {
    const kit::TextEntry read = kit::read_text_entry(
        map.subspan(entry * kit::text_entry_bytes).first<kit::text_entry_bytes>());
    const std::size_t bytes = kit::character_kind.cell_bytes;
    const std::size_t offset = std::size_t{read.character} * bytes;
    if (offset + bytes > font.size()) {
        return true;
    }
    for (std::size_t b = offset; b < offset + bytes; ++b) {
        if (font[b] != 0) {
            return false;
        }
    }
    return true;
}

// "the text maps A and B both show a character at column C, row R", the
// cell counted as the tables' `at` counts it.
void refuse_overlap(const Manifest& manifest, TextPlace place, const std::string& first,
                    const std::string& second, std::size_t entry, std::size_t entries) {
    const std::size_t cell = kit::grid_place(entry, entries, manifest.orientation);
    const std::size_t columns = kit::text_layer_grid.columns;
    const std::string text = "the text maps " + kit::printable_name(first) + " and " +
                             kit::printable_name(second) + " both show a character at column " +
                             std::to_string(cell % columns) + ", row " +
                             std::to_string(cell / columns);
    std::fputs(kit::describe(ScreenError{place, text}, manifest.name).c_str(),
               kit::message_stream());
}

} // namespace

bool merge_text_maps(const Manifest& manifest, const Build& build, const ScreenText& text,
                     std::vector<std::uint8_t>& map) {
    const std::span<const std::uint8_t> font = build.roms.spaces[kind_index(&kit::character_kind)];
    map = build.texts[text.texts.front()].map;
    const std::size_t entries = map.size() / kit::text_entry_bytes;
    // Which table each entry of the merged map came from.
    std::vector<std::size_t> owner(entries, text.texts.front());
    for (std::size_t k = 1; k < text.texts.size(); ++k) {
        const std::vector<std::uint8_t>& next = build.texts[text.texts[k]].map;
        for (std::size_t e = 0; e < entries; ++e) {
            if (shows_nothing(font, next, e)) {
                continue;
            }
            if (!shows_nothing(font, map, e)) {
                refuse_overlap(manifest, text.text_places[k], manifest.texts[owner[e]].output,
                               manifest.texts[text.texts[k]].output, e, entries);
                return false;
            }
            const auto at = static_cast<std::ptrdiff_t>(e * kit::text_entry_bytes);
            std::copy_n(next.begin() + at, kit::text_entry_bytes, map.begin() + at);
            owner[e] = text.texts[k];
        }
    }
    return true;
}

} // namespace packark
