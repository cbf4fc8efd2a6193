// A program ended by SIGINT, SIGTERM or SIGHUP while it writes an output:
// the temporary file it was writing goes, the file it would have replaced
// stays as it was, and the program ends as that signal ends it. The disk
// that hangs in the middle of the write is the preloaded stand-in for a
// disk (KIT_DISK_STALLS), which only a native Linux build has.
#include "files.h"
#include "pcx_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#ifndef _WIN32

struct SignalCase {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    int signal_number;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

const SignalCase signal_cases[] = {
    {"ChiparkRomBySigint", CHIPARK_PATH, {"0", "art.pcx", "tiles.rom"}, SIGINT},
    {"ChiparkRomBySigterm", CHIPARK_PATH, {"0", "art.pcx", "tiles.rom"}, SIGTERM},
    {"ChiparkRomBySighup", CHIPARK_PATH, {"0", "art.pcx", "tiles.rom"}, SIGHUP},
    {"FieldarkOutfileBySigterm", FIELDARK_PATH, {"0", "map.grd", "words.bin"}, SIGTERM},
    {"TwinarkFirstChipBySigint",
     TWINARK_PATH,
     {"data.bin", "odd1.bin", "even1.bin", "odd2.bin", "even2.bin"},
     SIGINT},
};

// A Gridwright map of 1 x 1 cell: the dimensions at offsets 12 and 16, then
// one 20-byte cell from offset 308.
testkit::Bytes map_of_one_cell() {
    testkit::Bytes map = testkit::patterned_bytes(308 + 20, 3);
    const std::uint8_t dimensions[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    std::copy(std::begin(dimensions), std::end(dimensions), map.begin() + 12);
    return map;
}

void lay_out(const fs::path& dir) {
    std::vector<std::uint8_t> pixels(16 * 8, 5);
    std::array<std::uint8_t, 768> palette{};
    testkit::write_bytes(dir / "art.pcx", testkit::pcx_256(16, 8, pixels, palette));
    testkit::write_bytes(dir / "tiles.rom", testkit::patterned_bytes(524288, 1));
    testkit::write_bytes(dir / "map.grd", map_of_one_cell());
    testkit::write_bytes(dir / "words.bin", testkit::patterned_bytes(2, 2));
    testkit::write_bytes(dir / "data.bin", testkit::patterned_bytes(1000, 4));
    testkit::write_bytes(dir / "odd1.bin", testkit::patterned_bytes(131072, 5));
}

// Starts the program in the folder on a disk that hangs at the first write;
// the signals it is about to get are put back to their default first, as a
// shell that started it in the foreground would.
pid_t start_on_hanging_disk(const SignalCase& c, const fs::path& dir) {
    const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> command = {
        "env", "LD_PRELOAD=" DISK_FULL_SHIM, "KIT_DISK_STALLS=1",
        "ASAN_OPTIONS=" + std::string(sanitizer_options ? sanitizer_options : "") +
            ":verify_asan_link_order=0",
        c.program};
    command.insert(command.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
            std::signal(signal_number, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (chdir(dir.c_str()) == 0) {
            execvp("env", argv.data());
        }
        _exit(127);
    }
    return child;
}

std::vector<std::string> temporary_files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") && name.ends_with(".tmp")) {
            names.push_back(name);
        }
    }
    return names;
}

// Waits until the program has its temporary file, at most ten seconds.
bool temporary_file_appears(const fs::path& dir) {
    for (int wait = 0; wait < 1000; ++wait) {
        if (!temporary_files(dir).empty()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

class EndedBySignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndedBySignal, RemovesTheTemporaryFileAndLeavesTheOldFileAsItWas) {
    if (std::string(DISK_FULL_SHIM).empty()) {
        GTEST_SKIP() << "the hanging disk is a preloaded library, which only a native Linux "
                        "build has";
    }
    const SignalCase& c = GetParam();
    const testkit::TempDir dir;
    lay_out(dir.path());
    const testkit::Snapshot before = testkit::snapshot(dir.path());

    const pid_t child = start_on_hanging_disk(c, dir.path());
    ASSERT_GT(child, 0);
    const bool appeared = temporary_file_appears(dir.path());
    kill(child, appeared ? c.signal_number : SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(appeared) << "the program starts writing";

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number)
        << "the program ends by the signal; wait status " << status;
    EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
    EXPECT_TRUE(testkit::snapshot(dir.path()) == before) << "every file is as it was";
}

INSTANTIATE_TEST_SUITE_P(Programs, EndedBySignal, ::testing::ValuesIn(signal_cases),
                         [](const ::testing::TestParamInfo<SignalCase>& param) {
                             return std::string(param.param.name);
                         });

#endif

} // namespace
