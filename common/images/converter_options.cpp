#include "converter_options.h"

#include "long_options.h"

#include <string_view>

namespace kit {

namespace {

OptionKind kind_of(std::string_view name, bool takes_first) {
    if (name == "--first") {
        return takes_first ? OptionKind::with_value : OptionKind::none;
    }
    if (name == "--upright" || name == "--quiet") {
        return OptionKind::flag;
    }
    if (name == "--palette-format" || name == "--palette-from") {
        return OptionKind::with_value;
    }
    return OptionKind::none;
}

} // namespace

OptionScanOutcome read_converter_command(int argc, const char* const* argv, std::size_t required,
                                         std::size_t optional, bool takes_first,
                                         ConverterCommand& command) {
    const std::span<const char* const> arguments(argv,
                                                 argc < 1 ? 0 : static_cast<std::size_t>(argc));
    ConverterOptions& options = command.options;
    OptionScanOutcome scan = scan_long_options(
        arguments, [takes_first](std::string_view name) { return kind_of(name, takes_first); },
        [&](std::string_view name, const char* value) {
            if (name == "--upright") {
                options.orientation = Orientation::upright;
            } else if (name == "--quiet") {
                options.quiet = true;
            } else if (name == "--palette-from") {
                options.palette_from = value;
            } else if (name == "--first") {
                options.first = value;
            } else if (const std::optional<PaletteFormat> format = palette_format_named(value)) {
                options.palette_format = *format;
            } else {
                command.unknown_format = value;
                return false;
            }
            return true;
        });
    count_arguments(scan, required, required + optional);
    command.positionals = scan.positionals;
    return scan;
}

} // namespace kit
