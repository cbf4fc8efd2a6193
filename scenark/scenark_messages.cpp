#include "scenark_messages.h"

#include "console.h"
#include "converter_messages.h"
#include "names.h"

#include <algorithm>
#include <cstdio>

namespace scenark {

namespace {

const char* range_noun(const char* option, bool text) {
    const std::string_view name = option;
    if (name == "--banks") {
        return "bank count";
    }
    if (name == "--bank") {
        return "bank";
    }
    return text ? "character" : "tile code";
}

} // namespace

bool report_failure(const CommandOutcome& outcome, bool text, const char* usage) {
    switch (outcome.status) {
    case CommandStatus::read:
        return false;
    case CommandStatus::unknown_option:
        std::fprintf(kit::message_stream(), "%s is not an option.\n",
                     kit::printable_name(outcome.word).c_str());
        return true;
    case CommandStatus::missing_value:
        std::fprintf(kit::message_stream(), "%s needs a value.\n",
                     kit::printable_name(outcome.word).c_str());
        return true;
    case CommandStatus::unknown_format:
        kit::report_unknown_palette_format(outcome.word);
        return true;
    case CommandStatus::unknown_dedup:
        std::fprintf(kit::message_stream(), "%s is not a dedup mode (none, exact or flips).\n",
                     kit::printable_name(outcome.word).c_str());
        return true;
    case CommandStatus::unknown_layout:
        std::fprintf(kit::message_stream(), "%s is not a layout (picture, 64x64 or 128x64).\n",
                     kit::printable_name(outcome.word).c_str());
        return true;
    case CommandStatus::bad_number: {
        const NumberRange range = range_of(outcome.option, text);
        std::fprintf(kit::message_stream(), "%s is not a %s from %lld to %lld.\n",
                     kit::printable_name(outcome.word).c_str(), range_noun(outcome.option, text),
                     static_cast<long long>(range.least), static_cast<long long>(range.most));
        return true;
    }
    case CommandStatus::late_option:
        std::fprintf(kit::message_stream(), "%s is an option; options go before the arguments.\n",
                     kit::printable_name(outcome.word).c_str());
        return true;
    case CommandStatus::wrong_count:
        break;
    }
    std::fprintf(kit::message_stream(), "%s\n", usage);
    return true;
}

void report_not_whole_tile(const char* offset) {
    std::fprintf(kit::message_stream(), "%s is not a multiple of 32.\n",
                 kit::printable_name(offset).c_str());
}

void report_banks_past_end(int first, int last, int end) {
    std::fprintf(kit::message_stream(), "Banks %d to %d pass the last bank, %d.\n", first, last,
                 end);
}

void report_too_many_characters(const char* name, std::size_t characters) {
    std::fprintf(kit::message_stream(), "%s needs %zu characters; the font holds 256.\n",
                 kit::printable_name(name).c_str(), characters);
}

void report_mapped(const kit::BackgroundPicture& picture, const kit::BackgroundMapping& mapping,
                   const kit::BackgroundColours& colours, const kit::CellKind& kind) {
    const std::size_t tiles = kit::tile_count(mapping.tiles);
    const char* banks = colours.bank_count == 1 ? "bank" : "banks";
    std::printf("Mapped %d %s onto %zu %s (%d reused, %d flipped) in %d %s.\n", mapping.cells,
                mapping.cells == 1 ? "cell" : "cells", tiles, tiles == 1 ? kind.noun : kind.plural,
                mapping.reused, mapping.flipped, colours.bank_count, banks);
    if (picture.from_map) {
        const auto empty = std::count(picture.empty.begin(), picture.empty.end(), std::uint8_t{1});
        std::printf("Of the map's cells, %lld %s empty and take%s the blank entry, reusing no "
                    "tile, and %d %s drawn mirrored by %s flip bits.\n",
                    static_cast<long long>(empty), empty == 1 ? "is" : "are", empty == 1 ? "s" : "",
                    picture.mirrored, picture.mirrored == 1 ? "is" : "are",
                    picture.mirrored == 1 ? "its" : "their");
    }
    if (colours.packed) {
        std::printf("Packed %d colours into %d %s; no packing needs fewer than %d.\n",
                    colours.colours, colours.bank_count, banks, colours.lower_bound);
    }
}

} // namespace scenark
