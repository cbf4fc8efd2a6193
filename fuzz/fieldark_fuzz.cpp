// Fieldark's map loader and converter on a fuzzed map file and offset. A map
// that is written must hold, for each of its cells, the cell's value from the
// file, high byte first, with the offset added to the low byte; a refused map
// writes nothing.
#include "harness.h"
#include "map.h"

namespace {

fieldark::MapFile map_file;
fieldark::OutputWords words;

// The value byte `at` bytes into the cell area as the file holds it: only
// whole 16-bit words after the header are read, at most a full cell area.
std::uint8_t cell_byte(std::span<const std::uint8_t> map, std::size_t at) {
    const std::size_t after_header = map.size() - fieldark::header_bytes;
    const std::size_t readable =
        std::min(after_header - after_header % 2, fieldark::cell_area_bytes);
    return at < readable ? map[fieldark::header_bytes + at] : 0;
}

void check_words(std::span<const std::uint8_t> map, std::uint8_t offset, std::uint64_t count,
                 const kit_fuzz::Bytes& written) {
    kit_fuzz::require(written.size() == fieldark::word_bytes * count,
                      "the word map holds two bytes for each cell");
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t low = cell_byte(map, fieldark::cell_bytes * i);
        const std::uint8_t high = cell_byte(map, fieldark::cell_bytes * i + 1);
        kit_fuzz::require(written[2 * i] == high &&
                              written[2 * i + 1] == static_cast<std::uint8_t>(low + offset),
                          "each word is the cell's value with the offset added to its low byte");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kit_fuzz::map_offset_bytes) {
        return 0;
    }
    const std::uint8_t offset = data[0];
    const std::span<const std::uint8_t> map(data + 1, size - 1);
    const std::string infile = kit_fuzz::put_scratch_file("map.grd", map);
    const std::string outfile = kit_fuzz::scratch_path("words.bin");
    kit_fuzz::remove_scratch_file("words.bin");

    const fieldark::LoadOutcome loaded = fieldark::load_map(infile.c_str(), map_file);
    if (!fieldark::reported_load(loaded, infile)) {
        kit_fuzz::require(!kit_fuzz::file_exists(outfile), "a refused map writes nothing");
        return 0;
    }
    const fieldark::Conversion conversion =
        fieldark::convert_map(map_file, offset, words, outfile.c_str());
    if (fieldark::reported_conversion(conversion, infile, outfile)) {
        check_words(map, offset, conversion.cells, kit_fuzz::file_bytes(outfile));
    } else {
        kit_fuzz::require(!kit_fuzz::file_exists(outfile), "a refused map writes nothing");
    }
    return 0;
}
