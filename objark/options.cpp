/*
 * Reads objark's arguments into a Command and reports the first thing that stops it. The kit's
 * scanner walks the words, asks kind_of what each option takes and hands it to a callback, which
 * passes it on to set_flag or set_value. What the scanner finds wrong is translated to a
 * CommandStatus, and checks that need the whole line come last. The Command is filled as the scan
 * goes, so after a refusal it may be partly set.
 */
#include "options.h"

#include "long_options.h"
#include "number.h"

#include <string_view>

namespace objark {

namespace {

// These names must agree with the branches of set_flag and set_value. Both end in a plain else, so
// an option added here without its own branch there would act as --mirrored or --palette-format.
kit::OptionKind kind_of(std::string_view name) {
    if (name == "--upright" || name == "--chain" || name == "--mirrored") {
        return kit::OptionKind::flag;
    }
    if (name == "--frame" || name == "--frames" || name == "--origin" || name == "--cells" ||
        name == "--dedup" || name == "--bank" || name == "--header" || name == "--palette-format") {
        return kit::OptionKind::with_value;
    }
    return kit::OptionKind::none;
}

void set_flag(std::string_view name, CutSettings& settings) {
    if (name == "--upright") {
        settings.orientation = kit::Orientation::upright;
    } else if (name == "--chain") {
        settings.chain = true;
    } else {
        settings.mirrored = true;
    }
}

CommandOutcome set_value(std::string_view name, const char* value, Command& command) {
    CutSettings& settings = command.settings;
    if (name == "--frame") {
        command.frame_size = kit::objects::number_pair(value, 'x', false);
        if (!command.frame_size) {
            return {CommandStatus::bad_frame_size, value};
        }
    } else if (name == "--frames") {
        // The pointer into argv is kept as it is, here and for the header, so argv must outlive
        // the command.
        command.frames_file = value;
    } else if (name == "--origin") {
        settings.origin = kit::objects::number_pair(value, ',', true);
        if (!settings.origin) {
            return {CommandStatus::bad_origin, value};
        }
    } else if (name == "--cells") {
        if (std::string_view(value) != "fit" && std::string_view(value) != "grid") {
            return {CommandStatus::unknown_cells, value};
        }
        settings.cells = std::string_view(value) == "fit" ? CellGrid::fit : CellGrid::grid;
    } else if (name == "--dedup") {
        const std::optional<kit::Dedup> dedup = kit::dedup_named(value);
        if (!dedup) {
            return {CommandStatus::unknown_dedup, value};
        }
        settings.dedup = *dedup;
    } else if (name == "--bank") {
        const std::optional<std::int64_t> bank = kit::parse_offset(value);
        // The range is checked in 64 bits, so the narrowing to int below loses nothing.
        if (!bank || *bank < 0 || *bank > 255) {
            return {CommandStatus::bad_bank, value};
        }
        settings.first_bank = static_cast<int>(*bank);
    } else if (name == "--header") {
        command.header = value;
    } else {
        const std::optional<kit::PaletteFormat> format = kit::palette_format_named(value);
        if (!format) {
            return {CommandStatus::unknown_format, value};
        }
        settings.palette_format = *format;
    }
    // A default outcome has status read, which the callback in read_command takes as leave to go
    // on.
    return {};
}

} // namespace

CommandOutcome read_command(int argc, const char* const* argv, Command& command) {
    // A count below 1 gives an empty span; cast directly, a negative one would become a huge size.
    const std::span<const char* const> arguments(argv,
                                                 argc < 1 ? 0 : static_cast<std::size_t>(argc));
    CommandOutcome refusal;
    const kit::OptionScanOutcome scan =
        kit::scan_long_options(arguments, kind_of, [&](std::string_view name, const char* value) {
            // A null value marks a flag; an option that takes a value comes with its text.
            if (value == nullptr) {
                set_flag(name, command.settings);
                return true;
            }
            // The scan can only report that the callback said no, so the exact status and word are
            // kept in this outer variable for the refused case below.
            refusal = set_value(name, value, command);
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
    // Tested after the scan, so the order in which the two options were given does not matter.
    if (command.frame_size && command.frames_file != nullptr) {
        return {CommandStatus::both_frames, nullptr};
    }
    // Stored before the count is checked, so the command holds the positional arguments even when
    // their number is refused.
    command.positionals = scan.positionals;
    if (command.positionals.size() < 5 || command.positionals.size() > 6) {
        return {CommandStatus::wrong_count, nullptr};
    }
    return {};
}

} // namespace objark
