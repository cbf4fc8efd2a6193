// Building a set in memory: the banks of palette RAM that each asset's
// palette takes.
#include "build.h"

#include "cells.h"
#include "colour_banks.h"
#include "rom_image.h"
#include "same_file.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace packark {

namespace {

int bank_count_of(const Manifest& manifest, const Build& build, std::size_t asset) {
    if (const ObjectBuild* object = object_of(manifest, build, asset)) {
        return object->cut.colours.bank_count;
    }
    const BackgroundBuild* background = background_of(manifest, build, asset);
    return background != nullptr ? background->colours.bank_count : 1;
}

// The asset that holds each bank of palette RAM, and the 32 bytes it put
// there.
using BankOwners = std::array<std::optional<std::size_t>, palette_banks>;
using BankBytes = std::array<std::span<const std::uint8_t>, palette_banks>;

std::span<const std::uint8_t> bank_part(std::span<const std::uint8_t> palette, int k) {
    return kit::palette_ram_bank(palette, static_cast<std::size_t>(k));
}

} // namespace

std::optional<BankFailure> assign_banks(const Manifest& manifest, Build& build) {
    build.banks.assign(manifest.assets.size(), -1);
    const bool ram = !manifest.palette.file.empty();
    build.palettes.assign(manifest.assets.size(), {});
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (!manifest.assets[i].background && !manifest.assets[i].object) {
            build.palettes[i] = kit::palette_file_bytes(build.images[build.image_of[i]].palette,
                                                        manifest.palette_format);
        }
    }
    BankOwners owner{};
    BankBytes held_bytes{};
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const std::optional<int> bank = manifest.assets[i].bank;
        if (!bank) {
            continue;
        }
        const int count = bank_count_of(manifest, build, i);
        if (*bank + count > palette_banks) {
            return BankFailure{i, std::nullopt, *bank, count, true};
        }
        build.banks[i] = *bank;
        if (!ram) {
            continue;
        }
        const std::span<const std::uint8_t> palette = palette_of(manifest, build, i);
        for (int k = 0; k < count; ++k) {
            const std::size_t at = static_cast<std::size_t>(*bank) + static_cast<std::size_t>(k);
            const std::span<const std::uint8_t> part = bank_part(palette, k);
            if (owner[at] && !std::equal(part.begin(), part.end(), held_bytes[at].begin(),
                                         held_bytes[at].end())) {
                return BankFailure{*owner[at], i, *bank + k};
            }
            if (!owner[at]) {
                owner[at] = i;
                held_bytes[at] = part;
            }
        }
    }
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (manifest.assets[i].bank) {
            continue;
        }
        if (!ram) {
            build.banks[i] = manifest.assets[i].background || manifest.assets[i].object ? 0 : -1;
            continue;
        }
        const int banks =
            manifest.assets[i].kind == AssetKind::character ? text_layer_banks : palette_banks;
        const int count = bank_count_of(manifest, build, i);
        const std::span<const std::uint8_t> palette = palette_of(manifest, build, i);
        std::optional<int> found;
        for (int first = 0; first + count <= banks && !found; ++first) {
            const auto run = std::span(owner).subspan(static_cast<std::size_t>(first),
                                                      static_cast<std::size_t>(count));
            if (std::all_of(run.begin(), run.end(),
                            [](const std::optional<std::size_t>& taken) { return !taken; })) {
                found = first;
            }
        }
        if (!found) {
            return BankFailure{i, std::nullopt, banks, count};
        }
        for (int k = 0; k < count; ++k) {
            const std::size_t at = static_cast<std::size_t>(*found) + static_cast<std::size_t>(k);
            owner[at] = i;
            held_bytes[at] = bank_part(palette, k);
        }
        build.banks[i] = *found;
    }
    return std::nullopt;
}

} // namespace packark
