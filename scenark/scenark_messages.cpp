#include "scenark_messages.h"

#include "converter_messages.h"
#include "image_messages.h"
#include "names.h"

#include <cstdio>

namespace scenark {

namespace {

const char* range_noun(const char* option, bool text) {
    const std::string_view name = option;
    if (name == "--banks") {
        return text ? "colour count" : "bank count";
    }
    if (name == "--bank") {
        return text ? "colour" : "bank";
    }
    return text ? "character" : "tile code";
}

void report_tiled(const kit::TiledOutcome& tiled, const std::string& file) {
    const std::string name = kit::printable_name(file);
    const std::string detail = kit::printable_name(tiled.detail);
    const char* n = name.c_str();
    const char* d = detail.c_str();
    switch (tiled.status) {
    case kit::TiledStatus::read:
        return;
    case kit::TiledStatus::not_tiled:
    case kit::TiledStatus::malformed:
        if (detail.empty()) {
            std::printf("%s is not a well-formed Tiled file.\n", n);
        } else {
            std::printf("%s is not a well-formed Tiled file (%s).\n", n, d);
        }
        return;
    case kit::TiledStatus::not_a_map:
        if (detail.empty()) {
            std::printf("%s is not a Tiled map or tileset.\n", n);
        } else {
            std::printf("%s is not a Tiled map or tileset (it holds a %s).\n", n, d);
        }
        return;
    case kit::TiledStatus::not_orthogonal:
        std::printf("%s: the map is %s; the board's layers are orthogonal.\n", n, d);
        return;
    case kit::TiledStatus::infinite:
        std::printf("%s: the map is infinite; give it a fixed size.\n", n);
        return;
    case kit::TiledStatus::wrong_tile_size:
        std::printf("%s: the tiles are %s pixels; the board's are 8x8.\n", n, d);
        return;
    case kit::TiledStatus::no_tile_layer:
        std::printf("%s has no tile layer.\n", n);
        return;
    case kit::TiledStatus::bad_size:
        std::printf("%s: a map of %s cells; 1 to %llu cells are read.\n", n, d,
                    static_cast<unsigned long long>(kit::tiled_cell_limit));
        return;
    case kit::TiledStatus::unknown_encoding:
        std::printf("%s: the layer's data is %s; CSV or base64 (plain, zlib or gzip) is read.\n", n,
                    d);
        return;
    case kit::TiledStatus::bad_data:
        std::printf("%s: the layer's data does not hold one number a cell.\n", n);
        return;
    case kit::TiledStatus::tileset_count:
        std::printf("%s has %s tilesets; the kit reads a map of one.\n", n, d);
        return;
    case kit::TiledStatus::no_image:
        std::printf("%s: the tileset is not drawn from one image.\n", n);
        return;
    }
}

void report_compose(const kit::ComposeOutcome& compose, const std::string& file) {
    const std::string name = kit::printable_name(file);
    switch (compose.status) {
    case kit::ComposeStatus::composed:
        return;
    case kit::ComposeStatus::diagonal_flip:
        std::printf(
            "%s: the cell at (%d, %d) is flipped diagonally; the board cannot turn a tile.\n",
            name.c_str(), compose.x, compose.y);
        return;
    case kit::ComposeStatus::unknown_tile:
        std::printf("%s: the cell at (%d, %d) names tile %u, which the tileset does not hold.\n",
                    name.c_str(), compose.x, compose.y, static_cast<unsigned>(compose.number));
        return;
    case kit::ComposeStatus::image_too_small:
        std::printf("%s does not hold tile %u of the tileset.\n", name.c_str(),
                    static_cast<unsigned>(compose.number));
        return;
    }
}

} // namespace

bool reported_command(const CommandOutcome& outcome, bool text, const char* usage) {
    switch (outcome.status) {
    case CommandStatus::read:
        return true;
    case CommandStatus::unknown_option:
        std::printf("%s is not an option.\n", kit::printable_name(outcome.word).c_str());
        return false;
    case CommandStatus::missing_value:
        std::printf("%s needs a value.\n", kit::printable_name(outcome.word).c_str());
        return false;
    case CommandStatus::unknown_format:
        kit::report_unknown_palette_format(kit::printable_name(outcome.word).c_str());
        return false;
    case CommandStatus::unknown_dedup:
        std::printf("%s is not a dedup mode (none, exact or flips).\n",
                    kit::printable_name(outcome.word).c_str());
        return false;
    case CommandStatus::unknown_layout:
        std::printf("%s is not a layout (picture, 64x64 or 128x64).\n",
                    kit::printable_name(outcome.word).c_str());
        return false;
    case CommandStatus::bad_number: {
        const NumberRange range = range_of(outcome.option, text);
        std::printf("%s is not a %s from %lld to %lld.\n",
                    kit::printable_name(outcome.word).c_str(), range_noun(outcome.option, text),
                    static_cast<long long>(range.least), static_cast<long long>(range.most));
        return false;
    }
    case CommandStatus::late_option:
        std::printf("%s is an option; options go before the arguments.\n",
                    kit::printable_name(outcome.word).c_str());
        return false;
    case CommandStatus::wrong_count:
        break;
    }
    std::printf("%s\n", usage);
    return false;
}

void report_not_whole_tile(const char* offset) {
    std::printf("%s is not a multiple of 32.\n", kit::printable_name(offset).c_str());
}

bool reported_input(const InputOutcome& outcome) {
    switch (outcome.status) {
    case InputStatus::loaded:
        return true;
    case InputStatus::image:
        kit::report_image(outcome.image, outcome.file);
        return false;
    case InputStatus::tiled:
        report_tiled(outcome.tiled, outcome.file);
        return false;
    case InputStatus::compose:
        report_compose(outcome.compose, outcome.file);
        return false;
    }
    return false;
}

void report_layer_too_small(const char* name, Grid picture, Grid layer) {
    std::printf("%s is %dx%d cells; the layer holds %dx%d.\n", kit::printable_name(name).c_str(),
                picture.columns, picture.rows, layer.columns, layer.rows);
}

bool reported_banks(const BankOutcome& outcome, const CellColours& colours, const char* name,
                    bool text) {
    const std::string shown = kit::printable_name(name);
    const char* noun = text ? "colours" : "banks";
    switch (outcome.status) {
    case BankStatus::assigned:
        return true;
    case BankStatus::mixed_banks:
        std::printf("%s: the cell at (%d, %d) uses colours of %s %d and %d.\n", shown.c_str(),
                    outcome.x, outcome.y, noun, outcome.first, outcome.second);
        return false;
    case BankStatus::too_colourful:
        std::printf("%s: the cell at (%d, %d) has %d colours; a %s holds %d and transparent.\n",
                    shown.c_str(), outcome.x, outcome.y, outcome.first, text ? "colour" : "bank",
                    outcome.second);
        return false;
    case BankStatus::too_many_banks:
        if (colours.packed) {
            std::printf("%s needs more than %d %s.\n", shown.c_str(), outcome.second, noun);
        } else {
            std::printf("%s uses %d %s; at most %d are allowed.\n", shown.c_str(), outcome.first,
                        noun, outcome.second);
        }
        return false;
    }
    return false;
}

void report_banks_past_end(int first, int last, int end) {
    std::printf("Banks %d to %d pass the last bank, %d.\n", first, last, end);
}

void report_too_many_characters(const char* name, std::size_t characters) {
    std::printf("%s needs %zu characters; the font holds 256.\n", kit::printable_name(name).c_str(),
                characters);
}

void report_mapped(const Mapping& mapping, const CellColours& colours, const kit::CellKind& kind,
                   bool text) {
    const std::size_t tiles = kit::tile_count(mapping.tiles);
    const char* noun = text ? "colours" : "banks";
    std::printf("Mapped %d %s onto %zu %s (%d reused, %d flipped) in %d %s.\n", mapping.cells,
                mapping.cells == 1 ? "cell" : "cells", tiles, tiles == 1 ? kind.noun : kind.plural,
                mapping.reused, mapping.flipped, colours.bank_count,
                colours.bank_count == 1 ? (text ? "colour" : "bank") : noun);
    if (colours.packed) {
        std::printf("Packed %d colours into %d %s; no packing needs fewer than %d.\n",
                    colours.colours, colours.bank_count,
                    colours.bank_count == 1 ? (text ? "colour" : "bank") : noun,
                    colours.lower_bound);
    }
}

} // namespace scenark
