// What a killed run leaves, a temporary file named after its process, goes
// with the next run that writes in that folder, once that process can no
// longer write: ended and waited for, or ended and not yet waited for (a
// zombie, as a parent killed with its child leaves one). A process that is
// still there keeps its file, and so does every file the kit did not name.
#include "files.h"
#include "pcx_writer.h"
#include "run.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

#ifndef _WIN32

std::string temporary_of(pid_t process) {
    return ".tiles.rom." + std::to_string(process) + "-0badcafe.tmp";
}

TEST(Leftovers, GoWithTheNextRunOnceTheirWriterCanNoLongerWrite) {
    const testkit::TempDir dir;
    std::vector<std::uint8_t> pixels(16 * 8, 5);
    std::array<std::uint8_t, 768> palette{};
    testkit::write_bytes(dir / "art.pcx", testkit::pcx_256(16, 8, pixels, palette));

    // A writer that ended and was waited for.
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) {
        _exit(0);
    }
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    // A writer that ended and is not waited for until the run is over.
    const pid_t zombie = fork();
    ASSERT_GE(zombie, 0);
    if (zombie == 0) {
        _exit(0);
    }
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);

    const std::vector<std::string> gone = {temporary_of(ended), temporary_of(zombie)};
    const std::vector<std::string> kept = {temporary_of(getpid()), ".tiles.rom.tmp",
                                           ".tiles.rom.12x-0badcafe.tmp"};
    for (const std::string& name : gone) {
        testkit::write_bytes(dir / name, testkit::patterned_bytes(16, 1));
    }
    for (const std::string& name : kept) {
        testkit::write_bytes(dir / name, testkit::patterned_bytes(16, 2));
    }
    const testkit::RunResult run =
        testkit::run_program(CHIPARK_PATH, {"0", "art.pcx", "tiles.rom"}, dir.path());
    waitpid(zombie, nullptr, 0);
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    for (const std::string& name : gone) {
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    }
}

#endif

} // namespace
