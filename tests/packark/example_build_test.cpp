// The example set of examples/ built both ways: by packark from
// examples/assets.toml and by the Makefile's chain of single-tool runs. On
// every build, packark's files must have the digests of
// examples/expected.sha256, the ones `make check` holds the chain to; where
// make can start the programs, both ways are run in one folder and every
// file is compared.
#include "files.h"
#include "program_test.h"
#include "run.h"
#include "sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#ifndef KIT_LAUNCHER
#define KIT_LAUNCHER ""
#endif

namespace {

namespace fs = std::filesystem;

// A copy of examples/ and samples/ side by side, as in the repository.
void copy_example_tree(const fs::path& root) {
    fs::create_directories(root / "examples");
    for (const char* name :
         {"Makefile", "assets.toml", "expected.sha256", "upright.toml", "upright.sha256",
          "screen.toml", "stage.toml", "stage-screen.toml", "stage.sha256"}) {
        fs::copy_file(fs::path(KIT_EXAMPLES_DIR) / name, root / "examples" / name);
    }
    fs::copy(KIT_SAMPLES_DIR, root / "samples");
}

// The digests the Makefile's chain must give, by file name ("out/tiles.rom"),
// from expected.sha256 or another list of the examples folder.
std::map<std::string, std::string> expected_digests(const char* list = "expected.sha256") {
    const testkit::Bytes bytes = testkit::read_bytes(fs::path(KIT_EXAMPLES_DIR) / list);
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::map<std::string, std::string> digests;
    std::string digest;
    std::string name;
    while (lines >> digest >> name) {
        digests[name] = digest;
    }
    return digests;
}

const std::string upright_header =
    "/* Codes of the assets, written by packark: the first code and the number of cells of each. "
    "*/\n"
    "#ifndef PACKARK_ASSETS_H\n"
    "#define PACKARK_ASSETS_H\n"
    "\n"
    "#define SKY_FIRST_TILE 0\n"
    "#define SKY_TILES 9\n"
    "#define SKY_FIRST_BANK 0\n"
    "#define SKY_BANKS 1\n"
    "#define SKY_WIDTH 64\n"
    "#define SKY_HEIGHT 64\n"
    "#define TOWN_FIRST_TILE 9\n"
    "#define TOWN_TILES 9\n"
    "#define TOWN_FIRST_BANK 1\n"
    "#define TOWN_BANKS 1\n"
    "#define TOWN_WIDTH 6\n"
    "#define TOWN_HEIGHT 4\n"
    "\n"
    "#endif\n";

#ifndef _WIN32
// Runs make in the examples folder with the programs of this build; false
// when it fails.
bool run_make(const fs::path& examples, const std::string& target) {
    const std::string bin = fs::path(CHIPARK_PATH).parent_path().parent_path().string();
    const std::string command = "make -s -C " + testkit::shell_quoted(examples.string()) +
                                " BIN=" + testkit::shell_quoted(bin) + " " + target + " >/dev/null";
    return std::system(command.c_str()) == 0;
}
#endif

TEST(ExampleBuild, PackarkBuildsEveryFileOfTheExampleSetWithItsDigest) {
    const testkit::TempDir dir;
    copy_example_tree(dir.path());
    const testkit::RunResult result =
        testkit::run_program(PACKARK_PATH, {"examples/assets.toml"}, dir.path());
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "tiles16   tiles          16 to 47     bytes     512 to 1535     "
                             "examples/../samples/tiles16.pcx\n"
                             "tiles256  tiles        8184 to 8199   bytes  261888 to 262399   "
                             "examples/../samples/tiles256.pcx\n"
                             "sprites   sprites      4095 to 4103   bytes  524224 to 525247   "
                             "examples/../samples/sprites.pcx\n"
                             "font      characters      0 to 31     bytes       0 to 511      "
                             "examples/../samples/font.pcx\n"
                             "free in the tile ROM: tiles 0 to 15 (bytes 0 to 511), tiles 48 to "
                             "8183 (bytes 1536 to 261887), tiles 8200 to 16383 (bytes 262400 to "
                             "524287)\n"
                             "free in the sprite ROMs: sprites 1 to 4094 (bytes 128 to 524159), "
                             "sprites 4104 to 8191 (bytes 525312 to 1048575)\n"
                             "free in the font file: characters 32 to 255 (bytes 512 to 4095)\n");
    const std::map<std::string, std::string> digests = expected_digests();
    ASSERT_FALSE(digests.empty());
    for (const auto& [name, digest] : digests) {
        const fs::path file = dir / "examples" / name;
        ASSERT_TRUE(fs::exists(file)) << name;
        EXPECT_EQ(golden::sha256_hex(testkit::read_bytes(file)), digest) << name;
    }
    EXPECT_EQ(testkit::snapshot(dir / "examples" / "out").size(), digests.size())
        << "no file beyond the example set";
}

// The upright set: two backgrounds, one from a picture and one from a Tiled
// map, in one tile ROM and one palette RAM image, and the header they give.
TEST(ExampleBuild, PackarkBuildsTheUprightSetAndItsHeader) {
    const testkit::TempDir dir;
    copy_example_tree(dir.path());
    const testkit::RunResult result =
        testkit::run_program(PACKARK_PATH, {"examples/upright.toml"}, dir.path());
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output,
              "sky   tiles           0 to 8      bytes       0 to 287      "
              "examples/../samples/tiles16.png  bank 0, map 64x64 in examples/out/upright/sky.map\n"
              "town  tiles           9 to 17     bytes     288 to 575      "
              "examples/../samples/town.tmx  bank 1, map 6x4 in examples/out/upright/town.map\n"
              "free in the tile ROM: tiles 18 to 16383 (bytes 576 to 524287)\n");
    EXPECT_EQ(testkit::read_bytes(dir / "examples/out/upright/assets.h"),
              testkit::Bytes(upright_header.begin(), upright_header.end()));
    const std::map<std::string, std::string> digests = expected_digests("upright.sha256");
    std::size_t packed = 0;
    for (const auto& [name, digest] : digests) {
        const fs::path file = dir / "examples" / name;
        if (fs::exists(file)) {
            ++packed;
            EXPECT_EQ(golden::sha256_hex(testkit::read_bytes(file)), digest) << name;
        }
    }
    EXPECT_EQ(packed, 5u) << "the tile ROM, two maps, the palette RAM image and the header";
    EXPECT_FALSE(fs::exists(dir / "examples/out/upright/screen.png"))
        << "drawn only with --screens";
    // With --screens, the [[screen]] table's picture too, with its digest.
    const testkit::RunResult drawn = testkit::run_program(
        PACKARK_PATH, {"--quiet", "--screens", "examples/upright.toml"}, dir.path());
    ASSERT_EQ(drawn.status, 0) << drawn.errors;
    const std::string screen = "out/upright/screen.png";
    ASSERT_EQ(digests.count(screen), 1u);
    EXPECT_EQ(golden::sha256_hex(testkit::read_bytes(dir / "examples" / screen)),
              digests.at(screen));
    // The palette RAM image holds the sky's bank 0 and the town's bank 1,
    // each the sample picture's 16 colours, and nothing else.
    const testkit::Bytes ram = testkit::read_bytes(dir / "examples/out/upright/palette.bin");
    ASSERT_EQ(ram.size(), 8192u);
    EXPECT_TRUE(std::equal(ram.begin(), ram.begin() + 32, ram.begin() + 32));
    EXPECT_TRUE(std::all_of(ram.begin() + 64, ram.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(ExampleBuild, TheMakefilesChainAndPackarkWriteTheSameFiles) {
#ifdef _WIN32
    GTEST_SKIP() << "make runs on the build machine, outside wine";
#else
    if (std::string(KIT_LAUNCHER) != "") {
        GTEST_SKIP() << "the Makefile starts the programs without the build's launcher";
    }
    if (std::system("make --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "make is not installed";
    }
    const testkit::TempDir dir;
    copy_example_tree(dir.path());
    const fs::path examples = dir / "examples";
    ASSERT_TRUE(run_make(examples, "data"));
    const testkit::Snapshot chain = testkit::snapshot(examples / "out");
    fs::remove_all(examples / "out");
    const testkit::RunResult result =
        testkit::run_program(PACKARK_PATH, {"--quiet", "assets.toml"}, examples);
    ASSERT_EQ(result.status, 0) << result.output;
    const testkit::Snapshot packed = testkit::snapshot(examples / "out");
    ASSERT_EQ(packed.size(), chain.size());
    for (const auto& [name, bytes] : chain) {
        ASSERT_EQ(packed.count(name), 1u) << name;
        EXPECT_TRUE(testkit::same_bytes(packed.at(name), bytes)) << name;
    }
    // The Makefile's own comparison of the two ways agrees.
    EXPECT_TRUE(run_make(examples, "packark-check"));
    // The upright set, its text screen and pictures, and the stage:
    // scenark's runs give packark's files, showark draws packark's screens,
    // and every file has its digest.
    EXPECT_TRUE(run_make(examples, "upright-check"));
#endif
}

} // namespace
