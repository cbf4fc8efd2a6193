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

// Where bank `k` of a run starts in the run's palette.
std::ptrdiff_t bank_offset(int k) {
    return static_cast<std::ptrdiff_t>(kit::palette_bank_offset(static_cast<std::size_t>(k)));
}

constexpr std::size_t pens_in_bank = 16;
using PenMap = std::array<std::uint8_t, pens_in_bank>;

std::uint16_t colour_word(std::span<const std::uint8_t> bank, std::size_t pen) {
    return static_cast<std::uint16_t>(bank[2 * pen] << 8 | bank[2 * pen + 1]);
}

// The pens of cell `c` of a background, pen 0 (clear) aside.
std::array<bool, pens_in_bank> cell_pens_used(const kit::BackgroundColours& colours,
                                              std::size_t c) {
    std::array<bool, pens_in_bank> used{};
    const std::size_t size = kit::cell_pixels(kit::tile_kind);
    for (const std::uint8_t pen : std::span(colours.pens).subspan(c * size, size)) {
        used[pen & 15U] = used[pen & 15U] || pen != 0;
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

// Whether an earlier asset holds bank `at` and lets others take it.
bool shared_bank(const Manifest& manifest, const BankOwners& owner, std::size_t at) {
    return owner[at] && manifest.assets[*owner[at]].share;
}

// A cell's place in the banks: the held bank whose colours hold its own
// and the pens it takes there.
struct CellBank {
    int bank;
    PenMap pens;
};

// The banks from `first` up to, not including, `end`.
struct BankRange {
    int first;
    int end;
};

// The lowest bank of `range` that an earlier asset holds and shares whose
// colours hold those of the pens `used` of the bank `own`.
std::optional<CellBank> lowest_holding_bank(const Manifest& manifest,
                                            std::span<const std::uint8_t> own,
                                            const std::array<bool, pens_in_bank>& used,
                                            const BankOwners& owner, const BankBytes& held_bytes,
                                            BankRange range) {
    for (int bank = range.first; bank < range.end; ++bank) {
        const auto at = static_cast<std::size_t>(bank);
        if (shared_bank(manifest, owner, at)) {
            if (const std::optional<PenMap> pens = pens_held(own, held_bytes[at], used)) {
                return CellBank{bank, *pens};
            }
        }
    }
    return std::nullopt;
}

// How a sharing background takes the banks: per cell, the lowest held bank
// that holds every colour it uses, or none, when it keeps its own bank (a
// cell of pen 0 alone takes none); and per bank of its own, whether a cell
// left in it needs the bank free.
struct HeldCells {
    std::vector<std::optional<CellBank>> cells;
    std::vector<bool> needs_free;
    bool any_held = false;
};
using CellPens = std::vector<std::array<bool, pens_in_bank>>; // per cell: the pens it uses
HeldCells held_cells(const Manifest& manifest, const kit::BackgroundColours& colours,
                     const CellPens& pens, const BankOwners& owner, const BankBytes& held_bytes,
                     BankRange range) {
    HeldCells held{{}, std::vector<bool>(static_cast<std::size_t>(colours.bank_count), false)};
    held.cells.resize(colours.banks.size());
    // Cells of one bank of their own that use the same pens find the same
    // bank: each such set is looked for once.
    std::map<std::pair<int, std::array<bool, pens_in_bank>>, std::optional<CellBank>> found;
    for (std::size_t c = 0; c < colours.banks.size(); ++c) {
        const std::array<bool, pens_in_bank>& used = pens[c];
        if (std::find(used.begin(), used.end(), true) == used.end()) {
            continue;
        }
        const auto [place, added] = found.try_emplace({colours.banks[c], used});
        if (added) {
            place->second =
                lowest_holding_bank(manifest, bank_part(colours.palette, colours.banks[c]), used,
                                    owner, held_bytes, range);
        }
        held.cells[c] = place->second;
        held.any_held = held.any_held || held.cells[c].has_value();
        if (!held.cells[c]) {
            held.needs_free[static_cast<std::size_t>(colours.banks[c])] = true;
        }
    }
    return held;
}

// The banks a background's cells name once it takes held banks: the held
// ones its cells take, and a free one for each bank of its own that a cell
// still needs (`free_for`, per bank of its own), chosen among the free
// banks of `range` to keep the run from the first to the last short.
struct TakenBanks {
    int first = 0;
    int last = 0;
    std::vector<std::optional<int>> free_for;
};
std::optional<TakenBanks> taken_banks(const HeldCells& held, const BankOwners& owner,
                                      BankRange range) {
    TakenBanks taken{palette_banks, -1, std::vector<std::optional<int>>(held.needs_free.size())};
    for (const std::optional<CellBank>& cell : held.cells) {
        if (cell) {
            taken.first = std::min(taken.first, cell->bank);
            taken.last = std::max(taken.last, cell->bank);
        }
    }
    const auto needed =
        static_cast<std::size_t>(std::count(held.needs_free.begin(), held.needs_free.end(), true));
    if (needed == 0) {
        return taken;
    }
    std::vector<int> free;
    for (int bank = range.first; bank < range.end; ++bank) {
        if (!owner[static_cast<std::size_t>(bank)]) {
            free.push_back(bank);
        }
    }
    if (free.size() < needed) {
        return std::nullopt;
    }
    // The shortest run holds free banks next to each other in `free`.
    std::size_t best = 0;
    int best_length = INT32_MAX;
    for (std::size_t j = 0; j + needed <= free.size(); ++j) {
        const int length =
            std::max(taken.last, free[j + needed - 1]) - std::min(taken.first, free[j]);
        if (length < best_length) {
            best = j;
            best_length = length;
        }
    }
    taken.first = std::min(taken.first, free[best]);
    taken.last = std::max(taken.last, free[best + needed - 1]);
    std::size_t next = best;
    for (std::size_t k = 0; k < held.needs_free.size(); ++k) {
        if (held.needs_free[k]) {
            taken.free_for[k] = free[next++];
        }
    }
    return taken;
}

// The background's cells drawn with the pens of the banks they take, each
// cell's bank counted from the run's first, and its palette the run's
// colours: the held banks' own, its own banks' in the free banks they took.
// The free banks of the run become its own (one that no cell names stays
// clear, so that no asset after it takes a bank that its palette covers).
void take_banks(const HeldCells& held, const TakenBanks& taken, std::size_t asset,
                BankOwners& owner, BankBytes& held_bytes, kit::BackgroundColours& colours) {
    const std::size_t size = kit::cell_pixels(kit::tile_kind);
    for (std::size_t c = 0; c < colours.banks.size(); ++c) {
        const std::optional<int> free = taken.free_for[static_cast<std::size_t>(colours.banks[c])];
        const std::optional<CellBank>& cell = held.cells[c];
        for (std::uint8_t& pen : std::span(colours.pens).subspan(c * size, size)) {
            pen = cell ? cell->pens[pen & 15U] : pen;
        }
        colours.banks[c] = (cell ? cell->bank : free.value_or(taken.first)) - taken.first;
    }
    const int count = taken.last - taken.first + 1;
    std::vector<std::uint8_t> palette(static_cast<std::size_t>(count) * kit::palette_bank_bytes);
    for (std::size_t k = 0; k < taken.free_for.size(); ++k) {
        if (const std::optional<int> free = taken.free_for[k]) {
            const std::span<const std::uint8_t> own =
                bank_part(colours.palette, static_cast<int>(k));
            std::copy(own.begin(), own.end(), palette.begin() + bank_offset(*free - taken.first));
        }
    }
    for (int bank = taken.first; bank <= taken.last; ++bank) {
        const auto at = static_cast<std::size_t>(bank);
        if (owner[at]) {
            std::copy(held_bytes[at].begin(), held_bytes[at].end(),
                      palette.begin() + bank_offset(bank - taken.first));
        }
    }
    colours.palette = std::move(palette);
    colours.bank_count = count;
    for (int bank = taken.first; bank <= taken.last; ++bank) {
        const auto at = static_cast<std::size_t>(bank);
        if (!owner[at]) {
            owner[at] = asset;
            held_bytes[at] = bank_part(colours.palette, bank - taken.first);
        }
    }
}

// How a background takes the banks of `range`, when one of its cells finds
// a held bank there and the free banks there are enough for the rest.
struct BankPlan {
    HeldCells held;
    TakenBanks taken;
};
std::optional<BankPlan> plan_banks(const Manifest& manifest, const kit::BackgroundColours& colours,
                                   const CellPens& pens, const BankOwners& owner,
                                   const BankBytes& held_bytes, BankRange range) {
    HeldCells held = held_cells(manifest, colours, pens, owner, held_bytes, range);
    if (!held.any_held) {
        return std::nullopt;
    }
    std::optional<TakenBanks> taken = taken_banks(held, owner, range);
    if (!taken) {
        return std::nullopt;
    }
    return BankPlan{std::move(held), std::move(*taken)};
}

// A sharing background's banks, when any of its cells finds a held bank
// that holds its colours: its first bank. When the run its cells would
// name is longer than the background may use, its cells look among the
// first run of that many banks in which they find one.
std::optional<int> take_held_banks(const Manifest& manifest, std::size_t asset, BankOwners& owner,
                                   BankBytes& held_bytes, kit::BackgroundColours& colours,
                                   int most_banks) {
    const int limit = manifest.assets[asset].kind->banks;
    CellPens pens(colours.banks.size());
    for (std::size_t c = 0; c < pens.size(); ++c) {
        pens[c] = cell_pens_used(colours, c);
    }
    std::optional<BankPlan> plan =
        plan_banks(manifest, colours, pens, owner, held_bytes, {0, limit});
    if (plan && plan->taken.last - plan->taken.first + 1 > most_banks) {
        plan.reset();
        for (int first = 0; !plan && first + most_banks <= limit; ++first) {
            plan =
                plan_banks(manifest, colours, pens, owner, held_bytes, {first, first + most_banks});
        }
    }
    if (!plan) {
        return std::nullopt;
    }
    take_banks(plan->held, plan->taken, asset, owner, held_bytes, colours);
    return plan->taken.first;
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
            const std::size_t index = *manifest.assets[i].background;
            if (const std::optional<int> first = take_held_banks(
                    manifest, i, owner, held_bytes, build.backgrounds[index].colours,
                    manifest.backgrounds[index].most_banks)) {
                build.banks[i] = *first;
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
