// Packark's manifest reader on fuzzed text. A refused manifest must give one
// line that names the manifest and a line of it; an accepted one must hold
// only what a build can use: every asset named by the name rule, once, with
// an image, kind by kind in the registry's order; the ROM files its assets
// need; lists of the right length; every name taken from the manifest's
// folder; every bank one that the asset's layer has; every background's
// tiles a tile asset on a whole tile, with its map to write.
#include "harness.h"
#include "manifest.h"

#include "access.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

namespace {

// Its folder part, "game/", is spelled out again in is_from_the_folder, so the two must change
// together.
const std::string manifest_name = "game/assets.toml";

// A sentence, or the question that names the nearest key.
bool is_one_line(const std::string& message) {
    // The size test comes first, so that end() - 1 is valid. The last character, the newline, is
    // left out of the scan, which makes any earlier newline or control character fail. The cast
    // keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative where char is signed.
    return message.size() >= 2 && (message.ends_with(".\n") || message.ends_with("?\n")) &&
           std::none_of(message.begin(), message.end() - 1,
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; });
}

// A name from the manifest is relative to its folder unless it starts from a root.
bool is_from_the_folder(const std::string& name) {
    return name.starts_with("game/") || kit::path_of_name(name.c_str()).has_root_path();
}

// An empty list passes, so lists that may be absent need no test of their own before this one.
bool are_from_the_folder(const std::vector<std::string>& names) {
    return std::all_of(names.begin(), names.end(), is_from_the_folder);
}

// A letter, then letters, digits, underscores and hyphens: "a1_b-2" passes, "1a" and "-a" do not.
// The ranges are written out, so the answer does not depend on the locale. The empty test must
// stay ahead of front(), which needs a character.
bool is_name(const std::string& name) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return !name.empty() && letter(name.front()) &&
           std::all_of(name.begin(), name.end(), [&](char c) {
               return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-';
           });
}

// Stops at the first property that does not hold, since require aborts. The assets are walked
// first because the later loops rely on what that walk gathers or proves: the set of names, and
// the kinds being in order.
void check_accepted(const packark::Manifest& manifest) {
    std::set<std::string> names;
    // Holds the kind index of the asset before. Starting from 0 lets the first asset be of any
    // kind, and repeats are allowed: indices 0, 0, 2 pass, while 0, 2, 1 stops at the 1.
    std::size_t previous = 0;
    for (const packark::Asset& asset : manifest.assets) {
        kit_fuzz::require(is_name(asset.name), "every asset has a name by the name rule");
        // insert reports false in second when the name is already in the set, so this one call
        // both tests for a duplicate and records the name.
        kit_fuzz::require(names.insert(asset.name).second, "no two assets share a name");
        kit_fuzz::require(!asset.image.empty() && is_from_the_folder(asset.image),
                          "every asset has an image, taken from the manifest's folder");
        kit_fuzz::require(asset.palette.empty() || is_from_the_folder(asset.palette),
                          "a palette is taken from the manifest's folder");
        kit_fuzz::require(asset.palette_from.empty() || is_from_the_folder(asset.palette_from),
                          "a palette to match is taken from the manifest's folder");
        // An asset may leave its bank unset. A bank that is set counts from 0, so a kind with 16
        // banks takes 0 to 15.
        kit_fuzz::require(!asset.bank || (*asset.bank >= 0 && *asset.bank < asset.kind->banks),
                          "a bank is one the asset's layer has");
        const std::size_t kind = packark::kind_index(asset.kind);
        kit_fuzz::require(kind < kit::cell_kinds.size(), "every asset is of a registry's kind");
        kit_fuzz::require(kind >= previous,
                          "the assets come kind by kind, in the registry's order");
        previous = kind;
        // The ROM can come from either of two places: files given for the kind's own space, or the
        // chips of a profile when the kind is one that those chips hold.
        const bool has_rom = !packark::files_of(manifest, asset.kind).files.empty() ||
                             (manifest.profile && packark::in_profile_chips(asset.kind));
        kit_fuzz::require(has_rom, "every asset has the ROM of its kind");
    }
    kit_fuzz::require(manifest.chips.empty() || manifest.chips.size() == 4, "no chips or four");
    kit_fuzz::require(are_from_the_folder(manifest.chips),
                      "every chip is taken from the manifest's folder");
    for (std::size_t k = 0; k < kit::cell_kinds.size(); ++k) {
        // Entry k of the spaces belongs to entry k of kit::cell_kinds, so both lists are walked
        // with one index. Files and bases are counted separately: either may be absent while the
        // other is complete.
        const packark::SpaceFiles& space = manifest.spaces[k];
        const std::size_t files = kit::cell_kinds[k]->files;
        kit_fuzz::require(space.files.empty() || space.files.size() == files,
                          "no files of a kind's space or one for each");
        kit_fuzz::require(space.base.empty() || space.base.size() == files,
                          "no bases of a kind's space or one for each");
        kit_fuzz::require(are_from_the_folder(space.files) && are_from_the_folder(space.base),
                          "every ROM is taken from the manifest's folder");
    }
    std::size_t backgrounds = 0;
    for (const packark::Asset& asset : manifest.assets) {
        if (!asset.background) {
            continue;
        }
        // The index an asset carries must equal the number of background assets met before it, so
        // the third one must carry 2. Together with the total compared after the loop, this gives
        // each background exactly one asset, with no gap or repeat. The increment sits in the
        // argument and so happens on every call.
        kit_fuzz::require(*asset.background == backgrounds++,
                          "each background's tiles are one asset, in order");
        kit_fuzz::require(asset.kind == &kit::tile_kind, "a background's tiles are tiles");
        // 64 passes and 48 does not; an asset with no place set is left alone.
        kit_fuzz::require(!asset.at || *asset.at % 32 == 0,
                          "a background's first tile starts on a whole tile");
    }
    kit_fuzz::require(backgrounds == manifest.backgrounds.size(),
                      "every background has its tiles' asset");
    for (const packark::Background& background : manifest.backgrounds) {
        kit_fuzz::require(!background.output.empty() && is_from_the_folder(background.output),
                          "every background has a map to write, taken from the manifest's folder");
        kit_fuzz::require(background.palette.empty() || is_from_the_folder(background.palette),
                          "a background's palette is taken from the manifest's folder");
        kit_fuzz::require(background.most_banks >= 1 && background.most_banks <= 256,
                          "a background's bank count is 1 to 256");
    }
    // Asked of the whole manifest once, but required only inside the loop, so a manifest without
    // text maps needs no font.
    const bool has_font =
        std::any_of(manifest.assets.begin(), manifest.assets.end(),
                    [](const packark::Asset& asset) { return asset.kind == &kit::character_kind; });
    for (const packark::TextTable& text : manifest.texts) {
        kit_fuzz::require(has_font, "a text map has the set's font");
        kit_fuzz::require(!text.output.empty() && is_from_the_folder(text.output),
                          "every text map has a file to write, taken from the manifest's folder");
        // The two empty tests must differ, so having both sources fails just as having neither
        // does.
        kit_fuzz::require(text.picture.empty() != text.lines.empty(),
                          "a text map comes from a picture or from lines");
        kit_fuzz::require(text.picture.empty() || is_from_the_folder(text.picture),
                          "a text map's picture is taken from the manifest's folder");
        // Row 60 with 4 lines ends on row 63 and passes; a fifth line would not. The row needs its
        // own upper limit because a map made from a picture has no lines, and row 64 would then
        // pass the sum.
        kit_fuzz::require(text.column >= 0 && text.column < 64 && text.row >= 0 &&
                              text.row + static_cast<int>(text.lines.size()) <= 64,
                          "a text map starts on the text layer and its lines end on it");
        kit_fuzz::require(std::all_of(text.lines.begin(), text.lines.end(),
                                      [&](const packark::TextLine& line) {
                                          // From column 60 a line of 4 characters fills columns 60
                                          // to 63 and passes. The size counts bytes.
                                          return text.column + static_cast<int>(line.text.size()) <=
                                                 64;
                                      }),
                          "every line of a text map fits the text layer's width");
        kit_fuzz::require(!text.bank || (*text.bank >= 0 && *text.bank < 64),
                          "a text map's bank is one of the text layer's");
        kit_fuzz::require(text.ascii >= 0 && text.ascii <= 255, "ascii is an ASCII code");
    }
    for (const packark::TileMap& map : manifest.maps) {
        kit_fuzz::require(!map.source.empty() && !map.output.empty(),
                          "every map has a source and an output");
        // By now names holds every asset, so an offset may refer to any of them, whatever its
        // place in the manifest. An empty name means that the offset refers to no asset.
        kit_fuzz::require(map.offset.asset.empty() || names.count(map.offset.asset) == 1,
                          "a map's offset names an asset of the manifest");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built from a range, not from a C string, so zero bytes in the input stay part of the text.
    const std::string text(data, data + size);
    packark::Manifest manifest;
    // An empty optional means that the manifest was accepted; only then is its content checked.
    const std::optional<packark::ManifestError> error =
        packark::read_manifest(text, manifest_name, manifest);
    if (error) {
        const std::string message = packark::describe(*error, manifest_name);
        kit_fuzz::require(is_one_line(message),
                          "a refusal is one line that ends in a full stop or a question mark");
        // The line number alone is not compared with the text; a prefix such as "game/assets.toml,
        // line " is what must be there.
        kit_fuzz::require(message.starts_with(manifest_name + ", line "),
                          "a refusal names the manifest and a line");
        kit_fuzz::require(error->line >= 1, "lines count from 1");
        return 0;
    }
    check_accepted(manifest);
    return 0;
}
