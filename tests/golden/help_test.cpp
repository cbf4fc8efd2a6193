// Every program of the build answers --help and --version given alone, and
// reads either word as an ordinary argument anywhere else.
#include "built_programs.h"
#include "files.h"
#include "run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool starts_with(const std::string& text, const std::string& start) {
    // A text shorter than start compares unequal, since compare clamps the length to what is
    // there; from position 0 it cannot throw.
    return text.compare(0, start.size(), start) == 0;
}

bool ends_with(const std::string& text, const std::string& end) {
    // The length check comes first: without it the unsigned subtraction would wrap round for a
    // short text and compare would throw out_of_range.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(Help, EveryProgramAnswersHelpAndVersionWithStatus0) {
    // One folder serves all the programs, so a file left by one would also fail the empty-folder
    // check of those after it.
    const testkit::TempDir dir;
    for (const auto& program : golden::built_programs) {
        const std::string name = program.name;
        const testkit::RunResult version =
            testkit::run_program(program.path, {"--version"}, dir.path());
        EXPECT_EQ(version.status, 0) << name;
        EXPECT_EQ(version.output, name + " " + KIT_VERSION + "\n");

        const testkit::RunResult help = testkit::run_program(program.path, {"--help"}, dir.path());
        EXPECT_EQ(help.status, 0) << name;
        EXPECT_TRUE(ends_with(help.output, "See man " + name + ".\n")) << help.output;
        EXPECT_NE(help.output.find("Command syntax is: "), std::string::npos) << help.output;
        EXPECT_TRUE(testkit::snapshot(dir.path()).empty()) << name << " wrote a file";
    }
}

// With other arguments, "--help" is a file name or an offset as any other word.
TEST(Help, HelpAmongOtherArgumentsKeepsItsPlaceOnTheCommandLine) {
    const testkit::TempDir dir;
    for (const auto& program : golden::built_programs) {
        const std::string name = program.name;
        if (name != "chipark" && name != "runark" && name != "twinark") {
            continue;
        }
        const testkit::RunResult result =
            testkit::run_program(program.path, {"--help", "--version"}, dir.path());
        EXPECT_EQ(result.status, 1) << name;
        // The closing line of the help text must be absent, which shows that --help was not
        // answered as a request for help.
        EXPECT_FALSE(ends_with(result.output, "See man " + name + ".\n")) << result.output;
        // twinark prints no banner before its usage line; the other two begin with their banner,
        // whose first word is PCX.
        EXPECT_TRUE(starts_with(result.output, name == "twinark" ? "Command syntax is: " : "PCX"))
            << result.output;
    }
}

} // namespace
