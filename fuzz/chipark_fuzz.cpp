// Chipark's whole run on a fuzzed image, ROM file and offset.
#include "converter_run.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kit_fuzz::Converter chipark = {&kit::tile_kind, true};
    kit_fuzz::run_whole_conversion(chipark, {data, size});
    return 0;
}
