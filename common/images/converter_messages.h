// The converters' own messages: the command line, the ROM files, the width
// rule, the room in the ROM space, the palette that is not saved, and the
// line that ends a run.
#pragma once

#include "cell_kind.h"
#include "converter_options.h"
#include "rom_image.h"

#include <cstdint>

namespace kit {

// A command line that was refused: "--x is not an option.",
// "--palette-format needs a value.", "NAME is not a palette format (...).",
// or the usage line for too few or too many arguments.
bool report_failure(const OptionsOutcome& outcome, const char* usage);

// "NAME is not a palette format (rgbx444, rgbx444-lsb, xrgb555 or xbgr555)."
void report_unknown_palette_format(const char* name);

// A ROM file that could not be preloaded: "Unable to read NAME", or "NAME
// is 524800 bytes long; a tile ROM image holds 524288.". A missing file is
// no failure: the region starts as zeros.
bool report_failure(const RomLoadOutcome& outcome, const RomRegion& region);

// "Tile width must be a multiple of 8."
void report_width_rule(const CellKind& kind);

// "N tiles do not fit in the ROM image at offset S."
void report_no_room(const CellKind& kind, std::int64_t cells, std::int64_t start);

// "Palette will not be saved.", for an empty palette name.
void report_palette_not_saved();

// Where the cells went, by code and byte, and where the next may go:
// "Stored 128 tiles (codes 256 to 383) in bytes 0x2000 to 0x2FFF; the next
// free byte is 0x3000."
void report_stored(const CellKind& kind, std::int64_t cells, std::int64_t start);

} // namespace kit
