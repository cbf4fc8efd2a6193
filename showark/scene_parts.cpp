/*
 * Reads a scene file and then the files it names into memory, stopping at the first that cannot be
 * used. read_scene_file fills a Scene, and load_parts turns that Scene into the parts, setup and
 * palette of a LoadedScene. The readers in between follow one rule: false means that the message
 * is already printed, so a caller only passes it on. File sizes are checked through read_part,
 * either alone or by way of read_exact and read_space. load_parts relies on what read_scene has
 * checked, such as the palette being named, so it belongs after a successful read_scene_file.
 */
#include "scene_parts.h"

#include "access.h"
#include "board_profile.h"
#include "cell_kind.h"
#include "console.h"
#include "messages.h"
#include "names.h"
#include "object_list.h"
#include "profile_folder.h"
#include "sprite_entry.h"
#include "sprite_list.h"
#include "toml_words.h"

#include <cstdio>
#include <new>

namespace showark {

namespace {

// The largest scene read.
constexpr std::uint64_t scene_byte_limit = 1u << 20;
// 256 characters of 16 bytes, 4096 in all.
constexpr std::size_t font_bytes = std::size_t{256} * 16;
constexpr std::size_t sprite_ram_bytes = 2 * kit::sprite_list_bytes;
constexpr std::size_t rowscroll_bytes = 512;

void refuse(const Scene& scene, Place place, const std::string& text) {
    std::fputs(kit::describe(SceneError{place, text}, scene.name).c_str(), kit::message_stream());
}

std::string shown(const std::string& name) {
    return kit::printable_name(name);
}

// A whole file of at most `limit` bytes; a larger one is refused at its
// key, as `what` says.
bool read_part(const Scene& scene, const SceneFile& file, std::uint64_t limit, const char* what,
               std::vector<std::uint8_t>& bytes) {
    const kit::FileRead read = kit::read_whole_file(file.name.c_str(), bytes, limit);
    if (read.outcome == kit::ReadOutcome::too_large) {
        refuse(scene, file.place,
               shown(file.name) + " is " + std::to_string(read.size) + " bytes long; " + what);
        return false;
    }
    // report_failure answers whether there was a failure, so its answer is turned round: true from
    // here means that the bytes were read.
    return !kit::report_failure(read.outcome, file.name);
}

// A part of exactly one of the lengths.
bool read_exact(const Scene& scene, const SceneFile& file, std::initializer_list<std::size_t> sizes,
                const char* what, std::vector<std::uint8_t>& bytes) {
    // The largest length serves as the limit for reading, so a longer file is already refused by
    // read_part in the same words; the loop below is left with files that are shorter or in
    // between.
    std::size_t most = 0;
    for (const std::size_t size : sizes) {
        most = std::max(most, size);
    }
    if (!read_part(scene, file, most, what, bytes)) {
        return false;
    }
    for (const std::size_t size : sizes) {
        if (bytes.size() == size) {
            return true;
        }
    }
    refuse(scene, file.place,
           shown(file.name) + " is " + std::to_string(bytes.size()) + " bytes long; " + what);
    return false;
}

// Files one after the other from the space's start; the rest zeros.
bool read_space(const Scene& scene, const std::vector<SceneFile>& files, std::size_t space,
                const char* noun, std::vector<std::uint8_t>& bytes) {
    // The whole space is sized first, which gives the copies below room to land in.
    bytes.assign(space, 0);
    std::size_t at = 0;
    for (const SceneFile& file : files) {
        std::vector<std::uint8_t> part;
        const std::string what =
            std::string("the ") + noun + " space holds " + std::to_string(space) + " bytes";
        // Each file may fill only what the earlier ones left: in a space of 1000 bytes, after a
        // file of 600, the next may have 400. This keeps the copy inside the space.
        if (!read_part(scene, file, space - at, what.c_str(), part)) {
            return false;
        }
        std::copy(part.begin(), part.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        at += part.size();
    }
    return true;
}

bool read_palette(const Scene& scene, kit::PaletteRam& palette) {
    std::vector<std::uint8_t> bytes;
    if (!read_part(scene, scene.palette, kit::palette_ram_bytes,
                   "a palette RAM image is at most 8192", bytes)) {
        return false;
    }
    // The limit above only stops images that are too long; a shorter one must still have a length
    // that is_palette_ram_length accepts before it is converted.
    if (!kit::is_palette_ram_length(bytes.size())) {
        refuse(scene, scene.palette.place,
               shown(scene.palette.name) + " is not a palette RAM image of 32-byte banks");
        return false;
    }
    palette = kit::read_palette_ram(bytes, scene.palette_format);
    return true;
}

// A layer that was not given counts as success and leaves both buffers alone. For the text layer
// only the map is read, and rowscroll is never touched.
bool read_layer(const Scene& scene, const SceneLayer& layer, bool text,
                std::vector<std::uint8_t>& map, std::vector<std::uint8_t>& rowscroll) {
    if (!layer.given) {
        return true;
    }
    if (text) {
        // Both shapes have 4096 cells of two bytes, 128 x 32 or 64 x 64, so the length is the same
        // and only the wording differs.
        return read_exact(scene, layer.map, {8192},
                          scene.double_width ? "a 128x32 text layer map is 8192"
                                             : "a 64x64 text layer map is 8192",
                          map);
    }
    // The length must match the width in use: 64 x 64 cells of four bytes make 16384, and 128 x 64
    // make 32768.
    if (!(scene.double_width
              ? read_exact(scene, layer.map, {32768}, "a 128x64 layer map is 32768", map)
              : read_exact(scene, layer.map, {16384}, "a 64x64 layer map is 16384", map))) {
        return false;
    }
    // An absent row scroll file counts as success; one that is named must have its full length.
    return layer.rowscroll.name.empty() ||
           read_exact(scene, layer.rowscroll, {rowscroll_bytes},
                      "a row scroll table is 512 (256 words)", rowscroll);
}

// The list the chip reads: the first of a whole sprite RAM image, or the
// one list given.
bool read_sprite_ram(const Scene& scene, kit::Parts& parts) {
    if (!read_exact(scene, scene.sprite_ram, {kit::sprite_list_bytes, sprite_ram_bytes},
                    "a sprite RAM image is 65536, or 16384 for one list", parts.sprite_list)) {
        return false;
    }
    // Cuts a longer image down to its first list; a single list keeps its length.
    parts.sprite_list.resize(kit::sprite_list_bytes);
    return true;
}

// The list a game would write for the placed objects (see sprite_list.h):
// each Objects file read and its frame checked first.
bool lay_out_objects(const Scene& scene, kit::Parts& parts) {
    // The lists are sized once, never moved, and live as long as frames, so the entries taken from
    // a list may refer into it.
    std::vector<kit::ObjectList> lists(scene.objects.size());
    std::vector<kit::PlacedFrame> frames;
    for (std::size_t o = 0; o < scene.objects.size(); ++o) {
        const PlacedObject& object = scene.objects[o];
        std::vector<std::uint8_t> bytes;
        if (!read_part(scene, object.objects, 1u << 20, "an Objects file is at most 1 MB", bytes)) {
            return false;
        }
        kit::ObjectList& list = lists[o];
        if (kit::read_object_list(bytes, list).status != kit::ObjectListStatus::read) {
            refuse(scene, object.objects.place,
                   shown(object.objects.name) + " is not an Objects file");
            return false;
        }
        // The cast turns a negative frame into a huge number, so one comparison refuses both ends:
        // of 4 frames, 0 to 3 pass.
        if (static_cast<std::size_t>(object.frame) >= list.frames.size()) {
            refuse(scene, object.frame_place,
                   "frame " + std::to_string(object.frame) + " is not one of the " +
                       std::to_string(list.frames.size()) + " frames of " +
                       shown(object.objects.name));
            return false;
        }
        frames.push_back(
            {kit::frame_entries(list, static_cast<std::size_t>(object.frame)), object.x, object.y});
    }
    const std::size_t placed = kit::placed_entries(frames);
    // The control entry takes one place, hence the + 1: 1023 placed entries fit and 1024 do not.
    if (placed + 1 > kit::sprite_list_entries) {
        // The refusal concerns the tables together, so it is put at the first. There is a first,
        // as load_parts calls this only when objects were placed.
        refuse(scene, scene.objects.front().objects.place,
               "the [[sprite]] tables place " + std::to_string(placed) +
                   " entries; a sprite list holds 1023 after its control entry");
        return false;
    }
    parts.sprite_list = kit::sprite_list_of(frames, scene.flip_screen);
    return true;
}

// The board's numbers from the kit's profile the scene names.
bool read_board(const Scene& scene, kit::BoardNumbers& board) {
    const kit::BoardLoad load = kit::load_board(scene.board, kit::profile_folder());
    switch (load.status) {
    case kit::BoardStatus::ok:
        board = load.numbers;
        return true;
    case kit::BoardStatus::unknown:
        refuse(scene, scene.board_place,
               "\"" + kit::printable_text(scene.board) +
                   "\" is not a board profile (packark --profiles lists them)");
        return false;
    case kit::BoardStatus::refused:
        refuse(scene, scene.board_place,
               "the profile " + scene.board + " is refused: " + kit::printable_name(load.message));
        return false;
    }
    // Each case above returns; a status outside them counts as a failure.
    return false;
}

// Copies the settings that need no file. The board's numbers are not set here; load_parts reads
// them afterwards when the scene names a board.
kit::Setup setup_of(const Scene& scene) {
    kit::Setup setup;
    setup.flip_screen = scene.flip_screen;
    setup.double_width = scene.double_width;
    setup.bg1_below_bg0 = scene.bg1_below_bg0;
    setup.bg0_scroll_x = scene.bg0.scroll_x;
    setup.bg0_scroll_y = scene.bg0.scroll_y;
    setup.bg1_scroll_x = scene.bg1.scroll_x;
    setup.bg1_scroll_y = scene.bg1.scroll_y;
    setup.text_scroll_x = scene.text.scroll_x;
    setup.text_scroll_y = scene.text.scroll_y;
    setup.priority = scene.priority;
    return setup;
}

} // namespace

bool read_scene_file(const char* name, Scene& scene) {
    std::vector<std::uint8_t> bytes;
    const kit::FileRead read = kit::read_whole_file(name, bytes, scene_byte_limit);
    if (read.outcome == kit::ReadOutcome::too_large) {
        std::fprintf(kit::message_stream(), "%s is larger than a scene may be (1 MB).\n",
                     kit::printable_name(name).c_str());
        return false;
    }
    if (kit::report_failure(read.outcome, name)) {
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    // read_scene only returns its refusal, so it is printed here.
    if (const std::optional<SceneError> error = read_scene(text, name, scene)) {
        std::fputs(kit::describe(*error, name).c_str(), kit::message_stream());
        return false;
    }
    return true;
}

// Goes through the parts in a fixed order and stops at the first failure, which can leave loaded
// partly filled; its contents count only after true.
bool load_parts(const Scene& scene, LoadedScene& loaded) {
    kit::Parts& parts = loaded.parts;
    loaded.setup = setup_of(scene);
    if (!scene.board.empty() && !read_board(scene, loaded.setup.board)) {
        return false;
    }
    if (!read_palette(scene, loaded.palette)) {
        return false;
    }
    // A space that the scene does not name is skipped, and its bytes are left as they were in
    // loaded rather than filled with zeros.
    if (!scene.tiles.empty() &&
        !read_space(scene, scene.tiles, kit::tile_kind.space, "tile", parts.tiles)) {
        return false;
    }
    if (!scene.sprites.empty() &&
        !read_space(scene, scene.sprites, kit::sprite_kind.space, "sprite", parts.sprites)) {
        return false;
    }
    if (!scene.font.name.empty()) {
        std::vector<std::uint8_t> font;
        if (!read_part(scene, scene.font, font_bytes, "a font is 4096 (256 characters)", font)) {
            return false;
        }
        // A font may be shorter than 4096 bytes, as read_part sets only an upper limit; the
        // characters past its end are zeros.
        parts.font.assign(font_bytes, 0);
        std::copy(font.begin(), font.end(), parts.font.begin());
    }
    // The text layer passes bg0_rowscroll only to fill the argument: read_layer returns for text
    // before it gets to the row scroll, so what bg0 read is kept.
    if (!read_layer(scene, scene.bg0, false, parts.bg0_map, parts.bg0_rowscroll) ||
        !read_layer(scene, scene.bg1, false, parts.bg1_map, parts.bg1_rowscroll) ||
        !read_layer(scene, scene.text, true, parts.text_map, parts.bg0_rowscroll)) {
        return false;
    }
    // A sprite RAM image takes the place of laying out objects. A scene with neither has no
    // sprites to read and succeeds.
    if (!scene.sprite_ram.name.empty()) {
        return read_sprite_ram(scene, parts);
    }
    return scene.objects.empty() || lay_out_objects(scene, parts);
}

// The pointers lead to strings inside the scene, so they hold only while that scene lives
// unchanged. The scene file itself is not among them, and a file named twice appears twice.
std::vector<const std::string*> scene_inputs(const Scene& scene) {
    std::vector<const std::string*> names;
    // Skips the files that were not given, so the lines below need no tests of their own, not even
    // for absent layers.
    const auto add = [&](const SceneFile& file) {
        if (!file.name.empty()) {
            names.push_back(&file.name);
        }
    };
    add(scene.palette);
    for (const SceneFile& file : scene.tiles) {
        add(file);
    }
    for (const SceneFile& file : scene.sprites) {
        add(file);
    }
    add(scene.sprite_ram);
    add(scene.font);
    for (const SceneLayer* layer : {&scene.bg0, &scene.bg1, &scene.text}) {
        add(layer->map);
        add(layer->rowscroll);
    }
    for (const PlacedObject& object : scene.objects) {
        add(object.objects);
    }
    return names;
}

} // namespace showark
