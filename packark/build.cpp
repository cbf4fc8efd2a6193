#include "build.h"

#include "cells.h"
#include "rom_image.h"
#include "same_file.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace packark {

namespace {

namespace fs = std::filesystem;

std::int64_t cell_bytes(AssetKind kind) {
    return static_cast<std::int64_t>(kind_info(kind).cell_bytes);
}

// The files a run reads and must not write: the manifest, the images and the
// maps. A base is read whole before anything is written, so it may be the
// ROM it is written to, and is left out.
void list_inputs(const Manifest& manifest, std::vector<kit::RunFile>& files) {
    files.push_back({manifest.name.c_str(), kit::FileRole::input});
    for (const Asset& asset : manifest.assets) {
        files.push_back({asset.image.c_str(), kit::FileRole::input});
    }
    for (const TileMap& map : manifest.maps) {
        files.push_back({map.source.c_str(), kit::FileRole::input});
    }
}

// Reads a base into its part of a ROM buffer: at most the part's length,
// the rest left zero.
std::optional<BaseFailure> load_base(const std::string& name, std::span<std::uint8_t> part) {
    const kit::FileRead read = kit::read_file_prefix(name.c_str(), part);
    if (read.outcome != kit::ReadOutcome::ok) {
        return BaseFailure{name, read.outcome};
    }
    return std::nullopt;
}

// The assets of one kind, by their indices in the manifest.
std::vector<std::size_t> assets_of_kind(const Manifest& manifest, AssetKind kind) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (manifest.assets[i].kind == kind) {
            indices.push_back(i);
        }
    }
    return indices;
}

std::span<std::uint8_t> space_of(AssetKind kind, Build& build) {
    switch (kind) {
    case AssetKind::tile:
        return build.roms.tiles;
    case AssetKind::sprite:
        return build.roms.sprites;
    case AssetKind::character:
        return build.roms.font;
    }
    return {};
}

bool starts_on_a_cell(const Manifest& manifest, const Build& build, std::size_t asset) {
    return build.placed[asset].start % cell_bytes(manifest.assets[asset].kind) == 0;
}

std::optional<std::size_t> asset_named(const Manifest& manifest, const std::string& name) {
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (manifest.assets[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

bool has_header(const Manifest& manifest) {
    return !manifest.header.c.empty() || !manifest.header.assembler.empty();
}

std::span<const std::uint8_t> sprite_rom(const Build& build, std::size_t half) {
    return std::span<const std::uint8_t>(build.roms.sprites)
        .subspan(half * kit::file_length(kit::sprite_kind), kit::file_length(kit::sprite_kind));
}

// Creates the folders that the file's name needs; a failure shows when the
// file cannot be created.
void make_folders_for(const std::string& name) {
    const fs::path folder = kit::path_of_name(name.c_str()).parent_path();
    std::error_code error;
    if (!folder.empty() && !fs::exists(folder, error)) {
        fs::create_directories(folder, error);
    }
}

// Reads one byte of each page of the bytes about to be written. The parts
// of the ROM buffers that no asset and no base reached were never touched,
// and Linux's write copies from a page that is not mapped yet at about twice
// the cost of one that is: the copy stops at the page, the page is mapped
// and its copy starts over. Read first, such a page is mapped at once to the
// system's page of zeros, and the write of it costs about half as much.
void map_pages(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t page_size = 4096;
    std::uint8_t seen = 0;
    for (std::size_t at = 0; at < bytes.size(); at += page_size) {
        const volatile std::uint8_t& byte = bytes[at];
        seen = static_cast<std::uint8_t>(seen | byte);
    }
    static_cast<void>(seen);
}

} // namespace

const kit::CellKind& kind_info(AssetKind kind) {
    switch (kind) {
    case AssetKind::tile:
        return kit::tile_kind;
    case AssetKind::sprite:
        return kit::sprite_kind;
    case AssetKind::character:
        return kit::character_kind;
    }
    return kit::tile_kind;
}

std::vector<Output> outputs_of(const Manifest& manifest, const std::string& depfile) {
    std::vector<Output> outputs;
    if (!manifest.tiles.rom.empty()) {
        outputs.push_back({manifest.tiles.rom, OutputKind::tile_rom, 0});
    }
    for (std::size_t i = 0; i < manifest.tiles.chips.size(); ++i) {
        outputs.push_back({manifest.tiles.chips[i], OutputKind::chip, i});
    }
    for (std::size_t i = 0; i < manifest.sprites.roms.size(); ++i) {
        outputs.push_back({manifest.sprites.roms[i], OutputKind::sprite_rom, i});
    }
    if (!manifest.font.file.empty()) {
        outputs.push_back({manifest.font.file, OutputKind::font, 0});
    }
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (!manifest.assets[i].palette.empty()) {
            outputs.push_back({manifest.assets[i].palette, OutputKind::palette, i});
        }
    }
    for (std::size_t i = 0; i < manifest.maps.size(); ++i) {
        outputs.push_back({manifest.maps[i].output, OutputKind::map, i});
    }
    if (!manifest.header.c.empty()) {
        outputs.push_back({manifest.header.c, OutputKind::c_header, 0});
    }
    if (!manifest.header.assembler.empty()) {
        outputs.push_back({manifest.header.assembler, OutputKind::asm_header, 0});
    }
    if (!depfile.empty()) {
        outputs.push_back({depfile, OutputKind::depfile, 0});
    }
    return outputs;
}

std::optional<SameFile> find_same_file(const Manifest& manifest, std::span<const Output> outputs) {
    std::vector<kit::RunFile> files;
    list_inputs(manifest, files);
    for (const Output& output : outputs) {
        files.push_back({output.name.c_str(), kit::FileRole::output});
    }
    const std::optional<kit::FilePair> same = kit::find_same_files(files);
    if (same) {
        return SameFile{files[same->first].name, files[same->second].name};
    }
    return std::nullopt;
}

std::vector<const char*> updated_files(const Manifest& manifest) {
    std::vector<const char*> names;
    if (!manifest.tiles.rom.empty()) {
        names.push_back(manifest.tiles.rom.c_str());
    }
    for (const std::string& rom : manifest.sprites.roms) {
        names.push_back(rom.c_str());
    }
    if (!manifest.font.file.empty()) {
        names.push_back(manifest.font.file.c_str());
    }
    return names;
}

std::optional<BaseFailure> load_bases(const Manifest& manifest, Build& build) {
    if (!manifest.tiles.base.empty()) {
        if (auto failure = load_base(manifest.tiles.base, build.roms.tiles)) {
            return failure;
        }
    }
    for (std::size_t half = 0; half < manifest.sprites.base.size(); ++half) {
        const auto part = std::span(build.roms.sprites)
                              .subspan(half * kit::file_length(kit::sprite_kind),
                                       kit::file_length(kit::sprite_kind));
        if (auto failure = load_base(manifest.sprites.base[half], part)) {
            return failure;
        }
    }
    if (!manifest.font.base.empty()) {
        if (auto failure = load_base(manifest.font.base, build.roms.font)) {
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
        const std::string& name = manifest.assets[i].image;
        const std::string identity = kit::resolved_path(name.c_str()).generic_string();
        if (const auto found = loaded.find(identity); found != loaded.end()) {
            build.image_of[i] = found->second;
            continue;
        }
        build.images.emplace_back();
        const kit::ImageOutcome outcome = kit::load_image_file(name.c_str(), build.images.back());
        if (outcome.status != kit::ImageStatus::decoded) {
            return ImageFailure{name, outcome};
        }
        build.image_of[i] = build.images.size() - 1;
        loaded.emplace(identity, build.image_of[i]);
    }
    return std::nullopt;
}

std::optional<CellFailure> count_cells(const Manifest& manifest, Build& build) {
    build.cells.assign(manifest.assets.size(), 0);
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const kit::Image& image = build.images[build.image_of[i]];
        const int size = kind_info(manifest.assets[i].kind).cell_size;
        if (!kit::width_fits_cells(image, size)) {
            return CellFailure{i, true, image.width, image.height};
        }
        build.cells[i] = kit::cell_count(image, size);
        if (build.cells[i] == 0) {
            return CellFailure{i, false, image.width, image.height};
        }
    }
    return std::nullopt;
}

std::optional<PlacementFailure> place_assets(const Manifest& manifest, Build& build) {
    build.placed.assign(manifest.assets.size(), {});
    for (const AssetKind kind : {AssetKind::tile, AssetKind::sprite, AssetKind::character}) {
        const kit::CellKind& info = kind_info(kind);
        const std::vector<std::size_t> members = assets_of_kind(manifest, kind);
        std::vector<Request> requests;
        for (const std::size_t i : members) {
            requests.push_back({manifest.assets[i].at, build.cells[i]});
        }
        std::vector<Extent> placed(members.size());
        const Space space = {static_cast<std::int64_t>(info.space), cell_bytes(kind),
                             static_cast<std::int64_t>(info.first_automatic)};
        PlacementOutcome outcome = place(space, requests, placed);
        if (outcome.problem != PlacementProblem::none) {
            outcome.request = members[outcome.request];
            outcome.other = members[outcome.other];
            return PlacementFailure{outcome};
        }
        for (std::size_t k = 0; k < members.size(); ++k) {
            build.placed[members[k]] = placed[k];
        }
    }
    return std::nullopt;
}

std::optional<CodeFailure> check_codes(const Manifest& manifest, const Build& build) {
    for (std::size_t m = 0; m < manifest.maps.size(); ++m) {
        const std::string& name = manifest.maps[m].offset.asset;
        if (name.empty()) {
            continue;
        }
        const std::size_t asset = asset_named(manifest, name).value_or(0);
        if (!starts_on_a_cell(manifest, build, asset)) {
            return CodeFailure{asset, m, false};
        }
        if (first_code(manifest, build, asset) > 255) {
            return CodeFailure{asset, m, true};
        }
    }
    if (has_header(manifest)) {
        for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
            if (!starts_on_a_cell(manifest, build, i)) {
                return CodeFailure{i, std::nullopt, false};
            }
        }
    }
    return std::nullopt;
}

std::optional<MapFailure> convert_maps(const Manifest& manifest, Build& build,
                                       kit::MapFile& input) {
    build.maps.assign(manifest.maps.size(), {});
    for (std::size_t m = 0; m < manifest.maps.size(); ++m) {
        const TileMap& map = manifest.maps[m];
        const kit::MapLoad loaded = kit::load_map(map.source.c_str(), input);
        if (loaded != kit::MapLoad::ok) {
            return MapFailure{m, loaded, 0};
        }
        const std::uint64_t count = kit::map_cell_count(input);
        if (count > kit::most_map_cells) {
            return MapFailure{m, std::nullopt, count};
        }
        std::uint8_t offset = map.offset.number;
        if (!map.offset.asset.empty()) {
            const std::size_t asset = asset_named(manifest, map.offset.asset).value_or(0);
            offset = static_cast<std::uint8_t>(first_code(manifest, build, asset));
        }
        const auto cells = static_cast<std::size_t>(count);
        build.maps[m].assign(kit::map_word_bytes * cells, 0);
        kit::fill_map_words(kit::map_cells(input), cells, offset, build.maps[m]);
    }
    return std::nullopt;
}

std::int64_t first_code(const Manifest& manifest, const Build& build, std::size_t asset) {
    return build.placed[asset].start / cell_bytes(manifest.assets[asset].kind);
}

void encode_assets(const Manifest& manifest, Build& build) {
    build.palettes.assign(manifest.assets.size(), {});
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        const kit::Image& image = build.images[build.image_of[i]];
        kit::store_cells(image, kind_info(asset.kind), kit::Orientation::flipped,
                         static_cast<std::size_t>(build.placed[i].start),
                         space_of(asset.kind, build));
        build.palettes[i] = kit::palette_file_bytes(image.palette);
    }
    if (!manifest.tiles.chips.empty()) {
        const RomBuffers& roms = build.roms;
        kit::split_rom(roms.tiles, {roms.chips[0], roms.chips[1], roms.chips[2], roms.chips[3]});
    }
}

std::span<const std::uint8_t> bytes_of(const Output& output, const Build& build) {
    switch (output.kind) {
    case OutputKind::tile_rom:
        return build.roms.tiles;
    case OutputKind::chip:
        return build.roms.chips[output.index];
    case OutputKind::sprite_rom:
        return sprite_rom(build, output.index);
    case OutputKind::font:
        return build.roms.font;
    case OutputKind::palette:
        return build.palettes[output.index];
    case OutputKind::map:
        return build.maps[output.index];
    case OutputKind::c_header:
        return build.c_header;
    case OutputKind::asm_header:
        return build.asm_header;
    case OutputKind::depfile:
        return build.depfile;
    }
    return {};
}

std::optional<WriteFailure> write_outputs(std::span<const Output> outputs, const Build& build) {
    for (const Output& output : outputs) {
        make_folders_for(output.name);
        const std::span<const std::uint8_t> bytes = bytes_of(output, build);
        map_pages(bytes);
        const kit::WriteOutcome outcome = kit::write_file(output.name.c_str(), bytes);
        if (outcome != kit::WriteOutcome::ok) {
            return WriteFailure{output.name, outcome};
        }
    }
    return std::nullopt;
}

} // namespace packark
