// Other programs' views of the kit's files, for tests that check a picture
// against something the kit did not write: ImageMagick makes a picture of
// colours as a paint program would and reads any picture back as RGBA, and
// Debian's tiled package exports and draws Tiled maps. A test skips what the
// machine lacks (none of them is looked for on Windows).
#pragma once

#include "files.h"
#include "run.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testkit {

#ifdef _WIN32
inline bool have_tool(const std::string&) {
    return false;
}

inline bool shell_in(const std::filesystem::path&, const std::string&) {
    return false;
}

inline std::string quoted(const std::string& text) {
    return text;
}
#else
inline bool have_tool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command line in the folder, quietly; whether it succeeded.
inline bool shell_in(const std::filesystem::path& folder, const std::string& command) {
    const std::string line =
        "cd " + shell_quoted(folder.string()) + " && " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

inline std::string quoted(const std::string& text) {
    return shell_quoted(text);
}
#endif

// Writes width x height pixels of red, green, blue and alpha as a PNG of
// colours with alpha, through ImageMagick.
inline bool write_rgba_png(const std::filesystem::path& folder, const std::string& name, int width,
                           int height, const Bytes& rgba) {
    const std::string raw = name + ".rgba";
    write_bytes(folder / raw, rgba);
    const bool made =
        shell_in(folder, "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                             " -depth 8 rgba:" + quoted(raw) + " PNG32:" + quoted(name));
    std::filesystem::remove(folder / raw);
    return made;
}

// A picture as ImageMagick reads it: red, green, blue and alpha a pixel,
// line after line; none when it cannot be read.
inline std::optional<Bytes> rgba_of(const std::filesystem::path& folder, const std::string& name) {
    const std::string raw = name + ".rgba";
    if (!shell_in(folder, "convert " + quoted(name) + " -depth 8 rgba:" + quoted(raw))) {
        return std::nullopt;
    }
    Bytes rgba = read_bytes(folder / raw);
    std::filesystem::remove(folder / raw);
    return rgba;
}

} // namespace testkit
