// The lists of words the kit shows a user, each made from its registry, so
// that a help text or a refusal names every entry the kit takes: "rgbx444,
// rgbx444-lsb, xrgb555 or xbgr555", "\"flipped\" or \"upright\"".
#pragma once

#include <span>
#include <string>

namespace kit {

// How a list is written: each word between `quote`s, `default_note` (as
// " (the default)") after the first word when given, `between` between the
// words and `last` before the last one.
struct ListStyle {
    const char* quote = "";
    const char* default_note = nullptr;
    const char* last = " or ";
    const char* between = ", ";
};

std::string word_list(std::span<const char* const> words, const ListStyle& style = {});

// The names of palette_codecs, in its order.
std::string palette_format_list(const ListStyle& style = {});

// The names of the orientations, "flipped" first.
std::string orientation_list(const ListStyle& style = {});

// The names of the layouts of a layer map, "picture" first; with
// `whole_layers`, only those of a whole layer.
std::string map_layout_list(const ListStyle& style = {}, bool whole_layers = false);

// The words that name the spaces of the kinds of cell ("tiles, sprites,
// font"), then `more` (viewark's other subcommands).
std::string space_command_list(std::span<const char* const> more, const ListStyle& style = {});

} // namespace kit
