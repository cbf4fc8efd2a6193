// Blitark's whole run on a fuzzed image, pair of ROM files and offset.
#include "converter_run.h"
#include "harness.h"
#include "sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr kit_fuzz::Converter blitark = {blitark::rom_half_size, 2, blitark::convert_sprites};
    kit_fuzz::run_converter(blitark, {data, size});
    return 0;
}
