/*
 * Writes the texts that describe a finished build: the listing with its free ranges, the checksum
 * lines, and the C and assembler headers. All of them read the manifest and the build side by
 * side, using an asset's index in the manifest to find its extent, cells and banks in the build,
 * so placing and bank assignment must be done first. Nothing here changes either of them or writes
 * a file; each function returns its text or bytes to the caller. The two headers come from one
 * walk over the assets, which takes the form of a line as a function, so they define the same
 * asset constants.
 */
#include "reports.h"

#include "object_header.h"
#include "sha1.h"

#include <zlib.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>

namespace packark {

namespace {

// The values go through C varargs, so each must match its conversion exactly and strings are
// passed as c_str(), not as std::string. The result ends after 511 characters; image and output
// paths, which can be long, are therefore appended by the callers and not formatted here.
std::string formatted_line(const char* format, auto... values) {
    char line[512];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

// Returned as int because printf's `*` width takes one; it is 0 for a manifest without assets.
int longest_name(const Manifest& manifest) {
    std::size_t longest = 0;
    for (const Asset& asset : manifest.assets) {
        longest = std::max(longest, asset.name.size());
    }
    return static_cast<int>(longest);
}

// The comment that opens both headers.
const char* const header_comment =
    "Codes of the assets, written by packark: the first code and the number of cells of each.";

// The identifier that keeps a C header from being read twice: its file
// name, in upper case, letters and digits kept and the rest as '_'.
std::string include_guard(const std::string& header_name) {
    // Going through u8string makes the path read the name as UTF-8 whatever the platform's narrow
    // encoding is. "out/level-1.h" gives the file name "level-1.h" and the guard
    // PACKARK_LEVEL_1_H; a letter outside ASCII gives one '_' for each of its UTF-8 bytes.
    const std::filesystem::path path =
        std::filesystem::path(std::u8string(header_name.begin(), header_name.end()));
    const std::u8string file = path.filename().u8string();
    std::string guard = "PACKARK_";
    for (const char8_t c : file) {
        if (c >= u8'a' && c <= u8'z') {
            guard += static_cast<char>(c - u8'a' + 'A');
        } else if ((c >= u8'A' && c <= u8'Z') || (c >= u8'0' && c <= u8'9')) {
            guard += static_cast<char>(c);
        } else {
            guard += '_';
        }
    }
    return guard;
}

// The constants of an object's frames and animations, as objark's header
// gives them.
std::string object_constants(const Manifest& manifest, const Build& build, std::size_t asset,
                             kit::objects::HeaderLanguage language) {
    // The asset must have an object, since the optional is read without a test; `constants` calls
    // this only after object_of has found one.
    const std::size_t index = *manifest.assets[asset].object;
    const ObjectBuild& object = build.objects[index];
    const kit::objects::HeaderRun run = {header_identifier(manifest.assets[asset].name),
                                         static_cast<int>(first_code(manifest, build, asset)),
                                         manifest.objects[index].settings.mirrored};
    return kit::objects::frame_constants(language, run, object.frames, object.cut);
}

// A background's objects file: its count of objects and the number each
// of its types has in it, from 1.
template <typename Line>
std::string level_constants(const Background& table, const BackgroundBuild& background,
                            const std::string& stem, Line line) {
    // A background without objects gets no constants at all, not a count of 0.
    if (table.objects.empty()) {
        return {};
    }
    // The built objects are bytes, so their number is the size divided by the size of one entry.
    std::string text = line(stem + "_OBJECTS", static_cast<std::int64_t>(background.objects.size() /
                                                                         kit::object_entry_bytes));
    for (std::size_t type = 0; type < table.object_types.size(); ++type) {
        // Types are numbered by their place in the manifest's list, the first being 1. Reordering
        // that list changes the values that programs using the header see.
        text += line(stem + "_TYPE_" + header_identifier(table.object_types[type]),
                     static_cast<std::int64_t>(type + 1));
    }
    return text;
}

// The two constants of each asset, as `line` formats a name and a value;
// an object's banks and frames besides, a background's banks and size.
template <typename Line>
std::string constants(const Manifest& manifest, const Build& build,
                      kit::objects::HeaderLanguage language, Line line) {
    // `line` gets a full name and a value and returns one finished line. Every asset has a first
    // code and a cell count; after those a background, an object and a plain asset take separate
    // branches, and a plain asset's bank is written only if the manifest names a palette file.
    std::string text;
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        const std::string stem = header_identifier(asset.name);
        const std::string code = kind_info(asset.kind).code_name;
        text += line(stem + "_FIRST_" + code, first_code(manifest, build, i));
        text += line(stem + "_" + code + "S", build.cells[i]);
        if (asset.background) {
            const BackgroundBuild& background = build.backgrounds[*asset.background];
            if (const std::optional<CodeSpan> span = shared_code_span(manifest, build, i)) {
                text += line(stem + "_TILESET_FIRST", span->first);
                // The span's last code is part of it, hence the + 1: codes 16 to 47 are 32 tiles.
                text += line(stem + "_TILESET_TILES", span->last - span->first + 1);
            }
            text += line(stem + "_FIRST_BANK", build.banks[i]);
            text += line(stem + "_BANKS", background.colours.bank_count);
            text += line(stem + "_WIDTH", background.layout.columns);
            text += line(stem + "_HEIGHT", background.layout.rows);
            text +=
                level_constants(manifest.backgrounds[*asset.background], background, stem, line);
        } else if (const ObjectBuild* object = object_of(manifest, build, i)) {
            text += line(stem + "_FIRST_BANK", build.banks[i]);
            text += line(stem + "_BANKS", object->cut.colours.bank_count);
            text += object_constants(manifest, build, i, language);
        } else if (!manifest.palette.file.empty()) {
            text += line(stem + "_BANK", build.banks[i]);
        }
    }
    return text;
}

// "tiles 0 to 15 (bytes 0 to 511)", or "tile 7 (bytes 224 to 255)": one
// free range of a space.
std::string free_range_text(const kit::CellKind& info, const Extent& range) {
    // The range must start and end on whole cells, as those of free_ranges do, or the divisions
    // would lose a part. With cells of 32 bytes, a start of 224 and a length of 32 give first = 7,
    // last = 256 / 32 - 1 = 7 and end = 255, so the singular form is used.
    const auto size = static_cast<std::int64_t>(info.cell_bytes);
    const std::int64_t first = range.start / size;
    const std::int64_t last = (range.start + range.bytes) / size - 1;
    const std::int64_t end = range.start + range.bytes - 1;
    if (first == last) {
        return formatted_line("%s %" PRId64 " (bytes %" PRId64 " to %" PRId64 ")", info.noun, first,
                              range.start, end);
    }
    return formatted_line("%s %" PRId64 " to %" PRId64 " (bytes %" PRId64 " to %" PRId64 ")",
                          info.plural, first, last, range.start, end);
}

// The line of the free ranges of one space the run writes.
// With a profile of two tile-layer chips, the second's space is "the tile
// ROM 2".
std::string free_line(const Manifest& manifest, const Build& build, AssetKind kind,
                      std::size_t chip = 0) {
    // Both kind and chip must match, because each tile layer has its own space: an asset in the
    // second layer takes nothing from the first, even at the same bytes.
    std::vector<Extent> taken;
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (manifest.assets[i].kind == kind && manifest.assets[i].chip == chip) {
            taken.push_back(build.placed[i]);
        }
    }
    const kit::CellKind& info = kind_info(kind);
    // space_of is asked with the same chip, so the ranges end at that layer's own capacity and
    // begin no earlier than the first byte open to automatic assets.
    const std::vector<Extent> ranges = free_ranges(space_of(manifest, kind, chip), taken);
    std::string text = std::string("free in ") + info.space_name;
    if (chip > 0) {
        // Appended in two steps: GCC 12 at -O3 takes " " + std::string for
        // an overlapping copy (-Werror=restrict) and fails the release build.
        text += ' ';
        text += std::to_string(chip + 1);
    }
    text += ": ";
    if (ranges.empty()) {
        return text + "none\n";
    }
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        text += (i == 0 ? "" : ", ") + free_range_text(info, ranges[i]);
    }
    return text + "\n";
}

} // namespace

// A name inside an attribute of XML: '&', '<', '>' and '"' as entities.
std::string xml_text(std::string_view text) {
    // Works in one pass from the input to a new string, so the '&' of an entity just written is
    // not escaped again. An apostrophe stays as it is, which is valid because the attributes here
    // stand in double quotes.
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

namespace {

// What the listing adds for a background: its banks and its map, "  banks
// 2 to 7, map 64x64 in out/level.map".
std::string background_text(const Manifest& manifest, const Build& build, std::size_t asset) {
    // The asset must have a background: the optional is read without a test, and `listing` makes
    // that test before calling.
    const std::size_t index = *manifest.assets[asset].background;
    const BackgroundBuild& background = build.backgrounds[index];
    const int first = build.banks[asset];
    const int count = background.colours.bank_count;
    std::string text;
    if (count == 1) {
        text = formatted_line("  bank %d", first);
    } else {
        // The last bank is first + count - 1: six banks from 2 on are 2 to 7.
        text = formatted_line("  banks %d to %d", first, first + count - 1);
    }
    const Background& table = manifest.backgrounds[index];
    text += formatted_line(table.more_outputs.empty() ? ", map %dx%d in " : ", maps %dx%d in ",
                           background.layout.columns, background.layout.rows);
    text += table.output;
    for (std::size_t k = 0; k < table.more_outputs.size(); ++k) {
        // The main output is already in the text, so each further one brings its own separator, "
        // and " for the last. Three files a, b and c read "a, b and c", and two read "a and b".
        text += (k + 1 == table.more_outputs.size() ? " and " : ", ") + table.more_outputs[k];
    }
    return text;
}

// What the listing adds for an object: its banks, frames and entries,
// "  banks 2 to 3, 8 frames of 32 entries in out/hero.obj".
std::string object_text(const Manifest& manifest, const Build& build, std::size_t asset) {
    const std::size_t index = *manifest.assets[asset].object;
    const kit::objects::ObjectCut& cut = build.objects[index].cut;
    const int first = build.banks[asset];
    // An object may have no banks of its own. That case needs its own words below, since first +
    // count - 1 would then lie before `first`.
    const int count = cut.colours.bank_count;
    std::string text;
    if (count == 1) {
        text = formatted_line("  bank %d", first);
    } else if (count > 1) {
        text = formatted_line("  banks %d to %d", first, first + count - 1);
    } else {
        text = "  no bank";
    }
    text +=
        formatted_line(", %zu %s of %zu %s in ", cut.list.frames.size(),
                       cut.list.frames.size() == 1 ? "frame" : "frames", cut.list.entries.size(),
                       cut.list.entries.size() == 1 ? "entry" : "entries");
    return text + manifest.objects[index].output;
}

} // namespace

std::uint32_t crc32_of(std::span<const std::uint8_t> bytes) {
    // Called with a null buffer, zlib's crc32 returns its starting value, 0, which is also the
    // result for an empty span.
    uLong crc = crc32(0L, Z_NULL, 0);
    std::size_t at = 0;
    // zlib takes lengths as uInt: a span is given in parts that fit one.
    while (at < bytes.size()) {
        // A part is at most 2^30 bytes, and each call carries on from the checksum of the one
        // before, so the split does not show in the result. A span of 2.5 GiB is taken as 1, 1 and
        // 0.5 GiB.
        const std::size_t part = std::min<std::size_t>(bytes.size() - at, 1U << 30);
        crc = crc32(crc, bytes.data() + at, static_cast<uInt>(part));
        at += part;
    }
    return static_cast<std::uint32_t>(crc);
}

// One line for each asset in the manifest's order, whatever its place in the space, followed by
// one line for each space with its free ranges.
std::string listing(const Manifest& manifest, const Build& build) {
    const int width = longest_name(manifest);
    std::string text;
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        const kit::CellKind& info = kind_info(asset.kind);
        const Extent& extent = build.placed[i];
        const CodeRange codes =
            codes_of(extent.start, build.cells[i], static_cast<std::int64_t>(info.cell_bytes));
        // An asset without cells has no codes or bytes to show, and the range ends computed from
        // its extent would be meaningless. The %-40s stands for the whole number part of the other
        // format, 5 + 4 + 5 + 8 + 7 + 4 + 7 = 40 characters, so the image names still line up. A
        // change to one format needs the same change in the other.
        if (build.cells[i] == 0) {
            // A background all of whose tiles other assets hold.
            text += formatted_line("%-*s  %-10s  %-40s  ", width, asset.name.c_str(), info.plural,
                                   "none of its own");
        } else {
            text += formatted_line("%-*s  %-10s  %5" PRId64 " to %-5" PRId64 "  bytes %7" PRId64
                                   " to %-7" PRId64 "  ",
                                   width, asset.name.c_str(), info.plural, codes.first, codes.last,
                                   extent.start, extent.start + extent.bytes - 1);
        }
        text += asset.image;
        if (asset.background) {
            text += background_text(manifest, build, i);
        }
        if (asset.object) {
            text += object_text(manifest, build, i);
        }
        text += "\n";
    }
    // Each space the run writes: a kind's files, or with a profile the
    // spaces of its chips (the tile layers' first, then the sprites').
    if (manifest.profile) {
        for (std::size_t chip = 0; chip < tile_spaces(manifest); ++chip) {
            text += free_line(manifest, build, &kit::tile_kind, chip);
        }
        text += free_line(manifest, build, &kit::sprite_kind);
    }
    // A kind is listed here only if the manifest has files for it, so a space the run does not
    // write gets no line.
    for (const AssetKind kind : kit::cell_kinds) {
        if (!files_of(manifest, kind).files.empty()) {
            text += free_line(manifest, build, kind);
        }
    }
    return text;
}

std::string checksums(std::span<const Output> outputs, const Build& build) {
    std::string text;
    for (const Output& output : outputs) {
        // The headers and the dependency file are texts about the set and not ROM contents, so
        // they get no checksum line.
        if (output.kind == OutputKind::c_header || output.kind == OutputKind::asm_header ||
            output.kind == OutputKind::depfile) {
            continue;
        }
        const std::span<const std::uint8_t> bytes = bytes_of(output, build);
        // Only the file name goes into the line, without its folder, and it passes through UTF-8
        // as in include_guard.
        const std::u8string file =
            std::filesystem::path(std::u8string(output.name.begin(), output.name.end()))
                .filename()
                .u8string();
        text += "<rom name=\"" + xml_text(std::string(file.begin(), file.end())) + "\"";
        // The size is decimal and the CRC always eight hexadecimal digits, with zeros in front:
        // 0x1A2B is written as 00001a2b. The line is left open inside the sha1 attribute, which
        // the next statement fills and closes.
        text += formatted_line(" size=\"%zu\" crc=\"%08" PRIx32 "\" sha1=\"", bytes.size(),
                               crc32_of(bytes));
        text += kit::sha1_hex(bytes) + "\"/>\n";
    }
    return text;
}

std::string c_header(const Manifest& manifest, const Build& build) {
    const std::string guard = include_guard(manifest.header.c);
    std::string text = std::string("/* ") + header_comment + " */\n";
    text += "#ifndef " + guard + "\n#define " + guard + "\n\n";
    // Each constant becomes a #define with a plain decimal value. Values arrive as 64-bit
    // integers, so banks, sizes and codes of narrower types all fit the one function.
    text += constants(manifest, build, kit::objects::HeaderLanguage::c,
                      [](const std::string& name, std::int64_t value) {
                          return "#define " + name + " " + std::to_string(value) + "\n";
                      });
    return text + "\n#endif\n";
}

std::string asm_header(const Manifest& manifest, const Build& build) {
    std::string text = std::string("; ") + header_comment + "\n";
    // The same constants as in the C header, in the same order, written as "NAME equ value". There
    // is no guard against a second inclusion here.
    text += constants(manifest, build, kit::objects::HeaderLanguage::assembler,
                      [](const std::string& name, std::int64_t value) {
                          return name + " equ " + std::to_string(value) + "\n";
                      });
    return text;
}

// Copies the characters as they are, with no terminating zero and no change of line ends, so that
// a text can be handled like any other output's bytes.
std::vector<std::uint8_t> bytes_of_text(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace packark
