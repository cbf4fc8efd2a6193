// The outputs of a run: what they are, the checks made of them before
// anything is written, their bytes, and the writing of them as one set.
#include "build.h"

#include "output_kind.h"
#include "output_set.h"
#include "rom_image.h"
#include "same_file.h"

#include <filesystem>
#include <system_error>

namespace packark {

namespace {

namespace fs = std::filesystem;

// The files a run reads and must not write: the manifest, the images (a
// background's picture or Tiled map and an object's sheet among them), the
// objects' JSON and the maps. A base is read whole before anything
// is written, so it may be the ROM it is written to, and is left out.
void list_inputs(const Manifest& manifest, std::vector<kit::RunFile>& files) {
    files.push_back({manifest.name.c_str(), kit::FileRole::input});
    for (const Asset& asset : manifest.assets) {
        files.push_back({asset.image.c_str(), kit::FileRole::input});
    }
    for (const ObjectTable& object : manifest.objects) {
        if (!object.frames.empty()) {
            files.push_back({object.frames.c_str(), kit::FileRole::input});
        }
    }
    for (const TileMap& map : manifest.maps) {
        files.push_back({map.source.c_str(), kit::FileRole::input});
    }
    for (const TextTable& text : manifest.texts) {
        if (!text.picture.empty()) {
            files.push_back({text.picture.c_str(), kit::FileRole::input});
        }
    }
}

// File `file` of the space of `kind`.
std::span<const std::uint8_t> space_file(const Build& build, AssetKind kind, std::size_t file) {
    return std::span<const std::uint8_t>(build.roms.spaces[kind_index(kind)])
        .subspan(file * kit::file_length(*kind), kit::file_length(*kind));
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

// Whether an output could ever be written. The folders it needs are made
// when it is written, so a name whose folder is not there yet is judged by
// the nearest folder up that is: that one must be a folder.
bool can_be_made(const std::string& name) {
    const fs::path path = kit::path_of_name(name.c_str());
    fs::path folder = path.parent_path();
    std::error_code error;
    if (folder.empty() || fs::exists(folder, error)) {
        return kit::can_ever_be_written(name.c_str());
    }
    while (!folder.empty() && !fs::exists(fs::symlink_status(folder, error)) &&
           folder.has_relative_path()) {
        folder = folder.parent_path();
    }
    return folder.empty() || fs::is_directory(folder, error);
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

std::vector<Output> outputs_of(const Manifest& manifest, const std::string& depfile) {
    std::vector<Output> outputs;
    // Each kind's files, the tile ROM's chips and the profile's after the
    // tile ROM.
    for (const AssetKind kind : kit::cell_kinds) {
        const std::vector<std::string>& files = files_of(manifest, kind).files;
        for (std::size_t i = 0; i < files.size(); ++i) {
            outputs.push_back({files[i], OutputKind::space_file, i, kind});
        }
        if (kind != &kit::tile_kind) {
            continue;
        }
        for (std::size_t i = 0; i < manifest.chips.size(); ++i) {
            outputs.push_back({manifest.chips[i], OutputKind::chip, i});
        }
        const std::vector<ChipFile> chips = chip_files(manifest);
        for (std::size_t i = 0; i < chips.size(); ++i) {
            outputs.push_back({chips[i].name, OutputKind::profile_chip, i});
        }
    }
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (!manifest.assets[i].palette.empty()) {
            outputs.push_back({manifest.assets[i].palette, OutputKind::palette, i});
        }
    }
    if (!manifest.palette.file.empty()) {
        outputs.push_back({manifest.palette.file, OutputKind::palette_ram, 0});
    }
    for (std::size_t i = 0; i < manifest.maps.size(); ++i) {
        outputs.push_back({manifest.maps[i].output, OutputKind::map, i});
    }
    for (std::size_t i = 0; i < manifest.backgrounds.size(); ++i) {
        outputs.push_back({manifest.backgrounds[i].output, OutputKind::background_map, i});
        for (std::size_t k = 0; k < manifest.backgrounds[i].more_outputs.size(); ++k) {
            outputs.push_back({manifest.backgrounds[i].more_outputs[k], OutputKind::background_map,
                               i, nullptr, k + 1});
        }
        if (!manifest.backgrounds[i].palette.empty()) {
            outputs.push_back({manifest.backgrounds[i].palette, OutputKind::background_palette, i});
        }
        if (!manifest.backgrounds[i].attributes.empty()) {
            outputs.push_back(
                {manifest.backgrounds[i].attributes, OutputKind::background_attributes, i});
        }
        if (!manifest.backgrounds[i].objects.empty()) {
            outputs.push_back({manifest.backgrounds[i].objects, OutputKind::background_objects, i});
        }
    }
    for (std::size_t i = 0; i < manifest.objects.size(); ++i) {
        outputs.push_back({manifest.objects[i].output, OutputKind::objects, i});
    }
    for (std::size_t i = 0; i < manifest.texts.size(); ++i) {
        outputs.push_back({manifest.texts[i].output, OutputKind::text_map, i});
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

namespace {

// The first two of the inputs listed in `files` and the outputs that are
// one file.
std::optional<SameFile> same_file_among(std::vector<kit::RunFile>& files,
                                        std::span<const Output> outputs) {
    for (const Output& output : outputs) {
        files.push_back({output.name.c_str(), kit::FileRole::output});
    }
    const std::optional<kit::FilePair> same = kit::find_same_files(files);
    if (same) {
        return SameFile{files[same->first].name, files[same->second].name};
    }
    return std::nullopt;
}

} // namespace

std::optional<SameFile> find_same_file(const Manifest& manifest, std::span<const Output> outputs) {
    std::vector<kit::RunFile> files;
    list_inputs(manifest, files);
    return same_file_among(files, outputs);
}

std::optional<SameFile> find_same_file(std::span<const std::string> also_read,
                                       std::span<const Output> outputs) {
    std::vector<kit::RunFile> files;
    for (const std::string& name : also_read) {
        files.push_back({name.c_str(), kit::FileRole::input});
    }
    return same_file_among(files, outputs);
}

std::vector<const char*> updated_files(const Manifest& manifest) {
    std::vector<const char*> names;
    for (const SpaceFiles& space : manifest.spaces) {
        for (const std::string& file : space.files) {
            names.push_back(file.c_str());
        }
    }
    return names;
}

namespace {

kit::OutputRole role_of(const Output& output) {
    switch (output.kind) {
    case OutputKind::space_file:
        return kit::region_role(*output.cells);
    case OutputKind::chip:
    case OutputKind::profile_chip:
        return kit::OutputRole::chip_file;
    case OutputKind::palette:
        return kit::OutputRole::palette_file;
    case OutputKind::palette_ram:
        return kit::OutputRole::palette_ram_image;
    case OutputKind::map:
    case OutputKind::background_map:
    case OutputKind::text_map:
        return kit::OutputRole::map_file;
    case OutputKind::background_palette:
        return kit::OutputRole::bank_palettes;
    case OutputKind::background_attributes:
        return kit::OutputRole::attributes_file;
    case OutputKind::background_objects:
    case OutputKind::objects:
        return kit::OutputRole::objects_file;
    case OutputKind::c_header:
    case OutputKind::asm_header:
        return kit::OutputRole::header_file;
    case OutputKind::depfile:
        break;
    }
    return kit::OutputRole::depfile;
}

} // namespace

std::optional<OutputFailure> check_outputs(std::span<const Output> outputs) {
    for (const Output& output : outputs) {
        if (!can_be_made(output.name)) {
            return OutputFailure{output.name};
        }
    }
    return std::nullopt;
}

std::optional<OutputFailure> check_existing_outputs(std::span<const Output> outputs) {
    for (const Output& output : outputs) {
        const kit::OutputRole role = role_of(output);
        const kit::ExistingOutput found = kit::check_existing_output(output.name.c_str(), role);
        if (found.fit != kit::OutputFit::fits) {
            return OutputFailure{output.name, found, role};
        }
    }
    return std::nullopt;
}

std::span<const std::uint8_t> bytes_of(const Output& output, const Build& build) {
    switch (output.kind) {
    case OutputKind::space_file:
        return space_file(build, output.cells, output.index);
    case OutputKind::chip:
        return build.roms.chips[output.index];
    case OutputKind::profile_chip:
        return build.chips[output.index];
    case OutputKind::palette:
        return build.palettes[output.index];
    case OutputKind::palette_ram:
        return build.palette_ram;
    case OutputKind::map:
        return build.maps[output.index];
    case OutputKind::background_map:
        return output.layer == 0 ? build.backgrounds[output.index].map
                                 : build.backgrounds[output.index].layer_maps[output.layer - 1];
    case OutputKind::background_palette:
        return build.backgrounds[output.index].colours.palette;
    case OutputKind::background_attributes:
        return build.backgrounds[output.index].attributes;
    case OutputKind::background_objects:
        return build.backgrounds[output.index].objects;
    case OutputKind::objects:
        return build.objects[output.index].list;
    case OutputKind::text_map:
        return build.texts[output.index].map;
    case OutputKind::c_header:
        return build.c_header;
    case OutputKind::asm_header:
        return build.asm_header;
    case OutputKind::depfile:
        return build.depfile;
    }
    return {};
}

std::optional<WriteFailure> write_outputs(std::span<const Output> outputs, const Build& build,
                                          kit::FileLocks& locks) {
    kit::OutputSet set;
    for (const Output& output : outputs) {
        make_folders_for(output.name);
        const std::span<const std::uint8_t> bytes = bytes_of(output, build);
        map_pages(bytes);
        const kit::WriteOutcome outcome = set.stage(output.name.c_str(), bytes);
        if (outcome != kit::WriteOutcome::ok) {
            return WriteFailure{output.name, outcome};
        }
    }
    const kit::SetOutcome committed = set.commit(&locks);
    if (committed.outcome != kit::WriteOutcome::ok) {
        return WriteFailure{outputs[committed.failed].name, committed.outcome};
    }
    return std::nullopt;
}

} // namespace packark
