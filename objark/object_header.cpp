/*
 * Turns a finished object cut into the text of a header of numeric constants, either C #define
 * lines or assembler equ lines. The language comes from the header's file name and the stem that
 * begins the constants can be made from the objects file's name; object_header then gathers the
 * lines in one Constants value and puts the comment, and for C an include guard, around them.
 * Nothing here opens or writes a file: the text is returned to the caller.
 */
#include "object_header.h"

#include "tile_dedup.h"

#include <cctype>
#include <filesystem>

namespace objark {

namespace {

// Works byte by byte, so "walk-1" gives "WALK_1" and a letter that takes two bytes in UTF-8 gives
// two underscores.
std::string identifier_of(std::string_view text) {
    std::string identifier;
    for (const char c : text) {
        // The character functions are undefined for negative values, which a plain char may hold
        // for bytes from 0x80.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && std::isalnum(byte) != 0) {
            identifier += static_cast<char>(std::toupper(byte));
        } else {
            identifier += '_';
        }
    }
    return identifier;
}

// Going through char8_t makes the path read the name as UTF-8 on every platform, not in the
// system's narrow encoding.
std::string file_part(const std::string& name, bool stem) {
    const std::filesystem::path path(std::u8string(name.begin(), name.end()));
    const std::u8string part = stem ? path.stem().u8string() : path.filename().u8string();
    return {part.begin(), part.end()};
}

class Constants {
  public:
    explicit Constants(HeaderLanguage language) : language_(language) {}

    void add(const std::string& name, long long value) {
        if (language_ == HeaderLanguage::c) {
            text_ += "#define " + name + " " + std::to_string(value) + "\n";
        } else {
            text_ += name + " equ " + std::to_string(value) + "\n";
        }
    }

    void add_box(const std::string& name, const std::optional<Box>& box) {
        // A missing box leaves its four constants out, so it can be told from a box of zeros.
        if (!box) {
            return;
        }
        add(name + "_X", box->x);
        add(name + "_Y", box->y);
        add(name + "_W", box->width);
        add(name + "_H", box->height);
    }

    const std::string& text() const { return text_; }

  private:
    HeaderLanguage language_;
    std::string text_;
};

const char* const comment = "Sprite objects, written by objark: directions are 0 forward, "
                            "1 reverse, 2 pingpong; durations in frames of 1/60 s.";

} // namespace

std::optional<HeaderLanguage> header_language(const std::string& name) {
    // The extension is what the file name has beyond its stem: "sprites.inc" less the 7 characters
    // of "sprites" leaves ".inc". The comparison minds case, so ".H" is not known.
    const std::string extension = file_part(name, false).substr(file_part(name, true).size());
    if (extension == ".h") {
        return HeaderLanguage::c;
    }
    if (extension == ".s" || extension == ".asm" || extension == ".inc") {
        return HeaderLanguage::assembler;
    }
    return std::nullopt;
}

std::string constant_stem(const std::string& objects_name) {
    return identifier_of(file_part(objects_name, true));
}

int duration_in_frames(int milliseconds) {
    // Adding 500 rounds to the nearest frame: 100 ms gives 6500 / 1000 = 6. The product is made in
    // 64 bits so that a long duration cannot overflow.
    const long long frames = (static_cast<long long>(milliseconds) * 60 + 500) / 1000;
    // Up to 8 ms rounds to 0 (980 / 1000), which is raised to one frame.
    return frames < 1 ? 1 : static_cast<int>(frames);
}

std::string object_header(HeaderLanguage language, const std::string& header_name,
                          const HeaderRun& run, const SheetFrames& frames, const ObjectCut& cut) {
    Constants constants(language);
    const std::string& stem = run.stem;
    constants.add(stem + "_FIRST_SPRITE", run.first_code);
    constants.add(stem + "_SPRITES", static_cast<long long>(kit::tile_count(cut.tiles)));
    constants.add(stem + "_FRAMES", static_cast<long long>(cut.list.frames.size()));
    constants.add(stem + "_FRAME_STEP", run.mirrored ? 2 : 1);
    for (std::size_t f = 0; f < cut.list.frames.size(); ++f) {
        const std::string frame = stem + "_FRAME_" + std::to_string(f);
        constants.add(frame + "_FIRST", cut.list.frames[f].first);
        constants.add(frame + "_ENTRIES", cut.list.frames[f].count);
        // Boxes run parallel to the frames, so the cut must hold one entry for each frame of its
        // list.
        const FrameBoxes& boxes = cut.boxes[f];
        if (boxes.duration_ms > 0) {
            constants.add(frame + "_DURATION", duration_in_frames(boxes.duration_ms));
        }
        constants.add_box(frame + "_HITBOX", boxes.hitbox);
        constants.add_box(frame + "_HURTBOX", boxes.hurtbox);
    }
    const int step = run.mirrored ? 2 : 1;
    for (const Animation& animation : frames.animations) {
        const std::string name = stem + "_ANIM_" + identifier_of(animation.name);
        // Only the first frame is scaled by the step: in a mirrored run, an animation from frame 3
        // to 5 has FIRST 6 but FRAMES still 3, since both ends count.
        constants.add(name + "_FIRST", static_cast<long long>(animation.first) * step);
        constants.add(name + "_FRAMES", animation.last - animation.first + 1);
        constants.add(name + "_DIRECTION", static_cast<int>(animation.direction));
    }
    if (language == HeaderLanguage::assembler) {
        return std::string("; ") + comment + "\n" + constants.text();
    }
    // The guard uses the file name without its folders: "out/hero.h" gives OBJARK_HERO_H.
    const std::string guard = "OBJARK_" + identifier_of(file_part(header_name, false));
    return std::string("/* ") + comment + " */\n#ifndef " + guard + "\n#define " + guard + "\n\n" +
           constants.text() + "\n#endif\n";
}

} // namespace objark
