/*
 * Turns Scenark's argument vector into a Command, or into an outcome that names the first problem
 * found. read_command runs the kit's long-option scan, which asks kind_of about a name; a callback
 * then stores each option. Numbers are only remembered during the scan, and take_numbers checks
 * them afterwards, because their ranges depend on --text. Rules that join several options, and the
 * count of positional arguments, come last, so the order of options on the command line does not
 * matter to them.
 */
#include "options.h"

#include "long_options.h"
#include "number.h"
#include "tiled_objects.h"

#include <string_view>

namespace scenark {

namespace {

// The names here must agree with the callback in read_command. set_switch and set_value both end
// in an else that takes whatever name is left, so a new flag listed only here would turn on text,
// and a new option with a value would overwrite the --blank word.
kit::OptionKind kind_of(std::string_view name) {
    if (name == "--upright" || name == "--pack" || name == "--text" || name == "--quiet") {
        return kit::OptionKind::flag;
    }
    if (name == "--dedup" || name == "--banks" || name == "--bank" || name == "--blank" ||
        name == "--layout" || name == "--palette-format" || name == "--layer" ||
        name == "--attributes" || name == "--property" || name == "--objects" ||
        name == "--object-types" || name == "--object-properties" || name == "--font-from") {
        return kit::OptionKind::with_value;
    }
    return kit::OptionKind::none;
}

// The last branch stands for --text alone, since read_command deals with --quiet before it calls
// this.
void set_switch(std::string_view name, kit::BackgroundSettings& options) {
    if (name == "--upright") {
        options.orientation = kit::Orientation::upright;
    } else if (name == "--pack") {
        options.pack = true;
    } else {
        options.text = true;
    }
}

// The numbers are kept as written and checked against their ranges once
// --text is known, wherever it stands.
struct NumberWords {
    // Null means the option was not given, which read_number takes as a request to keep the
    // default.
    const char* banks = nullptr;
    const char* bank = nullptr;
    const char* blank = nullptr;
};

// Named modes are looked up at once, since their spelling depends on no other option. A refused
// word leaves the setting as it was and goes back in the outcome for the message.
CommandOutcome set_value(std::string_view name, const char* value, kit::BackgroundSettings& options,
                         NumberWords& numbers) {
    if (name == "--dedup") {
        const std::optional<kit::Dedup> dedup = kit::dedup_named(value);
        if (!dedup) {
            return {CommandStatus::unknown_dedup, value};
        }
        options.dedup = *dedup;
    } else if (name == "--layout") {
        const std::optional<kit::MapLayout> layout = kit::map_layout_named(value);
        if (!layout) {
            return {CommandStatus::unknown_layout, value};
        }
        options.layout = *layout;
    } else if (name == "--palette-format") {
        const std::optional<kit::PaletteFormat> format = kit::palette_format_named(value);
        if (!format) {
            return {CommandStatus::unknown_format, value};
        }
        options.palette_format = *format;
    } else if (name == "--banks") {
        numbers.banks = value;
    } else if (name == "--bank") {
        numbers.bank = value;
    } else {
        numbers.blank = value;
    }
    return {};
}

// The number of `option`, checked against its range; false when it is not
// one.
bool read_number(const char* option, const char* word, bool text, std::int64_t& value) {
    // An option not given is a success that leaves `value` alone, so the caller must put the
    // default there first.
    if (word == nullptr) {
        return true;
    }
    const std::optional<std::int64_t> number = kit::parse_offset(word);
    const NumberRange range = range_of(option, text);
    if (!number || *number < range.least || *number > range.most) {
        return false;
    }
    value = *number;
    return true;
}

CommandOutcome take_numbers(const NumberWords& numbers, kit::BackgroundSettings& options) {
    // Without --banks the limit is the top of its range, so this default also depends on --text.
    std::int64_t banks = range_of("--banks", options.text).most;
    std::int64_t bank = 0;
    // -1 lies below the least --blank, 0, so it can only mean that the option was not given.
    // options.blank then keeps what it had.
    std::int64_t blank = -1;
    if (!read_number("--banks", numbers.banks, options.text, banks)) {
        return {CommandStatus::bad_number, numbers.banks, "--banks"};
    }
    if (!read_number("--bank", numbers.bank, options.text, bank)) {
        return {CommandStatus::bad_number, numbers.bank, "--bank"};
    }
    if (!read_number("--blank", numbers.blank, options.text, blank)) {
        return {CommandStatus::bad_number, numbers.blank, "--blank"};
    }
    // The casts lose nothing, because each value is a default or has passed its range.
    options.most_banks = static_cast<int>(banks);
    options.first_bank = static_cast<int>(bank);
    if (blank >= 0) {
        options.blank = static_cast<std::uint16_t>(blank);
    }
    return {};
}

// The names of a comma-separated list, in order; an empty list names none.
std::vector<std::string> comma_list(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        names.emplace_back(text.substr(0, comma));
        // Cutting after the comma gives "A,B" as A and B. "A,,B" keeps an empty name in the
        // middle, while "A," yields only A, because the loop ends once no text is left.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return names;
}

} // namespace

NumberRange range_of(const char* option, bool text) {
    const std::string_view name = option;
    // The one place where --text changes the bank limits; the checks and the failure message both
    // take their ranges from here.
    const int banks = text ? kit::text_layer_banks : kit::palette_banks;
    if (name == "--banks") {
        return {1, banks};
    }
    if (name == "--bank") {
        // Banks count from 0, so 64 of them give 63 as the highest.
        return {0, banks - 1};
    }
    // Any other name gets the range of --blank.
    return {0, text ? 255 : 65535};
}

CommandOutcome read_command(int argc, const char* const* argv, Command& command) {
    // An argc below 1 becomes an empty span; cast directly, a negative one would turn into a huge
    // length.
    const std::span<const char* const> arguments(argv,
                                                 argc < 1 ? 0 : static_cast<std::size_t>(argc));
    NumberWords numbers;
    CommandOutcome refusal;
    // These keep the raw words because the lists cannot show whether an option was given: an empty
    // value makes an empty list, yet --object-types without --objects must still be refused.
    const char* types_word = nullptr;
    const char* properties_word = nullptr;
    const kit::OptionScanOutcome scan =
        kit::scan_long_options(arguments, kind_of, [&](std::string_view name, const char* value) {
            // A flag arrives with a null value. --quiet is caught first because it belongs to the
            // command, not to the background's settings.
            if (value == nullptr && name == "--quiet") {
                command.quiet = true;
                return true;
            }
            if (name == "--layer") {
                command.layer = value;
                return true;
            }
            if (name == "--font-from") {
                command.font_from = value;
                return true;
            }
            if (name == "--objects") {
                command.objects = value;
                return true;
            }
            if (name == "--object-types" || name == "--object-properties") {
                (name == "--object-types" ? command.object_types : command.object_properties) =
                    comma_list(value);
                (name == "--object-types" ? types_word : properties_word) = value;
                return true;
            }
            if (name == "--attributes" || name == "--property") {
                (name == "--attributes" ? command.attributes : command.property) = value;
                return true;
            }
            if (value == nullptr) {
                set_switch(name, command.options);
                return true;
            }
            // Returning false refuses the option, and the scan's `refused` status below then hands
            // back the reason kept in `refusal`.
            refusal = set_value(name, value, command.options, numbers);
            return refusal.status == CommandStatus::read;
        });
    switch (scan.status) {
    case kit::OptionScan::read:
        break;
    case kit::OptionScan::unknown_option:
        return {CommandStatus::unknown_option, scan.word};
    case kit::OptionScan::missing_value:
        return {CommandStatus::missing_value, scan.word};
    case kit::OptionScan::late_option:
        return {CommandStatus::late_option, scan.word};
    case kit::OptionScan::refused:
        return refusal;
    case kit::OptionScan::wrong_count:
    case kit::OptionScan::repeated: // neither comes from a scan of long options alone
        return {CommandStatus::wrong_count, nullptr};
    }
    // Only now is --text settled: "--bank 100 --text" is refused, since 63 is the most with
    // --text, even though the flag comes second.
    if (CommandOutcome taken = take_numbers(numbers, command.options);
        taken.status != CommandStatus::read) {
        return taken;
    }
    // True when exactly one of the two was given; the outcome names that one.
    if ((command.attributes == nullptr) != (command.property == nullptr)) {
        return {CommandStatus::unpaired,
                command.attributes != nullptr ? "--attributes" : "--property"};
    }
    if (command.objects == nullptr && (types_word != nullptr || properties_word != nullptr)) {
        return {CommandStatus::objects_alone,
                types_word != nullptr ? "--object-types" : "--object-properties"};
    }
    if (command.object_properties.size() > kit::most_object_properties) {
        return {CommandStatus::too_many_properties, properties_word};
    }
    if (command.font_from != nullptr && !command.options.text) {
        return {CommandStatus::font_without_text, "--font-from"};
    }
    command.positionals = scan.positionals;
    // Any first argument that reads as a number is refused here, even if a file has that name.
    // font_from travels in `option` only as a mark, telling the message whether to list a Font
    // argument.
    if (command.options.text && !command.positionals.empty() &&
        kit::parse_offset(command.positionals[0])) {
        return {CommandStatus::text_offset, command.positionals[0], command.font_from};
    }
    // With --font-from a fourth argument is the Font of a run that stores.
    if (command.font_from != nullptr && command.positionals.size() == 4) {
        // Tested before the general count, which would also refuse four arguments here but could
        // not say why.
        return {CommandStatus::font_and_rom, command.positionals[1]};
    }
    // The least count; one more is allowed for the optional Palettes. With --font-from that makes
    // 2 or 3 arguments, with --text alone 3 or 4, and otherwise 4 or 5.
    const std::size_t required = command.font_from != nullptr ? 2 : command.options.text ? 3 : 4;
    if (command.positionals.size() < required || command.positionals.size() > required + 1) {
        return {CommandStatus::wrong_count, nullptr};
    }
    return {};
}

} // namespace scenark
