// Showark: shows one screen as the board composes it, from a scene that
// names its parts (palette RAM, the tile, sprite and font spaces, the
// layers' maps and scrolls, the sprites), into a 320 x 224 picture; with
// --layers, each layer and the sprites alone beside it.
#include "command_line.h"
#include "compose.h"
#include "console.h"
#include "messages.h"
#include "names.h"
#include "output_set.h"
#include "program_help.h"
#include "scene.h"
#include "scene_parts.h"
#include "screen_picture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const banner = "Taito F2 screen composer.\n";
const char* const usage = "Command syntax is: Showark [options] Scene OUT";
const char* const arguments[] = {
    "Options, before the arguments:",
    "  --layers DIR   also each layer and the sprites alone: DIR/bg0, bg1, text, sprites",
    "  --scale N      each pixel N times as wide and tall, 1 to 8 (default 1)",
    "  --rotate 270   turned by 270 degrees clockwise, for a monitor standing on its side",
    "  --             ends the options",
    "Scene    the TOML file that names the screen's parts",
    "OUT      the picture to write, 320 x 224 pixels: .png or .pcx",
};
const kit::ProgramHelp help = {"showark", KIT_VERSION, banner, usage, arguments};

// Returns true when the command line was refused, after printing why. The scan's own failures are
// worded by the kit from the stored scan outcome, the others here from the word.
bool report_failure(const showark::CommandOutcome& outcome) {
    const std::string word = outcome.word == nullptr ? "" : kit::printable_name(outcome.word);
    switch (outcome.status) {
    case showark::CommandStatus::read:
        return false;
    case showark::CommandStatus::scan:
        return kit::report_failure(outcome.scan, kit::CommandWords{"showark", usage});
    case showark::CommandStatus::bad_scale:
        std::fprintf(kit::message_stream(), "%s is not a scale from 1 to %d.\n", word.c_str(),
                     showark::most_scale);
        return true;
    case showark::CommandStatus::bad_rotation:
        std::fprintf(kit::message_stream(), "%s is not a rotation showark makes (270).\n",
                     word.c_str());
        return true;
    }
    return true;
}

// One picture to write: its name and its bytes.
struct Written {
    // The name is owned here because the layer names are built in a loop and would be gone by the
    // time the files are checked and written.
    std::string name;
    kit::PictureBytes picture;
};

// Encodes one plane in memory and adds it to `written`; nothing reaches the disk yet. Empty bytes
// mean that the picture has too many colours for its format, and then nothing is added.
bool encode(const char* name, std::span<const std::uint16_t> places, const kit::PaletteRam& palette,
            const showark::Command& command, kit::PictureFormat format,
            std::vector<Written>& written) {
    Written out{name, kit::encode_screen(places, palette, command.scale, command.rotate, format)};
    if (out.picture.bytes.empty()) {
        std::fprintf(kit::message_stream(), "%s would need %zu colours; a PCX image holds 256.\n",
                     kit::printable_name(name).c_str(), out.picture.colours);
        return false;
    }
    written.push_back(std::move(out));
    return true;
}

// The pictures: the screen, then with --layers each layer and the sprites
// alone.
bool encode_pictures(const kit::Screen& screen, const kit::PaletteRam& palette,
                     const showark::Command& command, kit::PictureFormat format,
                     std::vector<Written>& written) {
    // The screen must be encoded first: show takes the first entry as OUT for its closing line.
    if (!encode(command.out, screen.composed, palette, command, format, written)) {
        return false;
    }
    if (command.layers == nullptr) {
        return true;
    }
    const std::string folder = command.layers;
    // Adds a slash only where one is missing: "pics" and "pics/" both give "pics/". An empty
    // folder stays empty, since a lone slash would point to the root directory.
    const std::string join = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // The table points at the planes instead of copying them; `screen` outlives the loop.
    const struct {
        const char* name;
        const std::vector<std::uint16_t>* plane;
    } layers[] = {{"bg0", &screen.bg0},
                  {"bg1", &screen.bg1},
                  {"text", &screen.text},
                  {"sprites", &screen.sprites}};
    for (const auto& layer : layers) {
        // Layers take their format from OUT's ending, as there is no option to choose another.
        const std::string name = join + layer.name + kit::picture_ending(format);
        if (!encode(name.c_str(), *layer.plane, palette, command, format, written)) {
            return false;
        }
    }
    return true;
}

// Compares the files to be written with the scene and its inputs, and with each other, and returns
// true when writing may go on. It must run before write_pictures, while a clash can still be
// refused with the inputs intact.
bool check_outputs(const showark::Scene& scene, std::span<const Written> written) {
    // These entries hold bare pointers into the strings of `scene` and `written`, so neither may
    // change while the lists are in use.
    std::vector<kit::RunFile> files = {{scene.name.c_str(), kit::FileRole::input}};
    for (const std::string* input : showark::scene_inputs(scene)) {
        files.push_back({input->c_str(), kit::FileRole::input});
    }
    std::vector<kit::PlannedOutput> outputs;
    for (const Written& out : written) {
        files.push_back({out.name.c_str(), kit::FileRole::output});
        outputs.push_back({out.name.c_str(), kit::OutputRole::picture});
    }
    // The second check runs only if the first found nothing, so one refusal is reported at a time.
    return !kit::report_failure(kit::find_same_files(files), files) &&
           !kit::report_foreign_output(outputs);
}

// Stages every picture before the single commit, so a picture that cannot be staged ends the run
// before any commit is made.
bool write_pictures(std::span<const Written> written) {
    kit::OutputSet set;
    for (const Written& out : written) {
        if (kit::report_failure(set.stage(out.name.c_str(), out.picture.bytes), out.name)) {
            return false;
        }
    }
    const kit::SetOutcome done = set.commit();
    // done.failed is used as an index into `written`, so pictures must be staged one for one and
    // in that order. The index is evaluated even on success, so `written` must not be empty;
    // encode_pictures sees to that by adding the screen.
    return !kit::report_failure(done.outcome, written[done.failed].name);
}

kit::RunOutcome show(int argc, char** argv) {
    showark::Command command;
    if (report_failure(showark::read_command(argc, argv, command))) {
        return kit::RunOutcome::failed;
    }
    // OUT's ending is checked before the scene is read, so a wrong name fails without loading
    // anything.
    const kit::PictureFormat format = kit::picture_format_of(command.out);
    if (format == kit::PictureFormat::unknown) {
        std::fprintf(kit::message_stream(), "%s must end in .png or .pcx.\n",
                     kit::printable_name(command.out).c_str());
        return kit::RunOutcome::failed;
    }
    showark::Scene scene;
    showark::LoadedScene loaded;
    // load_parts works from the scene that read_scene_file fills, so the order matters; it is
    // skipped if the reading fails.
    if (!showark::read_scene_file(command.scene, scene) || !showark::load_parts(scene, loaded)) {
        return kit::RunOutcome::failed;
    }
    const kit::Screen screen = kit::compose(loaded.parts, loaded.setup);
    std::vector<Written> written;
    // The order guards the user's files: everything is encoded first, then the names are checked,
    // and only then is anything written. A layer with too many colours therefore stops the run
    // before OUT is touched.
    if (!encode_pictures(screen, loaded.palette, command, format, written) ||
        !check_outputs(scene, written) || !write_pictures(written)) {
        return kit::RunOutcome::failed;
    }
    // The size and colour count are those of the encoded screen picture, not of a layer.
    const Written& out = written.front();
    std::printf("Showed %d %s on %d x %d pixels in %zu %s to %s.\n", screen.sprites_drawn,
                screen.sprites_drawn == 1 ? "sprite" : "sprites", out.picture.width,
                out.picture.height, out.picture.colours,
                out.picture.colours == 1 ? "colour" : "colours",
                kit::printable_name(out.name).c_str());
    return kit::RunOutcome::done;
}

} // namespace

int main(int argc, char** argv) {
    kit::use_binary_stdout();
    // Set before anything can fail, so that messages go to standard error and leave standard
    // output to the banner and the closing line.
    kit::send_messages_to(kit::MessageStream::standard_error);
    // A request for help ends the run here with success, before the banner is printed and the
    // arguments are read.
    if (kit::answered_help(argc, argv, help)) {
        return 0;
    }
    std::fputs(banner, stdout);
    return kit::exit_status(show(argc, argv));
}
