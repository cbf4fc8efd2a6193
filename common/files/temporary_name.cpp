#include "temporary_name.h"

#include <cstdint>
#include <cstdio>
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

fs::path temporary_name(const fs::path& target_name, unsigned random) {
    constexpr std::size_t longest_kept_name = 64;
    fs::path::string_type kept = target_name.native();
    if (kept.size() > longest_kept_name) {
        kept.resize(first_of_character(kept, longest_kept_name));
    }
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", random);
    fs::path name = ".";
    name += kept;
    name += suffix;
    return name;
}

} // namespace kit
