// The converters' own messages: the width rule, the room in the ROM space,
// the palette that is not saved, and the line that ends a run.
#pragma once

#include "cell_kind.h"

#include <cstdint>

namespace kit {

// "Tile width must be a multiple of 8."
void report_width_rule(const CellKind& kind);

// "N tiles do not fit in the ROM image at offset S."
void report_no_room(const CellKind& kind, std::int64_t cells, std::int64_t start);

// "Palette will not be saved.", for an empty palette name.
void report_palette_not_saved();

// Where the cells went and where the next may go.
void report_stored(const CellKind& kind, std::int64_t cells, std::int64_t start);

} // namespace kit
