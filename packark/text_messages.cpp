// The messages of a text map that cannot be made, one line each.
#include "run_messages.h"

#include "background_messages.h"
#include "console.h"
#include "names.h"
#include "utf8.h"

#include <cinttypes>
#include <cstdio>

namespace packark {

namespace {

// The character of a line as the message shows it: 'x' or 'é', or its
// code point when it is a control character.
std::string character_words(char32_t c) {
    // Printable ASCII and everything from U+00A0 up is shown as itself. The gaps are the control
    // ranges, 0x00 to 0x1F and 0x7F to 0x9F, which could disturb a terminal: a tab comes out as
    // U+0009.
    if ((c >= 0x20 && c < 0x7F) || c >= 0xA0) {
        return "'" + kit::utf8_of(c) + "'";
    }
    // Only values below 0xA0 get here, so the text is six characters and its terminator, well
    // within the buffer.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return code;
}

} // namespace

// Returns false when there was no failure and nothing was printed. The input and banks cases pass
// on the result of the kit's own reporter; the other cases print one message and return true.
bool report_failure(const std::optional<TextFailure>& failure, const Manifest& manifest,
                    const Build& build) {
    if (!failure) {
        return false;
    }
    // One index serves both lists: manifest.texts[i] is the table and build.texts[i] what was
    // built from it.
    const TextTable& table = manifest.texts[failure->text];
    const TextBuild& text = build.texts[failure->text];
    const std::string picture = kit::printable_name(table.picture);
    const std::string font = files_of(manifest, &kit::character_kind).files.empty()
                                 ? std::string("the font")
                                 : files_of(manifest, &kit::character_kind).files[0];
    switch (failure->problem) {
    case TextProblem::input:
        return kit::report_failure(failure->input);
    case TextProblem::width:
        std::fprintf(kit::message_stream(),
                     "%s is %" PRId32 " pixels wide, which is not a multiple of 8, the width of "
                     "a character.\n",
                     picture.c_str(), text.picture.image.width);
        return true;
    case TextProblem::no_cell:
        std::fprintf(kit::message_stream(), "%s holds no whole cell.\n", picture.c_str());
        return true;
    case TextProblem::too_large:
        // The last pair is the room left from the table's starting cell: in a grid 64 columns
        // wide, a start at column 60 leaves 4.
        std::fprintf(kit::message_stream(),
                     "%s is %dx%d cells; from column %d, row %d the text layer holds %dx%d.\n",
                     picture.c_str(), failure->cells.columns, failure->cells.rows, table.column,
                     table.row, kit::text_layer_grid.columns - table.column,
                     kit::text_layer_grid.rows - table.row);
        return true;
    case TextProblem::banks:
        return kit::report_failure(failure->banks, text.colours, table.picture, true);
    case TextProblem::banks_past_end:
        // Both ends are inclusive, hence the two subtractions: 4 banks from bank 62 are reported
        // as 62 to 65.
        std::fprintf(kit::message_stream(), "%s needs banks %d to %d; the last bank is %d.\n",
                     picture.c_str(), failure->bank, failure->bank + text.colours.bank_count - 1,
                     text_layer_banks - 1);
        return true;
    case TextProblem::cell_not_in_font:
        kit::report_cell_not_in_font(table.picture, failure->x, failure->y, font);
        return true;
    case TextProblem::character_not_in_font: {
        // Here x is the line and y the column within `lines`, both counted from 1, so x = 3 picks
        // lines[2] and x must be at least 1.
        const TextLine& line = table.lines[static_cast<std::size_t>(failure->x - 1)];
        // The message gives two positions: the place in the manifest, where y is added to the
        // line's own column (5 and 3 give 8), and then the plain line and column within `lines`.
        std::fprintf(kit::message_stream(),
                     "%s, line %" PRIu32 ", column %" PRIu32
                     ": the font holds no character for %s (line %d of lines, column %d).\n",
                     kit::printable_name(manifest.name).c_str(), line.line,
                     line.column + static_cast<std::uint32_t>(failure->y),
                     character_words(failure->character).c_str(), failure->x, failure->y);
        return true;
    }
    case TextProblem::no_clear_character:
        kit::report_no_clear_character(font);
        return true;
    case TextProblem::no_free_banks:
        // In this case failure->bank is the length of the run that was sought, not the number of a
        // bank as in the cases around it.
        std::fprintf(kit::message_stream(),
                     "%s finds no run of %d free banks among the text layer's 64.\n",
                     picture.c_str(), failure->bank);
        return true;
    case TextProblem::bank_clash:
        std::fprintf(kit::message_stream(), "%s and %s both put a palette in bank %d.\n",
                     kit::printable_name(failure->other).c_str(),
                     kit::printable_name(table.output).c_str(), failure->bank);
        return true;
    }
    // Every case above returns, so this is reached only by a problem value that none of them
    // names; it still counts as a failure, though nothing is printed.
    return true;
}

} // namespace packark
