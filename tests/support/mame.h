// Debian's MAME as the judge of what the board shows: a test writes a
// synthetic set of one of the board's games and a Lua script that fills
// its RAM each frame and takes a snapshot, and reads the snapshot back.
#pragma once

#include "files.h"
#include "other_tools.h"

#include <filesystem>
#include <optional>
#include <string>

namespace testkit {

// Where Debian's mame is; none where it is not installed (or on Windows,
// where the tests start it through a POSIX shell).
inline std::optional<std::string> mame_program() {
#ifdef _WIN32
    return std::nullopt;
#else
    for (const char* path : {"/usr/games/mame", "/usr/bin/mame"}) {
        if (std::filesystem::exists(path)) {
            return std::string(path);
        }
    }
    return have_tool("mame") ? std::optional<std::string>("mame") : std::nullopt;
#endif
}

// Runs `game` from folder/roms with folder/scene.lua holding `script`, a
// home of its own and its snapshots in folder/snap; the first snapshot's
// pixels as ImageMagick reads them (red, green, blue, alpha), none when
// MAME took none.
inline std::optional<Bytes> mame_snapshot(const std::filesystem::path& folder,
                                          const std::string& mame, const std::string& game,
                                          const std::string& script) {
    std::filesystem::remove_all(folder / "snap");
    std::filesystem::create_directories(folder / "home");
    write_bytes(folder / "scene.lua", Bytes(script.begin(), script.end()));
    if (!shell_in(folder, "HOME=" + quoted((folder / "home").string()) + " " + quoted(mame) + " " +
                              game +
                              " -rompath roms -video none -sound none -nothrottle "
                              "-skip_gameinfo -norotate -snapshot_directory snap "
                              "-autoboot_script scene.lua")) {
        return std::nullopt;
    }
    return rgba_of(folder / "snap" / game, "0000.png");
}

// A 68000 program of `size` bytes that only waits: its reset vector points
// at a branch to itself, its stack at `stack`.
inline Bytes waiting_program(std::size_t size, unsigned stack) {
    Bytes program(size, 0);
    for (int b = 0; b < 4; ++b) {
        program[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(stack >> (24 - 8 * b));
    }
    program[6] = 0x01;     // the reset PC, 0x100
    program[0x100] = 0x60; // bra.s to itself
    program[0x101] = 0xFE;
    return program;
}

} // namespace testkit
