// Building the files of a manifest: every input read once, every check made,
// the cells placed and encoded in memory, and only then every output written.
// Each step returns what stopped it, if anything, and prints nothing.
#pragma once

#include "build_text.h"
#include "manifest.h"
#include "placement.h"

#include "access.h"
#include "background_banks.h"
#include "background_input.h"
#include "background_map.h"
#include "cell_kind.h"
#include "chips.h"
#include "converter.h"
#include "decode.h"
#include "gridwright.h"
#include "image.h"
#include "indexing.h"
#include "lock.h"
#include "object_cut.h"
#include "output_kind.h"
#include "palette_file.h"
#include "palette_ram.h"
#include "replace.h"
#include "tiled_attributes.h"
#include "tiled_objects.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace packark {

// The registry's entry for the kind of an asset.
const kit::CellKind& kind_info(AssetKind kind);

// The space the assets of a kind share.
Space space_of_kind(AssetKind kind);

// The space of a kind in the manifest: the kind's own, or with a profile
// the tile-layer chip's image (`chip` from 0) or the sprite space.
Space space_of(const Manifest& manifest, AssetKind kind, std::size_t chip);

// The number of tile spaces: the profile's tile-layer chips, or one.
std::size_t tile_spaces(const Manifest& manifest);

// The files a run writes, in the order it writes them.
enum class OutputKind {
    space_file, // a file of the space of a kind
    chip,
    profile_chip,
    palette,
    palette_ram,
    map,
    background_map,
    background_palette,
    background_attributes,
    background_objects,
    objects,
    text_map,
    c_header,
    asm_header,
    depfile
};

struct Output {
    std::string name;
    OutputKind kind;
    std::size_t index;         // which chip, file of a space, map or background, or the asset of a
                               // palette
    AssetKind cells = nullptr; // of a space's file: the kind whose space it holds
    std::size_t layer = 0;     // of a background's map: which of its layers, from 0
};

// A chip file of a profile: its name in the chips' folder, and which
// region and which of the region's chips it is.
enum class RegionKind { tiles, sprites, zeros };
struct ChipFile {
    std::string name;
    RegionKind region;
    std::size_t layer; // of a tile chip: its tile-layer chip, from 0
    std::size_t chip;  // its place in the region's list
    std::size_t size;
};

// Every chip file of the manifest's profile, in the profile's order: the
// tile-layer chips', the sprites', then the chips left zero; none without.
std::vector<ChipFile> chip_files(const Manifest& manifest);

std::vector<Output> outputs_of(const Manifest& manifest, const std::string& depfile);

// The fixed buffers of the ROM files, zero at start, which the program owns.
// The spaces of the kinds of kit::cell_kinds, one after the other: each
// kind's files, one after the other, make its space.
struct RomBuffers {
    std::array<std::span<std::uint8_t>, kit::cell_kinds.size()> spaces;
    std::array<kit::ChipBytes, 4> chips; // odd 1, even 1, odd 2, even 2
};

// The bytes of every kind's space together.
constexpr std::size_t all_spaces() {
    std::size_t bytes = 0;
    for (const kit::CellKind* kind : kit::cell_kinds) {
        bytes += kind->space;
    }
    return bytes;
}

// The spaces of `bytes`, all_spaces() long, in the registry's order.
RomBuffers rom_buffers(std::span<std::uint8_t> bytes, std::array<kit::ChipBytes, 4> chips);

// Where a background's tile is stored: the `cell`th cell of the asset
// `asset` (another one's, or its own among the tiles it adds), mirrored by
// `flips` into the tile.
struct TileHome {
    std::size_t asset = 0;
    std::size_t cell = 0;
    kit::Flips flips;
};

// A background as it is made: its input drawn as a picture, its cells'
// banks and pens, its tiles and entries, and the map file's bytes.
struct BackgroundBuild {
    kit::BackgroundPicture picture;
    kit::BackgroundColours colours;
    kit::BackgroundMapping mapping;
    std::vector<TileHome> homes{}; // per tile of the mapping
    kit::TileSet added{};          // the tiles it stores, which no asset before held
    // Of several tile layers of a Tiled map: their pictures one under the
    // other make `picture`, and each layer after the first has its map here.
    int layer_count = 1;
    std::vector<std::vector<std::uint8_t>> layer_maps{};
    kit::MapGrid layout{};
    std::vector<std::uint8_t> map;
    std::vector<std::uint8_t> attributes; // the attributes file's bytes, a byte a map entry
    std::vector<std::uint8_t> objects;    // the objects file's bytes, 8 words an object
};

// An object as it is made: its sheet, its frames, their parts on unique
// sprites with the frames' entries, and the Objects file's bytes.
struct ObjectBuild {
    kit::Image sheet;
    kit::objects::SheetFrames frames;
    kit::objects::ObjectCut cut;
    std::vector<std::uint8_t> list;
};

// The grid of a background's layers' maps one under the other: its layout,
// as many times as it has layers.
kit::MapGrid stacked_layout(const BackgroundBuild& background);

// The settings a background is made with: its table's, the manifest's way
// up and palette format, and its first bank.
kit::BackgroundSettings settings_of(const Manifest& manifest, std::size_t asset, int first_bank);

// Everything a run holds, each buffer fixed or sized once.
struct Build {
    RomBuffers roms;
    std::vector<kit::Image> images{};    // each image file once
    std::vector<std::size_t> image_of{}; // per asset: its image
    std::vector<std::int64_t> cells{};   // per asset: its number of cells
    std::vector<Extent> placed{};        // per asset: where it lies in its space
    std::vector<std::array<std::uint8_t, kit::palette_file_size>> palettes{}; // per asset
    std::vector<int> banks{};                      // per asset, with a palette RAM image
    std::vector<std::uint8_t> palette_ram{};       // kit::palette_ram_bytes, or none
    std::vector<std::vector<std::uint8_t>> maps{}; // per map: its tile words
    std::vector<BackgroundBuild> backgrounds{};    // per background
    std::vector<ObjectBuild> objects{};            // per object
    std::vector<TextBuild> texts{};                // per text map
    std::vector<std::uint8_t> c_header{};
    std::vector<std::uint8_t> asm_header{};
    std::vector<std::uint8_t> depfile{};
    // With a profile: its spaces, sized by its regions, and its chip files.
    std::vector<std::vector<std::uint8_t>> tile_spaces{};
    std::vector<std::uint8_t> sprite_space{};
    std::vector<std::vector<std::uint8_t>> chips{}; // per chip file
    // What indexing the images and the backgrounds noted (see kit::IndexNotes), each image
    // once, in manifest order.
    std::vector<std::pair<std::string, kit::IndexNotes>> notes{};
    // The layers of the backgrounds' Tiled maps that were not converted, by
    // map, in manifest order.
    std::vector<std::pair<std::string, std::vector<std::string>>> layer_notes{};
};

// The space an asset's cells are stored in.
std::span<std::uint8_t> space_of_asset(const Manifest& manifest, Build& build, std::size_t asset);

// Sizes the profile's spaces, zero at start; nothing without a profile.
void size_profile_spaces(const Manifest& manifest, Build& build);

// Deals the profile's spaces to its chip files by their layouts.
void deal_profile_chips(const Manifest& manifest, Build& build);

// Two names of one file, where one of them is written: input and output or
// two outputs, in the order the manifest, the images, the maps and then the
// outputs are listed. Devices are exempt; a base may be the file it is
// written to.
struct SameFile {
    std::string first;
    std::string second;
};
std::optional<SameFile> find_same_file(const Manifest& manifest, std::span<const Output> outputs);

// The same for the files that the backgrounds' Tiled maps named, once they
// are read: one of them that is also an output.
std::optional<SameFile> find_same_file(std::span<const std::string> also_read,
                                       std::span<const Output> outputs);

// The files a run updates, which it holds locked from before it reads their
// bases until every output is written: the tile ROM, the sprite ROMs and the
// font file, at most kit::most_locked_files.
std::vector<const char*> updated_files(const Manifest& manifest);

// A base file that could not be read, or is longer than its ROM (`noun`,
// "tile ROM image", holds `length` bytes and the file has `size`).
struct BaseFailure {
    std::string name;
    kit::ReadOutcome outcome;
    bool too_long = false;
    std::uint64_t size = 0;
    const char* noun = "";
    std::size_t length = 0;
};
// Fills the ROM buffers from their bases; without one a buffer stays zero.
// A base shorter than its ROM is as if padded with zeros; a longer one is
// refused, since what lies past the ROM's end would be lost.
std::optional<BaseFailure> load_bases(const Manifest& manifest, Build& build);

struct ImageFailure {
    std::string name;
    kit::ImageOutcome outcome;
    std::optional<kit::IndexOutcome> index{}; // decoded, but its colours could not be indexed
};
// Decodes each image file once, however many assets name it with one
// palette to match and one kind of cell, and gives its pixels their indices
// (at most 16 colours, 4 for the font's characters).
std::optional<ImageFailure> load_images(const Manifest& manifest, Build& build);

// A background that cannot be made: its input could not be read or drawn,
// its width is not a multiple of 8, it holds no whole cell, it is larger
// than its layout, or its cells could not be given banks.
// Its level data cannot be made: it is a picture, not a Tiled map, a
// tile's property is no byte, or an object's place or property no word.
enum class BackgroundProblem {
    input,
    width,
    no_cell,
    layer_too_small,
    banks,
    attributes_of_picture,
    objects_of_picture,
    bad_attribute,
    objects,
    layers_of_picture
};
struct BackgroundFailure {
    std::size_t asset;
    BackgroundProblem problem;
    kit::BackgroundInputOutcome input{};
    kit::BackgroundBankOutcome banks{};
    kit::MapGrid picture{};
    kit::MapGrid layer{};
    kit::TileAttributeOutcome attribute{};
    kit::ObjectTableOutcome object{};
};
// Reads each background's input, gives its cells their banks and pens and
// merges them into tiles, so that its number of tiles and of banks is known.
std::optional<BackgroundFailure> load_backgrounds(const Manifest& manifest, Build& build);

// An object that cannot be made: its sheet or its JSON could not be read,
// the JSON was refused, the sheet is not whole frames of the grid's, or its
// frames could not be cut.
enum class ObjectProblem { sheet, json_file, json, not_whole_frames, cut };
struct ObjectFailure {
    std::size_t asset;
    ObjectProblem problem;
    kit::ImageOutcome image{kit::ImageStatus::decoded};
    kit::ReadOutcome read = kit::ReadOutcome::ok;
    kit::objects::SheetOutcome sheet{};
    kit::objects::CutOutcome cut{};
};
// Reads each object's sheet and frames and cuts them, so that its number
// of sprites and of banks is known.
std::optional<ObjectFailure> load_objects(const Manifest& manifest, Build& build);

// The object build of an asset that is an object's sprites, else null.
const ObjectBuild* object_of(const Manifest& manifest, const Build& build, std::size_t asset);

// Cuts an object's frames again with its first code and bank, stores its
// sprites in the sprite space and makes its Objects file.
void encode_object(const Manifest& manifest, Build& build, std::size_t asset);

// The files a background's input named and the run read besides the
// manifest's own: Tiled's tileset files and images, and the objects' JSON.
std::vector<std::string> inputs_read(const Build& build);

// An image that gives no cells: its width is not a multiple of the cell
// size, or it is smaller than one cell.
struct CellFailure {
    std::size_t asset;
    bool width; // the width rule; otherwise no whole cell
    std::int32_t image_width;
    std::int32_t image_height;
};
std::optional<CellFailure> count_cells(const Manifest& manifest, Build& build);

// Finds a home for every tile of the backgrounds, in manifest order: a cell
// of a tile asset of its space, or a tile an earlier background stored, that
// equals it (or mirrors it, as the background's dedup allows); the others
// are the tiles it adds. An asset whose `share` is false neither reuses nor
// is reused, and a tile asset off a whole cell is never reused.
void share_background_tiles(const Manifest& manifest, Build& build);

// The map files of a background of several tile layers, one a layer: its
// layers' entries, each tile of theirs shown as `places` shows the
// background's tile that equals it.
std::vector<std::vector<std::uint8_t>> layer_maps(const BackgroundBuild& background,
                                                  const kit::BackgroundSettings& settings,
                                                  std::span<const kit::TilePlace> places);

// The lowest and the highest code that a background's map names among the
// tiles it reuses and adds; none when it reuses no tile of another asset.
struct CodeSpan {
    std::int64_t first;
    std::int64_t last;
};
std::optional<CodeSpan> shared_code_span(const Manifest& manifest, const Build& build,
                                         std::size_t asset);

struct PlacementFailure {
    PlacementOutcome outcome; // `request` and `other` are asset indices
};
// Places the assets of each space.
std::optional<PlacementFailure> place_assets(const Manifest& manifest, Build& build);

// An asset whose code is asked for but cannot be given: a map's offset or a
// header needs an asset that starts on a whole cell, and a map adds at most
// 255 to a tile's number.
struct CodeFailure {
    std::size_t asset;
    std::optional<std::size_t> map; // none: the header asks
    bool too_high;                  // otherwise not on a whole cell
};
std::optional<CodeFailure> check_codes(const Manifest& manifest, const Build& build);

// The background build of an asset that is a background, else null.
const BackgroundBuild* background_of(const Manifest& manifest, const Build& build,
                                     std::size_t asset);

// The palette an asset puts in palette RAM, 32 bytes a bank: one bank for
// an image, a background's run of banks.
std::span<const std::uint8_t> palette_of(const Manifest& manifest, const Build& build,
                                         std::size_t asset);

// Two assets whose different palettes claim one bank (`first` earlier in
// the manifest), an asset that finds no run of `count` free banks among
// the first `bank` (`second` none), or a background whose run of `count`
// banks from `bank` on passes the last bank (`past_end`).
struct BankFailure {
    std::size_t first;
    std::optional<std::size_t> second;
    int bank;
    int count = 1;
    bool past_end = false;
};
// The bank of each asset (of a background, the first of its run of
// banks). With a palette RAM image: named banks first, in manifest order,
// then each "auto" one in the first run of banks that none took; assets
// whose palettes are the same may share a named bank, and a background's
// bank its colours. Without one, a background's "auto" is bank 0.
std::optional<BankFailure> assign_banks(const Manifest& manifest, Build& build);

// An output that can never be written (a folder, or a name inside
// something that is not a folder), or one whose file is already there and
// not of its kind (see kit::check_existing_output).
struct OutputFailure {
    std::string name;
    kit::ExistingOutput found{kit::OutputFit::fits, kit::FileKind::other, 0}; // fits: never written
    kit::OutputRole role = kit::OutputRole::rom_image;
};
std::optional<OutputFailure> check_outputs(std::span<const Output> outputs);
// The first output whose file is there and not of its kind; made once the
// inputs are read, so that an output that is one of them is named so first.
std::optional<OutputFailure> check_existing_outputs(std::span<const Output> outputs);

// A map that could not be read or has more cells than a map may have.
struct MapFailure {
    std::size_t map;
    std::optional<kit::MapLoad> load; // none: too many cells
    std::uint64_t cells;
};
// Every map is read into one buffer in turn.
std::optional<MapFailure> convert_maps(const Manifest& manifest, Build& build, kit::MapFile& input);

// The first code of a placed asset, which starts on a whole cell.
std::int64_t first_code(const Manifest& manifest, const Build& build, std::size_t asset);

// Stores the cells of every asset in its space, the way up the manifest
// says, splits the tile ROM into its chips and makes the palette files and
// the palette RAM image in the manifest's palette format.
void encode_assets(const Manifest& manifest, Build& build);

// The bytes of an output.
std::span<const std::uint8_t> bytes_of(const Output& output, const Build& build);

struct WriteFailure {
    std::string name;
    kit::WriteOutcome outcome;
};
// Writes every output as one set (see output_set.h), making the folders each
// needs: every output is planned, then made complete in a temporary file,
// and then all take their places at once; the first that fails stops the
// rest, and nothing was replaced when the failure comes before the renames.
// The locks are let go once the files are in place, before a device or a
// pipe is written.
std::optional<WriteFailure> write_outputs(std::span<const Output> outputs, const Build& build,
                                          kit::FileLocks& locks);

} // namespace packark
