// The memory a run takes for the inputs an adversary would give it: every
// reader stays within 8 times its file's size and 64 MB, whatever shape the
// file has, and an allocation that fails under a limit on the address space
// (`ulimit -v`) is told in one line naming the file, with status 1, never
// an abort. The inputs are made here, in the test's folder; each program
// runs in a child whose peak resident size the kernel reports.
#include "files.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t megabyte = 1u << 20;

struct Measured {
    int status = -1;        // the exit status, -1 when the child did not exit
    std::string said;       // standard output and standard error, in order
    std::uint64_t peak = 0; // the peak resident size, in bytes
};

// Runs the program in the folder, its address space limited to `limit`
// bytes when one is given.
Measured run_measured(const std::string& program, const std::vector<std::string>& args,
                      const fs::path& folder, std::optional<rlim_t> limit = std::nullopt) {
    const fs::path said = folder / "said.txt";
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        if (limit) {
            const rlimit bound{*limit, *limit};
            if (setrlimit(RLIMIT_AS, &bound) != 0) {
                _exit(127);
            }
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Measured measured;
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        return measured;
    }
    measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    measured.peak = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
    std::ifstream in(said, std::ios::binary);
    measured.said.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(said);
    return measured;
}

// Writes the text as the file's bytes; its size.
std::uint64_t write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return text.size();
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

const std::string too_large = " is too large or nested too deeply to be read as a Tiled file.\n";

// An input shape, the file that holds it and the message the run ends with.
// The text is made only when the shape is written: the kernel counts the
// test's own memory at the fork in the child's peak, so the test holds no
// large text while a child runs.
struct Shape {
    const char* title;
    std::string name;
    std::function<std::string()> text;
    std::string message; // the line the run ends with
};

std::vector<Shape> shapes() {
    const std::size_t big = 32 * megabyte;
    const std::string map_start = "{\"type\":\"map\",\"orientation\":\"orthogonal\",";
    const std::string xml_start = "<map orientation=\"orthogonal\"";
    return {
        {"unclosed JSON arrays", "unclosed.tmj",
         [=] { return "{\"layers\":" + std::string(2 * big, '['); }, "unclosed.tmj" + too_large},
        {"deep JSON nesting", "deep.tmj",
         [=] { return "{\"a\":" + std::string(big / 2, '[') + std::string(big / 2, ']') + "}"; },
         "deep.tmj" + too_large},
        {"millions of empty objects", "objects.tmj",
         [=] { return "{\"layers\":[" + repeated("{},", big / 3) + "{}]}"; },
         "objects.tmj" + too_large},
        {"empty objects within the bound", "some_objects.tmj",
         [=] { return map_start + "\"layers\":[" + repeated("{},", 400000) + "{}]}"; },
         "some_objects.tmj: the tiles are 0x0 pixels; the board's are 8x8.\n"},
        {"millions of keys", "keys.tmj",
         [] {
             std::string text = "{";
             for (int key = 0; key < 2000000; ++key) {
                 text += "\"" + std::to_string(key) + "\":0,";
             }
             return text + "\"end\":0}";
         },
         "keys.tmj" + too_large},
        {"a huge JSON string", "string.tmj",
         [=] { return map_start + "\"x\":\"" + std::string(big, 'A') + "\"}"; },
         "string.tmj: the tiles are 0x0 pixels; the board's are 8x8.\n"},
        {"millions of empty elements", "elements.tmx",
         [=] { return "<map>" + repeated("<a/>", big / 4) + "</map>"; },
         "elements.tmx" + too_large},
        {"elements within the bound", "some_elements.tmx",
         [=] { return xml_start + ">" + repeated("<a b=\"\"/>", 400000) + "</map>"; },
         "some_elements.tmx: the tiles are 0x0 pixels; the board's are 8x8.\n"},
        {"a huge attribute", "attribute.tmx",
         [=] { return xml_start + " x=\"" + std::string(big, 'A') + "\"/>"; },
         "attribute.tmx: the tiles are 0x0 pixels; the board's are 8x8.\n"},
    };
}

// Whether the text holds the line whole. Standard output and standard
// error go to one file, so that a message is found whichever the program
// writes it on, their order left to their buffering.
bool says(const std::string& text, const std::string& line) {
    return text.starts_with(line) || text.find("\n" + line) != std::string::npos;
}

TEST(Memory, EveryShapeOfTiledFileIsReadWithinEightTimesItsSizeAnd64MB) {
    const testkit::TempDir dir;
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.title);
        const std::uint64_t size = write_text(dir / shape.name, shape.text());
        const Measured run =
            run_measured(SCENARK_PATH, {"0", shape.name, "t.rom", "t.map"}, dir.path());
        EXPECT_EQ(run.status, 1) << run.said;
        EXPECT_TRUE(says(run.said, shape.message)) << run.said;
        EXPECT_LE(run.peak, 8 * size + 64 * megabyte)
            << "a file of " << size << " bytes took " << run.peak << " bytes";
        fs::remove(dir / shape.name);
    }
}

// A small map that names a huge tileset file: the tileset's size is
// checked before it is read, and a tileset within that size but of
// millions of elements is refused by its count; either way the run stays
// within the bound of the map's own size.
TEST(Memory, ASmallMapNamingAHugeTilesetStaysWithinTheBoundOfTheMap) {
    const testkit::TempDir dir;
    const std::string map =
        "<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\">\n"
        " <tileset firstgid=\"1\" source=\"huge.tsx\"/>\n"
        " <layer width=\"1\" height=\"1\"><data encoding=\"csv\">1</data></layer>\n</map>\n";
    write_text(dir / "map.tmx", map);
    const struct {
        const char* title;
        std::function<std::string()> tileset;
    } tilesets[] = {
        {"larger than a tileset may be",
         [] { return "<tileset>" + std::string(64 * megabyte, ' '); }},
        {"of millions of elements",
         [] { return "<tileset>" + repeated("<a/>", 15 * megabyte / 4); }},
    };
    for (const auto& [title, tileset] : tilesets) {
        SCOPED_TRACE(title);
        write_text(dir / "huge.tsx", tileset());
        const Measured run =
            run_measured(SCENARK_PATH, {"0", "map.tmx", "t.rom", "t.map"}, dir.path());
        EXPECT_EQ(run.status, 1) << run.said;
        EXPECT_TRUE(says(run.said, "huge.tsx" + too_large)) << run.said;
        EXPECT_LE(run.peak, 8 * map.size() + 64 * megabyte);
    }
}

// Under `ulimit -v`, the allocation that fails is told of the file being
// read, in scenark (a map of either format) and in packark (a map as a
// background); the limit leaves room to start and to read the file, not to
// parse it.
TEST(Memory, AnAllocationThatFailsIsToldOfTheFileBeingRead) {
    const testkit::TempDir dir;
    {
        const std::string huge(48 * megabyte, 'A');
        write_text(dir / "big.tmj",
                   "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"x\":\"" + huge + "\"}");
        write_text(dir / "big.tmx", "<map orientation=\"orthogonal\" x=\"" + huge + "\"/>");
    }
    write_text(dir / "set.toml", "[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"sky\"\n"
                                 "source = \"big.tmj\"\noutput = \"sky.map\"\n");
    testkit::write_bytes(dir / "t.rom", testkit::Bytes(524288, 0));
    const struct {
        const char* program;
        std::vector<std::string> args;
        std::string file;
    } runs[] = {
        {SCENARK_PATH, {"0", "big.tmj", "t.rom", "t.map"}, "big.tmj"},
        {SCENARK_PATH, {"0", "big.tmx", "t.rom", "t.map"}, "big.tmx"},
        {PACKARK_PATH, {"set.toml"}, "big.tmj"},
    };
    for (const auto& [program, args, file] : runs) {
        SCOPED_TRACE(file);
        const Measured run = run_measured(program, args, dir.path(), 100 * megabyte);
        EXPECT_EQ(run.status, 1) << run.said;
        EXPECT_TRUE(says(run.said, "There is not enough memory to read " + file + ".\n"))
            << run.said;
        EXPECT_EQ(testkit::read_bytes(dir / "t.rom"), testkit::Bytes(524288, 0));
        EXPECT_FALSE(fs::exists(dir / "t.map"));
        EXPECT_FALSE(fs::exists(dir / "sky.map"));
    }
}

} // namespace
