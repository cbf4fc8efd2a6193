#include "background_messages.h"

#include "image_messages.h"
#include "names.h"

#include <cstdio>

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
            std::printf("%s is not a well-formed Tiled file.\n", n);
        } else {
            std::printf("%s is not a well-formed Tiled file (%s).\n", n, d);
        }
        return;
    case TiledStatus::not_a_map:
        if (detail.empty()) {
            std::printf("%s is not a Tiled map or tileset.\n", n);
        } else {
            std::printf("%s is not a Tiled map or tileset (it holds a %s).\n", n, d);
        }
        return;
    case TiledStatus::not_orthogonal:
        std::printf("%s: the map is %s; the board's layers are orthogonal.\n", n, d);
        return;
    case TiledStatus::infinite:
        std::printf("%s: the map is infinite; give it a fixed size.\n", n);
        return;
    case TiledStatus::wrong_tile_size:
        std::printf("%s: the tiles are %s pixels; the board's are 8x8.\n", n, d);
        return;
    case TiledStatus::no_tile_layer:
        std::printf("%s has no tile layer.\n", n);
        return;
    case TiledStatus::bad_size:
        std::printf("%s: a map of %s cells; 1 to %llu cells are read.\n", n, d,
                    static_cast<unsigned long long>(tiled_cell_limit));
        return;
    case TiledStatus::unknown_encoding:
        std::printf("%s: the layer's data is %s; CSV or base64 (plain, zlib or gzip) is read.\n", n,
                    d);
        return;
    case TiledStatus::bad_data:
        std::printf("%s: the layer's data does not hold one number a cell.\n", n);
        return;
    case TiledStatus::tileset_count:
        std::printf("%s has %s tilesets; the kit reads a map of one.\n", n, d);
        return;
    case TiledStatus::no_image:
        std::printf("%s: the tileset is not drawn from one image.\n", n);
        return;
    }
}

void report_compose(const ComposeOutcome& compose, const std::string& file) {
    const std::string name = printable_name(file);
    switch (compose.status) {
    case ComposeStatus::composed:
        return;
    case ComposeStatus::diagonal_flip:
        std::printf(
            "%s: the cell at (%d, %d) is flipped diagonally; the board cannot turn a tile.\n",
            name.c_str(), compose.x, compose.y);
        return;
    case ComposeStatus::unknown_tile:
        std::printf("%s: the cell at (%d, %d) names tile %u, which the tileset does not hold.\n",
                    name.c_str(), compose.x, compose.y, static_cast<unsigned>(compose.number));
        return;
    case ComposeStatus::image_too_small:
        std::printf("%s does not hold tile %u of the tileset.\n", name.c_str(),
                    static_cast<unsigned>(compose.number));
        return;
    }
}

} // namespace

bool report_failure(const BackgroundInputOutcome& outcome) {
    switch (outcome.status) {
    case BackgroundInputStatus::loaded:
        return false;
    case BackgroundInputStatus::image:
        report_failure(outcome.image, outcome.file);
        return true;
    case BackgroundInputStatus::tiled:
        report_tiled(outcome.tiled, outcome.file);
        return true;
    case BackgroundInputStatus::compose:
        report_compose(outcome.compose, outcome.file);
        return true;
    }
    return true;
}

void report_layer_too_small(const std::string& name, MapGrid picture, MapGrid layer) {
    std::printf("%s is %dx%d cells; the layer holds %dx%d.\n", printable_name(name).c_str(),
                picture.columns, picture.rows, layer.columns, layer.rows);
}

bool report_failure(const BackgroundBankOutcome& outcome, const BackgroundColours& colours,
                    const std::string& name, bool text) {
    const std::string shown = printable_name(name);
    const char* const n = shown.c_str();
    switch (outcome.status) {
    case BackgroundBankStatus::assigned:
        return false;
    case BackgroundBankStatus::mixed_banks:
        std::printf("%s: the cell at (%d, %d) uses colours of banks %d and %d.\n", n, outcome.x,
                    outcome.y, outcome.first, outcome.second);
        return true;
    case BackgroundBankStatus::pen_past_text:
        std::printf("%s: the cell at (%d, %d) uses colour %d of bank %d; a text character shows "
                    "colours 0 to 3 of its bank.\n",
                    n, outcome.x, outcome.y, outcome.first, outcome.second);
        return true;
    case BackgroundBankStatus::too_colourful:
        std::printf("%s: the cell at (%d, %d) has %d colours; %s %d and transparent.\n", n,
                    outcome.x, outcome.y, outcome.first,
                    text ? "a text character shows" : "a bank holds", outcome.second);
        return true;
    case BackgroundBankStatus::too_many_banks:
        if (colours.packed) {
            std::printf("%s needs more than %d banks.\n", n, outcome.second);
        } else {
            std::printf("%s uses %d banks; at most %d are allowed.\n", n, outcome.first,
                        outcome.second);
        }
        return true;
    }
    return true;
}

} // namespace kit
