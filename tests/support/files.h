// Files and folders for tests: byte buffers, a fresh temporary folder per
// test, and snapshots that show whether a run changed anything.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testkit {

using Bytes = std::vector<std::uint8_t>;

Bytes read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const Bytes& bytes);

// `count` bytes that follow a fixed pattern, none of them zero, so that a
// preloaded file is told apart from a cleared one.
Bytes patterned_bytes(std::size_t count, std::uint8_t seed = 1);

// A new empty folder under the system's temporary folder, removed with all
// it holds when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Every regular file below a folder with its bytes, by relative path.
using Snapshot = std::map<std::string, Bytes>;
Snapshot snapshot(const std::filesystem::path& folder);

// Sets a variable of the test's own environment, or removes it for null.
void set_environment(const char* name, const char* value);

} // namespace testkit
