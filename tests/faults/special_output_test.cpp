// An output that is a FIFO is written last, once the files of the set are in
// place and the run's locks are let go: a reader that opens it and never
// reads holds up that run alone, and the next run on the same ROM image goes
// on as if the first were done.
#include "files.h"
#include "pcx_writer.h"
#include "run.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#ifdef __linux__
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#ifdef __linux__

TEST(SpecialOutput, AFifoWhoseReaderNeverReadsHoldsUpItsOwnRunAlone) {
    const testkit::TempDir dir;
    std::vector<std::uint8_t> pixels(64 * 64);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 64) % 16);
    }
    std::array<std::uint8_t, 768> palette{};
    testkit::write_bytes(dir / "art.pcx", testkit::pcx_256(64, 64, pixels, palette));
    const testkit::Bytes old_rom = testkit::patterned_bytes(524288, 1);
    testkit::write_bytes(dir / "tiles.rom", old_rom);
    ASSERT_EQ(mkfifo((dir / "layer.map").c_str(), 0600), 0);
    // A reader that opens the FIFO and never reads, with a pipe too small
    // for the map, so that the write blocks.
    const int reader = open((dir / "layer.map").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fcntl(reader, F_SETPIPE_SZ, 4096);

    const std::string command = "cd " + testkit::shell_quoted(dir.path().string()) + " && exec " +
                                testkit::launched_program(SCENARK_PATH) +
                                " --layout 64x64 0 art.pcx tiles.rom layer.map >/dev/null";
    const pid_t first = fork();
    if (first == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(first, 0);
    // The first run puts its ROM in place, then waits on the FIFO.
    bool replaced = false;
    for (int wait = 0; wait < 200 && !replaced; ++wait) {
        std::this_thread::sleep_for(50ms);
        replaced = testkit::read_bytes(dir / "tiles.rom") != old_rom;
    }
    EXPECT_TRUE(replaced) << "the ROM is in place before the FIFO is written";

    testkit::set_environment("KIT_LOCK_WAIT", "1");
    const testkit::RunResult second = testkit::run_program(
        SCENARK_PATH, {"--layout", "64x64", "0", "art.pcx", "tiles.rom", "other.map"}, dir.path());
    testkit::set_environment("KIT_LOCK_WAIT", nullptr);
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first run still waits for its reader";

    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    close(reader);
}

#endif

} // namespace
