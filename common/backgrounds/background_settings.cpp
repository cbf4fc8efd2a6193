/*
 * Turns a layout's name into its enum value and works out the grids of cells that pictures and
 * layers take up.
 */
#include "background_settings.h"

#include <algorithm>

namespace kit {

std::optional<BackgroundLayout> background_layout_named(std::string_view name) {
    if (name == "picture") {
        return BackgroundLayout::picture;
    }
    if (name == "64x64") {
        return BackgroundLayout::layer_64x64;
    }
    if (name == "128x64") {
        return BackgroundLayout::layer_128x64;
    }
    return std::nullopt;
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
