/*
 * Turns the outcomes of reading a sheet and of cutting it into one message each on the kit's
 * message stream. Both report_failure overloads return false and print nothing on success, and
 * return true after a failure, so a caller can use the result to decide whether to stop. File
 * names, tags and slices pass through printable_name before they are printed here.
 */
#include "object_messages.h"

#include "background_messages.h"
#include "console.h"
#include "names.h"

#include <cstdio>

namespace kit::objects {

namespace {

// A null name is shown as an empty one, since a std::string cannot be built from a null pointer.
std::string shown(const char* name) {
    return kit::printable_name(name == nullptr ? "" : name);
}

} // namespace

bool report_failure(const SheetOutcome& outcome, const char* json_name) {
    const std::string name = shown(json_name);
    switch (outcome.status) {
    case SheetStatus::read:
        return false;
    case SheetStatus::not_json:
        std::fprintf(kit::message_stream(), "%s is not JSON.\n", name.c_str());
        return true;
    case SheetStatus::no_frames:
        std::fprintf(kit::message_stream(), "%s has no frames.\n", name.c_str());
        return true;
    case SheetStatus::bad_frame:
        std::fprintf(kit::message_stream(), "%s: frame %d has no rectangle of whole numbers.\n",
                     name.c_str(), outcome.frame);
        return true;
    case SheetStatus::rotated:
        std::fprintf(kit::message_stream(),
                     "%s: frame %d is rotated; export the sheet without rotation.\n", name.c_str(),
                     outcome.frame);
        return true;
    case SheetStatus::bad_tag:
        std::fprintf(kit::message_stream(),
                     "%s: the tag %s names frames the sheet does not have.\n", name.c_str(),
                     kit::printable_name(outcome.word).c_str());
        return true;
    case SheetStatus::bad_direction:
        // The strings made within the call last until the whole statement ends, so their c_str()
        // pointers hold while fprintf runs.
        std::fprintf(kit::message_stream(),
                     "%s: the tag %s runs %s, not forward, reverse or pingpong.\n", name.c_str(),
                     kit::printable_name(outcome.word).c_str(),
                     kit::printable_name(outcome.detail).c_str());
        return true;
    // The last failure leaves the switch and is printed after it, so every path through the
    // function returns a value.
    case SheetStatus::bad_slice:
        break;
    }
    std::fprintf(kit::message_stream(),
                 "%s: the slice %s has a key without a frame of the sheet and bounds.\n",
                 name.c_str(), kit::printable_name(outcome.word).c_str());
    return true;
}

bool report_failure(const CutOutcome& outcome, const ObjectCut& cut, const char* frames_name) {
    const std::string name = shown(frames_name);
    switch (outcome.status) {
    case CutStatus::cut:
        return false;
    case CutStatus::frame_outside:
        std::fprintf(kit::message_stream(), "%s: frame %d does not lie inside the sheet.\n",
                     name.c_str(), outcome.frame);
        return true;
    // The field first changes meaning with the status: a number of parts here, a number of entries
    // in the next case, a bank in the bank cases. The limits 256 and 1024 are spelled out in the
    // texts and must follow most_frame_parts and most_entries if those change.
    case CutStatus::too_many_parts:
        std::fprintf(kit::message_stream(), "%s: frame %d has %d parts; a frame has at most 256.\n",
                     name.c_str(), outcome.frame, outcome.first);
        return true;
    case CutStatus::too_many_entries:
        std::fprintf(kit::message_stream(),
                     "%s: the frames have %d entries; a sprite list holds 1024.\n", name.c_str(),
                     outcome.first);
        return true;
    case CutStatus::mixed_banks:
        std::fprintf(kit::message_stream(),
                     "%s: frame %d, the cell at (%d, %d) uses colours of banks %d and %d.\n",
                     name.c_str(), outcome.frame, outcome.x, outcome.y, outcome.first,
                     outcome.second);
        return true;
    case CutStatus::banks:
        // The nested outcome holds the reason, so the background report words it from the cut's
        // colours, and its result becomes this function's own.
        return kit::report_failure(outcome.banks, cut.colours, frames_name, false);
    case CutStatus::banks_past_end:
        std::fprintf(kit::message_stream(), "Banks %d to %d pass the last bank, 255.\n",
                     outcome.first, outcome.second);
        return true;
    case CutStatus::outside_12_bits:
        break;
    }
    // A signed 12-bit number runs from -2^11 to 2^11 - 1, which gives the range in the text.
    std::fprintf(kit::message_stream(),
                 "%s: frame %d has a part at (%d, %d), past the positions of 12 bits (-2048 to "
                 "2047).\n",
                 name.c_str(), outcome.frame, outcome.x, outcome.y);
    return true;
}

// Prints without testing anything, so the caller must already have found that the sizes do not
// divide. The point serves as a size here: x is the frame's width and y its height.
void report_not_whole_frames(const char* sheet, int width, int height, Point frame) {
    std::fprintf(kit::message_stream(), "%s is %dx%d pixels, not whole frames of %dx%d.\n",
                 shown(sheet).c_str(), width, height, frame.x, frame.y);
}

} // namespace kit::objects
