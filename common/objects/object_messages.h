// The messages of the frames a sheet's JSON or grid gives and of their
// cutting, one line each on the message stream the program's main chose
// (see send_messages_to in console.h): every program that cuts objects
// says them alike.
#pragma once

#include "object_cut.h"
#include "sheet_frames.h"

namespace kit::objects {

// The message of a sheet's JSON that was not read; true exactly when it
// was not.
bool report_failure(const SheetOutcome& outcome, const char* json_name);

// The message of frames that could not be cut; true exactly when they were
// not. `frames_name` is the file the frames come from (the JSON, or the
// sheet).
bool report_failure(const CutOutcome& outcome, const ObjectCut& cut, const char* frames_name);

// "SHEET is WxH pixels, not whole frames of FWxFH."
void report_not_whole_frames(const char* sheet, int width, int height, Point frame);

} // namespace kit::objects
