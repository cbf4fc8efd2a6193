// A [[screen]]'s text layer from the run's own [[text]] tables: drawn from
// the maps the build made, several merged where one shows a character, the
// same picture as a map file of the same entries; every mistake named with
// the manifest's line and column, status 1 and no file changed.
#include "files.h"
#include "pcx_writer.h"
#include "program_test.h"
#include "text_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

// Four characters, none clear: 'A' to 'D' of a font whose first character
// is 'A'. Character 0 of the font stays clear and takes the blank entries.
testkit::CharacterCell font_cell(int c) {
    return testkit::character_cell(
        [c](int x, int y) { return (x + 2 * y + x * y + (x == c ? 1 : 0)) % 3 + 1; });
}

class PackarkScreenText : public testkit::ProgramTest {
  protected:
    PackarkScreenText() : ProgramTest(PACKARK_PATH, testkit::Messages::on_errors) {}

    void SetUp() override {
        put("font.pcx",
            testkit::font_picture({font_cell(0), font_cell(1), font_cell(2), font_cell(3)}));
    }

    // A set of the font from code 65 on, a palette RAM image, the [[text]]
    // tables `texts` and one screen whose [screen.text] holds `shown`.
    std::string manifest(const std::string& texts, const std::string& shown,
                         const std::string& top = "") {
        const std::string text = top +
                                 "[font]\nfile = \"f.chr\"\nimage = \"font.pcx\"\nfirst = 65\n\n"
                                 "[palette]\nfile = \"p.ram\"\n\n" +
                                 texts + "\n[[screen]]\noutput = \"shot.png\"\n" +
                                 "[screen.text]\n" + shown + "scroll = [19, 8]\n";
        put_text("game.toml", text);
        return text;
    }

    Bytes screen_of(const std::string& texts, const std::string& shown) {
        manifest(texts, shown, "orientation = \"upright\"\n");
        const testkit::RunResult result = run({"--quiet", "--screens", "game.toml"});
        EXPECT_EQ(result.status, 0) << result.errors;
        return get("shot.png");
    }
};

// Two tables side by side on one row, the gaps of the first (spaces the
// font lacks, so clear) filled by the second, and one table of the whole
// row.
const std::string apart =
    "[[text]]\noutput = \"a.map\"\nlines = [\"A  D\"]\nat = [2, 3]\nascii = 65\n"
    "[[text]]\noutput = \"b.map\"\nlines = [\"BC\"]\nat = [3, 3]\nascii = 65\n";
const std::string whole =
    "[[text]]\noutput = \"c.map\"\nlines = [\"ABCD\"]\nat = [2, 3]\nascii = 65\n";

TEST_F(PackarkScreenText, DrawsTheRunsOwnTextMapsMergedWhereOneShowsACharacter) {
    const Bytes merged = screen_of(apart, "text = [\"a.map\", \"b.map\"]\n");
    // The maps are outputs of the set all the same.
    EXPECT_EQ(get("a.map").size(), 8192u);
    EXPECT_EQ(get("b.map").size(), 8192u);
    const Bytes first_alone = screen_of(apart, "text = \"a.map\"\n");
    EXPECT_NE(merged, first_alone) << "the second table shows on the screen";
    EXPECT_NE(first_alone, screen_of(apart, "text = \"b.map\"\n"));
    EXPECT_EQ(merged, screen_of(whole, "text = \"c.map\"\n"));
    // The map file form draws the same entries as the table they came from.
    put("copy.map", get("c.map"));
    EXPECT_EQ(merged, screen_of(whole, "map = \"copy.map\"\n"));
}

TEST_F(PackarkScreenText, RefusesWithTheManifestsLineAndWritesNothing) {
    const std::string overlapping =
        apart + "[[text]]\noutput = \"d.map\"\nlines = [\"C\"]\nat = [5, 3]\nascii = 65\n";
    const struct {
        const char* name;
        std::string texts;
        std::string shown;
        std::string top;
        int line; // of [screen.text]'s first key
        std::string message;
    } cases[] = {
        {"NotAnOutput", apart, "text = \"title.map\"\n", "", 0,
         "column 8: \"title.map\" is not the output of a [[text]] table of the manifest."},
        {"NamedTwice", apart, "text = [\"a.map\", \"a.map\"]\n", "", 0,
         "column 18: \"a.map\" is named twice."},
        // The cell counted as `at` counts it, in a flipped map too.
        {"BothShowACharacter", overlapping, "text = [\"a.map\", \"b.map\", \"d.map\"]\n", "", 0,
         "column 27: the text maps a.map and d.map both show a character at column 5, row 3."},
        {"BothShowACharacterUpright", overlapping, "text = [\"b.map\", \"d.map\", \"a.map\"]\n",
         "orientation = \"upright\"\n", 0,
         "column 27: the text maps d.map and a.map both show a character at column 5, row 3."},
        {"MapAndText", apart, "map = \"a.map\"\ntext = \"a.map\"\n", "", -1,
         "column 1: [screen.text] names a map file and [[text]] tables; give one of them."},
        {"Neither", apart, "", "", -1, "column 1: [screen.text] has no map or text."},
        {"NotAString", apart, "text = [1]\n", "", 0,
         "column 8: text must be a [[text]] table's output in quotes, or a list of them."},
        {"EmptyList", apart, "text = []\n", "", 0,
         "column 8: text must be a [[text]] table's output in quotes, or a list of them."},
        {"DoubleWidth", apart, "text = \"a.map\"\n", "", 0,
         "column 8: the text map a.map is a 64x64 text layer map, and double width shows a "
         "128x32 one."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = manifest(c.texts, c.shown, c.top);
        if (std::string(c.name) == "DoubleWidth") {
            text.replace(text.find("[screen.text]"), 0, "double_width = true\n");
            put_text("game.toml", text);
        }
        const auto table = static_cast<std::ptrdiff_t>(text.find("[screen.text]"));
        const std::string line =
            std::to_string(std::count(text.begin(), text.begin() + table, '\n') + 2 + c.line);
        const testkit::Snapshot before = testkit::snapshot(dir.path());
        const testkit::RunResult result = run({"--quiet", "--screens", "game.toml"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, "game.toml, line " + line + ", " + c.message + "\n");
        EXPECT_EQ(testkit::snapshot(dir.path()), before) << "nothing written";
    }
}

} // namespace
