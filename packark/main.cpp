// Packark: builds a game's whole set of Taito F2 graphics data from one TOML
// manifest: the tile ROM and its chip files, the sprite ROM pair, the font
// file, the palettes, the tile-word maps, the backgrounds made from pictures
// and Tiled maps, and headers of the codes. It places every image, checks
// that none overlaps another, and writes nothing unless every check has
// passed; then it lists where each asset went.
#include "build.h"
#include "listing.h"
#include "manifest.h"
#include "options.h"
#include "profile_reader.h"
#include "reports.h"
#include "run_messages.h"
#include "screens.h"

#include "background_messages.h"
#include "console.h"
#include "lock.h"
#include "messages.h"
#include "names.h"
#include "rom_image.h"
#include "run_files.h"

#include <new>

namespace {

// The ROM files' buffers, zero at start: pages that no asset and no base
// reach are never written.
kit::RomImage<packark::all_spaces()> spaces;
std::array<std::array<std::uint8_t, kit::chip_size>, 4> chip_files;

packark::Manifest manifest;
packark::Build build{
    packark::rom_buffers(spaces, {chip_files[0], chip_files[1], chip_files[2], chip_files[3]})};
kit::MapFile map_input;

// The texts among the outputs, made once the codes are known.
void make_texts(const std::vector<packark::Output>& outputs) {
    build.c_header = packark::bytes_of_text(packark::c_header(manifest, build));
    build.asm_header = packark::bytes_of_text(packark::asm_header(manifest, build));
    build.depfile =
        packark::bytes_of_text(packark::make_rule(manifest, outputs, packark::inputs_read(build)));
}

// The files that the backgrounds' Tiled maps named, once read: none may
// be an output, nor, with a Make rule, a name Make cannot take.
bool report_inputs_read(const std::vector<packark::Output>& outputs, const std::string& depfile) {
    const std::vector<std::string> read = packark::inputs_read(build);
    using packark::report_failure;
    return report_failure(packark::find_same_file(read, outputs)) ||
           (!depfile.empty() && report_failure(packark::name_make_cannot_take(manifest, {}, read)));
}

// What indexing the images noted, on standard error, unless the run is
// quiet; never a failure, so that it reads as a step of the run.
bool report_notes(bool quiet) {
    if (!quiet) {
        for (const auto& [name, layers] : build.layer_notes) {
            kit::report_layers_not_converted(name, layers);
        }
        for (const auto& [name, notes] : build.notes) {
            kit::report_notes(notes, name.c_str());
        }
    }
    return true;
}

// Checks the manifest and everything it names, and writes the outputs only
// when every check has passed; each step prints why it stopped.
kit::RunOutcome pack(const packark::Options& options) {
    using packark::report_failure;
    const kit::RunFiles run_files;
    std::vector<packark::ScreenTable> screens;
    if (report_failure(packark::read_manifest_file(options.manifest, manifest), options.manifest) ||
        !packark::read_manifest_screens(manifest, screens)) {
        return kit::RunOutcome::failed;
    }
    if (!options.screens) {
        screens.clear();
    }
    const std::vector<packark::Output> outputs = packark::outputs_of(manifest, options.depfile);
    if (report_failure(packark::find_same_file(manifest, outputs)) ||
        report_failure(packark::check_outputs(outputs)) ||
        !packark::check_screen_files(manifest, outputs, screens) ||
        (!options.depfile.empty() &&
         report_failure(packark::name_make_cannot_take(manifest, outputs, {})))) {
        return kit::RunOutcome::failed;
    }
    // The ROM files stay locked from before their bases are read until the
    // last output is written, so that runs on one ROM take turns.
    kit::FileLocks locks;
    if (kit::report_failure(kit::lock_for_update(packark::updated_files(manifest), locks)) ||
        report_failure(packark::load_bases(manifest, build)) ||
        report_failure(packark::load_images(manifest, build)) ||
        report_failure(packark::load_backgrounds(manifest, build), manifest, build) ||
        report_failure(packark::load_objects(manifest, build), manifest, build) ||
        report_failure(packark::load_texts(manifest, build), manifest, build) ||
        !report_notes(options.quiet) || report_inputs_read(outputs, options.depfile) ||
        report_failure(packark::check_existing_outputs(outputs)) ||
        report_failure(packark::assign_banks(manifest, build), manifest) ||
        report_failure(packark::count_cells(manifest, build), manifest) ||
        report_failure(packark::place_assets(manifest, build), manifest, build) ||
        report_failure(packark::check_codes(manifest, build), manifest, build) ||
        report_failure(packark::convert_maps(manifest, build, map_input), manifest)) {
        return kit::RunOutcome::failed;
    }
    packark::encode_assets(manifest, build);
    if (report_failure(packark::make_text_maps(manifest, build), manifest, build)) {
        return kit::RunOutcome::failed;
    }
    make_texts(outputs);
    std::vector<packark::ScreenPicture> pictures;
    if (!packark::render_screens(manifest, build, screens, pictures) ||
        report_failure(packark::write_outputs(outputs, build, locks)) ||
        !packark::write_screens(pictures)) {
        return kit::RunOutcome::failed;
    }
    if (options.listing == "xml") {
        std::fputs(packark::xml_listing(manifest, outputs, build).c_str(), stdout);
    } else if (options.listing == "dat") {
        std::fputs(packark::dat_listing(manifest, outputs, build).c_str(), stdout);
    } else if (!options.quiet) {
        packark::print_listing(manifest, build);
    }
    if (options.checksums) {
        packark::print_checksums(outputs, build);
    }
    return kit::RunOutcome::done;
}

// Lists the kit's board profiles: "NAME  PALETTE  rotation R  DESCRIPTION".
kit::RunOutcome list_profiles() {
    const std::string folder = kit::profile_folder();
    const std::string text = packark::profiles_listing(folder);
    if (text.empty()) {
        std::fprintf(kit::message_stream(), "No board profiles are in %s.\n",
                     kit::printable_name(folder).c_str());
        return kit::RunOutcome::failed;
    }
    std::fputs(text.c_str(), stdout);
    return kit::RunOutcome::done;
}

} // namespace

int main(int argc, char** argv) {
    kit::use_binary_stdout();
    kit::send_messages_to(kit::MessageStream::standard_error);
    packark::Options options;
    const packark::OptionsOutcome command = packark::parse_options(argc, argv, options);
    if (packark::report_failure(command)) {
        return 1;
    }
    if (packark::print_answer(command)) {
        return 0;
    }
    if (options.profiles) {
        return kit::exit_status(list_profiles());
    }
    // The readers tell of memory they could not have; any other allocation
    // that fails is told of the manifest the run builds.
    try {
        return kit::exit_status(pack(options));
    } catch (const std::bad_alloc&) {
        kit::report_out_of_memory(options.manifest);
        return 1;
    }
}
