// Objark's own messages: its refusals and notes, one line each on the
// message stream (standard error, as its main sets it), and its report
// lines on standard output.
#pragma once

#include "object_cut.h"
#include "options.h"
#include "sheet_frames.h"

#include <string>

namespace objark {

// The message of a command line that was not read; true exactly when it
// was not.
bool report_failure(const CommandOutcome& outcome, const char* usage);

// The message of a sheet's JSON that was not read; true exactly when it
// was not.
bool report_failure(const SheetOutcome& outcome, const char* json_name);

// The message of frames that could not be cut; true exactly when they were
// not. `frames_name` is the file the frames come from (the JSON, or the
// sheet).
bool report_failure(const CutOutcome& outcome, const ObjectCut& cut, const char* frames_name);

// "OFFSET is not a multiple of 128."
void report_not_whole_sprite(const char* offset);

// "OFFSET: sprite 0 is never drawn by the board; start at byte 128 or later."
void report_sprite_zero(const char* offset);

// "SHEET is WxH pixels, not whole frames of FWxFH."
void report_not_whole_frames(const char* sheet, int width, int height, Point frame);

// "HEADER ends in neither .h (C) nor .s, .asm or .inc (assembler)."
void report_header_language(const char* header);

// "Palette will not be saved."
void report_palette_not_saved();

// "Cut 4 frames into 16 parts on 9 sprites (7 reused, 2 flipped)." and
// "Listed 8 frames of 32 entries in hero.obj."
void report_cut(const ObjectCut& cut, const char* objects_name);

} // namespace objark
