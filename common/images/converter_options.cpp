#include "converter_options.h"

#include <algorithm>
#include <string_view>

namespace kit {

namespace {

// An option's name and, after "=", its value when written as one word.
struct OptionWord {
    std::string_view name;
    const char* value = nullptr;
};

OptionWord split_option(const char* argument) {
    const std::string_view word = argument;
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) {
        return {word, nullptr};
    }
    return {word.substr(0, equals), argument + equals + 1};
}

bool takes_value(std::string_view name) {
    return name == "--palette-format" || name == "--palette-from";
}

} // namespace

OptionsOutcome read_converter_command(int argc, const char* const* argv, std::size_t required,
                                      std::size_t optional, ConverterCommand& command) {
    const std::span<const char* const> arguments(argv,
                                                 argc < 1 ? 0 : static_cast<std::size_t>(argc));
    std::size_t next = 1;
    bool ended = false;
    while (next < arguments.size()) {
        const char* argument = arguments[next];
        const std::string_view word = argument;
        if (!word.starts_with("--")) {
            break;
        }
        ++next;
        if (word == "--") {
            ended = true;
            break;
        }
        OptionWord option = split_option(argument);
        if (option.name == "--upright" && option.value == nullptr) {
            command.options.orientation = Orientation::upright;
            continue;
        }
        if (!takes_value(option.name)) {
            return {OptionsStatus::unknown_option, argument};
        }
        if (option.value == nullptr) {
            if (next == arguments.size()) {
                return {OptionsStatus::missing_value, argument};
            }
            option.value = arguments[next++];
        }
        if (option.name == "--palette-from") {
            command.options.palette_from = option.value;
            continue;
        }
        const std::optional<PaletteFormat> format = palette_format_named(option.value);
        if (!format) {
            return {OptionsStatus::unknown_format, option.value};
        }
        command.options.palette_format = *format;
    }
    command.positionals = arguments.subspan(std::min(next, arguments.size()));
    if (!ended) {
        const auto late = std::ranges::find_if(command.positionals, [](const char* positional) {
            return std::string_view(positional).starts_with("--");
        });
        if (late != command.positionals.end()) {
            return {OptionsStatus::late_option, *late};
        }
    }
    const std::size_t count = command.positionals.size();
    if (count < required || count > required + optional) {
        return {OptionsStatus::wrong_count, nullptr};
    }
    return {};
}

} // namespace kit
