// Fieldark's map loader and converter on a fuzzed map file and offset. A map
// that is written must hold, for each of its cells, the cell's value from the
// file, high byte first, with the offset added to the low byte; a refused map
// writes nothing.
#include "gridwright.h"
#include "harness.h"
#include "replace.h"

namespace {

kit::MapFile map_file;
kit::MapWords words;

// The value byte `at` bytes into the cell area as the file holds it: only
// whole 16-bit words after the header are read, at most a full cell area.
std::uint8_t cell_byte(std::span<const std::uint8_t> map, std::size_t at) {
    const std::size_t after_header = map.size() - kit::map_header_bytes;
    const std::size_t readable =
        std::min(after_header - after_header % 2, kit::map_cell_area_bytes);
    return at < readable ? map[kit::map_header_bytes + at] : 0;
}

void check_words(std::span<const std::uint8_t> map, std::uint8_t offset, std::uint64_t count,
                 const kit_fuzz::Bytes& written) {
    kit_fuzz::require(written.size() == kit::map_word_bytes * count,
                      "the word map holds two bytes for each cell");
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t low = cell_byte(map, kit::map_cell_bytes * i);
        const std::uint8_t high = cell_byte(map, kit::map_cell_bytes * i + 1);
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

    if (kit::load_map(infile.c_str(), map_file) != kit::MapLoad::ok ||
        kit::map_cell_count(map_file) > kit::most_map_cells) {
        kit_fuzz::require(!kit_fuzz::file_exists(outfile), "a refused map writes nothing");
        return 0;
    }
    const std::uint64_t cells = kit::map_cell_count(map_file);
    const std::size_t count = static_cast<std::size_t>(cells);
    kit::fill_map_words(kit::map_cells(map_file), count, offset, words);
    const std::span<const std::uint8_t> written =
        std::span(words).first(kit::map_word_bytes * count);
    if (kit::write_file(outfile.c_str(), written) == kit::WriteOutcome::ok) {
        check_words(map, offset, cells, kit_fuzz::file_bytes(outfile));
    } else {
        kit_fuzz::require(!kit_fuzz::file_exists(outfile), "a failed write leaves no file");
    }
    return 0;
}
