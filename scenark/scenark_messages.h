// Scenark's own messages, one line each on standard output; the messages it
// shares with the converters, and those of a background that cannot be
// made, come from their own modules.
#pragma once

#include "background_banks.h"
#include "background_input.h"
#include "background_map.h"
#include "cell_kind.h"
#include "options.h"

#include <cstdint>

namespace scenark {

// The message of a refused command line, or the usage line; true exactly
// when the command line was not read.
bool report_failure(const CommandOutcome& outcome, bool text, const char* usage);

// "NAME is not a multiple of 32."
void report_not_whole_tile(const char* offset);

// "Banks 250 to 260 pass the last bank, 255."
void report_banks_past_end(int first, int last, int end);

// "art.png needs 300 characters; the font holds 256."
void report_too_many_characters(const char* name, std::size_t characters);

// "Mapped 4096 cells onto 40 tiles (4056 reused, 812 flipped) in 6 banks.",
// for a Tiled map why it differs from a picture of the same art, "Of the
// map's cells, 107 are empty and take the blank entry, reusing no tile, and
// 12 are drawn mirrored by their flip bits.", and for a packing "Packed 70
// colours into 6 banks; no packing needs fewer than 5."
void report_mapped(const kit::BackgroundPicture& picture, const kit::BackgroundMapping& mapping,
                   const kit::BackgroundColours& colours, const kit::CellKind& kind);

} // namespace scenark
