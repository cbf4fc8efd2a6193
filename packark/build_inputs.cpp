// Building a set in memory: the inputs, read once each: the bases, the
// images and their indices, and the backgrounds.
#include "build.h"

#include "turn.h"

#include "cells.h"
#include "colour_banks.h"
#include "rom_image.h"
#include "same_file.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace packark {

namespace {

// The count is two to the power of the kind's colour bits: 4 bits would give 16 colours. The
// result serves both as a limit when indexing and as part of an image's identity.
int most_colours(AssetKind kind) {
    return 1 << kind_info(kind).colour_bits;
}

// Reads a base into its part of a ROM buffer, the rest left zero; a base
// longer than the part is refused.
std::optional<BaseFailure> load_base(const std::string& name, std::span<std::uint8_t> part,
                                     const char* noun) {
    // The part's size bounds what is stored, while the size handed back may exceed it. The
    // comparison below needs that to notice a file that is too long, since the read itself still
    // ends in `ok`.
    const kit::FileRead read = kit::read_file_prefix(name.c_str(), part);
    if (read.outcome != kit::ReadOutcome::ok) {
        return BaseFailure{name, read.outcome};
    }
    if (read.size > part.size()) {
        return BaseFailure{name, read.outcome, true, read.size, noun, part.size()};
    }
    return std::nullopt;
}

// The palette that fixes an image's indices, and how many colours a cell of
// the asset's kind may use: an image is indexed once for each pair.
std::string image_identity(const Asset& asset) {
    // Both names are resolved first, so two spellings of one path give one identity. A zero byte
    // parts the fields because no file name can hold one, so different triples never join into the
    // same string.
    const std::string image = kit::resolved_path(asset.image.c_str()).generic_string();
    const std::string palette =
        asset.palette_from.empty()
            ? std::string()
            : kit::resolved_path(asset.palette_from.c_str()).generic_string();
    return image + '\0' + palette + '\0' + std::to_string(most_colours(asset.kind));
}

} // namespace

std::optional<BaseFailure> load_bases(const Manifest& manifest, Build& build) {
    for (std::size_t k = 0; k < kit::cell_kinds.size(); ++k) {
        const kit::CellKind& kind = *kit::cell_kinds[k];
        const std::vector<std::string>& base = manifest.spaces[k].base;
        for (std::size_t file = 0; file < base.size(); ++file) {
            const auto part =
                build.roms.spaces[k].subspan(file * kit::file_length(kind), kit::file_length(kind));
            if (auto failure = load_base(base[file], part, kind.file_noun)) {
                return failure;
            }
        }
    }
    return std::nullopt;
}

std::optional<ImageFailure> load_images(const Manifest& manifest, Build& build) {
    std::map<std::string, std::size_t> loaded;
    build.images.reserve(manifest.assets.size());
    build.image_of.assign(manifest.assets.size(), 0);
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        if (asset.background || asset.object) {
            continue;
        }
        const std::string& name = asset.image;
        const std::string identity = image_identity(asset);
        if (const auto found = loaded.find(identity); found != loaded.end()) {
            build.image_of[i] = found->second;
            continue;
        }
        build.images.emplace_back();
        kit::Image& image = build.images.back();
        const kit::ImageOutcome outcome = kit::load_image_file(name.c_str(), image);
        if (outcome.status != kit::ImageStatus::decoded) {
            return ImageFailure{name, outcome};
        }
        const kit::IndexRule rule = {manifest.palette_format, most_colours(asset.kind),
                                     asset.palette_from.empty() ? nullptr
                                                                : asset.palette_from.c_str()};
        kit::IndexNotes notes;
        const kit::IndexOutcome indexed = kit::index_image(image, rule, &notes);
        if (indexed.status != kit::IndexStatus::indexed) {
            return ImageFailure{name, outcome, indexed};
        }
        if (notes.opaque_clear > 0 || notes.transparent_shown > 0) {
            build.notes.push_back({name, notes});
        }
        if (manifest.rotation == 270) {
            kit::turn_clockwise(image);
        }
        build.image_of[i] = build.images.size() - 1;
        loaded.emplace(identity, build.image_of[i]);
    }
    return std::nullopt;
}

namespace {

// A background drawn as the turned monitor shows it, turned as the board's
// screen holds it: its pixels and its cells' marks of emptiness.
void turn_picture(kit::BackgroundPicture& picture, std::vector<std::uint8_t>& attributes,
                  int cell_size) {
    const kit::MapGrid cells =
        kit::picture_grid(picture.image.width, picture.image.height, cell_size);
    kit::turn_cells_clockwise(picture.empty, cells.columns, cells.rows);
    if (!attributes.empty()) {
        kit::turn_cells_clockwise(attributes, cells.columns, cells.rows);
    }
    kit::turn_clockwise(picture.image);
}

// The layers of a map that were not converted: its object layers go into
// the objects file when there is one.
std::vector<std::string> layers_not_converted(const kit::BackgroundPicture& picture, bool objects) {
    std::vector<std::string> others;
    for (const std::string& name : picture.other_layers) {
        if (!objects || std::find(picture.object_layers.begin(), picture.object_layers.end(),
                                  name) == picture.object_layers.end()) {
            others.push_back(name);
        }
    }
    return others;
}

// The level data of a background's Tiled map: its attributes a byte a
// cell of the map as drawn, to be turned and laid out as the entries are,
// and its objects' table, as scenark makes them.
std::optional<BackgroundFailure> make_level_data(const Background& table,
                                                 BackgroundBuild& background) {
    const kit::BackgroundPicture& picture = background.picture;
    if (!table.attributes.empty()) {
        if (!picture.from_map) {
            return BackgroundFailure{0, BackgroundProblem::attributes_of_picture};
        }
        const kit::TileAttributeOutcome read = kit::tile_attribute_bytes(
            picture.map_cells, picture.tileset, table.property, background.attributes);
        if (!read.read) {
            BackgroundFailure failure{0, BackgroundProblem::bad_attribute};
            failure.attribute = read;
            return failure;
        }
    }
    if (!table.objects.empty()) {
        if (!picture.from_map) {
            return BackgroundFailure{0, BackgroundProblem::objects_of_picture};
        }
        const kit::ObjectTableOutcome made = kit::object_table_bytes(
            picture.objects, table.object_types, table.object_properties, background.objects);
        if (made.status != kit::ObjectTableStatus::made) {
            BackgroundFailure failure{0, BackgroundProblem::objects};
            failure.object = made;
            return failure;
        }
    }
    return std::nullopt;
}

// A picture cut to its whole cells' rows, so that one put under it starts
// on a cell.
void keep_whole_rows(kit::BackgroundPicture& picture, int cell_size) {
    kit::Image& image = picture.image;
    const std::int32_t rows = image.height / cell_size * cell_size;
    const std::size_t pixels = image.stride * static_cast<std::size_t>(rows);
    image.height = rows;
    image.pixels.resize(std::min(image.pixels.size(), pixels));
    image.rgba.resize(std::min(image.rgba.size(), 4 * pixels));
}

// Puts the picture `below` under `picture`: both of one width, drawn from
// one tileset.
void put_under(kit::BackgroundPicture& picture, const kit::BackgroundPicture& below) {
    kit::Image& image = picture.image;
    image.height += below.image.height;
    image.pixels.insert(image.pixels.end(), below.image.pixels.begin(), below.image.pixels.end());
    image.rgba.insert(image.rgba.end(), below.image.rgba.begin(), below.image.rgba.end());
    picture.empty.insert(picture.empty.end(), below.empty.begin(), below.empty.end());
}

// The further tile layers a background names, each drawn as the first was
// and turned as it was, one under the other beneath the first.
std::optional<BackgroundFailure> stack_layers(const Asset& asset, const Background& table,
                                              int rotation, BackgroundBuild& background) {
    if (table.layers.size() < 2) {
        return std::nullopt;
    }
    const int cell_size = kit::tile_kind.cell_size;
    keep_whole_rows(background.picture, cell_size);
    for (std::size_t k = 1; k < table.layers.size(); ++k) {
        kit::BackgroundPicture layer;
        const kit::BackgroundInputOutcome input =
            kit::load_background_input(asset.image.c_str(), layer, table.layers[k]);
        if (input.status != kit::BackgroundInputStatus::loaded) {
            return BackgroundFailure{0, BackgroundProblem::input, input};
        }
        if (rotation == 270) {
            std::vector<std::uint8_t> none;
            turn_picture(layer, none, cell_size);
        }
        keep_whole_rows(layer, cell_size);
        put_under(background.picture, layer);
    }
    background.layer_count = static_cast<int>(table.layers.size());
    return std::nullopt;
}

// The layers of a map that a background converts besides the first.
std::vector<std::string> without_converted(std::vector<std::string> others,
                                           const Background& table) {
    std::erase_if(others, [&](const std::string& name) {
        return std::find(table.layers.begin(), table.layers.end(), name) != table.layers.end();
    });
    return others;
}

} // namespace

kit::MapGrid stacked_layout(const BackgroundBuild& background) {
    return {background.layout.columns, background.layout.rows * background.layer_count};
}

// The asset must be a background, since its index is dereferenced unchecked. The first bank is a
// parameter because it isn't known when the settings are first needed.
kit::BackgroundSettings settings_of(const Manifest& manifest, std::size_t asset, int first_bank) {
    const Background& background = manifest.backgrounds[*manifest.assets[asset].background];
    kit::BackgroundSettings settings;
    settings.dedup = background.dedup;
    settings.pack = background.pack;
    settings.most_banks = background.most_banks;
    settings.first_bank = first_bank;
    settings.blank = background.blank;
    settings.layout = background.layout;
    settings.orientation = manifest.orientation;
    settings.palette_format = manifest.palette_format;
    return settings;
}

namespace {

// The clear pixels of a background's picture of indices whose pen is not 0,
// which the board draws opaque (a packed picture gives them pen 0).
void note_clear_pixels(const std::string& name, const kit::BackgroundPicture& picture,
                       const kit::BackgroundSettings& settings, Build& build) {
    if (settings.pack || picture.image.kind != kit::PixelKind::indices) {
        return;
    }
    kit::IndexNotes notes;
    kit::count_transparent_shown(picture.image, notes);
    if (notes.transparent_shown > 0) {
        build.notes.push_back({name, notes});
    }
}

} // namespace

std::optional<BackgroundFailure> load_backgrounds(const Manifest& manifest, Build& build) {
    build.backgrounds.assign(manifest.backgrounds.size(), {});
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        if (!asset.background) {
            continue;
        }
        BackgroundBuild& background = build.backgrounds[*asset.background];
        const Background& table = manifest.backgrounds[*asset.background];
        const kit::BackgroundInputOutcome input = kit::load_background_input(
            asset.image.c_str(), background.picture,
            table.layers.empty() ? std::string_view(table.layer) : table.layers.front());
        if (input.status != kit::BackgroundInputStatus::loaded) {
            return BackgroundFailure{i, BackgroundProblem::input, input};
        }
        if (!table.layers.empty() && !background.picture.from_map) {
            return BackgroundFailure{i, BackgroundProblem::layers_of_picture};
        }
        std::vector<std::string> others = without_converted(
            layers_not_converted(background.picture, !table.objects.empty()), table);
        if (!others.empty()) {
            build.layer_notes.emplace_back(asset.image, std::move(others));
        }
        const kit::CellKind& kind = kit::tile_kind;
        if (std::optional<BackgroundFailure> failure =
                make_level_data(manifest.backgrounds[*asset.background], background)) {
            failure->asset = i;
            return failure;
        }
        if (manifest.rotation == 270) {
            turn_picture(background.picture, background.attributes, kind.cell_size);
        }
        if (std::optional<BackgroundFailure> failure =
                stack_layers(asset, table, manifest.rotation, background)) {
            failure->asset = i;
            return failure;
        }
        const kit::Image& image = background.picture.image;
        if (!kit::width_fits_cells(image, kind.cell_size)) {
            return BackgroundFailure{i, BackgroundProblem::width};
        }
        const kit::BackgroundSettings settings = settings_of(manifest, i, 0);
        note_clear_pixels(asset.image, background.picture, settings, build);
        kit::MapGrid cells = kit::picture_grid(image.width, image.height, kind.cell_size);
        cells.rows /= background.layer_count;
        if (cells.columns * cells.rows == 0) {
            return BackgroundFailure{i, BackgroundProblem::no_cell};
        }
        background.layout = kit::layout_grid(settings.layout, cells);
        if (cells.columns > background.layout.columns || cells.rows > background.layout.rows) {
            return BackgroundFailure{
                i, BackgroundProblem::layer_too_small, {}, {}, cells, background.layout};
        }
        const kit::BackgroundBankOutcome banks =
            kit::assign_background_banks(background.picture, kind, settings, background.colours);
        if (banks.status != kit::BackgroundBankStatus::assigned) {
            return BackgroundFailure{i, BackgroundProblem::banks, {}, banks};
        }
        // The tiles are counted now, to be placed; the entries are made
        // again once the first code and bank are known.
        kit::map_background_cells(background.picture, kind, background.colours, settings,
                                  stacked_layout(background), 0, background.mapping);
        if (!background.attributes.empty()) {
            background.attributes = kit::lay_out_cell_bytes(
                background.attributes, cells, background.layout, settings.orientation);
        }
    }
    return std::nullopt;
}

std::vector<std::string> inputs_read(const Build& build) {
    std::vector<std::string> names;
    for (const BackgroundBuild& background : build.backgrounds) {
        names.insert(names.end(), background.picture.also_read.begin(),
                     background.picture.also_read.end());
    }
    add_texts_read(build, names);
    return names;
}

} // namespace packark
