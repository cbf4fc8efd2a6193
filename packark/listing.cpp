#include "listing.h"

#include "profile_reader.h"
#include "reports.h"

#include "names.h"
#include "sha1.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>

namespace packark {

namespace {

// One output's line of a listing: its file name without folders, its
// region and its first byte there, its bytes.
struct ListedRom {
    std::string name;
    std::string region;
    std::size_t offset;
    std::span<const std::uint8_t> bytes;
};

std::string file_name_of(const std::string& name) {
    const std::u8string file =
        std::filesystem::path(std::u8string(name.begin(), name.end())).filename().u8string();
    return std::string(file.begin(), file.end());
}

std::string hex(std::size_t value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*zx", digits, value);
    return text;
}

// Where a profile's chip file lies in its region's space: the first byte
// of the space it holds.
std::size_t chip_offset(const Manifest& manifest, const ChipFile& chip) {
    if (chip.region == RegionKind::zeros) {
        return 0;
    }
    const Profile& profile = *manifest.profile;
    const ProfileRegion& region =
        chip.region == RegionKind::tiles ? profile.tiles[chip.layer] : profile.sprites;
    if (region.layout == kit::ChipLayout::byte_pairs) {
        return (chip.chip / 2) * 2 * chip.size + chip.chip % 2;
    }
    return chip.chip * chip.size;
}

std::string chip_region(const ChipFile& chip) {
    switch (chip.region) {
    case RegionKind::tiles:
        return chip.layer == 0 ? "tiles" : "tiles" + std::to_string(chip.layer + 1);
    case RegionKind::sprites:
        return "sprites";
    case RegionKind::zeros:
        return "zeros";
    }
    return "zeros";
}

const char* region_of(const Output& output) {
    switch (output.kind) {
    case OutputKind::space_file:
        return output.cells->space_command;
    case OutputKind::chip:
    case OutputKind::profile_chip:
        return kit::tile_kind.space_command;
    case OutputKind::palette:
    case OutputKind::palette_ram:
    case OutputKind::background_palette:
        return "palette";
    case OutputKind::map:
    case OutputKind::background_map:
    case OutputKind::background_attributes:
    case OutputKind::text_map:
        return "map";
    case OutputKind::objects:
    case OutputKind::background_objects:
        return "objects";
    case OutputKind::c_header:
    case OutputKind::asm_header:
    case OutputKind::depfile:
        return "text";
    }
    return "text";
}

// The offset of a file of the kit's own layout in its space: a file of a
// kind's space after those before it (the second sprite ROM starts half
// way), a chip of the tile ROM at its pair's start and its lane.
std::size_t kit_offset(const Output& output) {
    if (output.kind == OutputKind::space_file) {
        return output.index * kit::file_length(*output.cells);
    }
    if (output.kind == OutputKind::chip) {
        // odd 1, even 1, odd 2, even 2
        return (output.index / 2) * kit::chip_pair_size + (output.index % 2 == 0 ? 1 : 0);
    }
    return 0;
}

std::vector<ListedRom> listed_roms(const Manifest& manifest, std::span<const Output> outputs,
                                   const Build& build) {
    const std::vector<ChipFile> chips = chip_files(manifest);
    std::vector<ListedRom> roms;
    for (const Output& output : outputs) {
        if (output.kind == OutputKind::c_header || output.kind == OutputKind::asm_header ||
            output.kind == OutputKind::depfile) {
            continue;
        }
        ListedRom rom{file_name_of(output.name), region_of(output), kit_offset(output),
                      bytes_of(output, build)};
        if (output.kind == OutputKind::profile_chip) {
            rom.region = chip_region(chips[output.index]);
            rom.offset = chip_offset(manifest, chips[output.index]);
        }
        roms.push_back(std::move(rom));
    }
    return roms;
}

std::string game_name(const Manifest& manifest) {
    if (manifest.profile && manifest.profile->name != "custom") {
        return manifest.profile->name;
    }
    const std::u8string stem =
        std::filesystem::path(std::u8string(manifest.name.begin(), manifest.name.end()))
            .stem()
            .u8string();
    return std::string(stem.begin(), stem.end());
}

std::string game_description(const Manifest& manifest) {
    if (manifest.profile && !manifest.profile->description.empty()) {
        return manifest.profile->description;
    }
    return "graphics of " + file_name_of(manifest.name);
}

// Text of a data file: one line, no control characters, no double quote.
std::string dat_text(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7f ? '?' : c == '"' ? '\'' : c;
    }
    return shown;
}

// A word of a data file, in quotes unless it is a plain one.
std::string dat_word(std::string_view text) {
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
    if (plain) {
        return std::string(text);
    }
    // Built in steps: GCC 12 at -O3 takes "\"" + std::string for an
    // overlapping copy (-Werror=restrict) and fails the release build.
    std::string quoted = "\"";
    quoted += dat_text(text);
    quoted += '"';
    return quoted;
}

// Text of XML: its entities, and control characters as '?'.
std::string xml_value(std::string_view text) {
    return xml_text(dat_text(text).c_str());
}

} // namespace

std::string xml_listing(const Manifest& manifest, std::span<const Output> outputs,
                        const Build& build) {
    std::string text = "<?xml version=\"1.0\"?>\n<datafile>\n";
    text += "\t<machine name=\"" + xml_value(game_name(manifest)) + "\">\n";
    text += "\t\t<description>" + xml_value(game_description(manifest)) + "</description>\n";
    for (const ListedRom& rom : listed_roms(manifest, outputs, build)) {
        text += "\t\t<rom name=\"" + xml_value(rom.name) + "\" size=\"" +
                std::to_string(rom.bytes.size()) + "\" crc=\"" + hex(crc32_of(rom.bytes), 8) +
                "\" sha1=\"" + kit::sha1_hex(rom.bytes) + "\" region=\"" + rom.region +
                "\" offset=\"" + hex(rom.offset, 1) + "\"/>\n";
    }
    return text + "\t</machine>\n</datafile>\n";
}

std::string dat_listing(const Manifest& manifest, std::span<const Output> outputs,
                        const Build& build) {
    std::string text = "clrmamepro (\n\tname " + dat_word(game_name(manifest)) +
                       "\n\tdescription \"" + dat_text(game_description(manifest)) + "\"\n)\n\n";
    text += "game (\n\tname " + dat_word(game_name(manifest)) + "\n\tdescription \"" +
            dat_text(game_description(manifest)) + "\"\n";
    for (const ListedRom& rom : listed_roms(manifest, outputs, build)) {
        text += "\trom ( name " + dat_word(rom.name) + " size " + std::to_string(rom.bytes.size()) +
                " crc " + hex(crc32_of(rom.bytes), 8) + " sha1 " + kit::sha1_hex(rom.bytes) +
                " )\n";
    }
    return text + ")\n";
}

std::string profiles_listing(const std::string& folder) {
    std::string text;
    for (const std::string& name : kit::profile_names(folder)) {
        const ProfileLoad load = load_profile(name, folder);
        text += name + "  ";
        if (load.status == ProfileStatus::ok) {
            const Profile& profile = load.profile;
            text += std::string(kit::palette_format_name(profile.palette_format)) + "  rotation " +
                    std::to_string(profile.rotation) + "  " + dat_text(profile.description);
        } else {
            text += dat_text(load.message);
        }
        text += "\n";
    }
    return text;
}

} // namespace packark
