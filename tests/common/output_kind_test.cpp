// What an existing output's first bytes show it to be: the files the kit
// reads as pictures, Tiled files or JSON, and never ROM data, palettes or
// text of other kinds, which may be written over.
#include "output_kind.h"

#include "files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testkit::Bytes;

// Copies the characters without a closing zero byte. A string made from a literal ends at the
// first zero, so the cases with zero bytes are written as byte lists instead.
Bytes text(const std::string& content) {
    return Bytes(content.begin(), content.end());
}

// A PCX header of 128 bytes: manufacturer 10, the version, encoding 1 and
// the bits a pixel.
Bytes pcx_header(std::uint8_t version, std::uint8_t encoding, std::uint8_t bits) {
    // The full 128 bytes matter, not just the four set here: the same header one byte shorter is
    // expected to be no PCX.
    Bytes header(128, 0);
    header[0] = 0x0A;
    header[1] = version;
    header[2] = encoding;
    header[3] = bits;
    return header;
}

// Most of the cases that expect `other` are near misses that differ from a known kind in one
// trait, such as a signature cut to 6 of its 8 bytes, an encoding of 0, or a brace followed by a
// word where "{}" passes. They guard against a check that looks at the first byte alone.
TEST(OutputKind, FirstBytesTellPicturesTiledFilesAndJsonFromEverythingElse) {
    using kit::FileKind;
    const struct {
        const char* name;
        Bytes bytes;
        FileKind kind;
    } cases[] = {
        {"PNG signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}, FileKind::png_image},
        {"PNG signature cut short", {0x89, 'P', 'N', 'G', 0x0D, 0x0A}, FileKind::other},
        {"PCX version 5, 8 bits", pcx_header(5, 1, 8), FileKind::pcx_image},
        {"PCX version 0, 1 bit", pcx_header(0, 1, 1), FileKind::pcx_image},
        {"PCX version 1", pcx_header(1, 1, 8), FileKind::other},
        {"PCX not run-length encoded", pcx_header(5, 0, 8), FileKind::other},
        {"PCX header cut short",
         [] {
             Bytes header = pcx_header(5, 1, 8);
             // Leaves 127 bytes with the four set fields intact, so the length alone decides this
             // case.
             header.pop_back();
             return header;
         }(),
         FileKind::other},
        {"Tiled XML", text("<?xml version=\"1.0\"?>\n<map/>\n"), FileKind::xml_file},
        {"XML after a byte order mark and blanks", text("\xEF\xBB\xBF \r\n\t<map/>"),
         FileKind::xml_file},
        {"XML comment", text("<!-- a level -->"), FileKind::xml_file},
        {"Tiled JSON", text("{ \"type\": \"map\" }"), FileKind::json_file},
        {"empty JSON object", text("{}"), FileKind::json_file},
        {"JSON list", text("\n [ 1, 2 ]"), FileKind::json_file},
        {"a brace then a word", text("{map}"), FileKind::other},
        {"'<' then a blank", text("< 3"), FileKind::other},
        {"a GIMP palette", text("GIMP Palette\n0 0 0\n"), FileKind::other},
        {"a C header", text("#define HERO 1\n"), FileKind::other},
        // ROM data and palettes: control bytes make them no text, whatever
        // their first byte.
        {"ROM data from '{'", {'{', '"', 0x00, 0x41}, FileKind::other},
        {"ROM data from '<'", {'<', '?', 0x1F}, FileKind::other},
        {"ROM data from 10", {0x0A, 0x0A, 0x00, 0x00}, FileKind::other},
        {"zeros", Bytes(64, 0), FileKind::other},
        {"nothing", {}, FileKind::other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::kind_of_bytes(c.bytes), c.kind) << c.name;
    }
}

// Two things can rule out an existing file: bytes that show another kind, as with a PNG where a
// palette is to go, or a length that the role does not allow. A missing or empty file passes for
// the palette role although its length is not 32.
TEST(OutputKind, AnOutputFitsWhenItIsMissingEmptyOrOfItsKind) {
    const testkit::TempDir dir;
    // Writes the file into the test's folder and returns its full path, so that the table below
    // can refer to files by variable.
    const auto put = [&](const char* name, const Bytes& bytes) {
        testkit::write_bytes(dir.path() / name, bytes);
        return (dir.path() / name).string();
    };
    const std::string png = put("art.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    // The repeated byte matches no known kind, so for this file the length decides: 524288 bytes
    // fit a sprite ROM image but neither of the two palette roles tried.
    const std::string rom = put("o2.rom", Bytes(524288, 2));
    const std::string palette = put("hp.pal", Bytes(32, 1));
    const std::string empty = put("empty.pal", {});
    const std::string ram = put("ram.bin", Bytes(8192, 0));
    // This path is left unwritten, to stand for an output that does not exist yet.
    const std::string missing = (dir.path() / "none.bin").string();
    using kit::OutputFit;
    using kit::OutputRole;
    const struct {
        // A reference to one of the strings above, which outlive the table.
        const std::string& name;
        OutputRole role;
        OutputFit fit;
        // Compared only when the expected fit is wrong_length; in the other rows the number has no
        // effect.
        std::int64_t size;
    } cases[] = {
        {png, OutputRole::palette_file, OutputFit::other_kind, 0},
        {png, OutputRole::font_file, OutputFit::other_kind, 0},
        {png, OutputRole::picture, OutputFit::fits, 8},
        {rom, OutputRole::palette_file, OutputFit::wrong_length, 524288},
        {rom, OutputRole::palette_ram_image, OutputFit::wrong_length, 524288},
        {rom, OutputRole::sprite_rom_image, OutputFit::fits, 524288},
        {palette, OutputRole::palette_file, OutputFit::fits, 32},
        {palette, OutputRole::tile_rom_image, OutputFit::fits, 32},
        {palette, OutputRole::bank_palettes, OutputFit::fits, 32},
        {ram, OutputRole::palette_ram_image, OutputFit::fits, 8192},
        {ram, OutputRole::palette_file, OutputFit::wrong_length, 8192},
        {empty, OutputRole::palette_file, OutputFit::fits, 0},
        {missing, OutputRole::palette_file, OutputFit::fits, 0},
    };
    for (const auto& c : cases) {
        const kit::ExistingOutput found = kit::check_existing_output(c.name.c_str(), c.role);
        EXPECT_EQ(found.fit, c.fit) << c.name << " as " << kit::role_words(c.role);
        if (c.fit == OutputFit::wrong_length) {
            EXPECT_EQ(found.size, c.size) << c.name;
        }
    }
}

} // namespace
