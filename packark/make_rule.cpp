// The Make rule of a run: its outputs, made from the manifest and every
// file read, and the names no escape lets into a rule.
#include "reports.h"

#include "names.h"

#include <algorithm>
#include <filesystem>

namespace packark {

namespace {

// A name as Make reads it in a rule: blanks, '#', ':', '%' and the
// wildcards escaped with a backslash, '$' doubled.
std::string make_name(const std::string& name) {
    std::string escaped;
    for (const char c : name) {
        if (c == ' ' || c == '\t' || c == '#' || c == ':' || c == '%' || c == '*' || c == '?' ||
            c == '[') {
            escaped += '\\';
        } else if (c == '$') {
            escaped += '$';
        }
        escaped += c;
    }
    return escaped;
}

// A name as Make should see it: "a/../b" is "b" and "./a" is "a", so that
// one file read under two spellings (a Tiled map's tileset beside it, an
// image named from the manifest) is one prerequisite, with the name Make
// finds when a rule elsewhere names the file.
std::string normal_name(const std::string& name) {
    const std::filesystem::path normal = kit::path_of_name(name.c_str()).lexically_normal();
    const std::u8string text = normal.generic_u8string();
    if (text.empty()) {
        return name;
    }
    return {text.begin(), text.end()};
}

// The files a run reads, each once, in manifest order (the bases, then each
// asset's image and the palette that fixes its indices, then the objects'
// JSON, then the maps), then
// those the backgrounds' Tiled maps named.
std::vector<std::string> inputs_of(const Manifest& manifest,
                                   std::span<const std::string> also_read) {
    std::vector<std::string> inputs = {normal_name(manifest.name)};
    const auto add = [&](const std::string& given) {
        if (given.empty()) {
            return;
        }
        std::string name = normal_name(given);
        if (std::find(inputs.begin(), inputs.end(), name) == inputs.end()) {
            inputs.push_back(std::move(name));
        }
    };
    for (const SpaceFiles& space : manifest.spaces) {
        for (const std::string& name : space.base) {
            add(name);
        }
    }
    for (const Asset& asset : manifest.assets) {
        add(asset.image);
        add(asset.palette_from);
    }
    for (const ObjectTable& object : manifest.objects) {
        add(object.frames);
    }
    for (const TileMap& map : manifest.maps) {
        add(map.source);
    }
    for (const TextTable& text : manifest.texts) {
        add(text.picture);
    }
    for (const std::string& name : also_read) {
        add(name);
    }
    return inputs;
}

// A character that no escape lets into a rule: a line break or another
// control character, ';', which starts a recipe, and '=', which makes the
// line an assignment.
bool make_cannot_take(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '\x7f' || c == ';' || c == '=';
}

} // namespace

std::optional<MakeNameFailure> name_make_cannot_take(const Manifest& manifest,
                                                     std::span<const Output> outputs,
                                                     std::span<const std::string> also_read) {
    std::vector<std::string> names = inputs_of(manifest, also_read);
    for (const Output& output : outputs) {
        names.push_back(output.name);
    }
    for (const std::string& name : names) {
        if (std::any_of(name.begin(), name.end(), make_cannot_take)) {
            return MakeNameFailure{name};
        }
    }
    return std::nullopt;
}

std::string make_rule(const Manifest& manifest, std::span<const Output> outputs,
                      std::span<const std::string> also_read) {
    std::string targets;
    for (const Output& output : outputs) {
        if (output.kind != OutputKind::depfile) {
            targets += make_name(output.name) + " \\\n";
        }
    }
    const std::vector<std::string> inputs = inputs_of(manifest, also_read);
    std::string text;
    if (!targets.empty()) {
        text = targets + ":";
        for (const std::string& input : inputs) {
            text += " \\\n  " + make_name(input);
        }
        text += "\n";
    }
    for (const std::string& input : inputs) {
        text += '\n';
        text += make_name(input) + ":\n";
    }
    return text;
}

} // namespace packark
