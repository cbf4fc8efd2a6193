// The [[screen]] tables of a manifest: screens composed from the set's own
// parts as the board shows them (the backgrounds' maps as the tile layers,
// a text layer map over the font, frames of Objects files over the sprite
// space, the tile space, the font and the palette RAM image the build
// makes), each written as a 320 x 224 picture once the
// set is written, when the run is asked for its screens.
#pragma once

#include "build.h"
#include "manifest.h"

#include "compose.h"
#include "scene_table.h"
#include "screen_picture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packark {

// Where a value stands in the manifest's text, counted from 1.
using TextPlace = kit::TablePlace;

// A tile layer: the background whose map it shows, and optionally a file of
// its row scroll words.
struct ScreenLayer {
    bool given = false;
    std::size_t background = 0;
    int scroll_x = 0;
    int scroll_y = 0;
    std::string rowscroll; // empty: none
    TextPlace rowscroll_place;
};

// The text layer over the font: a map file of its 64 x 64 one-word entries
// (128 x 32 in double width), or the maps of [[text]] tables of the set,
// named by their outputs, merged where one shows a character.
struct ScreenText {
    bool given = false;
    std::string map; // empty: the [[text]] tables' maps
    TextPlace map_place;
    std::vector<std::size_t> texts; // the [[text]] tables, by their index
    std::vector<TextPlace> text_places;
    int scroll_x = 0;
    int scroll_y = 0;
};

// A frame of one of the set's objects or of an Objects file placed on the
// screen: an entry's X and Y become x + its X, y + its Y.
struct ScreenSprite {
    std::optional<std::size_t> object; // one of the set's objects, by its index; none: a file
    std::string name;                  // the object's name, or the Objects file
    TextPlace objects_place;
    int frame = 0;
    TextPlace frame_place;
    int x = 0;
    int y = 0;
};

struct ScreenTable {
    std::string output;
    TextPlace output_place;
    kit::PictureFormat format = kit::PictureFormat::png;
    bool flip_screen = false;
    bool double_width = false; // 128 x 64 tile layers, a 128 x 32 text layer
    bool bg1_below_bg0 = false;
    ScreenLayer bg0;
    ScreenLayer bg1;
    ScreenText text;
    std::vector<ScreenSprite> sprites;
    TextPlace sprites_place; // the first [[screen.sprite]] table
    std::optional<kit::Priority> priority;
};

// A refusal: where, and the sentence that says what is wrong (no full
// stop); kit::describe gives its line.
using ScreenError = kit::TableError;

// Reads the [[screen]] tables of the manifest's text, already read into
// `manifest`, whose backgrounds they name. Prints nothing.
std::optional<ScreenError> read_screens(std::string_view text, const Manifest& manifest,
                                        std::vector<ScreenTable>& screens);

// Reads the [[screen]] tables of the manifest's text, as the run read it once;
// prints why not and returns false.
bool read_manifest_screens(const Manifest& manifest, std::vector<ScreenTable>& screens);

// The text layer's map of the [[text]] tables `text` names, as the build
// made them: each entry the one whose character shows (is not clear in the
// font); two that both show one are refused at the second's name, with
// the cell, printed. Nothing is merged for one table.
bool merge_text_maps(const Manifest& manifest, const Build& build, const ScreenText& text,
                     std::vector<std::uint8_t>& map);

// A screen's picture, ready to write.
struct ScreenPicture {
    std::string name;
    kit::PictureBytes picture;
};

// Composes each screen from the built set and encodes its picture; a
// refusal (a text map that cannot be read or is not one, a PCX picture of
// more than 256 colours) is printed, and nothing is composed after it.
bool render_screens(const Manifest& manifest, const Build& build,
                    const std::vector<ScreenTable>& screens, std::vector<ScreenPicture>& pictures);

// The pictures a run with screens writes, checked against the manifest,
// the images and maps it reads, the parts the screens read, the set's
// outputs and each other: none may be another; prints why not and returns
// false. Nothing is checked without screens.
bool check_screen_files(const Manifest& manifest, std::span<const Output> outputs,
                        const std::vector<ScreenTable>& screens);

// Writes the pictures as one set; prints why not and returns false.
bool write_screens(const std::vector<ScreenPicture>& pictures);

} // namespace packark
