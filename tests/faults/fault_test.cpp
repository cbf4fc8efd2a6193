// The programs run against a file system that lets them down: a folder
// that does not exist, a target that may not be written, a device that takes
// no byte, a folder where a file belongs, an input that may not be read, and
// a disk that fills up in the middle of the write-back. Each run must say in
// one line what failed, end with status 1, and leave every file as it was,
// apart from the outputs written before the one that failed; no temporary
// file may be left behind.
#include "files.h"
#include "pcx_writer.h"
#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;
using Files = std::vector<std::pair<std::string, Bytes>>;

// A 32 x 16 image of distinct pixels with a palette of distinct colours, so
// that every output made from it differs from the patterned files it replaces.
Bytes art() {
    // 512 pixels, eight-bit values: the step of 7 is odd, so 256 pixels in a row run through all
    // 256 colour numbers before the sequence starts again.
    Bytes pixels(32 * 16);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The cast keeps the low byte. Pixel 0 becomes 3 and pixel 36 becomes 255; pixel 37 would
        // be 262 and wraps to 6.
        pixels[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // The index runs past 255, so the subtraction wraps and the cast takes it modulo 256.
        // Colour 0 is 255, 254, 253, and colour 85 is 0, 255, 254. The first byte of a colour
        // falls by 3 from one colour to the next, and as 3 and 256 share no factor, no two of the
        // 256 colours are the same.
        palette[i] = static_cast<std::uint8_t>(255 - i);
    }
    return testkit::pcx_256(32, 16, pixels, palette);
}

// The art in colours 0 to 15 alone, one bank of the palette, as a
// background takes it.
Bytes one_bank_art() {
    Bytes pixels(32 * 16);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The remainder keeps the pixels within 0 to 15: they start 3, 10, 1, 8. Since 7 and 16
        // share no factor, 16 pixels in a row use each of the 16 colours once, and a row of 32
        // holds the sequence twice, so the rows are alike.
        pixels[i] = static_cast<std::uint8_t>((i * 7 + 3) % 16);
    }
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // These are the same 256 colours as in art(). Colours 16 to 255 are filled in too,
        // although no pixel here uses them.
        palette[i] = static_cast<std::uint8_t>(255 - i);
    }
    return testkit::pcx_256(32, 16, pixels, palette);
}

// A Gridwright map of 4 x 2 cells: the dimensions at offsets 12 and 16, then
// 20-byte cells from offset 308, each starting with its value, low byte first.
Bytes map_of_eight_cells() {
    // 308 bytes of header and 8 cells of 20 bytes make 468 bytes. The pattern fills the header and
    // the cells alike, so whatever the next lines do not overwrite is arbitrary data.
    Bytes map = testkit::patterned_bytes(308 + 8 * 20, 20);
    const std::uint8_t dimensions[8] = {4, 0, 0, 0, 2, 0, 0, 0};
    // The two dimensions are 32-bit numbers, low byte first: 4 goes to offsets 12 to 15 and 2 to
    // offsets 16 to 19. Their product must stay equal to the number of cells allowed for in the
    // size above.
    std::copy(std::begin(dimensions), std::end(dimensions), map.begin() + 12);
    return map;
}

// What the cases of one program have in common. The cases point to these objects, and the test
// compares those pointers to tell which output stream a program reports on, so a case must point
// to the global itself and not to a copy.
struct Program {
    const char* path;
    // The exact text that must come first on standard output, even when the run fails. It is empty
    // for twinark, weavark and packark, for which the test expects no banner.
    std::string banner;
    Files files; // the inputs and outputs a run starts from
};

// The sizes matter to the disk cases further down. A disk of 1000 bytes holds the 32 bytes of the
// palette and 968 of the ROM, so the failure names tiles.rom; a disk of 16 bytes cannot hold even
// the palette, so it names pal.bin. This only works out because the palette is expected to reach
// the disk before the ROM.
const Program chipark{CHIPARK_PATH,
                      "PCX to Taito F2 tile converter.\n",
                      {{"art.pcx", art()},
                       {"tiles.rom", testkit::patterned_bytes(524288, 1)},
                       {"pal.bin", testkit::patterned_bytes(32, 2)}}};
// Two ROMs of 524288 bytes: a disk of 524288 + 1000 bytes takes the first one whole and fails 1000
// bytes into the second, while a disk of 1000 bytes already fails in the first.
const Program blitark{BLITARK_PATH,
                      "PCX to Taito F2 sprite converter.\n",
                      {{"art.pcx", art()},
                       {"rom1.bin", testkit::patterned_bytes(524288, 3)},
                       {"rom2.bin", testkit::patterned_bytes(524288, 4)},
                       {"pal.bin", testkit::patterned_bytes(32, 2)}}};
// The font has 4096 bytes, so a disk of 2000 bytes fills up inside it. With a palette named as
// well, a disk of 100 bytes takes the 32 bytes of the palette first and has 68 left for the font.
const Program runark{RUNARK_PATH,
                     "PCX to Taito F2 font converter.\n",
                     {{"art.pcx", art()},
                      {"font.bin", testkit::patterned_bytes(4096, 5)},
                      {"pal.bin", testkit::patterned_bytes(32, 2)}}};
// The four outputs have 131072 bytes each. A disk of 131072 + 65536 bytes therefore fills up
// halfway through the second output, and one of 3 * 131072 + 10 bytes has 10 bytes left for the
// fourth. Changing these sizes means changing those budgets too.
const Program twinark{TWINARK_PATH,
                      "",
                      {{"data.bin", testkit::patterned_bytes(300000, 6)},
                       {"odd1.bin", testkit::patterned_bytes(131072, 7)},
                       {"even1.bin", testkit::patterned_bytes(131072, 8)},
                       {"odd2.bin", testkit::patterned_bytes(131072, 9)},
                       {"even2.bin", testkit::patterned_bytes(131072, 10)}}};
// words.bin starts with 16 bytes, two for each of the eight cells; the disk cases allow 8 bytes,
// half of that.
const Program fieldark{
    FIELDARK_PATH,
    "Gridwright to Taito F2 map converter.\n",
    {{"map.grd", map_of_eight_cells()}, {"words.bin", testkit::patterned_bytes(16, 11)}}};

// out.png, the picture that the cases ask for, is not laid out. A failed run that leaves one
// behind, whole or in part, is therefore reported as a new file.
const Program viewark{
    VIEWARK_PATH, "Taito F2 ROM viewer.\n", {{"tiles.rom", testkit::patterned_bytes(65536, 14)}}};
// image.rom starts with 1000 bytes, far fewer than the 524288 that the four chips hold together,
// so an output written by mistake would differ in size as well as in content.
const Program weavark{WEAVARK_PATH,
                      "",
                      {{"odd1.rom", testkit::patterned_bytes(131072, 15)},
                       {"even1.rom", testkit::patterned_bytes(131072, 16)},
                       {"odd2.rom", testkit::patterned_bytes(131072, 17)},
                       {"even2.rom", testkit::patterned_bytes(131072, 18)},
                       {"image.rom", testkit::patterned_bytes(1000, 19)}}};

// The picture is the one with colours 0 to 15 alone. The map and the palette are laid out with old
// content so that a failure in the ROM can be seen to leave them untouched.
const Program scenark{SCENARK_PATH,
                      "Picture and Tiled map to Taito F2 background converter.\n",
                      {{"art.pcx", one_bank_art()},
                       {"tiles.rom", testkit::patterned_bytes(524288, 21)},
                       {"layer.map", testkit::patterned_bytes(64, 22)},
                       {"pal.bin", testkit::patterned_bytes(32, 23)}}};

// The outputs are the two ROMs, the objects and the palette, and all four exist before the run.
// None of the cases for this program lists a written file, so after a failure each of them must
// still hold its old bytes.
const Program objark{OBJARK_PATH,
                     "Sheet to Taito F2 sprite object converter.\n",
                     {{"art.pcx", one_bank_art()},
                      {"rom1.bin", testkit::patterned_bytes(524288, 24)},
                      {"rom2.bin", testkit::patterned_bytes(524288, 25)},
                      {"hero.obj", testkit::patterned_bytes(64, 26)},
                      {"pal.bin", testkit::patterned_bytes(32, 27)}}};

// A manifest that puts the art's tiles into `rom`.
testkit::Bytes manifest_to(const std::string& rom) {
    // The name goes between the quotes as it stands, with no escaping, so `rom` must hold no quote
    // and no backslash. The image name is fixed, which is why a folder that uses such a manifest
    // must also hold art.pcx.
    const std::string text =
        "[tiles]\nrom = \"" + rom + "\"\n[[tiles.asset]]\nname = \"a\"\nimage = \"art.pcx\"\n";
    return testkit::Bytes(text.begin(), text.end());
}

const Program packark{PACKARK_PATH,
                      "",
                      {{"art.pcx", art()},
                       {"t.rom", testkit::patterned_bytes(524288, 20)},
                       {"game.toml", manifest_to("t.rom")},
                       {"inside.toml", manifest_to("art.pcx/t.rom")},
                       {"folder.toml", manifest_to("folder")},
                       {"full.toml", manifest_to("/dev/full")},
                       {"locked.toml", manifest_to("locked.rom")}}};

// One run with one fault. The table below fills it with designated initialisers, which must follow
// the order of the fields here, so moving a field means reordering the entries that use it. Fields
// with a default may be left out, and a case that leaves out `written` demands that the whole
// folder stays as it was.
struct FaultCase {
    // Becomes the last part of the test's name, so it must be unique in the table and consist of
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    const Program* program;
    // Passed on unchanged, an empty argument included, as in ChiparkRomWithoutAName. Relative
    // names refer to the folder that lay_out fills for the case.
    std::vector<std::string> args;
    // Compared as a whole, line end included, so a second line or a longer explanation fails the
    // test.
    std::string message; // the line printed after the banner
    // The outputs written although the run failed (the files of the set,
    // when only a device written after them fails), and the run without
    // the fault that shows what they hold then (the same arguments when
    // empty).
    std::vector<std::string> written = {};
    // Needed where the arguments themselves carry the fault. ChiparkPaletteOnAFullDevice names
    // /dev/full as its palette, so its clean run leaves the palette out and shows what tiles.rom
    // must hold. It has no effect while `written` is empty.
    std::vector<std::string> clean_args = {};
    // The disk takes this many bytes, then fails a write, or first its flush.
    std::optional<std::size_t> disk_space = std::nullopt;
    // Has an effect only together with `disk_space`. It makes the preloaded library accept the
    // write that does not fit and report ENOSPC at the flush or the close, so a program that
    // checks its writes alone would miss the failure.
    bool full_at_flush = false;
    // Must be one of the files laid out for the program, since changing the permissions of a
    // missing file throws.
    const char* unreadable = nullptr;    // a file that may not be read during the run
    // Must be a name that is not laid out, because creating a link over an existing file fails.
    const char* loop_of_links = nullptr; // a name that leads round a loop of links during the run
    // Like the loop of links, this is a name that does not exist yet. Opening such a FIFO for
    // reading in the usual way waits for a writer, so a program that does not refuse it in time
    // hangs instead of failing.
    const char* fifo = nullptr;          // a FIFO, with no writer, during the run
};

// GoogleTest finds this function by the type of its argument and uses it to show the parameter of
// a test; without it, it would print the bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

// An input that is a folder is there but is no file to read, on any system.
const std::string input_folder_message = "Unable to read folder\n";

// Holds the complete argument list, so the input comes first and the outputs follow at 1 to 4. It
// is defined above the table because the table copies it while it is being initialised, and
// globals in one source file are initialised in the order of their definition.
const std::vector<std::string> twinark_outputs = {"data.bin", "odd1.bin", "even1.bin", "odd2.bin",
                                                  "even2.bin"};

// The Twinark arguments with output `index` (1 to 4) named `name`.
std::vector<std::string> twinark_with(std::size_t index, const std::string& name) {
    // A copy, so that one case's change does not reach the others. Index 0 replaces the input, as
    // the cases with a folder or a FIFO for input do; an index above 4 would write outside the
    // vector.
    std::vector<std::string> args = twinark_outputs;
    args[index] = name;
    return args;
}

// An entry is a run, the line it must print and at most one kind of fault; a fault that is only a
// bad name needs nothing beyond `args`. For /dev/full, `written` lists what must have changed all
// the same. Twinark's cases list outputs after the failing one too: with the first output on the
// device, the second, third and fourth must still be written. BlitarkPaletteOnAFullDevice lists
// rom1.bin alone, which demands that rom2.bin keeps its old bytes.
const FaultCase fault_cases[] = {
    // Chipark: Offset Infile Rom [Palette]
    {.name = "ChiparkRomInAMissingFolder",
     .program = &chipark,
     .args = {"0", "art.pcx", "absent/tiles.rom"},
     .message = "Unable to create absent/tiles.rom\n"},
    {.name = "ChiparkPaletteInAMissingFolder",
     .program = &chipark,
     .args = {"0", "art.pcx", "tiles.rom", "absent/pal.bin"},
     .message = "Unable to create absent/pal.bin\n"},
    {.name = "ChiparkReadOnlyRom",
     .program = &chipark,
     .args = {"0", "art.pcx", "locked.rom"},
     .message = "Unable to create locked.rom\n"},
    {.name = "ChiparkRomWithoutAName",
     .program = &chipark,
     .args = {"0", "art.pcx", ""},
     .message = "Unable to create \n"},
    {.name = "ChiparkRomOnAFullDevice",
     .program = &chipark,
     .args = {"0", "art.pcx", "/dev/full"},
     .message = "Unable to write /dev/full\n"},
    {.name = "ChiparkPaletteOnAFullDevice",
     .program = &chipark,
     .args = {"0", "art.pcx", "tiles.rom", "/dev/full"},
     .message = "Unable to write /dev/full\n",
     .written = {"tiles.rom"},
     .clean_args = {"0", "art.pcx", "tiles.rom"}},
    {.name = "ChiparkRomIsAFolder",
     .program = &chipark,
     .args = {"0", "art.pcx", "folder"},
     .message = "Unable to read folder\n"},
    {.name = "ChiparkPaletteIsAFolder",
     .program = &chipark,
     .args = {"0", "art.pcx", "tiles.rom", "folder"},
     .message = "Unable to create folder\n"},
    {.name = "ChiparkImageIsAFolder",
     .program = &chipark,
     .args = {"0", "folder", "tiles.rom"},
     .message = input_folder_message},
    {.name = "ChiparkUnreadableImage",
     .program = &chipark,
     .args = {"0", "art.pcx", "tiles.rom"},
     .message = "Unable to open art.pcx\n",
     .unreadable = "art.pcx"},
    {.name = "ChiparkUnreadableRom",
     .program = &chipark,
     .args = {"0", "art.pcx", "tiles.rom"},
     .message = "Unable to read tiles.rom\n",
     .unreadable = "tiles.rom"},
    {.name = "ChiparkRomIsAFifo",
     .program = &chipark,
     .args = {"0", "art.pcx", "pipe.rom"},
     .message = "Unable to read pipe.rom\n",
     .fifo = "pipe.rom"},
    {.name = "ChiparkImageIsAFifo",
     .program = &chipark,
     .args = {"0", "pipe.pcx", "tiles.rom"},
     .message = "Unable to read pipe.pcx\n",
     .fifo = "pipe.pcx"},
    {.name = "ChiparkDiskFillsDuringTheRom",
     .program = &chipark,
     .args = {"0", "art.pcx", "tiles.rom"},
     .message = "Unable to write tiles.rom\n",
     .disk_space = 100000},
    {.name = "ChiparkDiskFillsAfterThePalette",
     .program = &chipark,
     .args = {"0", "art.pcx", "tiles.rom", "pal.bin"},
     .message = "Unable to write tiles.rom\n",
     .disk_space = 1000},
    {.name = "ChiparkDiskFillsAtTheFlushOfThePalette",
     .program = &chipark,
     .args = {"0", "art.pcx", "tiles.rom", "pal.bin"},
     .message = "Unable to write pal.bin\n",
     .disk_space = 16,
     .full_at_flush = true},

    // Blitark: Offset Infile Rom1 Rom2 [Palette]
    {.name = "BlitarkRom2InAMissingFolder",
     .program = &blitark,
     .args = {"0", "art.pcx", "rom1.bin", "absent/rom2.bin"},
     .message = "Unable to create absent/rom2.bin\n"},
    {.name = "BlitarkReadOnlyRom1",
     .program = &blitark,
     .args = {"0", "art.pcx", "locked.rom", "rom2.bin"},
     .message = "Unable to create locked.rom\n"},
    {.name = "BlitarkRom1OnAFullDevice",
     .program = &blitark,
     .args = {"0", "art.pcx", "/dev/full", "rom2.bin"},
     .message = "Unable to write /dev/full\n"},
    {.name = "BlitarkRom2OnAFullDevice",
     .program = &blitark,
     .args = {"0", "art.pcx", "rom1.bin", "/dev/full"},
     .message = "Unable to write /dev/full\n",
     .written = {"rom1.bin"},
     .clean_args = {"0", "art.pcx", "rom1.bin", "rom2.bin"}},
    {.name = "BlitarkPaletteOnAFullDevice",
     .program = &blitark,
     .args = {"0", "art.pcx", "rom1.bin", "rom2.bin", "/dev/full"},
     .message = "Unable to write /dev/full\n",
     .written = {"rom1.bin"},
     .clean_args = {"0", "art.pcx", "rom1.bin", "rom2.bin"}},
    {.name = "BlitarkRom2IsAFolder",
     .program = &blitark,
     .args = {"0", "art.pcx", "rom1.bin", "folder"},
     .message = "Unable to read folder\n"},
    {.name = "BlitarkImageIsAFolder",
     .program = &blitark,
     .args = {"0", "folder", "rom1.bin", "rom2.bin"},
     .message = input_folder_message},
    {.name = "BlitarkUnreadableImage",
     .program = &blitark,
     .args = {"0", "art.pcx", "rom1.bin", "rom2.bin"},
     .message = "Unable to open art.pcx\n",
     .unreadable = "art.pcx"},
    {.name = "BlitarkUnreadableRom2",
     .program = &blitark,
     .args = {"0", "art.pcx", "rom1.bin", "rom2.bin"},
     .message = "Unable to read rom2.bin\n",
     .unreadable = "rom2.bin"},
    {.name = "BlitarkRom1IsAFifo",
     .program = &blitark,
     .args = {"0", "art.pcx", "pipe.rom", "rom2.bin"},
     .message = "Unable to read pipe.rom\n",
     .fifo = "pipe.rom"},
    {.name = "BlitarkDiskFillsDuringRom2",
     .program = &blitark,
     .args = {"0", "art.pcx", "rom1.bin", "rom2.bin"},
     .message = "Unable to write rom2.bin\n",
     .disk_space = 524288 + 1000},
    {.name = "BlitarkDiskFillsAtTheFlushOfRom1",
     .program = &blitark,
     .args = {"0", "art.pcx", "rom1.bin", "rom2.bin"},
     .message = "Unable to write rom1.bin\n",
     .disk_space = 1000,
     .full_at_flush = true},

    // Runark: Infile OutFile [Palette]
    {.name = "RunarkFontInAMissingFolder",
     .program = &runark,
     .args = {"art.pcx", "absent/font.bin"},
     .message = "Unable to create absent/font.bin\n"},
    {.name = "RunarkReadOnlyFont",
     .program = &runark,
     .args = {"art.pcx", "locked.rom"},
     .message = "Unable to create locked.rom\n"},
    {.name = "RunarkFontOnAFullDevice",
     .program = &runark,
     .args = {"art.pcx", "/dev/full"},
     .message = "Unable to write /dev/full\n"},
    {.name = "RunarkPaletteOnAFullDevice",
     .program = &runark,
     .args = {"art.pcx", "font.bin", "/dev/full"},
     .message = "Unable to write /dev/full\n",
     .written = {"font.bin"},
     .clean_args = {"art.pcx", "font.bin"}},
    {.name = "RunarkFontIsAFolder",
     .program = &runark,
     .args = {"art.pcx", "folder"},
     .message = "Unable to read folder\n"},
    {.name = "RunarkImageIsAFolder",
     .program = &runark,
     .args = {"folder", "font.bin"},
     .message = input_folder_message},
    {.name = "RunarkUnreadableImage",
     .program = &runark,
     .args = {"art.pcx", "font.bin"},
     .message = "Unable to open art.pcx\n",
     .unreadable = "art.pcx"},
    {.name = "RunarkUnreadableFont",
     .program = &runark,
     .args = {"art.pcx", "font.bin"},
     .message = "Unable to read font.bin\n",
     .unreadable = "font.bin"},
    {.name = "RunarkFontIsAFifo",
     .program = &runark,
     .args = {"art.pcx", "pipe.rom"},
     .message = "Unable to read pipe.rom\n",
     .fifo = "pipe.rom"},
    {.name = "RunarkDiskFillsDuringTheFont",
     .program = &runark,
     .args = {"art.pcx", "font.bin"},
     .message = "Unable to write font.bin\n",
     .disk_space = 2000},
    {.name = "RunarkDiskFillsAfterThePalette",
     .program = &runark,
     .args = {"art.pcx", "font.bin", "pal.bin"},
     .message = "Unable to write font.bin\n",
     .disk_space = 100},

    // Twinark: Infile OddRom1 EvenRom1 OddRom2 EvenRom2
    {.name = "TwinarkOddRom2InAMissingFolder",
     .program = &twinark,
     .args = twinark_with(3, "absent/odd2.bin"),
     .message = "Unable to create absent/odd2.bin\n"},
    {.name = "TwinarkReadOnlyEvenRom2",
     .program = &twinark,
     .args = twinark_with(4, "locked.rom"),
     .message = "Unable to create locked.rom\n"},
    {.name = "TwinarkOddRom1OnAFullDevice",
     .program = &twinark,
     .args = twinark_with(1, "/dev/full"),
     .message = "Unable to write /dev/full\n",
     .written = {"even1.bin", "odd2.bin", "even2.bin"},
     .clean_args = twinark_outputs},
    {.name = "TwinarkEvenRom1OnAFullDevice",
     .program = &twinark,
     .args = twinark_with(2, "/dev/full"),
     .message = "Unable to write /dev/full\n",
     .written = {"odd1.bin", "odd2.bin", "even2.bin"},
     .clean_args = twinark_outputs},
    {.name = "TwinarkOddRom2OnAFullDevice",
     .program = &twinark,
     .args = twinark_with(3, "/dev/full"),
     .message = "Unable to write /dev/full\n",
     .written = {"odd1.bin", "even1.bin", "even2.bin"},
     .clean_args = twinark_outputs},
    {.name = "TwinarkEvenRom2OnAFullDevice",
     .program = &twinark,
     .args = twinark_with(4, "/dev/full"),
     .message = "Unable to write /dev/full\n",
     .written = {"odd1.bin", "even1.bin", "odd2.bin"},
     .clean_args = twinark_outputs},
    {.name = "TwinarkEvenRom1IsAFolder",
     .program = &twinark,
     .args = twinark_with(2, "folder"),
     .message = "Unable to create folder\n"},
    {.name = "TwinarkInputIsAFolder",
     .program = &twinark,
     .args = twinark_with(0, "folder"),
     .message = input_folder_message},
    {.name = "TwinarkUnreadableInput",
     .program = &twinark,
     .args = twinark_outputs,
     .message = "Unable to open data.bin\n",
     .unreadable = "data.bin"},
    {.name = "TwinarkInputIsAFifo",
     .program = &twinark,
     .args = twinark_with(0, "pipe.bin"),
     .message = "Unable to read pipe.bin\n",
     .fifo = "pipe.bin"},
    {.name = "TwinarkDiskFillsDuringEvenRom1",
     .program = &twinark,
     .args = twinark_outputs,
     .message = "Unable to write even1.bin\n",
     .disk_space = 131072 + 65536},
    {.name = "TwinarkDiskFillsAtTheFlushOfEvenRom2",
     .program = &twinark,
     .args = twinark_outputs,
     .message = "Unable to write even2.bin\n",
     .disk_space = 3 * 131072 + 10,
     .full_at_flush = true},

    // Fieldark: Offset Infile Outfile
    {.name = "FieldarkOutfileInAMissingFolder",
     .program = &fieldark,
     .args = {"0", "map.grd", "absent/words.bin"},
     .message = "Unable to create absent/words.bin\n"},
    {.name = "FieldarkReadOnlyOutfile",
     .program = &fieldark,
     .args = {"0", "map.grd", "locked.rom"},
     .message = "Unable to create locked.rom\n"},
    {.name = "FieldarkOutfileOnAFullDevice",
     .program = &fieldark,
     .args = {"0", "map.grd", "/dev/full"},
     .message = "Unable to write /dev/full\n"},
    {.name = "FieldarkOutfileIsAFolder",
     .program = &fieldark,
     .args = {"0", "map.grd", "folder"},
     .message = "Unable to create folder\n"},
    {.name = "FieldarkMapIsAFolder",
     .program = &fieldark,
     .args = {"0", "folder", "words.bin"},
     .message = input_folder_message},
    {.name = "FieldarkUnreadableMap",
     .program = &fieldark,
     .args = {"0", "map.grd", "words.bin"},
     .message = "Unable to open map.grd\n",
     .unreadable = "map.grd"},
    {.name = "FieldarkMapIsAFifo",
     .program = &fieldark,
     .args = {"0", "pipe.grd", "words.bin"},
     .message = "Unable to read pipe.grd\n",
     .fifo = "pipe.grd"},
    {.name = "FieldarkOutfileIsALoopOfLinks",
     .program = &fieldark,
     .args = {"0", "map.grd", "loop.bin"},
     .message = "Unable to create loop.bin\n",
     .loop_of_links = "loop.bin"},
    {.name = "FieldarkDiskFillsDuringTheOutfile",
     .program = &fieldark,
     .args = {"0", "map.grd", "words.bin"},
     .message = "Unable to write words.bin\n",
     .disk_space = 8},
    {.name = "FieldarkDiskFillsAtTheFlushOfTheOutfile",
     .program = &fieldark,
     .args = {"0", "map.grd", "words.bin"},
     .message = "Unable to write words.bin\n",
     .disk_space = 8,
     .full_at_flush = true},

    // Viewark: Kind Rom... Picture
    {.name = "ViewarkPictureInAMissingFolder",
     .program = &viewark,
     .args = {"tiles", "tiles.rom", "absent/out.png"},
     .message = "Unable to create absent/out.png\n"},
    {.name = "ViewarkPictureIsAFolder",
     .program = &viewark,
     .args = {"tiles", "tiles.rom", "folder.png"},
     .message = "Unable to create folder.png\n"},
    {.name = "ViewarkRomIsAFolder",
     .program = &viewark,
     .args = {"tiles", "folder", "out.png"},
     .message = input_folder_message},
    {.name = "ViewarkRomIsAFifo",
     .program = &viewark,
     .args = {"tiles", "pipe.rom", "out.png"},
     .message = "Unable to read pipe.rom\n",
     .fifo = "pipe.rom"},
    {.name = "ViewarkUnreadableRom",
     .program = &viewark,
     .args = {"tiles", "tiles.rom", "out.png"},
     .message = "Unable to open tiles.rom\n",
     .unreadable = "tiles.rom"},
    {.name = "ViewarkDiskFillsDuringThePicture",
     .program = &viewark,
     .args = {"tiles", "tiles.rom", "out.png"},
     .message = "Unable to write out.png\n",
     .disk_space = 100},

    // Weavark: OddRom1 EvenRom1 OddRom2 EvenRom2 Outfile
    {.name = "WeavarkOutfileInAMissingFolder",
     .program = &weavark,
     .args = {"odd1.rom", "even1.rom", "odd2.rom", "even2.rom", "absent/image.rom"},
     .message = "Unable to create absent/image.rom\n"},
    {.name = "WeavarkReadOnlyOutfile",
     .program = &weavark,
     .args = {"odd1.rom", "even1.rom", "odd2.rom", "even2.rom", "locked.rom"},
     .message = "Unable to create locked.rom\n"},
    {.name = "WeavarkOutfileOnAFullDevice",
     .program = &weavark,
     .args = {"odd1.rom", "even1.rom", "odd2.rom", "even2.rom", "/dev/full"},
     .message = "Unable to write /dev/full\n"},
    {.name = "WeavarkOutfileIsAFolder",
     .program = &weavark,
     .args = {"odd1.rom", "even1.rom", "odd2.rom", "even2.rom", "folder"},
     .message = "Unable to create folder\n"},
    {.name = "WeavarkChipIsAFolder",
     .program = &weavark,
     .args = {"odd1.rom", "folder", "odd2.rom", "even2.rom", "image.rom"},
     .message = input_folder_message},
    {.name = "WeavarkChipIsAFifo",
     .program = &weavark,
     .args = {"odd1.rom", "even1.rom", "pipe.rom", "even2.rom", "image.rom"},
     .message = "Unable to read pipe.rom\n",
     .fifo = "pipe.rom"},
    {.name = "WeavarkUnreadableChip",
     .program = &weavark,
     .args = {"odd1.rom", "even1.rom", "odd2.rom", "even2.rom", "image.rom"},
     .message = "Unable to open odd1.rom\n",
     .unreadable = "odd1.rom"},
    {.name = "WeavarkDiskFillsDuringTheOutfile",
     .program = &weavark,
     .args = {"odd1.rom", "even1.rom", "odd2.rom", "even2.rom", "image.rom"},
     .message = "Unable to write image.rom\n",
     .disk_space = 1000},

    // Scenark: Offset Infile Rom Mapfile [Palettes]; its outputs are written
    // as one set, so that a failure leaves every one as it was.
    {.name = "ScenarkMapInAMissingFolder",
     .program = &scenark,
     .args = {"0", "art.pcx", "tiles.rom", "absent/layer.map"},
     .message = "Unable to create absent/layer.map\n"},
    {.name = "ScenarkReadOnlyRom",
     .program = &scenark,
     .args = {"0", "art.pcx", "locked.rom", "layer.map"},
     .message = "Unable to create locked.rom\n"},
    {.name = "ScenarkMapIsAFolder",
     .program = &scenark,
     .args = {"0", "art.pcx", "tiles.rom", "folder"},
     .message = "Unable to create folder\n"},
    {.name = "ScenarkPictureIsAFolder",
     .program = &scenark,
     .args = {"0", "folder", "tiles.rom", "layer.map"},
     .message = input_folder_message},
    {.name = "ScenarkPictureIsAFifo",
     .program = &scenark,
     .args = {"0", "pipe.pcx", "tiles.rom", "layer.map"},
     .message = "Unable to read pipe.pcx\n",
     .fifo = "pipe.pcx"},
    {.name = "ScenarkRomIsAFolder",
     .program = &scenark,
     .args = {"0", "art.pcx", "folder", "layer.map"},
     .message = input_folder_message},
    {.name = "ScenarkUnreadablePicture",
     .program = &scenark,
     .args = {"0", "art.pcx", "tiles.rom", "layer.map"},
     .message = "Unable to open art.pcx\n",
     .unreadable = "art.pcx"},
    {.name = "ScenarkDiskFillsDuringTheRom",
     .program = &scenark,
     .args = {"0", "art.pcx", "tiles.rom", "layer.map", "pal.bin"},
     .message = "Unable to write tiles.rom\n",
     .disk_space = 1000},

    // Objark: Offset Sheet Rom1 Rom2 Objects [Palette]; its outputs are
    // written as one set, so that a failure leaves every one as it was.
    {.name = "ObjarkObjectsInAMissingFolder",
     .program = &objark,
     .args = {"128", "art.pcx", "rom1.bin", "rom2.bin", "absent/hero.obj"},
     .message = "Unable to create absent/hero.obj\n"},
    {.name = "ObjarkReadOnlyRom",
     .program = &objark,
     .args = {"128", "art.pcx", "locked.rom", "rom2.bin", "hero.obj"},
     .message = "Unable to create locked.rom\n"},
    {.name = "ObjarkSheetIsAFolder",
     .program = &objark,
     .args = {"128", "folder", "rom1.bin", "rom2.bin", "hero.obj"},
     .message = input_folder_message},
    {.name = "ObjarkSheetIsAFifo",
     .program = &objark,
     .args = {"128", "pipe.pcx", "rom1.bin", "rom2.bin", "hero.obj"},
     .message = "Unable to read pipe.pcx\n",
     .fifo = "pipe.pcx"},
    {.name = "ObjarkUnreadableSheet",
     .program = &objark,
     .args = {"128", "art.pcx", "rom1.bin", "rom2.bin", "hero.obj"},
     .message = "Unable to open art.pcx\n",
     .unreadable = "art.pcx"},
    {.name = "ObjarkDiskFillsDuringTheFirstRom",
     .program = &objark,
     .args = {"128", "art.pcx", "rom1.bin", "rom2.bin", "hero.obj", "pal.bin"},
     .message = "Unable to write rom1.bin\n",
     .disk_space = 1000},

    // Packark: Manifest (each manifest of the folder puts the art in one ROM;
    // packark makes the folders a ROM needs)
    {.name = "PackarkRomInsideAFile",
     .program = &packark,
     .args = {"inside.toml"},
     .message = "Unable to create art.pcx/t.rom\n"},
    {.name = "PackarkReadOnlyRom",
     .program = &packark,
     .args = {"locked.toml"},
     .message = "Unable to create locked.rom\n"},
    {.name = "PackarkRomOnAFullDevice",
     .program = &packark,
     .args = {"full.toml"},
     .message = "Unable to write /dev/full\n"},
    {.name = "PackarkRomIsAFolder",
     .program = &packark,
     .args = {"folder.toml"},
     .message = "Unable to create folder\n"},
    {.name = "PackarkManifestIsAFolder",
     .program = &packark,
     .args = {"folder"},
     .message = input_folder_message},
    {.name = "PackarkManifestIsAFifo",
     .program = &packark,
     .args = {"pipe.toml"},
     .message = "Unable to read pipe.toml\n",
     .fifo = "pipe.toml"},
    {.name = "PackarkUnreadableManifest",
     .program = &packark,
     .args = {"game.toml"},
     .message = "Unable to open game.toml\n",
     .unreadable = "game.toml"},
    {.name = "PackarkDiskFillsDuringTheRom",
     .program = &packark,
     .args = {"game.toml"},
     .message = "Unable to write t.rom\n",
     .disk_space = 1000},
};

// Every case's folder: the program's own files, a folder holding a file, and
// a file that nobody may write (`unlock` lets it go with its folder again:
// Windows removes no read-only file).
void lay_out(const fs::path& dir, const Program& program) {
    // The same program gives the same files each time, which expected_after relies on when it
    // fills a second folder for its clean run.
    for (const auto& [name, bytes] : program.files) {
        testkit::write_bytes(dir / name, bytes);
    }
    fs::create_directory(dir / "folder");
    // A second folder whose name ends like a picture, for the viewark case that names a folder as
    // its output.
    fs::create_directory(dir / "folder.png");
    // A file inside makes sure that the folder is not empty: a program that removed or replaced
    // the folder would have to take this file with it.
    testkit::write_bytes(dir / "folder" / "kept.bin", testkit::patterned_bytes(8, 12));
    testkit::write_bytes(dir / "locked.rom", testkit::patterned_bytes(1000, 13));
    // Comes after the write, which the new permissions would refuse. With no option given, the
    // call replaces the old permissions, so that reading is left to everybody and writing to
    // nobody.
    fs::permissions(dir / "locked.rom",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// Must be called before the TempDir that holds the folder goes out of scope, and after the last
// run in it, since from then on locked.rom can be written.
void unlock(const fs::path& dir) {
    // The `add` option keeps the read permissions and adds the owner's right to write; without it
    // the file would be left with that right alone.
    fs::permissions(dir / "locked.rom", fs::perms::owner_write, fs::perm_options::add);
}

// Why this system lets every file be read whatever its permission bits say,
// or nothing when it does not.
std::string why_every_file_is_readable() {
#ifdef _WIN32
    return "Windows has no permission bit that keeps a file's owner from reading it";
#else
    // The effective user decides, as it does when a file is opened. The caller takes an empty
    // string as leave to run the case.
    return geteuid() == 0
               ? "running as root, which may read a file whatever its permission bits say"
               : "";
#endif
}

// The command that runs the program on a disk that fills up: the stand-in
// for the disk is preloaded into it. A sanitizer runtime that is not the
// first library loaded must be told that this is wanted.
std::vector<std::string> on_full_disk(const FaultCase& c) {
    // May be null when the variable is not set. A std::string must not be made from a null
    // pointer, hence the choice of an empty text below.
    const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
    // `env` takes the leading NAME=VALUE words as variables and the first word without an equals
    // sign as the program, so the order matters and the test process itself stays unlimited.
    // BlitarkDiskFillsDuringRom2 gives KIT_DISK_SPACE=525288 and KIT_DISK_FULL_SHOWS=write; the
    // library compares that last value with "flush" alone. Options already in ASAN_OPTIONS are
    // kept, and the added one follows after a colon. The caller must have checked that
    // `disk_space` holds a value.
    std::vector<std::string> command = {
        "LD_PRELOAD=" DISK_FULL_SHIM, "KIT_DISK_SPACE=" + std::to_string(*c.disk_space),
        "KIT_DISK_FULL_SHOWS=" + std::string(c.full_at_flush ? "flush" : "write"),
        "ASAN_OPTIONS=" + std::string(sanitizer_options ? sanitizer_options : "") +
            ":verify_asan_link_order=0",
        c.program->path};
    command.insert(command.end(), c.args.begin(), c.args.end());
    return command;
}

testkit::RunResult run_case(const FaultCase& c, const fs::path& dir) {
    // Asks whether a limit is given, not how large it is, so a limit of 0 bytes would also count
    // as a full disk.
    if (c.disk_space) {
        return testkit::run_program("env", on_full_disk(c), dir);
    }
    return testkit::run_program(c.program->path, c.args, dir);
}

// The names of the files that were added, removed or changed.
std::vector<std::string> differences(const testkit::Snapshot& expected,
                                     const testkit::Snapshot& actual) {
    // Two passes are needed, as neither map alone knows all the names. With a and b expected but a
    // changed a and a new c found, the result is "a (changed)", "b (gone)", "c (new)". An empty
    // result means that the folders are equal.
    std::vector<std::string> names;
    for (const auto& [name, bytes] : expected) {
        // Looked up with find, because the map is constant and a missing name must be reported,
        // not added.
        const auto found = actual.find(name);
        if (found == actual.end()) {
            names.push_back(name + " (gone)");
        } else if (found->second != bytes) {
            names.push_back(name + " (changed)");
        }
    }
    // Finds what the first pass cannot see, above all a temporary file that a failed run left
    // behind.
    for (const auto& [name, bytes] : actual) {
        if (expected.count(name) == 0) {
            names.push_back(name + " (new)");
        }
    }
    return names;
}

// The folder as it must be after the failed run: as before, except for the
// outputs written before the failure, which hold what a run without the fault
// writes into them.
testkit::Snapshot expected_after(const FaultCase& c, const testkit::Snapshot& before) {
    // Starts from the state before the run, so a file that no case mentions must come out
    // unchanged.
    testkit::Snapshot expected = before;
    // Spares the second run for the cases in which nothing may change.
    if (c.written.empty()) {
        return expected;
    }
    // A folder of its own, so that the clean run does not touch the one under test.
    const testkit::TempDir clean;
    // The clean run has to start from the same bytes as the failing one, or the contents of its
    // outputs could not be compared.
    lay_out(clean.path(), *c.program);
    // Falling back on the case's own arguments is right when the fault lies outside them. The run
    // below goes straight to the program, without the preloaded library and without impose_fault,
    // and so is free of such a fault.
    const auto& args = c.clean_args.empty() ? c.args : c.clean_args;
    // An EXPECT and not an ASSERT: the latter returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(testkit::run_program(c.program->path, args, clean.path()).status, 0)
        << "the run without the fault succeeds";
    const testkit::Snapshot written = testkit::snapshot(clean.path());
    // Done here because `clean` is removed when the function returns.
    unlock(clean.path());
    for (const std::string& name : c.written) {
        // If the clean run left the file as it was, the case would pass without showing that
        // anything had been written. `at` throws for a name that is missing from either snapshot,
        // so `written` may list only files that were laid out beforehand.
        EXPECT_TRUE(written.at(name) != before.at(name)) << name << " is changed by the run";
        // Only the listed files are taken over. In BlitarkRom2OnAFullDevice the clean run is given
        // rom2.bin too, but whatever it does to that file is not expected of the failing run,
        // which wrote to the device instead.
        expected[name] = written.at(name);
    }
    return expected;
}

// Gives the first reason that applies, or an empty string when the case can run here.
std::string reason_to_skip(const FaultCase& c) {
    for (const std::string& arg : c.args) {
        if (arg == "/dev/full" && !fs::exists("/dev/full")) {
            return "this system has no /dev/full";
        }
    }
    // DISK_FULL_SHIM has to be a string literal, since on_full_disk joins it to "LD_PRELOAD=" at
    // compile time; an empty one means that there is no library to preload.
    if (c.disk_space && std::string(DISK_FULL_SHIM).empty()) {
        return "the full disk is simulated by a preloaded library, which only a native Linux "
               "build has";
    }
    // Returns at once, even with an empty reason, so the checks below are not reached. No case
    // combines an unreadable file with links or a FIFO. The cases with locked.rom have no such
    // check and run as root too.
    if (c.unreadable != nullptr) {
        return why_every_file_is_readable();
    }
#ifdef _WIN32
    if (c.loop_of_links != nullptr) {
        return "symbolic links need a privilege on Windows";
    }
    if (c.fifo != nullptr) {
        return "Windows has no FIFOs in its folders";
    }
#endif
    return {};
}

// Made after the snapshot of the folder is taken, and undone before the
// next: a snapshot reads every file and follows every link.
void impose_fault(const FaultCase& c, const fs::path& dir) {
    // The kinds of fault are independent of each other, and a case that has none of them passes
    // through without any change to the folder.
    if (c.unreadable != nullptr) {
        // Takes away every permission of the file but leaves it in its folder: its name can still
        // be found, while opening it is refused.
        fs::permissions(dir / c.unreadable, fs::perms::none);
    }
    if (c.loop_of_links != nullptr) {
        const std::string name = c.loop_of_links;
        // The target of a link is read relative to the folder of the link, so it is given without
        // `dir`. loop.bin leads to loop.bin.next, which leads back to loop.bin. The first link
        // points to nothing until the second is made, which is allowed.
        fs::create_symlink(name + ".next", dir / name);
        fs::create_symlink(name, dir / (name + ".next"));
    }
#ifndef _WIN32
    if (c.fifo != nullptr) {
        // Nothing in the test opens the FIFO for writing. The right to read and write is given so
        // that the refusal must come from the kind of file and not from its permissions.
        EXPECT_EQ(mkfifo((dir / c.fifo).c_str(), 0600), 0);
    }
#endif
}

// Has to undo whatever impose_fault did, or the snapshot that follows would fail on an unreadable
// file or a loop of links, or wait at a FIFO.
void lift_fault(const FaultCase& c, const fs::path& dir) {
    if (c.unreadable != nullptr) {
        // Sets plain read and write for the owner rather than the permissions from before; the
        // comparison afterwards is about names and contents.
        fs::permissions(dir / c.unreadable, fs::perms::owner_read | fs::perms::owner_write);
    }
    if (c.loop_of_links != nullptr) {
        const std::string name = c.loop_of_links;
        // Both links are checked and removed, so that neither appears as a new file in the
        // comparison.
        for (const fs::path& link : {dir / name, dir / (name + ".next")}) {
            // is_symlink looks at the link itself and does not follow it, so it works on a loop.
            // It fails if the program put a regular file in place of the link.
            EXPECT_TRUE(fs::is_symlink(link)) << link << " is still a link";
            // Removes the link and not its target, so the loop is no obstacle.
            fs::remove(link);
        }
    }
    if (c.fifo != nullptr) {
        // Catches a program that reported the failure and yet replaced the FIFO with a file of its
        // own. Once the FIFO is removed, the comparison would no longer show this.
        EXPECT_TRUE(fs::is_fifo(dir / c.fifo)) << c.fifo << " is still a FIFO";
        fs::remove(dir / c.fifo);
    }
}

// Holds no state; it exists to run one test body for each entry of the table.
class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, IsReportedInOneLineWithStatus1AndLeavesEveryFileAsItWas) {
    const FaultCase& c = GetParam();
    // Comes before any folder is made. GTEST_SKIP returns from the test, so nothing after it runs
    // for a skipped case.
    if (const std::string reason = reason_to_skip(c); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const testkit::TempDir dir;
    lay_out(dir.path(), *c.program);
    // Taken while the folder can still be read in full, before the fault is in place.
    const testkit::Snapshot before = testkit::snapshot(dir.path());
    // Worked out before the fault as well, since it may run the program a second time in a folder
    // of its own.
    const testkit::Snapshot expected = expected_after(c, before);

    impose_fault(c, dir.path());
    // The result is only checked after the fault has been lifted, so that a wrong status or
    // message does not keep the folder from being restored.
    const testkit::RunResult result = run_case(c, dir.path());
    lift_fault(c, dir.path());

    // viewark, scenark, packark and objark print their failures on standard
    // error, the others on standard output after their banner.
    const bool on_errors = c.program == &viewark || c.program == &scenark ||
                           c.program == &packark || c.program == &objark;
    // A program ended by a signal or failing with another status does not pass, even if its
    // message is right.
    EXPECT_EQ(result.status, 1);
    // The message must appear on one stream and the other must stay free of it. For
    // ChiparkReadOnlyRom this one must be empty, and standard output must hold the banner followed
    // by "Unable to create locked.rom".
    EXPECT_EQ(result.errors, on_errors ? c.message : "");
    // The banner is expected here in either case, so a program that reports on standard error
    // still has to print it on standard output.
    EXPECT_EQ(result.output, c.program->banner + (on_errors ? "" : c.message));
    // Comparing a list of names with an empty one makes a failure show which files differ, where
    // comparing the snapshots would print their bytes.
    EXPECT_EQ(differences(expected, testkit::snapshot(dir.path())), std::vector<std::string>{});
    // The last step, as `dir` is removed on leaving the test.
    unlock(dir.path());
}

#ifndef _WIN32
// A message that cannot be written to standard output (a full device, a
// closed descriptor) makes the status 1, on a run that would succeed.
TEST(LostOutput, AMessageThatCannotBeWrittenMakesTheStatus1) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "this system has no /dev/full";
    }
    const testkit::TempDir dir;
    lay_out(dir.path(), chipark);
    // The shell opens /dev/full for the first, where a write fails for lack of space, and closes
    // descriptor 1 for the second, where there is nothing to write to. The leading blank separates
    // the redirection from the command it is added to.
    for (const char* redirection : {" >/dev/full", " >&-"}) {
        SCOPED_TRACE(redirection);
        // The folder's name is quoted for the shell, and `&&` keeps the program from running
        // elsewhere if the folder cannot be entered. The arguments are those of a plain conversion
        // without a palette.
        const std::string succeeding = "cd " + testkit::shell_quoted(dir.path().string()) + " && " +
                                       testkit::launched_program(CHIPARK_PATH) +
                                       " 0 art.pcx tiles.rom";
        // The control run: the same command with its output thrown away must succeed, so that a
        // status of 1 below can only come from the lost output. It runs once per redirection, on a
        // ROM that may already hold the converted tiles.
        EXPECT_EQ(std::system((succeeding + " >/dev/null").c_str()), 0);
        const int status = std::system((succeeding + redirection).c_str());
        // std::system returns a wait status, not an exit status. WEXITSTATUS means something only
        // after a normal exit, so the test stops here otherwise.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // `--version` needs no input files, so these runs can start in any folder. The list
        // includes programs with a banner and without one, and programs that report on either
        // stream.
        for (const char* program : {BLITARK_PATH, TWINARK_PATH, PACKARK_PATH, VIEWARK_PATH}) {
            const int version = std::system(
                (testkit::launched_program(program) + " --version" + redirection).c_str());
            ASSERT_TRUE(WIFEXITED(version)) << program;
            EXPECT_EQ(WEXITSTATUS(version), 1) << program;
        }
    }
    // Needed here too, because lay_out puts the read-only file into the folder of every program.
    unlock(dir.path());
}
#endif

// Makes one test per entry, so a new line in the table is a new test without further code. A full
// name ends in the case's name, as in
// AllPrograms/Fault.IsReportedInOneLineWithStatus1AndLeavesEveryFileAsItWas/RunarkReadOnlyFont.
INSTANTIATE_TEST_SUITE_P(AllPrograms, Fault, ::testing::ValuesIn(fault_cases),
                         [](const ::testing::TestParamInfo<FaultCase>& param) {
                             // Without this function the tests would be numbered, and adding a
                             // case in the middle would change the names of those after it.
                             return std::string(param.param.name);
                         });

} // namespace
