// Chipark's whole run on a fuzzed image, ROM file and offset.
#include "converter_run.h"
#include "harness.h"
#include "tiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr kit_fuzz::Converter chipark = {chipark::rom_size, 1, chipark::convert_tiles};
    kit_fuzz::run_converter(chipark, {data, size});
    return 0;
}
