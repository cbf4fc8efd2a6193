// Building a set in memory: the objects, each a sheet's frames cut into
// parts on unique sprites, and the Objects file of their sprite entries.
#include "build.h"

#include "object_list.h"
#include "sheet_frames.h"

namespace packark {

namespace {

// The frames: Aseprite's JSON, a grid, or the whole sheet.
std::optional<ObjectFailure> take_frames(const ObjectTable& table, std::size_t asset,
                                         ObjectBuild& object) {
    if (!table.frames.empty()) {
        std::vector<std::uint8_t> json;
        const kit::FileRead read =
            kit::read_whole_file(table.frames.c_str(), json, kit::objects::most_sheet_json_bytes);
        if (read.outcome != kit::ReadOutcome::ok) {
            return ObjectFailure{asset, ObjectProblem::json_file, {}, read.outcome};
        }
        const kit::objects::SheetOutcome outcome =
            kit::objects::read_aseprite_sheet(json, object.frames);
        if (outcome.status != kit::objects::SheetStatus::read) {
            return ObjectFailure{asset, ObjectProblem::json, {}, {}, outcome};
        }
        return std::nullopt;
    }
    const kit::Image& sheet = object.sheet;
    const kit::objects::Point size =
        table.frame.value_or(kit::objects::Point{sheet.width, sheet.height});
    if (!kit::objects::frames_fill_sheet(sheet.width, sheet.height, size.x, size.y)) {
        return ObjectFailure{asset, ObjectProblem::not_whole_frames};
    }
    object.frames = kit::objects::grid_frames(sheet.width, sheet.height, size.x, size.y);
    return std::nullopt;
}

} // namespace

const ObjectBuild* object_of(const Manifest& manifest, const Build& build, std::size_t asset) {
    const std::optional<std::size_t> object = manifest.assets[asset].object;
    return object ? &build.objects[*object] : nullptr;
}

// Cut once here with bank 0 for the number of sprites and banks; the codes
// do not change which parts share a sprite.
std::optional<ObjectFailure> load_objects(const Manifest& manifest, Build& build) {
    build.objects.assign(manifest.objects.size(), {});
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        if (!asset.object) {
            continue;
        }
        const ObjectTable& table = manifest.objects[*asset.object];
        ObjectBuild& object = build.objects[*asset.object];
        const kit::ImageOutcome image = kit::load_image_file(asset.image.c_str(), object.sheet);
        if (image.status != kit::ImageStatus::decoded) {
            return ObjectFailure{i, ObjectProblem::sheet, image};
        }
        if (auto failure = take_frames(table, i, object)) {
            return failure;
        }
        const kit::objects::CutOutcome cut =
            kit::objects::cut_objects(object.sheet, object.frames, table.settings, 1, object.cut);
        if (cut.status != kit::objects::CutStatus::cut) {
            return ObjectFailure{i, ObjectProblem::cut, {}, {}, {}, cut};
        }
    }
    return std::nullopt;
}

void encode_object(const Manifest& manifest, Build& build, std::size_t asset) {
    ObjectBuild& object = build.objects[*manifest.assets[asset].object];
    kit::objects::CutSettings settings = manifest.objects[*manifest.assets[asset].object].settings;
    settings.first_bank = build.banks[asset];
    const auto code = static_cast<int>(first_code(manifest, build, asset));
    // The banks were found to fit when they were assigned: the cut cannot
    // fail now.
    kit::objects::cut_objects(object.sheet, object.frames, settings, code, object.cut);
    kit::objects::store_object_sprites(object.cut, settings.orientation,
                                       static_cast<std::size_t>(build.placed[asset].start),
                                       space_of_asset(manifest, build, asset));
    object.list = kit::object_list_bytes(object.cut.list);
}

} // namespace packark
