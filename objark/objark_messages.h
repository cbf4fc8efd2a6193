// Objark's own messages: its refusals and notes, one line each on the
// message stream (standard error, as its main sets it), and its report
// lines on standard output.
#pragma once

#include "object_cut.h"
#include "object_messages.h"
#include "options.h"
#include "sheet_frames.h"

#include <string>

namespace objark {

using kit::objects::CutOutcome;
using kit::objects::CutStatus;
using kit::objects::ObjectCut;
using kit::objects::SheetOutcome;
using kit::objects::SheetStatus;
// The sheet's and the cutting's messages, the kit's shared ones.
using kit::objects::report_failure;
using kit::objects::report_not_whole_frames;

// The message of a command line that was not read; true exactly when it
// was not.
bool report_failure(const CommandOutcome& outcome, const char* usage);

// "OFFSET is not a multiple of 128."
void report_not_whole_sprite(const char* offset);

// "OFFSET: sprite 0 is never drawn by the board; start at byte 128 or later."
void report_sprite_zero(const char* offset);

// "HEADER ends in neither .h (C) nor .s, .asm or .inc (assembler)."
void report_header_language(const char* header);

// "Palette will not be saved."
void report_palette_not_saved();

// "Cut 4 frames into 16 parts on 9 sprites (7 reused, 2 flipped)." and
// "Listed 8 frames of 32 entries in hero.obj."
void report_cut(const ObjectCut& cut, const char* objects_name);

} // namespace objark
