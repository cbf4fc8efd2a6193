// The header of a run's objects, in C or in assembler: the first sprite
// and the number of sprites, the frames' entries, durations and boxes, and
// each animation's frames and direction.
#pragma once

#include "object_cut.h"
#include "sheet_frames.h"

#include <optional>
#include <string>

namespace kit::objects {

enum class HeaderLanguage { c, assembler };

// C for a name ending in .h, assembler for .s, .asm or .inc; none for any
// other.
std::optional<HeaderLanguage> header_language(const std::string& name);

// The name the constants begin with: the Objects file's name without its
// folders and extension, upper case, each character but a letter or digit
// as '_'.
std::string constant_stem(const std::string& objects_name);

// A duration in frames of 1/60 s: round(ms x 60 / 1000), at least 1.
int duration_in_frames(int milliseconds);

struct HeaderRun {
    std::string stem;
    int first_code = 0;
    bool mirrored = false;
};

// The constants of the frames and animations, from NAME_FRAMES on, one a
// line (#define in C, equ in assembler).
std::string frame_constants(HeaderLanguage language, const HeaderRun& run,
                            const SheetFrames& frames, const ObjectCut& cut);

// The whole header: a comment, the first sprite and the number of sprites,
// then the frame constants (in C inside an include guard).
std::string object_header(HeaderLanguage language, const std::string& header_name,
                          const HeaderRun& run, const SheetFrames& frames, const ObjectCut& cut);

} // namespace kit::objects
