/*
 * Turns the text of a scene file into a Scene, or into the first refusal with its place.
 * read_scene parses the text and hands the root table to one reading function after another; they
 * share a Reader, which carries the scene being filled and the refusal, so that they return
 * nothing and go on after a bad value. read_top must run before read_layer, which takes the layout
 * from double_width. check_parts comes last, because it compares what separate tables gave. The
 * files named are not opened here: their names are joined to the scene's folder and kept with
 * their places for later messages.
 */
#include "scene.h"

#include "names.h"
#include "scene_table.h"
#include "toml_words.h"

#include <filesystem>

namespace showark {

namespace {

using kit::place_of;

// What the reader has found so far: the scene being filled, the folder its
// file names are relative to, and the first refusal.
struct Reader : kit::TableReader {
    Reader(Scene& read_into, std::string scene_folder)
        : kit::TableReader("", true), scene(read_into), folder(std::move(scene_folder)) {}

    // Held by reference and written to as values are accepted, so the scene must outlive the
    // reader, and a refused text can leave it partly filled.
    Scene& scene;
    std::string folder;
};

// The path comes out in UTF-8 with forward slashes on any platform. Its char8_t text is copied
// byte by byte, because std::u8string does not convert to std::string.
std::string utf8_string(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return {text.begin(), text.end()};
}

// A name as the program opens it: relative to the scene's folder unless it
// starts from a root.
std::string file_name(const Reader& reader, const std::string& name) {
    // With the scene in art/one, the name pal.bin becomes art/one/pal.bin. A scene named without a
    // folder has to be caught here, since joining would give /pal.bin, a path from the root.
    if (reader.folder.empty() || kit::path_of_name(name.c_str()).has_root_path()) {
        return name;
    }
    return reader.folder + "/" + name;
}

// Leaves the file as it was when the key is absent, so that an optional file keeps its empty name;
// whether the key had to be there is for need_file to say.
void take_file(Reader& reader, const toml::table& table, std::string_view key, SceneFile& file) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return;
    }
    const auto* text = node->as_string();
    if (text == nullptr) {
        reader.refuse(*node, std::string(key) + " must be a file name in quotes");
        return;
    }
    // An empty name already means that no file was given, so accepting one would make a named file
    // look absent to the later checks.
    if (text->get().empty()) {
        reader.refuse(*node, std::string(key) + " is empty");
        return;
    }
    file = {file_name(reader, text->get()), place_of(*node)};
}

// Adds the names in the order of the list, which is the order read_space later lays the files into
// their space. An absent key is not refused here; the callers test for it.
void take_files(Reader& reader, const toml::table& table, std::string_view key,
                std::vector<SceneFile>& files) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return;
    }
    const auto* list = node->as_array();
    if (list == nullptr || list->empty()) {
        reader.refuse(*node, std::string(key) + " must be a list of file names in quotes");
        return;
    }
    for (const toml::node& item : *list) {
        const auto* text = item.as_string();
        if (text == nullptr || text->get().empty()) {
            reader.refuse(item, std::string(key) + " must be a list of file names in quotes");
            return;
        }
        files.push_back({file_name(reader, text->get()), place_of(item)});
    }
}

// A file that a table must name.
void need_file(Reader& reader, const toml::table& table, std::string_view table_name,
               std::string_view key, const SceneFile& file) {
    // A key that is present but was refused by take_file also leaves the name empty; the second
    // test keeps it from being called missing as well.
    if (file.name.empty() && table.get(key) == nullptr) {
        reader.refuse(place_of(table),
                      "[" + std::string(table_name) + "] has no " + std::string(key));
    }
}

// Fills one layer from the table named by key. Without a table the layer's given stays false,
// which is what check_parts and the loading of the maps go by.
void read_layer(Reader& reader, const toml::table& root, std::string_view key, bool text,
                SceneLayer& layer) {
    const toml::table* table = table_of(reader, root, key);
    if (table == nullptr) {
        return;
    }
    layer.given = true;
    if (text) {
        // A text layer has neither a layout nor a row scroll, so those keys are left out of its
        // list.
        check_keys(reader, *table, "[text]", {"map", "scroll"});
    } else {
        check_keys(reader, *table, "[" + std::string(key) + "]",
                   {"map", "layout", "scroll", "rowscroll"});
    }
    take_file(reader, *table, "map", layer.map);
    need_file(reader, *table, key, "map", layer.map);
    kit::take_scroll(reader, *table, layer.scroll_x, layer.scroll_y);
    if (text) {
        return;
    }
    take_file(reader, *table, "rowscroll", layer.rowscroll);
    // The layout follows double_width alone. A layout key can only agree with it: the value read
    // below is compared and never stored.
    layer.layout =
        reader.scene.double_width ? kit::MapLayout::layer_128x64 : kit::MapLayout::layer_64x64;
    if (const toml::node* node = table->get("layout")) {
        const auto* word = node->as_string();
        const std::optional<kit::MapLayout> named =
            word == nullptr ? std::nullopt : kit::map_layout_named(word->get());
        // The picture layout is a MapLayout too, but a scene's layer may not have it, so it is
        // refused like an unknown word.
        if (!named || *named == kit::MapLayout::picture) {
            reader.refuse(*node, "layout must be \"64x64\" or \"128x64\"");
        } else if (*named != layer.layout) {
            reader.refuse(*node, reader.scene.double_width
                                     ? "layout must be \"128x64\" in double width"
                                     : "layout must be \"64x64\" without double_width");
        }
    }
}

void read_top(Reader& reader, const toml::table& root) {
    Scene& scene = reader.scene;
    // The names of the tables stand in this list beside the plain values, because all of them are
    // keys of the root; a table that another function is to read must be added here too.
    check_keys(reader, root, "the scene",
               {"board", "orientation", "flip_screen", "double_width", "bg1_below_bg0", "palette",
                "tiles", "sprites", "font", "bg0", "bg1", "text", "sprite", "priority"});
    if (const toml::node* node = root.get("board")) {
        const auto* word = node->as_string();
        if (word == nullptr || word->get().empty()) {
            reader.refuse(*node, "board must be a board's name in quotes");
        } else {
            scene.board = word->get();
            scene.board_place = place_of(*node);
        }
    }
    if (const toml::node* node = root.get("orientation")) {
        const auto* word = node->as_string();
        const std::optional<kit::Orientation> named =
            word == nullptr ? std::nullopt : kit::orientation_named(word->get());
        if (!named) {
            reader.refuse(*node, "orientation must be \"flipped\" or \"upright\"");
        } else {
            scene.orientation = *named;
        }
    }
    take_bool(reader, root, "flip_screen", scene.flip_screen);
    take_bool(reader, root, "double_width", scene.double_width);
    take_bool(reader, root, "bg1_below_bg0", scene.bg1_below_bg0);
}

void read_spaces(Reader& reader, const toml::table& root) {
    Scene& scene = reader.scene;
    if (const toml::table* table = table_of(reader, root, "palette")) {
        check_keys(reader, *table, "[palette]", {"file", "format"});
        take_file(reader, *table, "file", scene.palette);
        need_file(reader, *table, "palette", "file", scene.palette);
        if (const toml::node* node = table->get("format")) {
            const auto* word = node->as_string();
            const std::optional<kit::PaletteFormat> named =
                word == nullptr ? std::nullopt : kit::palette_format_named(word->get());
            if (!named) {
                reader.refuse(*node, "format must be \"rgbx444\", \"rgbx444-lsb\", \"xrgb555\" "
                                     "or \"xbgr555\"");
            } else {
                scene.palette_format = *named;
            }
        }
    }
    if (const toml::table* table = table_of(reader, root, "tiles")) {
        check_keys(reader, *table, "[tiles]", {"files"});
        take_files(reader, *table, "files", scene.tiles);
        // take_files is silent about a missing key, so it is refused here. The test is on the key
        // and not on the empty list, so that a list already refused is not called missing.
        if (table->get("files") == nullptr) {
            reader.refuse(place_of(*table), "[tiles] has no files");
        }
    }
    if (const toml::table* table = table_of(reader, root, "sprites")) {
        check_keys(reader, *table, "[sprites]", {"files", "ram"});
        take_files(reader, *table, "files", scene.sprites);
        // Optional, as the sprites may be placed by [[sprite]] tables instead.
        take_file(reader, *table, "ram", scene.sprite_ram);
        if (table->get("files") == nullptr) {
            reader.refuse(place_of(*table), "[sprites] has no files");
        }
    }
    if (const toml::table* table = table_of(reader, root, "font")) {
        check_keys(reader, *table, "[font]", {"file"});
        take_file(reader, *table, "file", scene.font);
        need_file(reader, *table, "font", "file", scene.font);
    }
}

void read_objects(Reader& reader, const toml::table& root) {
    const toml::node* node = root.get("sprite");
    if (node == nullptr) {
        return;
    }
    const auto* list = node->as_array();
    // This test lets the loop below use as_table without looking for null: it holds only when
    // every item is a table.
    if (list == nullptr || !list->is_array_of_tables()) {
        reader.refuse(*node, "sprite must be tables, each [[sprite]]");
        return;
    }
    for (const toml::node& item : *list) {
        const toml::table& table = *item.as_table();
        check_keys(reader, table, "[[sprite]]", {"objects", "frame", "x", "y"});
        PlacedObject object;
        take_file(reader, table, "objects", object.objects);
        need_file(reader, table, "sprite", "objects", object.objects);
        kit::take_placement(reader, table, object.frame, object.frame_place, object.x, object.y);
        reader.scene.objects.push_back(object);
    }
}

// The parts a scene's layers and sprites draw from must be named.
void check_parts(Reader& reader, const toml::table& root) {
    const Scene& scene = reader.scene;
    // A missing table has no place of its own, so the refusal for the palette points at the start
    // of the text.
    const Place top{1, 1};
    if (scene.palette.name.empty()) {
        reader.refuse(top, "the scene has no [palette]");
    }
    if ((scene.bg0.given || scene.bg1.given) && scene.tiles.empty()) {
        // given is set only after the table was found in the root, so the lookup cannot be null.
        // With both layers given, bg0 is the one pointed at.
        reader.refuse(place_of(*root.get(scene.bg0.given ? "bg0" : "bg1")),
                      "a tile layer draws from the tile space, and the scene has no [tiles]");
    }
    if (scene.text.given && scene.font.name.empty()) {
        reader.refuse(place_of(*root.get("text")),
                      "the text layer draws from the font, and the scene has no [font]");
    }
    // load_parts stops after reading a sprite RAM image, so objects placed beside one would be
    // dropped without a word if both were let through.
    if (!scene.objects.empty() && !scene.sprite_ram.name.empty()) {
        reader.refuse(place_of(*root.get("sprite")),
                      "[[sprite]] places objects in a sprite list, and [sprites] gives its ram "
                      "already; give one of them");
    }
    if (!scene.objects.empty() && scene.sprites.empty()) {
        reader.refuse(place_of(*root.get("sprite")),
                      "a sprite draws from the sprite space, and the scene has no [sprites]");
    }
}

} // namespace

std::optional<SceneError> read_scene(std::string_view text, const std::string& name, Scene& scene) {
    // Starts from an empty scene, so that nothing of an earlier reading is left and an absent key
    // shows its default.
    scene = Scene{};
    scene.name = name;
    Reader reader(scene, utf8_string(kit::path_of_name(name.c_str()).parent_path()));
    toml::parse_result parsed;
    if (std::optional<SceneError> error = kit::parse_table_text(text, parsed)) {
        return error;
    }
    const toml::table& root = parsed.table();
    read_top(reader, root);
    read_spaces(reader, root);
    read_layer(reader, root, "bg0", false, scene.bg0);
    read_layer(reader, root, "bg1", false, scene.bg1);
    read_layer(reader, root, "text", true, scene.text);
    read_objects(reader, root);
    reader.scene.priority = kit::read_priority(reader, root);
    // After a refusal a part may be empty only because its key was refused, and check_parts would
    // take it for missing.
    if (!reader.error) {
        check_parts(reader, root);
    }
    return reader.error;
}

} // namespace showark
