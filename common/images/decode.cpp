#include "decode.h"

#include "access.h"
#include "pcx.h"
#include "png.h"

#include <new>
#include <vector>

namespace kit {

namespace {

// The largest image file that is read: far more than the largest image the
// kit decodes takes in any format.
constexpr std::uint64_t image_file_limit = 256u << 20;

} // namespace

bool has_image_signature(std::span<const std::uint8_t> file) {
    return has_png_signature(file) || has_pcx_signature(file);
}

namespace {

ImageOutcome decode_by_signature(std::span<const std::uint8_t> file, Image& image) {
    if (has_png_signature(file)) {
        return decode_png(file, image);
    }
    if (has_pcx_signature(file)) {
        return decode_pcx(file, image);
    }
    clear_image(image);
    return {ImageStatus::not_an_image};
}

} // namespace

// The decoders' buffers throw std::bad_alloc when the memory they ask for
// cannot be had; it stops here, as an outcome.
ImageOutcome decode_image(std::span<const std::uint8_t> file, Image& image) {
    try {
        return decode_by_signature(file, image);
    } catch (const std::bad_alloc&) {
        clear_image(image);
        return {ImageStatus::out_of_memory};
    }
}

ImageOutcome load_image_file(const char* name, Image& image) {
    std::vector<std::uint8_t> file;
    switch (read_whole_file(name, file, image_file_limit).outcome) {
    case ReadOutcome::ok:
        return decode_image(file, image);
    case ReadOutcome::missing:
    case ReadOutcome::cannot_open:
        return {ImageStatus::cannot_open};
    case ReadOutcome::too_large:
        return {ImageStatus::too_large};
    case ReadOutcome::out_of_memory:
        return {ImageStatus::out_of_memory};
    case ReadOutcome::not_a_file:
    case ReadOutcome::failed:
        break;
    }
    return {ImageStatus::cannot_read};
}

} // namespace kit
