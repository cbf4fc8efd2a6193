/*
 * Splits at the first "=": "--a=b=c" gives "--a" and "b=c", while "--a=" gives an empty value, not
 * null.
 */
#include "long_options.h"

namespace kit {

LongOption split_long_option(const char* word) {
    const std::string_view text = word;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return {text, nullptr};
    }
    return {text.substr(0, equals), word + equals + 1};
}

} // namespace kit
