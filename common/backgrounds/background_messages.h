// The messages of a background that could not be made, one line each on
// standard output, for every program that makes one.
#pragma once

#include "background_banks.h"
#include "background_input.h"
#include "background_settings.h"

#include <span>

namespace kit {

// The message of an input that could not be read or drawn; true exactly
// when it was not loaded.
bool report_failure(const BackgroundInputOutcome& outcome);

// "art.png is 80x30 cells; the layer holds 64x64."
void report_layer_too_small(const std::string& name, MapGrid picture, MapGrid layer);

// The note of a Tiled map's layers that were not converted, when there are
// any: "level.tmx: the layers decor and spawns are not converted." (or "the
// layer decor is not converted.").
void report_layers_not_converted(const std::string& map, std::span<const std::string> layers);

// The message of the banks that could not be assigned to the cells of the
// input `name`; true exactly when they were not.
bool report_failure(const BackgroundBankOutcome& outcome, const BackgroundColours& colours,
                    const std::string& name, bool text);

// "title.png: the cell at (1, 1) (pixels (8, 8) to (15, 15)) is no
// character of font.bin, nor a mirror image of one."
void report_cell_not_in_font(const std::string& picture, int x, int y, const std::string& font);

// "font.bin holds no clear character (pen 0 throughout) for the map's blank
// entries."
void report_no_clear_character(const std::string& font);

} // namespace kit
