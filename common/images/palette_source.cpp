/*
 * Turns a file's bytes into an ordered list of colours by testing the content against one kind
 * after another and handing it to the matching reader. read_palette_source clears the palette
 * first, and the text readers append at its count, so they depend on that reset. Text is parsed in
 * place: Lines cuts it into views, and the number and colour helpers remove what they parse from
 * the front of a view. A text refused partway leaves the colours before the fault in the palette,
 * so check the status before using them.
 */
#include "palette_source.h"

#include "image.h"
#include "palette_file.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace kit {

namespace {

// Borrows the bytes without a copy, so the lines cut from this view last only as long as the
// file's memory.
std::string_view text_of(std::span<const std::uint8_t> file) {
    return {reinterpret_cast<const char*>(file.data()), file.size()};
}

bool starts_with(std::span<const std::uint8_t> file, std::string_view prefix) {
    return text_of(file).starts_with(prefix);
}

// The lines of a text, each without its line end ("\n" or "\r\n").
class Lines {
  public:
    explicit Lines(std::string_view text) : rest_(text) {}

    bool next(std::string_view& line) {
        if (rest_.empty()) {
            return false;
        }
        const std::size_t end = std::min(rest_.find('\n'), rest_.size());
        line = rest_.substr(0, end);
        // Skips the newline as well, capped because a last line may lack one: for "ab", end is 2
        // and end + 1 would pass the size.
        rest_.remove_prefix(std::min(end + 1, rest_.size()));
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        ++number_;
        return true;
    }

    // 0 before the first line; once next has returned false, still the number of the last line
    // given.
    int number() const { return number_; }

  private:
    std::string_view rest_;
    int number_ = 0;
};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A whole number from `text` after any blanks, which is consumed.
bool take_number(std::string_view& text, int& value) {
    text = trimmed(text);
    const char* end = text.data() + text.size();
    // Accepts a minus sign but no plus, and fails on empty text or a value too large for int.
    // Parsing stops at the first other character: "12abc" gives 12 and leaves "abc", so callers
    // check what follows.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop == text.data()) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(stop - text.data()));
    return true;
}

bool take_channel(std::string_view& text, std::uint8_t& channel) {
    int value = 0;
    // The range is tested on the int, before the cast could wrap 256 to 0.
    if (!take_number(text, value) || value < 0 || value > 255) {
        return false;
    }
    channel = static_cast<std::uint8_t>(value);
    return true;
}

// Red, green and blue, each followed by a blank or the end of the line.
bool take_colour(std::string_view& text, Rgb& colour) {
    for (std::uint8_t* channel : {&colour.red, &colour.green, &colour.blue}) {
        // "255 0 0 Red" passes and leaves " Red"; "255 0 0Red" and "12.5 0 0" fail.
        if (!take_channel(text, *channel) || (!text.empty() && !is_blank(text.front()))) {
            return false;
        }
    }
    return true;
}

PaletteSourceOutcome invalid_line(const char* kind, int line) {
    return {PaletteSourceStatus::invalid_text, line, kind};
}

PaletteSourceOutcome read_gimp(std::string_view text, PaletteColours& palette) {
    Lines lines(text);
    std::string_view line;
    lines.next(line); // "GIMP Palette"
    if (trimmed(line) != "GIMP Palette") {
        return invalid_line("GIMP", 1);
    }
    while (lines.next(line)) {
        const std::string_view content = trimmed(line);
        if (content.empty() || content.starts_with('#') || content.starts_with("Name:") ||
            content.starts_with("Columns:")) {
            continue;
        }
        std::string_view rest = content;
        Rgb colour{};
        if (!take_colour(rest, colour)) {
            return invalid_line("GIMP", lines.number());
        }
        // Tested before the store, as index 255 is the last slot: a 257th colour is refused.
        if (palette.count == most_palette_colours) {
            return {PaletteSourceStatus::too_many_colours};
        }
        palette.colours[static_cast<std::size_t>(palette.count++)] = colour;
    }
    return {};
}

PaletteSourceOutcome read_jasc(std::string_view text, PaletteColours& palette) {
    Lines lines(text);
    std::string_view line;
    lines.next(line);
    if (trimmed(line) != "JASC-PAL") {
        return invalid_line("JASC", 1);
    }
    // Any version text is accepted, as long as the line is not blank.
    if (!lines.next(line) || trimmed(line).empty()) {
        return invalid_line("JASC", 2);
    }
    int count = 0;
    if (!lines.next(line)) {
        return invalid_line("JASC", 3);
    }
    std::string_view rest = line;
    if (!take_number(rest, count) || !trimmed(rest).empty() || count < 1 ||
        count > most_palette_colours) {
        return invalid_line("JASC", 3);
    }
    // Reads exactly `count` colour lines; a blank one among them is a fault, and lines after them
    // are ignored.
    while (palette.count < count) {
        Rgb colour{};
        if (!lines.next(line)) {
            // Names the line that is absent: with 16 colours announced and 10 present, the last
            // line read is 13 and the fault is at 14.
            return invalid_line("JASC", lines.number() + 1);
        }
        rest = line;
        if (!take_colour(rest, colour) || !trimmed(rest).empty()) {
            return invalid_line("JASC", lines.number());
        }
        palette.colours[static_cast<std::size_t>(palette.count++)] = colour;
    }
    return {};
}

PaletteSourceOutcome read_image_palette(std::span<const std::uint8_t> file,
                                        PaletteColours& palette) {
    Image image;
    const ImageOutcome outcome = decode_image(file, image);
    if (outcome.status != ImageStatus::decoded) {
        return {PaletteSourceStatus::image_failed, 0, "", outcome};
    }
    if (image.kind == PixelKind::colours) {
        return {PaletteSourceStatus::image_of_colours};
    }
    // Keeps the count within the colours array, whatever the decoder reports.
    palette.count = std::clamp(image.colour_count, 0, most_palette_colours);
    for (std::size_t i = 0; i < static_cast<std::size_t>(palette.count); ++i) {
        palette.colours[i] = palette_colour(image.palette, i);
    }
    return {};
}

void read_kit_palette(std::span<const std::uint8_t, palette_file_size> file, PaletteFormat format,
                      PaletteColours& palette) {
    const ImagePalette colours = palette_of_file(file, format);
    palette.count = static_cast<int>(palette_file_colours);
    for (std::size_t i = 0; i < palette_file_colours; ++i) {
        palette.colours[i] = palette_colour(colours, i);
    }
}

} // namespace

PaletteSourceOutcome read_palette_source(std::span<const std::uint8_t> file, PaletteFormat format,
                                         PaletteColours& palette) {
    palette = {};
    if (starts_with(file, "GIMP Palette")) {
        return read_gimp(text_of(file), palette);
    }
    if (starts_with(file, "JASC-PAL")) {
        return read_jasc(text_of(file), palette);
    }
    if (has_image_signature(file)) {
        return read_image_palette(file, palette);
    }
    // Length is tested last, so a 32-byte file with a known beginning goes to that kind's reader.
    // Only this branch uses `format`.
    if (file.size() == palette_file_size) {
        read_kit_palette(file.first<palette_file_size>(), format, palette);
        return {};
    }
    return {PaletteSourceStatus::unknown_kind};
}

} // namespace kit
