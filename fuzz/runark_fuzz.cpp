// Runark's whole run on a fuzzed image and character file; Runark has no
// offset, so the input's offset is not used.
#include "converter_run.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kit_fuzz::Converter runark = {&kit::character_kind, false};
    kit_fuzz::run_whole_conversion(runark, {data, size});
    return 0;
}
