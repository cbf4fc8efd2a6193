/*
 * Turns the outcomes of reading the command line and cutting the sheet into the lines a user
 * reads. Refusals and notes go to the kit's message stream, while the closing report goes to
 * standard output with printf. Names and words from the command line pass through shown before
 * they are printed here, except where a kit function receives the raw word and words the message
 * itself. The command's report_failure returns true for a failure, so callers can test it directly
 * to stop.
 */
#include "objark_messages.h"

#include "messages.h"

#include "background_messages.h"
#include "console.h"
#include "converter_messages.h"
#include "names.h"
#include "tile_dedup.h"

#include <cstdio>

namespace objark {

namespace {

// A null name is shown as an empty one, so callers may pass a word that an outcome left unset.
std::string shown(const char* name) {
    return kit::printable_name(name == nullptr ? "" : name);
}

// Only exactly 1 takes the singular, so a count of 0 reads as "0 sprites".
const char* plural(long long count, const char* one, const char* many) {
    return count == 1 ? one : many;
}

} // namespace

bool report_failure(const CommandOutcome& outcome, const char* usage) {
    const std::string word = shown(outcome.word);
    // Each status but one returns from its own case. The switch has no default, so a status added
    // without a case would fall through to the usage line below.
    switch (outcome.status) {
    case CommandStatus::read:
        return false;
    case CommandStatus::unknown_option:
        std::fprintf(kit::message_stream(), "%s\n",
                     kit::refusal_text({kit::OptionScan::unknown_option, outcome.word, {}},
                                       {"objark", usage})
                         .c_str());
        return true;
    case CommandStatus::missing_value:
        std::fprintf(kit::message_stream(), "%s needs a value.\n", word.c_str());
        return true;
    case CommandStatus::late_option:
        std::fprintf(kit::message_stream(), "%s is an option; options go before the arguments.\n",
                     word.c_str());
        return true;
    case CommandStatus::unknown_format:
        kit::report_unknown_palette_format(outcome.word);
        return true;
    case CommandStatus::unknown_dedup:
        std::fprintf(kit::message_stream(), "%s is not a dedup mode (none, exact or flips).\n",
                     word.c_str());
        return true;
    case CommandStatus::unknown_cells:
        std::fprintf(kit::message_stream(), "%s is not a way to lay cells (fit or grid).\n",
                     word.c_str());
        return true;
    case CommandStatus::bad_frame_size:
        std::fprintf(kit::message_stream(), "%s is not a frame size such as 32x32.\n",
                     word.c_str());
        return true;
    case CommandStatus::bad_origin:
        std::fprintf(kit::message_stream(), "%s is not an origin such as 16,31.\n", word.c_str());
        return true;
    case CommandStatus::bad_bank:
        std::fprintf(kit::message_stream(), "%s is not a bank from 0 to 255.\n", word.c_str());
        return true;
    case CommandStatus::both_frames:
        std::fputs("--frame and --frames cannot be given together.\n", kit::message_stream());
        return true;
    // A wrong number of arguments has no single word to blame, so it leaves the switch and prints
    // the command syntax instead.
    case CommandStatus::wrong_count:
        break;
    }
    std::fprintf(kit::message_stream(), "%s\n", usage);
    return true;
}

void report_not_whole_sprite(const char* offset) {
    std::fprintf(kit::message_stream(), "%s is not a multiple of 128.\n", shown(offset).c_str());
}

void report_sprite_zero(const char* offset) {
    std::fprintf(kit::message_stream(),
                 "%s: sprite 0 is never drawn by the board; start at byte 128 or later.\n",
                 shown(offset).c_str());
}

void report_header_language(const char* header) {
    std::fprintf(kit::message_stream(),
                 "%s ends in neither .h (C) nor .s, .asm or .inc (assembler).\n",
                 shown(header).c_str());
}

void report_palette_not_saved() {
    std::fputs("Palette will not be saved.\n", kit::message_stream());
}

void report_cut(const ObjectCut& cut, const char* objects_name) {
    // The size_t counts are widened to long long to match %lld; the counts printed with %d are
    // passed as the cut holds them.
    const auto sprites = static_cast<long long>(kit::tile_count(cut.tiles));
    std::printf("Cut %d %s into %d %s on %lld %s (%d reused, %d flipped).\n", cut.sheet_frames,
                plural(cut.sheet_frames, "frame", "frames"), cut.parts,
                plural(cut.parts, "part", "parts"), sprites, plural(sprites, "sprite", "sprites"),
                cut.reused, cut.flipped);
    // Counts the listed frames, not the sheet's: with --mirrored, 4 sheet frames are listed as 8,
    // and their entries double as well.
    const auto frames = static_cast<long long>(cut.list.frames.size());
    const auto entries = static_cast<long long>(cut.list.entries.size());
    std::printf("Listed %lld %s of %lld %s in %s.\n", frames, plural(frames, "frame", "frames"),
                entries, plural(entries, "entry", "entries"), shown(objects_name).c_str());
}

} // namespace objark
