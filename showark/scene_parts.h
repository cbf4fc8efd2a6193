// Reading the scene file and the parts it names, each checked against what
// the board's RAM or ROM holds; every refusal prints its one line, a part
// of the wrong size named with the scene's file, line and column.
#pragma once

#include "compose.h"
#include "palette_ram.h"
#include "scene.h"

#include <string>
#include <vector>

namespace showark {

struct LoadedScene {
    kit::Parts parts;
    kit::Setup setup;
    kit::PaletteRam palette;
};

// Reads and checks the scene; false when it printed why not.
bool read_scene_file(const char* name, Scene& scene);

// Reads every part the scene names and lays out the sprite list; false when
// it printed why not.
bool load_parts(const Scene& scene, LoadedScene& loaded);

// The names of every file the scene reads.
std::vector<const std::string*> scene_inputs(const Scene& scene);

} // namespace showark
