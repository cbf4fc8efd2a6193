// KIT_LOCK_WAIT that is not a whole number of seconds from 0 to 86400
// refuses the run of every program that locks, in one line, before any file
// is touched; the value is shown as a name is, its control characters
// escaped.
#include "files.h"
#include "pcx_writer.h"
#include "run.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// One program to run with each bad wait. The banner is compared as part of the whole printed text,
// so it carries its own line end and is empty for a program expected to print nothing ahead of the
// refusal.
struct Locker {
    const char* program;
    std::string banner;
    std::vector<std::string> args;
};

TEST(LockWait, AWaitThatIsNoWholeNumberOfSecondsRefusesTheRun) {
    const testkit::TempDir dir;
    std::vector<std::uint8_t> pixels(16 * 8, 5);
    std::array<std::uint8_t, 768> palette{};
    testkit::write_bytes(dir / "art.pcx", testkit::pcx_256(16, 8, pixels, palette));
    testkit::write_bytes(dir / "tiles.rom", testkit::patterned_bytes(524288, 1));
    const std::string manifest =
        "[tiles]\nrom = \"tiles.rom\"\n[[tiles.asset]]\nname = \"a\"\nimage = \"art.pcx\"\n";
    testkit::write_bytes(dir / "game.toml", testkit::Bytes(manifest.begin(), manifest.end()));
    // Taken once, after the last input is written: all runs share this folder, so a file that one
    // run changes or leaves behind also fails the comparisons after it.
    const testkit::Snapshot before = testkit::snapshot(dir.path());
    const Locker lockers[] = {
        {CHIPARK_PATH, "PCX to Taito F2 tile converter.\n", {"0", "art.pcx", "tiles.rom", "p"}},
        {SCENARK_PATH,
         "Picture and Tiled map to Taito F2 background converter.\n",
         {"0", "art.pcx", "tiles.rom", "layer.map"}},
        {PACKARK_PATH, "", {"game.toml"}},
    };
    // The two fields differ just for the value with a line feed, expected back as a backslash and
    // an n, which keeps the refusal on one line. 86401 is one past the upper bound.
    const struct {
        const char* value;
        const char* shown;
    } waits[] = {{"86401", "86401"}, {"2s", "2s"}, {"abc", "abc"},
                 {"2 ", "2 "},       {"-1", "-1"}, {"1\n0", "1\\n0"}};
    for (const Locker& locker : lockers) {
        for (const auto& wait : waits) {
            SCOPED_TRACE(std::string(locker.program) + " with " + wait.shown);
            testkit::set_environment("KIT_LOCK_WAIT", wait.value);
            const testkit::RunResult result =
                testkit::run_program(locker.program, locker.args, dir.path());
            // Comes before the checks, so the bad value does not outlast the run it was set for.
            testkit::set_environment("KIT_LOCK_WAIT", nullptr);
            EXPECT_EQ(result.status, 1);
            // Equality, not a search, so one extra line on either stream fails.
            EXPECT_EQ(result.output + result.errors,
                      locker.banner + "KIT_LOCK_WAIT is " + wait.shown +
                          "; give a whole number of seconds from 0 to 86400.\n");
            EXPECT_EQ(testkit::snapshot(dir.path()), before) << "nothing is touched";
        }
    }
}

} // namespace
