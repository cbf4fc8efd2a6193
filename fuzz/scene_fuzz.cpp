// The readers of the tables that describe a screen, on fuzzed text: showark's
// scene, and packark's [[screen]] tables of a manifest its reader accepted.
// A refusal must be one line that names the file, a line and a column; an
// accepted scene or set of screens must hold only what the composer can
// draw: every file taken from the file's folder, the parts a layer or a
// sprite draws from named, the layouts as double width says, the priority
// levels 0 to 15, and every background and object a screen names one of
// the set's.
#include "harness.h"
#include "manifest.h"
#include "scene.h"
#include "screens.h"

#include "access.h"

#include <algorithm>
#include <string>

namespace {

// Neither name's folder is passed to the checks: they spell out "shots" and "game" themselves, so
// a name moved to another folder here needs the same change in `check_scene` or `check_screens`.
const std::string scene_name = "shots/scene.toml";
const std::string manifest_name = "game/set.toml";

// The search stops before the last character, so the closing newline is the one control character
// let through; a second newline anywhere earlier fails. The cast matters where `char` is signed: a
// byte of 0x80 or more, as in UTF-8 text, would be negative there and count as below 0x20.
bool is_one_line(const std::string& message) {
    return message.size() >= 2 && message.ends_with(".\n") &&
           std::none_of(message.begin(), message.end() - 1,
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; });
}

// Serves both readers, whose errors each pass as a `TableError`. The text is compared only as far
// as ", line ", so the numbers are tested on the error's own place instead.
void check_refusal(const kit::TableError& error, const std::string& file) {
    const std::string message = kit::describe(error, file);
    kit_fuzz::require(is_one_line(message), "a refusal is one line that ends in a full stop");
    kit_fuzz::require(message.starts_with(file + ", line "), "a refusal names its file and line");
    kit_fuzz::require(error.place.line >= 1 && error.place.column >= 1,
                      "lines and columns count from 1");
}

// A name from the file is relative to its folder unless it starts from a root.
bool is_from(const std::string& name, const std::string& folder) {
    // With the folder "shots", "shots/a.bin" and "/data/a.bin" pass, while a bare "a.bin" fails,
    // as does "shots2/a.bin", because the slash is part of the prefix. An empty name fails too, so
    // callers test an optional name for empty first.
    return name.starts_with(folder + "/") || kit::path_of_name(name.c_str()).has_root_path();
}

bool is_level(int level) {
    return level >= 0 && level <= 15;
}

// Priority is optional in both tables, and one left out passes.
void check_priority(const std::optional<kit::Priority>& priority) {
    if (!priority) {
        return;
    }
    kit_fuzz::require(is_level(priority->bg0) && is_level(priority->bg1) &&
                          is_level(priority->text) &&
                          std::all_of(priority->sprites.begin(), priority->sprites.end(), is_level),
                      "every priority level is from 0 to 15");
}

void check_scene(const showark::Scene& scene) {
    // Lets an empty name through as a file not given. Where a file is required, the checks below
    // test its name for empty as well.
    const auto from_folder = [](const showark::SceneFile& file) {
        return file.name.empty() || is_from(file.name, "shots");
    };
    kit_fuzz::require(!scene.palette.name.empty(), "a scene names its palette");
    kit_fuzz::require(from_folder(scene.palette) && from_folder(scene.sprite_ram) &&
                          from_folder(scene.font) &&
                          std::all_of(scene.tiles.begin(), scene.tiles.end(), from_folder) &&
                          std::all_of(scene.sprites.begin(), scene.sprites.end(), from_folder),
                      "every part file is taken from the scene's folder");
    // Double width is one setting of the scene, so both tile layers are held to the same layout.
    const kit::MapLayout layout =
        scene.double_width ? kit::MapLayout::layer_128x64 : kit::MapLayout::layer_64x64;
    for (const showark::SceneLayer* layer : {&scene.bg0, &scene.bg1}) {
        // The fields of a layer that is not given are left unchecked.
        if (layer->given) {
            kit_fuzz::require(!layer->map.name.empty() && from_folder(layer->map) &&
                                  from_folder(layer->rowscroll),
                              "a tile layer's map and row scroll come from the scene's folder");
            kit_fuzz::require(layer->layout == layout, "a layer's layout is double width's");
            kit_fuzz::require(!scene.tiles.empty(), "a tile layer has the tile space");
        }
    }
    if (scene.text.given) {
        kit_fuzz::require(!scene.text.map.name.empty() && from_folder(scene.text.map),
                          "the text layer's map comes from the scene's folder");
        kit_fuzz::require(!scene.font.name.empty(), "the text layer has the font");
    }
    for (const showark::PlacedObject& object : scene.objects) {
        kit_fuzz::require(!object.objects.name.empty() && from_folder(object.objects),
                          "a placed frame's Objects file comes from the scene's folder");
        kit_fuzz::require(object.frame >= 0, "a frame counts from 0");
    }
    // Placed frames and a sprite RAM image exclude each other; a scene without placed frames may
    // have either sprite file or neither.
    kit_fuzz::require(scene.objects.empty() ||
                          (!scene.sprites.empty() && scene.sprite_ram.name.empty()),
                      "placed frames have the sprite space and no sprite RAM image");
    check_priority(scene.priority);
}

// The indices are held against this manifest's lists, so it must be the one the screens were read
// with.
void check_screens(const packark::Manifest& manifest,
                   const std::vector<packark::ScreenTable>& screens) {
    for (const packark::ScreenTable& screen : screens) {
        kit_fuzz::require(!screen.output.empty() && is_from(screen.output, "game"),
                          "every screen has a picture to write, taken from the manifest's folder");
        for (const packark::ScreenLayer* layer : {&screen.bg0, &screen.bg1}) {
            if (layer->given) {
                // In a set without backgrounds no index passes, so there a given tile layer fails.
                kit_fuzz::require(layer->background < manifest.backgrounds.size(),
                                  "a tile layer shows one of the set's backgrounds");
                kit_fuzz::require(layer->rowscroll.empty() || is_from(layer->rowscroll, "game"),
                                  "a row scroll file comes from the manifest's folder");
            }
        }
        if (screen.text.given) {
            kit_fuzz::require(!screen.text.map.empty() && is_from(screen.text.map, "game"),
                              "the text layer's map comes from the manifest's folder");
        }
        for (const packark::ScreenSprite& sprite : screen.sprites) {
            // A sprite names its source in one of two ways: an index into the set's objects or an
            // Objects file. `sprite.object` tests whether an index is present, not its value, so
            // index 0 counts as given, and the file's name is checked only when there is no index.
            kit_fuzz::require(!sprite.object || *sprite.object < manifest.objects.size(),
                              "a sprite shows one of the set's objects");
            kit_fuzz::require(sprite.object || is_from(sprite.name, "game"),
                              "an Objects file comes from the manifest's folder");
            kit_fuzz::require(sprite.frame >= 0, "a frame counts from 0");
        }
        check_priority(screen.priority);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built from a pair of pointers, the text keeps any NUL bytes of the input, and an input of
    // size 0 gives an empty string.
    const std::string text(data, data + size);
    showark::Scene scene;
    // The readers return an error or nothing, so an empty optional means the scene was accepted
    // and can be checked.
    if (const std::optional<showark::SceneError> error =
            showark::read_scene(text, scene_name, scene)) {
        check_refusal(*error, scene_name);
    } else {
        check_scene(scene);
    }
    packark::Manifest manifest;
    // The same bytes are now read as a manifest, whatever the scene reader said. The screens refer
    // to its backgrounds and objects by index, so the run ends here when the manifest is refused.
    if (packark::read_manifest(text, manifest_name, manifest)) {
        return 0;
    }
    std::vector<packark::ScreenTable> screens;
    if (const std::optional<packark::ScreenError> error =
            packark::read_screens(text, manifest, screens)) {
        check_refusal(*error, manifest_name);
    } else {
        check_screens(manifest, screens);
    }
    return 0;
}
