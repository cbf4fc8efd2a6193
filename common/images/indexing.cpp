/*
 * Gives the pixels of a decoded image their palette indices and words the result. index_image
 * chooses one of three ways: match each pixel to a given palette, keep the indices an image
 * already has, or number the colours in order of first appearance. Colours are compared after
 * reduction to the palette format, through a table with one slot for each 15-bit key. Index 0 is
 * the clear colour, so transparent pixels are given 0 when indices are assigned, and IndexNotes
 * counts the pixels whose transparency and colour 0 disagree. report_notes and report_failure
 * print what was found.
 */
#include "indexing.h"

#include "console.h"
#include "image_messages.h"
#include "messages.h"
#include "names.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace kit {

namespace {

// The largest palette file that is read: a palette image may be a whole
// picture.
constexpr std::uint64_t palette_file_limit = 256u << 20;

// Every colour a palette format keeps, at 5 bits a channel: a 4-bit value
// widened to 8 bits still differs from every other in its top 5 bits.
constexpr std::size_t colour_keys = std::size_t{1} << 15;

// Packs the top 5 bits of each channel as red, green, blue, giving 0 to 32767. Red 0xFF, green
// 0x88 and blue 0x08 become 31, 17 and 1, so the key is 31744 + 544 + 1 = 32289. The colour must
// be reduced first, or two colours that differ only in their low 3 bits would share a key
// unnoticed.
std::size_t key_of(Rgb reduced) {
    return std::size_t{reduced.red} >> 3 << 10 | std::size_t{reduced.green} >> 3 << 5 |
           std::size_t{reduced.blue} >> 3;
}

Rgb rgb_of(Rgba colour) {
    return {colour.red, colour.green, colour.blue};
}

// Entries are three bytes each, so entry 2 fills bytes 6 to 8; the caller keeps index inside the
// palette.
void set_entry(ImagePalette& palette, std::size_t index, Rgb colour) {
    palette[3 * index] = colour.red;
    palette[3 * index + 1] = colour.green;
    palette[3 * index + 2] = colour.blue;
}

// Looks at every fourth byte from 3, the alphas. The answer is needed before the first pixel is
// numbered, since it decides whether index 0 is set aside.
bool has_transparent_pixel(const Image& image) {
    for (std::size_t at = 3; at < image.rgba.size(); at += 4) {
        if (image.rgba[at] < opaque_alpha) {
            return true;
        }
    }
    return false;
}

// Every format keeps each channel apart from the others (4 or 5 of its bits),
// so that a colour reduces one channel at a time through one table.
using ChannelTable = std::array<std::uint8_t, 256>;

ChannelTable channel_reduction(PaletteFormat format) {
    ChannelTable table{};
    for (unsigned c = 0; c < table.size(); ++c) {
        const auto value = static_cast<std::uint8_t>(c);
        // A grey is reduced and only its red is read, so this one table serves the three channels
        // only while a format reduces them alike.
        table[c] = reduce_colour(format, {value, value, value}).red;
    }
    return table;
}

// Indexes an image of colours by the order its reduced colours first
// appear. Counts every colour, so that a refusal can say how many there are.
// The pixels are read straight from the lines of colours, and a pixel like
// the one before it (art runs of one colour) takes its index at once.
IndexOutcome index_by_appearance(Image& image, const IndexRule& rule, IndexNotes& notes) {
    const bool transparent = has_transparent_pixel(image);
    const ChannelTable reduce = channel_reduction(rule.format);
    constexpr std::uint16_t unknown = 0xFFFF; // more than the colours a format keeps
    std::vector<std::uint16_t> index_of(colour_keys, unknown);
    ImagePalette palette{};
    // With a transparent pixel anywhere, index 0 is set aside and opaque colours start at 1. The
    // clear entry counts as a colour: 16 opaque colours plus transparency make 17.
    int count = transparent ? 1 : 0;
    bool first_transparent = true;
    std::array<std::uint8_t, 4> previous{};
    std::uint8_t previous_index = 0;
    bool have_previous = false;
    std::int32_t past_x = 0; // the first pixel of the colour past the palette's last
    std::int32_t past_y = 0;
    std::int64_t opaque_clear = 0;
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::span<const std::uint8_t> colours = rgba_line(std::as_const(image), y);
        const std::span<std::uint8_t> line = image_line(image, y);
        for (std::size_t x = 0; x < line.size(); ++x) {
            const std::span<const std::uint8_t, 4> pixel = colours.subspan(4 * x).first<4>();
            // All four bytes as decoded are compared, alpha included, so a match is sure to have
            // the same index without reducing or looking up anything.
            if (have_previous && std::equal(pixel.begin(), pixel.end(), previous.begin())) {
                line[x] = previous_index;
                // When the image has transparent pixels, index 0 belongs to them alone, so a
                // repeated 0 is an opaque pixel only when it has none.
                opaque_clear += !transparent && previous_index == 0 ? 1 : 0;
                continue;
            }
            const Rgb reduced = {reduce[pixel[0]], reduce[pixel[1]], reduce[pixel[2]]};
            int index = 0;
            if (pixel[3] < opaque_alpha) {
                // Entry 0 takes the reduced colour of the first transparent pixel; later ones may
                // differ in colour but share the entry.
                if (first_transparent) {
                    set_entry(palette, 0, reduced);
                    first_transparent = false;
                }
            } else {
                // A reference, so that giving the colour its number below also records it in the
                // table.
                std::uint16_t& known = index_of[key_of(reduced)];
                if (known == unknown) {
                    known = static_cast<std::uint16_t>(count++);
                    // Colours past the end of the palette are still counted for the message, but
                    // have no entry to be written to.
                    if (known < palette_colours) {
                        set_entry(palette, known, reduced);
                    }
                    // True just once, when the count first passes the limit: for a limit of 16, at
                    // the 17th colour. Later colours leave the position alone.
                    if (count == rule.most_colours + 1) {
                        past_x = static_cast<std::int32_t>(x);
                        past_y = y;
                    }
                }
                index = known;
                opaque_clear += index == 0 ? 1 : 0;
            }
            std::copy(pixel.begin(), pixel.end(), previous.begin());
            // An index above 255 loses its high bits here. The count check after the loops refuses
            // such an image, provided rule.most_colours is at most 256.
            previous_index = static_cast<std::uint8_t>(index & 0xFF);
            have_previous = true;
            line[x] = previous_index;
        }
    }
    // On refusal the palette and kind are untouched, so the image is still one of colours, with
    // its rgba intact; only pixels has been written.
    if (count > rule.most_colours) {
        IndexOutcome outcome{IndexStatus::too_many_colours};
        outcome.colours = count;
        outcome.most_colours = rule.most_colours;
        outcome.x = past_x;
        outcome.y = past_y;
        return outcome;
    }
    notes.opaque_clear = opaque_clear;
    image.palette = palette;
    image.colour_count = count;
    image.alpha = all_opaque;
    if (transparent) {
        image.alpha[0] = 0;
    }
    image.kind = PixelKind::indices;
    return {};
}

// Gives every pixel the index of the first palette entry of its reduced
// colour; transparent pixels take 0.
IndexOutcome index_by_palette(Image& image, const IndexRule& rule, const PaletteColours& source,
                              IndexNotes& notes) {
    std::vector<int> index_of(colour_keys, -1);
    // Goes backwards so that the first of several entries with the same reduced colour is the one
    // that stays: if entries 3 and 7 share a key, 7 is written first and 3 replaces it.
    for (int i = source.count - 1; i >= 0; --i) {
        const Rgb reduced = reduce_colour(rule.format, source.colours[static_cast<std::size_t>(i)]);
        index_of[key_of(reduced)] = i;
    }
    bool transparent = false;
    std::int64_t opaque_clear = 0;
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::span<std::uint8_t> line = image_line(image, y);
        for (std::int32_t x = 0; x < image.width; ++x) {
            // The image may itself be one of indices, in which case this reads the same buffer the
            // loop writes. That works because each pixel is read before it is replaced, and the
            // old palette and alphas stay in place until the loops end.
            const Rgba colour = pixel_colour(image, x, y);
            int index = 0;
            if (is_transparent(colour)) {
                transparent = true;
            } else {
                index = index_of[key_of(reduce_colour(rule.format, rgb_of(colour)))];
                // No palette entry reduces to this colour. The message gets the pixel's colour as
                // decoded, not reduced, so that it can be found in the picture; the pixels before
                // this one already hold their new indices.
                if (index < 0) {
                    IndexOutcome outcome{IndexStatus::colour_not_in_palette};
                    outcome.x = x;
                    outcome.y = y;
                    outcome.colour = rgb_of(colour);
                    outcome.palette_name = rule.palette_from;
                    return outcome;
                }
                // An opaque pixel may match entry 0, which is allowed but noted, since that colour
                // is drawn clear.
                opaque_clear += index == 0 ? 1 : 0;
            }
            line[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
        }
    }
    notes.opaque_clear = opaque_clear;
    // Entries past the source's count become black rather than keeping the image's old colours.
    image.palette.fill(0);
    for (std::size_t i = 0; i < static_cast<std::size_t>(source.count); ++i) {
        // The source's colours are stored as they were read; reduction served only for matching.
        set_entry(image.palette, i, source.colours[i]);
    }
    image.colour_count = source.count;
    image.alpha = all_opaque;
    // Entry 0 is marked clear only if some pixel needed it, so a picture without transparency
    // stays wholly opaque.
    if (transparent) {
        image.alpha[0] = 0;
    }
    image.kind = PixelKind::indices;
    return {};
}

// The transparent pixels of an image of indices (entries its tRNS makes
// transparent) whose colour, the index's low 4 bits, is not 0.
void count_transparent_shown(const Image& image, IndexNotes& notes) {
    // With no transparent entry in the palette there is nothing to count, and the pixels need not
    // be walked.
    if (std::all_of(image.alpha.begin(), image.alpha.end(),
                    [](std::uint8_t alpha) { return alpha >= opaque_alpha; })) {
        return;
    }
    constexpr int pen_mask = 15;
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (const std::uint8_t index : image_line(image, y)) {
            // The low 4 bits are the colour within a group of 16: index 0x23 is colour 3, and
            // index 0x20 is colour 0, which needs no note.
            const int pen = index & pen_mask;
            if (pen == 0 || image.alpha[index] >= opaque_alpha) {
                continue;
            }
            // The count is raised only at the end of the step, so 0 here marks the first such
            // pixel, whose colour the others are compared with. Colours 5, 5, 9 give a count of 3
            // and clear one_shown_colour.
            if (notes.transparent_shown == 0) {
                notes.shown_colour = pen;
            } else if (pen != notes.shown_colour) {
                notes.one_shown_colour = false;
            }
            ++notes.transparent_shown;
        }
    }
}

// Fails in one of two stages, each with its own detail: outcome.read when the file could not be
// read, outcome.source when its contents are no usable palette. If both succeed the status stays
// at its default, indexed, which index_image takes as leave to go on.
IndexOutcome read_palette_from(const IndexRule& rule, PaletteColours& palette) {
    IndexOutcome outcome{};
    outcome.palette_name = rule.palette_from;
    std::vector<std::uint8_t> file;
    outcome.read = read_whole_file(rule.palette_from, file, palette_file_limit).outcome;
    if (outcome.read != ReadOutcome::ok) {
        outcome.status = IndexStatus::palette_unreadable;
        return outcome;
    }
    outcome.source = read_palette_source(file, rule.format, palette);
    if (outcome.source.status != PaletteSourceStatus::read) {
        outcome.status = IndexStatus::palette_refused;
    }
    return outcome;
}

// A palette file or image that holds no palette; `name` as typed.
void report_palette_source(const PaletteSourceOutcome& source, const char* name) {
    const std::string shown = printable_name(name);
    const char* named = shown.c_str();
    switch (source.status) {
    case PaletteSourceStatus::read:
        return;
    case PaletteSourceStatus::unknown_kind:
        std::fprintf(kit::message_stream(),
                     "%s is not a palette: neither a palette file of 32 bytes, a GIMP or JASC "
                     "palette, nor a PCX or PNG image.\n",
                     named);
        return;
    case PaletteSourceStatus::invalid_text:
        std::fprintf(kit::message_stream(), "%s is not a valid %s palette (line %d).\n", named,
                     source.kind, source.line);
        return;
    case PaletteSourceStatus::too_many_colours:
        std::fprintf(kit::message_stream(), "%s holds more than %d colours.\n", named,
                     most_palette_colours);
        return;
    case PaletteSourceStatus::image_failed:
        // The name goes on as typed, since the image's report makes it printable itself.
        report_failure(source.image, name);
        return;
    case PaletteSourceStatus::image_of_colours:
        std::fprintf(kit::message_stream(),
                     "%s is an image of colours, which holds no palette; save it with indexed "
                     "colour, or give a GIMP, JASC or kit palette.\n",
                     named);
        return;
    }
}

} // namespace

IndexOutcome index_image(Image& image, const IndexRule& rule, IndexNotes* notes) {
    IndexNotes counted;
    // The counting code can write through found whether or not the caller asked for notes; without
    // a caller's object the counts land in the local one and are dropped.
    IndexNotes& found = notes != nullptr ? *notes : counted;
    // Cleared first, so notes left from an earlier image are not added to, and a refusal does not
    // show old counts.
    found = {};
    // A given palette comes before the test of the image's kind, so an image that already has
    // indices is matched again by colour.
    if (rule.palette_from != nullptr) {
        PaletteColours palette;
        if (IndexOutcome outcome = read_palette_from(rule, palette);
            outcome.status != IndexStatus::indexed) {
            return outcome;
        }
        return index_by_palette(image, rule, palette, found);
    }
    if (image.kind == PixelKind::indices) {
        count_transparent_shown(image, found);
        return {};
    }
    return index_by_appearance(image, rule, found);
}

std::string ordinal(int number) {
    const int last_two = number % 100;
    const char* suffix = "th";
    // 11, 12 and 13 keep "th", also after hundreds: 21 gives 21st, but 111 gives 111th.
    if (last_two < 11 || last_two > 13) {
        switch (number % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return std::to_string(number) + suffix;
}

// Notes go to stderr, apart from the failures, and a count of 0 prints nothing. The verb follows
// the count: "1 opaque pixel takes", "3 opaque pixels take". One call of index_image fills at most
// one of the two counts.
void report_notes(const IndexNotes& notes, const char* image_name) {
    const std::string image = printable_name(image_name);
    if (notes.opaque_clear > 0) {
        std::fprintf(stderr, "%s: %lld opaque pixel%s colour 0, which the board draws clear.\n",
                     image.c_str(), static_cast<long long>(notes.opaque_clear),
                     notes.opaque_clear == 1 ? " takes" : "s take");
    }
    if (notes.transparent_shown > 0) {
        // A colour is named only when every counted pixel had the same one.
        const std::string colour = notes.one_shown_colour
                                       ? "colour " + std::to_string(notes.shown_colour)
                                       : "colours other than 0";
        std::fprintf(stderr, "%s: %lld transparent pixel%s %s, which the board draws opaque.\n",
                     image.c_str(), static_cast<long long>(notes.transparent_shown),
                     notes.transparent_shown == 1 ? " takes" : "s take", colour.c_str());
    }
}

bool report_failure(const IndexOutcome& outcome, const char* image_name) {
    const std::string image = printable_name(image_name);
    switch (outcome.status) {
    case IndexStatus::indexed:
        return false;
    case IndexStatus::too_many_colours:
        // The ordinal is that of the first colour past the limit: with a limit of 16, the 17th, at
        // the position index_by_appearance kept.
        std::fprintf(kit::message_stream(),
                     "%s has %d colours; a palette holds %d; the %s first appears at (%d, %d).\n",
                     image.c_str(), outcome.colours, outcome.most_colours,
                     ordinal(outcome.most_colours + 1).c_str(), static_cast<int>(outcome.x),
                     static_cast<int>(outcome.y));
        return true;
    case IndexStatus::colour_not_in_palette:
        std::fprintf(kit::message_stream(),
                     "%s: the pixel at (%d, %d) is #%02X%02X%02X, which %s does not hold.\n",
                     image.c_str(), static_cast<int>(outcome.x), static_cast<int>(outcome.y),
                     unsigned{outcome.colour.red}, unsigned{outcome.colour.green},
                     unsigned{outcome.colour.blue}, printable_name(outcome.palette_name).c_str());
        return true;
    case IndexStatus::palette_unreadable:
        // A file past the limit is refused as the image it may be, in the
        // image's own words, as Infile is.
        if (outcome.read == ReadOutcome::too_large) {
            report_failure(ImageOutcome{ImageStatus::too_large}, outcome.palette_name);
        } else {
            // The overload for a ReadOutcome words the other read failures.
            report_failure(outcome.read, outcome.palette_name);
        }
        return true;
    case IndexStatus::palette_refused:
        report_palette_source(outcome.source, outcome.palette_name);
        return true;
    }
    return true;
}

} // namespace kit
