// Another user who owns a folder on a ROM's path (the ROM's own folder, or
// one two levels up) swaps that folder with a link to root's own folder
// while root runs a program on the files there, over and over: every
// program, scenark with a Tiled map, packark with its ROM as its base. Each run resolves the ROM's
// name once and works in the folder it found then: root's file never takes the other user's bytes
// nor becomes theirs, and root's bytes never land in the other user's folder. Needs root and Linux;
// CI runs it as root (see the races step).
#include "files.h"
#include "pcx_writer.h"
#include "run.h"

#include "same_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

#ifdef __linux__

constexpr uid_t stranger = 65534;
constexpr std::size_t rom_size = 524288;
constexpr std::size_t cells_end = 4096; // past the art's cells, the preloaded bytes stay

Bytes art() {
    Bytes pixels(32 * 16);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 5 + 1);
    }
    std::array<std::uint8_t, 768> palette{};
    return testkit::pcx_256(32, 16, pixels, palette);
}

// The bytes of the file `name` in the folder open as `folder`, with its owner.
Bytes bytes_at(int folder, const char* name, struct stat& status) {
    const int file = openat(folder, name, O_RDONLY | O_NOFOLLOW);
    Bytes bytes(rom_size + 1);
    ssize_t got = -1;
    if (file >= 0 && fstat(file, &status) == 0) {
        got = pread(file, bytes.data(), bytes.size(), 0);
    }
    if (file >= 0) {
        close(file);
    }
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// Puts the file `name` in the folder open as `folder` back as it was: the
// bytes, the owner, the mode 0600.
void write_at(int folder, const char* name, const Bytes& bytes, uid_t owner) {
    unlinkat(folder, name, 0);
    const int file = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    ASSERT_GE(file, 0) << name;
    ASSERT_EQ(write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(fchown(file, owner, owner), 0);
    ASSERT_EQ(fchmod(file, 0600), 0);
    close(file);
}

bool same_tail(const Bytes& bytes, const Bytes& original) {
    return bytes.size() == original.size() &&
           std::equal(bytes.begin() + cells_end, bytes.end(), original.begin() + cells_end);
}

// One program's run on files in the swapped folder: the names below the
// folder, the outputs among them, those that are preloaded (their bytes past
// the art's cells stay the file's own), and the inputs outside it.
struct SwapCase {
    const char* name;
    const char* program;
    std::vector<std::string> args; // "@" stands for the swapped folder's path
    std::vector<std::pair<std::string, std::size_t>> outputs; // in the folder, with their sizes
    std::vector<std::string> preloaded;
};

void PrintTo(const SwapCase& c, std::ostream* out) {
    *out << c.name;
}

const SwapCase swap_cases[] = {
    {"Chipark",
     CHIPARK_PATH,
     {"0", "art.pcx", "@/rom.bin", "@/pal.bin"},
     {{"rom.bin", rom_size}, {"pal.bin", 32}},
     {"rom.bin"}},
    {"Blitark",
     BLITARK_PATH,
     {"0", "art.pcx", "@/rom.bin", "@/rom2.bin", "@/pal.bin"},
     {{"rom.bin", rom_size}, {"rom2.bin", rom_size}, {"pal.bin", 32}},
     {"rom.bin", "rom2.bin"}},
    {"Runark",
     RUNARK_PATH,
     {"art.pcx", "@/font.bin", "@/pal.bin"},
     {{"font.bin", 4096}, {"pal.bin", 32}},
     {}},
    {"Twinark",
     TWINARK_PATH,
     {"data.bin", "@/o1.bin", "@/e1.bin", "@/o2.bin", "@/e2.bin"},
     {{"o1.bin", 131072}, {"e1.bin", 131072}, {"o2.bin", 131072}, {"e2.bin", 131072}},
     {}},
    {"Weavark",
     WEAVARK_PATH,
     {"data.bin", "data.bin", "data.bin", "data.bin", "@/image.rom"},
     {{"image.rom", 1000}},
     {}},
    {"Fieldark", FIELDARK_PATH, {"0", "map.grd", "@/words.bin"}, {{"words.bin", 16}}, {}},
    {"Viewark", VIEWARK_PATH, {"tiles", "rom.in", "@/out.png"}, {{"out.png", 100}}, {}},
    {"Scenark",
     SCENARK_PATH,
     {"0", "art.pcx", "@/rom.bin", "@/layer.map", "@/pal.bin"},
     {{"rom.bin", rom_size}, {"layer.map", 64}, {"pal.bin", 32}},
     {"rom.bin"}},
    {"ScenarkWithATiledMap",
     SCENARK_PATH,
     {"0", "map.tmx", "@/rom.bin", "@/layer.map"},
     {{"rom.bin", rom_size}, {"layer.map", 64}},
     {"rom.bin"}},
    {"Objark",
     OBJARK_PATH,
     {"128", "art.pcx", "@/rom.bin", "@/rom2.bin", "@/objects.bin", "@/pal.bin"},
     {{"rom.bin", rom_size}, {"rom2.bin", rom_size}, {"objects.bin", 144}, {"pal.bin", 32}},
     {"rom.bin", "rom2.bin"}},
    {"PackarkWithItsRomAsBase",
     PACKARK_PATH,
     {"game.toml"},
     {{"rom.bin", rom_size}, {"pal.bin", 32}},
     {"rom.bin"}},
};

// The swap: the folder's owner exchanges a folder on the path of the run's
// files with a link to root's own folder, over and over; `depth` is how far
// up from the files (1: their folder; 2: its parent's parent).
struct SwapLevel {
    const char* name;
    const char* below; // the path from the swapped folder down to the files
};

const SwapLevel swap_levels[] = {{"TheFilesFolder", ""}, {"AFolderTwoLevelsUp", "/mid/low"}};

class FolderSwap : public testing::TestWithParam<std::tuple<SwapCase, SwapLevel>> {};

// The runs of each case: KIT_SWAP_RUNS, 40 unless told.
int swap_runs() {
    const char* runs = std::getenv("KIT_SWAP_RUNS");
    return runs != nullptr ? std::atoi(runs) : 40;
}

std::string with_folder(const std::string& arg, const std::string& folder) {
    return arg.starts_with("@") ? folder + arg.substr(1) : arg;
}

Bytes text(const std::string& content) {
    return Bytes(content.begin(), content.end());
}

void lay_out_inputs(const fs::path& dir, const std::string& folder) {
    testkit::write_bytes(dir / "art.pcx", art());
    testkit::write_bytes(dir / "data.bin", testkit::patterned_bytes(131072, 6));
    testkit::write_bytes(dir / "rom.in", testkit::patterned_bytes(65536, 7));
    Bytes map = testkit::patterned_bytes(308 + 8 * 20, 20);
    const std::uint8_t dimensions[8] = {4, 0, 0, 0, 2, 0, 0, 0};
    std::copy(std::begin(dimensions), std::end(dimensions), map.begin() + 12);
    testkit::write_bytes(dir / "map.grd", map);
    fs::copy_file(fs::path(SAMPLES_DIR) / "tiles16.png", dir / "ground.png",
                  fs::copy_options::overwrite_existing);
    testkit::write_bytes(
        dir / "map.tmx",
        text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
             "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"4\" height=\"2\" "
             "tilewidth=\"8\" tileheight=\"8\" infinite=\"0\">\n <tileset firstgid=\"1\" "
             "name=\"g\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"32\" columns=\"8\">\n  "
             "<image source=\"ground.png\" width=\"64\" height=\"32\"/>\n </tileset>\n <layer "
             "id=\"1\" name=\"g\" width=\"4\" height=\"2\">\n  <data "
             "encoding=\"csv\">1,2,3,4,\n5,6,7,8</data>\n </layer>\n</map>\n"));
    testkit::write_bytes(dir / "game.toml",
                         text("[tiles]\nrom = \"" + folder + "/rom.bin\"\nbase = \"" + folder +
                              "/rom.bin\"\n[[tiles.asset]]\nname = \"a\"\nimage = "
                              "\"art.pcx\"\npalette = \"" +
                              folder + "/pal.bin\"\n"));
}

// The bytes of a file of the case, by its position and the folder it is in.
Bytes original(std::size_t output, std::size_t size, bool theirs) {
    return testkit::patterned_bytes(size,
                                    static_cast<std::uint8_t>(30 + 2 * output + (theirs ? 1 : 0)));
}

// Every run resolves each name once and works in the folders it found then,
// one held folder for the outputs of one folder: root's files never take the
// other user's bytes nor become theirs, root's bytes never land in the other
// user's files, and one run's outputs never split between the two folders.
TEST_P(FolderSwap, AFolderSwappedForALinkDuringRunsChangesNothing) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the swap is between another user's folder and root's own: needs root";
    }
    // Named, not bound, so that the lambdas below may capture it (clang 14
    // does not capture structured bindings).
    const auto& c = std::get<0>(GetParam());
    const auto& level = std::get<1>(GetParam());
    const testkit::TempDir dir;
    fs::permissions(dir.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path theirs = dir / "att";
    const fs::path swapped = theirs / "sub";
    const fs::path mine = dir / "mine";
    const fs::path my_files = mine.string() + level.below;
    const fs::path their_files = swapped.string() + level.below;
    fs::create_directories(my_files);
    fs::create_directories(their_files);
    fs::permissions(mine, fs::perms::owner_all);
    fs::create_symlink(mine, theirs / "link");
    std::vector<fs::path> stranger_owns = {theirs, swapped, theirs / "link"};
    for (fs::path path = their_files; path != swapped; path = path.parent_path()) {
        stranger_owns.push_back(path);
    }
    const std::string folder = their_files.string();
    lay_out_inputs(dir.path(), folder);
    for (const fs::path& path : stranger_owns) {
        ASSERT_EQ(lchown(path.c_str(), stranger, stranger), 0) << path;
    }
    const int my_folder = open(my_files.c_str(), O_RDONLY | O_DIRECTORY);
    const int their_folder = open(their_files.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(my_folder, 0);
    ASSERT_GE(their_folder, 0);
    // Through the folders held, as the swap goes on.
    const auto reset = [&] {
        for (std::size_t n = 0; n < c.outputs.size(); ++n) {
            const auto& [name, size] = c.outputs[n];
            write_at(my_folder, name.c_str(), original(n, size, false), 0);
            write_at(their_folder, name.c_str(), original(n, size, true), stranger);
        }
    };
    reset();

    const std::string sub = swapped.string();
    const std::string link = (theirs / "link").string();
    const pid_t swapper = fork();
    if (swapper == 0) {
        if (setgid(stranger) != 0 || setuid(stranger) != 0) {
            _exit(2);
        }
        for (;;) {
            syscall(SYS_renameat2, AT_FDCWD, sub.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
        }
    }
    ASSERT_GT(swapper, 0);

    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        args.push_back(with_folder(arg, folder));
    }
    int injected = 0;
    int leaked = 0;
    int split = 0;
    const int runs = swap_runs();
    for (int run = 0; run < runs; ++run) {
        testkit::run_program(c.program, args, dir.path());
        bool changed_mine = false;
        bool changed_theirs = false;
        for (std::size_t n = 0; n < c.outputs.size(); ++n) {
            const auto& [name, size] = c.outputs[n];
            const bool preloaded =
                std::find(c.preloaded.begin(), c.preloaded.end(), name) != c.preloaded.end();
            struct stat my_status {};
            struct stat their_status {};
            const Bytes now_mine = bytes_at(my_folder, name.c_str(), my_status);
            const Bytes now_theirs = bytes_at(their_folder, name.c_str(), their_status);
            const Bytes my_old = original(n, size, false);
            const Bytes their_old = original(n, size, true);
            changed_mine = changed_mine || now_mine != my_old;
            changed_theirs = changed_theirs || now_theirs != their_old;
            if ((preloaded && !same_tail(now_mine, my_old)) || my_status.st_uid != 0 ||
                (my_status.st_mode & 0777) != 0600) {
                ++injected;
            }
            if ((preloaded && !same_tail(now_theirs, their_old)) ||
                their_status.st_uid != stranger) {
                ++leaked;
            }
        }
        split += changed_mine && changed_theirs ? 1 : 0;
        reset();
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    close(my_folder);
    close(their_folder);
    fs::remove_all(dir / "att");
    EXPECT_EQ(injected, 0) << "runs in which root's file took another's bytes or owner, of "
                           << runs;
    EXPECT_EQ(leaked, 0) << "runs in which the other user's file took root's bytes, of " << runs;
    EXPECT_EQ(split, 0) << "runs whose outputs split between the two folders, of " << runs;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, FolderSwap,
                         testing::Combine(testing::ValuesIn(swap_cases),
                                          testing::ValuesIn(swap_levels)),
                         [](const testing::TestParamInfo<std::tuple<SwapCase, SwapLevel>>& swap) {
                             return std::string(std::get<0>(swap.param).name) + "_" +
                                    std::get<1>(swap.param).name;
                         });

// A folder mounted a second time is the same folder: a name not there yet is
// one file under both mounts.
TEST(BindMount, ANameNotThereYetIsOneFileThroughEitherMountOfItsFolder) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "a bind mount needs root";
    }
    const testkit::TempDir dir;
    fs::create_directory(dir / "src");
    fs::create_directory(dir / "mnt");
    if (mount((dir / "src").c_str(), (dir / "mnt").c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "this machine allows no bind mount here";
    }
    const std::string first = (dir / "src" / "a.rom").string();
    const std::string second = (dir / "mnt" / "a.rom").string();
    const kit::RunFile files[] = {{first.c_str(), kit::FileRole::output},
                                  {second.c_str(), kit::FileRole::output}};
    EXPECT_TRUE(kit::find_same_files(files).has_value());
    umount((dir / "mnt").c_str());
}

// A file mounted over an output (a bind mount of a file) cannot be replaced
// by a rename: that is known before anything is written, and the run
// writes nothing.
TEST(BindMount, AnOutputThatIsAMountIsRefusedBeforeAnyIsWritten) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "a bind mount needs root";
    }
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "art.pcx", art());
    const Bytes old_rom = testkit::patterned_bytes(rom_size, 1);
    const Bytes old_palette = testkit::patterned_bytes(32, 2);
    testkit::write_bytes(dir / "tiles.rom", old_rom);
    testkit::write_bytes(dir / "pal.bin", old_palette);
    testkit::write_bytes(dir / "source.bin", old_palette);
    if (mount((dir / "source.bin").c_str(), (dir / "pal.bin").c_str(), nullptr, MS_BIND, nullptr) !=
        0) {
        GTEST_SKIP() << "this machine allows no bind mount here";
    }
    const testkit::RunResult result =
        testkit::run_program(CHIPARK_PATH, {"0", "art.pcx", "tiles.rom", "pal.bin"}, dir.path());
    umount((dir / "pal.bin").c_str());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "PCX to Taito F2 tile converter.\nUnable to write pal.bin\n");
    EXPECT_EQ(testkit::read_bytes(dir / "tiles.rom"), old_rom) << "no output is written";
    EXPECT_EQ(testkit::read_bytes(dir / "source.bin"), old_palette);
}

#endif

} // namespace
