#include "names.h"

#include <cstdio>
#include <string_view>
#include <system_error>

namespace kit {

namespace fs = std::filesystem;

namespace {

// Links followed from a name before it counts as a loop, as on Linux.
constexpr int most_links = 40;

// Follows the links that lead from a name to a file not there yet, so that
// a link and the name it points to stand for one file.
fs::path follow_dangling_links(fs::path path) {
    std::error_code error;
    for (int hop = 0; hop < most_links && fs::is_symlink(fs::symlink_status(path, error)); ++hop) {
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            break;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

} // namespace

fs::path path_of_name(const char* name) {
    const std::string_view text = name;
    return fs::path(std::u8string(text.begin(), text.end()));
}

fs::path resolved_path(const char* name) {
    if (*name == '\0') {
        return {};
    }
    std::error_code error;
    fs::path real = fs::canonical(path_of_name(name), error);
    if (!error) {
        return real;
    }
    const fs::path absolute = fs::absolute(follow_dangling_links(path_of_name(name)), error);
    fs::path weak = fs::weakly_canonical(absolute, error);
    if (!error) {
        return weak;
    }
    return absolute.lexically_normal();
}

namespace {

// Whether the bytes at `at` are one of Unicode's bidirectional controls in
// UTF-8: the embeddings and overrides U+202A to U+202E (E2 80 AA to AE) and
// the isolates U+2066 to U+2069 (E2 81 A6 to A9), which would turn the rest
// of a message around on a terminal.
bool is_bidirectional_control(std::string_view text, std::size_t at) {
    if (at + 3 > text.size() || static_cast<unsigned char>(text[at]) != 0xE2) {
        return false;
    }
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const auto third = static_cast<unsigned char>(text[at + 2]);
    return (second == 0x80 && third >= 0xAA && third <= 0xAE) ||
           (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

void append_escape(std::string& shown, unsigned char byte) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(byte));
    shown += escape;
}

} // namespace

std::string printable_name(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t at = 0; at < name.size(); ++at) {
        const char c = name[at];
        const auto byte = static_cast<unsigned char>(c);
        if (is_bidirectional_control(name, at)) {
            for (std::size_t i = 0; i < 3; ++i) {
                append_escape(shown, static_cast<unsigned char>(name[at + i]));
            }
            at += 2;
        } else if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else {
            append_escape(shown, byte);
        }
    }
    return shown;
}

} // namespace kit
