#include "nearest_key.h"

#include <utility>

namespace kit {

namespace {

// Whether one edit turns `from` into `to`: one character added, taken away
// or changed, or two neighbours swapped.
bool one_edit_apart(std::string_view from, std::string_view to) {
    if (from.size() > to.size()) {
        std::swap(from, to);
    }
    if (to.size() - from.size() > 1) {
        return false;
    }
    std::size_t same = 0;
    while (same < from.size() && from[same] == to[same]) {
        ++same;
    }
    if (from.size() < to.size()) {
        return from.substr(same) == to.substr(same + 1);
    }
    if (same == from.size()) {
        return false; // the same key
    }
    if (from.substr(same + 1) == to.substr(same + 1)) {
        return true;
    }
    return same + 1 < from.size() && from[same] == to[same + 1] && from[same + 1] == to[same] &&
           from.substr(same + 2) == to.substr(same + 2);
}

} // namespace

std::string nearest_key(std::string_view key, std::span<const std::string_view> allowed) {
    for (const std::string_view candidate : allowed) {
        if (one_edit_apart(key, candidate)) {
            return std::string(candidate);
        }
    }
    return {};
}

} // namespace kit
