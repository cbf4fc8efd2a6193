// The one reader of the kit's command lines. Options come before the
// positional arguments: every word from argv[1] on that is an option word
// is an option, until "--" (which ends them) or the first word that is not,
// so that an offset such as -1 stays a positional argument. An option word
// starts with "--"; with short options, "-" and a letter ("-q", "-p FILE",
// "-pFILE") is one too. A long option takes its value after "=" or as the
// next word. An option word among the positional arguments is an option in
// the wrong place (it would otherwise name a file "--upright"), unless "--"
// ended the options, or the program takes options anywhere.
//
// Every program reports what the scan refuses in the same words (see
// report_failure in messages.h): "--bogus is not an option of chipark.",
// "--palette-format needs a value.", "--upright is an option; options go
// before the arguments.", and its usage line for too few or too many
// arguments.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

namespace kit {

enum class OptionKind { none, flag, with_value };

enum class OptionScan {
    read,           // the options are taken and `positionals` holds the rest
    unknown_option, // `word` is no option of the program
    missing_value,  // `word` takes a value and was given none
    late_option,    // `word`, an option, follows the positional arguments
    refused,        // the caller's `take` refused a value; it holds why
    wrong_count,    // too few or too many positional arguments (see count_arguments)
    repeated,       // `word` gives an option given before (see OptionRules::once)
};

struct OptionScanOutcome {
    OptionScan status = OptionScan::read;
    const char* word = nullptr;
    std::vector<const char*> positionals;
};

// What a program's command line allows besides long options.
struct OptionRules {
    bool short_options = false; // "-q" is an option word; else any "-..." is an argument
    bool anywhere = false;      // options may follow the arguments, until "--"
    bool once = false;          // an option given twice is refused; else the last counts
};

// An option's name and its value when written in the same word: after "="
// for a long option, after the letter for a short one.
struct LongOption {
    std::string_view name;
    const char* value = nullptr;
};

LongOption split_long_option(const char* word);

// The value of the option that stands at arguments[at], after "=" or as the
// next word, and the place of the word after it; none when no word follows.
struct OptionValue {
    const char* value;
    std::size_t next;
};

std::optional<OptionValue> option_value(std::span<const char* const> arguments, std::size_t at);

// Whether `word` is an option word under `rules`.
bool is_option_word(std::string_view word, const OptionRules& rules);

// Refuses a count of positional arguments outside least to most: the scan's
// outcome becomes wrong_count.
void count_arguments(OptionScanOutcome& scan, std::size_t least, std::size_t most);

// Scans the options of `arguments` (argv, the program's name first):
// `kind_of(name)` says whether a name ("--upright", "-q") is a flag, takes
// a value or is none, and `take(name, value)` (value null for a flag) takes
// each option in turn, returning false to stop the scan. Prints nothing.
template <typename KindOf, typename Take>
OptionScanOutcome scan_options(std::span<const char* const> arguments, const OptionRules& rules,
                               KindOf&& kind_of, Take&& take) {
    OptionScanOutcome outcome;
    bool ended = false;
    bool arguments_begun = false;
    std::set<std::string_view> taken; // the names given, under `once`
    for (std::size_t next = arguments.empty() ? 0 : 1; next < arguments.size();) {
        const char* word = arguments[next++];
        const std::string_view text = word;
        if (!ended && text == "--") {
            if (arguments_begun && !rules.anywhere) {
                return {OptionScan::late_option, word, {}};
            }
            ended = true;
            continue;
        }
        if (ended || !is_option_word(text, rules)) {
            outcome.positionals.push_back(word);
            arguments_begun = true;
            continue;
        }
        if (arguments_begun && !rules.anywhere) {
            return {OptionScan::late_option, word, {}};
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
        if (rules.once && !taken.insert(option.name).second) {
            return {OptionScan::repeated, word, {}};
        }
        if (!take(option.name, option.value)) {
            return {OptionScan::refused, word, {}};
        }
    }
    return outcome;
}

// The scan of a program that takes long options only, before the arguments.
template <typename KindOf, typename Take>
OptionScanOutcome scan_long_options(std::span<const char* const> arguments, KindOf&& kind_of,
                                    Take&& take) {
    return scan_options(arguments, OptionRules{}, kind_of, take);
}

} // namespace kit
