// Scenark's own messages, one line each on standard output; the messages it
// shares with the converters come from their messages module.
#pragma once

#include "background.h"
#include "input.h"
#include "options.h"

#include <cstdint>

namespace scenark {

// The message of a refused command line, or the usage line; returns whether
// the command line was read.
bool reported_command(const CommandOutcome& outcome, bool text, const char* usage);

// "NAME is not a multiple of 32."
void report_not_whole_tile(const char* offset);

// The message of an input that could not be read or drawn; returns whether
// it was loaded.
bool reported_input(const InputOutcome& outcome);

// "art.png is 80x30 cells; the layer holds 64x64."
void report_layer_too_small(const char* name, Grid picture, Grid layer);

// The message of the banks that could not be assigned; returns whether they
// were.
bool reported_banks(const BankOutcome& outcome, const CellColours& colours, const char* name,
                    bool text);

// "Banks 250 to 260 pass the last bank, 255."
void report_banks_past_end(int first, int last, int end);

// "art.png needs 300 characters; the font holds 256."
void report_too_many_characters(const char* name, std::size_t characters);

// "Mapped 4096 cells onto 40 tiles (4056 reused, 812 flipped) in 6 banks.",
// and for a packing "Packed 70 colours into 6 banks; no packing needs fewer
// than 5."
void report_mapped(const Mapping& mapping, const CellColours& colours, const kit::CellKind& kind,
                   bool text);

} // namespace scenark
