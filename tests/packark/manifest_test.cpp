// The manifest reader on texts: what a manifest gives, and the one-line
// message of every kind of manifest it refuses, with the line it names.
#include "manifest.h"
#include "toml_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using packark::AssetKind;
using packark::Manifest;

// Runs manifest texts in TOML through packark::read_manifest and checks both outcomes: the
// Manifest it fills in, or the ManifestError that packark::describe turns into a message. An empty
// optional means success, so refusal_of returns "accepted" then and the full message otherwise,
// which lets a table of cases compare one string per row. The builders tiles, tile_asset and
// background put texts together from pieces of known height, and the expected messages count on
// those heights: adding a line to a builder moves the lines they name. One test also runs
// kit::find_unsafe_character on the same texts and checks that both scans agree.
std::string refusal_of(const std::string& text, const std::string& name = "game.toml") {
    Manifest manifest;
    const auto error = packark::read_manifest(text, name, manifest);
    return error ? packark::describe(*error, name) : "accepted";
}

TEST(ManifestReader, ReadsEverySectionWithNamesRelativeToTheManifestsFolder) {
    const std::string text = R"(
[tiles]
rom = "out/tiles.rom"
base = "dump/tiles.rom"
chips = ["o1", "e1", "o2", "e2"]

[[tiles.asset]]
name = "backdrop"
image = "art/backdrop.png"
at = "auto"
palette = "out/backdrop.pal"

[[tiles.asset]]
name = "hud-1"
image = "/abs/hud.pcx"
at = 0x4000

[sprites]
roms = ["s1.rom", "s2.rom"]
base = ["b1.rom", "b2.rom"]

[[sprites.asset]]
name = "hero"
image = "hero.pcx"
at = " 0x80\t"

[[sprites.asset]]
name = "enemy"
image = "enemy.pcx"

[font]
file = "font.chr"
image = "font.pcx"

[[map]]
source = "level.map"
output = "level.bin"
offset = "backdrop"

[[map]]
source = "two.map"
output = "two.bin"
offset = -1

[[map]]
source = "three.map"
output = "three.bin"
offset = "0x110"

[[map]]
source = "four.map"
output = "four.bin"

[header]
c = "assets.h"
asm = "assets.inc"
)";
    Manifest manifest;
    const auto error = packark::read_manifest(text, "game/assets.toml", manifest);
    // The streamed description is evaluated only when the assertion fails, so *error is read only
    // when there is an error to read.
    ASSERT_FALSE(error) << packark::describe(*error, "game/assets.toml");
    EXPECT_EQ(manifest.name, "game/assets.toml");
    using Names = std::vector<std::string>;
    // Kinds are told apart by the address of the kit's kind object, both here as the key of
    // files_of and in Asset::kind, so the comparisons below are of pointers, not of contents.
    const packark::SpaceFiles& tiles = packark::files_of(manifest, &kit::tile_kind);
    const packark::SpaceFiles& sprites = packark::files_of(manifest, &kit::sprite_kind);
    const packark::SpaceFiles& font = packark::files_of(manifest, &kit::character_kind);
    EXPECT_EQ(tiles.files, Names{"game/out/tiles.rom"});
    EXPECT_EQ(tiles.base, Names{"game/dump/tiles.rom"});
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments; the lists of a single name do without them.
    EXPECT_EQ(manifest.chips, (Names{"game/o1", "game/e1", "game/o2", "game/e2"}));
    EXPECT_EQ(sprites.files, (Names{"game/s1.rom", "game/s2.rom"}));
    EXPECT_EQ(sprites.base, (Names{"game/b1.rom", "game/b2.rom"}));
    EXPECT_EQ(font.files, Names{"game/font.chr"});
    // A section without a base gives an empty list, not a list that holds an empty name.
    EXPECT_TRUE(font.base.empty());

    // Tiles in order, then sprites, then the font's image, named "font" by default.
    const struct {
        AssetKind kind;
        const char* name;
        const char* image;
        // Empty both for at = "auto" (backdrop) and for a table without the key (enemy). The font
        // has no such key and gets 0.
        std::optional<std::int64_t> at;
        // Empty when the table gives no palette; the folder is not put in front of an absent name,
        // which would otherwise read as "game/".
        const char* palette;
        std::uint32_t line;
    } assets[] = {
        {&kit::tile_kind, "backdrop", "game/art/backdrop.png", std::nullopt,
         "game/out/backdrop.pal", 7},
        {&kit::tile_kind, "hud-1", "/abs/hud.pcx", 0x4000, "", 13},
        {&kit::sprite_kind, "hero", "game/hero.pcx", 0x80, "", 22},
        {&kit::sprite_kind, "enemy", "game/enemy.pcx", std::nullopt, "", 27},
        {&kit::character_kind, "font", "game/font.pcx", 0, "", 31},
    };
    // An assertion rather than an expectation: with fewer assets than rows the loop would index
    // past the end of the vector.
    ASSERT_EQ(manifest.assets.size(), std::size(assets));
    for (std::size_t i = 0; i < std::size(assets); ++i) {
        const packark::Asset& asset = manifest.assets[i];
        EXPECT_EQ(asset.kind, assets[i].kind) << i;
        EXPECT_EQ(asset.name, assets[i].name) << i;
        EXPECT_EQ(asset.image, assets[i].image) << i;
        EXPECT_EQ(asset.at, assets[i].at) << i;
        EXPECT_EQ(asset.palette, assets[i].palette) << i;
        EXPECT_EQ(asset.line, assets[i].line) << i;
    }

    // A map's offset is a number modulo 256, as Fieldark takes it, or an asset's name.
    const struct {
        const char* source;
        // The offset reduced to a byte: -1 gives 255, and "0x110" is 272, which leaves 272 - 256 =
        // 16, or 0x10. It is 0 when the offset is absent and also when it names an asset, so the
        // asset field has to be looked at to tell those two apart.
        std::uint8_t number;
        const char* asset;
    } maps[] = {
        {"game/level.map", 0, "backdrop"},
        {"game/two.map", 255, ""},
        {"game/three.map", 0x10, ""},
        {"game/four.map", 0, ""},
    };
    ASSERT_EQ(manifest.maps.size(), std::size(maps));
    for (std::size_t i = 0; i < std::size(maps); ++i) {
        EXPECT_EQ(manifest.maps[i].source, maps[i].source);
        EXPECT_EQ(manifest.maps[i].offset.number, maps[i].number) << maps[i].source;
        EXPECT_EQ(manifest.maps[i].offset.asset, maps[i].asset) << maps[i].source;
    }
    EXPECT_EQ(manifest.maps[0].output, "game/level.bin");
    EXPECT_EQ(manifest.header.c, "game/assets.h");
    EXPECT_EQ(manifest.header.assembler, "game/assets.inc");
}

// Without a folder in the manifest's own name nothing is put in front, not even "./", and a
// leading ".." in a name is kept. The name key here also replaces the default "font" of the font's
// asset.
TEST(ManifestReader, AManifestInTheCurrentFolderKeepsItsNamesAsWritten) {
    Manifest manifest;
    const auto error = packark::read_manifest(
        "[font]\nfile = \"out/f.chr\"\nimage = \"../art/f.pcx\"\nname = \"text\"\n", "assets.toml",
        manifest);
    ASSERT_FALSE(error);
    EXPECT_EQ(packark::files_of(manifest, &kit::character_kind).files,
              std::vector<std::string>{"out/f.chr"});
    ASSERT_EQ(manifest.assets.size(), 1u);
    EXPECT_EQ(manifest.assets[0].image, "../art/f.pcx");
    EXPECT_EQ(manifest.assets[0].name, "text");
    // Asking for the files of a section the manifest does not have is allowed and gives empty
    // lists.
    EXPECT_TRUE(packark::files_of(manifest, &kit::tile_kind).files.empty());
    EXPECT_TRUE(packark::files_of(manifest, &kit::sprite_kind).files.empty());
}

TEST(ManifestReader, AnEmptyManifestBuildsNothing) {
    Manifest manifest;
    EXPECT_FALSE(packark::read_manifest("# nothing yet\n", "a.toml", manifest));
    EXPECT_TRUE(manifest.assets.empty());
    EXPECT_TRUE(manifest.maps.empty());
}

const std::string tiles = "[tiles]\nrom = \"t.rom\"\n";

std::string tile_asset(const std::string& name, const std::string& more = "") {
    return "[[tiles.asset]]\nname = \"" + name + "\"\nimage = \"" + name + ".pcx\"\n" + more;
}

// Compares whole messages, so the wording, the punctuation and the final line break are all part
// of what is checked. A change to a message in packark::describe, or to the parser's own text
// quoted in parentheses, has to be followed here.
TEST(ManifestReader, RefusesEachKindOfMistakeNamingItsLine) {
    // The hints "did you mean" mark a distance of one edit: a letter added (roms for rom), dropped
    // (palete for palette), changed (bonk for bank) or two neighbours swapped (imgae for image).
    // imgea is two edits from image and gets no hint. The key is also looked up in its own table:
    // at is known to an asset but refused in [sprites] and [font].
    const struct {
        // Says what is wrong with the text and is printed only when the comparison fails; it plays
        // no part in the reading.
        const char* name;
        // Bytes above 0x7f are written as hex escapes of their UTF-8 form. A doubled backslash
        // passes one on to TOML: \\n in the case of the control character becomes a real line
        // break inside the value, and the message shows it as '?' so that it stays on one line.
        std::string text;
        std::string message;
    } cases[] = {
        {"not TOML", "[tiles\nrom = 1\n",
         "game.toml, line 1, column 7: a table's name must end in ']' on its line (Error while "
         "parsing table header: expected ']', saw '\\n').\n"},
        {"a key twice", "[tiles]\nrom = \"a\"\nrom = \"b\"\n",
         "game.toml, line 3, column 7: a key or a table is given twice (Error while parsing "
         "key-value pair: cannot redefine existing string 'rom').\n"},
        {"a word without quotes", tiles + tile_asset("hud", "at = auto\n"),
         "game.toml, line 6, column 6: a value must be a string in quotes (\"auto\"), a number, "
         "true, false, a list or a table (Error while parsing value: could not determine value "
         "type).\n"},
        {"a syntax error the kit has no words for", "a = 0x\n",
         "game.toml, line 1, column 7: this is not TOML (Error while parsing hexadecimal integer: "
         "expected digit, saw '\\n').\n"},
        {"unknown section", "[tile]\nrom = \"a\"\n",
         "game.toml, line 1: tile is not a key of the manifest; did you mean tiles?\n"},
        {"unknown key of [tiles]", tiles + "roms = \"x\"\n",
         "game.toml, line 3: roms is not a key of [tiles]; did you mean rom?\n"},
        {"two letters swapped, before the missing key it makes",
         tiles + "\n\n\n\n\n\n\n\n\n[[tiles.asset]]\nname = \"hud\"\nimgae = \"hud.pcx\"\n",
         "game.toml, line 14: imgae is not a key of [[tiles.asset]]; did you mean image?\n"},
        {"a letter changed", tiles + tile_asset("hud", "bonk = 1\n"),
         "game.toml, line 6: bonk is not a key of [[tiles.asset]]; did you mean bank?\n"},
        {"a letter too many at the end", "[header]\ncc = \"a.h\"\n",
         "game.toml, line 2: cc is not a key of [header]; did you mean c?\n"},
        {"two edits away", tiles + tile_asset("hud", "imgea = 1\n"),
         "game.toml, line 6: imgea is not a key of [[tiles.asset]].\n"},
        {"unknown key of an asset", tiles + tile_asset("hud", "colour = 3\n"),
         "game.toml, line 6: colour is not a key of [[tiles.asset]].\n"},
        {"unknown key of [sprites]", "[sprites]\nroms = [\"a\", \"b\"]\nat = 0\n",
         "game.toml, line 3: at is not a key of [sprites].\n"},
        {"unknown key of a sprite",
         "[sprites]\nroms = [\"a\", \"b\"]\n[[sprites.asset]]\nname = \"x\"\nimage = "
         "\"x.pcx\"\npalete = \"x.pal\"\n",
         "game.toml, line 6: palete is not a key of [[sprites.asset]]; did you mean palette?\n"},
        {"an orientation that is not one", "orientation = \"upside-down\"\n",
         "game.toml, line 1: \"upside-down\" is not \"flipped\" or \"upright\".\n"},
        {"an orientation not a string", "orientation = 180\n",
         "game.toml, line 1: orientation must be a string.\n"},
        {"a palette format that is not one", "palette_format = \"rgb555\"\n",
         "game.toml, line 1: \"rgb555\" is not \"rgbx444\", \"rgbx444-lsb\", \"xrgb555\" or "
         "\"xbgr555\".\n"},
        {"a bank past the last", tiles + tile_asset("hud", "bank = 256\n"),
         "game.toml, line 6: bank 256 is not one of the banks 0 to 255.\n"},
        {"a negative bank", tiles + tile_asset("hud", "bank = -1\n"),
         "game.toml, line 6: bank -1 is not one of the banks 0 to 255.\n"},
        {"a bank of another word", tiles + tile_asset("hud", "bank = \"first\"\n"),
         "game.toml, line 6: bank must be \"auto\" or a bank number.\n"},
        {"a font bank above the text layer's", "[font]\nfile = \"f\"\nimage = \"i\"\nbank = 64\n",
         "game.toml, line 4: bank 64 is not one of the text layer's banks 0 to 63.\n"},
        {"a palette table without its file", "[palette]\n",
         "game.toml, line 1: [palette] has no file.\n"},
        {"an unknown key of [palette]", "[palette]\nfile = \"p.bin\"\nformat = 1\n",
         "game.toml, line 3: format is not a key of [palette].\n"},
        {"palette_from empty", tiles + tile_asset("hud", "palette_from = \"\"\n"),
         "game.toml, line 6: palette_from is empty.\n"},
        {"unknown key of [font]", "[font]\nfile = \"f\"\nimage = \"i\"\nat = 0\n",
         "game.toml, line 4: at is not a key of [font].\n"},
        {"a first character past the font", "[font]\nfile = \"f\"\nimage = \"i\"\nfirst = 256\n",
         "game.toml, line 4: 256 is not a character code from 0 to 255.\n"},
        {"a first character of another word",
         "[font]\nfile = \"f\"\nimage = \"i\"\nfirst = \"A\"\n",
         "game.toml, line 4: first must be a number.\n"},
        {"unknown key of a map", "[[map]]\nsource = \"a\"\noutput = \"b\"\ncode = 1\n",
         "game.toml, line 4: code is not a key of [[map]].\n"},
        {"unknown key of [header]", "[header]\nc = \"a.h\"\ncpp = \"a.hpp\"\n",
         "game.toml, line 3: cpp is not a key of [header].\n"},
        {"a section that is not a table", "tiles = \"t.rom\"\n",
         "game.toml, line 1: tiles must be a table.\n"},
        {"a single asset table", tiles + "[tiles.asset]\nname = \"a\"\n",
         "game.toml, line 3: asset must be a list of tables ([[tiles.asset]]).\n"},
        {"a single map table", "[map]\nsource = \"a\"\n",
         "game.toml, line 1: map must be a list of tables ([[map]]).\n"},
        {"rom not a string", "[tiles]\nrom = 5\n", "game.toml, line 2: rom must be a string.\n"},
        {"three chips", tiles + "chips = [\"a\", \"b\", \"c\"]\n",
         "game.toml, line 3: chips must be a list of 4 file names.\n"},
        {"a chip not a string", tiles + "chips = [\"a\", \"b\", \"c\", 4]\n",
         "game.toml, line 3: chips must be a list of 4 file names.\n"},
        {"one sprite ROM", "[sprites]\nroms = [\"a\"]\n",
         "game.toml, line 2: roms must be a list of 2 file names.\n"},
        {"at a boolean", tiles + tile_asset("hud", "at = true\n"),
         "game.toml, line 6: at must be \"auto\" or a byte offset.\n"},
        {"at a float", tiles + tile_asset("hud", "at = 512.0\n"),
         "game.toml, line 6: at must be \"auto\" or a byte offset.\n"},
        {"at not a number", tiles + tile_asset("hud", "at = \"1e3\"\n"),
         "game.toml, line 6: \"1e3\" is neither \"auto\" nor a byte offset.\n"},
        {"at an empty string", tiles + tile_asset("hud", "at = \"\"\n"),
         "game.toml, line 6: \"\" is neither \"auto\" nor a byte offset.\n"},
        {"at half hex", tiles + tile_asset("hud", "at = \"0x\"\n"),
         "game.toml, line 6: \"0x\" is neither \"auto\" nor a byte offset.\n"},
        {"offset neither number nor name",
         "[[map]]\nsource = \"a\"\noutput = \"b\"\noffset = \"-x\"\n",
         "game.toml, line 4: \"-x\" is neither a number nor the name of an asset.\n"},
        {"offset names no asset", "[[map]]\nsource = \"a\"\noutput = \"b\"\noffset = \"hud\"\n",
         "game.toml, line 1: \"hud\" is neither a number nor the name of an asset.\n"},
        {"offset a list", "[[map]]\nsource = \"a\"\noutput = \"b\"\noffset = [1]\n",
         "game.toml, line 4: offset must be a number or an asset's name.\n"},
        {"no rom", "[[tiles.asset]]\nname = \"a\"\nimage = \"a.pcx\"\n",
         "game.toml, line 1: [tiles] has no rom.\n"},
        {"no image", tiles + "[[tiles.asset]]\nname = \"a\"\n",
         "game.toml, line 3: [[tiles.asset]] has no image.\n"},
        {"no name", tiles + "[[tiles.asset]]\nimage = \"a.pcx\"\n",
         "game.toml, line 3: [[tiles.asset]] has no name.\n"},
        {"no sprite ROMs", "[sprites]\n[[sprites.asset]]\nname = \"a\"\nimage = \"a.pcx\"\n",
         "game.toml, line 1: [sprites] has no roms.\n"},
        {"no font file", "[font]\nimage = \"f.pcx\"\n", "game.toml, line 1: [font] has no file.\n"},
        {"no map output", "[[map]]\nsource = \"a\"\n",
         "game.toml, line 1: [[map]] has no output.\n"},
        {"an empty file name", tiles + tile_asset("hud", "palette = \"\"\n"),
         "game.toml, line 6: palette is empty.\n"},
        {"a name starting with a digit", tiles + tile_asset("1up"),
         "game.toml, line 4: \"1up\" is not a name (a letter, then letters, digits, '_' or "
         "'-').\n"},
        {"a name with a blank", tiles + tile_asset("big hud"),
         "game.toml, line 4: \"big hud\" is not a name (a letter, then letters, digits, '_' or "
         "'-').\n"},
        {"an empty name", tiles + tile_asset(""),
         "game.toml, line 4: \"\" is not a name (a letter, then letters, digits, '_' or '-').\n"},
        {"a name twice", tiles + tile_asset("hud") + tile_asset("sky") + tile_asset("hud"),
         "game.toml, line 9: hud already names the asset of line 3.\n"},
        {"a tile and a sprite of one name",
         "[sprites]\nroms = [\"a\", \"b\"]\n[[sprites.asset]]\nname = \"hud\"\nimage = "
         "\"s.pcx\"\n" +
             tiles + tile_asset("hud"),
         "game.toml, line 8: hud already names the asset of line 3.\n"},
        {"the font's default name taken",
         "[font]\nfile = \"f.chr\"\nimage = \"f.pcx\"\n" + tiles + tile_asset("font"),
         "game.toml, line 6: font already names the asset of line 1.\n"},
        {"two names of one header name",
         tiles + tile_asset("hud-1") + tile_asset("hud_1") + "[header]\nc = \"a.h\"\n",
         "game.toml, line 6: hud-1 and hud_1 give the same name HUD_1 in the header.\n"},
        {"names differing in case, with a header",
         tiles + tile_asset("Hud") + tile_asset("hud") + "[header]\nasm = \"a.inc\"\n",
         "game.toml, line 6: Hud and hud give the same name HUD in the header.\n"},
        {"the earliest line is named",
         tiles + tile_asset("hud", "at = \"x\"\n") + "[header]\nc = 1\n",
         "game.toml, line 6: \"x\" is neither \"auto\" nor a byte offset.\n"},
        {"control characters are not printed", tiles + tile_asset("hud", "at = \"a\\nb\"\n"),
         "game.toml, line 6: \"a?b\" is neither \"auto\" nor a byte offset.\n"},
        {"a NUL in a name", tiles + "base = \"a\\u0000b\"\n",
         "game.toml, line 3: base must be a string.\n"},
        {"not ASCII after a value", tiles + "base = \"a\" \xc2\xa1\n",
         "game.toml, line 3: a character outside strings and comments is not ASCII.\n"},
        {"not ASCII in a table's name", tiles + "[[\xef\xbb\xbd]]\n",
         "game.toml, line 3: a character outside strings and comments is not ASCII.\n"},
        {"a quote inside a word of a value", tiles + "base = 8['\xc2\xa1'\n",
         "game.toml, line 3: a character outside strings and comments is not ASCII.\n"},
        {"a quote after a value", tiles + "base = \"a\"\"\xc2\xa1\"\n",
         "game.toml, line 3: a character outside strings and comments is not ASCII.\n"},
        {"not ASCII after a line-ending backslash", tiles + "base = \"\"\"a\\\n  \xc2\xa1\"\"\"\n",
         "game.toml, line 4: a character that is not ASCII follows a backslash in a multi-line "
         "string.\n"},
        {"a table's name that is no key", tiles + "[!]\n",
         "game.toml, line 3: a table's name must be a key (letters, digits, '_' and '-') or a "
         "string in quotes.\n"},
        {"a list of tables' name that is no key", tiles + "[[ .asset]]\n",
         "game.toml, line 3: a table's name must be a key (letters, digits, '_' and '-') or a "
         "string in quotes.\n"},
        {"a table's name left empty", "[\n",
         "game.toml, line 1: a table's name must be a key (letters, digits, '_' and '-') or a "
         "string in quotes.\n"},
        {"not ASCII as an escape", tiles + "base = \"\"\"\\\xc2\xa1\"\"\"\n",
         "game.toml, line 3: a character that is not ASCII follows a backslash in a multi-line "
         "string.\n"},
    };
    for (const auto& c : cases) {
        // An expectation, so one wrong message does not hide the rows after it.
        EXPECT_EQ(refusal_of(c.text), c.message) << c.name;
    }
}

// Puts characters outside ASCII in the places where they are allowed: comments, also inside a
// list, and basic, literal and multi-line strings, as well as a quoted table name. Two strings
// close with four quotes in a row, where the first one belongs to the value, so the image ends in
// a quote and the palette in an apostrophe.
TEST(ManifestReader, TakesCharactersThatAreNotAsciiInStringsAndComments) {
    Manifest manifest;
    const std::string text = "# caf\xc3\xa9\n"
                             "[tiles]\n"
                             "rom = \"caf\xc3\xa9.rom\" # \xc2\xa1\n"
                             "base = '\xc2\xa1\\'\n"
                             "chips = [ # \xc2\xa1\n"
                             "  \"\xc2\xa1\", '\xc2\xa1',\n"
                             "  \"\"\"\xc2\xa1\"\"\"\n"
                             "  ,\"\xc2\xa1\",]\n"
                             "[[tiles.asset]]\n"
                             "name = \"a\"\n"
                             "image = \"\"\"x\\\"\xc2\xa1\"\"\"\"\n"
                             "palette = '''\xc2\xa1''''\n"
                             "[\"\xc2\xa1\"]\n";
    const auto error = packark::read_manifest(text, "a.toml", manifest);
    ASSERT_TRUE(error);
    EXPECT_EQ(packark::describe(*error, "a.toml"),
              "a.toml, line 13: \xc2\xa1 is not a key of the manifest.\n");
    // Cuts the text at its last '[', which starts the final line, so what remains is the valid
    // part. The same manifest is used again after the refusal, and the single asset expected below
    // shows that nothing is left over from the first reading.
    ASSERT_FALSE(packark::read_manifest(text.substr(0, text.rfind('[')), "a.toml", manifest));
    EXPECT_EQ(packark::files_of(manifest, &kit::tile_kind).files,
              std::vector<std::string>{"caf\xc3\xa9.rom"});
    // A backslash in a literal string is an ordinary character, so it does not escape the closing
    // quote and stays in the value.
    EXPECT_EQ(packark::files_of(manifest, &kit::tile_kind).base,
              std::vector<std::string>{"\xc2\xa1\\"});
    ASSERT_EQ(manifest.assets.size(), 1u);
    EXPECT_EQ(manifest.assets[0].image, "x\"\xc2\xa1\"");
    EXPECT_EQ(manifest.assets[0].palette, "\xc2\xa1'");
    // The four entries use three kinds of string, a line break before a comma and a trailing
    // comma, and still come out as four equal names.
    EXPECT_EQ(manifest.chips, std::vector<std::string>(4, "\xc2\xa1"));
}

// The kit's TOML guard, which the scene's and the profiles' readers run
// before the parser, finds the characters the manifest's own scan refuses,
// on the same lines: U+FEBF or an accented letter where the parser looks
// for blanks (none in strings, comments and literal strings), and a table's
// name that starts with neither a key nor a quote.
TEST(ManifestReader, TheKitsTomlGuardRefusesTheCharactersTheManifestsScanRefuses) {
    using kit::TomlCharacter;
    const struct {
        // One row ends its literal right after the escape \xbf and starts a new one with b.
        // Joined, the C++ escape would take the b as a further hex digit.
        const char* text;
        // Empty where the guard must find nothing. Several rows turn on where a string ends: after
        // """a five quotes close it with two of them in the value, so the accented letter on the
        // next line is outside. In a ''' string a backslash has no meaning, so what follows it is
        // allowed.
        std::optional<TomlCharacter> where;
        std::uint32_t line;
    } cases[] = {
        {"palette_format = \"rgbx444\" \xef\xba\xbf\n", TomlCharacter::outside_strings, 1},
        {"# \xef\xba\xbf\n[tiles]\nrom = \"\xef\xba\xbf\"\nbase = '\xc3\xa9'\n", std::nullopt, 0},
        {"[tiles]\nrom = \"\"\"a\\\n  \xef\xba\xbf"
         "b\"\"\"\n",
         TomlCharacter::after_backslash, 3},
        {"[tiles]\nrom = \"\"\"a\\\xc3\xa9\"\"\"\n", TomlCharacter::after_backslash, 2},
        {"[tiles]\nrom = \"\"\"a\xc3\xa9\"\"\"\n", std::nullopt, 0},
        {"[tiles]\nrom = '''a\\\n\xc3\xa9'''\n", std::nullopt, 0},
        {"[tiles]\nrom = \"\"\"a\"\"\"\"\"\n\xc3\xa9 = 1\n", TomlCharacter::outside_strings, 3},
        {"[tiles]\nrom = \"\"\"a\"\"\"\" \xc3\xa9\n", TomlCharacter::outside_strings, 2},
        // A line-ending backslash, then another, then U+FEFD.
        {"[tiles]\nrom = \"\"\"a\\\n\\\n\n \xef\xbb\xbd\"\"\"\n", TomlCharacter::after_backslash,
         5},
        // A table's name that starts with neither a key nor a quote.
        {"[ %]\n", TomlCharacter::table_name, 1},
        {"[tiles]\n[[\n", TomlCharacter::table_name, 2},
        {"[\"a\"]\n[ b . c ]\n", std::nullopt, 0},
        {"a.'b'='\xc9\x8d'\n", std::nullopt, 0},
        {"a.'b'=\xc9\x8d\n", TomlCharacter::outside_strings, 1},
        {"[tiles]\nrom = [1, 1979-05-27t+8:]\n", TomlCharacter::time_cut_short, 2},
        {"palette_format = 1979-05-27T", TomlCharacter::time_cut_short, 1},
        {"palette_format = 1979-05-27T07:32:00\n", std::nullopt, 0},
        {"[tiles]\nchips = []\nbase = [\"a\",]\n[\n", TomlCharacter::table_name, 4},
        // A quote within a word opens no string: the parser reads `0"` on.
        {"palette_format = 0\"\xd0\x92\"\n", TomlCharacter::outside_strings, 1},
    };
    for (const auto& c : cases) {
        // Adds the row's text to the failures inside this pass of the loop, as the rows have no
        // names of their own.
        SCOPED_TRACE(c.text);
        Manifest manifest;
        const std::optional<packark::ManifestError> error =
            packark::read_manifest(c.text, "a.toml", manifest);
        const std::optional<kit::TomlCharacterSlip> slip = kit::find_unsafe_character(c.text);
        // Must stop the test on a mismatch, because slip is dereferenced below. Being an
        // assertion, it also leaves the rows after this one unchecked.
        ASSERT_EQ(slip.has_value(), c.where.has_value());
        if (!c.where) {
            // A text the guard lets through may still be refused for another reason, such as a
            // complete date and time given as the palette_format, where a string is wanted. Only
            // the four problems that stand for the guard's own findings are ruled out here.
            EXPECT_TRUE(!error || (error->problem != packark::ManifestProblem::not_ascii &&
                                   error->problem != packark::ManifestProblem::not_ascii_escape &&
                                   error->problem != packark::ManifestProblem::bad_table_name &&
                                   error->problem != packark::ManifestProblem::time_cut_short));
            continue;
        }
        EXPECT_EQ(slip->where, *c.where);
        EXPECT_EQ(slip->line, c.line);
        ASSERT_TRUE(error);
        // Translates the guard's enumerators into the manifest's. table_name leaves the switch for
        // the final return, and so would a new enumerator without a case of its own, which would
        // then be expected as bad_table_name.
        const auto problem_of = [](TomlCharacter where) {
            switch (where) {
            case TomlCharacter::outside_strings:
                return packark::ManifestProblem::not_ascii;
            case TomlCharacter::after_backslash:
                return packark::ManifestProblem::not_ascii_escape;
            case TomlCharacter::time_cut_short:
                return packark::ManifestProblem::time_cut_short;
            case TomlCharacter::table_name:
                break;
            }
            return packark::ManifestProblem::bad_table_name;
        };
        const packark::ManifestProblem problem = problem_of(*c.where);
        EXPECT_EQ(error->problem, problem);
        EXPECT_EQ(error->line, c.line);
    }
}

// The asset names themselves are compared exactly, with case and with '-' apart from '_'. Hud and
// hud would both become HUD in a header, and hud_1 and hud-1 both HUD_1, but that check applies
// only when the manifest asks for a header.
TEST(ManifestReader, NamesThatOnlyAHeaderWouldConfuseAreFineWithoutOne) {
    EXPECT_EQ(refusal_of(tiles + tile_asset("Hud") + tile_asset("hud") + tile_asset("hud_1") +
                         tile_asset("hud-1")),
              "accepted");
}

TEST(ManifestReader, HeaderNamesAreUpperCaseWithDashesAsUnderscores) {
    // The conversion loses information, as both hud-1 and hud_1 end as HUD_1. That is why a
    // manifest with a [header] has to refuse such pairs. Digits and existing underscores pass
    // unchanged.
    const struct {
        const char* name;
        const char* identifier;
    } cases[] = {{"backdrop", "BACKDROP"}, {"hud-1", "HUD_1"}, {"Big_Boss2", "BIG_BOSS2"}};
    for (const auto& c : cases) {
        EXPECT_EQ(packark::header_identifier(c.name), c.identifier) << c.name;
    }
}

// The parser's memory grows with the tables, lists and keys it makes, not
// with the text's length: their number is bounded before it reads them.
TEST(ManifestReader, RefusesMoreItemsThanAManifestMayHold) {
    std::string text;
    // Writes exactly 65536 tables of one line each, t0 to t65535, which is the most that is still
    // accepted by the bound.
    for (int table = 0; table < 65536; ++table) {
        text += "[t" + std::to_string(table) + "]\n";
    }
    // At the bound the text goes on to the ordinary checks and is refused there for its first
    // unknown section.
    EXPECT_EQ(refusal_of(text), "game.toml, line 1: t0 is not a key of the manifest.\n");
    EXPECT_EQ(refusal_of(text + "a = []\n"),
              "game.toml, line 65537: the manifest holds more than 65536 tables, lists, list "
              "items and keys.\n");
}

TEST(ManifestReader, ReadsTheBoardsWordsBanksAndPalettesToMatch) {
    Manifest manifest;
    // The two settings of the whole manifest stand before the first table, because in TOML a key
    // after a header belongs to that header's table. The banks sit on their upper limits, 255 for
    // a tile and 63 for the font.
    const std::string text = "orientation = \"upright\"\npalette_format = \"xbgr555\"\n"
                             "[tiles]\nrom = \"t.rom\"\n"
                             "[[tiles.asset]]\nname = \"a\"\nimage = \"a.pcx\"\nbank = 255\n"
                             "palette_from = \"a.gpl\"\n"
                             "[[tiles.asset]]\nname = \"b\"\nimage = \"b.pcx\"\nbank = \"auto\"\n"
                             "[font]\nfile = \"f.chr\"\nimage = \"f.pcx\"\nbank = 63\n"
                             "[palette]\nfile = \"ram/palette.bin\"\n";
    ASSERT_FALSE(packark::read_manifest(text, "game/set.toml", manifest));
    EXPECT_EQ(manifest.orientation, kit::Orientation::upright);
    EXPECT_EQ(manifest.palette_format, kit::PaletteFormat::xbgr555);
    ASSERT_EQ(manifest.assets.size(), 3u);
    EXPECT_EQ(manifest.assets[0].bank, 255);
    EXPECT_EQ(manifest.assets[0].palette_from, "game/a.gpl");
    // "auto" is kept as an empty optional, so it cannot be confused with bank 0.
    EXPECT_EQ(manifest.assets[1].bank, std::nullopt);
    // An absent palette_from stays empty and gets no folder, unlike the a.gpl of the first asset.
    EXPECT_EQ(manifest.assets[1].palette_from, "");
    EXPECT_EQ(manifest.assets[2].bank, 63);
    EXPECT_EQ(manifest.palette.file, "game/ram/palette.bin");

    // Reads an empty text into the manifest that was just filled. The defaults must come back, so
    // a reading starts afresh instead of keeping what the previous one set.
    ASSERT_FALSE(packark::read_manifest("", "game.toml", manifest));
    EXPECT_EQ(manifest.orientation, kit::Orientation::flipped);
    EXPECT_EQ(manifest.palette_format, kit::PaletteFormat::rgbx444);
    EXPECT_EQ(manifest.palette.file, "");
}

} // namespace

namespace {

std::string background(const std::string& more = "") {
    return "[[background]]\nname = \"sky\"\nsource = \"sky.tmx\"\noutput = \"sky.map\"\n" + more;
}

// A background is split in two: its tiles become an Asset of the tile kind, with the source as its
// image, and the rest goes to a Background. Asset::background holds the index that joins them.
TEST(ManifestReader, ReadsABackgroundAsATileAssetWithItsSettings) {
    Manifest manifest;
    const std::string text = tiles + tile_asset("hud") +
                             background("at = 0x400\nbank = 12\nbanks = 4\npalette = \"sky.pal\"\n"
                                        "layout = \"128x64\"\ndedup = \"none\"\npack = true\n"
                                        "blank = 65535\n") +
                             "[[background]]\nname = \"far\"\nsource = \"far.png\"\n"
                             "output = \"out/far.map\"\nbank = \"auto\"\n"
                             "[sprites]\nroms = [\"s1\", \"s2\"]\n" +
                             "[[sprites.asset]]\nname = \"hero\"\nimage = \"hero.pcx\"\n";
    ASSERT_FALSE(packark::read_manifest(text, "game/set.toml", manifest));
    // The backgrounds' tiles follow the tile assets, before the sprites.
    ASSERT_EQ(manifest.assets.size(), 4u);
    // Checked with an assertion, like the assets before it, because both lists are indexed with
    // constants below.
    ASSERT_EQ(manifest.backgrounds.size(), 2u);
    const packark::Asset& sky = manifest.assets[1];
    EXPECT_EQ(sky.name, "sky");
    EXPECT_EQ(sky.kind, &kit::tile_kind);
    EXPECT_EQ(sky.image, "game/sky.tmx");
    EXPECT_EQ(sky.at, 0x400);
    EXPECT_EQ(sky.bank, 12);
    // Index 0 is a real link to the first background; an asset that is not a background has an
    // empty optional instead, as hud shows below.
    EXPECT_EQ(sky.background, 0u);
    EXPECT_EQ(manifest.assets[2].background, 1u);
    EXPECT_EQ(manifest.assets[2].bank, std::nullopt);
    EXPECT_EQ(manifest.assets[3].kind, &kit::sprite_kind);
    EXPECT_EQ(manifest.assets[0].background, std::nullopt);
    const packark::Background& settings = manifest.backgrounds[0];
    EXPECT_EQ(settings.output, "game/sky.map");
    EXPECT_EQ(settings.palette, "game/sky.pal");
    EXPECT_EQ(settings.layout, kit::MapLayout::layer_128x64);
    EXPECT_EQ(settings.dedup, kit::Dedup::none);
    EXPECT_TRUE(settings.pack);
    EXPECT_EQ(settings.most_banks, 4);
    // The highest tile code allowed; 65536 is refused in the next test.
    EXPECT_EQ(settings.blank, 65535);
    // What a background leaves out takes scenark's defaults.
    const packark::Background& far = manifest.backgrounds[1];
    EXPECT_EQ(far.output, "game/out/far.map");
    EXPECT_EQ(far.palette, "");
    EXPECT_EQ(far.layout, kit::MapLayout::picture);
    EXPECT_EQ(far.dedup, kit::Dedup::flips);
    EXPECT_FALSE(far.pack);
    EXPECT_EQ(far.most_banks, 256);
    EXPECT_EQ(far.blank, std::nullopt);
}

TEST(ManifestReader, RefusesTheMistakesOfABackground) {
    // The limits differ between keys that look alike: bank is a number from 0 to 255, while banks
    // is a count from 1 to 256, so 256 is refused for the first and 0 for the second. An offset
    // must fall on a whole tile of 32 bytes: 0x400 is 32 times 32 and passes above, 33 leaves 1
    // over and is refused.
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"a misspelt key", tiles + background("layuot = \"64x64\"\n"),
         "game.toml, line 7: layuot is not a key of [[background]]; did you mean layout?\n"},
        {"a key of another table", tiles + background("image = \"sky.png\"\n"),
         "game.toml, line 7: image is not a key of [[background]].\n"},
        {"no source", tiles + "[[background]]\nname = \"sky\"\noutput = \"sky.map\"\n",
         "game.toml, line 3: [[background]] has no source.\n"},
        {"no output", tiles + "[[background]]\nname = \"sky\"\nsource = \"sky.png\"\n",
         "game.toml, line 3: [[background]] has no output.\n"},
        {"no name", "[[background]]\nsource = \"sky.png\"\noutput = \"sky.map\"\n" + tiles,
         "game.toml, line 1: [[background]] has no name.\n"},
        {"no tile ROM", "\n" + background(),
         "game.toml, line 2: a background's tiles go to the tile ROM, and the manifest has no "
         "[tiles].\n"},
        {"a layout", tiles + background("layout = \"32x32\"\n"),
         "game.toml, line 7: \"32x32\" is not \"picture\", \"64x64\" or \"128x64\".\n"},
        {"a dedup mode", tiles + background("dedup = \"mirror\"\n"),
         "game.toml, line 7: \"mirror\" is not \"none\", \"exact\" or \"flips\".\n"},
        {"pack not a boolean", tiles + background("pack = \"yes\"\n"),
         "game.toml, line 7: pack must be true or false.\n"},
        {"a blank code too high", tiles + background("blank = 65536\n"),
         "game.toml, line 7: 65536 is not a tile code from 0 to 65535.\n"},
        {"a blank code not a number", tiles + background("blank = \"7\"\n"),
         "game.toml, line 7: blank must be a number.\n"},
        {"no banks", tiles + background("banks = 0\n"),
         "game.toml, line 7: 0 is not a bank count from 1 to 256.\n"},
        {"a bank past the last", tiles + background("bank = 256\n"),
         "game.toml, line 7: bank 256 is not one of the banks 0 to 255.\n"},
        {"a first tile off a whole tile", tiles + background("at = 33\n"),
         "game.toml, line 7: 33 is not a multiple of 32.\n"},
        {"a name another asset has", tiles + tile_asset("sky") + background(),
         "game.toml, line 6: sky already names the asset of line 3.\n"},
        {"a list of tables", "background = 3\n" + tiles,
         "game.toml, line 1: background must be a list of tables ([[background]]).\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal_of(c.text), c.message) << c.name;
    }
}

} // namespace
