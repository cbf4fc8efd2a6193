#include "reports.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>

namespace packark {

namespace {

std::string formatted_line(const char* format, auto... values) {
    char line[512];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

int longest_name(const Manifest& manifest) {
    std::size_t longest = 0;
    for (const Asset& asset : manifest.assets) {
        longest = std::max(longest, asset.name.size());
    }
    return static_cast<int>(longest);
}

// The comment that opens both headers.
const char* const header_comment =
    "Codes of the assets, written by packark: the first code and the number of cells of each.";

// The identifier that keeps a C header from being read twice: its file
// name, in upper case, letters and digits kept and the rest as '_'.
std::string include_guard(const std::string& header_name) {
    const std::filesystem::path path =
        std::filesystem::path(std::u8string(header_name.begin(), header_name.end()));
    const std::u8string file = path.filename().u8string();
    std::string guard = "PACKARK_";
    for (const char8_t c : file) {
        if (c >= u8'a' && c <= u8'z') {
            guard += static_cast<char>(c - u8'a' + 'A');
        } else if ((c >= u8'A' && c <= u8'Z') || (c >= u8'0' && c <= u8'9')) {
            guard += static_cast<char>(c);
        } else {
            guard += '_';
        }
    }
    return guard;
}

// The two constants of each asset, as `line` formats a name and a value.
template <typename Line>
std::string constants(const Manifest& manifest, const Build& build, Line line) {
    std::string text;
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        const std::string stem = header_identifier(asset.name);
        const std::string code = kind_info(asset.kind).code_name;
        text += line(stem + "_FIRST_" + code, first_code(manifest, build, i));
        text += line(stem + "_" + code + "S", build.cells[i]);
    }
    return text;
}

// A name as Make reads it in a rule: blanks, '#' and '$' escaped.
std::string make_name(const std::string& name) {
    std::string escaped;
    for (const char c : name) {
        if (c == ' ' || c == '\t' || c == '#') {
            escaped += '\\';
        } else if (c == '$') {
            escaped += '$';
        }
        escaped += c;
    }
    return escaped;
}

// The files a run reads, each once, in manifest order.
std::vector<std::string> inputs_of(const Manifest& manifest) {
    std::vector<std::string> inputs = {manifest.name};
    const auto add = [&](const std::string& name) {
        if (!name.empty() && std::find(inputs.begin(), inputs.end(), name) == inputs.end()) {
            inputs.push_back(name);
        }
    };
    add(manifest.tiles.base);
    for (const std::string& name : manifest.sprites.base) {
        add(name);
    }
    add(manifest.font.base);
    for (const Asset& asset : manifest.assets) {
        add(asset.image);
    }
    for (const TileMap& map : manifest.maps) {
        add(map.source);
    }
    return inputs;
}

} // namespace

std::string listing(const Manifest& manifest, const Build& build) {
    const int width = longest_name(manifest);
    std::string text;
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        const KindInfo& info = kind_info(asset.kind);
        const Extent& extent = build.placed[i];
        const CodeRange codes = codes_of(extent.start, build.cells[i],
                                         static_cast<std::int64_t>(info.format->bytes_per_cell));
        text += formatted_line("%-*s  %-10s  %5" PRId64 " to %-5" PRId64 "  bytes %7" PRId64
                               " to %-7" PRId64 "  ",
                               width, asset.name.c_str(), info.cells_noun, codes.first, codes.last,
                               extent.start, extent.start + extent.bytes - 1);
        text += asset.image + "\n";
    }
    return text;
}

std::string c_header(const Manifest& manifest, const Build& build) {
    const std::string guard = include_guard(manifest.header.c);
    std::string text = std::string("/* ") + header_comment + " */\n";
    text += "#ifndef " + guard + "\n#define " + guard + "\n\n";
    text += constants(manifest, build, [](const std::string& name, std::int64_t value) {
        return "#define " + name + " " + std::to_string(value) + "\n";
    });
    return text + "\n#endif\n";
}

std::string asm_header(const Manifest& manifest, const Build& build) {
    std::string text = std::string("; ") + header_comment + "\n";
    text += constants(manifest, build, [](const std::string& name, std::int64_t value) {
        return name + " equ " + std::to_string(value) + "\n";
    });
    return text;
}

std::string make_rule(const Manifest& manifest, std::span<const Output> outputs) {
    std::string targets;
    for (const Output& output : outputs) {
        if (output.kind != OutputKind::depfile) {
            targets += make_name(output.name) + " \\\n";
        }
    }
    const std::vector<std::string> inputs = inputs_of(manifest);
    std::string text;
    if (!targets.empty()) {
        text = targets + ":";
        for (const std::string& input : inputs) {
            text += " \\\n  " + make_name(input);
        }
        text += "\n";
    }
    for (const std::string& input : inputs) {
        text += "\n" + make_name(input) + ":\n";
    }
    return text;
}

std::vector<std::uint8_t> bytes_of_text(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace packark
