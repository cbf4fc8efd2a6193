/*
 * Reads a converter's command line into a ConverterCommand. scan_long_options does the scanning:
 * kind_of tells it which names are options and which take a value, and the callback stores each
 * one. The scan's status is then translated to an OptionsStatus, and the positional arguments are
 * counted only after a scan that succeeded. After a refusal, command may already hold the options
 * read before it.
 */
#include "converter_options.h"

#include "long_options.h"

#include <string_view>

namespace kit {

namespace {

OptionKind kind_of(std::string_view name) {
    if (name == "--upright" || name == "--quiet") {
        return OptionKind::flag;
    }
    if (name == "--palette-format" || name == "--palette-from") {
        return OptionKind::with_value;
    }
    return OptionKind::none;
}

OptionsStatus status_of(OptionScan scan) {
    switch (scan) {
    case OptionScan::read:
        return OptionsStatus::read;
    case OptionScan::unknown_option:
        return OptionsStatus::unknown_option;
    case OptionScan::missing_value:
        return OptionsStatus::missing_value;
    case OptionScan::late_option:
        return OptionsStatus::late_option;
    case OptionScan::refused:
        return OptionsStatus::unknown_format;
    }
    // A value outside the enumerators counts as a refusal, never as a command line that was read.
    return OptionsStatus::unknown_option;
}

} // namespace

OptionsOutcome read_converter_command(int argc, const char* const* argv, std::size_t required,
                                      std::size_t optional, ConverterCommand& command) {
    // A negative argc would become a huge size, so anything below 1 gives an empty span.
    const std::span<const char* const> arguments(argv,
                                                 argc < 1 ? 0 : static_cast<std::size_t>(argc));
    ConverterOptions& options = command.options;
    const char* unknown_format = nullptr;
    const OptionScanOutcome scan =
        scan_long_options(arguments, kind_of, [&](std::string_view name, const char* value) {
            if (name == "--upright") {
                options.orientation = Orientation::upright;
            } else if (name == "--quiet") {
                options.quiet = true;
            } else if (name == "--palette-from") {
                options.palette_from = value;
            } else if (const std::optional<PaletteFormat> format = palette_format_named(value)) {
                options.palette_format = *format;
            } else {
                unknown_format = value;
                return false;
            }
            return true;
        });
    if (scan.status != OptionScan::read) {
        return {status_of(scan.status),
                scan.status == OptionScan::refused ? unknown_format : scan.word};
    }
    command.positionals = scan.positionals;
    const std::size_t count = command.positionals.size();
    // With 2 required and 3 optional, 2 to 5 arguments pass.
    if (count < required || count > required + optional) {
        return {OptionsStatus::wrong_count, nullptr};
    }
    return {};
}

} // namespace kit
