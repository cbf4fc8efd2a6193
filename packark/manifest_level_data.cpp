/*
 * Fills a Background from the parts of its table that concern tile layers and level data.
 * read_layers settles which layers are converted and which file each map goes to; read_level_data
 * passes the attributes and objects tables on to a function of their own. Lists of names go
 * through names_of, which gives the whole list or nothing. Reading goes on after a refusal is
 * noted, so a field may be left empty by one.
 */
#include "manifest_level_data.h"

#include "tiled_objects.h"

#include <algorithm>
#include <optional>
#include <string>

namespace packark {

namespace {

// A list of at most `most` distinct names that are not empty under `key`;
// empty when the key is absent or its value refused.
std::vector<std::string> names_of(Reader& reader, const toml::table& table, std::string_view key,
                                  std::size_t most, std::string_view expected) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return {};
    }
    const toml::array* array = node->as_array();
    // The size is tested first, so an oversized list is refused before the search below, whose
    // cost grows with the square of the length.
    if (array == nullptr || array->size() > most) {
        note_wrong_type(reader, *node, key, expected);
        return {};
    }
    std::vector<std::string> names;
    for (const toml::node& element : *array) {
        const std::optional<std::string> name =
            element.is_string() ? element.value<std::string>() : std::nullopt;
        // One bad element drops the whole list, so callers get no partial one: "a", "b", "a" fails
        // at the third element and gives an empty result.
        if (!name || name->empty() || name->find('\0') != std::string::npos ||
            std::find(names.begin(), names.end(), *name) != names.end()) {
            note_wrong_type(reader, *node, key, expected);
            return {};
        }
        names.push_back(*name);
    }
    return names;
}

void read_attributes(Reader& reader, const toml::table& table, Background& background) {
    constexpr std::string_view label = "[[background]] attributes";
    check_keys(reader, table, {"property", "output"}, label);
    background.attributes = file_name(reader, table, "output", label, true);
    const toml::node* property = table.get("property");
    // An absent key has no node of its own, so the refusal takes the table's line.
    if (property == nullptr) {
        note(reader,
             {ManifestProblem::missing_key, line_of(table), "property", std::string(label)});
        return;
    }
    background.property = string_of(reader, *property, "property").value_or("");
    if (background.property.empty() || background.property.find('\0') != std::string::npos) {
        note_wrong_type(reader, *property, "property", "a tile property's name");
    }
}

void read_objects(Reader& reader, const toml::table& table, Background& background) {
    constexpr std::string_view label = "[[background]] objects";
    check_keys(reader, table, {"output", "types", "properties"}, label);
    background.objects = file_name(reader, table, "output", label, true);
    // types and properties may each be absent or an empty list: names_of gives an empty vector for
    // both, without a refusal.
    background.object_types = names_of(reader, table, "types", 65535, "a list of distinct names");
    background.object_properties =
        names_of(reader, table, "properties", kit::most_object_properties,
                 "a list of at most 3 distinct names");
}

} // namespace

void read_layers(Reader& reader, const toml::table& table, std::string_view label,
                 Background& background) {
    if (const toml::node* layer = table.get("layer")) {
        background.layer = string_of(reader, *layer, "layer").value_or("");
    }
    const toml::node* layers = table.get("layers");
    const toml::node* outputs = table.get("outputs");
    // Without layers there is a single map, which goes to output; outputs would have no layers to
    // match, so its presence is refused.
    if (layers == nullptr) {
        background.output = file_name(reader, table, "output", label, true);
        if (outputs != nullptr) {
            note(reader, {ManifestProblem::outputs_alone, line_of(*outputs), {}});
        }
        return;
    }
    // Asks the table for the key, since background.layer is also empty when the value was refused.
    if (table.get("layer") != nullptr) {
        note(reader, {ManifestProblem::layer_and_layers, line_of(*layers), {}});
    }
    if (table.get("output") != nullptr && outputs != nullptr) {
        note(reader, {ManifestProblem::two_outputs, line_of(*outputs), {}});
    }
    constexpr std::string_view layer_names = "a list of distinct layer names";
    background.layers = names_of(reader, table, "layers", 65535, layer_names);
    // names_of takes an empty list without a note, so it is refused here. A value that is not a
    // list gives a null as_array() and was noted there already.
    if (layers->as_array() != nullptr && layers->as_array()->empty()) {
        note_wrong_type(reader, *layers, "layers", layer_names);
    }
    if (outputs == nullptr) {
        note(reader, {ManifestProblem::missing_key, line_of(table), "outputs", std::string(label)});
        return;
    }
    // A refused or empty layers leaves no names, and the floor of 1 keeps the message from asking
    // for 0 files. Three layers give "a list of 3 file names, one for each of layers".
    const std::size_t count = std::max<std::size_t>(background.layers.size(), 1);
    const std::string expected = "a list of " + std::to_string(count) +
                                 (count == 1 ? " file name" : " file names") +
                                 ", one for each of layers";
    std::vector<std::string> names = file_names(reader, table, "outputs", count, expected);
    // The first file goes to output, as for a single layer, and the others to more_outputs, so
    // more_outputs[i] belongs to layers[i + 1]. The test also guards front(), which is undefined
    // on an empty vector.
    if (!names.empty()) {
        background.output = names.front();
        background.more_outputs.assign(names.begin() + 1, names.end());
    }
}

// Both tables are optional: an absent key leaves its fields as they were, and so does a value for
// which table_of gives null.
void read_level_data(Reader& reader, const toml::table& table, Background& background) {
    if (const toml::node* node = table.get("attributes")) {
        if (const toml::table* attributes = table_of(reader, *node, "attributes")) {
            read_attributes(reader, *attributes, background);
        }
    }
    if (const toml::node* node = table.get("objects")) {
        if (const toml::table* objects = table_of(reader, *node, "objects")) {
            read_objects(reader, *objects, background);
        }
    }
}

} // namespace packark
