/*
 * Turns one fuzz input into scratch files and a ConverterRun that points at them, then looks at
 * the files again once kit::run_converter returns. The step it returns picks the check: done leads
 * to check_files_written, any other step to check_files_unchanged. The image and ROM buffers are
 * shared by successive runs, so they are cleared and the files laid out afresh before each one.
 */
#include "converter_run.h"

#include "harness.h"
#include "palette_file.h"
#include "rom_image.h"

#include <array>
#include <filesystem>
#include <string>

namespace kit_fuzz {

namespace {

// A kind's space must not exceed this, because run_whole_conversion takes that many bytes from the
// front of rom.
constexpr std::size_t largest_rom = 1048576;
constexpr int largest_file_count = 2;

kit::Image image;
std::array<std::uint8_t, largest_rom> rom;

const char* const rom_names[largest_file_count] = {"rom1.bin", "rom2.bin"};

// Every ROM file holds the fuzzed content, or none of them exists.
void lay_out_rom_files(const ConverterInput& input) {
    for (const char* name : rom_names) {
        if (input.rom_exists) {
            put_scratch_file(name, input.rom);
        } else {
            // A file left by an earlier input would otherwise be found by a run that is meant to
            // have no ROM.
            remove_scratch_file(name);
        }
    }
}

void check_files_unchanged(const ConverterInput& input, std::span<const kit::RomRegion> regions) {
    require(!file_exists(scratch_path("pal.bin")), "a refused run writes no palette file");
    for (const kit::RomRegion& region : regions) {
        if (input.rom_exists) {
            require(file_bytes(region.name) == Bytes(input.rom.begin(), input.rom.end()),
                    "a refused run leaves the ROM files as they were");
        } else {
            require(!file_exists(region.name), "a refused run creates no ROM file");
        }
    }
}

void check_files_written(const ConverterInput& input, std::span<const kit::RomRegion> regions) {
    const std::string palette_path = scratch_path("pal.bin");
    require(file_exists(palette_path) == input.palette_named,
            "the palette file is written exactly when it is named");
    if (input.palette_named) {
        require(std::filesystem::file_size(palette_path) == kit::palette_file_size,
                "the palette file holds 32 bytes");
    }
    for (const kit::RomRegion& region : regions) {
        require(std::filesystem::file_size(region.name) == region.length,
                "every ROM file is written back with exactly its length");
    }
}

} // namespace

void run_whole_conversion(const Converter& converter, std::span<const std::uint8_t> data) {
    const ConverterInput input = read_converter_input(data);
    const std::string image_path = put_scratch_file("image.pcx", input.image);
    lay_out_rom_files(input);
    // Both checks take the presence of pal.bin as this run's work, so an older one must go first.
    remove_scratch_file("pal.bin");

    // The regions are built from pointers into these strings, which therefore have to outlive the
    // run and the checks after it.
    const std::string paths[largest_file_count] = {
        scratch_path(rom_names[0]), scratch_path(rom_names[input.same_rom_file ? 0 : 1])};
    const kit::RomRegion all_regions[largest_file_count] = {
        kit::region_of(*converter.kind, paths[0].c_str(), 0),
        kit::region_of(*converter.kind, paths[1].c_str(), 1)};
    const auto regions = std::span(all_regions).first(converter.kind->files);

    // The palette name, when one is given.
    const std::string palette_path = scratch_path("pal.bin");
    const char* const palette_name = input.palette_named ? palette_path.c_str() : nullptr;

    // Without the clearing, a finding could depend on earlier inputs and not repeat from its own
    // bytes.
    image = {};
    rom.fill(0);
    const std::span<std::uint8_t> space = std::span(rom).first(converter.kind->space);
    // With a space of 65536 bytes, selector 65537 gives offset 0 and 0x80000000 gives 65536, the
    // first offset past the end.
    const std::int64_t start =
        converter.takes_offset ? offset_from(input.offset_selector, space.size()) : 0;
    const kit::ConverterRun run = {image_path.c_str(), start, regions, palette_name};
    if (kit::run_converter(*converter.kind, run, image, space).step == kit::ConverterStep::done) {
        check_files_written(input, regions);
    } else {
        check_files_unchanged(input, regions);
    }
}

} // namespace kit_fuzz
