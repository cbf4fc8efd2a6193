// Packark's objects run as a user runs them: a sheet cut with the rest of
// the set must give the sprites, the Objects file, the palette banks and
// the header constants that objark gives run alone on the same sheet at the
// same sprite and bank; the Make rule names the JSON and the Objects file;
// and every refusal of an [[object]] gives its message with status 1 and
// no file changed.
#include "files.h"
#include "pcx_writer.h"
#include "program_test.h"
#include "run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

constexpr std::size_t sprite_rom_size = 524288;
constexpr std::size_t sprite_bytes = 128;

Bytes indexed_sheet(int width, int height, const std::function<int(int, int)>& index) {
    Bytes pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>(index(x, y));
        }
    }
    return testkit::pcx_256(width, height, pixels, testkit::distinct_palette());
}

// Pens 1 to 15, equal to none of its mirror images within a 16 x 16 cell.
int lopsided(int x, int y) {
    return (x + 3 * y + x * y) % 15 + 1;
}

// Two 32 x 32 frames side by side. Each has a cell in bank 0 at its top
// left, that cell's mirror image at its top right and a cell in bank 1 at
// its bottom left; the first leaves its bottom right clear, the second
// fills it with a cell of bank 1 of its own. Three sprites in all.
int hero_pixel(int x, int y) {
    const int frame = x / 32;
    const int cx = (x % 32) / 16;
    const int cy = y / 16;
    const int px = x % 16;
    const int py = y % 16;
    if (cy == 0) {
        return cx == 0 ? lopsided(px, py) : lopsided(15 - px, py);
    }
    if (cx == 0) {
        return 16 + (px * 7 + py * 5) % 15 + 1;
    }
    return frame == 0 ? 0 : 16 + (px * py + px + 2) % 15 + 1;
}

// Two 16 x 16 frames in bank 2, the second the first turned upside down.
int boss_pixel(int x, int y) {
    const int px = x % 16;
    const int py = x < 16 ? y : 15 - y;
    return 32 + lopsided(px, py);
}

// Aseprite's sheet data for boss.pcx, in its array form.
const std::string boss_json = R"({"frames": [
 {"filename": "boss 0.aseprite", "frame": {"x": 0, "y": 0, "w": 16, "h": 16}, "rotated": false,
  "trimmed": false, "spriteSourceSize": {"x": 0, "y": 0, "w": 16, "h": 16},
  "sourceSize": {"w": 16, "h": 16}, "duration": 100},
 {"filename": "boss 1.aseprite", "frame": {"x": 16, "y": 0, "w": 16, "h": 16}, "rotated": false,
  "trimmed": false, "spriteSourceSize": {"x": 0, "y": 0, "w": 16, "h": 16},
  "sourceSize": {"w": 16, "h": 16}, "duration": 250}],
 "meta": {"app": "https://www.aseprite.org/", "image": "boss.pcx", "size": {"w": 32, "h": 16},
  "frameTags": [{"name": "idle", "from": 0, "to": 1, "direction": "pingpong"}],
  "slices": [{"name": "origin", "color": "#0000ffff",
              "keys": [{"frame": 0, "bounds": {"x": 8, "y": 15, "w": 1, "h": 1}}]},
             {"name": "hitbox", "color": "#ff0000ff",
              "keys": [{"frame": 0, "bounds": {"x": 2, "y": 3, "w": 10, "h": 12}}]}]}}
)";

const std::string set_manifest = R"(
[sprites]
roms = ["s1.rom", "s2.rom"]

[[sprites.asset]]
name = "shot"
image = "shot.pcx"

[[object]]
name = "hero"
sheet = "hero.pcx"
frame = "32x32"
origin = "16,31"
chain = true
mirrored = true
output = "hero.obj"

[[object]]
name = "boss"
sheet = "boss.pcx"
frames = "boss.json"
cells = "grid"
dedup = "exact"
bank = 9
output = "out/boss.obj"

[palette]
file = "palette.bin"

[header]
c = "assets.h"
asm = "assets.s"
)";

Bytes part(const Bytes& bytes, std::size_t start, std::size_t length) {
    EXPECT_LE(start + length, bytes.size());
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                 bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
}

// The lines of a header that begin with `prefix`, each with its line feed.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line + "\n");
        }
    }
    return lines;
}

class PackarkObject : public testkit::ProgramTest {
  protected:
    PackarkObject() : ProgramTest(PACKARK_PATH, testkit::Messages::on_errors) {}

    void put_text(const std::string& name, const std::string& text) {
        put(name, Bytes(text.begin(), text.end()));
    }

    std::string get_text(const std::string& name) const {
        const Bytes bytes = get(name);
        return std::string(bytes.begin(), bytes.end());
    }

    void put_set() {
        put("shot.pcx", indexed_sheet(16, 16, [](int x, int y) { return lopsided(y, x); }));
        put("hero.pcx", indexed_sheet(64, 32, hero_pixel));
        put("boss.pcx", indexed_sheet(32, 16, boss_pixel));
        put_text("boss.json", boss_json);
        put_text("game.toml", set_manifest);
    }

    // Runs objark alone from empty sprite ROMs of its own, its files in a
    // folder of their own under the object's name (whose constants begin
    // with it); gives its first ROM, Objects file, palette banks and
    // header, and takes them away.
    struct Alone {
        Bytes rom;
        Bytes objects;
        Bytes palettes;
        std::string header;
    };
    Alone objark_alone(std::vector<std::string> args, const std::string& name,
                       const std::string& header) {
        fs::create_directories(dir.path() / "alone");
        const std::vector<std::string> made = {"alone/1.rom", "alone/2.rom",
                                               "alone/" + name + ".obj", "alone/banks.pal"};
        args.insert(args.begin(), {"--header", "alone/" + header});
        args.insert(args.end(), made.begin(), made.end());
        const testkit::RunResult result = testkit::run_program(OBJARK_PATH, args, dir.path());
        EXPECT_EQ(result.status, 0) << result.output << result.errors;
        Alone alone{get(made[0]), get(made[2]), get(made[3]), get_text("alone/" + header)};
        fs::remove_all(dir.path() / "alone");
        return alone;
    }
};

// Objark's constants of an object, with packark's bank constants after its
// first sprite and number of sprites.
std::string constants_with_banks(const std::vector<std::string>& lines, const std::string& banks) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i == 1) {
            text += banks;
        }
    }
    return text;
}

TEST_F(PackarkObject, BuildsWhatObjarkBuildsAtTheSpriteAndBankItChose) {
    put_set();
    const testkit::RunResult result = run({"--depfile", "set.d", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.errors;
    // shot takes sprite 1, the first that is drawn, and bank 0; hero the
    // three sprites after it and the first two free banks, 1 and 2; boss
    // the two sprites after hero's and its named banks 9 to 11 (its colours
    // lie in bank 2 of the sheet).
    const std::string c_header = get_text("assets.h");
    EXPECT_NE(c_header.find("#define SHOT_FIRST_SPRITE 1\n#define SHOT_SPRITES 1\n"
                            "#define SHOT_BANK 0\n"
                            "#define HERO_FIRST_SPRITE 2\n#define HERO_SPRITES 3\n"
                            "#define HERO_FIRST_BANK 1\n#define HERO_BANKS 2\n"),
              std::string::npos)
        << c_header;
    EXPECT_NE(result.output.find("hero.pcx  banks 1 to 2, 4 frames of 14 entries in hero.obj\n"),
              std::string::npos)
        << result.output;

    const Bytes rom1 = get("s1.rom");
    const Bytes ram = get("palette.bin");
    ASSERT_EQ(rom1.size(), sprite_rom_size);
    ASSERT_EQ(ram.size(), 8192u);
    EXPECT_EQ(part(rom1, 0, sprite_bytes), Bytes(sprite_bytes, 0)) << "sprite 0 is never drawn";

    const Alone hero = objark_alone({"--frame", "32x32", "--origin", "16,31", "--chain",
                                     "--mirrored", "--bank", "1", "256", "hero.pcx"},
                                    "hero", "hero.h");
    EXPECT_TRUE(testkit::same_bytes(part(rom1, 2 * sprite_bytes, 3 * sprite_bytes),
                                    part(hero.rom, 2 * sprite_bytes, 3 * sprite_bytes)));
    EXPECT_EQ(get("hero.obj"), hero.objects);
    EXPECT_EQ(part(ram, 1 * 32, 2 * 32), hero.palettes);
    const std::vector<std::string> hero_lines = lines_starting(hero.header, "#define HERO_");
    ASSERT_GT(hero_lines.size(), 2u) << hero.header;
    EXPECT_EQ(hero_lines[0], "#define HERO_FIRST_SPRITE 2\n");
    const std::string hero_constants =
        constants_with_banks(hero_lines, "#define HERO_FIRST_BANK 1\n#define HERO_BANKS 2\n");
    EXPECT_NE(c_header.find(hero_constants), std::string::npos) << hero_constants << c_header;

    const Alone boss = objark_alone({"--frames", "boss.json", "--cells", "grid", "--dedup", "exact",
                                     "--bank", "9", "640", "boss.pcx"},
                                    "boss", "boss.s");
    EXPECT_TRUE(testkit::same_bytes(part(rom1, 5 * sprite_bytes, 2 * sprite_bytes),
                                    part(boss.rom, 5 * sprite_bytes, 2 * sprite_bytes)));
    EXPECT_EQ(get("out/boss.obj"), boss.objects);
    EXPECT_EQ(part(ram, 9 * 32, 3 * 32), boss.palettes);
    const std::vector<std::string> boss_lines = lines_starting(boss.header, "BOSS_");
    ASSERT_GT(boss_lines.size(), 2u);
    EXPECT_EQ(boss_lines[0], "BOSS_FIRST_SPRITE equ 5\n");
    EXPECT_NE(boss.header.find("BOSS_ANIM_IDLE_DIRECTION equ 2\n"), std::string::npos);
    EXPECT_NE(
        get_text("assets.s")
            .find(constants_with_banks(boss_lines, "BOSS_FIRST_BANK equ 9\nBOSS_BANKS equ 3\n")),
        std::string::npos)
        << get_text("assets.s");

    const std::string rule = get_text("set.d");
    for (const char* input : {"hero.pcx", "boss.pcx", "boss.json"}) {
        EXPECT_NE(rule.find(std::string("\n  ") + input), std::string::npos) << input << rule;
    }
    for (const char* output : {"hero.obj", "out/boss.obj"}) {
        EXPECT_NE(rule.find(std::string(output) + " \\\n"), std::string::npos) << output << rule;
    }
}

TEST_F(PackarkObject, TakesTheWayUpAndPaletteFormatOfTheManifest) {
    put_set();
    put_text("game.toml", "orientation = \"upright\"\npalette_format = \"xrgb555\"\n"
                          "[sprites]\nroms = [\"s1.rom\", \"s2.rom\"]\n"
                          "[[object]]\nname = \"hero\"\nsheet = \"hero.pcx\"\n"
                          "frame = \"32x32\"\norigin = \"16,31\"\noutput = \"hero.obj\"\n"
                          "[palette]\nfile = \"palette.bin\"\n");
    const testkit::RunResult result = run({"--quiet", "game.toml"});
    ASSERT_EQ(result.status, 0) << result.errors;
    const Alone hero = objark_alone({"--upright", "--palette-format", "xrgb555", "--frame", "32x32",
                                     "--origin", "16,31", "128", "hero.pcx"},
                                    "hero", "hero.h");
    EXPECT_TRUE(testkit::same_bytes(get("s1.rom"), hero.rom));
    EXPECT_EQ(get("hero.obj"), hero.objects);
    EXPECT_EQ(part(get("palette.bin"), 0, 2 * 32), hero.palettes);
}

TEST_F(PackarkObject, RefusesWithOneLineAndChangesNoFile) {
    put_set();
    put("s1.rom", testkit::patterned_bytes(sprite_rom_size));
    put("s2.rom", testkit::patterned_bytes(sprite_rom_size, 7));
    put_text("flat.json", "[1, 2]");
    put("mixed.pcx", indexed_sheet(16, 16, [](int x, int) { return x == 3 ? 17 : 1; }));
    const std::string sprites = "[sprites]\nroms = [\"s1.rom\", \"s2.rom\"]\n";
    // An [[object]] table from line 4 on, its keys one a line.
    const auto object = [](const std::string& more) {
        return "\n[[object]]\nname = \"hero\"\nsheet = \"hero.pcx\"\noutput = \"hero.obj\"\n" +
               more;
    };
    const struct {
        const char* name;
        std::string manifest;
        std::string message;
    } refusals[] = {
        {"a misspelt key", sprites + object("orign = \"16,31\"\n"),
         "game.toml, line 8: orign is not a key of [[object]]; did you mean origin?\n"},
        {"a frame size that is not WxH", sprites + object("frame = \"32\"\n"),
         "game.toml, line 8: \"32\" is not a frame size such as \"32x32\".\n"},
        {"a frame of no width", sprites + object("frame = \"0x32\"\n"),
         "game.toml, line 8: \"0x32\" is not a frame size such as \"32x32\".\n"},
        {"an origin that is not X,Y", sprites + object("origin = \"16;31\"\n"),
         "game.toml, line 8: \"16;31\" is not an origin such as \"16,31\".\n"},
        {"an unknown way to lay cells", sprites + object("cells = \"tight\"\n"),
         "game.toml, line 8: \"tight\" is not \"fit\" or \"grid\".\n"},
        {"an unknown dedup", sprites + object("dedup = \"some\"\n"),
         "game.toml, line 8: \"some\" is not \"none\", \"exact\" or \"flips\".\n"},
        {"a switch that is a string", sprites + object("chain = \"yes\"\n"),
         "game.toml, line 8: chain must be true or false.\n"},
        {"a bank past the last", sprites + object("bank = 256\n"),
         "game.toml, line 8: bank 256 is not one of the banks 0 to 255.\n"},
        {"both frame and frames", sprites + object("frame = \"32x32\"\nframes = \"boss.json\"\n"),
         "game.toml, line 9: an object's frames come from frame or from frames, not from both.\n"},
        {"no output", sprites + "\n[[object]]\nname = \"hero\"\nsheet = \"hero.pcx\"\n",
         "game.toml, line 4: [[object]] has no output.\n"},
        {"no sprite ROMs", object(""),
         "game.toml, line 2: an object's sprites go to the sprite ROMs, and the manifest has no "
         "[sprites].\n"},
        {"a sheet that is not whole frames", sprites + object("frame = \"48x32\"\n"),
         "hero.pcx is 64x32 pixels, not whole frames of 48x32.\n"},
        {"no sheet",
         sprites + "\n[[object]]\nname = \"x\"\nsheet = \"none.pcx\"\n"
                   "output = \"x.obj\"\n",
         "Unable to open none.pcx\n"},
        {"JSON without frames", sprites + object("frames = \"flat.json\"\n"),
         "flat.json has no frames.\n"},
        {"a cell of two banks",
         sprites + "\n[[object]]\nname = \"mixed\"\nsheet = \"mixed.pcx\"\noutput = \"m.obj\"\n",
         "mixed.pcx: frame 0, the cell at (0, 0) uses colours of banks 0 and 1.\n"},
        {"banks past the last", sprites + object("bank = 255\n"),
         "hero needs banks 255 to 256; the last bank is 255.\n"},
        {"JSON that is an output",
         sprites + object("frames = \"boss.json\"\n") +
             "\n[[object]]\nname = \"boss\"\nsheet = \"boss.pcx\"\nframes = \"boss.json\"\n"
             "output = \"boss.json\"\n",
         "boss.json and boss.json are the same file.\n"},
    };
    for (const auto& refusal : refusals) {
        expect_manifest_refused(refusal.manifest, refusal.message, refusal.name);
    }
}

} // namespace
