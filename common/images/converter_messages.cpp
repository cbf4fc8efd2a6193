#include "converter_messages.h"

#include "console.h"
#include "image_messages.h"
#include "indexing.h"
#include "messages.h"
#include "names.h"
#include "palette_format.h"
#include "word_lists.h"

#include <cstdio>
#include <string>

namespace kit {

void report_unknown_palette_format(const char* name) {
    std::fprintf(kit::message_stream(), "%s is not a palette format (%s).\n",
                 printable_name(name).c_str(), palette_format_list().c_str());
}

bool report_failure(const OptionScanOutcome& scan, const ConverterCommand& command,
                    const CommandWords& words) {
    if (scan.status == OptionScan::refused) {
        report_unknown_palette_format(command.unknown_format);
        return true;
    }
    return report_failure(scan, words);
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

// A converter with no offset starts past byte 0 only from a --first code.
void report_no_room_from_code(const CellKind& kind, std::int64_t cells, std::int64_t start) {
    if (kind.room_names_offset || start == 0) {
        report_no_room(kind, cells, start);
        return;
    }
    std::fprintf(kit::message_stream(), "%lld %s from code %lld do not fit in %s.\n",
                 static_cast<long long>(cells), kind.plural,
                 static_cast<long long>(start) / static_cast<long long>(kind.cell_bytes),
                 kind.room_place);
}

void report_not_code(const CellKind& kind, const char* text) {
    std::fprintf(kit::message_stream(), "%s is not a %s code from 0 to %lld.\n",
                 printable_name(text).c_str(), kind.noun,
                 static_cast<long long>(kind.space / kind.cell_bytes) - 1);
}

void report_banner(const ConverterWords& words) {
    std::fputs(words.banner, stdout);
}

void report_palette_not_saved() {
    std::fputs("Palette will not be saved.\n", kit::message_stream());
}

// The codes are those of the cells the stored bytes touch, counted from the
// start of the space: an offset that is not on a whole cell touches one
// cell more than it stores.
void report_stored(const CellKind& kind, std::int64_t cells, std::int64_t start) {
    if (cells == 0) {
        std::printf("Stored no %s.\n", kind.plural);
        return;
    }
    const auto bytes = static_cast<long long>(kind.cell_bytes);
    const auto first = static_cast<long long>(start);
    const long long end = first + static_cast<long long>(cells) * bytes;
    const long long first_code = first / bytes;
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

bool report_failure(const ConverterOutcome& outcome, const CellKind& kind,
                    const ConverterRun& run) {
    if (outcome.palette_not_saved) {
        report_palette_not_saved();
    }
    const bool indexed =
        outcome.step == ConverterStep::done || outcome.step == ConverterStep::width ||
        outcome.step == ConverterStep::room || outcome.step == ConverterStep::palette ||
        outcome.step == ConverterStep::rom;
    if (indexed && !run.options.quiet) {
        report_notes(outcome.notes, run.image_name);
    }
    switch (outcome.step) {
    case ConverterStep::done:
        report_stored(kind, outcome.cells, run.start);
        return false;
    case ConverterStep::same_files: {
        RunFileList list;
        return report_failure(outcome.same, list_run_files(run, list));
    }
    case ConverterStep::foreign_output:
        return report_failure(outcome.existing, outcome.failed_name, outcome.role);
    case ConverterStep::lock:
        return report_failure(outcome.lock);
    case ConverterStep::preload:
        return report_failure(outcome.preload, *outcome.region);
    case ConverterStep::image:
        return report_failure(outcome.image, run.image_name);
    case ConverterStep::indexing:
        return report_failure(outcome.index, run.image_name);
    case ConverterStep::width:
        report_width_rule(kind);
        return true;
    case ConverterStep::room:
        report_no_room_from_code(kind, outcome.cells, run.start);
        return true;
    case ConverterStep::palette:
    case ConverterStep::rom:
        return report_failure(outcome.write, outcome.failed_name);
    case ConverterStep::impossible:
        break;
    }
    return true;
}

} // namespace kit
