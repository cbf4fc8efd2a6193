// A background's input: a picture file, or a Tiled map drawn as a picture
// from its tileset's image. The kind is told by the file's first bytes.
#pragma once

#include "decode.h"
#include "image.h"
#include "tiled_map.h"
#include "tiled_picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct BackgroundPicture {
    Image image;
    // One byte a whole cell, row by row: 1 for an empty cell of a Tiled map.
    std::vector<std::uint8_t> empty;
    bool from_map = false;
    int mirrored = 0; // the cells of a Tiled map drawn mirrored by its flip bits
    // The files read besides the one named, in order: a map's tileset file,
    // when it has one of its own, and the tileset's image.
    std::vector<std::string> also_read;
};

enum class BackgroundInputStatus {
    loaded,
    image,   // `image` says why the image file `file` was refused
    tiled,   // `tiled` says why the map or tileset file `file` was refused
    compose, // `compose` says which cell of the map could not be drawn
};

struct BackgroundInputOutcome {
    BackgroundInputStatus status = BackgroundInputStatus::loaded;
    std::string file; // the file a refusal is about
    ImageOutcome image{ImageStatus::decoded};
    TiledOutcome tiled;
    ComposeOutcome compose;
};

// Reads the named file as a picture or a Tiled map; a map's tileset file and
// image are found beside the file that names them. Prints nothing.
BackgroundInputOutcome load_background_input(const char* name, BackgroundPicture& picture);

// The name of `relative` as seen from the file `from`: beside it, unless
// it is absolute.
std::string name_beside(const std::string& from, const std::string& relative);

} // namespace kit
