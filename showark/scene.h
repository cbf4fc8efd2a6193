// The scene: a TOML file naming the parts of one screen (palette RAM, the
// tile, sprite and font spaces, the two tile layers' and the text layer's
// maps with their scrolls, the sprites placed from Objects files or a
// sprite RAM image, and the priority levels). Names of files are relative
// to the scene's folder. Every key a scene may hold is known, so that a
// misspelt one is refused rather than ignored.
#pragma once

#include "layer_map.h"
#include "orientation.h"
#include "palette_format.h"
#include "scene_table.h"
#include "screen_parts.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace showark {

// Where a value stands in the scene's text, counted from 1.
using Place = kit::TablePlace;

// A file the scene names, as the program opens it, and where it names it.
struct SceneFile {
    std::string name; // empty: not given
    Place place;
};

struct SceneLayer {
    bool given = false;
    SceneFile map;
    kit::MapLayout layout = kit::MapLayout::layer_64x64;
    Place layout_place;
    int scroll_x = 0;
    int scroll_y = 0;
    SceneFile rowscroll;
};

struct PlacedObject {
    SceneFile objects;
    int frame = 0;
    Place frame_place;
    int x = 0;
    int y = 0;
};

struct Scene {
    std::string name;  // the scene file, as given
    std::string board; // a profile's name; empty: the common board
    Place board_place;
    kit::Orientation orientation = kit::Orientation::flipped;
    bool flip_screen = false;
    bool double_width = false;
    bool bg1_below_bg0 = false;
    SceneFile palette;
    kit::PaletteFormat palette_format = kit::PaletteFormat::rgbx444;
    std::vector<SceneFile> tiles;
    std::vector<SceneFile> sprites;
    SceneFile sprite_ram;
    SceneFile font;
    SceneLayer bg0;
    SceneLayer bg1;
    SceneLayer text;
    std::vector<PlacedObject> objects;
    std::optional<kit::Priority> priority;
};

// A refusal: where, and the sentence that says what is wrong (no full
// stop); kit::describe gives its line.
using SceneError = kit::TableError;

// Reads the scene from its text; `name` is the scene file, whose folder
// the file names are relative to. Prints nothing.
std::optional<SceneError> read_scene(std::string_view text, const std::string& name, Scene& scene);

} // namespace showark
