/*
 * Turns the converters' outcomes into lines of text for the user. Each report_failure returns
 * false without printing when the outcome lets the run go on, and true once it has printed the
 * reason to stop. Refusals and notices go to kit::message_stream(), while the line about stored
 * cells goes to standard output. Words that differ between kinds of cell come from the CellKind
 * passed in, so a new kind needs no change here.
 */
#include "converter_messages.h"

#include "console.h"
#include "messages.h"
#include "names.h"
#include "palette_format.h"

#include <cstdio>
#include <string>

namespace kit {

namespace {

// "rgbx444, rgbx444-lsb, xrgb555 or xbgr555"
void print_format_names() {
    for (std::size_t i = 0; i < palette_formats.size(); ++i) {
        // The first name is tested first, so a list of one would get no "or"; with four names the
        // separators are none, comma, comma, "or".
        const char* separator = i == 0 ? "" : i + 1 == palette_formats.size() ? " or " : ", ";
        std::fprintf(kit::message_stream(), "%s%s", separator,
                     palette_format_name(palette_formats[i]));
    }
}

} // namespace

void report_unknown_palette_format(const char* name) {
    std::fprintf(kit::message_stream(), "%s is not a palette format (",
                 printable_name(name).c_str());
    print_format_names();
    std::fputs(").\n", kit::message_stream());
}

bool report_failure(const OptionsOutcome& outcome, const char* usage) {
    if (outcome.status == OptionsStatus::read) {
        return false;
    }
    // A wrong_count outcome carries no word, so null becomes an empty string before printable_name
    // can see it.
    const std::string word = outcome.word == nullptr ? "" : printable_name(outcome.word);
    switch (outcome.status) {
    case OptionsStatus::read:
        return false;
    case OptionsStatus::unknown_option:
        std::fprintf(kit::message_stream(), "%s is not an option.\n", word.c_str());
        return true;
    case OptionsStatus::missing_value:
        std::fprintf(kit::message_stream(), "%s needs a value.\n", word.c_str());
        return true;
    case OptionsStatus::unknown_format:
        // The raw word is passed on, because report_unknown_palette_format makes it printable
        // itself.
        report_unknown_palette_format(outcome.word);
        return true;
    case OptionsStatus::late_option:
        std::fprintf(kit::message_stream(), "%s is an option; options go before the arguments.\n",
                     word.c_str());
        return true;
    // A wrong count has no single word to blame, so it leaves the switch and the usage line is
    // printed.
    case OptionsStatus::wrong_count:
        break;
    }
    std::fprintf(kit::message_stream(), "%s\n", usage);
    return true;
}

bool report_failure(const RomLoadOutcome& outcome, const RomRegion& region) {
    switch (outcome.status) {
    case RomLoad::loaded:
    case RomLoad::missing:
        return false;
    case RomLoad::too_long:
        std::fprintf(kit::message_stream(), "%s is %lld bytes long; a %s holds %lld.\n",
                     printable_name(region.name).c_str(), static_cast<long long>(outcome.size),
                     region.noun, static_cast<long long>(region.length));
        return true;
    case RomLoad::unreadable:
    case RomLoad::not_a_file:
        break;
    }
    report(FileMessage::unable_to_read, region.name);
    return true;
}

void report_width_rule(const CellKind& kind) {
    std::fprintf(kit::message_stream(), "%s width must be a multiple of %d.\n", kind.width_noun,
                 kind.cell_size);
}

void report_no_room(const CellKind& kind, std::int64_t cells, std::int64_t start) {
    if (kind.room_names_offset) {
        std::fprintf(kit::message_stream(), "%lld %s do not fit in %s at offset %lld.\n",
                     static_cast<long long>(cells), kind.plural, kind.room_place,
                     static_cast<long long>(start));
    } else {
        std::fprintf(kit::message_stream(), "%lld %s do not fit in %s.\n",
                     static_cast<long long>(cells), kind.plural, kind.room_place);
    }
}

void report_palette_not_saved() {
    std::fputs("Palette will not be saved.\n", kit::message_stream());
}

// The codes are those of the cells the stored bytes touch, counted from the
// start of the space: an offset that is not on a whole cell touches one
// cell more than it stores.
void report_stored(const CellKind& kind, std::int64_t cells, std::int64_t start) {
    // With no cells, end - 1 would lie before the start: from byte 0 the line would give
    // 0xFFFFFFFFFFFFFFFF as the last byte.
    if (cells == 0) {
        std::printf("Stored no %s.\n", kind.plural);
        return;
    }
    const auto bytes = static_cast<long long>(kind.cell_bytes);
    const auto first = static_cast<long long>(start);
    const long long end = first + static_cast<long long>(cells) * bytes;
    const long long first_code = first / bytes;
    // end is one past the last byte stored, so the last code is taken from end - 1. With cells of
    // 32 bytes, 128 cells from 0x2000 end at 0x3000 and give codes 256 to 383. One cell from byte
    // 16 ends at 48 and gives codes 0 to 1.
    const long long last_code = (end - 1) / bytes;
    std::printf("Stored %lld %s ", static_cast<long long>(cells),
                cells == 1 ? kind.noun : kind.plural);
    if (first_code == last_code) {
        std::printf("(code %lld)", first_code);
    } else {
        std::printf("(codes %lld to %lld)", first_code, last_code);
    }
    std::printf(" in bytes 0x%llX to 0x%llX; the next free byte is 0x%llX.\n",
                static_cast<unsigned long long>(first), static_cast<unsigned long long>(end - 1),
                static_cast<unsigned long long>(end));
}

} // namespace kit
