/*
 * Words Scenark's failures and its closing report. Failures go to the kit's message stream, while
 * report_mapped prints to standard output. The command-line report_failure passes the statuses it
 * shares with other programs to the kit's function of the same name and words the rest itself,
 * asking range_of again so that a message quotes the very range the check used. Text that comes
 * from the user, such as file names and refused words, is mostly passed through
 * kit::printable_name first.
 */
#include "scenark_messages.h"

#include "console.h"
#include "converter_messages.h"
#include "messages.h"
#include "names.h"
#include "word_lists.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace scenark {

namespace {

// Names what the number counts, to match range_of: any option other than --banks and --bank is
// taken as --blank, which means a character with --text and a tile code without.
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

void report_no_whole_cell(const char* name) {
    // The string from printable_name is a temporary that lives until the call ends, so its c_str()
    // may be passed here but must not be kept for a later statement.
    std::fprintf(kit::message_stream(), "%s holds no whole cell.\n",
                 kit::printable_name(name).c_str());
}

// `text` must be the setting the command line was read with, since the ranges and nouns of bad
// numbers depend on it.
bool report_failure(const CommandOutcome& outcome, bool text, const char* usage) {
    // Some outcomes carry no word, and a null pointer must not reach the formatting below.
    const std::string word = outcome.word == nullptr ? "" : kit::printable_name(outcome.word);
    const kit::CommandWords words = {"scenark", usage};
    switch (outcome.status) {
    case CommandStatus::read:
        return false;
    case CommandStatus::unknown_option:
        // The kit's function takes a scan outcome, so one is rebuilt from the status and the word,
        // with no positional arguments. It gets the raw word, not the printable copy.
        return kit::report_failure({kit::OptionScan::unknown_option, outcome.word, {}}, words);
    case CommandStatus::missing_value:
        return kit::report_failure({kit::OptionScan::missing_value, outcome.word, {}}, words);
    case CommandStatus::late_option:
        return kit::report_failure({kit::OptionScan::late_option, outcome.word, {}}, words);
    case CommandStatus::wrong_count:
        return kit::report_failure({kit::OptionScan::wrong_count, nullptr, {}}, words);
    case CommandStatus::unknown_format:
        kit::report_unknown_palette_format(outcome.word);
        return true;
    case CommandStatus::unknown_dedup:
        std::fprintf(kit::message_stream(), "%s is not a dedup mode (none, exact or flips).\n",
                     word.c_str());
        return true;
    case CommandStatus::unknown_layout:
        std::fprintf(kit::message_stream(), "%s is not a layout (%s).\n", word.c_str(),
                     kit::map_layout_list().c_str());
        return true;
    case CommandStatus::bad_number: {
        // With --text, "--bank 70" gives "70 is not a bank from 0 to 63." Without --text that
        // value is in range and never gets here.
        const NumberRange range = range_of(outcome.option, text);
        // The casts make the arguments fit %lld, as std::int64_t is plain long on some platforms.
        std::fprintf(kit::message_stream(), "%s is not a %s from %lld to %lld.\n", word.c_str(),
                     range_noun(outcome.option, text), static_cast<long long>(range.least),
                     static_cast<long long>(range.most));
        return true;
    }
    case CommandStatus::text_offset:
        // A non-null `option` means that --font-from was given. The font then comes from that
        // option, so Font is left out of the list of arguments.
        std::fprintf(kit::message_stream(),
                     "%s is an Offset, and --text takes none: the arguments are Infile %s"
                     "Mapfile [Palettes].\n",
                     word.c_str(), outcome.option != nullptr ? "" : "Font ");
        return true;
    case CommandStatus::font_without_text:
        std::fprintf(kit::message_stream(), "--font-from needs --text.\n");
        return true;
    case CommandStatus::font_and_rom:
        std::fprintf(kit::message_stream(),
                     "--font-from stores nothing, so it takes no Font to store into: the "
                     "arguments are Infile Mapfile [Palettes].\n");
        return true;
    case CommandStatus::objects_alone:
        std::fprintf(kit::message_stream(), "%s needs --objects FILE.\n", word.c_str());
        return true;
    case CommandStatus::too_many_properties:
        std::fprintf(kit::message_stream(),
                     "%s names more than three properties; --object-properties takes at most "
                     "three.\n",
                     word.c_str());
        return true;
    case CommandStatus::unpaired:
        // The word is the option that was given, so the message asks for its partner: a lone
        // --property needs --attributes FILE.
        std::fprintf(kit::message_stream(), "%s needs %s.\n", word.c_str(),
                     word == "--attributes" ? "--property NAME" : "--attributes FILE");
        return true;
    }
    // Each status above returns, so this serves only a value outside the enumeration. With no
    // default label, a compiler can warn when a new status has no case.
    return true;
}

void report_attributes_of_picture(const char* name) {
    std::fprintf(kit::message_stream(),
                 "%s is a picture, not a Tiled map: --attributes reads a map's tile "
                 "properties.\n",
                 kit::printable_name(name).c_str());
}

void report_objects_of_picture(const char* name) {
    std::fprintf(kit::message_stream(),
                 "%s is a picture, not a Tiled map: --objects reads a map's object layers.\n",
                 kit::printable_name(name).c_str());
}

// Call this only for a failure: any status other than out_of_range gets the second message, so a
// successful outcome would be reported as a bad property.
void report_failure(const kit::ObjectTableOutcome& outcome, const char* map) {
    const std::string name = kit::printable_name(map);
    if (outcome.status == kit::ObjectTableStatus::out_of_range) {
        // %g shows six significant digits, so 40000.5 appears in full but 1234567 as 1.23457e+06.
        std::fprintf(kit::message_stream(),
                     "%s: the %s of object %d, %g, is outside -32768 to 32767.\n", name.c_str(),
                     outcome.field.c_str(), outcome.object, outcome.value);
    } else {
        std::fprintf(kit::message_stream(),
                     "%s: the property %s of object %d is not an int from -32768 to 32767.\n",
                     name.c_str(), kit::printable_name(outcome.field).c_str(), outcome.object);
    }
}

void report_bad_attribute(const std::string& tileset_file, const char* property,
                          std::uint32_t tile) {
    // The tile number is cast because %u expects an unsigned int, whatever type std::uint32_t
    // stands for.
    std::fprintf(kit::message_stream(),
                 "%s: the property %s of tile %u is neither a bool nor an int from 0 to 255.\n",
                 kit::printable_name(tileset_file.c_str()).c_str(),
                 kit::printable_name(property).c_str(), static_cast<unsigned>(tile));
}

void report_not_whole_tile(const char* offset) {
    std::fprintf(kit::message_stream(), "%s is not a multiple of 32.\n",
                 kit::printable_name(offset).c_str());
}

void report_banks_past_end(int first, int last, int end) {
    // `end` is the highest bank that exists, not one past it.
    std::fprintf(kit::message_stream(), "Banks %d to %d pass the last bank, %d.\n", first, last,
                 end);
}

void report_too_many_characters(const char* name, std::size_t characters) {
    std::fprintf(kit::message_stream(), "%s needs %zu characters; the font holds 256.\n",
                 kit::printable_name(name).c_str(), characters);
}

void report_mapped(const kit::BackgroundPicture& picture, const kit::BackgroundMapping& mapping,
                   const kit::BackgroundColours& colours, const kit::CellKind& kind) {
    // The count comes from the tile data itself; the reused and flipped counts come from the
    // mapping.
    const std::size_t tiles = kit::tile_count(mapping.tiles);
    const char* banks = colours.bank_count == 1 ? "bank" : "banks";
    std::printf("Mapped %d %s onto %zu %s (%d reused, %d flipped) in %d %s.\n", mapping.cells,
                mapping.cells == 1 ? "cell" : "cells", tiles, tiles == 1 ? kind.noun : kind.plural,
                mapping.reused, mapping.flipped, colours.bank_count, banks);
    // Only a Tiled map has empty and mirrored cells to explain, so a plain picture skips this
    // sentence.
    if (picture.from_map) {
        // A 1 in picture.empty marks an empty cell, so counting the ones counts those cells.
        const auto empty = std::count(picture.empty.begin(), picture.empty.end(), std::uint8_t{1});
        // The extra "s" keeps the grammar right: "1 is empty and takes", but "3 are empty and
        // take".
        std::printf("Of the map's cells, %lld %s empty and take%s the blank entry, reusing no "
                    "tile, and %d %s drawn mirrored by %s flip bits.\n",
                    static_cast<long long>(empty), empty == 1 ? "is" : "are", empty == 1 ? "s" : "",
                    picture.mirrored, picture.mirrored == 1 ? "is" : "are",
                    picture.mirrored == 1 ? "its" : "their");
    }
    if (colours.packed) {
        const char* noun = colours.colours == 1 ? "colour" : "colours";
        // lower_bound is a count no packing can go below, so reaching it proves the result is the
        // best. With a bound of 5, a result of 5 banks is called the fewest; 6 banks may or may
        // not be, so only the bound is stated.
        if (colours.bank_count <= colours.lower_bound) {
            std::printf("Packed %d %s into %d %s, the fewest any packing needs.\n", colours.colours,
                        noun, colours.bank_count, banks);
        } else {
            std::printf("Packed %d %s into %d %s; no packing needs fewer than %d.\n",
                        colours.colours, noun, colours.bank_count, banks, colours.lower_bound);
        }
    }
}

} // namespace scenark
