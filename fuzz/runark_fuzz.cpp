// Runark's whole run on a fuzzed image and character file; Runark has no
// offset, so the input's offset is not used.
#include "converter_run.h"
#include "font.h"
#include "harness.h"

namespace {

int convert_font(const char* path, std::int64_t, kit::Image& image, std::span<std::uint8_t> font) {
    return runark::convert_font(path, image, font);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr kit_fuzz::Converter runark = {runark::font_size, 1, convert_font};
    kit_fuzz::run_converter(runark, {data, size});
    return 0;
}
