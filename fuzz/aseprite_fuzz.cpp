// The reader of Aseprite's JSON on any bytes. Besides the sanitizers'
// checks: an accepted sheet has frames of no negative size, its animations
// run over frames it has, first to last, and reading it again gives the
// same frames.
#include "harness.h"
#include "sheet_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> json(data, size);
    kit::objects::SheetFrames sheet;
    if (kit::objects::read_aseprite_sheet(json, sheet).status != kit::objects::SheetStatus::read) {
        return 0;
    }
    kit_fuzz::require(!sheet.frames.empty(), "an accepted sheet has frames");
    for (const kit::objects::Frame& frame : sheet.frames) {
        kit_fuzz::require(frame.rect.width >= 0 && frame.rect.height >= 0 && frame.duration_ms >= 0,
                          "a frame has no negative size or duration");
    }
    const auto frames = static_cast<int>(sheet.frames.size());
    for (const kit::objects::Animation& animation : sheet.animations) {
        kit_fuzz::require(animation.first >= 0 && animation.first <= animation.last &&
                              animation.last < frames,
                          "an animation runs over the sheet's frames, first to last");
    }
    kit::objects::SheetFrames again;
    kit::objects::read_aseprite_sheet(json, again);
    kit_fuzz::require(again.frames == sheet.frames && again.animations == sheet.animations,
                      "the same bytes give the same sheet");
    return 0;
}
