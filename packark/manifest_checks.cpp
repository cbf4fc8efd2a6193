/*
 * Compares names across a manifest that has been read in full, so a map may name an asset whose
 * table comes later. check_references runs four passes over reader.manifest; each adds its
 * refusals through note and goes on to the next entry. The two header passes compare names by what
 * header_identifier makes of them, and do nothing when the manifest asks for no header.
 */
#include "manifest_checks.h"

#include <algorithm>
#include <map>

namespace packark {

namespace {

// Two assets of one name: the later line is refused, naming the earlier.
void check_names(Reader& reader) {
    std::map<std::string, std::uint32_t, std::less<>> lines;
    for (const Asset& asset : reader.manifest.assets) {
        // Without this, two assets with no name would count as duplicates of each other.
        if (asset.name.empty()) {
            continue;
        }
        const auto [found, added] = lines.try_emplace(asset.name, asset.line);
        if (!added) {
            const std::uint32_t first = std::min(found->second, asset.line);
            const std::uint32_t second = std::max(found->second, asset.line);
            note(reader, {ManifestProblem::duplicate_name, second, asset.name, {}, first});
        }
    }
}

// With a header, no two names may make the same identifier ("hud-1" and
// "hud_1", "Hud" and "hud").
void check_header_names(Reader& reader) {
    const Manifest& manifest = reader.manifest;
    if (manifest.header.c.empty() && manifest.header.assembler.empty()) {
        return;
    }
    std::map<std::string, const Asset*, std::less<>> owners;
    for (const Asset& asset : manifest.assets) {
        const auto [found, added] = owners.try_emplace(header_identifier(asset.name), &asset);
        // One name used twice is left to check_names, so only differing names clash here.
        if (!added && found->second->name != asset.name) {
            note(reader, {ManifestProblem::header_clash, std::max(found->second->line, asset.line),
                          found->second->name, asset.name});
        }
    }
}

// Nor may two types of a background's objects ("Enemy" and "enemy").
void check_type_names(Reader& reader) {
    const Manifest& manifest = reader.manifest;
    if (manifest.header.c.empty() && manifest.header.assembler.empty()) {
        return;
    }
    for (const Asset& asset : manifest.assets) {
        if (!asset.background) {
            continue;
        }
        // A fresh map for each background: the same type in two backgrounds is no clash.
        std::map<std::string, const std::string*, std::less<>> owners;
        for (const std::string& type : manifest.backgrounds[*asset.background].object_types) {
            const auto [found, added] = owners.try_emplace(header_identifier(type), &type);
            // names_of drops a list that repeats a name, so two types that meet here are spelled
            // differently.
            if (!added) {
                note(reader, {ManifestProblem::header_clash, asset.line, *found->second, type});
            }
        }
    }
}

void check_map_offsets(Reader& reader) {
    for (const TileMap& map : reader.manifest.maps) {
        const std::vector<Asset>& assets = reader.manifest.assets;
        // An empty name means that the offset refers to no asset.
        if (!map.offset.asset.empty() &&
            std::none_of(assets.begin(), assets.end(),
                         [&](const Asset& asset) { return asset.name == map.offset.asset; })) {
            note(reader, {ManifestProblem::bad_offset, map.line, map.offset.asset});
        }
    }
}

} // namespace

void check_references(Reader& reader) {
    check_names(reader);
    check_header_names(reader);
    check_type_names(reader);
    check_map_offsets(reader);
}

// The length stays the same: "hud-1" gives HUD_1. describe calls this too, so its message shows
// the identifier compared here.
std::string header_identifier(std::string_view name) {
    std::string identifier(name);
    for (char& c : identifier) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (!is_letter(c) && !(c >= '0' && c <= '9')) {
            c = '_';
        }
    }
    return identifier;
}

} // namespace packark
