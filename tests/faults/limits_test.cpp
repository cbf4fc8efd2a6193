// A full disk and a file-size limit at every level of a run's writes: the
// room or the limit is set at each boundary between the outputs' bytes and
// just around it, and every run must leave the old set or the new set, say
// in one line what failed, and leave no temporary file. The full disk is the
// preloaded stand-in (disk_full_shim.cpp), which only a native Linux build
// has; the file-size limit is the shell's ulimit -f.
#include "files.h"
#include "pcx_writer.h"
#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

#ifdef __linux__

Bytes art() {
    Bytes pixels(32 * 16);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i * 7 + 3) % 16);
    }
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = static_cast<std::uint8_t>(255 - i);
    }
    return testkit::pcx_256(32, 16, pixels, palette);
}

struct LimitCase {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::size_t>> outputs; // in writing order, with sizes
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

const LimitCase limit_cases[] = {
    {"Chipark",
     CHIPARK_PATH,
     {"0", "art.pcx", "tiles.rom", "pal.bin"},
     {{"pal.bin", 32}, {"tiles.rom", 524288}}},
    {"Blitark",
     BLITARK_PATH,
     {"0", "art.pcx", "rom1.bin", "rom2.bin", "pal.bin"},
     {{"pal.bin", 32}, {"rom1.bin", 524288}, {"rom2.bin", 524288}}},
    {"Twinark",
     TWINARK_PATH,
     {"art.pcx", "o1.bin", "e1.bin", "o2.bin", "e2.bin"},
     {{"o1.bin", 131072}, {"e1.bin", 131072}, {"o2.bin", 131072}, {"e2.bin", 131072}}},
    {"Scenark",
     SCENARK_PATH,
     {"0", "art.pcx", "tiles.rom", "layer.map", "pal.bin"},
     {{"tiles.rom", 524288}, {"layer.map", 64}, {"pal.bin", 32}}},
};

class Limits : public testing::TestWithParam<LimitCase> {};

void lay_out(const fs::path& dir, const LimitCase& c) {
    testkit::write_bytes(dir / "art.pcx", art());
    std::uint8_t seed = 40;
    for (const auto& [name, size] : c.outputs) {
        testkit::write_bytes(dir / name, testkit::patterned_bytes(size, seed++));
    }
}

std::vector<Bytes> outputs_in(const fs::path& dir, const LimitCase& c) {
    std::vector<Bytes> outputs;
    for (const auto& output : c.outputs) {
        outputs.push_back(testkit::read_bytes(dir / output.first));
    }
    return outputs;
}

bool has_temporary_file(const fs::path& dir) {
    return std::any_of(fs::directory_iterator(dir), fs::directory_iterator(),
                       [](const fs::directory_entry& entry) {
                           const std::string name = entry.path().filename().string();
                           return name.starts_with(".") && name.ends_with(".tmp");
                       });
}

// The levels: nothing, and each boundary between the outputs' bytes, one
// byte less and one more.
std::vector<std::size_t> levels_of(const LimitCase& c) {
    std::vector<std::size_t> levels = {0, 1};
    std::size_t total = 0;
    for (const auto& output : c.outputs) {
        total += output.second;
        levels.insert(levels.end(), {total - 1, total, total + 1});
    }
    return levels;
}

std::size_t lines_of(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

void expect_old_or_new(const LimitCase& c, const fs::path& dir, const std::vector<Bytes>& old_set,
                       const std::vector<Bytes>& new_set, const testkit::RunResult& result,
                       std::size_t banner_lines) {
    const std::vector<Bytes> now = outputs_in(dir, c);
    EXPECT_TRUE(now == old_set || now == new_set) << "a mix of old and new outputs";
    EXPECT_FALSE(has_temporary_file(dir));
    if (result.status != 0) {
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(now, old_set) << "a failed run leaves the old set";
        EXPECT_EQ(lines_of(result.output + result.errors), banner_lines + 1)
            << result.output << result.errors;
    }
}

TEST_P(Limits, AFullDiskOrAFileSizeLimitAtEveryLevelLeavesTheOldSetOrTheNew) {
    const LimitCase& c = GetParam();
    const testkit::TempDir clean;
    lay_out(clean.path(), c);
    std::vector<Bytes> old_set = outputs_in(clean.path(), c);
    const testkit::RunResult done = testkit::run_program(c.program, c.args, clean.path());
    ASSERT_EQ(done.status, 0) << done.output;
    const std::vector<Bytes> new_set = outputs_in(clean.path(), c);
    const std::size_t banner_lines = c.program == std::string(TWINARK_PATH) ? 0 : 1;
    const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
    for (const std::size_t level : levels_of(c)) {
        if (!std::string(DISK_FULL_SHIM).empty()) {
            for (const char* shows : {"write", "flush"}) {
                SCOPED_TRACE("a disk of " + std::to_string(level) + " bytes, full at the " + shows);
                const testkit::TempDir dir;
                lay_out(dir.path(), c);
                std::vector<std::string> command = {
                    "LD_PRELOAD=" DISK_FULL_SHIM, "KIT_DISK_SPACE=" + std::to_string(level),
                    std::string("KIT_DISK_FULL_SHOWS=") + shows,
                    "ASAN_OPTIONS=" + std::string(sanitizer_options ? sanitizer_options : "") +
                        ":verify_asan_link_order=0",
                    c.program};
                command.insert(command.end(), c.args.begin(), c.args.end());
                const testkit::RunResult result = testkit::run_program("env", command, dir.path());
                expect_old_or_new(c, dir.path(), old_set, new_set, result, banner_lines);
            }
        }
        // An emulator that starts the program (a cross build) would be held
        // to the limit too: the limit is tried on programs run directly.
        if (testkit::launched_program(c.program) != testkit::shell_quoted(c.program)) {
            continue;
        }
        // ulimit -f counts blocks of 512 bytes; one block at least, which
        // what the program prints (captured in a file) needs.
        const std::size_t blocks = std::max<std::size_t>(1, (level + 511) / 512);
        SCOPED_TRACE("a file-size limit of " + std::to_string(blocks) + " blocks");
        const testkit::TempDir dir;
        lay_out(dir.path(), c);
        std::string command = "ulimit -f " + std::to_string(blocks) + " && exec " +
                              testkit::launched_program(c.program);
        for (const std::string& arg : c.args) {
            command += " " + testkit::shell_quoted(arg);
        }
        const testkit::RunResult result = testkit::run_program("sh", {"-c", command}, dir.path());
        expect_old_or_new(c, dir.path(), old_set, new_set, result, banner_lines);
    }
}

INSTANTIATE_TEST_SUITE_P(SomePrograms, Limits, testing::ValuesIn(limit_cases),
                         [](const testing::TestParamInfo<LimitCase>& limit) {
                             return std::string(limit.param.name);
                         });

#endif

} // namespace
