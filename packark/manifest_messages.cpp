// The one-line messages of a refused manifest.
#include "manifest.h"
#include "manifest_scan.h"

#include "names.h"
#include "profile_refusal.h"
#include "toml_words.h"

namespace packark {

namespace {

using kit::printable_text;

// other_line holds no line for this problem: it is compared with text_layer_banks to tell which
// range the bank was tested against. Any other value gives the wording for 0 to 255.
std::string bank_text(const ManifestError& error) {
    if (error.other_line == static_cast<std::uint32_t>(text_layer_banks)) {
        return "bank " + error.subject + " is not one of the text layer's banks 0 to 63";
    }
    return "bank " + error.subject + " is not one of the banks 0 to 255";
}

// The words the manifest shares with the board profiles, whose tables a
// manifest may hold ([custom]).
std::string profile_words(const ManifestError& error, kit::ProfileProblem problem) {
    // The two enums are separate, so the caller passes the ProfileProblem that matches its case.
    return kit::profile_problem_text({problem, error.line, error.subject, error.other});
}

} // namespace

// Builds "<name>, line N: <reason>." and a line break. Each case appends its reason without a full
// stop, since the last line adds it; one case returns early to end in a question mark. The switch
// has no default, so a new ManifestProblem needs a case here: without one the message would have
// no reason after its colon.
std::string describe(const ManifestError& error, std::string_view manifest_name) {
    // These copies are for quoting in the message. Helpers that work on the text itself, such as
    // header_identifier, get the raw error.subject.
    const std::string subject = printable_text(error.subject);
    const std::string other = printable_text(error.other);
    std::string text = kit::printable_name(manifest_name) + ", line " + std::to_string(error.line);
    // Other problems carry a line alone; check_ascii, for one, sets no column.
    if (error.problem == ManifestProblem::syntax ||
        error.problem == ManifestProblem::time_cut_short) {
        text += ", column " + std::to_string(error.column);
    }
    text += ": ";
    switch (error.problem) {
    case ManifestProblem::syntax:
        text += kit::toml_syntax_text(error.subject);
        break;
    case ManifestProblem::unknown_key:
        text += subject + " is not a key of " + other;
        // In TOML a key written below a table's header belongs to that table, so a key of the
        // manifest itself has to move rather than be respelled. This hint therefore comes before
        // the nearest spelling.
        if (error.manifest_key) {
            text += "; move it above the first table if it is the manifest's";
        } else if (!error.nearest.empty()) {
            // Returns here because the last line would put a full stop after the question mark:
            // "nmae is not a key of [[object]]; did you mean name?"
            text += "; did you mean " + printable_text(error.nearest) + "?\n";
            return text;
        }
        break;
    case ManifestProblem::wrong_type:
        text += profile_words(error, kit::ProfileProblem::wrong_type);
        break;
    case ManifestProblem::missing_key:
        // subject is the missing key and other the label of the table that lacks it, such as
        // "property" and "[[background]] attributes".
        text += profile_words(error, kit::ProfileProblem::missing_key);
        break;
    case ManifestProblem::bad_word:
        // subject is the text found and other the forms accepted, as word_in and pair_of fill them
        // in.
        text += profile_words(error, kit::ProfileProblem::bad_word);
        break;
    case ManifestProblem::bad_number:
        text += profile_words(error, kit::ProfileProblem::bad_number);
        break;
    case ManifestProblem::bad_chips:
        text += profile_words(error, kit::ProfileProblem::bad_chips);
        break;
    case ManifestProblem::bad_chip_name:
        text += profile_words(error, kit::ProfileProblem::bad_chip_name);
        break;
    case ManifestProblem::empty_value:
        text += subject + " is empty";
        break;
    case ManifestProblem::bad_name:
        text += "\"" + subject + "\" is not a name (a letter, then letters, digits, '_' or '-')";
        break;
    case ManifestProblem::duplicate_name:
        text += subject + " already names the asset of line " + std::to_string(error.other_line);
        break;
    case ManifestProblem::bad_at:
        text += "\"" + subject + "\" is neither \"auto\" nor a byte offset";
        break;
    case ManifestProblem::bad_offset:
        text += "\"" + subject + "\" is neither a number nor the name of an asset";
        break;
    case ManifestProblem::bad_bank:
        text += bank_text(error);
        break;
    case ManifestProblem::no_tile_rom:
        text += "a background's tiles go to the tile ROM, and the manifest has no [tiles]";
        break;
    case ManifestProblem::no_sprite_roms:
        text += "an object's sprites go to the sprite ROMs, and the manifest has no [sprites]";
        break;
    case ManifestProblem::frame_and_frames:
        text += "an object's frames come from frame or from frames, not from both";
        break;
    case ManifestProblem::layer_and_layers:
        text += "a background converts the tile layer named by layer or those named by layers, "
                "not both";
        break;
    case ManifestProblem::two_outputs:
        text += "a background's maps go to output or, one a layer of layers, to outputs, not to "
                "both";
        break;
    case ManifestProblem::outputs_alone:
        text += "outputs holds the maps of the tile layers that layers names, and the "
                "background names none";
        break;
    case ManifestProblem::picture_lines:
        text += "a text map comes from picture or from lines, not from both";
        break;
    case ManifestProblem::ascii_charset:
        text += "the font's characters are told by ascii or by charset, not by both";
        break;
    case ManifestProblem::line_past_layer:
        // other_line is the starting column here, not a line of the manifest.
        text += "the line \"" + subject + "\" from column " + std::to_string(error.other_line) +
                " runs past the text layer's 64 columns";
        break;
    case ManifestProblem::lines_past_layer:
        // Here other_line is the starting row and subject the count of lines: 20 lines from row 50
        // need 70 rows, more than the 64 there are.
        text += subject + " lines from row " + std::to_string(error.other_line) +
                " run past the text layer's 64 rows";
        break;
    case ManifestProblem::turned_text:
        text += "a text map is laid out as the text layer holds it, and the manifest turns its "
                "art (rotate = 270)";
        break;
    case ManifestProblem::not_ascii:
        // check_ascii reports this for a character between strings or inside a bare value.
        text += kit::toml_character_text(kit::TomlCharacter::outside_strings);
        break;
    case ManifestProblem::time_cut_short:
        text += kit::toml_character_text(kit::TomlCharacter::time_cut_short);
        break;
    case ManifestProblem::bad_table_name:
        text += kit::toml_character_text(kit::TomlCharacter::table_name);
        break;
    case ManifestProblem::not_ascii_escape:
        text += kit::toml_character_text(kit::TomlCharacter::after_backslash);
        break;
    case ManifestProblem::too_many_items:
        // The scan refuses when its count exceeds the limit, so exactly 65536 items pass and the
        // next one is refused.
        text += "the manifest holds more than " + std::to_string(most_manifest_items) +
                " tables, lists, list items and keys";
        break;
    case ManifestProblem::unknown_profile:
        text += "\"" + subject + "\" is not a board profile (packark --profiles lists them)";
        break;
    case ManifestProblem::bad_profile:
        // other holds the reason for the refusal, already in words.
        text += "the profile " + subject + " is refused: " + other;
        break;
    case ManifestProblem::with_profile:
        text += subject + " has no place with a profile, whose chip files are the outputs";
        break;
    case ManifestProblem::custom_alone:
        text += "[custom] describes a board only with profile = \"custom\"";
        break;
    case ManifestProblem::header_clash:
        // Both names give the same identifier, so working it out from subject is enough. It is
        // made from the raw text, as the check made it: "hud-1" and "hud_1" show HUD_1.
        text += subject + " and " + other + " give the same name " +
                printable_text(header_identifier(error.subject)) + " in the header";
        break;
    }
    return text + ".\n";
}

} // namespace packark
