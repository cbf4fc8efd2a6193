// Blitark's whole run on a fuzzed image, pair of ROM files and offset.
#include "converter_run.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kit_fuzz::Converter blitark = {&kit::sprite_kind, true};
    kit_fuzz::run_whole_conversion(blitark, {data, size});
    return 0;
}
