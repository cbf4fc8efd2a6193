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

constexpr std::size_t pens_in_bank = 16;
using PenMap = std::array<std::uint8_t, pens_in_bank>;

std::uint16_t colour_word(std::span<const std::uint8_t> bank, std::size_t pen) {
    return static_cast<std::uint16_t>(bank[2 * pen] << 8 | bank[2 * pen + 1]);
}

// The pens of bank `k` that a background's cells use, pen 0 (clear) aside.
std::array<bool, pens_in_bank> pens_used(const kit::BackgroundColours& colours, int k) {
    std::array<bool, pens_in_bank> used{};
    const std::size_t size = kit::cell_pixels(kit::tile_kind);
    for (std::size_t c = 0; c < colours.banks.size(); ++c) {
        if (colours.banks[c] != k) {
            continue;
        }
        for (const std::uint8_t pen : std::span(colours.pens).subspan(c * size, size)) {
            used[pen & 15U] = pen != 0;
        }
    }
    return used;
}

// Which pen of the bank `held` shows each used pen's colour of `own`, the
// same pen where it can; none when `held` lacks one of the colours.
std::optional<PenMap> pens_held(std::span<const std::uint8_t> own,
                                std::span<const std::uint8_t> held,
                                const std::array<bool, pens_in_bank>& used) {
    PenMap map{};
    for (std::size_t pen = 0; pen < pens_in_bank; ++pen) {
        map[pen] = static_cast<std::uint8_t>(pen);
        if (!used[pen] || colour_word(own, pen) == colour_word(held, pen)) {
            continue;
        }
        std::size_t other = 1;
        while (other < pens_in_bank && colour_word(held, other) != colour_word(own, pen)) {
            ++other;
        }
        if (other == pens_in_bank) {
            return std::nullopt;
        }
        map[pen] = static_cast<std::uint8_t>(other);
    }
    return map;
}

// A run of banks, from the first such bank on, each of which either an
// earlier asset holds with every colour the background's cells use in the
// bank of its run, or no asset holds, at least one of them held for colours
// the background uses: its first bank, the pens each of the background's
// banks takes there, and which of the banks are free.
struct HeldRun {
    int first;
    std::vector<PenMap> pens;
    std::vector<bool> free;
};
std::optional<HeldRun> held_run(const Manifest& manifest, const kit::BackgroundColours& colours,
                                const BankOwners& owner, const BankBytes& held_bytes) {
    const int count = colours.bank_count;
    for (int first = 0; first + count <= palette_banks; ++first) {
        HeldRun run{first, {}, {}};
        bool any_held = false;
        for (int k = 0; k < count; ++k) {
            const std::size_t at = static_cast<std::size_t>(first) + static_cast<std::size_t>(k);
            const std::array<bool, pens_in_bank> used = pens_used(colours, k);
            std::optional<PenMap> pens;
            if (!owner[at]) {
                pens =
                    pens_held(bank_part(colours.palette, k), bank_part(colours.palette, k), used);
            } else if (manifest.assets[*owner[at]].share) {
                pens = pens_held(bank_part(colours.palette, k), held_bytes[at], used);
                any_held =
                    any_held || (pens && std::find(used.begin(), used.end(), true) != used.end());
            }
            if (!pens) {
                break;
            }
            run.pens.push_back(*pens);
            run.free.push_back(!owner[at]);
        }
        if (any_held && run.pens.size() == static_cast<std::size_t>(count)) {
            return run;
        }
    }
    return std::nullopt;
}

// The background's cells drawn with the pens of the banks it takes, its
// palette those banks' colours, and the free banks of the run its own.
void take_held_run(const HeldRun& run, std::size_t asset, BankOwners& owner, BankBytes& held_bytes,
                   kit::BackgroundColours& colours) {
    const std::size_t size = kit::cell_pixels(kit::tile_kind);
    for (std::size_t c = 0; c < colours.banks.size(); ++c) {
        const PenMap& map = run.pens[static_cast<std::size_t>(colours.banks[c])];
        for (std::uint8_t& pen : std::span(colours.pens).subspan(c * size, size)) {
            pen = map[pen & 15U];
        }
    }
    for (std::size_t k = 0; k < run.pens.size(); ++k) {
        const std::size_t at = static_cast<std::size_t>(run.first) + k;
        const auto part = std::span(colours.palette).subspan(k * 32, 32);
        if (run.free[k]) {
            owner[at] = asset;
            held_bytes[at] = part;
        } else {
            std::copy(held_bytes[at].begin(), held_bytes[at].end(), part.begin());
        }
    }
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
        if (manifest.assets[i].background && manifest.assets[i].share) {
            kit::BackgroundColours& colours =
                build.backgrounds[*manifest.assets[i].background].colours;
            if (const std::optional<HeldRun> run = held_run(manifest, colours, owner, held_bytes)) {
                take_held_run(*run, i, owner, held_bytes, colours);
                build.banks[i] = run->first;
                continue;
            }
        }
        const int banks = manifest.assets[i].kind->banks;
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
