/*
 * Judges what already lies at an output's name before a run writes there. The check reads at most
 * 256 bytes, sorts them into a kind by signature, header or first text character, and compares
 * first the kind and then the file's length with what the role allows. Only that check reads from
 * the disk; the other functions work from their arguments alone. Bytes that match nothing count as
 * other, a kind that no role refuses.
 */
#include "output_kind.h"

#include "access.h"

#include <algorithm>
#include <array>

namespace kit {

namespace {

constexpr std::array<std::uint8_t, 8> png_signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The first bytes read of an existing output: enough for a PCX header and
// for a run of text to tell text from ROM data.
constexpr std::size_t sniffed_bytes = 256;

// A shorter file cannot hold the whole header, so it is not taken for PCX even when its first four
// bytes match.
constexpr std::size_t pcx_header_size = 128;

bool is_png(std::span<const std::uint8_t> bytes) {
    // The size test must come first: std::equal reads eight bytes of the second range without
    // knowing where it ends.
    return bytes.size() >= png_signature.size() &&
           std::equal(png_signature.begin(), png_signature.end(), bytes.begin());
}

bool is_pcx(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < pcx_header_size || bytes[0] != 0x0A || bytes[2] != 1) {
        return false;
    }
    const std::uint8_t version = bytes[1];
    const std::uint8_t bits = bytes[3];
    // Version 1 is the one gap between 0 and 5: a header starting 0A 05 01 08 passes, one starting
    // 0A 01 01 08 does not.
    const bool known_version = version == 0 || (version >= 2 && version <= 5);
    const bool known_bits = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    return known_version && known_bits;
}

bool is_text_byte(std::uint8_t byte) {
    // Bytes from 0x80 up pass, so UTF-8 text and its byte order mark count as text, while a single
    // zero byte rules the whole run out.
    return byte >= 0x20 ? byte != 0x7F : byte == '\t' || byte == '\n' || byte == '\r';
}

bool is_space(std::uint8_t byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

// The first byte of the text after its byte order mark and white space;
// none when the bytes are not text or hold nothing else.
int first_text_byte(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || !std::all_of(bytes.begin(), bytes.end(), is_text_byte)) {
        // The result is an int so that -1 stays apart from every byte value, 0 to 255.
        return -1;
    }
    std::size_t at = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        at = 3;
    }
    // For EF BB BF 20 7B the search starts at 3, skips the blank and stops at 4, on '{'.
    while (at < bytes.size() && is_space(bytes[at])) {
        ++at;
    }
    return at < bytes.size() ? bytes[at] : -1;
}

bool is_picture(FileKind kind) {
    return kind == FileKind::png_image || kind == FileKind::pcx_image;
}

} // namespace

const char* role_words(OutputRole role) {
    switch (role) {
    case OutputRole::rom_image:
        return "a ROM image";
    case OutputRole::tile_rom_image:
        return "a tile ROM image";
    case OutputRole::sprite_rom_image:
        return "a sprite ROM image";
    case OutputRole::font_file:
        return "a font file";
    case OutputRole::chip_file:
        return "a chip file";
    case OutputRole::palette_file:
    case OutputRole::bank_palettes:
        return "a palette file";
    case OutputRole::palette_ram_image:
        return "a palette RAM image";
    case OutputRole::map_file:
        return "a map file";
    case OutputRole::picture:
        return "a picture";
    case OutputRole::header_file:
        return "a header file";
    case OutputRole::objects_file:
        return "an objects file";
    case OutputRole::depfile:
        return "a depfile";
    }
    return "a file";
}

std::int64_t role_length(OutputRole role) {
    switch (role) {
    case OutputRole::palette_file:
        return 32;
    case OutputRole::palette_ram_image:
        return 8192;
    // bank_palettes shares its words with palette_file but not its length, so it ends here with
    // the roles of no fixed length.
    default:
        return 0;
    }
}

const char* kind_words(FileKind kind) {
    switch (kind) {
    case FileKind::png_image:
        return "a PNG image";
    case FileKind::pcx_image:
        return "a PCX image";
    case FileKind::xml_file:
        return "an XML file";
    case FileKind::json_file:
        return "a JSON file";
    case FileKind::other:
        break;
    }
    return "a file";
}

FileKind kind_of_bytes(std::span<const std::uint8_t> first_bytes) {
    if (is_png(first_bytes)) {
        return FileKind::png_image;
    }
    if (is_pcx(first_bytes)) {
        return FileKind::pcx_image;
    }
    switch (first_text_byte(first_bytes)) {
    case '<':
        return FileKind::xml_file;
    case '{':
    case '[':
        return FileKind::json_file;
    default:
        return FileKind::other;
    }
}

ExistingOutput check_existing_output(const char* name, OutputRole role) {
    std::array<std::uint8_t, sniffed_bytes> buffer{};
    const FileRead read = read_file_prefix(name, buffer);
    // An empty file leaves here before the length rule, so it fits a palette file although 0 is
    // not 32.
    if (read.outcome != ReadOutcome::ok || read.size == 0) {
        return {OutputFit::fits, FileKind::other, 0};
    }
    // Only the bytes read are judged: the zeros in the rest of the buffer would make a short text
    // file fail the text test.
    const FileKind kind = kind_of_bytes(std::span(buffer).first(read.length));
    // Either picture format may replace the other, while XML and JSON are refused for every role.
    const bool own_kind = role == OutputRole::picture && is_picture(kind);
    if (kind != FileKind::other && !own_kind) {
        return {OutputFit::other_kind, kind, 0};
    }
    const std::int64_t length = role_length(role);
    const auto size = static_cast<std::int64_t>(read.size);
    // A 512-byte file of no known kind is refused for palette_file, with 512 reported, but fits
    // rom_image, whose length is 0.
    if (length != 0 && size != length) {
        return {OutputFit::wrong_length, kind, size};
    }
    return {OutputFit::fits, kind, size};
}

} // namespace kit
