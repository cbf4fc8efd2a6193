// Scenark's input: a picture file, or a Tiled map drawn as a picture from
// its tileset's image. The kind is told by the file's first bytes.
#pragma once

#include "decode.h"
#include "image.h"
#include "tiled_map.h"
#include "tiled_picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scenark {

struct Picture {
    kit::Image image;
    // One byte a whole cell, row by row: 1 for an empty cell of a Tiled map.
    std::vector<std::uint8_t> empty;
    bool from_map = false;
};

enum class InputStatus {
    loaded,
    image,   // `image` says why the image file `file` was refused
    tiled,   // `tiled` says why the map or tileset file `file` was refused
    compose, // `compose` says which cell of the map could not be drawn
};

struct InputOutcome {
    InputStatus status = InputStatus::loaded;
    std::string file; // the file a refusal is about
    kit::ImageOutcome image{kit::ImageStatus::decoded};
    kit::TiledOutcome tiled;
    kit::ComposeOutcome compose;
};

// Reads the named file as a picture or a Tiled map; a map's tileset file and
// image are found beside the file that names them. Prints nothing.
InputOutcome load_input(const char* name, Picture& picture);

// The name of `relative` as seen from the file `from`: beside it, unless
// it is absolute.
std::string beside(const std::string& from, const std::string& relative);

} // namespace scenark
