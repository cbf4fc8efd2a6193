/*
 * Loads a named file into a Picture, choosing the route by the file's content. XML or JSON goes to
 * load_map, which follows the chain from map to tileset to tileset image and composes the cells
 * from them; other bytes are decoded as an image. The first failing step ends the load, and its
 * InputOutcome carries the name of the file at fault, which need not be the one the caller gave.
 */
#include "input.h"

#include "access.h"

#include <algorithm>

namespace scenark {

namespace {

// The largest input file read: more than any picture or map the kit takes.
constexpr std::uint64_t input_file_limit = 268435456;

// Reads a file whole; a failure is told as the image decoder tells it, so
// that every input file's messages read alike.
bool read_input(const std::string& name, std::vector<std::uint8_t>& bytes, InputOutcome& outcome) {
    // Stays cannot_read for the two cases below that only break, so those need no status of their
    // own.
    kit::ImageStatus status = kit::ImageStatus::cannot_read;
    switch (kit::read_whole_file(name.c_str(), bytes, input_file_limit).outcome) {
    case kit::ReadOutcome::ok:
        return true;
    case kit::ReadOutcome::missing:
    case kit::ReadOutcome::cannot_open:
        status = kit::ImageStatus::cannot_open;
        break;
    case kit::ReadOutcome::too_large:
        status = kit::ImageStatus::too_large;
        break;
    case kit::ReadOutcome::not_a_file:
    case kit::ReadOutcome::failed:
        break;
    }
    outcome = {InputStatus::image, name, {status}, {}, {}};
    return false;
}

// Whether the bytes begin, after blanks, as a JSON object does.
bool looks_like_json(std::span<const std::uint8_t> file) {
    const auto first = std::find_if(file.begin(), file.end(), [](std::uint8_t byte) {
        return byte != ' ' && byte != '\t' && byte != '\n' && byte != '\r';
    });
    return first != file.end() && *first == '{';
}

// The size test must precede name[1]. A colon in second place counts as a drive, so "C:tiles.png"
// is absolute even without a slash.
bool is_absolute(const std::string& name) {
    return name.starts_with('/') || name.starts_with('\\') || (name.size() >= 2 && name[1] == ':');
}

InputOutcome tiled_refusal(const std::string& file, kit::TiledOutcome tiled) {
    return {InputStatus::tiled, file, {kit::ImageStatus::decoded}, std::move(tiled), {}};
}

InputOutcome load_map(const std::string& name, std::span<const std::uint8_t> file,
                      Picture& picture) {
    kit::TiledMap map;
    if (kit::TiledOutcome read = kit::read_tiled_map(file, map);
        read.status != kit::TiledStatus::read) {
        return tiled_refusal(name, std::move(read));
    }
    // An embedded tileset keeps the map's own name here, so its image is looked for beside the
    // map. With a separate tileset file the image is relative to that file instead: "maps/a.tmx"
    // naming "sets/b.tsx" gives "maps/sets/b.tsx", whose image "b.png" becomes "maps/sets/b.png".
    std::string tileset_file = name;
    if (!map.tileset.source.empty()) {
        tileset_file = beside(name, map.tileset.source);
        std::vector<std::uint8_t> bytes;
        InputOutcome outcome;
        if (!read_input(tileset_file, bytes, outcome)) {
            return outcome;
        }
        if (kit::TiledOutcome read = kit::read_tileset(bytes, map.tileset);
            read.status != kit::TiledStatus::read) {
            return tiled_refusal(tileset_file, std::move(read));
        }
    }
    const std::string image_name = beside(tileset_file, map.tileset.image);
    kit::Image tiles;
    const kit::ImageOutcome loaded = kit::load_image_file(image_name.c_str(), tiles);
    if (loaded.status != kit::ImageStatus::decoded) {
        return {InputStatus::image, image_name, loaded, {}, {}};
    }
    const kit::ComposeOutcome composed =
        kit::compose_map_picture(map, tiles, picture.image, picture.empty);
    if (composed.status != kit::ComposeStatus::composed) {
        // An image too small is blamed on the image file, any other failure on the map.
        const std::string& named =
            composed.status == kit::ComposeStatus::image_too_small ? image_name : name;
        return {InputStatus::compose, named, {kit::ImageStatus::decoded}, {}, composed};
    }
    picture.from_map = true;
    return {};
}

} // namespace

std::string beside(const std::string& from, const std::string& relative) {
    const std::size_t slash = from.find_last_of("/\\");
    if (is_absolute(relative) || slash == std::string::npos) {
        return relative;
    }
    // The + 1 keeps the separator, whichever of the two it is. A ".." in `relative` is joined as
    // it stands, not resolved.
    return from.substr(0, slash + 1) + relative;
}

InputOutcome load_input(const char* name, Picture& picture) {
    std::vector<std::uint8_t> file;
    InputOutcome outcome;
    if (!read_input(name, file, outcome)) {
        return outcome;
    }
    if (kit::looks_like_xml(file) || looks_like_json(file)) {
        return load_map(name, file, picture);
    }
    const kit::ImageOutcome decoded = kit::decode_image(file, picture.image);
    if (decoded.status != kit::ImageStatus::decoded) {
        return {InputStatus::image, name, decoded, {}, {}};
    }
    // Counts whole 8-pixel cells, dropping a partial one: a width of 20 gives 2 columns. A
    // negative size is raised to 0 first, as the conversion to size_t would make it huge. Each
    // cell is then marked as not empty.
    const auto cells = static_cast<std::size_t>(std::max(picture.image.width / 8, 0)) *
                       static_cast<std::size_t>(std::max(picture.image.height / 8, 0));
    picture.empty.assign(cells, 0);
    return {};
}

} // namespace scenark
