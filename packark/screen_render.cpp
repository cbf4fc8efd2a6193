// Composing the [[screen]] tables from the built set, and writing their
// pictures once the set is written.
#include "screens.h"

#include "access.h"
#include "console.h"
#include "messages.h"
#include "names.h"
#include "output_kind.h"
#include "output_set.h"
#include "palette_ram.h"
#include "profile_numbers.h"
#include "same_file.h"
#include "sprite_list.h"

#include <cstdio>

namespace packark {

namespace {

// 64x64 and 128x32 are both 4096 entries, and at two bytes each both come to 8192, so one size
// serves either shape of the text layer.
constexpr std::size_t text_map_bytes = 8192;
// One word for each of 256 rows. The refusals below spell these sizes out in words, so a change
// here needs one there.
constexpr std::size_t rowscroll_bytes = 512;
constexpr std::uint64_t objects_byte_limit = 1u << 20;

// `place` points at the key in the manifest that caused the refusal, so that the message leads the
// user to that spot instead of only naming a file.
void refuse(const Manifest& manifest, TextPlace place, const std::string& text) {
    std::fputs(kit::describe(ScreenError{place, text}, manifest.name).c_str(),
               kit::message_stream());
}

// A part of exactly `length` bytes; another length is refused at its key,
// as `what` says.
bool read_exact(const Manifest& manifest, const std::string& name, TextPlace place,
                std::size_t length, const char* what, std::vector<std::uint8_t>& bytes) {
    // The wanted length is also the read limit, so a file that is too long is turned down by the
    // read and only a short one arrives as ok.
    const kit::FileRead read = kit::read_whole_file(name.c_str(), bytes, length);
    if (read.outcome == kit::ReadOutcome::too_large ||
        (read.outcome == kit::ReadOutcome::ok && bytes.size() != length)) {
        // The size comes from whichever side knows it: for a length of 512, a file of 600 bytes is
        // too_large and read.size tells 600, while one of 500 was read and bytes.size() tells 500.
        const std::uint64_t size = read.outcome == kit::ReadOutcome::ok ? bytes.size() : read.size;
        refuse(manifest, place,
               kit::printable_name(name) + " is " + std::to_string(size) + " bytes long; " + what);
        return false;
    }
    // The remaining outcomes are success, which prints nothing, and failures of the file itself,
    // reported without a place in the manifest.
    return !kit::report_failure(read.outcome, name);
}

// Unlike read_exact, this takes any length up to the limit; whether the content is an Objects file
// is checked later by lay_out_sprites.
bool read_objects_file(const Manifest& manifest, const ScreenSprite& sprite,
                       std::vector<std::uint8_t>& bytes) {
    const kit::FileRead read = kit::read_whole_file(sprite.name.c_str(), bytes, objects_byte_limit);
    if (read.outcome == kit::ReadOutcome::too_large) {
        refuse(manifest, sprite.objects_place,
               kit::printable_name(sprite.name) + " is " + std::to_string(read.size) +
                   " bytes long; an Objects file is at most 1 MB");
        return false;
    }
    return !kit::report_failure(read.outcome, sprite.name);
}

// The frames' sprite list, each Objects file read and its frame checked.
bool lay_out_sprites(const Manifest& manifest, const Build& build, const ScreenTable& screen,
                     kit::Parts& parts) {
    // Sized once before the loop, and declared before `frames`, so no list moves or ends while
    // frames made from it are in use.
    std::vector<kit::ObjectList> lists(screen.sprites.size());
    std::vector<kit::PlacedFrame> frames;
    for (std::size_t s = 0; s < screen.sprites.size(); ++s) {
        const ScreenSprite& sprite = screen.sprites[s];
        std::vector<std::uint8_t> bytes;
        // A sprite that names an object of this manifest uses the list just built in memory; the
        // others are read from disk. Both then pass the same checks.
        if (sprite.object) {
            bytes = build.objects[*sprite.object].list;
        } else if (!read_objects_file(manifest, sprite, bytes)) {
            return false;
        }
        kit::ObjectList& list = lists[s];
        if (kit::read_object_list(bytes, list).status != kit::ObjectListStatus::read) {
            refuse(manifest, sprite.objects_place,
                   kit::printable_name(sprite.name) + " is not an Objects file");
            return false;
        }
        // Frames count from 0, so a list of 4 takes 0 to 3. The cast turns a negative number into
        // a huge one, which is refused here too, as is every frame of an empty list.
        if (static_cast<std::size_t>(sprite.frame) >= list.frames.size()) {
            refuse(manifest, sprite.frame_place,
                   "frame " + std::to_string(sprite.frame) + " is not one of the " +
                       std::to_string(list.frames.size()) + " frames of " +
                       kit::printable_name(sprite.name));
            return false;
        }
        frames.push_back(
            {kit::frame_entries(list, static_cast<std::size_t>(sprite.frame)), sprite.x, sprite.y});
    }
    const std::size_t placed = kit::placed_entries(frames);
    // The control entry needs a slot of its own: 1023 placed entries just fit, 1024 are refused.
    // This must come before the list is made.
    if (placed + 1 > kit::sprite_list_entries) {
        refuse(manifest, screen.sprites_place,
               "the [[screen.sprite]] tables place " + std::to_string(placed) +
                   " entries; a sprite list holds 1023 after its control entry");
        return false;
    }
    parts.sprite_list = kit::sprite_list_of(frames, screen.flip_screen);
    return true;
}

// The sprite space the sprites draw from: the two sprite ROMs, or with a
// profile its sprite space.
std::span<const std::uint8_t> sprite_space(const Manifest& manifest, const Build& build) {
    // A profile whose sprite space is empty falls back to the ROM image. The span only views the
    // build's memory, so the build must outlive it.
    if (manifest.profile && !build.sprite_space.empty()) {
        return build.sprite_space;
    }
    return build.roms.spaces[kind_index(&kit::sprite_kind)];
}

// The tile space the layers draw from: the tile ROM image, or with a
// profile the first tile-layer chip's.
std::span<const std::uint8_t> tile_space(const Manifest& manifest, const Build& build) {
    // The emptiness test also guards front(), which needs at least one element.
    if (manifest.profile && !build.tile_spaces.empty()) {
        return build.tile_spaces.front();
    }
    return build.roms.spaces[kind_index(&kit::tile_kind)];
}

// A set built for a board's profile shows its layers and sprites where that
// board does; without one, where the common board does.
kit::Setup setup_of(const Manifest& manifest, const ScreenTable& screen) {
    // Without a profile, the board numbers keep the defaults of a fresh Setup.
    kit::Setup setup;
    if (manifest.profile) {
        setup.board = kit::board_numbers_of(*manifest.profile);
    }
    // The same flag goes to sprite_list_of in lay_out_sprites; the two must agree, or sprites and
    // layers would be told different orientations.
    setup.flip_screen = screen.flip_screen;
    setup.double_width = screen.double_width;
    setup.bg1_below_bg0 = screen.bg1_below_bg0;
    setup.bg0_scroll_x = screen.bg0.scroll_x;
    setup.bg0_scroll_y = screen.bg0.scroll_y;
    setup.bg1_scroll_x = screen.bg1.scroll_x;
    setup.bg1_scroll_y = screen.bg1.scroll_y;
    setup.text_scroll_x = screen.text.scroll_x;
    setup.text_scroll_y = screen.text.scroll_y;
    setup.priority = screen.priority;
    return setup;
}

// Gathers what compose needs into `parts`. A false result means a message was printed, and leaves
// `parts` half filled, so the caller must drop it.
bool parts_of(const Manifest& manifest, const Build& build, const ScreenTable& screen,
              kit::Parts& parts) {
    const std::span<const std::uint8_t> tiles = tile_space(manifest, build);
    parts.tiles.assign(tiles.begin(), tiles.end());
    const std::span<const std::uint8_t> font = build.roms.spaces[kind_index(&kit::character_kind)];
    parts.font.assign(font.begin(), font.end());
    // The background's index counts only when the layer was given; otherwise the map stays empty.
    if (screen.bg0.given) {
        parts.bg0_map = build.backgrounds[screen.bg0.background].map;
    }
    if (screen.bg1.given) {
        parts.bg1_map = build.backgrounds[screen.bg1.background].map;
    }
    constexpr const char* rowscroll_text = "a row scroll table is 512 (256 words)";
    // An empty name means no row scroll and leaves the table empty. The tests stop at the first
    // failure, so one message is printed even when both files are bad.
    if ((!screen.bg0.rowscroll.empty() &&
         !read_exact(manifest, screen.bg0.rowscroll, screen.bg0.rowscroll_place, rowscroll_bytes,
                     rowscroll_text, parts.bg0_rowscroll)) ||
        (!screen.bg1.rowscroll.empty() &&
         !read_exact(manifest, screen.bg1.rowscroll, screen.bg1.rowscroll_place, rowscroll_bytes,
                     rowscroll_text, parts.bg1_rowscroll))) {
        return false;
    }
    // The sprite space is copied only when a sprite will use it.
    if (!screen.sprites.empty()) {
        const std::span<const std::uint8_t> sprites = sprite_space(manifest, build);
        parts.sprites.assign(sprites.begin(), sprites.end());
        if (!lay_out_sprites(manifest, build, screen, parts)) {
            return false;
        }
    }
    // Texts take precedence: with any present, the layer's map comes from merge_text_maps and the
    // map file below is not read.
    if (!screen.text.texts.empty()) {
        return merge_text_maps(manifest, build, screen.text, parts.text_map);
    }
    // A layer that wasn't given succeeds with an empty map. The width changes only the wording, as
    // both shapes have the same length.
    return !screen.text.given ||
           read_exact(manifest, screen.text.map, screen.text.map_place, text_map_bytes,
                      screen.double_width ? "a 128x32 text layer map is 8192"
                                          : "a 64x64 text layer map is 8192",
                      parts.text_map);
}

} // namespace

// Builds every picture in memory and writes none. Pictures made before a failing screen stay in
// `pictures`, so on false the caller should not pass them on.
bool render_screens(const Manifest& manifest, const Build& build,
                    const std::vector<ScreenTable>& screens, std::vector<ScreenPicture>& pictures) {
    // All the screens share one palette RAM, so it is decoded once, before the loop.
    const kit::PaletteRam palette =
        kit::read_palette_ram(build.palette_ram, manifest.palette_format);
    for (const ScreenTable& screen : screens) {
        kit::Parts parts;
        if (!parts_of(manifest, build, screen, parts)) {
            return false;
        }
        const kit::Screen composed = kit::compose(parts, setup_of(manifest, screen));
        ScreenPicture out{screen.output,
                          kit::encode_screen(composed.composed, palette, 1,
                                             manifest.rotation == 270, screen.format)};
        // No bytes is how the encoder says that the picture has too many colours for its format;
        // the count it needed is still filled in for the message.
        if (out.picture.bytes.empty()) {
            std::fprintf(kit::message_stream(),
                         "%s would need %zu colours; a PCX image holds 256.\n",
                         kit::printable_name(out.name).c_str(), out.picture.colours);
            return false;
        }
        pictures.push_back(std::move(out));
    }
    return true;
}

// Collects the files of the run with their roles, then looks for clashes that the screens'
// pictures would bring in. It needs no picture made, only the names, so it can run before anything
// is written.
bool check_screen_files(const Manifest& manifest, std::span<const Output> outputs,
                        const std::vector<ScreenTable>& screens) {
    if (screens.empty()) {
        return true;
    }
    // The entries hold pointers into the strings of the manifest, outputs and screens, which must
    // stay unchanged until the checks at the end are done.
    std::vector<kit::RunFile> files = {{manifest.name.c_str(), kit::FileRole::input}};
    for (const Asset& asset : manifest.assets) {
        files.push_back({asset.image.c_str(), kit::FileRole::input});
        // Optional names are tested first, here and below, because an empty string names no file.
        if (!asset.palette_from.empty()) {
            files.push_back({asset.palette_from.c_str(), kit::FileRole::input});
        }
    }
    for (const TileMap& map : manifest.maps) {
        files.push_back({map.source.c_str(), kit::FileRole::input});
    }
    for (const ScreenTable& screen : screens) {
        if (!screen.text.map.empty()) {
            files.push_back({screen.text.map.c_str(), kit::FileRole::input});
        }
        for (const ScreenSprite& sprite : screen.sprites) {
            // A sprite with an object takes its list from the build, so its name is not a file to
            // be read.
            if (!sprite.object) {
                files.push_back({sprite.name.c_str(), kit::FileRole::input});
            }
        }
        for (const ScreenLayer* layer : {&screen.bg0, &screen.bg1}) {
            if (!layer->rowscroll.empty()) {
                files.push_back({layer->rowscroll.c_str(), kit::FileRole::input});
            }
        }
    }
    // The other outputs take part as well, so that a picture aimed at a ROM's file is found.
    for (const Output& output : outputs) {
        files.push_back({output.name.c_str(), kit::FileRole::output});
    }
    std::vector<kit::PlannedOutput> pictures;
    for (const ScreenTable& screen : screens) {
        files.push_back({screen.output.c_str(), kit::FileRole::output});
        pictures.push_back({screen.output.c_str(), kit::OutputRole::picture});
    }
    // The second check runs only when no two files clash, so a clash is the only thing reported in
    // that case.
    return !kit::report_failure(kit::find_same_files(files), files) &&
           !kit::report_foreign_output(pictures);
}

// Works in two phases: every picture is staged, and only then are they committed together. A
// failure while staging returns before the commit.
bool write_screens(const std::vector<ScreenPicture>& pictures) {
    // Besides saving work, this keeps the lookup of a picture by done.failed from reaching into an
    // empty vector.
    if (pictures.empty()) {
        return true;
    }
    kit::OutputSet set;
    for (const ScreenPicture& out : pictures) {
        if (kit::report_failure(set.stage(out.name.c_str(), out.picture.bytes), out.name)) {
            return false;
        }
    }
    const kit::SetOutcome done = set.commit();
    // done.failed counts in the order of staging, which is that of `pictures`, so it leads back to
    // the name. The lookup happens on success too, so the index must be valid then as well.
    return !kit::report_failure(done.outcome, pictures[done.failed].name);
}

} // namespace packark
