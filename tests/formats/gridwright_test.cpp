// Loading a map into the one buffer a run owns: what a load leaves there,
// whatever an earlier load left.
#include "files.h"
#include "gridwright.h"
#include "map_writer.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

// Larger than the map buffer, so that a load of it fills every byte.
Bytes filling_file() {
    return testkit::patterned_bytes(sizeof(kit::MapFile) + 10, 3);
}

// A file's first `count` bytes.
Bytes first_bytes(const Bytes& file, std::size_t count) {
    return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(count));
}

TEST(FieldarkLoad, LeavesTheCountedBytesOfTheFileAndZerosAfterThemWhateverCameBefore) {
    const Bytes three_cells = testkit::gridwright_map(3, 1, {0x1234, 0x5678, 0x9ABC}, true);
    std::vector<std::uint16_t> many(kit::most_map_cells + 1, 0x0102);
    const Bytes too_many_cells = testkit::gridwright_map(128, 129, many, true);
    const struct {
        const char* what;
        std::optional<Bytes> file; // none: there is no such file
        kit::MapLoad outcome;
        std::size_t counted; // the file's bytes that the map holds
    } cases[] = {
        {"three whole cells", three_cells, kit::MapLoad::ok, three_cells.size()},
        {"an odd trailing byte", first_bytes(three_cells, 308 + 41), kit::MapLoad::ok, 308 + 40},
        {"the header only", first_bytes(three_cells, 308), kit::MapLoad::ok, 308},
        {"more than the cell area", too_many_cells, kit::MapLoad::ok, sizeof(kit::MapFile)},
        {"a byte short of a header", first_bytes(three_cells, 307), kit::MapLoad::too_short, 0},
        {"no file", std::nullopt, kit::MapLoad::cannot_open, 0},
    };
    static kit::MapFile map;
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "full.grd", filling_file());
    const std::string name = (dir / "map.grd").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(kit::load_map((dir / "full.grd").string().c_str(), map), kit::MapLoad::ok);
        std::filesystem::remove(dir / "map.grd");
        Bytes expected(sizeof(kit::MapFile), 0);
        if (c.file) {
            testkit::write_bytes(dir / "map.grd", *c.file);
            std::copy_n(c.file->begin(), c.counted, expected.begin());
        }
        EXPECT_EQ(kit::load_map(name.c_str(), map), c.outcome);
        EXPECT_TRUE(testkit::same_bytes(Bytes(map.begin(), map.end()), expected));
    }
}

} // namespace
