#include "temporary_name.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace kit {

namespace fs = std::filesystem;

namespace {

// The start of the character that holds the unit at `index` of a native
// name: a name is cut between characters, not inside a UTF-8 sequence nor
// (on Windows) between the two halves of a UTF-16 surrogate pair, which no
// longer converts to UTF-8.
std::size_t first_of_character(const fs::path::string_type& name, std::size_t index) {
    const auto inside = [](fs::path::value_type unit) {
        const auto value = static_cast<std::uint32_t>(
            static_cast<std::make_unsigned_t<fs::path::value_type>>(unit));
        return sizeof unit == 1 ? (value & 0xC0u) == 0x80u : (value & 0xFC00u) == 0xDC00u;
    };
    while (index > 0 && inside(name[index])) {
        --index;
    }
    return index;
}

} // namespace

fs::path temporary_name(const fs::path& target_name, unsigned long process, unsigned random) {
    constexpr std::size_t longest_kept_name = 64;
    fs::path::string_type kept = target_name.native();
    if (kept.size() > longest_kept_name) {
        kept.resize(first_of_character(kept, longest_kept_name));
    }
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%lu-%08x.tmp", process, random);
    fs::path name = ".";
    name += kept;
    name += suffix;
    return name;
}

std::optional<unsigned long> writer_of_temporary(const fs::path& name) {
    // ".", at least one character, ".", the process in decimal, "-", eight
    // hexadecimal digits, ".tmp".
    // Only the ASCII end of the name is looked at: the rest is kept as '?'.
    std::string text;
    for (const fs::path::value_type unit : name.native()) {
        const auto value = static_cast<std::uint32_t>(
            static_cast<std::make_unsigned_t<fs::path::value_type>>(unit));
        text += value < 0x80 ? static_cast<char>(value) : '?';
    }
    constexpr std::string_view end = ".tmp";
    constexpr std::size_t random_digits = 8;
    if (text.size() < 1 + 1 + 1 + 1 + 1 + random_digits + end.size() || text[0] != '.' ||
        !text.ends_with(end)) {
        return std::nullopt;
    }
    const std::size_t dash = text.size() - end.size() - random_digits - 1;
    if (text[dash] != '-' ||
        text.find_first_not_of("0123456789abcdef", dash + 1) != text.size() - end.size()) {
        return std::nullopt;
    }
    const std::size_t dot = text.rfind('.', dash);
    if (dot == std::string::npos || dot < 2 || dot + 1 == dash || dash - dot - 1 > 10 ||
        text.find_first_not_of("0123456789", dot + 1) != dash) {
        return std::nullopt;
    }
    unsigned long process = 0;
    for (std::size_t n = dot + 1; n < dash; ++n) {
        process = process * 10 + static_cast<unsigned long>(text[n] - '0');
    }
    return process;
}

} // namespace kit
