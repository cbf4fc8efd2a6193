// Scenark on Tiled maps made as a user makes them: a TMX written by hand in
// each of Tiled's data encodings, its tileset embedded or in a file of its
// own, the JSON map Tiled itself exports from it, and the picture Tiled's
// own renderer draws of it, which the background must show.
#include "background_view.h"
#include "files.h"
#include "other_tools.h"
#include "program_test.h"
#include "run.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <random>

namespace {

using scenark_test::Shown;
using testkit::Bytes;

const std::string banner = "Picture and Tiled map to Taito F2 background converter.\n";
// The JSON maps, tile_layer and LayerLook's two writers have 12 and 9 written out as text, so a
// change here has to be made there as well. The map has 12 * 9 = 108 cells.
constexpr int map_width = 12;
constexpr int map_height = 9;

bool shell(const std::string& command) {
    // True only for exit status 0; a command that is missing and one that fails look the same to
    // the caller.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool have(const std::string& tool) {
    // The shell itself looks the tool up in its path and does not start it.
    return shell("command -v " + tool);
}

std::string base64(const Bytes& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes form 24 bits, cut into four digits of six bits; missing bytes count as zero.
        // A last single byte 0x01 gives the group 0x010000, the digits 0 and 16, and so "AQ"
        // followed by two padding signs.
        const unsigned group =
            static_cast<unsigned>(bytes[i]) << 16 |
            (i + 1 < bytes.size() ? static_cast<unsigned>(bytes[i + 1]) << 8 : 0u) |
            (i + 2 < bytes.size() ? bytes[i + 2] : 0u);
        text += digits[group >> 18 & 63];
        text += digits[group >> 12 & 63];
        // The third digit holds bits of the second byte and the fourth those of the third, so each
        // is replaced by padding when its byte does not exist.
        text += i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return text;
}

// zlib's stream (window bits 15) or gzip's (31).
Bytes deflated(const Bytes& bytes, int window_bits) {
    // The braces zero the structure, which makes zlib use its own allocation functions.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the largest size the stream can reach, so the single call with Z_FINISH
    // below has room to finish it and no loop is needed.
    Bytes out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    // The cast is needed where next_in is declared without const; deflate reads the input and does
    // not change it.
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer to the bytes produced. total_out is read before deflateEnd closes the
    // stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes little_endian(const std::vector<std::uint32_t>& cells) {
    Bytes bytes;
    for (const std::uint32_t cell : cells) {
        // Lowest byte first, as Tiled stores cells in its base64 data: 0x40000001, tile 1 flipped
        // vertically, becomes 01 00 00 40.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(cell >> shift & 0xFFu));
        }
    }
    return bytes;
}

std::string csv(const std::vector<std::uint32_t>& cells) {
    std::string text = "\n";
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // A comma follows every number but the last, and a line ends after each 12 cells. The same
        // text also serves inside JSON arrays, where line breaks between numbers are allowed.
        text += std::to_string(cells[c]) + (c + 1 < cells.size() ? "," : "") +
                ((c + 1) % map_width == 0 ? "\n" : "");
    }
    return text;
}

// The image of 32 x 16 pixels holds 4 x 2 tiles, and with firstgid 1 the cell values 1 to 8 name
// them; 0 is an empty cell. Several tests search this text for pieces such as "ground.png",
// "<image " and the tile count to replace them, so those spellings must stay.
const char* const tileset_element =
    "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"8\" "
    "columns=\"4\">\n  <image source=\"ground.png\" width=\"32\" height=\"16\"/>\n </tileset>\n";

std::string tmx(const std::string& data_attributes, const std::string& data,
                bool external_tileset = false, const std::string& tile_size = "8") {
    // The piece before " <layer" is also used alone, as the head of maps with other layers. It
    // does not depend on the two data arguments, and the cut relies on the space in front of the
    // tag.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=\"" +
           std::to_string(map_width) + "\" height=\"" + std::to_string(map_height) +
           "\" tilewidth=\"" + tile_size + "\" tileheight=\"" + tile_size +
           "\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n " +
           (external_tileset
                ? std::string("<tileset firstgid=\"1\" source=\"tiles/ground.tsx\"/>\n")
                : std::string(tileset_element)) +
           " <layer id=\"1\" name=\"ground\" width=\"" + std::to_string(map_width) +
           "\" height=\"" + std::to_string(map_height) + "\">\n  <data " + data_attributes + ">" +
           data + "</data>\n </layer>\n</map>\n";
}

Bytes text_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string text_of(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class ScenarkTiled : public testkit::ProgramTest {
  protected:
    ScenarkTiled() : ProgramTest(SCENARK_PATH, testkit::Messages::on_errors) {}

    // The tileset's image, 4 x 2 tiles of random pixels: the top row's from
    // ten colours, the bottom row's from ten others, about one pixel in six
    // clear. Made by ImageMagick, as a paint program would make it.
    bool make_tileset_image(const std::filesystem::path& folder) {
        // The standard fixes the numbers mt19937 gives for a seed, so the image is the same in
        // each run and on each platform.
        std::mt19937 random(7);
        Bytes rgba(32 * 16 * 4);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                const std::size_t at = static_cast<std::size_t>((y * 32 + x) * 4);
                // Ten of the twelve values name a colour. The values 10 and 11 leave the four
                // bytes at zero, which is a clear pixel.
                const auto pick = static_cast<unsigned>(random() % 12);
                if (pick >= 10) {
                    continue;
                }
                // Green is 0x30 in the top tiles and 0xB0 in the bottom ones, still different when
                // cut to four bits. The two groups thus share no colour, and their 20 colours are
                // too many for the 15 of one bank, which is why 2 banks are expected later.
                const unsigned group = y < 8 ? 0u : 1u;
                rgba[at] = static_cast<std::uint8_t>(pick * 0x18 + 0x04);
                rgba[at + 1] = static_cast<std::uint8_t>(group * 0x80 + 0x30);
                rgba[at + 2] = static_cast<std::uint8_t>(0xE0 - pick * 0x10);
                rgba[at + 3] = 255;
            }
        }
        testkit::write_bytes(folder / "ground.rgba", rgba);
        const bool made =
            shell("cd " + testkit::quoted(folder.string()) +
                  " && convert -size 32x16 -depth 8 rgba:ground.rgba PNG32:ground.png");
        std::filesystem::remove(folder / "ground.rgba");
        return made;
    }

    // Random cells: every tile, the flips Tiled sets (bit 31 horizontal,
    // 30 vertical) and a few empty cells.
    std::vector<std::uint32_t> random_cells() {
        // Each call starts the generator anew, so all calls return the same 108 cells. Tests may
        // call it again instead of passing the cells on.
        std::mt19937 random(11);
        std::vector<std::uint32_t> cells(map_width * map_height);
        for (std::uint32_t& cell : cells) {
            const auto tile = static_cast<std::uint32_t>(random() % 9);
            const auto flips = static_cast<std::uint32_t>(random() % 4);
            // Values 0 to 7 become tiles 1 to 8 and 8 becomes an empty cell without flips. The two
            // random bits land in bits 30 and 31: tile 4 with flips 2 gives 0x80000005, tile
            // number 5 flipped horizontally.
            cell = tile == 8 ? 0u : (tile + 1) | flips << 30;
        }
        return cells;
    }

    testkit::RunResult convert(const std::string& map, const std::string& prefix) {
        // Offset 0, then the map and three outputs named after the prefix, which keeps the outputs
        // of different runs in one test apart.
        return run({"0", map, prefix + ".rom", prefix + ".map", prefix + ".pal"});
    }
};

TEST_F(ScenarkTiled, EveryEncodingAndTiledsOwnJsonGiveTheBackgroundTiledDraws) {
    if (!have("convert")) {
        GTEST_SKIP() << "ImageMagick's convert is not installed; the tileset image cannot be made";
    }
    ASSERT_TRUE(make_tileset_image(dir.path()));
    const std::vector<std::uint32_t> cells = random_cells();
    // The same cells go into every encoding, so any difference between the outputs comes from the
    // way the map was read.
    const Bytes raw = little_endian(cells);
    put("csv.tmx", text_bytes(tmx("encoding=\"csv\"", csv(cells))));
    // The line breaks and spaces around the base64 text have to be skipped by the reader.
    put("base64.tmx", text_bytes(tmx("encoding=\"base64\"", "\n   " + base64(raw) + "\n  ")));
    put("zlib.tmx",
        text_bytes(tmx("encoding=\"base64\" compression=\"zlib\"", base64(deflated(raw, 15)))));
    put("gzip.tmx",
        text_bytes(tmx("encoding=\"base64\" compression=\"gzip\"", base64(deflated(raw, 31)))));
    // The external tileset lies in a folder of its own and names its image relative to itself, so
    // the image is copied next to it.
    std::filesystem::create_directory(dir / "tiles");
    std::filesystem::copy_file(dir / "ground.png", dir / "tiles" / "ground.png");
    put("tiles/ground.tsx",
        text_bytes(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<tileset version=\"1.8\" tiledversion=\"1.8.2\" name=\"ground\" tilewidth=\"8\" "
            "tileheight=\"8\" tilecount=\"8\" columns=\"4\">\n <image source=\"ground.png\" "
            "width=\"32\" height=\"16\"/>\n</tileset>\n"));
    put("external.tmx", text_bytes(tmx("encoding=\"csv\"", csv(cells), true)));
    // An object layer stands before the tile layer here, so a reader that simply took the first
    // layer would fail.
    put("zlib.tmj",
        text_bytes("{\"type\":\"map\",\"orientation\":\"orthogonal\",\"infinite\":false,"
                   "\"width\":12,\"height\":9,\"tilewidth\":8,\"tileheight\":8,"
                   "\"layers\":[{\"type\":\"objectgroup\",\"objects\":[]},{\"type\":\"tilelayer\","
                   "\"width\":12,\"height\":9,\"encoding\":\"base64\",\"compression\":\"zlib\","
                   "\"data\":\"" +
                   base64(deflated(raw, 15)) +
                   "\"}],"
                   "\"tilesets\":[{\"firstgid\":1,\"source\":\"tiles/ground.tsx\"}]}"));

    // The CSV map with the embedded tileset is the reference: its three outputs and its text are
    // what the other maps have to reproduce.
    const auto first = convert("csv.tmx", "csv");
    ASSERT_EQ(first.status, 0) << first.output;
    const Bytes rom = get("csv.rom");
    const Bytes map = get("csv.map");
    const Bytes palettes = get("csv.pal");
    put("tiles/ground.tsj",
        text_bytes("{\"type\":\"tileset\",\"name\":\"ground\",\"image\":\"ground.png\","
                   "\"imagewidth\":32,\"imageheight\":16,\"tilewidth\":8,\"tileheight\":8,"
                   "\"tilecount\":8,\"columns\":4,\"margin\":0,\"spacing\":0}"));
    const std::string numbers =
        "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"infinite\":false,"
        "\"width\":12,\"height\":9,\"tilewidth\":8,\"tileheight\":8,"
        "\"layers\":[{\"type\":\"tilelayer\",\"width\":12,\"height\":9,\"data\":[" +
        csv(cells) + "]}],\"tilesets\":[{\"firstgid\":1,\"source\":\"tiles/ground.tsj\"}]}";
    put("numbers.tmj", text_bytes(numbers));
    // A byte-order mark before a map or a tileset, as some editors save
    // them, is skipped as Tiled skips it.
    const std::string mark = "\xEF\xBB\xBF";
    put("tiles/marked.tsj", text_bytes(mark + text_of(get("tiles/ground.tsj"))));
    std::string marked = mark + numbers;
    // Points the marked map at the marked tileset, so that both reads in this run meet the
    // byte-order mark.
    marked.replace(marked.find("ground.tsj"), 10, "marked.tsj");
    put("marked.tmj", text_bytes(marked));
    // Bit 28 turns a tile of a hexagonal map; Tiled keeps it in the cells of
    // an orthogonal map, where it means nothing: the same tiles are drawn.
    std::vector<std::uint32_t> turned = cells;
    for (std::uint32_t& cell : turned) {
        // Empty cells stay 0, as a bit set in them would turn them into cells with a value.
        cell |= cell != 0 ? 1u << 28 : 0u;
    }
    put("hexagonal_bit.tmx", text_bytes(tmx("encoding=\"csv\"", csv(turned))));
    // A tileset saved before its image grew names fewer tiles and columns
    // than the image holds: Tiled draws the image's tiles, and so do we.
    std::string stale = tmx("encoding=\"csv\"", csv(cells));
    // Had the reader believed 2 columns, the third tile would be taken from the start of the
    // second row instead of from the third place in the first. Equal output shows that it counts
    // the image's own 4 columns.
    stale.replace(stale.find("tilecount=\"8\" columns=\"4\""), 25, "tilecount=\"2\" columns=\"2\"");
    put("stale_count.tmx", text_bytes(stale));
    std::vector<std::string> maps = {"base64.tmx",   "zlib.tmx",          "gzip.tmx",
                                     "external.tmx", "zlib.tmj",          "numbers.tmj",
                                     "marked.tmj",   "hexagonal_bit.tmx", "stale_count.tmx"};
    const bool tiled = have("tiled") && have("tmxrasterizer");
    if (tiled) {
        // The offscreen platform lets Qt run without a display, as on a build machine.
        ASSERT_TRUE(shell("cd " + testkit::quoted(dir.path().string()) +
                          " && QT_QPA_PLATFORM=offscreen tiled --export-map csv.tmx tiled.tmj"));
        maps.push_back("tiled.tmj");
    }
    for (const std::string& name : maps) {
        const auto result = convert(name, "other");
        EXPECT_EQ(result.status, 0) << name << "\n" << result.output;
        // The text is compared too, so the counts of tiles, reuses, flips and banks must agree for
        // each encoding.
        EXPECT_EQ(result.output, first.output) << name;
        EXPECT_TRUE(testkit::same_bytes(get("other.rom"), rom)) << name;
        EXPECT_TRUE(testkit::same_bytes(get("other.map"), map)) << name;
        EXPECT_TRUE(testkit::same_bytes(get("other.pal"), palettes)) << name;
    }
    // Skips only here, after the encodings have been compared, so a machine without Tiled still
    // runs that part.
    if (!tiled) {
        GTEST_SKIP() << "Debian's tiled package (tiled, tmxrasterizer) is not installed; the "
                        "encodings agree, but Tiled's export and drawing were not checked";
    }
    // Tiled's renderer at scale 1: the picture the background must show,
    // read back as RGBA by ImageMagick.
    ASSERT_TRUE(shell("cd " + testkit::quoted(dir.path().string()) +
                      " && QT_QPA_PLATFORM=offscreen tmxrasterizer csv.tmx drawn.png"
                      " && convert drawn.png -depth 8 rgba:drawn.rgba"
                      " && QT_QPA_PLATFORM=offscreen tmxrasterizer stale_count.tmx stale.png"
                      " && convert stale.png -depth 8 rgba:stale.rgba"));
    const Bytes drawn = get("drawn.rgba");
    EXPECT_TRUE(testkit::same_bytes(get("stale.rgba"), drawn));
    // 96 x 72 pixels of four bytes, 27648 in all. Another size would mean that the drawing is not
    // at scale 1.
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(map_width * 8 * map_height * 8 * 4));
    std::vector<Shown> expected;
    for (std::size_t at = 0; at < drawn.size(); at += 4) {
        // Less than half opaque counts as clear. The colours are cut to four bits and spread again
        // with 17, to be comparable with what the board shows.
        expected.push_back(drawn[at + 3] < 128
                               ? Shown{0, 0, 0, true}
                               : Shown{static_cast<std::uint8_t>((drawn[at] >> 4) * 17),
                                       static_cast<std::uint8_t>((drawn[at + 1] >> 4) * 17),
                                       static_cast<std::uint8_t>((drawn[at + 2] >> 4) * 17),
                                       false});
    }
    const auto shown = scenark_test::draw_map(rom, map, palettes, map_width, map_height, map_width,
                                              map_height, false, 0);
    EXPECT_EQ(shown.pixels, expected);
    // Tiled's flips became the entries' flip bits.
    EXPECT_NE(first.output.find(" flipped) in 2 banks."), std::string::npos) << first.output;
    // The space before the 0 matters: without it "10 flipped)" would match too.
    EXPECT_EQ(first.output.find(" 0 flipped)"), std::string::npos) << first.output;
}

// The tileset file and image that a map names are read only once the map
// is: an output that is one of them is refused, whatever name leads to it.
TEST_F(ScenarkTiled, NeverWritesOverTheTilesetItReads) {
    if (!have("convert")) {
        GTEST_SKIP() << "ImageMagick's convert is not installed; the tileset image cannot be made";
    }
    std::filesystem::create_directory(dir / "tiles");
    ASSERT_TRUE(make_tileset_image(dir / "tiles"));
    put("tiles/ground.tsx",
        text_bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset name=\"ground\" "
                   "tilewidth=\"8\" tileheight=\"8\" tilecount=\"8\" columns=\"4\">\n <image "
                   "source=\"ground.png\" width=\"32\" height=\"16\"/>\n</tileset>\n"));
    // External, so that both the tileset file and its image are files that the command line does
    // not name.
    put("external.tmx", text_bytes(tmx("encoding=\"csv\"", csv(random_cells()), true)));
    // The outputs are spelled in roundabout ways, through tiles/.. and through a leading dot. A
    // comparison of the names as text would miss them, so the program has to find that they lead
    // to the same file.
    const std::vector<testkit::Refusal> refusals = {
        {"map over the image",
         {"0", "external.tmx", "t.rom", "tiles/../tiles/ground.png"},
         "tiles/ground.png and tiles/../tiles/ground.png are the same file.\n"},
        {"palettes over the tileset file",
         {"0", "external.tmx", "t.rom", "t.map", "./tiles/ground.tsx"},
         "tiles/ground.tsx and ./tiles/ground.tsx are the same file.\n"},
    };
    expect_refused(refusals, banner);
}

TEST_F(ScenarkTiled, RefusesWhatTheBoardCannotShow) {
    if (!have("convert")) {
        GTEST_SKIP() << "ImageMagick's convert is not installed; the tileset image cannot be made";
    }
    ASSERT_TRUE(make_tileset_image(dir.path()));
    std::vector<std::uint32_t> cells = random_cells();
    // Index 12 + 3 = 15 is column 3 of row 1, the cell (3, 1) in the messages. Bit 29 is Tiled's
    // diagonal flip, which swaps the axes.
    cells[map_width + 3] = 2 | 1u << 29;
    put("diagonal.tmx", text_bytes(tmx("encoding=\"csv\"", csv(cells))));
    // The tileset ends at tile 8, so 40 names nothing. The same cell is used again, so the
    // position in the message stays (3, 1).
    cells[map_width + 3] = 40;
    put("unknown.tmx", text_bytes(tmx("encoding=\"csv\"", csv(cells))));
    // Leaves 107 numbers for 108 cells. The unknown tile 40 is still among them, so the message
    // about the count also shows that the count is checked before the tiles.
    cells.pop_back();
    put("short.tmx", text_bytes(tmx("encoding=\"csv\"", csv(cells))));
    put("big.tmx", text_bytes(tmx("encoding=\"csv\"", csv(random_cells()), false, "16")));
    put("zstd.tmx", text_bytes(tmx("encoding=\"base64\" compression=\"zstd\"", "AAAA")));
    // The map element is opened and never closed, which is what the parser's words about
    // mismatched tags refer to.
    put("broken.tmx", text_bytes("<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\">"));
    put("iso.tmj", text_bytes("{\"type\":\"map\",\"orientation\":\"isometric\",\"tilewidth\":8,"
                              "\"tileheight\":8,\"layers\":[]}"));
    // The layer itself is valid, with one empty cell, so the empty list of tilesets is the one
    // thing to refuse.
    put("no_tileset.tmj",
        text_bytes("{\"type\":\"map\",\"orientation\":\"orthogonal\",\"tilewidth\":8,"
                   "\"tileheight\":8,\"layers\":[{\"type\":\"tilelayer\",\"width\":1,"
                   "\"height\":1,\"data\":[0]}],\"tilesets\":[]}"));
    std::string named_colour = tmx("encoding=\"csv\"", csv(random_cells()));
    // The attribute takes hexadecimal digits; a colour's name must be refused, not read as some
    // number.
    named_colour.replace(named_colour.find("<image "), 7, "<image trans=\"magenta\" ");
    put("named_colour.tmx", text_bytes(named_colour));
    put("short_colour.tmj",
        text_bytes("{\"type\":\"map\",\"orientation\":\"orthogonal\",\"tilewidth\":8,"
                   "\"tileheight\":8,\"layers\":[{\"type\":\"tilelayer\",\"width\":1,"
                   "\"height\":1,\"data\":[1]}],\"tilesets\":[{\"firstgid\":1,"
                   "\"image\":\"ground.png\",\"tilewidth\":8,\"tileheight\":8,"
                   "\"transparentcolor\":\"#ff00f\"}]}"));
    put("wrong_type.tmj",
        text_bytes("{\"type\":\"map\",\"orientation\":\"orthogonal\",\"tilewidth\":\"8\"}"));
    std::string no_orientation = tmx("encoding=\"csv\"", csv(random_cells()));
    no_orientation.replace(no_orientation.find("orientation=\"orthogonal\" "), 26, "");
    put("no_orientation.tmx", text_bytes(no_orientation));
    put("no_orientation.tmj", text_bytes("{\"type\":\"map\",\"tilewidth\":8,\"tileheight\":8}"));
    // A compressed layer whose stream is followed by more bytes is damaged.
    const Bytes raw = little_endian(random_cells());
    // Window bits 15 and 31 select zlib's and gzip's framing in `deflated`, so both ends of stream
    // are tested.
    for (const auto& [name, bits] : {std::pair{"zlib", 15}, std::pair{"gzip", 31}}) {
        Bytes packed = deflated(raw, bits);
        // The stream before this byte is complete and unpacks to all 108 cells, so a reader that
        // stops at the end of the stream without looking further would accept the map.
        packed.push_back(0);
        put(std::string("trailing_") + name + ".tmx",
            text_bytes(tmx(std::string("encoding=\"base64\" compression=\"") + name + "\"",
                           base64(packed))));
    }
    // A NUL in a name would cut it where the system reads it.
    const std::string nul_map =
        "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"tilewidth\":8,\"tileheight\":8,"
        "\"layers\":[{\"type\":\"tilelayer\",\"width\":1,\"height\":1,\"data\":[1]}],"
        "\"tilesets\":[{\"firstgid\":1,";
    // The doubled backslash puts the JSON escape into the file as text, and the NUL appears only
    // when the JSON is parsed. Cut at the NUL, the name would be "ground.png", a file that exists
    // here, and the map would seem fine.
    put("nul_image.tmj", text_bytes(nul_map + "\"image\":\"ground.png\\u0000.txt\",\"tilewidth\":8,"
                                              "\"tileheight\":8}]}"));
    put("nul_source.tmj", text_bytes(nul_map + "\"source\":\"tiles.tsj\\u0000x\"}]}"));
    std::string nul_reference = tmx("encoding=\"csv\"", csv(random_cells()));
    // The XML counterpart of the JSON escape: a character reference to NUL in the name of the
    // image.
    nul_reference.replace(nul_reference.find("ground.png"), 10, "ground.png&#x0;.txt");
    put("nul_image.tmx", text_bytes(nul_reference));
    // Each row is a label, the arguments and the full message. Only the map differs between the
    // commands, so each refusal depends on that map alone.
    const std::vector<testkit::Refusal> refusals = {
        {"diagonal flip",
         {"0", "diagonal.tmx", "t.rom", "t.map"},
         "diagonal.tmx: the cell at (3, 1) is flipped diagonally; the board cannot turn a tile.\n"},
        {"unknown tile",
         {"0", "unknown.tmx", "t.rom", "t.map"},
         "unknown.tmx: the cell at (3, 1) names tile 40, which the tileset does not hold.\n"},
        {"short data",
         {"0", "short.tmx", "t.rom", "t.map"},
         "short.tmx: the layer's data does not hold one number a cell.\n"},
        {"16x16 tiles",
         {"0", "big.tmx", "t.rom", "t.map"},
         "big.tmx: the tiles are 16x16 pixels; the board's are 8x8.\n"},
        {"zstd",
         {"0", "zstd.tmx", "t.rom", "t.map"},
         "zstd.tmx: the layer's data is base64/zstd; CSV or base64 (plain, zlib or gzip) is "
         "read.\n"},
        {"broken XML",
         {"0", "broken.tmx", "t.rom", "t.map"},
         "broken.tmx is not a well-formed Tiled file (Start-end tags mismatch).\n"},
        {"isometric",
         {"0", "iso.tmj", "t.rom", "t.map"},
         "iso.tmj: the map is isometric; the board's layers are orthogonal.\n"},
        {"no tileset",
         {"0", "no_tileset.tmj", "t.rom", "t.map"},
         "no_tileset.tmj has 0 tilesets; the kit reads a map of one.\n"},
        {"transparent colour by name",
         {"0", "named_colour.tmx", "t.rom", "t.map"},
         "named_colour.tmx is not a well-formed Tiled file (trans).\n"},
        {"transparent colour of five digits",
         {"0", "short_colour.tmj", "t.rom", "t.map"},
         "short_colour.tmj is not a well-formed Tiled file (transparentcolor).\n"},
        {"wrong type",
         {"0", "wrong_type.tmj", "t.rom", "t.map"},
         "wrong_type.tmj is not a well-formed Tiled file (map).\n"},
        {"no orientation in XML",
         {"0", "no_orientation.tmx", "t.rom", "t.map"},
         "no_orientation.tmx: the map names no orientation; the board's layers are "
         "orthogonal.\n"},
        {"no orientation in JSON",
         {"0", "no_orientation.tmj", "t.rom", "t.map"},
         "no_orientation.tmj: the map names no orientation; the board's layers are "
         "orthogonal.\n"},
        {"a byte after the zlib stream",
         {"0", "trailing_zlib.tmx", "t.rom", "t.map"},
         "trailing_zlib.tmx: the layer's data does not hold one number a cell.\n"},
        {"a byte after the gzip stream",
         {"0", "trailing_gzip.tmx", "t.rom", "t.map"},
         "trailing_gzip.tmx: the layer's data does not hold one number a cell.\n"},
        {"a NUL in the image's name",
         {"0", "nul_image.tmj", "t.rom", "t.map"},
         "nul_image.tmj holds a NUL character in a name.\n"},
        {"a NUL in the tileset's name",
         {"0", "nul_source.tmj", "t.rom", "t.map"},
         "nul_source.tmj holds a NUL character in a name.\n"},
        {"a reference to a NUL in XML",
         {"0", "nul_image.tmx", "t.rom", "t.map"},
         "nul_image.tmx holds a NUL character in a name.\n"},
    };
    expect_refused(refusals, banner);
}

} // namespace

namespace {

// The picture Tiled's renderer draws of a map at scale 1, as the board's
// 4-bit colours, clear where Tiled draws nothing; the markers of the
// objects of the layer "spawns" are left out, being no tiles.
std::vector<Shown> tiled_drawing(const std::filesystem::path& folder, const std::string& map) {
    // The map's name is relative to the folder, as the command changes into it first. The outcome
    // of the command is not returned; the callers see it in the pixels.
    shell("cd " + testkit::quoted(folder.string()) +
          " && QT_QPA_PLATFORM=offscreen tmxrasterizer --hide-layer spawns " + map +
          " drawn.png && convert drawn.png -depth 8 rgba:drawn.rgba");
    const Bytes drawn = testkit::read_bytes(folder / "drawn.rgba");
    std::vector<Shown> shown;
    for (std::size_t at = 0; at + 4 <= drawn.size(); at += 4) {
        // The same rule as in the first Tiled test: less than half opaque is clear, and the rest
        // is cut to four bits a channel.
        shown.push_back(drawn[at + 3] < 128
                            ? Shown{0, 0, 0, true}
                            : Shown{static_cast<std::uint8_t>((drawn[at] >> 4) * 17),
                                    static_cast<std::uint8_t>((drawn[at + 1] >> 4) * 17),
                                    static_cast<std::uint8_t>((drawn[at + 2] >> 4) * 17), false});
    }
    return shown;
}

std::string tile_layer(const std::string& name, const std::vector<std::uint32_t>& cells,
                       const std::string& more = "") {
    // `more` is set directly behind the height, so it has to begin with a space. The cells must be
    // 12 x 9, the size written here.
    return "<layer name=\"" + name + "\" width=\"12\" height=\"9\"" + more +
           "><data encoding=\"csv\">" + csv(cells) + "</data></layer>\n";
}

} // namespace

// A level's tile layer inside a group, a hidden guide layer after it and an
// object layer: the layer converted by default is the one Tiled shows, a
// layer named is the one converted, and the others are named in a note.
TEST_F(ScenarkTiled, TakesTheLayerTiledShowsOrTheOneNamedAndNamesTheRest) {
    if (!have("convert") || !have("tmxrasterizer")) {
        GTEST_SKIP() << "ImageMagick's convert or Tiled's tmxrasterizer is not installed";
    }
    ASSERT_TRUE(make_tileset_image(dir.path()));
    const std::vector<std::uint32_t> level = random_cells();
    // Tile 3 in all 108 cells, a picture quite unlike the random level, so taking the wrong layer
    // cannot go unnoticed.
    std::vector<std::uint32_t> guide(level.size(), 3);
    // Takes the map up to the end of its tileset. The position found in the second map fits the
    // first, since the two differ only after " <layer".
    const std::string head = tmx("encoding=\"csv\"", "").substr(0, tmx("", "").find(" <layer"));
    const std::string layers = "<group name=\"level\">" + tile_layer("back", level) +
                               "</group>\n<objectgroup name=\"spawns\"><object x=\"8\" "
                               "y=\"8\"/></objectgroup>\n" +
                               tile_layer("guide", guide, " visible=\"0\"");
    put("level.tmx", text_bytes(head + layers + "</map>\n"));
    put("back.tmx", text_bytes(head + tile_layer("back", level) + "</map>\n"));
    const auto level_run = convert("level.tmx", "level");
    ASSERT_EQ(level_run.status, 0) << level_run.output;
    // The note goes to the error output while the run succeeds. It lists the layers in the order
    // of the file, and the group that holds the converted layer is not among them.
    EXPECT_EQ(level_run.errors, "level.tmx: the layers spawns and guide are not converted.\n");
    const auto shown =
        scenark_test::draw_map(get("level.rom"), get("level.map"), get("level.pal"), map_width,
                               map_height, map_width, map_height, false, 0);
    // The guide stays out of Tiled's drawing because it is hidden in the map, and the spawns
    // because tiled_drawing hides them.
    EXPECT_EQ(shown.pixels, tiled_drawing(dir.path(), "level.tmx"));
    // Tiled's JSON export of the same map gives the same background.
    ASSERT_TRUE(shell("cd " + testkit::quoted(dir.path().string()) +
                      " && QT_QPA_PLATFORM=offscreen tiled --export-map json level.tmx level.tmj"));
    const auto json_run = convert("level.tmj", "json");
    EXPECT_EQ(json_run.status, 0) << json_run.output;
    EXPECT_TRUE(testkit::same_bytes(get("json.map"), get("level.map")));
    EXPECT_TRUE(testkit::same_bytes(get("json.rom"), get("level.rom")));

    // A layer that is named is converted even though it is hidden. --quiet drops the note about
    // the others, so the error output is empty, but the line with the counts remains.
    const auto named = run(
        {"--layer", "guide", "--quiet", "0", "level.tmx", "guide.rom", "guide.map", "guide.pal"});
    ASSERT_EQ(named.status, 0) << named.output;
    EXPECT_EQ(named.errors, "");
    // 108 equal cells need one tile: the first stores it and the other 107 reuse it.
    EXPECT_NE(named.output.find("Mapped 108 cells onto 1 tile (107 reused"), std::string::npos)
        << named.output;
}

namespace {

// How a test draws the converted layer and its group, and a hidden guide
// layer after them, in the attributes of TMX or the members of JSON.
struct LayerLook {
    const char* name;
    // The TMX strings are added to a tag and begin with a space; the JSON strings are added behind
    // other members and begin with a comma. An empty string leaves the look at its default.
    std::string group_tmx;
    std::string layer_tmx;
    std::string group_json;
    std::string layer_json;
    // Empty unless given, so rows that do not concern the guide can stop after five values.
    std::string guide_tmx = {};
    std::string guide_json = {};
};

std::string looked_tmx(const LayerLook& look, const std::vector<std::uint32_t>& cells) {
    const std::string head = tmx("encoding=\"csv\"", "").substr(0, tmx("", "").find(" <layer"));
    // The guide has the same cells as the converted layer and is hidden, so the looks are what
    // sets the two apart.
    return head + "<group name=\"level\"" + look.group_tmx + "><layer name=\"back\" width=\"12\" " +
           "height=\"9\"" + look.layer_tmx + "><data encoding=\"csv\">" + csv(cells) +
           "</data></layer></group>\n<layer name=\"guide\" width=\"12\" height=\"9\" "
           "visible=\"0\"" +
           look.guide_tmx + "><data encoding=\"csv\">" + csv(cells) + "</data></layer>\n</map>\n";
}

std::string looked_json(const LayerLook& look, const std::vector<std::uint32_t>& cells) {
    std::string data = "[";
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // The last number closes the array, so `cells` must hold at least one.
        data += std::to_string(cells[c]) + (c + 1 < cells.size() ? "," : "]");
    }
    const std::string layer = "\"width\":12,\"height\":9,\"data\":" + data;
    // The same map as in looked_tmx, but with the tileset's members written into the map. Both
    // layers share the text in `layer` and differ in name, visibility and looks.
    return "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"width\":12,\"height\":9,"
           "\"tilewidth\":8,\"tileheight\":8,\"tilesets\":[{\"firstgid\":1,\"image\":"
           "\"ground.png\",\"imagewidth\":32,\"imageheight\":16,\"tilewidth\":8,"
           "\"tileheight\":8,\"tilecount\":8,\"columns\":4}],\"layers\":[{\"type\":\"group\","
           "\"name\":\"level\"" +
           look.group_json + ",\"layers\":[{\"type\":\"tilelayer\",\"name\":\"back\"," + layer +
           look.layer_json + "}]},{\"type\":\"tilelayer\",\"name\":\"guide\",\"visible\":false," +
           layer + look.guide_json + "}]}";
}

} // namespace

// The board's layer scrolls as one, draws its tiles whole and in its bank's
// colours: a converted layer that Tiled draws at another pace, faded or
// tinted, by itself or by its group, is refused, in TMX and JSON alike; a
// guide layer that is not converted may look as it likes.
TEST_F(ScenarkTiled, RefusesALayerTiledDrawsScrolledFadedOrTintedUnlessNotConverted) {
    if (!have("convert")) {
        GTEST_SKIP() << "ImageMagick's convert is not installed; the tileset image cannot be made";
    }
    ASSERT_TRUE(make_tileset_image(dir.path()));
    const std::vector<std::uint32_t> cells = random_cells();
    // Opacities multiply down the group: 0.5 * 0.5 = 0.25 is what the second message names.
    // Opacity 1, a parallax factor of 1 and a white tint, with or without the alpha digits, change
    // nothing in the drawing and must be accepted.
    const LayerLook looks[] = {
        {"the layer's opacity", "", " opacity=\"0.5\"", "", ",\"opacity\":0.5"},
        {"the group's and the layer's opacity", " opacity=\"0.5\"", " opacity=\"0.5\"",
         ",\"opacity\":0.5", ",\"opacity\":0.5"},
        {"the group's parallax", " parallaxx=\"0.5\"", "", ",\"parallaxx\":0.5", ""},
        {"the layer's tint", "", " tintcolor=\"#ff8040\"", "", ",\"tintcolor\":\"#ff8040\""},
        {"the group's tint", " tintcolor=\"#80ff8040\"", "", ",\"tintcolor\":\"#80ff8040\"", ""},
        {"white, whole and at the map's pace", " opacity=\"1\" parallaxx=\"1\"",
         " tintcolor=\"#FFFFFF\"", ",\"opacity\":1,\"parallaxy\":1",
         ",\"tintcolor\":\"#ffffffff\""},
        {"a guide faded, tinted and scrolled", "", "", "", "",
         " opacity=\"0.3\" tintcolor=\"#ff0000\" parallaxy=\"2\"",
         ",\"opacity\":0.3,\"tintcolor\":\"#ff0000\",\"parallaxy\":2"},
    };
    // Matched with `looks` by position, so the two lists must keep the same order and length. A
    // null pointer stands for a map that is converted.
    const char* const refusals[] = {
        "the layer back is drawn with opacity 0.5; set its opacity and its groups' to 1.\n",
        "the layer back is drawn with opacity 0.25; set its opacity and its groups' to 1.\n",
        "the layer back scrolls by the parallax factors 0.5 and 1; set its factors and its "
        "groups' to 1.\n",
        "the layer back is drawn tinted #ff8040; remove its tint colour and its groups'.\n",
        "the layer back is drawn tinted #80ff8040; remove its tint colour and its groups'.\n",
        nullptr,
        nullptr,
    };
    for (std::size_t k = 0; k < std::size(looks); ++k) {
        put("m.tmx", text_bytes(looked_tmx(looks[k], cells)));
        put("m.tmj", text_bytes(looked_json(looks[k], cells)));
        for (const std::string map : {"m.tmx", "m.tmj"}) {
            // --quiet holds back the note that the guide is not converted; without it the error
            // output of the accepted maps would not be empty.
            const testkit::RunResult result = run({"--quiet", "0", map, "o.rom", "o.map", "o.pal"});
            if (refusals[k] == nullptr) {
                EXPECT_EQ(result.status, 0) << looks[k].name << ", " << map << result.errors;
                EXPECT_EQ(result.errors, "") << looks[k].name << ", " << map;
                continue;
            }
            EXPECT_EQ(result.status, 1) << looks[k].name << ", " << map;
            EXPECT_EQ(result.errors, map + ": " + refusals[k]) << looks[k].name;
            // A refused map must not leave even an empty map file behind.
            EXPECT_FALSE(std::filesystem::exists(dir / "o.map")) << looks[k].name << ", " << map;
        }
        // Clears the outputs of an accepted row, or a refused row placed after it would find the
        // old o.map and fail. For a refused row there is nothing to remove, and remove then just
        // returns false.
        std::filesystem::remove(dir / "o.map");
        std::filesystem::remove(dir / "o.rom");
        std::filesystem::remove(dir / "o.pal");
    }
}
