#include "background_messages.h"

#include "cell_kind.h"
#include "console.h"
#include "image_messages.h"
#include "messages.h"
#include "names.h"

#include <cstdio>
#include <string>

namespace kit {

namespace {

void report_tiled(const TiledOutcome& tiled, const std::string& file) {
    const std::string name = printable_name(file);
    const std::string detail = printable_name(tiled.detail);
    const char* n = name.c_str();
    const char* d = detail.c_str();
    switch (tiled.status) {
    case TiledStatus::read:
        return;
    case TiledStatus::not_tiled:
    case TiledStatus::malformed:
        if (detail.empty()) {
            std::fprintf(kit::message_stream(), "%s is not a well-formed Tiled file.\n", n);
        } else {
            std::fprintf(kit::message_stream(), "%s is not a well-formed Tiled file (%s).\n", n, d);
        }
        return;
    case TiledStatus::not_a_map:
        if (detail.empty()) {
            std::fprintf(kit::message_stream(), "%s is not a Tiled map or tileset.\n", n);
        } else {
            std::fprintf(kit::message_stream(),
                         "%s is not a Tiled map or tileset (it holds a %s).\n", n, d);
        }
        return;
    case TiledStatus::not_orthogonal:
        std::fprintf(kit::message_stream(),
                     "%s: the map is %s; the board's layers are orthogonal.\n", n, d);
        return;
    case TiledStatus::no_orientation:
        std::fprintf(kit::message_stream(),
                     "%s: the map names no orientation; the board's layers are orthogonal.\n", n);
        return;
    case TiledStatus::infinite:
        std::fprintf(kit::message_stream(), "%s: the map is infinite; give it a fixed size.\n", n);
        return;
    case TiledStatus::wrong_tile_size:
        std::fprintf(kit::message_stream(), "%s: the tiles are %s pixels; the board's are 8x8.\n",
                     n, d);
        return;
    case TiledStatus::no_tile_layer:
        std::fprintf(kit::message_stream(), "%s has no tile layer.\n", n);
        return;
    case TiledStatus::no_layer_named:
        std::fprintf(kit::message_stream(), "%s has no tile layer named %s.\n", n, d);
        return;
    case TiledStatus::layer_offset:
        std::fprintf(kit::message_stream(),
                     "%s: the layer %s is drawn off the map's grid by its offset; set its offset "
                     "and its groups' to 0.\n",
                     n, d);
        return;
    case TiledStatus::layer_parallax:
        std::fprintf(kit::message_stream(),
                     "%s: the layer %s scrolls by the parallax factors %s; set its factors and "
                     "its groups' to 1.\n",
                     n, d, printable_name(tiled.value).c_str());
        return;
    case TiledStatus::layer_opacity:
        std::fprintf(kit::message_stream(),
                     "%s: the layer %s is drawn with opacity %s; set its opacity and its groups' "
                     "to 1.\n",
                     n, d, printable_name(tiled.value).c_str());
        return;
    case TiledStatus::layer_tint:
        std::fprintf(kit::message_stream(),
                     "%s: the layer %s is drawn tinted %s; remove its tint colour and its "
                     "groups'.\n",
                     n, d, printable_name(tiled.value).c_str());
        return;
    case TiledStatus::bad_size:
        std::fprintf(kit::message_stream(), "%s: a map of %s cells; 1 to %llu cells are read.\n", n,
                     d, static_cast<unsigned long long>(tiled_cell_limit));
        return;
    case TiledStatus::unknown_encoding:
        std::fprintf(kit::message_stream(),
                     "%s: the layer's data is %s; CSV or base64 (plain, zlib or gzip) is read.\n",
                     n, d);
        return;
    case TiledStatus::bad_data:
        std::fprintf(kit::message_stream(),
                     "%s: the layer's data does not hold one number a cell.\n", n);
        return;
    case TiledStatus::tileset_count:
        std::fprintf(kit::message_stream(), "%s has %s tilesets; the kit reads a map of one.\n", n,
                     d);
        return;
    case TiledStatus::no_image:
        std::fprintf(kit::message_stream(), "%s: the tileset is not drawn from one image.\n", n);
        return;
    case TiledStatus::nul_in_name:
        std::fprintf(kit::message_stream(), "%s holds a NUL character in a name.\n", n);
        return;
    case TiledStatus::too_large:
        std::fprintf(kit::message_stream(),
                     "%s is too large or nested too deeply to be read as a Tiled file.\n", n);
        return;
    case TiledStatus::out_of_memory:
        report_out_of_memory(file);
        return;
    }
}

void report_compose(const ComposeOutcome& compose, const std::string& file) {
    const std::string name = printable_name(file);
    switch (compose.status) {
    case ComposeStatus::composed:
        return;
    case ComposeStatus::diagonal_flip:
        std::fprintf(
            kit::message_stream(),
            "%s: the cell at (%d, %d) is flipped diagonally; the board cannot turn a tile.\n",
            name.c_str(), compose.x, compose.y);
        return;
    case ComposeStatus::unknown_tile:
        std::fprintf(kit::message_stream(),
                     "%s: the cell at (%d, %d) names tile %u, which the tileset does not hold.\n",
                     name.c_str(), compose.x, compose.y, static_cast<unsigned>(compose.number));
        return;
    case ComposeStatus::image_too_small:
        std::fprintf(kit::message_stream(), "%s does not hold tile %u of the tileset.\n",
                     name.c_str(), static_cast<unsigned>(compose.number));
        return;
    }
}

} // namespace

// Only the part of the outcome that belongs to its status is read; the other parts need not hold
// anything meaningful.
bool report_failure(const BackgroundInputOutcome& outcome) {
    switch (outcome.status) {
    case BackgroundInputStatus::loaded:
        return false;
    case BackgroundInputStatus::image:
        // This call picks the overload for an image outcome and a file name. The result returned
        // below rests on the outer status alone.
        report_failure(outcome.image, outcome.file);
        return true;
    case BackgroundInputStatus::tiled:
        report_tiled(outcome.tiled, outcome.file);
        return true;
    case BackgroundInputStatus::compose:
        report_compose(outcome.compose, outcome.file);
        return true;
    }
    // Reached only by a value that is none of the enumerators; it counts as a failure, so the
    // caller does not go on with an input that may not be loaded.
    return true;
}

void report_layers_not_converted(const std::string& map, std::span<const std::string> layers) {
    if (layers.empty()) {
        return;
    }
    std::string list;
    for (std::size_t at = 0; at < layers.size(); ++at) {
        if (at > 0) {
            list += at + 1 == layers.size() ? " and " : ", ";
        }
        list += printable_name(layers[at]);
    }
    std::fprintf(kit::message_stream(), "%s: the %s %s %s not converted.\n",
                 printable_name(map).c_str(), layers.size() == 1 ? "layer" : "layers", list.c_str(),
                 layers.size() == 1 ? "is" : "are");
}

void report_layer_too_small(const std::string& name, MapGrid picture, MapGrid layer) {
    std::fprintf(kit::message_stream(), "%s is %dx%d cells; the layer holds %dx%d.\n",
                 printable_name(name).c_str(), picture.columns, picture.rows, layer.columns,
                 layer.rows);
}

namespace {

// A cell of a picture and the pixels it covers: "the cell at (3, 2)
// (pixels (24, 16) to (31, 23))". A tile and a text character are both
// 8x8 pixels.
std::string cell_words(int column, int row) {
    static_assert(tile_kind.cell_size == character_kind.cell_size);
    constexpr int size = tile_kind.cell_size;
    return "the cell at (" + std::to_string(column) + ", " + std::to_string(row) + ") (pixels (" +
           std::to_string(column * size) + ", " + std::to_string(row * size) + ") to (" +
           std::to_string(column * size + size - 1) + ", " + std::to_string(row * size + size - 1) +
           "))";
}

} // namespace

bool report_failure(const BackgroundBankOutcome& outcome, const BackgroundColours& colours,
                    const std::string& name, bool text) {
    const std::string shown = printable_name(name);
    const char* const n = shown.c_str();
    const std::string cell = cell_words(outcome.x, outcome.y);
    const char* const c = cell.c_str();
    switch (outcome.status) {
    case BackgroundBankStatus::assigned:
        return false;
    case BackgroundBankStatus::mixed_banks:
        std::fprintf(kit::message_stream(), "%s: %s uses colours of banks %d and %d.\n", n, c,
                     outcome.first, outcome.second);
        return true;
    case BackgroundBankStatus::pen_past_text:
        std::fprintf(kit::message_stream(),
                     "%s: %s uses colour %d of bank %d; a text character shows "
                     "colours 0 to 3 of its bank.\n",
                     n, c, outcome.first, outcome.second);
        return true;
    case BackgroundBankStatus::too_colourful:
        std::fprintf(kit::message_stream(), "%s: %s has %d colours; %s %d and transparent.\n", n, c,
                     outcome.first, text ? "a text character shows" : "a bank holds",
                     outcome.second);
        return true;
    case BackgroundBankStatus::too_many_banks:
        if (colours.packed) {
            std::fprintf(kit::message_stream(), "%s needs more than %d banks.\n", n,
                         outcome.second);
        } else {
            std::fprintf(kit::message_stream(), "%s uses %d banks; at most %d are allowed.\n", n,
                         outcome.first, outcome.second);
        }
        return true;
    }
    return true;
}

void report_cell_not_in_font(const std::string& picture, int x, int y, const std::string& font) {
    std::fprintf(
        kit::message_stream(), "%s: %s is no character of %s, nor a mirror image of one.\n",
        printable_name(picture).c_str(), cell_words(x, y).c_str(), printable_name(font).c_str());
}

void report_no_clear_character(const std::string& font) {
    std::fprintf(kit::message_stream(),
                 "%s holds no clear character (pen 0 throughout) for the map's blank entries.\n",
                 printable_name(font).c_str());
}

} // namespace kit
