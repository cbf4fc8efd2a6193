#include "background_input.h"

#include "access.h"

#include <algorithm>
#include <new>

namespace kit {

namespace {

// The largest input file read: more than any picture or map the kit takes.
constexpr std::uint64_t input_file_limit = 268435456;

// Reads a file whole, of at most `limit` bytes; a failure is told as the
// image decoder tells it, so that every input file's messages read alike.
bool read_input(const std::string& name, std::vector<std::uint8_t>& bytes, std::uint64_t limit,
                BackgroundInputOutcome& outcome) {
    ImageStatus status = ImageStatus::cannot_read;
    switch (read_whole_file(name.c_str(), bytes, limit).outcome) {
    case ReadOutcome::ok:
        return true;
    case ReadOutcome::missing:
    case ReadOutcome::cannot_open:
        status = ImageStatus::cannot_open;
        break;
    case ReadOutcome::too_large:
        status = ImageStatus::too_large;
        break;
    case ReadOutcome::out_of_memory:
        status = ImageStatus::out_of_memory;
        break;
    case ReadOutcome::not_a_file:
    case ReadOutcome::failed:
        break;
    }
    outcome = {BackgroundInputStatus::image, name, {status}, {}, {}};
    return false;
}

bool is_absolute(const std::string& name) {
    return name.starts_with('/') || name.starts_with('\\') || (name.size() >= 2 && name[1] == ':');
}

BackgroundInputOutcome tiled_refusal(const std::string& file, TiledOutcome tiled) {
    return {BackgroundInputStatus::tiled, file, {ImageStatus::decoded}, std::move(tiled), {}};
}

// The cells that the map draws mirrored, across or up and down.
int mirrored_cells(const TiledMap& map) {
    return static_cast<int>(
        std::count_if(map.cells.begin(), map.cells.end(), [](std::uint32_t cell) {
            return (cell & ~tiled_flag_bits) != 0 &&
                   (cell & (tiled_flip_horizontal | tiled_flip_vertical)) != 0;
        }));
}

// `reading` names each file as it is read, so that memory that cannot be
// had is told of the file that asked for it.
BackgroundInputOutcome load_map(const std::string& name, std::span<const std::uint8_t> file,
                                std::string_view layer, BackgroundPicture& picture,
                                std::string& reading) {
    TiledMap map;
    if (TiledOutcome read = read_tiled_map(file, map, layer); read.status != TiledStatus::read) {
        return tiled_refusal(name, std::move(read));
    }
    picture.other_layers = map.other_layers;
    std::string tileset_file = name;
    if (!map.tileset.source.empty()) {
        tileset_file = name_beside(name, map.tileset.source);
        picture.also_read.push_back(tileset_file);
        reading = tileset_file;
        std::vector<std::uint8_t> bytes;
        BackgroundInputOutcome outcome;
        if (!read_input(tileset_file, bytes, tiled_tileset_file_limit, outcome)) {
            if (outcome.image.status == ImageStatus::too_large) {
                return tiled_refusal(tileset_file, {TiledStatus::too_large, {}});
            }
            return outcome;
        }
        if (TiledOutcome read = read_tileset(bytes, map.tileset);
            read.status != TiledStatus::read) {
            return tiled_refusal(tileset_file, std::move(read));
        }
    }
    const std::string image_name = name_beside(tileset_file, map.tileset.image);
    picture.also_read.push_back(image_name);
    reading = image_name;
    Image tiles;
    const ImageOutcome loaded = load_image_file(image_name.c_str(), tiles);
    if (loaded.status != ImageStatus::decoded) {
        return {BackgroundInputStatus::image, image_name, loaded, {}, {}};
    }
    clear_transparent_colour(map.tileset, tiles);
    reading = name;
    const ComposeOutcome composed = compose_map_picture(map, tiles, picture.image, picture.empty);
    if (composed.status != ComposeStatus::composed) {
        const std::string& named =
            composed.status == ComposeStatus::image_too_small ? image_name : name;
        return {BackgroundInputStatus::compose, named, {ImageStatus::decoded}, {}, composed};
    }
    picture.from_map = true;
    picture.mirrored = mirrored_cells(map);
    picture.map_cells = std::move(map.cells);
    picture.objects = std::move(map.objects);
    picture.object_layers = std::move(map.object_layers);
    picture.tileset = std::move(map.tileset);
    picture.tileset_file = tileset_file;
    return {};
}

} // namespace

std::string name_beside(const std::string& from, const std::string& relative) {
    const std::size_t slash = from.find_last_of("/\\");
    if (is_absolute(relative) || slash == std::string::npos) {
        return relative;
    }
    return from.substr(0, slash + 1) + relative;
}

namespace {

BackgroundInputOutcome load_input(const char* name, std::string_view layer,
                                  BackgroundPicture& picture, std::string& reading) {
    picture.from_map = false;
    picture.mirrored = 0;
    picture.also_read.clear();
    picture.other_layers.clear();
    picture.map_cells.clear();
    picture.objects.clear();
    picture.object_layers.clear();
    picture.tileset = {};
    picture.tileset_file.clear();
    std::vector<std::uint8_t> file;
    BackgroundInputOutcome outcome;
    if (!read_input(name, file, input_file_limit, outcome)) {
        return outcome;
    }
    if (looks_like_xml(file) || looks_like_json(file)) {
        return load_map(name, file, layer, picture, reading);
    }
    const ImageOutcome decoded = decode_image(file, picture.image);
    if (decoded.status != ImageStatus::decoded) {
        return {BackgroundInputStatus::image, name, decoded, {}, {}};
    }
    const auto cells = static_cast<std::size_t>(std::max(picture.image.width / 8, 0)) *
                       static_cast<std::size_t>(std::max(picture.image.height / 8, 0));
    picture.empty.assign(cells, 0);
    return {};
}

} // namespace

// The readers below tell of memory they could not have as an outcome; a
// container of this step that cannot grow throws std::bad_alloc, which
// stops here and is told of the file being read.
BackgroundInputOutcome load_background_input(const char* name, BackgroundPicture& picture,
                                             std::string_view layer) {
    std::string reading = name;
    try {
        return load_input(name, layer, picture, reading);
    } catch (const std::bad_alloc&) {
        picture = {};
        return {BackgroundInputStatus::image, reading, {ImageStatus::out_of_memory}, {}, {}};
    }
}

} // namespace kit
