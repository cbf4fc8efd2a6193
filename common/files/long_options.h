// Long options before the positional arguments, the way the converters and
// scenark take them: every word from argv[1] on that starts with "--" is an
// option, until "--" (which ends them) or the first word that does not, so
// that an offset such as -1 stays a positional argument. An option takes
// its value after "=" or as the next word. A word that starts with "--"
// among the positional arguments is an option in the wrong place (it would
// otherwise name a file "--upright"), unless "--" ended the options.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kit {

enum class OptionKind { none, flag, with_value };

enum class OptionScan {
    read,           // the options are taken and `positionals` holds the rest
    unknown_option, // `word` is no option of the program
    missing_value,  // `word` takes a value and was given none
    late_option,    // `word`, an option, follows the positional arguments
    refused,        // the caller's `take` refused a value; it holds why
};

struct OptionScanOutcome {
    OptionScan status = OptionScan::read;
    const char* word = nullptr;
    std::span<const char* const> positionals;
};

// An option's name and, after "=", its value when written as one word.
struct LongOption {
    std::string_view name;
    const char* value = nullptr;
};

LongOption split_long_option(const char* word);

// Scans the options of `arguments` (argv, the program's name first):
// `kind_of(name)` says whether a name is a flag, takes a value or is none,
// and `take(name, value)` (value null for a flag) takes each option in turn,
// returning false to stop the scan. Prints nothing.
template <typename KindOf, typename Take>
OptionScanOutcome scan_long_options(std::span<const char* const> arguments, KindOf&& kind_of,
                                    Take&& take) {
    std::size_t next = arguments.empty() ? 0 : 1;
    bool ended = false;
    while (next < arguments.size()) {
        const char* word = arguments[next];
        if (!std::string_view(word).starts_with("--")) {
            break;
        }
        ++next;
        if (std::string_view(word) == "--") {
            ended = true;
            break;
        }
        LongOption option = split_long_option(word);
        const OptionKind kind = kind_of(option.name);
        if (kind == OptionKind::none || (kind == OptionKind::flag && option.value != nullptr)) {
            return {OptionScan::unknown_option, word, {}};
        }
        if (kind == OptionKind::with_value && option.value == nullptr) {
            if (next == arguments.size()) {
                return {OptionScan::missing_value, word, {}};
            }
            option.value = arguments[next++];
        }
        if (!take(option.name, option.value)) {
            return {OptionScan::refused, word, {}};
        }
    }
    const std::span<const char* const> positionals = arguments.subspan(next);
    if (!ended) {
        for (const char* positional : positionals) {
            if (std::string_view(positional).starts_with("--")) {
                return {OptionScan::late_option, positional, {}};
            }
        }
    }
    return {OptionScan::read, nullptr, positionals};
}

} // namespace kit
