#include "background_settings.h"

#include <algorithm>
#include <vector>

namespace kit {

const char* background_layout_name(BackgroundLayout layout) {
    switch (layout) {
    case BackgroundLayout::picture:
        break;
    case BackgroundLayout::layer_64x64:
        return "64x64";
    case BackgroundLayout::layer_128x64:
        return "128x64";
    }
    return "picture";
}

std::optional<BackgroundLayout> background_layout_named(std::string_view name) {
    for (const BackgroundLayout layout : background_layouts) {
        if (name == background_layout_name(layout)) {
            return layout;
        }
    }
    return std::nullopt;
}

std::string background_layout_list(const ListStyle& style) {
    std::vector<const char*> names;
    names.reserve(background_layouts.size());
    for (const BackgroundLayout layout : background_layouts) {
        names.push_back(background_layout_name(layout));
    }
    return word_list(names, style);
}

BackgroundGrid picture_grid(int width, int height, int cell_size) {
    // Division drops a partial cell: 20 pixels in cells of 8 give 2. A negative size gives 0, and
    // cell_size must not be zero.
    return {std::max(width / cell_size, 0), std::max(height / cell_size, 0)};
}

BackgroundGrid layout_grid(BackgroundLayout layout, BackgroundGrid picture) {
    switch (layout) {
    case BackgroundLayout::picture:
        break;
    case BackgroundLayout::layer_64x64:
        return {64, 64};
    case BackgroundLayout::layer_128x64:
        return {128, 64};
    }
    return picture;
}

} // namespace kit
