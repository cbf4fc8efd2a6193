/*
 * Sets up the fuzzing process and gives the targets their scratch files and their way to report a
 * finding. The fuzzer calls `LLVMFuzzerInitialize` once before the first input; that sets the
 * folder on which the scratch functions build their paths, so none of them may run earlier.
 */
#include "harness.h"

#include "access.h"
#include "messages.h"
#include "replace.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace kit_fuzz {

namespace {

namespace fs = std::filesystem;

fs::path scratch_folder;

void remove_scratch_folder() {
    std::error_code ignored;
    fs::remove_all(scratch_folder, ignored);
}

// The programs' messages would flood the fuzzer's log.
void start_fuzzing() {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::fputs("cannot send standard output to /dev/null\n", stderr);
        std::abort();
    }
    std::random_device random;
    // `create_directory` returns false when the folder already exists, so another number is drawn
    // until this process has a folder of its own.
    do {
        scratch_folder = fs::temp_directory_path() / ("kit-fuzz-" + std::to_string(random()));
    } while (!fs::create_directory(scratch_folder));
    std::atexit(remove_scratch_folder);
}

} // namespace

std::string scratch_path(const char* name) {
    return (scratch_folder / name).string();
}

std::string put_scratch_file(const char* name, std::span<const std::uint8_t> bytes) {
    const std::string path = scratch_path(name);
    std::FILE* stream = kit::open_file(path.c_str(), "wb");
    require(stream != nullptr, "a scratch file can be created");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    // `fclose` stands first so that the stream is closed even after a short write; it also reports
    // buffered bytes that could not be written out.
    require(std::fclose(stream) == 0 && written, "a scratch file can be written");
    return path;
}

void remove_scratch_file(const char* name) {
    std::error_code ignored;
    fs::remove(scratch_folder / name, ignored);
}

Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "Finding: it does not hold that %s.\n", what);
        // `abort` runs no `atexit` handlers, so the scratch folder is not removed by
        // `remove_scratch_folder` after a finding.
        std::abort();
    }
}

} // namespace kit_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kit_fuzz::start_fuzzing();
    return 0;
}
