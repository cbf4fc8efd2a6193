// The converters' own messages: the command line, the ROM files, the width
// rule, the room in the ROM space, the palette that is not saved, and the
// line that ends a run.
#pragma once

#include "cell_kind.h"
#include "converter.h"
#include "converter_options.h"
#include "messages.h"
#include "rom_image.h"

#include <cstdint>

namespace kit {

// A command line that was refused, in the words every program uses (see
// messages.h), or "NAME is not a palette format (...)." for a
// --palette-format value that names none.
bool report_failure(const OptionScanOutcome& scan, const ConverterCommand& command,
                    const CommandWords& words);

// How a run ended, in the order its steps went: "Palette will not be
// saved." when the palette name was empty, then the failure of the step that
// stopped it, or the line that says where the cells went.
bool report_failure(const ConverterOutcome& outcome, const CellKind& kind, const ConverterRun& run);

// "NAME is not a palette format (rgbx444, rgbx444-lsb, xrgb555 or xbgr555).",
// the formats palette_codecs lists.
void report_unknown_palette_format(const char* name);

// A ROM file that could not be preloaded: "Unable to read NAME", or "NAME
// is 524800 bytes long; a tile ROM image holds 524288.". A missing file is
// no failure: the region starts as zeros.
bool report_failure(const RomLoadOutcome& outcome, const RomRegion& region);

// "Tile width must be a multiple of 8."
void report_width_rule(const CellKind& kind);

// "N tiles do not fit in the ROM image at offset S."
void report_no_room(const CellKind& kind, std::int64_t cells, std::int64_t start);

// A converter's room refusal: report_no_room's line, or for a kind whose
// line names no offset and a run from a --first code,
// "N characters from code C do not fit in the 256-character font file.".
void report_no_room_from_code(const CellKind& kind, std::int64_t cells, std::int64_t start);

// "%s is not a character code from 0 to 255.", for a --first past the space.
void report_not_code(const CellKind& kind, const char* text);

// The converter's first line, on standard output, where its callers read it.
void report_banner(const ConverterWords& words);

// "Palette will not be saved.", for an empty palette name.
void report_palette_not_saved();

// Where the cells went, by code and byte, and where the next may go:
// "Stored 128 tiles (codes 256 to 383) in bytes 0x2000 to 0x2FFF; the next
// free byte is 0x3000."
void report_stored(const CellKind& kind, std::int64_t cells, std::int64_t start);

} // namespace kit
