/*
 * Takes command-line words apart: is_option_word decides whether a word counts as an option,
 * split_long_option cuts it into name and value, and count_arguments judges what is left once the
 * options are read.
 */
#include "long_options.h"

#include <cctype>

namespace kit {

namespace {

bool is_short_option(std::string_view word) {
    // The cast matters because isalpha is undefined for a negative char, such as a byte of UTF-8.
    return word.size() >= 2 && word[0] == '-' &&
           std::isalpha(static_cast<unsigned char>(word[1])) != 0;
}

} // namespace

LongOption split_long_option(const char* word) {
    const std::string_view text = word;
    if (!text.starts_with("--")) {
        return {text.substr(0, 2), text.size() > 2 ? word + 2 : nullptr};
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return {text, nullptr};
    }
    // "--size=" gives an empty value, not null, so option_value does not take the next word for
    // it.
    return {text.substr(0, equals), word + equals + 1};
}

std::optional<OptionValue> option_value(std::span<const char* const> arguments, std::size_t at) {
    if (const LongOption option = split_long_option(arguments[at]); option.value != nullptr) {
        return OptionValue{option.value, at + 1};
    }
    if (at + 1 >= arguments.size()) {
        return std::nullopt;
    }
    return OptionValue{arguments[at + 1], at + 2};
}

bool is_option_word(std::string_view word, const OptionRules& rules) {
    if (word.starts_with("--")) {
        return word != "--";
    }
    return rules.short_options && is_short_option(word);
}

void count_arguments(OptionScanOutcome& scan, std::size_t least, std::size_t most) {
    // An earlier refusal keeps its status.
    if (scan.status == OptionScan::read &&
        (scan.positionals.size() < least || scan.positionals.size() > most)) {
        scan.status = OptionScan::wrong_count;
    }
}

} // namespace kit
