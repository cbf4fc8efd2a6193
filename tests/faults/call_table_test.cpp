// Every system call of a run, failed or interrupted in turn: the test
// build's table of the file layer's calls (fault_table.h) makes the Nth
// fail, or has SIGINT, SIGTERM or SIGHUP delivered just before it, and N
// walks over every call of a run of each program (every N for the
// converters, every third for packark; KIT_CALL_STEP samples further). After each run the outputs
// are the old set or the new set, never a mix; a failure is told in one line; a signal leaves no
// temporary file; and the next run, without the fault, writes the new set and removes whatever the
// faulty run left.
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

Bytes map_of_eight_cells() {
    Bytes map = testkit::patterned_bytes(308 + 8 * 20, 20);
    const std::uint8_t dimensions[8] = {4, 0, 0, 0, 2, 0, 0, 0};
    std::copy(std::begin(dimensions), std::end(dimensions), map.begin() + 12);
    return map;
}

Bytes text(const std::string& content) {
    return Bytes(content.begin(), content.end());
}

struct TableCase {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, Bytes>> inputs;
    std::vector<std::pair<std::string, Bytes>> outputs; // with their old content
    std::string linked;                                 // an output given a second name
    std::size_t every;                                  // the step of N
};

void PrintTo(const TableCase& c, std::ostream* out) {
    *out << c.name;
}

const TableCase table_cases[] = {
    {"Chipark",
     CHIPARK_PATH,
     {"0", "art.pcx", "tiles.rom", "pal.bin"},
     {{"art.pcx", art()}},
     {{"tiles.rom", testkit::patterned_bytes(524288, 1)},
      {"pal.bin", testkit::patterned_bytes(32, 2)}},
     "",
     1},
    {"ChiparkWithAHardLinkedPalette",
     CHIPARK_PATH,
     {"0", "art.pcx", "tiles.rom", "pal.bin"},
     {{"art.pcx", art()}},
     {{"tiles.rom", testkit::patterned_bytes(524288, 1)},
      {"pal.bin", testkit::patterned_bytes(32, 2)}},
     "pal.bin",
     1},
    {"Blitark",
     BLITARK_PATH,
     {"0", "art.pcx", "rom1.bin", "rom2.bin", "pal.bin"},
     {{"art.pcx", art()}},
     {{"rom1.bin", testkit::patterned_bytes(524288, 3)},
      {"rom2.bin", testkit::patterned_bytes(524288, 4)},
      {"pal.bin", testkit::patterned_bytes(32, 2)}},
     "",
     1},
    {"Runark",
     RUNARK_PATH,
     {"art.pcx", "font.bin", "pal.bin"},
     {{"art.pcx", art()}},
     {{"font.bin", testkit::patterned_bytes(4096, 5)},
      {"pal.bin", testkit::patterned_bytes(32, 2)}},
     "",
     1},
    {"Twinark",
     TWINARK_PATH,
     {"data.bin", "odd1.bin", "even1.bin", "odd2.bin", "even2.bin"},
     {{"data.bin", testkit::patterned_bytes(300000, 6)}},
     {{"odd1.bin", testkit::patterned_bytes(131072, 7)},
      {"even1.bin", testkit::patterned_bytes(131072, 8)},
      {"odd2.bin", testkit::patterned_bytes(131072, 9)},
      {"even2.bin", testkit::patterned_bytes(131072, 10)}},
     "",
     1},
    {"Weavark",
     WEAVARK_PATH,
     {"odd1.rom", "even1.rom", "odd2.rom", "even2.rom", "image.rom"},
     {{"odd1.rom", testkit::patterned_bytes(131072, 15)},
      {"even1.rom", testkit::patterned_bytes(131072, 16)},
      {"odd2.rom", testkit::patterned_bytes(131072, 17)},
      {"even2.rom", testkit::patterned_bytes(131072, 18)}},
     {{"image.rom", testkit::patterned_bytes(1000, 19)}},
     "",
     1},
    {"Fieldark",
     FIELDARK_PATH,
     {"0", "map.grd", "words.bin"},
     {{"map.grd", map_of_eight_cells()}},
     {{"words.bin", testkit::patterned_bytes(16, 11)}},
     "",
     1},
    {"Viewark",
     VIEWARK_PATH,
     {"tiles", "tiles.rom", "out.png"},
     {{"tiles.rom", testkit::patterned_bytes(65536, 14)}},
     {{"out.png", testkit::patterned_bytes(100, 12)}},
     "",
     1},
    {"Scenark",
     SCENARK_PATH,
     {"0", "art.pcx", "tiles.rom", "layer.map", "pal.bin"},
     {{"art.pcx", art()}},
     {{"tiles.rom", testkit::patterned_bytes(524288, 21)},
      {"layer.map", testkit::patterned_bytes(64, 22)},
      {"pal.bin", testkit::patterned_bytes(32, 23)}},
     "",
     1},
    {"Objark",
     OBJARK_PATH,
     {"128", "art.pcx", "rom1.bin", "rom2.bin", "objects.bin", "pal.bin"},
     {{"art.pcx", art()}},
     {{"rom1.bin", testkit::patterned_bytes(524288, 3)},
      {"rom2.bin", testkit::patterned_bytes(524288, 4)},
      {"objects.bin", testkit::patterned_bytes(144, 27)},
      {"pal.bin", testkit::patterned_bytes(32, 2)}},
     "",
     1},
    {"Packark",
     PACKARK_PATH,
     {"--depfile", "game.d", "game.toml"},
     {{"art.pcx", art()},
      {"game.toml", text("[tiles]\nrom = \"t.rom\"\n[[tiles.asset]]\nname = \"a\"\nimage = "
                         "\"art.pcx\"\npalette = \"a.pal\"\n[header]\nc = \"game.h\"\n")}},
     {{"t.rom", testkit::patterned_bytes(524288, 20)},
      {"a.pal", testkit::patterned_bytes(32, 24)},
      {"game.h", testkit::patterned_bytes(40, 25)},
      {"game.d", testkit::patterned_bytes(40, 26)}},
     "",
     3},
};

class CallTable : public testing::TestWithParam<TableCase> {};

void lay_out(const fs::path& dir, const TableCase& c) {
    for (const auto& [name, bytes] : c.inputs) {
        testkit::write_bytes(dir / name, bytes);
    }
    for (const auto& [name, bytes] : c.outputs) {
        testkit::write_bytes(dir / name, bytes);
    }
    if (!c.linked.empty()) {
        fs::create_hard_link(dir / c.linked, dir / ("other-" + c.linked));
    }
}

std::vector<Bytes> outputs_in(const fs::path& dir, const TableCase& c) {
    std::vector<Bytes> outputs;
    for (const auto& output : c.outputs) {
        outputs.push_back(fs::exists(dir / output.first) ? testkit::read_bytes(dir / output.first)
                                                         : Bytes{});
    }
    return outputs;
}

std::size_t temporary_files_in(const fs::path& dir) {
    std::size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") && name.ends_with(".tmp")) {
            ++count;
        }
    }
    return count;
}

std::size_t lines_of(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The walk's step over N, times each case's own: KIT_CALL_STEP, 1 unless
// told. The s390x and i686 suites take 2, as they run the native build's
// POSIX file layer, which the native suite walks call by call, under an
// emulator or in 32 bits.
std::size_t walk_step() {
    const char* step = std::getenv("KIT_CALL_STEP");
    const long value = step != nullptr ? std::strtol(step, nullptr, 10) : 1;
    return value >= 1 && value <= 16 ? static_cast<std::size_t>(value) : 1;
}

// The environment of the runs: the table is read by the program, which
// inherits it.
struct Fault {
    Fault(const std::string& at, const char* signal_name, const std::string& mark) {
        testkit::set_environment("KIT_FAULT_AT", at.c_str());
        testkit::set_environment("KIT_FAULT_SIGNAL", signal_name);
        testkit::set_environment("KIT_FAULT_MARK", mark.c_str());
    }
    ~Fault() {
        testkit::set_environment("KIT_FAULT_AT", nullptr);
        testkit::set_environment("KIT_FAULT_SIGNAL", nullptr);
        testkit::set_environment("KIT_FAULT_MARK", nullptr);
    }
    Fault(const Fault&) = delete;
    Fault& operator=(const Fault&) = delete;
};

TEST_P(CallTable, EveryCallFailedOrInterruptedLeavesTheOldSetOrTheNew) {
    const TableCase& c = GetParam();
    const testkit::TempDir clean;
    lay_out(clean.path(), c);
    const testkit::RunResult done = testkit::run_program(c.program, c.args, clean.path());
    ASSERT_EQ(done.status, 0) << done.output;
    const std::vector<Bytes> new_set = outputs_in(clean.path(), c);
    std::vector<Bytes> old_set;
    for (const auto& output : c.outputs) {
        old_set.push_back(output.second);
    }
    const std::string banner = done.output.substr(0, done.output.find('\n') + 1);
    const bool has_banner = lines_of(done.output) > 1 && c.program != std::string(PACKARK_PATH);

    const testkit::TempDir place;
    const fs::path mark = place / "mark";
    const char* const signals[] = {nullptr, "INT", "TERM", "HUP"};
    std::size_t calls = 0;
    const std::size_t step = c.every * walk_step();
    for (std::size_t at = 1, walked = 0; at < 400; at += step, ++walked) {
        bool reached = false;
        for (std::size_t mode = 0; mode < 2; ++mode) {
            // The failures at every N walked; a signal at each, the three in
            // turn by the walk's count (by N, a step of 3 would send one).
            const char* signal_name = mode == 0 ? nullptr : signals[1 + walked % 3];
            SCOPED_TRACE("call " + std::to_string(at) + (signal_name ? " by SIG" : " failed") +
                         (signal_name ? signal_name : ""));
            const testkit::TempDir dir;
            fs::create_directory(dir / "run");
            const fs::path folder = dir / "run";
            lay_out(folder, c);
            fs::remove(mark);
            testkit::RunResult result;
            {
                const Fault fault(std::to_string(at), signal_name, mark.string());
                result = testkit::run_program(c.program, c.args, folder);
            }
            reached = reached || fs::exists(mark);
            const std::vector<Bytes> now = outputs_in(folder, c);
            EXPECT_TRUE(now == old_set || now == new_set) << "a mix of old and new outputs";
            if (!c.linked.empty()) {
                EXPECT_EQ(testkit::read_bytes(folder / ("other-" + c.linked)),
                          testkit::read_bytes(folder / c.linked))
                    << "both names of the linked output hold one content";
            }
            if (signal_name == nullptr && result.status != 0) {
                EXPECT_EQ(result.status, 1);
                // The failure's line: after the banner, or on standard error
                // for the programs that print failures there.
                EXPECT_EQ(lines_of(result.output + result.errors), has_banner ? 2u : 1u)
                    << result.output << result.errors;
                if (has_banner) {
                    EXPECT_TRUE(result.output.starts_with(banner)) << result.output;
                }
            }
            if (signal_name != nullptr) {
                EXPECT_EQ(temporary_files_in(folder), 0u) << "a signal leaves no temporary file";
            }
            const testkit::RunResult again = testkit::run_program(c.program, c.args, folder);
            EXPECT_EQ(again.status, 0) << again.output;
            EXPECT_TRUE(outputs_in(folder, c) == new_set) << "the next run writes the new set";
            EXPECT_EQ(temporary_files_in(folder), 0u) << "the next run removes what was left";
        }
        if (!reached) {
            break;
        }
        calls = at;
    }
    EXPECT_GT(calls, 5u) << "the walk went over the run's calls";
    RecordProperty("calls", static_cast<int>(calls));
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, CallTable, testing::ValuesIn(table_cases),
                         [](const testing::TestParamInfo<TableCase>& table_case) {
                             return std::string(table_case.param.name);
                         });

} // namespace
