// Every message that a user's command line can bring out of the programs'
// option readers, length checks, input rule and run reports, in one table:
// the program, its arguments, the files laid out before it, the lines it
// must print and its status. A refused run must leave every file as it was.
// The lines are a failure's on standard error for the programs that print
// failures there, and on standard output otherwise.
#include "built_programs.h"
#include "files.h"
#include "pcx_writer.h"
#include "run.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

// Says what lay_out makes of an Entry. The kinds other than file are there for the rows that
// expect "Unable to read": a name that exists but is not a regular file. A plain read of a FIFO
// that nobody writes to would wait without end, so those rows also show that a program refuses it
// before opening it that way. A new kind needs its own branch in lay_out's switch; without one it
// would fall to the last return, which reports success with nothing made.
enum class Kind { file, folder, fifo, socket };

// One name laid out in the run's folder.
struct Entry {
    // Joined to the path of the case's temporary folder, so the rows give bare names here and
    // repeat the same names in their arguments. The name may hold a control character, as
    // "t\n.rom" does; on Windows such a case is skipped before any entry is laid out.
    std::string name;
    // A regular file unless told otherwise. The helpers file, folder, fifo and socket_file below
    // fill this in by position, so a row need not spell an Entry out.
    Kind kind = Kind::file;
    // The content for Kind::file, written as it stands; an empty value gives an empty file, as the
    // rows with file("set.toml", {}) want. The other kinds leave it empty, and lay_out does not
    // look at it for them.
    Bytes bytes;
};

// One row of the table in cases(), filled by position. The order of the fields is therefore the
// order of the values in every row: a field put in the middle would shift the values after it,
// while one added at the end with a default, as notes is, leaves the present rows valid.
struct MessageCase {
    // Becomes the case's name in GoogleTest through the lambda at the end of the instantiation. It
    // must be unique in the table and hold nothing but letters, digits and underscores, since
    // GoogleTest stops at registration on a repeated or malformed parameter name. A const char* is
    // enough because the rows give string literals, which last as long as the program.
    const char* title;
    // The key of three lookups: path_of_program for the executable, banner_of for the first line
    // of its output and messages_on_errors for the stream of its failures. It must be spelt as
    // golden::built_programs spells it, or the case is skipped as a program that is not built.
    const char* program;
    // Handed to run_program together with the temporary folder, without the program's own name in
    // front. An empty list is a valid case, as PackarkTooFewArguments shows. The same names appear
    // in the files of the row when the program is meant to find them there.
    std::vector<std::string> args;
    // Laid out in this order before the run. Leaving an input out is how a row asks for the
    // "Unable to open" message: TwinarkMissingInput has no entry at all, whereas
    // TwinarkInputFolder lays a folder of that name and gets "Unable to read" instead.
    std::vector<Entry> files;
    // Compared whole, so it carries its final newline and every line of a longer report. An empty
    // string is a demand too: PackarkQuietSilencesTheNote succeeds only if packark prints nothing.
    // The value usage_line is replaced before the comparison by what the program itself prints.
    std::string output; // everything after the banner, or usage_line
    // The exact exit status expected. It also steers the test: any value but 0 makes the run a
    // refusal, for which the folder is compared before and after, and sends the expected message
    // to standard error for the programs that messages_on_errors names.
    int status;
    // The default lets a row stop after the status. Left empty it is still checked: a successful
    // run must then leave standard error empty, and so must a refusal by a program that prints its
    // failures on standard output. With a value, it is expected on standard error even from
    // chipark or blitark, whose failures go the other way.
    std::string notes = {}; // on standard error, before a failure there
};

// Stands for the program's usage line, as it prints it when given no
// argument at all.
const std::string usage_line = "(the usage line)";

// GoogleTest finds this function by argument-dependent lookup, which is why it has to stand in the
// namespace of MessageCase. With it a failing case is reported by its title; without it GoogleTest
// would fall back to printing the bytes of the struct, which say nothing of the case.
void PrintTo(const MessageCase& c, std::ostream* out) {
    *out << c.title;
}

// Gives the line that the program is expected to print on standard output before anything else.
// The test uses it twice: it puts it in front of the expected output, and it takes its length to
// cut the banner off the usage line. Text and newline must therefore match the program's own to
// the byte; changing a program's banner means changing it here, or every case of that program
// fails.
std::string banner_of(const std::string& program) {
    if (program == "chipark") {
        // The newline belongs to the banner. A refused chipark run, for instance, must print this
        // line and then its message on standard output, the two joined with nothing between them.
        return "PCX to Taito F2 tile converter.\n";
    }
    if (program == "blitark") {
        return "PCX to Taito F2 sprite converter.\n";
    }
    if (program == "runark") {
        return "PCX to Taito F2 font converter.\n";
    }
    if (program == "fieldark") {
        return "Gridwright to Taito F2 map converter.\n";
    }
    if (program == "viewark") {
        return "Taito F2 ROM viewer.\n";
    }
    if (program == "scenark") {
        return "Picture and Tiled map to Taito F2 background converter.\n";
    }
    if (program == "objark") {
        return "Sheet to Taito F2 sprite object converter.\n";
    }
    if (program == "showark") {
        return "Taito F2 screen composer.\n";
    }
    // Reached for twinark, weavark and packark, and for a program not named above. Their output is
    // then expected to begin with the message itself, and erasing a banner of length 0 leaves
    // their usage line whole.
    return "";
}

// Whether the program prints its failures and notes on standard error, as
// the kit's later programs do; the first converters, twinark, weavark and
// fieldark print every line on standard output.
bool messages_on_errors(const std::string& program) {
    // Consulted by the test with the expected status: a success keeps its report on standard
    // output whichever program it is. A program missing from this list is expected to print its
    // failures on standard output after its banner, so a program that uses standard error has to
    // be added here along with its rows.
    return program == "viewark" || program == "scenark" || program == "packark" ||
           program == "objark" || program == "showark";
}

// Turns a row's program name into the path of the executable, by a search through
// golden::built_programs. Because name is a std::string, the comparison is of the text and not of
// two pointers.
std::optional<std::string> path_of_program(const std::string& name) {
    // The first entry of the name wins. The list is short and is searched once for each case, so a
    // plain loop is enough.
    for (const auto& program : golden::built_programs) {
        if (name == program.name) {
            return program.path;
        }
    }
    // Not an error here: the caller skips the case with "is not built", which lets a build of some
    // of the programs run the table for those alone.
    return std::nullopt;
}

// The colours of the art: 0 black, 1 (255,128,32), the rest grey.
std::array<std::uint8_t, 48> art_colours() {
    // The braces set all 48 bytes to 0, and that is what makes colour 0 black; no line below
    // touches bytes 0 to 2. The layout is 16 entries of red, green and blue, so entry c takes
    // bytes 3c to 3c + 2.
    std::array<std::uint8_t, 48> colours{};
    // Entry 1 starts at byte 3. Its three values written in hexadecimal are FF, 80 and 20, the
    // #FF8020 that the --palette-from refusals name for the pixel at (1, 0). Changing them changes
    // those expected lines, and the palettes that are written to hold this colour.
    colours[3] = 255;
    colours[4] = 128;
    colours[5] = 32;
    // Starts at 2 because 0 and 1 are already set. The greys run from 32 for entry 2 to 240 for
    // entry 15 in steps of 16, so they fit a byte, and no two of the 16 entries share a colour.
    for (std::size_t c = 2; c < 16; ++c) {
        // The same value goes into red, green and blue, which makes the entry a grey. For c = 15
        // the bytes are 45, 46 and 47, the last of the array.
        colours[3 * c] = colours[3 * c + 1] = colours[3 * c + 2] =
            static_cast<std::uint8_t>(16 * c);
    }
    return colours;
}

// A 16-colour PCX of width x height pixels, pixel (x, y) of index x mod 2:
// the first pixel of colour 1 is (1, 0).
Bytes art(int width, int height) {
    // One byte a pixel, row after row; art(16, 8) has 128 of them. The packing into the PCX form
    // is left to pcx_16.
    Bytes pixels(static_cast<std::size_t>(width * height));
    // The loop runs over the position in the file order, i = y * width + x, and not over x and y.
    // i mod 2 equals x mod 2 for every row only when the width is even, which holds for the widths
    // used here: 8, 12 and 16. An odd width would turn the columns into a chequerboard.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Half the pixels are of colour 0 and half of colour 1. The notes count them: in a 16 x 8
        // picture 64 of the 128 pixels are black, hence "64 opaque pixels take colour 0", and in a
        // 16 x 16 one it is 128. The JASC row lists orange first, so there it is the 128 orange
        // pixels that take colour 0.
        pixels[i] = static_cast<std::uint8_t>(i % 2);
    }
    // The palette goes into the file with the indices, so a program may match the pixels by colour
    // as well as by number. That is what the --palette-from rows rely on: they give palettes in
    // another order or without the orange.
    return testkit::pcx_16(width, height, pixels, art_colours());
}

// A PCX whose pixels are colours: 8 bits of red, green and blue in three
// planes, one line of 8 pixels, every code a literal byte.
Bytes colour_pcx() {
    // Starts from the default header and changes two fields. Three planes are what make the
    // picture one of colours, with no palette of its own, and that is the property
    // PaletteFromImageOfColours needs to be refused.
    testkit::PcxHeader header;
    header.planes = 3;
    // The bytes of one plane in one line: 8 pixels of 8 bits. With three planes a full line takes
    // 3 * 8 = 24 bytes, the number given to pcx_raw below. The three figures have to agree, or the
    // data would end early or run over.
    header.bytes_per_line = 8;
    // In PCX run coding a byte with its top two bits set opens a run, and any lower one stands for
    // itself. 0x20 is below 0xC0, so the 24 bytes need no coding, and each of the 8 pixels comes
    // out as (32, 32, 32).
    return testkit::pcx_raw(header, 8, 1, Bytes(24, 0x20));
}

// The first bytes of a PNG file: its signature and the start of its header.
Bytes png_start() {
    // Sixteen bytes: the eight of the signature, the length 13 as a big-endian word, and the chunk
    // type IHDR. The chunk's data is left out, so this can be recognised as a PNG but not decoded.
    // It serves as an output that is already there, where the expected refusal is "is a PNG image;
    // remove it first".
    return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
}

// ROM data whose first byte is a PCX file's first byte, 10, and whose next
// are no PCX header's.
Bytes pcx_like_rom() {
    // 524288 bytes is the full length of a tile ROM image, so the length gives no ground for a
    // refusal and the first bytes decide alone. The row that uses it expects chipark to write over
    // the file and report success.
    Bytes rom(524288, 0);
    // A PCX file opens with this byte, so a check that looked at it alone would take the ROM for a
    // picture and refuse the run.
    rom[0] = 0x0A;
    // The second byte of a PCX header is its version, and 10 is not one the format has. This is
    // what tells the data apart from a real header: with a valid version here, and fitting bytes
    // after it, the row would no longer test what it is meant to.
    rom[1] = 0x0A;
    return rom;
}

// A PCX of colours, 8 pixels wide and 8 lines high, whose first `colours`
// pixels in reading order each have a colour of their own and the rest the
// first one's: the 17th colour first appears at (0, 2).
Bytes many_colours(int colours) {
    // Gives pictures with a known number of colours, each first seen at a known pixel, for the
    // rows on too many colours. The picture has 64 pixels, so the argument can be from 1 to 64.
    // With 18 the 17th colour is pixel 16, at (0, 2), as the chipark row expects; with 5 the fifth
    // is pixel 4, at (4, 0), as the runark row does; with 1 all 64 pixels are alike.
    testkit::PcxHeader header;
    header.planes = 3;
    // Eight pixels of eight bits in each plane, which makes a line of three planes 24 bytes long;
    // the index arithmetic below is built on that figure.
    header.bytes_per_line = 8;
    // Eight lines of 24 bytes, 192 in all, still without run coding. The whole picture is laid out
    // first and coded in a second pass, which keeps the positions simple: a coded byte may take
    // two places.
    Bytes planes(8 * 24, 0);
    for (int line = 0; line < 8; ++line) {
        for (int x = 0; x < 8; ++x) {
            // The position in reading order, 0 to 63, so that the colour with the number n first
            // appears at x = n mod 8, y = n / 8.
            const int pixel = 8 * line + x;
            // Past the asked-for count the pixels fall back to colour 0, which has appeared at (0,
            // 0) already, so they add neither a colour nor a first appearance.
            const int colour = pixel < colours ? pixel : 0;
            // One pass for each of red, green and blue, in the order in which a PCX line stores
            // its planes.
            for (int plane = 0; plane < 3; ++plane) {
                // A PCX line holds its red bytes, then its green, then its blue. Red carries the
                // colour's number mod 16, green and blue its number divided by 16, so different
                // numbers give different colours. Colour 17 is pixel (1, 2): its red, 16, goes to
                // byte 48 + 0 + 1 = 49, its green, 16 + 8 = 24, to byte 57, and its blue, 16 + 16
                // = 32, to byte 65.
                planes[static_cast<std::size_t>(24 * line + 8 * plane + x)] =
                    static_cast<std::uint8_t>(plane == 0 ? 16 * (colour % 16)
                                                         : 16 * (colour / 16) + 8 * plane);
            }
        }
    }
    // Every code a literal byte: values from 0xC0 up need a run of one.
    Bytes encoded;
    // Codes the bytes one by one without joining equal neighbours into runs, which is valid PCX if
    // not the shortest. For 18 colours the result is 196 bytes: the 192 of the picture and one
    // more for each of the four reds from 192 to 240.
    for (const std::uint8_t byte : planes) {
        // From 0xC0 up a byte would be read as the head of a run. Here that happens to red when
        // the colour's number mod 16 is 12 or more: 12 gives 16 * 12 = 192, exactly 0xC0.
        if (byte >= 0xC0) {
            // The head of a run: the top two bits mark it and the lower six hold the count, here
            // 1. A red of 240 is thus stored as C1 F0. Without this byte the reader would take F0
            // for a run of 48 and lose its place in the rest of the picture.
            encoded.push_back(0xC1);
        }
        // Either the byte by itself or the value of the run of one just opened; the order of the
        // two pushes matters.
        encoded.push_back(byte);
    }
    // The width and height go in beside the header, whose planes and line length describe how the
    // coded bytes unfold.
    return testkit::pcx_raw(header, 8, 8, encoded);
}

// The CRC of a PNG chunk's type and data (ISO 3309), bit by bit.
std::uint32_t png_crc(const Bytes& bytes) {
    // The register starts with all bits set, so that zero bytes at the front of a chunk change the
    // result too. The caller passes the type and the data in one sequence; the length field in
    // front of a chunk is not part of the sum.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        // The byte goes into the low end of the register because this form of the CRC works on the
        // lowest bit first.
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // One step of the division: shift right and, if the bit that falls out was 1, mix in
            // the polynomial, written here with its bits reversed to suit the direction. The test
            // looks at crc before the shift, since the whole right side is worked out before the
            // assignment.
            crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
        }
    }
    // The final inversion is part of the PNG definition; leaving it out would make every chunk's
    // check fail. For the empty IEND chunk the result is 0xAE426082, the four bytes a PNG file
    // ends with.
    return crc ^ 0xFFFFFFFFu;
}

// Appends the value to what is there, highest byte first. PNG keeps its chunk lengths and CRCs in
// this order, and zlib its closing checksum, so one helper serves all three uses here. The length
// 13, for example, becomes 00 00 00 0D.
void put_big_endian(Bytes& bytes, std::uint32_t value) {
    // Shifts of 24, 16, 8 and 0. The counter has to be signed: the loop ends when it reaches -8, a
    // value that an unsigned counter would wrap to a large number.
    for (int shift = 24; shift >= 0; shift -= 8) {
        // The cast keeps the lowest eight bits of the shifted value and drops the higher bytes,
        // which earlier turns have written already.
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Appends one chunk: length, type, data, CRC. png must already hold the signature and the chunks
// before it, as the order of the calls is the order in the file. type must have at least four
// characters, and the first four are used.
void put_chunk(Bytes& png, const char* type, const Bytes& data) {
    // The length counts the data alone, without type, length field or CRC: 0 for IEND, 13 for
    // IHDR. A reader uses it to find the next chunk, so a wrong figure would spoil everything
    // after it.
    put_big_endian(png, static_cast<std::uint32_t>(data.size()));
    // Type and data are gathered in a buffer of their own because the CRC covers exactly these
    // two. The same buffer is then both written and summed, so the two cannot differ.
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    // Last, as the format wants it, and taken from typed rather than from png, which by now holds
    // the earlier chunks and this one's length as well.
    put_big_endian(png, png_crc(typed));
}

// An 8x8 indexed PNG of 8 bits whose tRNS makes entry 6 clear: its first
// row is of index 6, the rest of index 1. The image data is one stored
// deflate block in a zlib stream, as the PNG and zlib formats set out.
Bytes png_clear_at_6() {
    // The uncompressed image data: 8 rows of one filter byte and 8 indices, 72 bytes. The block
    // length and the checksum below are both taken from this buffer, so the picture can be changed
    // here without touching them, as long as it stays below the 65536 bytes that one stored block
    // cannot reach.
    Bytes lines;
    for (int y = 0; y < 8; ++y) {
        lines.push_back(0); // no filter
        // Row 0 gets eight pixels of index 6, which tRNS makes transparent, and the other seven
        // rows get the opaque index 1. Hence the "8 transparent pixels take colour 6" of the
        // notes. The filter byte pushed just before must lead every row, or the reader would take
        // the first pixel for a filter type.
        lines.insert(lines.end(), 8, static_cast<std::uint8_t>(y == 0 ? 6 : 1));
    }
    // The first two bytes are the zlib header: the deflate method, and a check that the pair read
    // as one number, 0x7801 = 30721, is a multiple of 31. The third opens the block: its lowest
    // bit says that this is the last one, and the two bits above, both 0, that it is stored
    // uncompressed.
    Bytes zlib = {0x78, 0x01, 0x01};
    // A stored block keeps its length in 16 bits, so the narrowing is part of the format. Here it
    // is 72, or 0x48.
    const auto length = static_cast<std::uint16_t>(lines.size());
    // The length and then its complement, each with the low byte first, unlike PNG's own numbers.
    // For 72 that gives 48 00 B7 FF. The operand of ~ is widened to int before it is inverted, so
    // the masks with 0xFF are needed to pick single bytes out of the result; a reader compares the
    // two halves and rejects the block if they do not match.
    zlib.insert(zlib.end(),
                {static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8),
                 static_cast<std::uint8_t>(~length & 0xFF),
                 static_cast<std::uint8_t>((~length >> 8) & 0xFF)});
    // A stored block is followed by its bytes as they are, which is why no compressor is needed to
    // make the file.
    zlib.insert(zlib.end(), lines.begin(), lines.end());
    // Adler-32, the checksum that closes a zlib stream, is kept in two sums. The first starts at 1
    // and not at 0, so that the length of the data counts even when the bytes are all 0.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    // Runs over the uncompressed rows, filter bytes included, and not over the stream built so
    // far; the header and the block's length fields are left out.
    for (const std::uint8_t byte : lines) {
        // The plain sum of the bytes: 1 + 8 * 6 + 56 * 1 = 105 at the end. The modulus 65521 is
        // the one Adler-32 lays down, the largest prime below 65536, and keeps the sum within 16
        // bits.
        a = (a + byte) % 65521;
        // Adds up the running values of a, so it must come after the line above. It makes the
        // checksum depend on the order of the bytes as well as on their sum; here it ends at 5076.
        b = (b + a) % 65521;
    }
    // The shift binds tighter than the |, so this is b in the upper half and a in the lower: 13 D4
    // 00 69. It is written big-endian although the block's length was little-endian; the two
    // formats differ in this.
    put_big_endian(zlib, b << 16 | a);
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The 13 bytes of the header: width 8 and height 8 as big-endian words, 8 bits a pixel, colour
    // type 3 for indices into a palette, then the usual compression and filter methods and no
    // interlacing. IHDR must be the first chunk after the signature.
    put_chunk(png, "IHDR", {0, 0, 0, 8, 0, 0, 0, 8, 8, 3, 0, 0, 0});
    // Sixteen entries of three bytes, which covers both indices in use. An index without a palette
    // entry would make the file invalid, so more entries are needed if the rows come to use an
    // index above 15.
    Bytes palette(48);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // i / 3 is the entry's number, the same for its red, green and blue, so entry e is the
        // grey 16 * e: 16 for the opaque pixels' entry 1 and 96 for the clear entry 6. The highest
        // is 240, which fits a byte.
        palette[i] = static_cast<std::uint8_t>(16 * (i / 3));
    }
    // The palette has to stand before tRNS, whose values belong to its entries, and before the
    // image data.
    put_chunk(png, "PLTE", palette);
    // One alpha value for each entry from 0 on: six opaque ones and then a 0 for entry 6. Entries
    // past the end of the list count as opaque, so seven values are enough for the 16 colours.
    put_chunk(png, "tRNS", {255, 255, 255, 255, 255, 255, 0});
    put_chunk(png, "IDAT", zlib);
    // Closes the file. The chunk has no data but still a length of 0 and a CRC over its type.
    put_chunk(png, "IEND", {});
    return png;
}

// Turns a string into the bytes of a file without any change, so line ends are those the row
// writes, "\r\n" in the JASC one. A literal becomes a std::string up to its first NUL; the row
// that needs a NUL in a name therefore has the JSON escape for it in the text, not the character.
Bytes text(const std::string& content) {
    return Bytes(content.begin(), content.end());
}

// A set of a font of one character and two [[text]] tables that both show
// it at their first cell, and a [[screen]] whose [screen.text] follows.
const std::string screen_texts =
    "[palette]\nfile = \"p.bin\"\n[font]\nfile = \"f.chr\"\nimage = \"f.pcx\"\n"
    "[[text]]\noutput = \"a.map\"\nlines = [\" \"]\n[[text]]\noutput = \"b.map\"\n"
    "lines = [\" \"]\n[[screen]]\noutput = \"s.png\"\n";

// A 32-byte palette file of the kit: colour 0 black, colour 1 the word given.
Bytes kit_palette(std::uint8_t high, std::uint8_t low) {
    // Sixteen colours of two bytes each, all 0, which gives black in entry 0 and the entries from
    // 2 on. 32 bytes is also the length that the programs' messages give for a palette file.
    Bytes palette(32, 0);
    // Entry 1 begins at byte 2, with the high byte first. kit_palette(0x7E, 0x04) holds the word
    // 0x7E04, which in xrgb555 splits into red 31, green 16 and blue 4: the top five bits of 255,
    // 128 and 32, the orange of art(). Read in another format the same word is another colour, and
    // so the row that leaves out --palette-format expects a refusal.
    palette[2] = high;
    palette[3] = low;
    return palette;
}

// A Gridwright map of `cells` cells of value 0 in one row.
Bytes gridwright(std::uint32_t cells) {
    // 308 bytes and then 20 for each cell, so 300 cells make 6308 bytes. The cells stay 0, and the
    // reports count them as tile words of two bytes: 300 words, 600 bytes. The cast comes before
    // the product so that it is done in std::size_t.
    Bytes map(308 + 20 * static_cast<std::size_t>(cells), 0);
    // Writes the number of cells into bytes 12 to 15 with the lowest byte first: 300 is 0x12C and
    // becomes 2C 01 00 00. The row on too many cells passes 16385, one above the 16384 that
    // fieldark's message allows.
    for (std::size_t b = 0; b < 4; ++b) {
        map[12 + b] = static_cast<std::uint8_t>(cells >> (8 * b));
    }
    // The row count: 1, in the lowest byte, with the bytes after it left at 0. The cell total is
    // thus the number at byte 12 times one.
    map[16] = 1;
    return map;
}

// The end of the refusal of an unknown palette format, shared by the rows of chipark, runark and
// viewark. The comparison is exact, so the names must stand in the programs' own order and
// spelling, with the full stop and the newline; a format added to that list has to be added here
// as well.
const std::string formats = "(rgbx444, rgbx444-lsb, xrgb555 or xbgr555).\n";

// Shorthand for the most common entry. The bytes come by value and are moved on, so that a ROM of
// half a megabyte is not copied once more on its way into the Entry.
Entry file(const std::string& name, Bytes bytes) {
    return {name, Kind::file, std::move(bytes)};
}

// A directory where the program expects a file, for the rows that end in "Unable to read". It can
// be opened on some systems but not read, a different failure from a missing name.
Entry folder(const std::string& name) {
    return {name, Kind::folder, {}};
}

// A named pipe with no writer. The rows using it expect an immediate refusal; a program that
// simply opened the pipe for reading would hang, and the test with it. Where none can be made the
// case is skipped.
Entry fifo(const std::string& name) {
    return {name, Kind::fifo, {}};
}

// The same conversion as text() above; the rows use both names, and either gives the bytes of the
// string unchanged.
Bytes text_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A socket file, which exists in the folder but cannot be opened as a file. It needs a path short
// enough for a socket address, so make_socket_file may decline and the case be skipped.
Entry socket_file(const std::string& name) {
    return {name, Kind::socket, {}};
}

// The four chip files of weavark under the names its rows pass, in the order o1, e1, o2, e2. Each
// has the 131072 bytes that weavark asks for, and together they make the 524288 of its report.
// Each is filled with a value of its own.
std::vector<Entry> chips() {
    return {file("o1", Bytes(131072, 1)), file("e1", Bytes(131072, 2)),
            file("o2", Bytes(131072, 3)), file("e2", Bytes(131072, 4))};
}

// 32 x 16 pixels of indices: the left cell of bank 0, the right of bank 1.
Bytes two_bank_pixels() {
    // 512 bytes, 32 to a row. The index of a pixel in a 256-colour picture carries its bank in the
    // upper four bits and its pen in the lower four, which is how one picture can ask for two
    // banks.
    Bytes pixels(32 * 16);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // i % 32 is x: the left 16 columns get 1, bank 0 and pen 1, the right 16 get 17 = 16 + 1,
        // bank 1 and pen 1. Two banks counted from --bank 255 would be 255 and 256, and that is
        // the refusal the row expects.
        pixels[i] = static_cast<std::uint8_t>(i % 32 < 16 ? 1 : 17);
    }
    return pixels;
}

// 8 cells in a row, cell c of bank c, pen 1 throughout.
Bytes eight_bank_pixels() {
    // One row of eight 8 x 8 cells, 512 pixels. A picture that needs eight banks side by side
    // serves two rows: from bank 60 it would reach 67 while the last is 63, and with tables
    // holding banks 8, 16 and so on up to 56 the gaps between them, such as 9 to 15, are one bank
    // too short.
    Bytes pixels(64 * 8);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Worked from left to right: i % 64 is x, / 8 makes it the cell's number, * 16 the bank's
        // first index, and + 1 its pen 1. x = 20 gives cell 2 and index 33; the last cell gives 7
        // * 16 + 1 = 113. The division drops the remainder, so the order of the factors matters:
        // multiplying by 16 / 8 instead would give another result.
        pixels[i] = static_cast<std::uint8_t>(i % 64 / 8 * 16 + 1);
    }
    return pixels;
}

// Builds the whole table, files and all. The rows are independent of one another because the test
// makes a fresh folder for each, so they may be moved or removed freely; the groups are there for
// the reader. A new row needs a title of its own, the files its arguments name, and the program's
// exact words.
std::vector<MessageCase> cases() {
    // This entry and sprite below share the name art.pcx, so a row takes one of them: with both,
    // the second would be written over the first. The arguments can then say art.pcx whichever
    // picture is behind it.
    const Entry tiles = file("art.pcx", art(16, 8));   // 2 tiles, 2 characters
    // The reports depend on this size: chipark cuts it into four 8 x 8 tiles of 32 bytes, 0x2000
    // to 0x207F in its row, while blitark takes it as one sprite of 128 bytes.
    const Entry sprite = file("art.pcx", art(16, 16)); // 1 sprite, 4 tiles
    // A name that goes in with a raw control character comes out escaped, so the two are written
    // differently in a row: "no\nsuch.pcx" among the arguments is a real line break, and
    // "no\\nsuch.pcx" in the expected text is a backslash and an n. Numbers in the expected text
    // follow from the laid-out files, so a change to a file's size or pixels usually means a
    // change to its message.
    return {
        // Too many arguments: the usage line, for every program.
        {"ChiparkTooManyArguments",
         "chipark",
         {"0", "art.pcx", "t.rom", "t.pal", "extra"},
         {tiles},
         usage_line,
         1},
        {"BlitarkTooManyArguments",
         "blitark",
         {"0", "art.pcx", "a.rom", "b.rom", "s.pal", "extra"},
         {sprite},
         usage_line,
         1},
        {"RunarkTooManyArguments",
         "runark",
         {"art.pcx", "f.chr", "f.pal", "extra"},
         {tiles},
         usage_line,
         1},
        {"TwinarkTooManyArguments",
         "twinark",
         {"in.rom", "o1", "e1", "o2", "e2", "extra"},
         {file("in.rom", Bytes(16, 7)), file("o1", Bytes(4, 1))},
         usage_line,
         1},
        {"WeavarkTooManyArguments",
         "weavark",
         {"o1", "e1", "o2", "e2", "out.rom", "extra"},
         chips(),
         usage_line,
         1},
        {"FieldarkTooManyArguments",
         "fieldark",
         {"0", "level.map", "level.bin", "extra"},
         {file("level.map", gridwright(3))},
         usage_line,
         1},
        {"ViewarkTooManyArguments",
         "viewark",
         {"tiles", "t.rom", "out.png", "extra"},
         {file("t.rom", Bytes(64, 0))},
         usage_line,
         1},
        {"PackarkTooManyArguments",
         "packark",
         {"set.toml", "extra"},
         {file("set.toml", {})},
         "Command syntax is: packark [options] MANIFEST\n",
         1},
        {"TwinarkUnknownLayout",
         "twinark",
         {"--layout", "pairs", "in.rom", "a", "b"},
         {file("in.rom", Bytes(16, 7))},
         "\"pairs\" is not a chip layout: \"words-swapped\", \"byte-pairs\", \"halves\" or "
         "\"single\".\n",
         1},
        {"TwinarkLayoutCount",
         "twinark",
         {"--layout", "byte-pairs", "in.rom", "a", "b", "c"},
         {file("in.rom", Bytes(16, 7))},
         "A \"byte-pairs\" layout takes 2, 4, 8 or 16 chip files.\n",
         1},
        {"WeavarkLayoutCount",
         "weavark",
         {"--layout", "single", "a", "b", "out.rom"},
         {file("a", Bytes(16, 7)), file("b", Bytes(16, 7))},
         "A \"single\" layout takes 1 chip file.\n",
         1},
        {"WeavarkLayoutChipSize",
         "weavark",
         {"--layout", "halves", "a", "b", "out.rom"},
         {file("a", Bytes(16, 7)), file("b", Bytes(16, 7))},
         "a is not 262144 bytes long.\n",
         1},
        {"ViewarkRotateWord",
         "viewark",
         {"map", "a.map", "t.rom", "x.pcx", "--columns", "1", "--rotate", "90"},
         {file("a.map", Bytes(4, 0)), file("t.rom", Bytes(64, 0))},
         "--rotate takes 0 or 270, not 90.\n",
         1},
        {"PackarkListingWord",
         "packark",
         {"--listing", "csv", "set.toml"},
         {file("set.toml", {})},
         "--listing takes \"xml\" or \"dat\", not \"csv\".\n",
         1},
        {"PackarkFontFirstCodePastTheFont",
         "packark",
         {"set.toml"},
         {file("set.toml",
               text_bytes("[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\nfirst = 256\n"))},
         "set.toml, line 4: 256 is not a character code from 0 to 255.\n",
         1},
        {"PackarkTextCharacterTheFontLacks",
         "packark",
         {"--quiet", "set.toml"},
         {file("set.toml",
               text_bytes(
                   "[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                   "lines = [\"!~\"]\n")),
          file("art.pcx", art(16, 8))},
         "set.toml, line 6, column 12: the font holds no character for '~' (line 1 of lines, "
         "column 2).\n",
         1},
        {"PackarkTextCellTheFontLacks",
         "packark",
         {"--quiet", "set.toml"},
         {file("set.toml",
               text_bytes(
                   "[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                   "picture = \"t.pcx\"\n")),
          file("art.pcx", art(16, 8)),
          file("t.pcx", testkit::pcx_16(8, 8, Bytes(64, 1), art_colours()))},
         "t.pcx: the cell at (0, 0) (pixels (0, 0) to (7, 7)) is no character of f.chr, nor a "
         "mirror image of one.\n",
         1},
        {"PackarkTextPictureAndLines",
         "packark",
         {"set.toml"},
         {file("set.toml",
               text_bytes(
                   "[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                   "picture = \"t.pcx\"\nlines = [\"A\"]\n"))},
         "set.toml, line 7: a text map comes from picture or from lines, not from both.\n",
         1},
        {"PackarkTextAsciiAndCharset",
         "packark",
         {"set.toml"},
         {file("set.toml",
               text_bytes(
                   "[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                   "lines = [\"A\"]\nascii = 65\ncharset = \"AB\"\n"))},
         "set.toml, line 8: the font's characters are told by ascii or by charset, not by both.\n",
         1},
        {"PackarkTextLinePastTheLayer",
         "packark",
         {"set.toml"},
         {file("set.toml",
               text_bytes(
                   "[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                   "at = [63, 0]\nlines = [\"AB\"]\n"))},
         "set.toml, line 7: the line \"AB\" from column 63 runs past the text layer's 64 "
         "columns.\n",
         1},
        {"PackarkTextLinesPastTheLastRow",
         "packark",
         {"set.toml"},
         {file("set.toml",
               text_bytes(
                   "[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                   "at = [0, 63]\nlines = [\"A\", \"B\"]\n"))},
         "set.toml, line 7: 2 lines from row 63 run past the text layer's 64 rows.\n",
         1},
        {"PackarkTextPictureTooLarge",
         "packark",
         {"--quiet", "set.toml"},
         {file("set.toml",
               text_bytes(
                   "[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                   "at = [63, 0]\npicture = \"art.pcx\"\n")),
          file("art.pcx", art(16, 8))},
         "art.pcx is 2x1 cells; from column 63, row 0 the text layer holds 1x64.\n",
         1},
        {"PackarkTextInATurnedSet",
         "packark",
         {"set.toml"},
         {file("set.toml", text_bytes("rotate = 270\n[font]\nfile = \"f.chr\"\nimage = "
                                      "\"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                                      "lines = [\"A\"]\n"))},
         "set.toml, line 5: a text map is laid out as the text layer holds it, and the manifest "
         "turns its art (rotate = 270).\n",
         1},
        {"PackarkTextPicturesBanksPastTheLast",
         "packark",
         {"--quiet", "set.toml"},
         {file("set.toml",
               text_bytes(
                   "[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                   "bank = 60\npicture = \"b.pcx\"\n")),
          file("art.pcx", art(16, 8)),
          file("b.pcx", testkit::pcx_256(64, 8, eight_bank_pixels(), testkit::distinct_palette()))},
         "b.pcx needs banks 60 to 67; the last bank is 63.\n",
         1},
        {"PackarkTextNoRunOfFreeBanks",
         "packark",
         {"--quiet", "set.toml"},
         {file("set.toml",
               text_bytes(
                   "[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                   "lines = [\"\"]\nbank = 8\n[[text]]\noutput = \"u.map\"\nlines = "
                   "[\"\"]\nbank = 16\n[[text]]\noutput = \"v.map\"\nlines = [\"\"]\nbank = "
                   "24\n[[text]]\noutput = \"w.map\"\nlines = [\"\"]\nbank = 32\n[[text]]\n"
                   "output = \"x.map\"\nlines = [\"\"]\nbank = 40\n[[text]]\noutput = "
                   "\"y.map\"\nlines = [\"\"]\nbank = 48\n[[text]]\noutput = \"z.map\"\nlines = "
                   "[\"\"]\nbank = 56\n[palette]\nfile = \"p.ram\"\n[[text]]\noutput = "
                   "\"b.map\"\npicture = \"b.pcx\"\n")),
          file("art.pcx", art(16, 8)),
          file("b.pcx", testkit::pcx_256(64, 8, eight_bank_pixels(), testkit::distinct_palette()))},
         "b.pcx finds no run of 8 free banks among the text layer's 64.\n",
         1},
        {"PackarkTextAtOffTheLayer",
         "packark",
         {"set.toml"},
         {file("set.toml",
               text_bytes(
                   "[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                   "at = [0, 64]\nlines = [\"A\"]\n"))},
         "set.toml, line 6: at must be [column, row], each from 0 to 63.\n",
         1},
        {"PackarkTextCharsetOfACharacterTwice",
         "packark",
         {"set.toml"},
         {file("set.toml",
               text_bytes(
                   "[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                   "lines = [\"A\"]\ncharset = \"AA\"\n"))},
         "set.toml, line 7: charset must be a string of distinct characters.\n",
         1},
        {"PackarkTextPictureNotOfWholeCharacters",
         "packark",
         {"--quiet", "set.toml"},
         {file("set.toml",
               text_bytes(
                   "[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                   "picture = \"t.pcx\"\n")),
          file("art.pcx", art(16, 8)), file("t.pcx", art(12, 8))},
         "t.pcx is 12 pixels wide, which is not a multiple of 8, the width of a character.\n",
         1},
        {"PackarkTextPictureOfNoWholeCell",
         "packark",
         {"--quiet", "set.toml"},
         {file("set.toml",
               text_bytes(
                   "[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\n[[text]]\noutput = \"t.map\"\n"
                   "picture = \"t.pcx\"\n")),
          file("art.pcx", art(16, 8)), file("t.pcx", art(8, 4))},
         "t.pcx holds no whole cell.\n",
         1},
        {"PackarkTextWithoutAFont",
         "packark",
         {"set.toml"},
         {file("set.toml", text_bytes("[[text]]\noutput = \"t.map\"\nlines = [\"A\"]\n"))},
         "set.toml, line 1: a manifest with [[text]] has no [font].\n",
         1},
        {"PackarkFontPastItsLastCharacter",
         "packark",
         {"--quiet", "set.toml"},
         {file("set.toml",
               text_bytes("[font]\nfile = \"f.chr\"\nimage = \"art.pcx\"\nfirst = 255\n")),
          file("art.pcx", art(16, 8)), file("f.chr", Bytes(4096, 0))},
         "font (characters 255 to 256) does not fit in the font file (characters 0 to 255).\n",
         1},
        {"PackarkUnknownProfile",
         "packark",
         {"set.toml"},
         {file("set.toml", text_bytes("profile = \"growler\"\n"))},
         "set.toml, line 1: \"growler\" is not a board profile (packark --profiles lists them).\n",
         1},
        {"PackarkRomWithAProfile",
         "packark",
         {"set.toml"},
         {file("set.toml", text_bytes("profile = \"growl\"\n[tiles]\nrom = \"t.rom\"\n"))},
         "set.toml, line 3: [tiles] rom has no place with a profile, whose chip files are the "
         "outputs.\n",
         1},
        {"PackarkCustomAlone",
         "packark",
         {"set.toml"},
         {file("set.toml", text_bytes("[custom]\n"))},
         "set.toml, line 1: [custom] describes a board only with profile = \"custom\".\n",
         1},
        {"PackarkBadChips",
         "packark",
         {"set.toml"},
         {file("set.toml",
               text_bytes("profile = \"custom\"\n[custom]\n[[custom.tiles]]\nload = "
                          "\"single\"\nchips = [{ name = \"a\", size = 2 }, { name = \"b\", "
                          "size = 2 }]\n[custom.sprites]\nload = \"single\"\nchips = [{ name = "
                          "\"s\", size = 2 }]\n"))},
         "set.toml, line 3: [[custom.tiles]]: a \"single\" load takes one chip.\n",
         1},
        {"PackarkBadChipName",
         "packark",
         {"set.toml"},
         {file("set.toml",
               text_bytes("profile = \"custom\"\n[custom]\n[[custom.tiles]]\nload = "
                          "\"single\"\nchips = [{ name = \"a/b\", size = 2 }]\n[custom.sprites]"
                          "\nload = \"single\"\nchips = [{ name = \"s\", size = 2 }]\n"))},
         "set.toml, line 5: \"a/b\" is not a chip file's name (letters, digits, '.', '_' and "
         "'-', no folders).\n",
         1},
        {"PackarkLayerOffsetTooFar",
         "packark",
         {"set.toml"},
         {file("set.toml",
               text_bytes("profile = \"custom\"\n[custom]\nlayer_offsets = [0, -513]\n"
                          "[[custom.tiles]]\nload = \"single\"\nchips = [{ name = \"t\", size = "
                          "2 }]\n[custom.sprites]\nload = \"single\"\nchips = [{ name = \"s\", "
                          "size = 2 }]\n"))},
         "set.toml, line 3: -513 is not a layer offset from -512 to 512.\n",
         1},
        {"PackarkFlipHiddenPixelsOutOfRange",
         "packark",
         {"set.toml"},
         {file("set.toml",
               text_bytes("profile = \"custom\"\n[custom]\nflip_hidden_sprite_pixels = -16\n"
                          "[[custom.tiles]]\nload = \"single\"\nchips = [{ name = \"t\", size = "
                          "2 }]\n[custom.sprites]\nload = \"single\"\nchips = [{ name = \"s\", "
                          "size = 2 }]\n"))},
         "set.toml, line 3: -16 is not a count of pixels from -15 to 15.\n",
         1},

        // The converters' options; "--" and a negative offset.
        {"UnknownOption",
         "chipark",
         {"--flip", "0", "art.pcx", "t.rom"},
         {tiles},
         "--flip is not an option of chipark.\n",
         1},
        {"OptionAfterTheArguments",
         "chipark",
         {"0", "art.pcx", "t.rom", "--upright"},
         {tiles},
         "--upright is an option; options go before the arguments.\n",
         1},
        {"UprightTakesNoValue",
         "blitark",
         {"--upright=yes", "0", "art.pcx", "a.rom", "b.rom"},
         {sprite},
         "--upright=yes is not an option of blitark.\n",
         1},
        {"PaletteFormatNeedsAValue",
         "chipark",
         {"--palette-format"},
         {},
         "--palette-format needs a value.\n",
         1},
        {"PaletteFromNeedsAValue",
         "runark",
         {"--palette-from"},
         {},
         "--palette-from needs a value.\n",
         1},
        {"UnknownPaletteFormat",
         "chipark",
         {"--palette-format", "rgb565", "0", "art.pcx", "t.rom"},
         {tiles},
         "rgb565 is not a palette format " + formats,
         1},
        {"UnknownPaletteFormatAfterEquals",
         "runark",
         {"--palette-format=RGBX444", "art.pcx", "f.chr"},
         {tiles},
         "RGBX444 is not a palette format " + formats,
         1},
        {"ViewarkUnknownPaletteFormat",
         "viewark",
         {"tiles", "--palette-format", "rgb565", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0))},
         "rgb565 is not a palette format " + formats,
         1},
        {"NegativeOffsetIsAnOffset",
         "chipark",
         {"-1", "art.pcx", "t.rom"},
         {tiles},
         "2 tiles do not fit in the ROM image at offset -1.\n",
         1},
        {"NegativeOffsetAfterTheEndOfOptions",
         "blitark",
         {"--upright", "--", "-128", "art.pcx", "a.rom", "b.rom"},
         {sprite},
         "1 sprites do not fit in the ROM images at offset -128.\n",
         1},
        {"FileNameAfterTheEndOfOptions",
         "runark",
         {"--", "--art.pcx", "f.chr"},
         {file("--art.pcx", art(16, 8))},
         "Stored 2 characters (codes 0 to 1) in bytes 0x0 to 0x1F; the next free byte is 0x20.\n",
         0},
        {"RunarkFirstCodePastTheFont",
         "runark",
         {"--first", "256", "art.pcx", "f.chr"},
         {file("art.pcx", art(16, 8)), file("f.chr", Bytes(4096, 0))},
         "256 is not a character code from 0 to 255.\n",
         1},
        {"RunarkFirstCodeNotANumber",
         "runark",
         {"--first", "A", "art.pcx", "f.chr"},
         {file("art.pcx", art(16, 8)), file("f.chr", Bytes(4096, 0))},
         "A is not a number.\n",
         1},
        {"RunarkCharactersPastTheLastCode",
         "runark",
         {"--first", "255", "art.pcx", "f.chr"},
         {file("art.pcx", art(16, 8)), file("f.chr", Bytes(4096, 0))},
         "2 characters from code 255 do not fit in the 256-character font file.\n",
         1},
        {"ChiparkTakesNoFirstCode",
         "chipark",
         {"--first", "1", "0", "art.pcx", "t.rom"},
         {file("art.pcx", art(16, 8))},
         "--first is not an option of chipark.\n",
         1},

        // A file longer than the region it is read into.
        {"TileRomTooLong",
         "chipark",
         {"0", "art.pcx", "t.rom"},
         {tiles, file("t.rom", Bytes(524800, 5))},
         "t.rom is 524800 bytes long; a tile ROM image holds 524288.\n",
         1},
        {"SecondSpriteRomTooLong",
         "blitark",
         {"0", "art.pcx", "a.rom", "b.rom"},
         {sprite, file("a.rom", Bytes(10, 5)), file("b.rom", Bytes(524289, 5))},
         "b.rom is 524289 bytes long; a sprite ROM image holds 524288.\n",
         1},
        {"FontFileTooLong",
         "runark",
         {"art.pcx", "t.rom"},
         {tiles, file("t.rom", Bytes(524288, 5))},
         "t.rom is 524288 bytes long; a font file holds 4096.\n",
         1},

        // The success lines, with the codes and the bytes in hex.
        {"StoredTilesWithTheirCodes",
         "chipark",
         {"0x2000", "art.pcx", "t.rom"},
         {sprite},
         "Stored 4 tiles (codes 256 to 259) in bytes 0x2000 to 0x207F; the next free byte is "
         "0x2080.\n",
         0},
        {"OffsetOffACellTouchesOneCodeMore",
         "chipark",
         {"8208", "art.pcx", "t.rom"},
         {tiles},
         "Stored 2 tiles (codes 256 to 258) in bytes 0x2010 to 0x204F; the next free byte is "
         "0x2050.\n",
         0},
        {"StoredOneTile",
         "chipark",
         {"--upright", "0x2000", "art.pcx", "t.rom"},
         {file("art.pcx", art(8, 8)), file("t.rom", Bytes(100, 9))},
         "Stored 1 tile (code 256) in bytes 0x2000 to 0x201F; the next free byte is 0x2020.\n",
         0},
        {"StoredNoTiles",
         "chipark",
         {"0", "art.pcx", "t.rom"},
         {file("art.pcx", art(8, 4))},
         "Stored no tiles.\n",
         0},
        {"SpriteAcrossTheTwoRomsHasBothCodes",
         "blitark",
         {"0x7FFC0", "art.pcx", "a.rom", "b.rom"},
         {sprite},
         "Stored 1 sprite (codes 4095 to 4096) in bytes 0x7FFC0 to 0x8003F; the next free byte "
         "is 0x80040.\n",
         0},
        {"StoredCharacters",
         "runark",
         {"--palette-format", "xbgr555", "art.pcx", "f.chr", "f.pal"},
         {tiles},
         "Stored 2 characters (codes 0 to 1) in bytes 0x0 to 0x1F; the next free byte is 0x20.\n",
         0},
        {"TwinarkWrote",
         "twinark",
         {"in.rom", "o1", "e1", "o2", "e2"},
         {file("in.rom", Bytes(524288, 7))},
         "Wrote 4 chip files of 131072 bytes from 524288 bytes of in.rom.\n",
         0},
        {"TwinarkWroteFromOneByte",
         "twinark",
         {"in.rom", "o1", "e1", "o2", "e2"},
         {file("in.rom", Bytes(1, 7))},
         "Wrote 4 chip files of 131072 bytes from 1 byte of in.rom.\n",
         0},
        {"WeavarkWrote",
         "weavark",
         {"o1", "e1", "o2", "e2", "out.rom"},
         chips(),
         "Wrote 524288 bytes to out.rom from 4 chip files of 131072 bytes.\n",
         0},
        {"FieldarkWrote",
         "fieldark",
         {"0", "level.map", "level.bin"},
         {file("level.map", gridwright(300))},
         "Wrote 300 tile words (600 bytes) to level.bin.\n",
         0},
        {"FieldarkWroteOneWord",
         "fieldark",
         {"0", "level.map", "level.bin"},
         {file("level.map", gridwright(1))},
         "Wrote 1 tile word (2 bytes) to level.bin.\n",
         0},

        // viewark's report, and its default columns: a near-square picture
        // of the whole space, or one row of fewer cells.
        {"ViewarkWholeTileRom",
         "viewark",
         {"tiles", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0))},
         "Wrote 1024 x 1024 pixels of 16384 tiles (bytes 0x0 to 0x7FFFF) to out.png.\n",
         0},
        {"ViewarkWholeSpriteSpace",
         "viewark",
         {"sprites", "a.rom", "b.rom", "out.png"},
         {file("a.rom", Bytes(64, 0)), file("b.rom", Bytes(64, 0))},
         "Wrote 1024 x 2048 pixels of 8192 sprites (bytes 0x0 to 0xFFFFF) to out.png.\n",
         0},
        {"ViewarkWholeFont",
         "viewark",
         {"font", "--upright", "f.chr", "out.pcx"},
         {file("f.chr", Bytes(64, 0))},
         "Wrote 128 x 128 pixels of 256 characters (bytes 0x0 to 0xFFF) to out.pcx.\n",
         0},
        {"ViewarkFewerCellsMakeOneRow",
         "viewark",
         {"tiles", "-o", "0x2000", "-n", "3", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0))},
         "Wrote 24 x 8 pixels of 3 tiles (bytes 0x2000 to 0x205F) to out.png.\n",
         0},
        {"ViewarkOneCharacter",
         "viewark",
         {"font", "-o", "0xFF0", "f.chr", "out.png"},
         {file("f.chr", Bytes(64, 0))},
         "Wrote 8 x 8 pixels of 1 character (bytes 0xFF0 to 0xFFF) to out.png.\n",
         0},
        {"ViewarkPaletteOfAFormat",
         "viewark",
         {"sprites", "--palette-format", "xrgb555", "-p", "k.pal", "-n", "1", "a.rom", "b.rom",
          "out.png"},
         {file("a.rom", Bytes(64, 0)), file("b.rom", Bytes(64, 0)),
          file("k.pal", kit_palette(0x7E, 0x04))},
         "Wrote 16 x 16 pixels of 1 sprite (bytes 0x0 to 0x7F) to out.png.\n",
         0},

        // Every program's command line in the same words: an unknown option,
        // a missing value, an option given twice where each is taken once.
        {"ViewarkUnknownOption",
         "viewark",
         {"tiles", "t.rom", "out.png", "--bogus"},
         {file("t.rom", Bytes(64, 0))},
         "--bogus is not an option of viewark.\n",
         1},
        {"ScenarkUnknownOption",
         "scenark",
         {"--bogus", "0", "art.pcx", "t.rom", "t.map"},
         {tiles},
         "--bogus is not an option of scenark.\n",
         1},
        {"PackarkUnknownOption",
         "packark",
         {"-x", "set.toml"},
         {file("set.toml", {})},
         "-x is not an option of packark.\n",
         1},
        {"ViewarkMissingValue",
         "viewark",
         {"tiles", "t.rom", "out.png", "-p"},
         {file("t.rom", Bytes(64, 0))},
         "-p needs a value.\n",
         1},
        {"ScenarkMissingValue", "scenark", {"--bank"}, {}, "--bank needs a value.\n", 1},
        {"PackarkMissingValue",
         "packark",
         {"set.toml", "--depfile"},
         {file("set.toml", {})},
         "--depfile needs a value.\n",
         1},
        {"ViewarkOptionGivenTwice",
         "viewark",
         {"tiles", "-n", "1", "-n", "2", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0))},
         "-n is given twice.\n",
         1},
        {"PackarkTooFewArguments", "packark", {}, {}, usage_line, 1},

        // viewark's palette RAM image, its codes and its counts.
        {"ViewarkBankOfPaletteRam",
         "viewark",
         {"tiles", "-p", "ram.bin", "--bank", "3", "-n", "1", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0)), file("ram.bin", Bytes(8192, 0x11))},
         "Wrote 8 x 8 pixels of 1 tile (bytes 0x0 to 0x1F) to out.png.\n",
         0},
        {"ViewarkPaletteRamWithoutBank",
         "viewark",
         {"tiles", "-p", "ram.bin", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0)), file("ram.bin", Bytes(8192, 0x11))},
         "ram.bin is a palette RAM image; --bank N says which bank to draw with.\n",
         1},
        {"ViewarkBankOfAPaletteFile",
         "viewark",
         {"tiles", "-p", "k.pal", "--bank", "0", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0)), file("k.pal", kit_palette(0xF8, 0x20))},
         "k.pal is a 32-byte palette file, which holds one bank; --bank is for a palette RAM "
         "image.\n",
         1},
        {"ViewarkBankWithoutPalette",
         "viewark",
         {"sprites", "--bank", "1", "a.rom", "b.rom", "out.png"},
         {file("a.rom", Bytes(64, 0)), file("b.rom", Bytes(64, 0))},
         "--bank picks a bank of the palette RAM image that -p names; -p is not given.\n",
         1},
        {"ViewarkFontBankPastTheTextLayer",
         "viewark",
         {"font", "-p", "ram.bin", "--bank", "64", "f.chr", "out.png"},
         {file("f.chr", Bytes(64, 0)), file("ram.bin", Bytes(8192, 0x11))},
         "64 is not a bank from 0 to 63.\n",
         1},
        {"ViewarkPaletteOfAnotherSize",
         "viewark",
         {"tiles", "-p", "short.pal", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0)), file("short.pal", Bytes(64, 0))},
         "short.pal is neither a 32-byte palette file nor an 8,192-byte palette RAM image.\n",
         1},
        {"ViewarkFirstCode",
         "viewark",
         {"tiles", "--first", "256", "-n", "2", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0))},
         "Wrote 16 x 8 pixels of 2 tiles (bytes 0x2000 to 0x203F) to out.png.\n",
         0},
        {"ViewarkFirstCodePastTheSpace",
         "viewark",
         {"sprites", "--first", "8192", "a.rom", "b.rom", "out.png"},
         {file("a.rom", Bytes(64, 0)), file("b.rom", Bytes(64, 0))},
         "8192 is not a sprite code from 0 to 8191.\n",
         1},
        {"ViewarkFirstAndOffset",
         "viewark",
         {"font", "--first", "1", "-o", "16", "f.chr", "out.png"},
         {file("f.chr", Bytes(64, 0))},
         "--first and --offset both say where to start; give one of them.\n",
         1},
        {"ViewarkCountOfNone",
         "viewark",
         {"tiles", "-n", "0", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0))},
         "Count must be 1 or more, not 0.\n",
         1},
        {"ViewarkTextMapNamesItsColoursBanks",
         "viewark",
         {"map", "--text", "-c", "2", "t.map", "f.chr", "out.png"},
         {file("t.map", Bytes{0x00, 0x05, 0x02, 0x01}), file("f.chr", Bytes(4096, 0))},
         "Wrote 16 x 8 pixels of 2 x 1 cells (2 characters in 2 banks) to out.png.\n",
         0},
        {"ScenarkTextTakesNoOffset",
         "scenark",
         {"--text", "--upright", "0", "art.pcx", "f.chr", "t.map"},
         {tiles},
         "0 is an Offset, and --text takes none: the arguments are Infile Font Mapfile "
         "[Palettes].\n",
         1},

        // A folder, a FIFO or a socket where a file is read.
        {"ChiparkImageFolder",
         "chipark",
         {"0", "art.pcx", "t.rom"},
         {folder("art.pcx")},
         "Unable to read art.pcx\n",
         1},
        {"ChiparkRomFolder",
         "chipark",
         {"0", "art.pcx", "t.rom"},
         {tiles, folder("t.rom")},
         "Unable to read t.rom\n",
         1},
        {"BlitarkImageFifo",
         "blitark",
         {"0", "art.pcx", "a.rom", "b.rom"},
         {fifo("art.pcx")},
         "Unable to read art.pcx\n",
         1},
        {"RunarkImageSocket",
         "runark",
         {"art.pcx", "f.chr"},
         {socket_file("art.pcx")},
         "Unable to read art.pcx\n",
         1},
        {"TwinarkInputFolder",
         "twinark",
         {"in.rom", "o1", "e1", "o2", "e2"},
         {folder("in.rom")},
         "Unable to read in.rom\n",
         1},
        {"TwinarkInputFifo",
         "twinark",
         {"in.rom", "o1", "e1", "o2", "e2"},
         {fifo("in.rom")},
         "Unable to read in.rom\n",
         1},
        {"TwinarkMissingInput",
         "twinark",
         {"in.rom", "o1", "e1", "o2", "e2"},
         {},
         "Unable to open in.rom\n",
         1},
        {"WeavarkChipFolder",
         "weavark",
         {"o1", "e1", "o2", "e2", "out.rom"},
         {file("o1", Bytes(131072, 1)), folder("e1")},
         "Unable to read e1\n",
         1},
        {"WeavarkChipFifo",
         "weavark",
         {"o1", "e1", "o2", "e2", "out.rom"},
         {fifo("o1")},
         "Unable to read o1\n",
         1},
        {"FieldarkMapFolder",
         "fieldark",
         {"0", "level.map", "level.bin"},
         {folder("level.map")},
         "Unable to read level.map\n",
         1},
        {"FieldarkMapFifo",
         "fieldark",
         {"0", "level.map", "level.bin"},
         {fifo("level.map")},
         "Unable to read level.map\n",
         1},
        {"ViewarkRomFolder",
         "viewark",
         {"tiles", "t.rom", "out.png"},
         {folder("t.rom")},
         "Unable to read t.rom\n",
         1},
        {"ViewarkPaletteFifo",
         "viewark",
         {"tiles", "-p", "p.pal", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0)), fifo("p.pal")},
         "Unable to read p.pal\n",
         1},

        // --palette-from: the palette that fixes the indices.
        {"PaletteFromGimp",
         "chipark",
         {"--palette-from", "game.gpl", "0", "art.pcx", "t.rom"},
         {tiles, file("game.gpl", text("GIMP Palette\nName: game\n# comment\n\n0 0 0 black\n"
                                       "255 128 32 orange\n"))},
         "Stored 2 tiles (codes 0 to 1) in bytes 0x0 to 0x3F; the next free byte is 0x40.\n",
         0,
         "art.pcx: 64 opaque pixels take colour 0, which the board draws clear.\n"},
        {"PaletteFromJasc",
         "blitark",
         {"--palette-from=game.pal", "0", "art.pcx", "a.rom", "b.rom"},
         {sprite, file("game.pal", text("JASC-PAL\r\n0100\r\n2\r\n255 128 32\r\n0 0 0\r\n"))},
         "Stored 1 sprite (code 0) in bytes 0x0 to 0x7F; the next free byte is 0x80.\n",
         0,
         "art.pcx: 128 opaque pixels take colour 0, which the board draws clear.\n"},
        {"PaletteFromKitPaletteOfItsFormat",
         "chipark",
         {"--palette-format", "xrgb555", "--palette-from", "k.pal", "0", "art.pcx", "t.rom"},
         {tiles, file("k.pal", kit_palette(0x7E, 0x04))},
         "Stored 2 tiles (codes 0 to 1) in bytes 0x0 to 0x3F; the next free byte is 0x40.\n",
         0,
         "art.pcx: 64 opaque pixels take colour 0, which the board draws clear.\n"},
        {"PaletteFromKitPaletteOfAnotherFormat",
         "chipark",
         {"--palette-from", "k.pal", "0", "art.pcx", "t.rom"},
         {tiles, file("k.pal", kit_palette(0x7E, 0x04))},
         "art.pcx: the pixel at (1, 0) is #FF8020, which k.pal does not hold.\n",
         1},
        {"PaletteFromWithoutTheColour",
         "runark",
         {"--palette-from", "black.gpl", "art.pcx", "f.chr"},
         {tiles, file("black.gpl", text("GIMP Palette\n0 0 0\n"))},
         "art.pcx: the pixel at (1, 0) is #FF8020, which black.gpl does not hold.\n",
         1},
        {"PaletteFromNotAPalette",
         "chipark",
         {"--palette-from", "notes.txt", "0", "art.pcx", "t.rom"},
         {tiles, file("notes.txt", text("hello\n"))},
         "notes.txt is not a palette: neither a palette file of 32 bytes, a GIMP or JASC "
         "palette, nor a PCX or PNG image.\n",
         1},
        {"PaletteFromInvalidGimpLine",
         "chipark",
         {"--palette-from", "bad.gpl", "0", "art.pcx", "t.rom"},
         {tiles, file("bad.gpl", text("GIMP Palette\n0 0 0\n1 2\n"))},
         "bad.gpl is not a valid GIMP palette (line 3).\n",
         1},
        {"PaletteFromShortJasc",
         "chipark",
         {"--palette-from", "bad.pal", "0", "art.pcx", "t.rom"},
         {tiles, file("bad.pal", text("JASC-PAL\n0100\n3\n0 0 0\n"))},
         "bad.pal is not a valid JASC palette (line 5).\n",
         1},
        {"PaletteFromTooManyColours",
         "chipark",
         {"--palette-from", "many.gpl", "0", "art.pcx", "t.rom"},
         {tiles, file("many.gpl",
                      [] {
                          // The function is called on the spot, which lets a loop build a file in
                          // the middle of the table. This first line is what marks the text as a
                          // GIMP palette; the colours may follow it directly.
                          std::string lines = "GIMP Palette\n";
                          // 257 turns, one more than the 256 colours that the message allows.
                          for (int i = 0; i < 257; ++i) {
                              // The remainder keeps every value within 0 to 255, so that no line
                              // is invalid in itself and the count is the one ground for refusal.
                              // The last line repeats the first colour, 0 0 0: there are 256
                              // different colours but 257 entries, and the refusal is expected all
                              // the same.
                              lines += std::to_string(i % 256) + " 0 0\n";
                          }
                          // The closing parentheses after the function's body call it, so the
                          // entry receives the bytes and not the function.
                          return text(lines);
                      }())},
         "many.gpl holds more than 256 colours.\n",
         1},
        {"PaletteFromImageOfColours",
         "chipark",
         {"--palette-from", "photo.pcx", "0", "art.pcx", "t.rom"},
         {tiles, file("photo.pcx", colour_pcx())},
         "photo.pcx is an image of colours, which holds no palette; save it with indexed colour, "
         "or give a GIMP, JASC or kit palette.\n",
         1},
        {"PaletteFromMissing",
         "chipark",
         {"--palette-from", "none.gpl", "0", "art.pcx", "t.rom"},
         {tiles},
         "Unable to open none.gpl\n",
         1},
        {"PaletteFromFolder",
         "chipark",
         {"--palette-from", "pal", "0", "art.pcx", "t.rom"},
         {tiles, folder("pal")},
         "Unable to read pal\n",
         1},

        // A name with a control character is shown escaped, so that every
        // message stays one line.
        {"ChiparkMissingImageNamedOverTwoLines",
         "chipark",
         {"0", "no\nsuch.pcx", "t.rom"},
         {},
         "Unable to open no\\nsuch.pcx\n",
         1},
        {"ChiparkOptionNamedOverTwoLines",
         "chipark",
         {"--fl\nip", "0", "art.pcx", "t.rom"},
         {tiles},
         "--fl\\nip is not an option of chipark.\n",
         1},
        {"ChiparkRomTooLongNamedOverTwoLines",
         "chipark",
         {"0", "art.pcx", "t\n.rom"},
         {tiles, file("t\n.rom", Bytes(524800, 5))},
         "t\\n.rom is 524800 bytes long; a tile ROM image holds 524288.\n",
         1},
        {"ChiparkColourNotInAPaletteNamedWithControls",
         "chipark",
         {"--palette-from", "k\x01.pal", "0", "art\n.pcx", "t.rom"},
         {file("art\n.pcx", art(16, 8)), file("k\x01.pal", kit_palette(0x7E, 0x04))},
         "art\\n.pcx: the pixel at (1, 0) is #FF8020, which k\\x01.pal does not hold.\n",
         1},
        {"BlitarkNotAnImageNamedOverTwoLines",
         "blitark",
         {"0", "bad\nart.pcx", "a.rom", "b.rom"},
         {file("bad\nart.pcx", text("hello\n"))},
         "bad\\nart.pcx is not a PCX or PNG image.\n",
         1},
        {"RunarkInvalidPaletteNamedWithATab",
         "runark",
         {"--palette-from", "bad\t.gpl", "art.pcx", "f.chr"},
         {tiles, file("bad\t.gpl", text("GIMP Palette\n0 0 0\n1 2\n"))},
         "bad\\t.gpl is not a valid GIMP palette (line 3).\n",
         1},
        {"TwinarkTooLargeNamedOverTwoLines",
         "twinark",
         {"in\n.rom", "o1", "e1", "o2", "e2"},
         {file("in\n.rom", Bytes(524289, 7))},
         "in\\n.rom is larger than 524288 bytes.\n",
         1},
        {"TwinarkWroteNamedOverTwoLines",
         "twinark",
         {"in\n.rom", "o1", "e1", "o2", "e2"},
         {file("in\n.rom", Bytes(16, 7))},
         "Wrote 4 chip files of 131072 bytes from 16 bytes of in\\n.rom.\n",
         0},
        {"WeavarkShortChipNamedOverTwoLines",
         "weavark",
         {"o\n1", "e1", "o2", "e2", "out.rom"},
         {file("o\n1", Bytes(16, 1))},
         "o\\n1 is not 131072 bytes long.\n",
         1},
        {"FieldarkTooManyCellsNamedOverTwoLines",
         "fieldark",
         {"0", "level\n.map", "level.bin"},
         {file("level\n.map", gridwright(16385))},
         "level\\n.map has 16385 cells; at most 16384 fit.\n",
         1},
        {"FieldarkWroteNamedOverTwoLines",
         "fieldark",
         {"0", "level.map", "level\n.bin"},
         {file("level.map", gridwright(1))},
         "Wrote 1 tile word (2 bytes) to level\\n.bin.\n",
         0},
        {"ViewarkSubcommandOverTwoLines",
         "viewark",
         {"til\nes", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0))},
         "til\\nes is not tiles, sprites, font, map or objects.\n",
         1},
        {"ViewarkPictureNamedOverTwoLines",
         "viewark",
         {"tiles", "t.rom", "out\n.txt"},
         {file("t.rom", Bytes(64, 0))},
         "out\\n.txt must end in .png or .pcx.\n",
         1},
        {"ViewarkPaletteNamedOverTwoLines",
         "viewark",
         {"tiles", "-p", "p\n.pal", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0)), file("p\n.pal", Bytes(31, 0))},
         "p\\n.pal is neither a 32-byte palette file nor an 8,192-byte palette RAM image.\n",
         1},
        {"ViewarkWroteNamedOverTwoLines",
         "viewark",
         {"font", "-o", "0xFF0", "f.chr", "out\n.png"},
         {file("f.chr", Bytes(64, 0))},
         "Wrote 8 x 8 pixels of 1 character (bytes 0xFF0 to 0xFFF) to out\\n.png.\n",
         0},
        {"ViewarkMapNamedOverTwoLines",
         "viewark",
         {"map", "-c", "1", "m\n.map", "t.rom", "out.png"},
         {file("m\n.map", {}), file("t.rom", Bytes(64, 0))},
         "m\\n.map holds no entries.\n",
         1},
        // viewark objects: an Objects file cut short, or whose index names
        // entries it does not hold, and the subcommand's own usage line.
        {"ViewarkObjectsCutShort",
         "viewark",
         {"objects", "o.obj", "a.rom", "b.rom", "out.png"},
         {file("o.obj", Bytes{0, 1, 0, 0, 0})},
         "o.obj is not an Objects file: its index or entries are cut short.\n",
         1},
        {"ViewarkObjectsFramePastTheEntries",
         "viewark",
         {"objects", "o.obj", "a.rom", "b.rom", "out.png"},
         {file("o.obj", Bytes{0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
         "o.obj: frame 0 names entries past the last.\n",
         1},
        {"ViewarkObjectsTooFewArguments",
         "viewark",
         {"objects", "o.obj", "a.rom", "out.png"},
         {file("o.obj", Bytes(16, 0))},
         "Command syntax is: Viewark objects [--palette FILE] [--palette-format NAME] [--upright] "
         "Objects Rom1 Rom2 Picture\n",
         1},

        // Notes on standard error, whatever stream the failures go to:
        // opaque pixels that take colour 0, which the board draws clear;
        // --quiet silences them, never a failure.
        {"NoteOpaquePixelsTakeColour0",
         "chipark",
         {"0", "photo.pcx", "t.rom"},
         {file("photo.pcx", many_colours(1))},
         "Stored 1 tile (code 0) in bytes 0x0 to 0x1F; the next free byte is 0x20.\n",
         0,
         "photo.pcx: 64 opaque pixels take colour 0, which the board draws clear.\n"},
        {"NoteClearPixelsTakeAColourOtherThan0",
         "chipark",
         {"0", "clear.png", "t.rom"},
         {file("clear.png", png_clear_at_6())},
         "Stored 1 tile (code 0) in bytes 0x0 to 0x1F; the next free byte is 0x20.\n",
         0,
         "clear.png: 8 transparent pixels take colour 6, which the board draws opaque.\n"},
        {"ScenarkNotesClearPixelsOfAPenOtherThan0",
         "scenark",
         {"0", "clear.png", "t.rom", "t.map"},
         {file("clear.png", png_clear_at_6())},
         "Stored 1 tile (code 0) in bytes 0x0 to 0x1F; the next free byte is 0x20.\n"
         "Mapped 1 cell onto 1 tile (0 reused, 0 flipped) in 1 bank.\n",
         0,
         "clear.png: 8 transparent pixels take colour 6, which the board draws opaque.\n"},
        {"ScenarkQuietSilencesTheNote",
         "scenark",
         {"--quiet", "0", "clear.png", "t.rom", "t.map"},
         {file("clear.png", png_clear_at_6())},
         "Stored 1 tile (code 0) in bytes 0x0 to 0x1F; the next free byte is 0x20.\n"
         "Mapped 1 cell onto 1 tile (0 reused, 0 flipped) in 1 bank.\n",
         0},
        {"PackarkNotesABackgroundsClearPixels",
         "packark",
         {"set.toml"},
         {file("clear.png", png_clear_at_6()),
          file("set.toml", text("[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"sky\"\n"
                                "source = \"clear.png\"\noutput = \"sky.map\"\n"))},
         "sky  tiles           0 to 0      bytes       0 to 31       clear.png  bank 0, map 1x1 in "
         "sky.map\n"
         "free in the tile ROM: tiles 1 to 16383 (bytes 32 to 524287)\n",
         0,
         "clear.png: 8 transparent pixels take colour 6, which the board draws opaque.\n"},
        {"QuietSilencesTheNote",
         "runark",
         {"--quiet", "photo.pcx", "f.chr"},
         {file("photo.pcx", many_colours(1))},
         "Stored 1 character (code 0) in bytes 0x0 to 0xF; the next free byte is 0x10.\n",
         0},
        {"QuietNeverSilencesAFailure",
         "chipark",
         {"--quiet", "0", "wide.pcx", "t.rom"},
         {file("wide.pcx", many_colours(18))},
         "wide.pcx has 18 colours; a palette holds 16; the 17th first appears at (0, 2).\n",
         1},
        {"TheFifthFontColourIsPlaced",
         "runark",
         {"wide.pcx", "f.chr"},
         {file("wide.pcx", many_colours(5))},
         "wide.pcx has 5 colours; a palette holds 4; the 5th first appears at (4, 0).\n",
         1},

        {"PackarkNotesOnStandardErrorListingOnOutput",
         "packark",
         {"set.toml"},
         {tiles, file("g.gpl", text("GIMP Palette\n0 0 0 black\n255 128 32 orange\n")),
          file("set.toml", text("[tiles]\nrom = \"t.rom\"\n[[tiles.asset]]\nname = \"hud\"\n"
                                "image = \"art.pcx\"\npalette_from = \"g.gpl\"\n"))},
         "hud  tiles           0 to 1      bytes       0 to 63       art.pcx\n"
         "free in the tile ROM: tiles 2 to 16383 (bytes 64 to 524287)\n",
         0,
         "art.pcx: 64 opaque pixels take colour 0, which the board draws clear.\n"},
        {"PackarkQuietSilencesTheNote",
         "packark",
         {"-q", "set.toml"},
         {tiles, file("g.gpl", text("GIMP Palette\n0 0 0 black\n255 128 32 orange\n")),
          file("set.toml", text("[tiles]\nrom = \"t.rom\"\n[[tiles.asset]]\nname = \"hud\"\n"
                                "image = \"art.pcx\"\npalette_from = \"g.gpl\"\n"))},
         "",
         0},

        {"ScenarkPictureOfNoWholeCellOnAWholeLayer",
         "scenark",
         {"--layout", "64x64", "0", "flat.pcx", "t.rom", "t.map", "t.pal"},
         {file("flat.pcx", art(8, 4))},
         "flat.pcx holds no whole cell.\n",
         1},
        {"ScenarkCellOfTwoBanksGivesItsPixels",
         "scenark",
         {"0", "mixed.pcx", "t.rom", "t.map"},
         {file("mixed.pcx",
               [] {
                   // Index 0x31 is bank 3, pen 1. The picture is 16 x 16, four cells of 8 x 8, and
                   // begins with all of them in that one bank.
                   Bytes pixels(16 * 16, 0x31);
                   // The pixel at x = 12, y = 9, which lies in the cell at (1, 1), whose pixels
                   // run from (8, 8) to (15, 15). Its index 0x21 belongs to bank 2, and a map cell
                   // has one bank for all its pixels. Bank 3 stands first in the message, as it
                   // does in the cell, whose first pixels are of bank 3.
                   pixels[16 * 9 + 12] = 0x21;
                   // The refusal concerns banks, which come from the indices, so the row gives no
                   // colours of its own.
                   return testkit::pcx_256(16, 16, pixels, {});
               }())},
         "mixed.pcx: the cell at (1, 1) (pixels (8, 8) to (15, 15)) uses colours of banks 3 and "
         "2.\n",
         1},

        // The manifest's slips, in the kit's words.
        {"PackarkManifestKeyAfterATable",
         "packark",
         {"set.toml"},
         {file("set.toml", text("[tiles]\nrom = \"t.rom\"\norientation = \"upright\"\n"))},
         "set.toml, line 3: orientation is not a key of [tiles]; move it above the first table if "
         "it is the manifest's.\n",
         1},
        {"PackarkStringLeftOpen",
         "packark",
         {"set.toml"},
         {file("set.toml", text("[tiles]\nrom = \"t.rom\n"))},
         "set.toml, line 2, column 13: a string must end in its closing quote on the line it "
         "starts "
         "and hold no control character but tab (Error while parsing string: unescaped control "
         "characters other than TAB (U+0009) are explicitly prohibited).\n",
         1},
        {"PackarkTableNamedTwice",
         "packark",
         {"set.toml"},
         {file("set.toml", text("[tiles]\nrom = \"a\"\n[tiles]\nrom = \"b\"\n"))},
         "set.toml, line 3, column 1: a table is named twice; give each table once (Error while "
         "parsing table header: cannot redefine existing table 'tiles').\n",
         1},
        {"PackarkKeyWithoutEquals",
         "packark",
         {"set.toml"},
         {file("set.toml", text("[tiles]\nrom \"t.rom\"\n"))},
         "set.toml, line 2, column 5: a key must be followed by '=' and its value (Error while "
         "parsing key-value pair: expected '=', saw '\"').\n",
         1},
        // A '}' where a list expects a value ends the TOML parser itself, so
        // the kit finds it first: after '[', after a comma, past a comment.
        {"PackarkBraceInAList",
         "packark",
         {"set.toml"},
         {file("set.toml", text("[tiles]\nrom = \"t.rom\"\nbase = [\"a\", # b\n  }\n"))},
         "set.toml, line 4, column 3: a list holds values, each after '[' or a comma, and ends "
         "in ']' (expected a value or ']' in a list, saw '}').\n",
         1},
        {"PackarkBraceOpeningAList",
         "packark",
         {"set.toml"},
         {file("set.toml", text("t=[}"))},
         "set.toml, line 1, column 4: a list holds values, each after '[' or a comma, and ends "
         "in ']' (expected a value or ']' in a list, saw '}').\n",
         1},
        // A multi-line string's closing quotes may follow one or two of its
        // own: the scan ends the string where the parser does.
        {"PackarkBraceAfterAMultiLineStringEndingInAQuote",
         "packark",
         {"set.toml"},
         {file("set.toml", text("t = ['''a'''', }\n"))},
         "set.toml, line 1, column 16: a list holds values, each after '[' or a comma, and ends "
         "in ']' (expected a value or ']' in a list, saw '}').\n",
         1},

        // An output that is there and not of its kind, as arguments given
        // in the wrong order leave it: refused before anything is written.
        {"BlitarkPaletteNamedBeforeTheRoms",
         "blitark",
         {"--upright", "0", "hero.png", "hp.pal", "o1.rom", "o2.rom"},
         {file("hero.png", art(16, 16)), file("hp.pal", kit_palette(0x12, 0x34)),
          file("o1.rom", Bytes(524288, 1)), file("o2.rom", Bytes(524288, 2))},
         "o2.rom is 524288 bytes long; a palette file is 32; remove it first to write one "
         "there.\n",
         1},
        {"ScenarkTextOverAPicture",
         "scenark",
         {"--text", "title.png", "art.png", "t.map"},
         {file("title.png", art(16, 8)), file("art.png", png_start())},
         "art.png is a PNG image; remove it first to write a font file there.\n",
         1},
        {"ChiparkRomOverAPcx",
         "chipark",
         {"0", "art.pcx", "old.pcx"},
         {tiles, file("old.pcx", art(8, 8))},
         "old.pcx is a PCX image; remove it first to write a tile ROM image there.\n",
         1},
        {"RunarkFontOverATiledMap",
         "runark",
         {"art.pcx", "level.tmx"},
         {tiles, file("level.tmx", text("\xEF\xBB\xBF <?xml version=\"1.0\"?>\n<map/>\n"))},
         "level.tmx is an XML file; remove it first to write a font file there.\n",
         1},
        {"TwinarkChipOverJson",
         "twinark",
         {"in.rom", "o1", "e1", "hero.json", "e2"},
         {file("in.rom", Bytes(16, 7)), file("hero.json", text("\n  [ {\"frame\": 1} ]\n"))},
         "hero.json is a JSON file; remove it first to write a chip file there.\n",
         1},
        {"WeavarkRomOverAPicture",
         "weavark",
         {"o1", "e1", "o2", "e2", "art.png"},
         [] {
             // Starts from the complete set of four chips, so that nothing is wrong with the
             // inputs and the existing output is the one thing left to refuse.
             std::vector<Entry> files = chips();
             // The file in the place of weavark's output. It is only the first bytes of a PNG,
             // enough for the message to call it a PNG image, and the snapshot then shows that the
             // run left it as it was.
             files.push_back(file("art.png", png_start()));
             // Taken as the files of the row; the call after the closing brace makes this a list
             // of entries like the others.
             return files;
         }(),
         "art.png is a PNG image; remove it first to write a ROM image there.\n",
         1},
        {"FieldarkMapOverAPicture",
         "fieldark",
         {"0", "level.map", "level.png"},
         {file("level.map", gridwright(3)), file("level.png", png_start())},
         "level.png is a PNG image; remove it first to write a map file there.\n",
         1},
        {"ViewarkPictureOverATiledMap",
         "viewark",
         {"tiles", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0)), file("out.png", text("<?xml version=\"1.0\"?>\n"))},
         "out.png is an XML file; remove it first to write a picture there.\n",
         1},
        {"ViewarkPictureOverAPicture",
         "viewark",
         {"tiles", "t.rom", "out.png"},
         {file("t.rom", Bytes(64, 0)), file("out.png", art(8, 8))},
         "Wrote 1024 x 1024 pixels of 16384 tiles (bytes 0x0 to 0x7FFFF) to out.png.\n",
         0},
        {"ChiparkRomOverRomDataOfAnyBytes",
         "chipark",
         {"0", "art.pcx", "t.rom", "t.pal"},
         {tiles, file("t.rom", pcx_like_rom()), file("t.pal", Bytes(32, 0x0A))},
         "Stored 2 tiles (codes 0 to 1) in bytes 0x0 to 0x3F; the next free byte is 0x40.\n",
         0},
        {"ObjarkRomOverAPicture",
         "objark",
         {"128", "art.pcx", "hero.png", "b.rom", "o.obj"},
         {file("art.pcx", art(16, 16)), file("hero.png", png_start())},
         "hero.png is a PNG image; remove it first to write a sprite ROM image there.\n",
         1},
        {"PackarkPaletteRamOfAnotherLength",
         "packark",
         {"set.toml"},
         {file("set.toml", text("[palette]\nfile = \"p.bin\"\n")), file("p.bin", Bytes(8191, 0))},
         "p.bin is 8191 bytes long; a palette RAM image is 8192; remove it first to write one "
         "there.\n",
         1},
        // Objark: its refusals go to standard error, its banner and report
        // lines to standard output.
        {"ObjarkTooManyArguments",
         "objark",
         {"128", "art.pcx", "a.rom", "b.rom", "o.obj", "o.pal", "extra"},
         {sprite},
         usage_line,
         1},
        {"ObjarkSpriteZero",
         "objark",
         {"0", "art.pcx", "a.rom", "b.rom", "o.obj"},
         {sprite},
         "0: sprite 0 is never drawn by the board; start at byte 128 or later.\n",
         1},
        {"ObjarkNotAWholeSprite",
         "objark",
         {"0x90", "art.pcx", "a.rom", "b.rom", "o.obj"},
         {sprite},
         "0x90 is not a multiple of 128.\n",
         1},
        {"ObjarkUnknownDedup",
         "objark",
         {"--dedup", "some", "128", "art.pcx", "a.rom", "b.rom", "o.obj"},
         {sprite},
         "some is not a dedup mode (none, exact or flips).\n",
         1},
        {"ObjarkBadFrameSize",
         "objark",
         {"--frame", "0x16", "128", "art.pcx", "a.rom", "b.rom", "o.obj"},
         {sprite},
         "0x16 is not a frame size such as 32x32.\n",
         1},
        {"ObjarkBadOrigin",
         "objark",
         {"--origin", "8", "128", "art.pcx", "a.rom", "b.rom", "o.obj"},
         {sprite},
         "8 is not an origin such as 16,31.\n",
         1},
        {"ObjarkBadBank",
         "objark",
         {"--bank", "256", "128", "art.pcx", "a.rom", "b.rom", "o.obj"},
         {sprite},
         "256 is not a bank from 0 to 255.\n",
         1},
        {"ObjarkBanksPastTheEnd",
         "objark",
         {"--bank", "255", "128", "two-banks.pcx", "a.rom", "b.rom", "o.obj"},
         {file("two-banks.pcx", testkit::pcx_256(32, 16, two_bank_pixels(), {}))},
         "Banks 255 to 256 pass the last bank, 255.\n",
         1},
        {"ObjarkReport",
         "objark",
         {"--frame", "16x8", "128", "art.pcx", "a.rom", "b.rom", "o.obj"},
         {sprite},
         "Stored 1 sprite (code 1) in bytes 0x80 to 0xFF; the next free byte is 0x100.\n"
         "Cut 2 frames into 2 parts on 1 sprite (1 reused, 0 flipped).\n"
         "Listed 2 frames of 2 entries in o.obj.\n",
         0},
        // Packark's [[screen]] tables: named with the manifest's line and
        // column, as showark names a scene's.
        {"PackarkScreenNotABackground",
         "packark",
         {"--screens", "set.toml"},
         {file("set.toml", text("[palette]\nfile = \"p.bin\"\n[[screen]]\noutput = \"s.png\"\n"
                                "[screen.bg0]\nmap = \"sky\"\n"))},
         "set.toml, line 6, column 7: \"sky\" is not the name of a background of the manifest.\n",
         1},
        {"PackarkScreenNoPalette",
         "packark",
         {"set.toml"},
         {file("set.toml", text("[[screen]]\noutput = \"s.png\"\n"))},
         "set.toml, line 1, column 1: a screen shows the colours of the palette RAM image, and "
         "the manifest has no [palette].\n",
         1},
        {"PackarkScreenTextMapLength",
         "packark",
         {"--screens", "set.toml"},
         {file("set.toml", text("[palette]\nfile = \"p.bin\"\n[font]\nfile = \"f.chr\"\n"
                                "image = \"f.pcx\"\n[[screen]]\noutput = \"s.png\"\n"
                                "[screen.text]\nmap = \"m.bin\"\n")),
          file("f.pcx", testkit::pcx_256(8, 8, Bytes(64, 1), testkit::distinct_palette())),
          file("m.bin", Bytes(100, 0))},
         "set.toml, line 9, column 7: m.bin is 100 bytes long; a 64x64 text layer map is 8192.\n",
         1},
        {"PackarkScreenTextNotAnOutput",
         "packark",
         {"--screens", "set.toml"},
         {file("set.toml", text(screen_texts + "[screen.text]\ntext = \"c.map\"\n")),
          file("f.pcx", testkit::pcx_256(8, 8, Bytes(64, 1), testkit::distinct_palette()))},
         "set.toml, line 15, column 8: \"c.map\" is not the output of a [[text]] table of the "
         "manifest.\n",
         1},
        {"PackarkScreenTextNamedTwice",
         "packark",
         {"--screens", "set.toml"},
         {file("set.toml", text(screen_texts + "[screen.text]\ntext = [\"a.map\", \"a.map\"]\n")),
          file("f.pcx", testkit::pcx_256(8, 8, Bytes(64, 1), testkit::distinct_palette()))},
         "set.toml, line 15, column 18: \"a.map\" is named twice.\n",
         1},
        {"PackarkScreenTextsOverlap",
         "packark",
         {"--screens", "set.toml"},
         {file("set.toml", text(screen_texts + "[screen.text]\ntext = [\"a.map\", \"b.map\"]\n")),
          file("f.pcx", testkit::pcx_256(8, 8, Bytes(64, 1), testkit::distinct_palette()))},
         "set.toml, line 15, column 18: the text maps a.map and b.map both show a character at "
         "column 0, row 0.\n",
         1},
        {"PackarkScreenTextAndMap",
         "packark",
         {"--screens", "set.toml"},
         {file("set.toml",
               text(screen_texts + "[screen.text]\nmap = \"a.map\"\ntext = \"a.map\"\n")),
          file("f.pcx", testkit::pcx_256(8, 8, Bytes(64, 1), testkit::distinct_palette()))},
         "set.toml, line 14, column 1: [screen.text] names a map file and [[text]] tables; give "
         "one of them.\n",
         1},
        {"PackarkScreenTextNeither",
         "packark",
         {"--screens", "set.toml"},
         {file("set.toml", text(screen_texts + "[screen.text]\nscroll = [0, 0]\n")),
          file("f.pcx", testkit::pcx_256(8, 8, Bytes(64, 1), testkit::distinct_palette()))},
         "set.toml, line 14, column 1: [screen.text] has no map or text.\n",
         1},
        {"PackarkScreenTextNotAName",
         "packark",
         {"--screens", "set.toml"},
         {file("set.toml", text(screen_texts + "[screen.text]\ntext = 3\n")),
          file("f.pcx", testkit::pcx_256(8, 8, Bytes(64, 1), testkit::distinct_palette()))},
         "set.toml, line 15, column 8: text must be a [[text]] table's output in quotes, or a list "
         "of them.\n",
         1},
        {"PackarkScreenTextDoubleWidth",
         "packark",
         {"--screens", "set.toml"},
         {file("set.toml", text(screen_texts + "double_width = true\n"
                                               "[screen.text]\ntext = \"a.map\"\n")),
          file("f.pcx", testkit::pcx_256(8, 8, Bytes(64, 1), testkit::distinct_palette()))},
         "set.toml, line 16, column 8: the text map a.map is a 64x64 text layer map, and double "
         "width shows a 128x32 one.\n",
         1},
        // Packark's level data of a background: scenark's refusals, the
        // table's keys with the manifest's line.
        {"PackarkAttributesOfAPicture",
         "packark",
         {"set.toml"},
         {file("art.pcx", art(16, 8)),
          file("set.toml", text("[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"sky\"\n"
                                "source = \"art.pcx\"\noutput = \"sky.map\"\n"
                                "attributes = { property = \"solid\", output = \"sky.col\" }\n"))},
         "art.pcx is a picture, not a Tiled map: attributes reads a map's tile properties.\n",
         1},
        {"PackarkObjectsOfAPicture",
         "packark",
         {"set.toml"},
         {file("art.pcx", art(16, 8)),
          file("set.toml", text("[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"sky\"\n"
                                "source = \"art.pcx\"\noutput = \"sky.map\"\n"
                                "objects = { output = \"sky.obj\" }\n"))},
         "art.pcx is a picture, not a Tiled map: objects reads a map's object layers.\n",
         1},
        {"PackarkLayersOfAPicture",
         "packark",
         {"set.toml"},
         {file("art.pcx", art(16, 8)),
          file("set.toml", text("[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"sky\"\n"
                                "source = \"art.pcx\"\nlayers = [\"back\"]\n"
                                "outputs = [\"sky.map\"]\n"))},
         "art.pcx is a picture, not a Tiled map: layers reads a map's tile layers.\n",
         1},
        {"PackarkLayerAndLayers",
         "packark",
         {"set.toml"},
         {file("set.toml", text("[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"sky\"\n"
                                "source = \"m.tmx\"\nlayer = \"back\"\nlayers = [\"back\"]\n"
                                "outputs = [\"sky.map\"]\n"))},
         "set.toml, line 7: a background converts the tile layer named by layer or those named "
         "by layers, not both.\n",
         1},
        {"PackarkOutputAndOutputs",
         "packark",
         {"set.toml"},
         {file("set.toml", text("[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"sky\"\n"
                                "source = \"m.tmx\"\noutput = \"sky.map\"\n"
                                "layers = [\"back\"]\noutputs = [\"sky.map\"]\n"))},
         "set.toml, line 8: a background's maps go to output or, one a layer of layers, to "
         "outputs, not to both.\n",
         1},
        {"PackarkOutputsWithoutLayers",
         "packark",
         {"set.toml"},
         {file("set.toml", text("[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"sky\"\n"
                                "source = \"m.tmx\"\noutput = \"sky.map\"\n"
                                "outputs = [\"sky.map\"]\n"))},
         "set.toml, line 7: outputs holds the maps of the tile layers that layers names, and the "
         "background names none.\n",
         1},
        {"PackarkOutputsOfAnotherCount",
         "packark",
         {"set.toml"},
         {file("set.toml", text("[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"sky\"\n"
                                "source = \"m.tmx\"\nlayers = [\"back\", \"front\"]\n"
                                "outputs = [\"sky.map\"]\n"))},
         "set.toml, line 7: outputs must be a list of 2 file names, one for each of layers.\n",
         1},
        {"PackarkAttributeOfAString",
         "packark",
         {"set.toml"},
         {file("m.tmx", text("<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\">"
                             "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\" "
                             "tilecount=\"1\" columns=\"1\"><image source=\"ts.pcx\"/><tile "
                             "id=\"0\"><properties><property name=\"solid\" value=\"yes\"/>"
                             "</properties></tile></tileset><layer name=\"back\" width=\"1\" "
                             "height=\"1\"><data encoding=\"csv\">1</data></layer></map>")),
          file("ts.pcx", art(8, 8)),
          file("set.toml", text("[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"sky\"\n"
                                "source = \"m.tmx\"\noutput = \"sky.map\"\n"
                                "attributes = { property = \"solid\", output = \"sky.col\" }\n"))},
         "m.tmx: the property solid of tile 0 is neither a bool nor an int from 0 to 255.\n",
         1},
        {"PackarkObjectOutOfRange",
         "packark",
         {"set.toml"},
         {file("m.tmx", text("<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\">"
                             "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\" "
                             "tilecount=\"1\" columns=\"1\"><image source=\"ts.pcx\"/>"
                             "</tileset><layer name=\"back\" width=\"1\" height=\"1\"><data "
                             "encoding=\"csv\">1</data></layer>"
                             "<objectgroup name=\"o\"><object id=\"7\" x=\"-40000\" y=\"0\"/>"
                             "</objectgroup></map>")),
          file("ts.pcx", art(8, 8)),
          file("set.toml", text("[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"sky\"\n"
                                "source = \"m.tmx\"\noutput = \"sky.map\"\n"
                                "objects = { output = \"sky.obj\" }\n"))},
         "m.tmx: the x of object 7, -40000, is outside -32768 to 32767.\n",
         1},
        {"PackarkObjectsUnknownKey",
         "packark",
         {"set.toml"},
         {file("set.toml", text("[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"sky\"\n"
                                "source = \"m.tmx\"\noutput = \"sky.map\"\n"
                                "objects = { output = \"sky.obj\", type = [\"coin\"] }\n"))},
         "set.toml, line 7: type is not a key of [[background]] objects; did you mean types?\n",
         1},
        // Showark: its refusals go to standard error, a mistake in the scene
        // named with the scene's file, line and column.
        {"ShowarkNoArguments", "showark", {"scene.toml"}, {}, usage_line, 1},
        {"ShowarkUnknownOption",
         "showark",
         {"--scal", "2", "scene.toml", "out.png"},
         {},
         "--scal is not an option of showark.\n",
         1},
        {"ShowarkMissingValue", "showark", {"--layers"}, {}, "--layers needs a value.\n", 1},
        {"ShowarkLateOption",
         "showark",
         {"scene.toml", "out.png", "--scale=2"},
         {},
         "--scale=2 is an option; options go before the arguments.\n",
         1},
        {"ShowarkBadScale",
         "showark",
         {"--scale", "0", "scene.toml", "out.png"},
         {},
         "0 is not a scale from 1 to 8.\n",
         1},
        {"ShowarkBadRotation",
         "showark",
         {"--rotate", "180", "scene.toml", "out.png"},
         {},
         "180 is not a rotation showark makes (270).\n",
         1},
        {"ShowarkPictureName",
         "showark",
         {"scene.toml", "out.bmp"},
         {},
         "out.bmp must end in .png or .pcx.\n",
         1},
        {"ShowarkUnknownKey",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("[palette]\nfile = \"p.bin\"\n[bg0]\nmpa = \"m.bin\"\n"))},
         "scene.toml, line 4, column 1: mpa is not a key of [bg0].\n",
         1},
        {"ShowarkSyntax",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("[palette]\nfile = \"p.bin\n"))},
         "scene.toml, line 2, column 14: a string must end in its closing quote on the line it "
         "starts and hold no control character but tab (Error while parsing string: unescaped "
         "control characters other than TAB (U+0009) are explicitly prohibited).\n",
         1},
        {"ShowarkBraceInAList",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("[bg0]\nscroll = [1, {a = \"}\"}, }\n"))},
         "scene.toml, line 2, column 25: a list holds values, each after '[' or a comma, and ends "
         "in ']' (expected a value or ']' in a list, saw '}').\n",
         1},
        // A character the TOML parser would take through a branch it holds
        // for unreachable (U+FEBF where it looks for blanks) is refused first.
        {"ShowarkNotAsciiOutsideStrings",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("flip_screen = true \xef\xba\xbf\n"))},
         "scene.toml, line 1, column 20: a character outside strings and comments is not "
         "ASCII.\n",
         1},
        {"ShowarkNotAsciiAfterABackslash",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("board = \"\"\"a\\\n  \xef\xba\xbf"
                                  "b\"\"\"\n"))},
         "scene.toml, line 2, column 3: a character that is not ASCII follows a backslash in a "
         "multi-line string.\n",
         1},
        {"ShowarkTableNameNotAKey",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("[ %]\n"))},
         "scene.toml, line 1, column 3: a table's name must be a key (letters, digits, '_' and "
         "'-') or a string in quotes.\n",
         1},
        // A date whose time is one digit takes the parser to a check it
        // holds for always true: refused first, in packark's words too.
        {"ShowarkTimeCutShort",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("board = 1979-05-27 0,\n"))},
         "scene.toml, line 1, column 20: a date's time must follow it whole, as in 1979-05-27 "
         "07:32:00.\n",
         1},
        {"PackarkTimeCutShort",
         "packark",
         {"set.toml"},
         {file("set.toml", text_bytes("[tiles]\nrom = [1979-05-27 0\f]\n"))},
         "set.toml, line 2, column 19: a date's time must follow it whole, as in 1979-05-27 "
         "07:32:00.\n",
         1},
        {"ShowarkUnknownBoard",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("board = \"growler\"\n[palette]\nfile = \"p.bin\"\n")),
          file("p.bin", Bytes(32, 0))},
         "scene.toml, line 1, column 9: \"growler\" is not a board profile (packark --profiles "
         "lists them).\n",
         1},
        {"ShowarkBoardNotAName",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("board = 3\n"))},
         "scene.toml, line 1, column 9: board must be a board's name in quotes.\n",
         1},
        {"ShowarkNoPalette",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("flip_screen = true\n"))},
         "scene.toml, line 1, column 1: the scene has no [palette].\n",
         1},
        {"ShowarkPaletteLength",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("[palette]\nfile = \"p.bin\"\n")), file("p.bin", Bytes(33, 0))},
         "scene.toml, line 2, column 8: p.bin is not a palette RAM image of 32-byte banks.\n",
         1},
        {"ShowarkLayerMapLength",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("double_width = true\n[palette]\nfile = \"p.bin\"\n[tiles]\n"
                                  "files = [\"t.rom\"]\n[bg1]\nmap = \"m.bin\"\n")),
          file("p.bin", Bytes(32, 0)), file("t.rom", Bytes(32, 0)), file("m.bin", Bytes(16384, 0))},
         "scene.toml, line 7, column 7: m.bin is 16384 bytes long; a 128x64 layer map is 32768.\n",
         1},
        {"ShowarkFrameOutside",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("[palette]\nfile = \"p.bin\"\n[sprites]\nfiles = [\"s.rom\"]\n"
                                  "[[sprite]]\nobjects = \"o.obj\"\nframe = 1\n")),
          file("p.bin", Bytes(32, 0)), file("s.rom", Bytes(128, 0)),
          file("o.obj", Bytes{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
         "scene.toml, line 7, column 9: frame 1 is not one of the 1 frames of o.obj.\n",
         1},
        {"ShowarkReport",
         "showark",
         {"scene.toml", "out.png"},
         {file("scene.toml", text("[palette]\nfile = \"p.bin\"\n")), file("p.bin", Bytes(32, 0))},
         "Showed 0 sprites on 320 x 224 pixels in 1 colour to out.png.\n",
         0},

        // The readers of Tiled maps: what they refuse of a map's shape and
        // names, and a name shown with its bidirectional controls escaped.
        {"ScenarkMapNamesNoOrientation",
         "scenark",
         {"0", "m.tmj", "t.rom", "t.map"},
         {file("m.tmj", text("{\"type\":\"map\",\"tilewidth\":8,\"tileheight\":8}"))},
         "m.tmj: the map names no orientation; the board's layers are orthogonal.\n",
         1},
        {"ScenarkMapNestedTooDeeply",
         "scenark",
         {"0", "m.tmj", "t.rom", "t.map"},
         {file("m.tmj", text("{\"layers\":" + std::string(65, '[') + std::string(65, ']') + "}"))},
         "m.tmj is too large or nested too deeply to be read as a Tiled file.\n",
         1},
        {"ScenarkMapWithNoLayerOfTheName",
         "scenark",
         {"--layer", "front", "0", "m.tmj", "t.rom", "t.map"},
         {file("m.tmj", text("{\"type\":\"map\",\"orientation\":\"orthogonal\",\"tilewidth\":8,"
                             "\"tileheight\":8,\"layers\":[{\"type\":\"tilelayer\",\"name\":"
                             "\"back\",\"width\":1,\"height\":1,\"data\":[1]}]}"))},
         "m.tmj has no tile layer named front.\n",
         1},
        {"ScenarkMapLayerInAnOffsetGroup",
         "scenark",
         {"0", "m.tmx", "t.rom", "t.map"},
         {file("m.tmx", text("<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\">"
                             "<group name=\"level\" offsetx=\"4\"><layer name=\"back\" "
                             "width=\"1\" height=\"1\"><data encoding=\"csv\">1</data>"
                             "</layer></group></map>"))},
         "m.tmx: the layer back is drawn off the map's grid by its offset; set its offset and its "
         "groups' to 0.\n",
         1},
        {"ScenarkMapLayerFaded",
         "scenark",
         {"0", "m.tmx", "t.rom", "t.map"},
         {file("m.tmx", text("<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\">"
                             "<group name=\"level\" opacity=\"0.5\"><layer name=\"back\" "
                             "width=\"1\" height=\"1\"><data encoding=\"csv\">1</data>"
                             "</layer></group></map>"))},
         "m.tmx: the layer back is drawn with opacity 0.5; set its opacity and its groups' to 1.\n",
         1},
        {"ScenarkMapLayerScrolledByParallax",
         "scenark",
         {"0", "m.tmj", "t.rom", "t.map"},
         {file("m.tmj", text("{\"type\":\"map\",\"orientation\":\"orthogonal\",\"tilewidth\":8,"
                             "\"tileheight\":8,\"layers\":[{\"type\":\"tilelayer\",\"name\":"
                             "\"back\",\"parallaxx\":0.5,\"parallaxy\":0.25,\"width\":1,"
                             "\"height\":1,\"data\":[1]}]}"))},
         "m.tmj: the layer back scrolls by the parallax factors 0.5 and 0.25; set its factors and "
         "its groups' to 1.\n",
         1},
        {"ScenarkMapLayerTinted",
         "scenark",
         {"0", "m.tmx", "t.rom", "t.map"},
         {file("m.tmx", text("<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\">"
                             "<layer name=\"back\" tintcolor=\"#ff8040\" width=\"1\" "
                             "height=\"1\"><data encoding=\"csv\">1</data></layer></map>"))},
         "m.tmx: the layer back is drawn tinted #ff8040; remove its tint colour and its groups'.\n",
         1},
        {"ScenarkAttributesWithoutAProperty",
         "scenark",
         {"--attributes", "l.col", "0", "m.tmx", "t.rom", "t.map"},
         {},
         "--attributes needs --property NAME.\n",
         1},
        {"ScenarkPropertyWithoutAnAttributesFile",
         "scenark",
         {"--property", "solid", "0", "m.tmx", "t.rom", "t.map"},
         {},
         "--property needs --attributes FILE.\n",
         1},
        {"ScenarkAttributesOfAPicture",
         "scenark",
         {"--attributes", "l.col", "--property", "solid", "0", "art.pcx", "t.rom", "t.map"},
         {file("art.pcx", art(16, 8))},
         "art.pcx is a picture, not a Tiled map: --attributes reads a map's tile properties.\n",
         1},
        {"ScenarkAttributeOfAString",
         "scenark",
         {"--attributes", "l.col", "--property", "solid", "0", "m.tmx", "t.rom", "t.map"},
         {file("m.tmx", text("<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\">"
                             "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\" "
                             "tilecount=\"1\" columns=\"1\"><image source=\"ts.pcx\"/><tile "
                             "id=\"0\"><properties><property name=\"solid\" value=\"yes\"/>"
                             "</properties></tile></tileset><layer name=\"back\" width=\"1\" "
                             "height=\"1\"><data encoding=\"csv\">1</data></layer></map>")),
          file("ts.pcx", art(8, 8))},
         "m.tmx: the property solid of tile 0 is neither a bool nor an int from 0 to 255.\n",
         1},
        {"ScenarkAttributesOverAPicture",
         "scenark",
         {"--attributes", "l.pcx", "--property", "solid", "0", "m.tmx", "t.rom", "t.map"},
         {file("m.tmx", text("<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\">"
                             "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\" "
                             "tilecount=\"1\" columns=\"1\"><image source=\"ts.pcx\"/>"
                             "</tileset><layer name=\"back\" width=\"1\" height=\"1\"><data "
                             "encoding=\"csv\">1</data></layer></map>")),
          file("ts.pcx", art(8, 8)), file("l.pcx", art(8, 8))},
         "l.pcx is a PCX image; remove it first to write an attributes file there.\n",
         1},
        {"ScenarkObjectTypesWithoutAnObjectsFile",
         "scenark",
         {"--object-types", "enemy", "0", "m.tmx", "t.rom", "t.map"},
         {},
         "--object-types needs --objects FILE.\n",
         1},
        {"ScenarkObjectsWithFourProperties",
         "scenark",
         {"--objects", "o.bin", "--object-properties", "a,b,c,d", "0", "m.tmx", "t.rom", "t.map"},
         {},
         "a,b,c,d names more than three properties; --object-properties takes at most three.\n",
         1},
        {"ScenarkObjectsOfAPicture",
         "scenark",
         {"--objects", "o.bin", "0", "art.pcx", "t.rom", "t.map"},
         {file("art.pcx", art(16, 8))},
         "art.pcx is a picture, not a Tiled map: --objects reads a map's object layers.\n",
         1},
        {"ScenarkObjectOutOfRange",
         "scenark",
         {"--objects", "o.bin", "0", "m.tmx", "t.rom", "t.map"},
         {file("m.tmx", text("<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\">"
                             "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\" "
                             "tilecount=\"1\" columns=\"1\"><image source=\"ts.pcx\"/>"
                             "</tileset><layer name=\"back\" width=\"1\" height=\"1\"><data "
                             "encoding=\"csv\">1</data></layer>"
                             "<objectgroup name=\"o\"><object id=\"7\" x=\"-40000\" y=\"0\"/>"
                             "</objectgroup></map>")),
          file("ts.pcx", art(8, 8))},
         "m.tmx: the x of object 7, -40000, is outside -32768 to 32767.\n",
         1},
        {"ScenarkObjectPropertyNotAnInt",
         "scenark",
         {"--objects", "o.bin", "--object-properties", "hp", "0", "m.tmx", "t.rom", "t.map"},
         {file("m.tmx", text("<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\">"
                             "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\" "
                             "tilecount=\"1\" columns=\"1\"><image source=\"ts.pcx\"/>"
                             "</tileset><layer name=\"back\" width=\"1\" height=\"1\"><data "
                             "encoding=\"csv\">1</data></layer>"
                             "<objectgroup name=\"o\"><object id=\"2\" x=\"0\" y=\"0\">"
                             "<properties><property name=\"hp\" value=\"lots\"/></properties>"
                             "</object></objectgroup></map>")),
          file("ts.pcx", art(8, 8))},
         "m.tmx: the property hp of object 2 is not an int from -32768 to 32767.\n",
         1},
        {"ScenarkCellTheFontLacks",
         "scenark",
         {"--text", "--font-from", "f.bin", "art.pcx", "t.map"},
         {file("art.pcx", art(8, 8)), file("f.bin", Bytes(4096, 0))},
         "art.pcx: the cell at (0, 0) (pixels (0, 0) to (7, 7)) is no character of f.bin, nor a "
         "mirror image of one.\n",
         1},
        {"ScenarkFontWithNoClearCharacter",
         "scenark",
         {"--text", "--font-from", "f.bin", "--layout", "64x64", "art.pcx", "t.map"},
         {file("art.pcx", art(8, 8)), file("f.bin", Bytes(4096, 0xFF))},
         "f.bin holds no clear character (pen 0 throughout) for the map's blank entries.\n",
         1},
        {"ScenarkFontFromWithoutText",
         "scenark",
         {"--font-from", "f.bin", "0", "art.pcx", "t.rom", "t.map"},
         {},
         "--font-from needs --text.\n",
         1},
        {"ScenarkFontFromWithAFontToStoreInto",
         "scenark",
         {"--text", "--font-from", "f.bin", "art.pcx", "g.bin", "t.map", "t.pal"},
         {},
         "--font-from stores nothing, so it takes no Font to store into: the arguments are Infile "
         "Mapfile [Palettes].\n",
         1},
        {"ScenarkFontFromTakesNoOffset",
         "scenark",
         {"--text", "--font-from", "f.bin", "0", "art.pcx", "t.map"},
         {},
         "0 is an Offset, and --text takes none: the arguments are Infile Mapfile [Palettes].\n",
         1},
        {"ScenarkMapWithANulInAName",
         "scenark",
         {"0", "m.tmj", "t.rom", "t.map"},
         {file("m.tmj", text("{\"type\":\"map\",\"orientation\":\"orthogonal\",\"tilewidth\":8,"
                             "\"tileheight\":8,\"layers\":[{\"type\":\"tilelayer\",\"width\":1,"
                             "\"height\":1,\"data\":[1]}],\"tilesets\":[{\"firstgid\":1,"
                             "\"source\":\"t\\u0000.tsj\"}]}"))},
         "m.tmj holds a NUL character in a name.\n",
         1},
        {"ScenarkPictureNamedWithARightToLeftOverride",
         "scenark",
         {"0", "a\u202Egnp.pcx", "t.rom", "t.map"},
         {},
         "Unable to open a\\xe2\\x80\\xaegnp.pcx\n",
         1},
    };
}

#ifndef _WIN32
// A socket file bound at the path and left there; false when this system
// makes none at that path.
bool make_socket_file(const fs::path& path) {
    // The braces clear the whole structure, so that the path is followed by zeros and any further
    // member that a system has is 0 too.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Kept in a variable because its length is needed for the check and for the copy, and because
    // c_str() must point to a string that is still there when the bytes are copied.
    const std::string name = path.string();
    // A socket's path sits in a small fixed array, 108 bytes on Linux and fewer on some systems,
    // and a temporary folder can be deep. The >= leaves room for the closing NUL: with 108 bytes,
    // 107 characters fit and 108 do not. Without the check the copy below would write past the
    // array.
    if (name.size() >= sizeof address.sun_path) {
        return false;
    }
    // One byte more than the name, which takes the closing NUL along from c_str().
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    // Nothing has been opened at this point, so there is nothing to close before giving up.
    if (descriptor < 0) {
        return false;
    }
    // bind is what creates the file; socket alone leaves no trace in the folder. It fails if the
    // name is already taken. The cast is the usual one of the socket interface, which takes each
    // kind of address through a pointer to sockaddr.
    const bool bound = bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // The result is already held in bound, so the descriptor can be closed on success and failure
    // alike. Closing it does not remove the file: a socket's name stays in the folder until it is
    // unlinked, and that leftover is what the program under test is to meet.
    close(descriptor);
    return bound;
}
#endif

// Lays the entry out; the reason when this system cannot.
std::string lay_out(const fs::path& dir, const Entry& entry) {
    // An absolute path, if dir is one, so the entry lands in the case's folder whatever the test's
    // own working directory is.
    const fs::path path = dir / entry.name;
    // Each branch returns by itself: an empty string for success, or a reason that the test prints
    // as it skips the case. A failure to make a FIFO or a socket is thus a matter of the system
    // and not a failed test.
    switch (entry.kind) {
    case Kind::file:
        testkit::write_bytes(path, entry.bytes);
        return {};
    case Kind::folder:
        // This form reports an error by throwing, so a folder that cannot be made fails the case
        // instead of skipping it. It makes one level and expects the parent to be there, which the
        // temporary folder is.
        fs::create_directory(path);
        return {};
    case Kind::fifo:
#ifdef _WIN32
        // Returned without trying, so on Windows each row with a FIFO is skipped with these words
        // in the log.
        return "Windows has no FIFOs in its folders";
#else
        // mkfifo returns 0 on success. Mode 0600 lets the owner read and write, so that a program
        // run by the same user meets the pipe itself and not a refusal of permission, which could
        // lead to another message.
        return mkfifo(path.c_str(), 0600) == 0 ? "" : "no FIFO could be made";
#endif
    case Kind::socket:
#ifdef _WIN32
        return "Windows has no socket files in its folders";
#else
        // Turns the false of make_socket_file, be it for a path too long or a call that failed,
        // into one reason for skipping.
        return make_socket_file(path) ? "" : "no socket file could be made";
#endif
    }
    // Not reached for the four kinds, which all return above. It gives the function a value on
    // every path, since an enum variable may in principle hold another number.
    return {};
}

#ifdef _WIN32
// Looks for a byte below 0x20, such as a tab, a line break or the \x01 of k\x01.pal. Windows
// accepts none of these in a file name, so the cases that have one are left out there.
bool has_control_character(const std::string& text) {
    for (const char c : text) {
        // The cast matters where char is signed: the bytes of a UTF-8 character are 0x80 and above
        // and would compare as negative numbers, below 0x20. The name with U+202E would then be
        // taken for one with a control character and its case be skipped for nothing.
        if (static_cast<unsigned char>(c) < 0x20) {
            return true;
        }
    }
    return false;
}

// Whether an argument or a file of the case holds a control character.
bool names_a_control_character(const MessageCase& c) {
    // The arguments have to be looked at as well as the files: in "no\nsuch.pcx" the name is that
    // of a file that does not exist, so no entry holds it. An option such as "--fl\nip" is caught
    // here too.
    for (const std::string& arg : c.args) {
        if (has_control_character(arg)) {
            return true;
        }
    }
    // The names alone are searched. The content of a file may hold control characters on any
    // system, and most of the laid-out files do.
    for (const Entry& entry : c.files) {
        if (has_control_character(entry.name)) {
            return true;
        }
    }
    return false;
}
#endif

// Carries no state and no set-up of its own. What a case needs, its folder included, is made in
// the test's body, so the cases can run in any order or singly.
class Messages : public ::testing::TestWithParam<MessageCase> {};

// Finds the program, lays out the files, settles the expected text, takes a snapshot, runs the
// program and compares both streams, the status and, for a refusal, the folder. The order matters:
// the snapshot has to come after everything the test itself does in the folder and right before
// the run it judges. The checks are EXPECTs, so one failing case shows all its differences at
// once.
TEST_P(Messages, PrintsItsLinesWithItsStatusAndARefusalChangesNoFile) {
    // A reference to the value GoogleTest holds for the case, which saves copying files that may
    // be half a megabyte long.
    const MessageCase& c = GetParam();
    const std::optional<std::string> program = path_of_program(c.program);
    // GTEST_SKIP returns from the test, so *program below is used only where there is a path.
    if (!program) {
        GTEST_SKIP() << c.program << " is not built";
    }
#ifdef _WIN32
    // Asked before the folder is made, since writing a file of such a name would fail on Windows
    // and show up as an error of the test.
    if (names_a_control_character(c)) {
        GTEST_SKIP() << "Windows names hold no control characters";
    }
#endif
    // A new folder for each case. It must outlive the runs and the last snapshot, and so stands in
    // the body and not in a narrower block.
    const testkit::TempDir dir;
    for (const Entry& entry : c.files) {
        // The reason is an empty string when the entry was made. Otherwise the case ends here,
        // with some entries perhaps laid out and the program not yet run, and the reason appears
        // in the log.
        if (const std::string reason = lay_out(dir.path(), entry); !reason.empty()) {
            GTEST_SKIP() << reason;
        }
    }
    // A copy, because the usage_line case below replaces it and the row itself is constant.
    std::string expected = c.output;
    if (expected == usage_line) {
        // Asks the program itself for its usage line by running it with no arguments, so that the
        // table need not repeat the text for each program. The run takes place before the snapshot
        // is taken, and whatever it might do to the folder is not laid at the door of the run
        // under test.
        const testkit::RunResult bare = testkit::run_program(*program, {}, dir.path());
        // The two streams are joined because the programs differ in where the usage line goes:
        // chipark prints it after its banner on standard output, viewark on standard error. Output
        // comes first, so in both cases the banner is at the front.
        expected = bare.output + bare.errors;
        // Cuts by length and does not look at what it cuts. The expected text is then the message
        // alone, in the same form as in the other rows, and the banner is put back in front by the
        // comparison below where it belongs.
        expected.erase(0, banner_of(c.program).size());
        // Guards against comparing one wrong text with another: if the bare run printed something
        // else, or a banner of another length, what is left would not begin with these words. For
        // PackarkTooFewArguments, whose own arguments are empty too, this is the check that says
        // what the text must be.
        EXPECT_TRUE(expected.starts_with("Command syntax is: ")) << expected;
    }
    // Taken now so that the laid-out entries are part of it. Compared after a refusal, it shows a
    // changed input, a half-written output or a new file.
    const testkit::Snapshot before = testkit::snapshot(dir.path());
    const testkit::RunResult result = testkit::run_program(*program, c.args, dir.path());
    // Goes by the status the row expects and not by the one the run gave. If a run that should
    // fail succeeds, the streams are still compared with the failure's layout, and the differences
    // show in the log.
    const bool on_errors = c.status != 0 && messages_on_errors(c.program);
    // The banner is expected on standard output in success and failure alike. For a refused
    // viewark run that is all there may be, with the message on the other stream; for a refused
    // chipark run the message follows the banner here.
    EXPECT_EQ(result.output, banner_of(c.program) + (on_errors ? "" : expected));
    EXPECT_EQ(result.status, c.status);
    // Notes come first, then the failure if this program prints it here. Since the whole stream is
    // compared, an unexpected warning fails the case even when the output and the status are
    // right.
    EXPECT_EQ(result.errors, c.notes + (on_errors ? expected : ""));
    // Successful runs are left out because most of them write their outputs into this same folder.
    // For these the table checks what they say and not the files they make.
    if (c.status != 0) {
        EXPECT_EQ(testkit::snapshot(dir.path()), before) << "a refused run changed a file";
    }
}

// Makes one test of each row, named like EveryProgram/Messages.(test name)/ChiparkRomFolder, so
// that a single row can be picked with --gtest_filter. ValuesIn keeps a copy of the list, so it
// does not matter that cases() returns a temporary.
INSTANTIATE_TEST_SUITE_P(EveryProgram, Messages, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<MessageCase>& param) {
                             // GoogleTest would number the cases if this were left out, and the
                             // names would shift whenever a row is inserted. The name must be a
                             // std::string, hence the conversion from the row's pointer.
                             return std::string(param.param.title);
                         });

} // namespace
