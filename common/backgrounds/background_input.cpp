/*
 * Loads a background from a file whose contents, not its name, decide how it is read. Anything
 * that looks like XML or JSON is taken as a Tiled map; the rest goes to the image decoder. A map
 * is followed through its tileset to the tileset's image, each name resolved beside the file that
 * gave it, and then drawn into the same picture structure that a plain image fills. The first step
 * that fails ends the load, and its outcome names the file to blame.
 */
#include "background_input.h"

#include "access.h"

#include <algorithm>

namespace kit {

namespace {

// The largest input file read: more than any picture or map the kit takes.
constexpr std::uint64_t input_file_limit = 268435456;

// Reads a file whole; a failure is told as the image decoder tells it, so
// that every input file's messages read alike.
bool read_input(const std::string& name, std::vector<std::uint8_t>& bytes,
                BackgroundInputOutcome& outcome) {
    // This starting value is what not_a_file and failed report, since their cases below change
    // nothing.
    ImageStatus status = ImageStatus::cannot_read;
    switch (read_whole_file(name.c_str(), bytes, input_file_limit).outcome) {
    case ReadOutcome::ok:
        return true;
    case ReadOutcome::missing:
    case ReadOutcome::cannot_open:
        status = ImageStatus::cannot_open;
        break;
    case ReadOutcome::too_large:
        status = ImageStatus::too_large;
        break;
    case ReadOutcome::not_a_file:
    case ReadOutcome::failed:
        break;
    }
    outcome = {BackgroundInputStatus::image, name, {status}, {}, {}};
    return false;
}

// Whether the bytes begin, after blanks, as a JSON object does.
bool looks_like_json(std::span<const std::uint8_t> file) {
    // An empty file, or one of blanks alone, finds no first byte and is not taken as JSON.
    const auto first = std::find_if(file.begin(), file.end(), [](std::uint8_t byte) {
        return byte != ' ' && byte != '\t' && byte != '\n' && byte != '\r';
    });
    return first != file.end() && *first == '{';
}

bool is_absolute(const std::string& name) {
    // A colon as the second character marks a drive letter, so "C:a.png" counts as absolute even
    // without a slash.
    return name.starts_with('/') || name.starts_with('\\') || (name.size() >= 2 && name[1] == ':');
}

BackgroundInputOutcome tiled_refusal(const std::string& file, TiledOutcome tiled) {
    return {BackgroundInputStatus::tiled, file, {ImageStatus::decoded}, std::move(tiled), {}};
}

// The cells that the map draws mirrored, across or up and down.
int mirrored_cells(const TiledMap& map) {
    // The first test leaves out empty cells, whose number is 0 once the flags are masked off, even
    // if flip bits are set on them. A cell flipped both ways counts once.
    return static_cast<int>(
        std::count_if(map.cells.begin(), map.cells.end(), [](std::uint32_t cell) {
            return (cell & ~tiled_flag_bits) != 0 &&
                   (cell & (tiled_flip_horizontal | tiled_flip_vertical)) != 0;
        }));
}

BackgroundInputOutcome load_map(const std::string& name, std::span<const std::uint8_t> file,
                                BackgroundPicture& picture) {
    TiledMap map;
    if (TiledOutcome read = read_tiled_map(file, map); read.status != TiledStatus::read) {
        return tiled_refusal(name, std::move(read));
    }
    // A tileset held within the map names its image relative to the map, so the map's own name is
    // the starting point.
    std::string tileset_file = name;
    if (!map.tileset.source.empty()) {
        tileset_file = name_beside(name, map.tileset.source);
        // Listed before it is read, so the name is there even when the read fails; the same holds
        // for the image below.
        picture.also_read.push_back(tileset_file);
        std::vector<std::uint8_t> bytes;
        BackgroundInputOutcome outcome;
        if (!read_input(tileset_file, bytes, outcome)) {
            return outcome;
        }
        if (TiledOutcome read = read_tileset(bytes, map.tileset);
            read.status != TiledStatus::read) {
            return tiled_refusal(tileset_file, std::move(read));
        }
    }
    // Resolved from the tileset file, not the map: maps/a.tmx naming ../sets/t.tsx, which names
    // t.png, gives maps/../sets/t.png.
    const std::string image_name = name_beside(tileset_file, map.tileset.image);
    picture.also_read.push_back(image_name);
    Image tiles;
    const ImageOutcome loaded = load_image_file(image_name.c_str(), tiles);
    if (loaded.status != ImageStatus::decoded) {
        return {BackgroundInputStatus::image, image_name, loaded, {}, {}};
    }
    // Must come before the map is drawn, because the picture is composed from these tile pixels.
    clear_transparent_colour(map.tileset, tiles);
    const ComposeOutcome composed = compose_map_picture(map, tiles, picture.image, picture.empty);
    if (composed.status != ComposeStatus::composed) {
        // An image too small for its tileset is blamed on the image file; other failures to
        // compose are blamed on the map.
        const std::string& named =
            composed.status == ComposeStatus::image_too_small ? image_name : name;
        return {BackgroundInputStatus::compose, named, {ImageStatus::decoded}, {}, composed};
    }
    picture.from_map = true;
    picture.mirrored = mirrored_cells(map);
    return {};
}

} // namespace

std::string name_beside(const std::string& from, const std::string& relative) {
    // Either kind of slash ends the folder part, and it is kept in the result. A `from` without
    // one has no folder, so `relative` is returned as it is.
    const std::size_t slash = from.find_last_of("/\\");
    if (is_absolute(relative) || slash == std::string::npos) {
        return relative;
    }
    return from.substr(0, slash + 1) + relative;
}

BackgroundInputOutcome load_background_input(const char* name, BackgroundPicture& picture) {
    // Clears what an earlier load into the same picture may have left; a plain image does not set
    // these fields again.
    picture.from_map = false;
    picture.mirrored = 0;
    picture.also_read.clear();
    std::vector<std::uint8_t> file;
    BackgroundInputOutcome outcome;
    if (!read_input(name, file, outcome)) {
        return outcome;
    }
    if (looks_like_xml(file) || looks_like_json(file)) {
        return load_map(name, file, picture);
    }
    const ImageOutcome decoded = decode_image(file, picture.image);
    if (decoded.status != ImageStatus::decoded) {
        return {BackgroundInputStatus::image, name, decoded, {}, {}};
    }
    // Counted in cells of 8 pixels, the smaller size, so the list is also long enough for 16-pixel
    // cells: 320x224 gives 1,120 entries where the larger cells need 280. All are zero, so the
    // differing numbering does no harm.
    const auto cells = static_cast<std::size_t>(std::max(picture.image.width / 8, 0)) *
                       static_cast<std::size_t>(std::max(picture.image.height / 8, 0));
    picture.empty.assign(cells, 0);
    return {};
}

} // namespace kit
