/*
 * Moves whole files between disk and memory for tests, and builds on that to record a folder as a
 * map that can be compared with a later one. A failed read throws with the path in its message, so
 * it can't pass for an empty file. The temporary folder's clean-up swallows its errors instead.
 */
#include "files.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace testkit {

Bytes read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // A block at a time: a byte at a time through the stream's iterators
    // takes tens of milliseconds a ROM image in a debug build, and the fault
    // walks read thousands of them. Blocks read FIFOs and devices as well.
    Bytes bytes;
    std::array<char, 65536> block{};
    // The last block is usually short, which fails the read but leaves a count: 70000 bytes arrive
    // as 65536, then 4464, and a count of 0 ends the loop.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        bytes.insert(bytes.end(), block.begin(), block.begin() + in.gcount());
    }
    if (in.bad()) {
        throw std::runtime_error("cannot read the whole of " + path.string());
    }
    return bytes;
}

void write_bytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

Bytes patterned_bytes(std::size_t count, std::uint8_t seed) {
    Bytes bytes(count);
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // The remainder is 0 to 254, so adding 1 rules out zero. Seed 0 starts at state 1, steps
        // to 1103527590, and gives 16838 % 255 + 1 = 9.
        byte = static_cast<std::uint8_t>((state >> 16) % 255 + 1);
    }
    return bytes;
}

TempDir::TempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("kit-test-" + std::to_string(random()) + std::to_string(random()));
        // False means the name already exists, so another is drawn; other failures throw.
        if (std::filesystem::create_directory(path_)) {
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Snapshot snapshot(const std::filesystem::path& folder) {
    Snapshot files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            // Forward slashes on every platform keep the keys comparable with literals.
            files[std::filesystem::relative(entry.path(), folder).generic_string()] =
                read_bytes(entry.path());
        }
    }
    return files;
}

void set_environment(const char* name, const char* value) {
#ifdef _WIN32
    // An empty value removes the variable here, so null and "" act alike on Windows.
    _putenv_s(name, value == nullptr ? "" : value);
#else
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
#endif
}

} // namespace testkit
