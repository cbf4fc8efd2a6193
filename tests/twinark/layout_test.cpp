// Twinark and weavark with --layout: a 512 KB image dealt to the chip files
// of another socket, as the layout's rule says (decoded here), and joined
// back; the layouts they refuse.
#include "files.h"
#include "program_test.h"
#include "run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testkit::Bytes;

// The chip sizes expected below follow from this: 262144 bytes for each of two chips, 131072 for
// each of four. The messages spell such numbers out, so they must change along with it.
constexpr std::size_t image_size = 524288;

// As 13 is odd, any 256 bytes in a row within a 512-byte block hold every value once; k / 512 then
// shifts each block by one from the block before. Byte 1 is 13, byte 512 is 1.
Bytes image_of(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t k = 0; k < size; ++k) {
        bytes[k] = static_cast<std::uint8_t>((k * 13 + k / 512) % 256);
    }
    return bytes;
}

// The fixture's own run() starts twinark; weave() starts weavark in the same folder, so that it
// finds the chip files twinark wrote. It calls run_program directly and leaves standard error
// unchecked.
class ChipLayouts : public testkit::ProgramTest {
  protected:
    ChipLayouts() : ProgramTest(TWINARK_PATH) {}

    testkit::RunResult weave(const std::vector<std::string>& args) {
        return testkit::run_program(WEAVARK_PATH, args, dir.path());
    }
};

TEST_F(ChipLayouts, SplitEachSocketsWayAndJoinBack) {
    const Bytes image = image_of(image_size);
    put("in.rom", image);
    const struct {
        const char* layout;
        std::size_t chips;
    } layouts[] = {{"byte-pairs", 2}, {"byte-pairs", 4},    {"halves", 2},
                   {"halves", 4},     {"words-swapped", 1}, {"single", 1}};
    // All layouts share one folder: each round writes over the chip files and back.rom of the
    // round before, and in.rom stays the common input.
    for (const auto& layout : layouts) {
        std::vector<std::string> names;
        for (std::size_t c = 0; c < layout.chips; ++c) {
            names.push_back("chip" + std::to_string(c));
        }
        // The split passes the layout as a separate argument and the join below passes it after an
        // equals sign, so both spellings are run.
        std::vector<std::string> args = {"--layout", layout.layout, "in.rom"};
        args.insert(args.end(), names.begin(), names.end());
        const testkit::RunResult split = run(args);
        ASSERT_EQ(split.status, 0) << layout.layout << split.output;
        const std::size_t size = image_size / layout.chips;
        EXPECT_EQ(split.output, "Wrote " + std::to_string(layout.chips) + " chip file" +
                                    (layout.chips == 1 ? "" : "s") + " of " + std::to_string(size) +
                                    " bytes from 524288 bytes of in.rom.\n");
        // Byte k of the image: in a pair, the even bytes of the pair's part
        // go to its first chip and the odd ones to its second; otherwise
        // the chips hold the image's parts in order.
        std::vector<Bytes> chips;
        for (const std::string& name : names) {
            chips.push_back(get(name));
            // The size must hold before the loop below indexes the chips.
            ASSERT_EQ(chips.back().size(), size) << layout.layout << " " << name;
        }
        // The step is odd, so the samples fall on even and odd bytes alike. The join below
        // compares the whole image.
        for (std::size_t k = 0; k < image_size; k += 997) {
            const bool pairs = std::string(layout.layout) == "byte-pairs";
            // With four chips in byte pairs, k = 262211 lies in the second pair's part and is odd:
            // chip 2 * 1 + 1 = 3, offset 67 / 2 = 33. In halves the same byte is in chip 2 at
            // offset 67.
            const std::size_t chip = pairs ? 2 * (k / (2 * size)) + k % 2 : k / size;
            const std::size_t at = pairs ? (k % (2 * size)) / 2 : k % size;
            ASSERT_EQ(chips[chip][at], image[k]) << layout.layout << " byte " << k;
        }
        std::vector<std::string> back = {"--layout=" + std::string(layout.layout)};
        back.insert(back.end(), names.begin(), names.end());
        back.push_back("back.rom");
        const testkit::RunResult joined = weave(back);
        ASSERT_EQ(joined.status, 0) << joined.output;
        EXPECT_TRUE(get("back.rom") == image) << layout.layout;
    }
}

TEST_F(ChipLayouts, AShortImageLeavesItsChipsZeroPastItsEnd) {
    put("in.rom", Bytes{1, 2, 3});
    ASSERT_EQ(run({"--layout", "byte-pairs", "in.rom", "e", "o"}).status, 0);
    // Each chip is half of 524288 bytes although the input has only three. Bytes 0 and 2 go to the
    // even chip, byte 1 to the odd one; comparing whole buffers checks the length and the zeros
    // too.
    Bytes even(262144, 0);
    even[0] = 1;
    even[1] = 3;
    Bytes odd(262144, 0);
    odd[0] = 2;
    EXPECT_TRUE(get("e") == even);
    EXPECT_TRUE(get("o") == odd);
}

TEST_F(ChipLayouts, RefuseAnUnknownLayoutAndACountItCannotTake) {
    put("in.rom", Bytes(16, 1));
    put("c1", Bytes(16, 1));
    // `twinark` picks the program, and `output` is all it must print on standard output. In the
    // last case the second c1 is the output name; c1 also has the wrong length there, so the
    // expected message requires the names to be compared before the length is checked.
    const struct {
        bool twinark;
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {true,
         {"--layout", "pairs", "in.rom", "a", "b"},
         "\"pairs\" is not a chip layout: \"words-swapped\", \"byte-pairs\", \"halves\" or "
         "\"single\".\n"},
        {true,
         {"--layout", "single", "in.rom", "a", "b"},
         "A \"single\" layout takes 1 chip file.\n"},
        {true,
         {"--layout", "byte-pairs", "in.rom", "a", "b", "c"},
         "A \"byte-pairs\" layout takes 2, 4, 8 or 16 chip files.\n"},
        {true,
         {"--layout", "halves", "in.rom", "a", "b", "c"},
         "A \"halves\" layout takes 1, 2, 4, 8 or 16 chip files.\n"},
        {true,
         {"--layout", "halves", "in.rom"},
         "Command syntax is: Twinark --layout words-swapped|byte-pairs|halves|single Infile "
         "Chip...\n"},
        {false, {"--layout", "halves", "c1", "c1", "out.rom"}, "c1 is not 262144 bytes long.\n"},
        {false, {"--layout", "halves", "c1", "c1"}, "c1 and c1 are the same file.\n"},
    };
    for (const auto& refusal : cases) {
        // Taken anew for each case, so that a file created or changed by a refused run is reported
        // with the case that did it.
        const testkit::Snapshot before = testkit::snapshot(dir.path());
        const testkit::RunResult result = refusal.twinark ? run(refusal.args) : weave(refusal.args);
        EXPECT_EQ(result.status, 1) << refusal.output;
        EXPECT_EQ(result.output, refusal.output);
        EXPECT_EQ(testkit::snapshot(dir.path()), before) << refusal.output;
    }
}

} // namespace
