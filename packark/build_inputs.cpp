// Building a set in memory: the inputs, read once each: the bases, the
// images and their indices, and the backgrounds.
#include "build.h"

#include "cells.h"
#include "colour_banks.h"
#include "rom_image.h"
#include "same_file.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace packark {

namespace {

int most_colours(AssetKind kind) {
    return 1 << kind_info(kind).colour_bits;
}

// Reads a base into its part of a ROM buffer, the rest left zero; a base
// longer than the part is refused.
std::optional<BaseFailure> load_base(const std::string& name, std::span<std::uint8_t> part,
                                     const char* noun) {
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
    const std::string image = kit::resolved_path(asset.image.c_str()).generic_string();
    const std::string palette =
        asset.palette_from.empty()
            ? std::string()
            : kit::resolved_path(asset.palette_from.c_str()).generic_string();
    return image + '\0' + palette + '\0' + std::to_string(most_colours(asset.kind));
}

} // namespace

std::optional<BaseFailure> load_bases(const Manifest& manifest, Build& build) {
    if (!manifest.tiles.base.empty()) {
        if (auto failure = load_base(manifest.tiles.base, build.roms.tiles, "tile ROM image")) {
            return failure;
        }
    }
    for (std::size_t half = 0; half < manifest.sprites.base.size(); ++half) {
        const auto part = std::span(build.roms.sprites)
                              .subspan(half * kit::file_length(kit::sprite_kind),
                                       kit::file_length(kit::sprite_kind));
        if (auto failure = load_base(manifest.sprites.base[half], part, "sprite ROM image")) {
            return failure;
        }
    }
    if (!manifest.font.base.empty()) {
        if (auto failure = load_base(manifest.font.base, build.roms.font, "font file")) {
            return failure;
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
        if (asset.background) {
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
        build.image_of[i] = build.images.size() - 1;
        loaded.emplace(identity, build.image_of[i]);
    }
    return std::nullopt;
}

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

std::optional<BackgroundFailure> load_backgrounds(const Manifest& manifest, Build& build) {
    build.backgrounds.assign(manifest.backgrounds.size(), {});
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        if (!asset.background) {
            continue;
        }
        BackgroundBuild& background = build.backgrounds[*asset.background];
        const kit::BackgroundInputOutcome input =
            kit::load_background_input(asset.image.c_str(), background.picture);
        if (input.status != kit::BackgroundInputStatus::loaded) {
            return BackgroundFailure{i, BackgroundProblem::input, input};
        }
        const kit::CellKind& kind = kit::tile_kind;
        const kit::Image& image = background.picture.image;
        if (!kit::width_fits_cells(image, kind.cell_size)) {
            return BackgroundFailure{i, BackgroundProblem::width};
        }
        const kit::BackgroundSettings settings = settings_of(manifest, i, 0);
        const kit::MapGrid cells = kit::picture_grid(image.width, image.height, kind.cell_size);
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
                                  background.layout, 0, background.mapping);
    }
    return std::nullopt;
}

std::vector<std::string> inputs_read(const Build& build) {
    std::vector<std::string> names;
    for (const BackgroundBuild& background : build.backgrounds) {
        names.insert(names.end(), background.picture.also_read.begin(),
                     background.picture.also_read.end());
    }
    return names;
}

} // namespace packark
