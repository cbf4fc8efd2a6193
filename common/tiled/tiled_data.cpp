// A tile layer's data and the checks every map passes, whichever format
// it came in.
#include "tiled_map.h"

#define ZLIB_CONST
#include <zlib.h>

#include <array>
#include <charconv>
#include <climits>
#include <new>

namespace kit {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of a base64 digit, or -1.
int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Base64 with blanks anywhere and '=' padding at the end only.
bool decode_base64(std::string_view text, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    unsigned group = 0;
    int digits = 0;
    int padding = 0;
    for (const char c : text) {
        if (is_blank(c)) {
            continue;
        }
        // Padding is only counted here; the test below then refuses any digit that follows it.
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = base64_value(c);
        if (value < 0 || padding > 0) {
            return false;
        }
        // Each digit brings 6 bits, and four make three bytes: "TWFu" gives 19, 22, 5 and 46,
        // together 0x4D616E, so 4D, 61 and 6E.
        group = group << 6 | static_cast<unsigned>(value);
        if (++digits == 4) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16 & 0xFFu));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8 & 0xFFu));
            bytes.push_back(static_cast<std::uint8_t>(group & 0xFFu));
            group = 0;
            digits = 0;
        }
    }
    // A lone last digit carries 6 bits, too few for a byte. Padding may be left out: "TQ" and
    // "TQ==" both pass.
    if (digits == 1 || padding > 2) {
        return false;
    }
    if (digits == 2) {
        // Two digits hold 12 bits: the top 8 are the byte and the low 4 are dropped, so "TQ" gives
        // 4D.
        bytes.push_back(static_cast<std::uint8_t>(group >> 4 & 0xFFu));
    } else if (digits == 3) {
        // Three digits hold 18 bits: two bytes from the top, the low 2 bits dropped.
        bytes.push_back(static_cast<std::uint8_t>(group >> 10 & 0xFFu));
        bytes.push_back(static_cast<std::uint8_t>(group >> 2 & 0xFFu));
    }
    return true;
}

// Inflates a zlib or gzip stream (told by its header) into exactly
// `length` bytes; more, fewer, a damaged stream or any byte after the
// stream's end is refused.
bool inflate_exactly(std::span<const std::uint8_t> packed, std::size_t length,
                     std::vector<std::uint8_t>& bytes) {
    // zlib counts its input and output in uInt, so larger sizes must be refused before the casts
    // below.
    if (packed.size() > UINT_MAX || length > UINT_MAX) {
        return false;
    }
    bytes.assign(length, 0);
    z_stream stream{};
    // Adding 32 to the window bits makes zlib tell a zlib header from a gzip one by itself.
    if (inflateInit2(&stream, MAX_WBITS + 32) != Z_OK) {
        return false;
    }
    std::array<std::uint8_t, 1> spare{};
    stream.next_in = packed.data();
    stream.avail_in = static_cast<uInt>(packed.size());
    // For a length of 0 the stream still gets one spare byte of room, so that it can run to its
    // end; a byte written there makes total_out 1, and the stream is refused.
    stream.next_out = length > 0 ? bytes.data() : spare.data();
    stream.avail_out = length > 0 ? static_cast<uInt>(length) : 1u;
    int status = inflate(&stream, Z_FINISH);
    const bool filled = stream.total_out == length;
    // Z_BUF_ERROR with all bytes out leaves open whether the stream holds more. The second call,
    // with one spare byte of room, settles it: a further byte makes total_out length + 1, which
    // the last test refuses.
    if (status == Z_BUF_ERROR && filled && length > 0) {
        // The output is full: the stream must end here, with no byte more.
        stream.next_out = spare.data();
        stream.avail_out = 1;
        status = inflate(&stream, Z_FINISH);
    }
    // All three must hold: the stream reached its end, it gave exactly the length asked for, and
    // no input is left behind it.
    const bool whole = status == Z_STREAM_END && stream.total_out == length && stream.avail_in == 0;
    // Runs whether the stream was good or not, as zlib's state must be freed once inflateInit2 has
    // succeeded.
    inflateEnd(&stream);
    return whole;
}

TiledOutcome bad_data() {
    return {TiledStatus::bad_data, {}};
}

} // namespace

namespace {

// The first byte after a UTF-8 byte-order mark and blanks, or 0.
std::uint8_t first_character(std::span<const std::uint8_t> file) {
    std::size_t i = 0;
    // The mark counts only as the file's very first three bytes; blanks are skipped after it, not
    // before.
    if (file.size() >= 3 && file[0] == 0xEF && file[1] == 0xBB && file[2] == 0xBF) {
        i = 3;
    }
    while (i < file.size() && is_blank(static_cast<char>(file[i]))) {
        ++i;
    }
    // An empty or blank file gives 0, which is neither '<' nor '{', so it looks like neither
    // format.
    return i < file.size() ? file[i] : 0;
}

} // namespace

bool looks_like_xml(std::span<const std::uint8_t> file) {
    return first_character(file) == '<';
}

bool looks_like_json(std::span<const std::uint8_t> file) {
    return first_character(file) == '{';
}

TiledOutcome decode_csv(std::string_view text, std::size_t count,
                        std::vector<std::uint32_t>& cells) {
    // Cells are digits separated by commas, with blanks allowed around them. "1,,2" and "-1" are
    // refused, since a cell needs at least one digit where it starts; one comma after the last
    // cell passes.
    cells.clear();
    std::size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < text.size() && is_blank(text[i])) {
            ++i;
        }
    };
    skip_blanks();
    while (i < text.size()) {
        // Tested before a number is read, so cells never grows beyond count, however long the text
        // is.
        if (cells.size() == count) {
            return bad_data();
        }
        std::uint64_t value = 0;
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
            // Tested at each digit, so the 64-bit value cannot overflow on a long run of digits:
            // 4294967295 passes, and 4294967296 is refused at its last digit.
            if (value > UINT32_MAX) {
                return bad_data();
            }
            ++i;
        }
        if (i == start) {
            return bad_data();
        }
        cells.push_back(static_cast<std::uint32_t>(value));
        skip_blanks();
        if (i < text.size()) {
            if (text[i] != ',') {
                return bad_data();
            }
            ++i;
            skip_blanks();
        }
    }
    return cells.size() == count ? TiledOutcome{} : bad_data();
}

TiledOutcome decode_base64_cells(std::string_view text, std::string_view compression,
                                 std::size_t count, std::vector<std::uint32_t>& cells) {
    // Tested before any decoding, so that the outcome names the compression, "base64/" and its
    // name, instead of calling the data bad.
    if (!compression.empty() && compression != "zlib" && compression != "gzip") {
        return {TiledStatus::unknown_encoding, "base64/" + std::string(compression)};
    }
    std::vector<std::uint8_t> packed;
    if (!decode_base64(text, packed)) {
        return bad_data();
    }
    std::vector<std::uint8_t> bytes;
    if (compression.empty()) {
        bytes = std::move(packed);
    } else if (!inflate_exactly(packed, 4 * count, bytes)) {
        return bad_data();
    }
    // Uncompressed data meets its length test only here; inflated data has already passed one. The
    // loop below relies on four bytes for each cell.
    if (bytes.size() != 4 * count) {
        return bad_data();
    }
    cells.resize(count);
    for (std::size_t c = 0; c < count; ++c) {
        // The lowest byte comes first: 05 00 00 80 gives 0x80000005. Flag bits at the top are kept
        // in the cell.
        cells[c] = static_cast<std::uint32_t>(bytes[4 * c]) |
                   static_cast<std::uint32_t>(bytes[4 * c + 1]) << 8 |
                   static_cast<std::uint32_t>(bytes[4 * c + 2]) << 16 |
                   static_cast<std::uint32_t>(bytes[4 * c + 3]) << 24;
    }
    return {};
}

bool read_rgb_colour(std::string_view text, std::uint32_t& colour) {
    if (text.starts_with('#')) {
        text.remove_prefix(1);
    }
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [past, error] = std::from_chars(text.data(), end, value, 16);
    // Exactly six hexadecimal digits must be used up. "12G456" stops at the G, and an eight-digit
    // colour fails on its size; colour is left unchanged in both cases.
    if (text.size() != 6 || error != std::errc{} || past != end) {
        return false;
    }
    colour = value;
    return true;
}

TiledOutcome check_tileset(const TiledTileset& tileset) {
    // The tests run in a fixed order and the first that fails is the outcome, so a wrong tile size
    // is told before a missing image.
    if (tileset.image.find('\0') != std::string::npos) {
        return {TiledStatus::nul_in_name, {}};
    }
    if (tileset.tile_width != tiled_tile_size || tileset.tile_height != tiled_tile_size) {
        return {TiledStatus::wrong_tile_size,
                std::to_string(tileset.tile_width) + "x" + std::to_string(tileset.tile_height)};
    }
    if (tileset.image.empty()) {
        return {TiledStatus::no_image, {}};
    }
    // Zero passes for all of these but first_gid, which starts at 1 because a cell of 0 is empty.
    if (tileset.columns < 0 || tileset.tile_count < 0 || tileset.margin < 0 ||
        tileset.spacing < 0 || tileset.first_gid < 1) {
        return {TiledStatus::malformed, {}};
    }
    return {};
}

TiledOutcome check_map(const TiledMap& map) {
    // The product is taken in 64 bits so that two large sides do not overflow. A negative side
    // would become a huge number here, but the tests for sides below 1 refuse it first.
    const auto cells =
        static_cast<std::uint64_t>(map.width) * static_cast<std::uint64_t>(map.height);
    if (map.width < 1 || map.height < 1 || cells > tiled_cell_limit) {
        return {TiledStatus::bad_size,
                std::to_string(map.width) + "x" + std::to_string(map.height)};
    }
    return {};
}

// The parsers and the containers throw std::bad_alloc when the memory they
// ask for cannot be had; it stops at the readers' boundary, as an outcome.
TiledOutcome read_tiled_map(std::span<const std::uint8_t> file, TiledMap& map,
                            std::string_view layer) {
    try {
        map = {};
        // Whatever does not start with '<' goes to the JSON reader, an empty file too.
        return looks_like_xml(file) ? read_tmx(file, map, layer) : read_tmj(file, map, layer);
    } catch (const std::bad_alloc&) {
        // Cleared again, so that the caller does not get a half-filled map with the outcome.
        map = {};
        return {TiledStatus::out_of_memory, {}};
    }
}

TiledOutcome read_tileset(std::span<const std::uint8_t> file, TiledTileset& tileset) {
    try {
        // The tileset goes to its reader as the caller gave it; unlike the map, it is not cleared
        // here.
        return looks_like_xml(file) ? read_tsx(file, tileset) : read_tsj(file, tileset);
    } catch (const std::bad_alloc&) {
        return {TiledStatus::out_of_memory, {}};
    }
}

} // namespace kit
