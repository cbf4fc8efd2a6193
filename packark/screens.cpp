// Reading the [[screen]] tables: every key known, every mistake named with
// the manifest's line and column.
#include "screens.h"

#include "access.h"
#include "console.h"
#include "messages.h"
#include "names.h"
#include "scene_table.h"
#include "toml_words.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace packark {

namespace {

using kit::place_of;

// What the reader has found so far: the manifest whose backgrounds the
// screens name, the folder its file names are relative to, and the first
// refusal.
struct ScreenReader : kit::TableReader {
    // The reader keeps a reference to the manifest and copies nothing from it, so the manifest
    // must outlive the reader. The folder is handed over by value and moved into place.
    ScreenReader(const Manifest& read_from, std::string manifest_folder)
        : kit::TableReader("screen.", false), manifest(read_from),
          folder(std::move(manifest_folder)) {}

    const Manifest& manifest;
    std::string folder;
};

// The folder part of a path as UTF-8 with forward slashes, copied byte by byte out of the char8_t
// string. "sets/game.toml" gives "sets"; a bare "game.toml" gives an empty string, which file_name
// takes as nothing to prepend.
std::string folder_of(const std::string& name) {
    const std::u8string text = kit::path_of_name(name.c_str()).parent_path().generic_u8string();
    return {text.begin(), text.end()};
}

// A name as the program opens it: relative to the manifest's folder unless
// it starts from a root.
std::string file_name(const ScreenReader& reader, const std::string& name) {
    // With the folder "sets", "art/a.png" becomes "sets/art/a.png", while "/art/a.png" stays as it
    // is. The join is plain text: "." and ".." are not folded, which matters where take_texts
    // compares such names.
    if (reader.folder.empty() || kit::path_of_name(name.c_str()).has_root_path()) {
        return name;
    }
    return reader.folder + "/" + name;
}

// A string under `key` that is not empty, or none (refused if it is there).
const toml::value<std::string>* take_string(ScreenReader& reader, const toml::table& table,
                                            std::string_view key, std::string_view what) {
    // Null comes back for two reasons: the key is absent, which is not refused here, or its value
    // is unusable, which already is. A caller that requires the key looks it up again to tell the
    // two apart.
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return nullptr;
    }
    const auto* text = node->as_string();
    if (text == nullptr) {
        reader.refuse(*node, std::string(key) + " must be " + std::string(what) + " in quotes");
        return nullptr;
    }
    if (text->get().empty()) {
        reader.refuse(*node, std::string(key) + " is empty");
        return nullptr;
    }
    return text;
}

// The background a tile layer shows, by its asset's name; its map must be
// a whole layer, 64 x 64, or 128 x 64 in double width.
void take_background(ScreenReader& reader, const toml::table& table, std::string_view label,
                     bool double_width, ScreenLayer& layer) {
    const toml::value<std::string>* name = take_string(reader, table, "map", "a background's name");
    if (name == nullptr) {
        // Only an absent key still needs a refusal; a map that is not a string or is empty got its
        // own in take_string.
        if (table.get("map") == nullptr) {
            reader.refuse(place_of(table), std::string(label) + " has no map");
        }
        return;
    }
    // A background is reached through the asset that carries its name: asset.background holds its
    // index in manifest.backgrounds. An asset of another kind with the same name is passed over,
    // since its background is empty.
    for (const Asset& asset : reader.manifest.assets) {
        if (asset.background && asset.name == name->get()) {
            layer.background = *asset.background;
            const kit::MapLayout layout = reader.manifest.backgrounds[layer.background].layout;
            // The layout must fit the screen's width in both directions: a 128x64 map is refused
            // on a normal screen just as a 64x64 one is in double width.
            if (!double_width && layout != kit::MapLayout::layer_64x64) {
                reader.refuse(*name, "the background " + kit::printable_text(name->get()) +
                                         " is not a 64x64 layer map (layout = \"64x64\")");
            } else if (double_width && layout != kit::MapLayout::layer_128x64) {
                reader.refuse(*name, "the background " + kit::printable_text(name->get()) +
                                         " is not a 128x64 layer map (layout = \"128x64\"), "
                                         "as double width needs");
            }
            // Set once the name is found, even if the layout was refused just above; the refusal
            // stays in the reader and makes read_screens fail. An unknown name leaves it false.
            layer.given = true;
            return;
        }
    }
    reader.refuse(*name, "\"" + kit::printable_text(name->get()) +
                             "\" is not the name of a background of the manifest");
}

void read_layer(ScreenReader& reader, const toml::table& screen, std::string_view key,
                bool double_width, ScreenLayer& layer) {
    // Without a table the layer keeps its defaults, with given false, so a screen may leave out
    // either tile layer.
    const toml::table* table = table_of(reader, screen, key);
    if (table == nullptr) {
        return;
    }
    const std::string label = "[screen." + std::string(key) + "]";
    check_keys(reader, *table, label, {"map", "scroll", "rowscroll"});
    take_background(reader, *table, label, double_width, layer);
    kit::take_scroll(reader, *table, layer.scroll_x, layer.scroll_y);
    // The row scroll file is optional, so an absent key passes silently. Only its name and place
    // are kept here; the file is not opened.
    if (const auto* rowscroll = take_string(reader, *table, "rowscroll", "a file name")) {
        layer.rowscroll = file_name(reader, rowscroll->get());
        layer.rowscroll_place = place_of(*rowscroll);
    }
}

// `text`: one [[text]] table's output as the table gives it, or a list of
// them, each a 64 x 64 text layer map of the set.
void take_texts(ScreenReader& reader, const toml::node& node, bool double_width, ScreenText& text) {
    const toml::array* list = node.as_array();
    // Settles the type of the whole value before any item is read: one string, or a list that has
    // items and holds strings alone. The lambda below relies on this when it dereferences
    // as_string() unchecked.
    const bool strings = list == nullptr
                             ? node.is_string()
                             : !list->empty() && list->is_homogeneous(toml::node_type::string);
    if (!strings) {
        reader.refuse(node, "text must be a [[text]] table's output in quotes, or a list of them");
        return;
    }
    // Finds the [[text]] table whose output equals the name once the folder is put before it. The
    // comparison is of exact text, so "a.bin" and "./a.bin" do not match even though they lead to
    // the same file.
    const auto take = [&](const toml::node& item) {
        const std::string name = file_name(reader, item.as_string()->get());
        const std::string shown = kit::printable_text(item.as_string()->get());
        for (std::size_t t = 0; t < reader.manifest.texts.size(); ++t) {
            if (reader.manifest.texts[t].output != name) {
                continue;
            }
            // One item gets at most one of these two refusals, and a repeated name is the one
            // reported when both apply.
            if (std::find(text.texts.begin(), text.texts.end(), t) != text.texts.end()) {
                reader.refuse(item, "\"" + shown + "\" is named twice");
            } else if (double_width) {
                reader.refuse(item, "the text map " + shown +
                                        " is a 64x64 text layer map, and double width shows a "
                                        "128x32 one");
            }
            // Both lists grow together, so text_places[k] is where texts[k] was named;
            // merge_text_maps counts on that to place an overlap. The order is the manifest's, and
            // the first table's map is the one the others are merged into.
            text.texts.push_back(t);
            text.text_places.push_back(place_of(item));
            return;
        }
        reader.refuse(item,
                      "\"" + shown + "\" is not the output of a [[text]] table of the manifest");
    };
    if (list == nullptr) {
        take(node);
        return;
    }
    for (const toml::node& item : *list) {
        take(item);
    }
}

void read_text(ScreenReader& reader, const toml::table& screen, bool double_width,
               ScreenText& text) {
    const toml::table* table = table_of(reader, screen, "text");
    if (table == nullptr) {
        return;
    }
    check_keys(reader, *table, "[screen.text]", {"map", "text", "scroll"});
    // The order of these branches gives one refusal per mistake. With both keys neither is read. A
    // map of the wrong type is refused inside take_string, and the last branch asks for the key
    // again so that it does not also report the map as missing.
    if (table->get("map") != nullptr && table->get("text") != nullptr) {
        reader.refuse(place_of(*table), "[screen.text] names a map file and [[text]] tables; "
                                        "give one of them");
    } else if (const toml::node* named = table->get("text")) {
        take_texts(reader, *named, double_width, text);
    } else if (const auto* map = take_string(reader, *table, "map", "a file name")) {
        text.map = file_name(reader, map->get());
        text.map_place = place_of(*map);
    } else if (table->get("map") == nullptr) {
        reader.refuse(place_of(*table), "[screen.text] has no map or text");
    }
    kit::take_scroll(reader, *table, text.scroll_x, text.scroll_y);
    // Set whenever the table exists. If nothing was refused, either map is not empty or texts has
    // at least one entry, and merge_text_maps needs that entry because it starts from
    // texts.front().
    text.given = true;
    if (files_of(reader.manifest, &kit::character_kind).files.empty()) {
        reader.refuse(place_of(*table),
                      "the text layer draws from the font, and the manifest has no [font]");
    }
}

// What a placed frame is of: `object`, one of the set's objects by name, or
// `objects`, an Objects file.
void take_object(ScreenReader& reader, const toml::table& entry, ScreenSprite& sprite) {
    // Having both keys is refused before either is read, so sprite.object can tell the two sources
    // apart: it holds an index for an object of the set and stays empty for an Objects file.
    if (entry.get("object") != nullptr && entry.get("objects") != nullptr) {
        reader.refuse(place_of(entry), "[[screen.sprite]] names an object and an Objects file; "
                                       "give one of them");
        return;
    }
    if (const auto* objects = take_string(reader, entry, "objects", "a file name")) {
        sprite.name = file_name(reader, objects->get());
        sprite.objects_place = place_of(*objects);
        return;
    }
    const auto* name = take_string(reader, entry, "object", "an object's name");
    if (name == nullptr) {
        // Reached with a null name. An unusable `objects` value also falls through to here, so
        // both keys must be absent before the entry is said to have neither.
        if (entry.get("object") == nullptr && entry.get("objects") == nullptr) {
            reader.refuse(place_of(entry), "[[screen.sprite]] has no object or objects");
        }
        return;
    }
    // The name and place are stored before the search; the loop then adds the index of the first
    // asset that is an object and has this name.
    sprite.name = name->get();
    sprite.objects_place = place_of(*name);
    for (const Asset& asset : reader.manifest.assets) {
        if (asset.object && asset.name == name->get()) {
            sprite.object = asset.object;
            return;
        }
    }
    reader.refuse(*name, "\"" + kit::printable_text(name->get()) +
                             "\" is not the name of an object of the manifest");
}

// The frames placed, in table order; they draw from the set's sprites.
void read_sprites(ScreenReader& reader, const toml::table& screen, ScreenTable& table) {
    const toml::node* node = screen.get("sprite");
    if (node == nullptr) {
        return;
    }
    const toml::array* list = node->as_array();
    if (list == nullptr || !list->is_array_of_tables()) {
        reader.refuse(*node, "sprite must be a list of tables ([[screen.sprite]])");
        return;
    }
    // Kept for the whole list, as the missing sprite space is a fault of the screen and not of one
    // entry; the check after the loop reports it here.
    table.sprites_place = place_of(*node);
    for (const toml::node& item : *list) {
        // The list was checked to hold tables alone, so as_table() cannot be null here.
        const toml::table& entry = *item.as_table();
        check_keys(reader, entry, "[[screen.sprite]]", {"object", "objects", "frame", "x", "y"});
        ScreenSprite sprite;
        take_object(reader, entry, sprite);
        kit::take_placement(reader, entry, sprite.frame, sprite.frame_place, sprite.x, sprite.y);
        table.sprites.push_back(std::move(sprite));
    }
    // A manifest with a profile passes without [sprites] files; only when both are absent is there
    // nothing to draw from.
    if (files_of(reader.manifest, &kit::sprite_kind).files.empty() && !reader.manifest.profile) {
        reader.refuse(table.sprites_place,
                      "a sprite draws from the sprite space, and the manifest has no [sprites]");
    }
}

void read_output(ScreenReader& reader, const toml::table& table, ScreenTable& screen) {
    const auto* output = take_string(reader, table, "output", "a file name");
    if (output == nullptr) {
        if (table.get("output") == nullptr) {
            reader.refuse(place_of(table), "[[screen]] has no output");
        }
        return;
    }
    screen.output = file_name(reader, output->get());
    screen.output_place = place_of(*output);
    // The format is taken from the file name alone, so a name whose ending is not recognised is
    // refused here, before anything is composed.
    screen.format = kit::picture_format_of(screen.output);
    if (screen.format == kit::PictureFormat::unknown) {
        reader.refuse(*output, kit::printable_name(screen.output) + " must end in .png or .pcx");
    }
}

void read_screen(ScreenReader& reader, const toml::table& table, ScreenTable& screen) {
    // Each key read below must also be in this list, or check_keys meets it as an unknown one.
    check_keys(reader, table, "[[screen]]",
               {"output", "flip_screen", "double_width", "bg1_below_bg0", "bg0", "bg1", "text",
                "sprite", "priority"});
    read_output(reader, table, screen);
    take_bool(reader, table, "flip_screen", screen.flip_screen);
    // Must be read before the layers and the text: their map sizes are checked against it, and
    // read later it would still be false, so a 128x64 background would be refused on a double
    // width screen.
    take_bool(reader, table, "double_width", screen.double_width);
    take_bool(reader, table, "bg1_below_bg0", screen.bg1_below_bg0);
    read_layer(reader, table, "bg0", screen.double_width, screen.bg0);
    read_layer(reader, table, "bg1", screen.double_width, screen.bg1);
    read_text(reader, table, screen.double_width, screen.text);
    read_sprites(reader, table, screen);
    screen.priority = kit::read_priority(reader, table);
    // Asked of each screen whatever it shows, even one with no layers or sprites.
    if (reader.manifest.palette.file.empty()) {
        reader.refuse(place_of(table), "a screen shows the colours of the palette RAM image, "
                                       "and the manifest has no [palette]");
    }
}

} // namespace

std::optional<ScreenError> read_screens(std::string_view text, const Manifest& manifest,
                                        std::vector<ScreenTable>& screens) {
    // Cleared first, so a syntax error or a manifest without screens leaves an empty list and not
    // an earlier call's screens.
    screens.clear();
    // The text the manifest's reader took, read again: checked again, in
    // case the file changed between the two reads.
    toml::parse_result parsed;
    if (std::optional<ScreenError> error = kit::parse_table_text(text, parsed)) {
        return error;
    }
    const toml::node* node = parsed.table().get("screen");
    // Having no [[screen]] table is no mistake: the result is success with no screens.
    if (node == nullptr) {
        return std::nullopt;
    }
    ScreenReader reader(manifest, folder_of(manifest.name));
    const toml::array* list = node->as_array();
    if (list == nullptr || !list->is_array_of_tables()) {
        reader.refuse(*node, "screen must be a list of tables ([[screen]])");
        return reader.error;
    }
    // Reading goes on after a refusal, and the refused screen is still added. On failure the list
    // may thus hold half-read screens, so a caller must look at the returned error before using
    // it.
    for (const toml::node& item : *list) {
        ScreenTable screen;
        read_screen(reader, *item.as_table(), screen);
        screens.push_back(std::move(screen));
    }
    return reader.error;
}

// Works on the text held in the manifest, so no file is opened here. The places in a refusal are
// positions in that same text.
bool read_manifest_screens(const Manifest& manifest, std::vector<ScreenTable>& screens) {
    if (const std::optional<ScreenError> error = read_screens(manifest.text, manifest, screens)) {
        std::fputs(kit::describe(*error, manifest.name).c_str(), kit::message_stream());
        return false;
    }
    return true;
}

} // namespace packark
