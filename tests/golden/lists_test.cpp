// Every list a user sees names every entry of its registry: the kinds of
// cell, the palette formats, the orientations and the layouts, in each
// program's help and in each refusal that lists what it takes. The names
// come from the registries, so that an entry added there and left out of a
// list by hand fails here.
#include "cell_kind.h"
#include "files.h"
#include "layer_map.h"
#include "orientation.h"
#include "palette_format.h"
#include "pcx_writer.h"
#include "run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

// What a run printed, on either stream.
std::string said(const char* program, const std::vector<std::string>& args,
                 const std::filesystem::path& folder) {
    const testkit::RunResult result = testkit::run_program(program, args, folder);
    return result.output + result.errors;
}

std::vector<std::string> palette_format_names() {
    std::vector<std::string> names;
    for (const kit::PaletteCodec& codec : kit::palette_codecs) {
        names.emplace_back(codec.name);
    }
    return names;
}

std::vector<std::string> layout_names() {
    std::vector<std::string> names;
    for (const kit::MapLayoutInfo& layout : kit::map_layouts) {
        names.emplace_back(layout.name);
    }
    return names;
}

std::vector<std::string> orientation_names() {
    std::vector<std::string> names;
    for (const kit::Orientation orientation : kit::orientations) {
        names.emplace_back(kit::orientation_name(orientation));
    }
    return names;
}

std::vector<std::string> space_names() {
    std::vector<std::string> names;
    for (const kit::CellKind* kind : kit::cell_kinds) {
        names.emplace_back(kind->space_command);
    }
    return names;
}

// Each name in the text, as a word: between quotes when `quote` is given.
void expect_every_name(const std::string& text, const std::vector<std::string>& names,
                       const std::string& where, const std::string& quote = "") {
    for (const std::string& name : names) {
        EXPECT_NE(text.find(quote + name + quote), std::string::npos)
            << where << " leaves out " << name << ":\n"
            << text;
    }
}

struct Listing {
    const char* label;
    const char* program;
    std::vector<std::string> args;
    std::vector<std::string> (*names)();
    const char* quote;
};

class Lists : public ::testing::Test {
  protected:
    testkit::TempDir dir;

    void put(const std::string& name, const std::string& text) const {
        testkit::write_bytes(dir.path() / name, Bytes(text.begin(), text.end()));
    }
};

TEST_F(Lists, EveryHelpAndRefusalNamesEveryEntryOfItsRegistry) {
    put("bad-format.toml", ("palette_format = \"none\"\n"));
    put("bad-orientation.toml", ("orientation = \"sideways\"\n"));
    put("bad-layout.toml", ("[tiles]\nrom = \"t.rom\"\n[[background]]\nname = \"sky\"\n"
                            "source = \"a.png\"\noutput = \"a.map\"\nlayout = \"round\"\n"));
    const std::vector<Listing> listings = {
        {"chipark --help", CHIPARK_PATH, {"--help"}, palette_format_names, ""},
        {"blitark --help", BLITARK_PATH, {"--help"}, palette_format_names, ""},
        {"runark --help", RUNARK_PATH, {"--help"}, palette_format_names, ""},
        {"scenark --help", SCENARK_PATH, {"--help"}, palette_format_names, ""},
        {"scenark --help", SCENARK_PATH, {"--help"}, layout_names, ""},
        {"viewark --help", VIEWARK_PATH, {"--help"}, space_names, ""},
        {"viewark map --help", VIEWARK_PATH, {"map", "--help"}, palette_format_names, ""},
        {"viewark map --help", VIEWARK_PATH, {"map", "--help"}, layout_names, ""},
        {"chipark's refusal",
         CHIPARK_PATH,
         {"--palette-format", "none", "0", "a", "b"},
         palette_format_names,
         ""},
        {"scenark's refusal",
         SCENARK_PATH,
         {"--layout", "round", "0", "a", "b", "c"},
         layout_names,
         ""},
        {"viewark's usage line", VIEWARK_PATH, {}, space_names, ""},
        {"viewark's refusal of a subcommand", VIEWARK_PATH, {"tile", "a", "b"}, space_names, ""},
        {"viewark map's refusal",
         VIEWARK_PATH,
         {"map", "--layout", "round", "a.map", "t.rom", "out.png"},
         layout_names,
         ""},
        {"packark's palette formats",
         PACKARK_PATH,
         {"bad-format.toml"},
         palette_format_names,
         "\""},
        {"packark's orientations", PACKARK_PATH, {"bad-orientation.toml"}, orientation_names, "\""},
        {"packark's layouts", PACKARK_PATH, {"bad-layout.toml"}, layout_names, "\""},
    };
    for (const Listing& listing : listings) {
        expect_every_name(said(listing.program, listing.args, dir.path()), listing.names(),
                          listing.label, listing.quote);
    }
    // viewark's refusal of a palette format, and its help, for every kind.
    for (const kit::CellKind* kind : kit::cell_kinds) {
        const std::string space = kind->space_command;
        expect_every_name(said(VIEWARK_PATH, {space, "--help"}, dir.path()), palette_format_names(),
                          "viewark " + space + " --help");
        std::vector<std::string> args = {space, "--palette-format", "none"};
        for (std::size_t file = 0; file < kind->files; ++file) {
            args.push_back("rom" + std::to_string(file));
        }
        args.emplace_back("out.png");
        expect_every_name(said(VIEWARK_PATH, args, dir.path()), palette_format_names(),
                          "viewark " + space + "'s refusal");
    }
}

// A manifest of one asset of the kind: its table, named as the kind's space,
// its files under the kind's key, and a header of the asset's codes.
std::string manifest_of_kind(const kit::CellKind& kind) {
    const std::string space = kind.space_command;
    std::string text = "[header]\nc = \"codes.h\"\n[" + space + "]\n" + kind.files_key + " = ";
    if (kind.files == 1) {
        text += "\"" + space + "0.rom\"\n";
    } else {
        text += "[";
        for (std::size_t file = 0; file < kind.files; ++file) {
            text += (file == 0 ? "\"" : ", \"") + space + std::to_string(file) + ".rom\"";
        }
        text += "]\n";
    }
    if (!kind.one_image) {
        text += "[[" + space + ".asset]]\n";
    }
    return text + "name = \"art\"\nimage = \"cell.pcx\"\n";
}

// One cell of the kind in two colours, as a 256-colour PCX file.
Bytes one_cell(const kit::CellKind& kind) {
    const auto side = static_cast<std::size_t>(kind.cell_size);
    Bytes pixels(side * side);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i / side + i % side) % 2);
    }
    return testkit::pcx_256(kind.cell_size, kind.cell_size, pixels, testkit::distinct_palette());
}

// packark takes every kind of the registry: a manifest of each builds the
// kind's files, lists its asset and the free range of its space, and names
// its codes in the header; a table's name one letter off is taken for the
// kind's.
TEST_F(Lists, PackarkBuildsASetOfEveryKindOfTheRegistry) {
    for (const kit::CellKind* kind : kit::cell_kinds) {
        const std::string space = kind->space_command;
        const testkit::TempDir folder;
        testkit::write_bytes(folder.path() / "cell.pcx", one_cell(*kind));
        const std::string manifest = manifest_of_kind(*kind);
        testkit::write_bytes(folder.path() / "set.toml", Bytes(manifest.begin(), manifest.end()));
        const testkit::RunResult run =
            testkit::run_program(PACKARK_PATH, {"set.toml"}, folder.path());
        ASSERT_EQ(run.status, 0) << space << ":\n" << run.output << run.errors;
        for (std::size_t file = 0; file < kind->files; ++file) {
            const auto rom = folder.path() / (space + std::to_string(file) + ".rom");
            ASSERT_TRUE(std::filesystem::exists(rom)) << space;
            EXPECT_EQ(std::filesystem::file_size(rom), kit::file_length(*kind)) << space;
        }
        expect_every_name(run.output, {kind->plural, std::string("free in ") + kind->space_name},
                          "packark's listing of " + space);
        const Bytes header = testkit::read_bytes(folder.path() / "codes.h");
        expect_every_name(std::string(header.begin(), header.end()),
                          {std::string("ART_FIRST_") + kind->code_name,
                           std::string("ART_") + kind->code_name + "S"},
                          "packark's header of " + space);
        put("misspelt.toml", "[" + space + "s]\n");
        expect_every_name(said(PACKARK_PATH, {"misspelt.toml"}, dir.path()),
                          {"did you mean " + space + "?"}, "packark's refusal of [" + space + "s]");
    }
}

// Each converter of the registry's kinds answers with the registry's words.
TEST_F(Lists, EachConverterOfTheRegistryHasItsProgram) {
    const struct {
        const kit::CellKind* kind;
        const char* path;
    } converters[] = {{&kit::tile_kind, CHIPARK_PATH},
                      {&kit::sprite_kind, BLITARK_PATH},
                      {&kit::character_kind, RUNARK_PATH}};
    std::size_t with_converter = 0;
    for (const kit::CellKind* kind : kit::cell_kinds) {
        with_converter += kind->converter != nullptr ? 1 : 0;
    }
    EXPECT_EQ(with_converter, std::size(converters));
    for (const auto& c : converters) {
        const std::string help = said(c.path, {"--help"}, dir.path());
        EXPECT_EQ(help.rfind(c.kind->converter->banner, 0), 0u) << help;
        EXPECT_NE(help.find(std::string(c.kind->converter->usage) + "\n"), std::string::npos)
            << help;
        EXPECT_NE(help.find("See man " + std::string(c.kind->converter->program) + "."),
                  std::string::npos)
            << help;
    }
}

} // namespace
