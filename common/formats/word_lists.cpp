/*
 * Joins words into one string for help texts and messages. Each list function gathers name
 * pointers in registry order, filters or extends them where asked, and leaves quotes and
 * separators to word_list, which copies the text, so the pointers need only last for that call.
 */
#include "word_lists.h"

#include "cell_kind.h"
#include "layer_map.h"
#include "orientation.h"
#include "palette_format.h"

#include <vector>

namespace kit {

std::string word_list(std::span<const char* const> words, const ListStyle& style) {
    std::string list;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            // The separator is chosen by position: in the default style three words give "a, b or
            // c", two give "a or b", one gets none, and no words give an empty string.
            list += i + 1 == words.size() ? style.last : style.between;
        }
        list += style.quote;
        list += words[i];
        list += style.quote;
        // The note follows the first word's closing quote, so the default must be the first entry
        // of its registry.
        if (i == 0 && style.default_note != nullptr) {
            list += style.default_note;
        }
    }
    return list;
}

std::string palette_format_list(const ListStyle& style) {
    std::vector<const char*> names;
    names.reserve(palette_codecs.size());
    for (const PaletteCodec& codec : palette_codecs) {
        names.push_back(codec.name);
    }
    return word_list(names, style);
}

std::string orientation_list(const ListStyle& style) {
    std::vector<const char*> names;
    names.reserve(orientations.size());
    for (const Orientation orientation : orientations) {
        names.push_back(orientation_name(orientation));
    }
    return word_list(names, style);
}

std::string map_layout_list(const ListStyle& style, bool whole_layers) {
    std::vector<const char*> names;
    names.reserve(map_layouts.size());
    for (const MapLayoutInfo& layout : map_layouts) {
        if (!whole_layers || layout.layout != MapLayout::picture) {
            names.push_back(layout.name);
        }
    }
    return word_list(names, style);
}

std::string space_command_list(std::span<const char* const> more, const ListStyle& style) {
    std::vector<const char*> names;
    names.reserve(cell_kinds.size() + more.size());
    for (const CellKind* kind : cell_kinds) {
        names.push_back(kind->space_command);
    }
    names.insert(names.end(), more.begin(), more.end());
    return word_list(names, style);
}

} // namespace kit
