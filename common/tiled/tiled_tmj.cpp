// Tiled's JSON files: the map (.tmj) and the tileset (.tsj). The document is
// built within the readers' bound, and every field is read through the
// checks of its type, so that a file of the wrong shape is refused and never
// throws (but for memory that cannot be had).
#include "tiled_layers.h"
#include "tiled_map.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace kit {

namespace {

using Json = nlohmann::json;

// Here the outcome's detail names the field or object at fault, not the value it held.
TiledOutcome malformed(const char* field) {
    return {TiledStatus::malformed, field};
}

// The most the document's structures take for each thing the parser reads,
// on a 64-bit system: a value in its array or object (with room for the
// array's growth), an array's or object's own allocation, an object's
// member (its node and key) and a string's allocation, each besides its
// characters.
constexpr std::uint64_t value_cost = 48;
constexpr std::uint64_t container_cost = 64;
constexpr std::uint64_t member_cost = 96;
constexpr std::uint64_t string_cost = 48;

// Builds the document as nlohmann-json's own builder does, counting what it
// takes as it goes, and stops the parse once the file would take more than
// tiled_structure_limit bytes or nest deeper than tiled_depth_limit.
class BoundedBuilder {
  public:
    explicit BoundedBuilder(Json& document) : builder_(document, false) {}

    bool over_limits() const { return over_; }

    bool null() { return spend(value_cost) && builder_.null(); }
    bool boolean(bool value) { return spend(value_cost) && builder_.boolean(value); }
    bool number_integer(Json::number_integer_t value) {
        return spend(value_cost) && builder_.number_integer(value);
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        return spend(value_cost) && builder_.number_unsigned(value);
    }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return spend(value_cost) && builder_.number_float(value, text);
    }
    bool string(Json::string_t& value) {
        return spend(value_cost + string_cost + value.size()) && builder_.string(value);
    }
    bool binary(Json::binary_t& value) {
        return spend(value_cost + string_cost + value.size()) && builder_.binary(value);
    }
    bool key(Json::string_t& value) {
        return spend(member_cost + value.size()) && builder_.key(value);
    }
    bool start_object(std::size_t length) { return enter() && builder_.start_object(length); }
    bool end_object() {
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t length) { return enter() && builder_.start_array(length); }
    bool end_array() {
        --depth_;
        return builder_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& error) {
        return builder_.parse_error(at, token, error);
    }

  private:
    bool spend(std::uint64_t bytes) {
        spent_ += bytes;
        over_ = over_ || spent_ > tiled_structure_limit;
        return !over_;
    }
    bool enter() {
        ++depth_;
        over_ = over_ || depth_ > tiled_depth_limit;
        return !over_ && spend(value_cost + container_cost);
    }

    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    std::uint64_t spent_ = 0;
    int depth_ = 0;
    bool over_ = false;
};

TiledOutcome parse(std::span<const std::uint8_t> file, Json& document) {
    BoundedBuilder builder(document);
    const bool parsed = Json::sax_parse(file.begin(), file.end(), &builder);
    if (builder.over_limits()) {
        document = nullptr;
        return {TiledStatus::too_large, {}};
    }
    if (!parsed || !document.is_object()) {
        return {TiledStatus::malformed, {}};
    }
    return {};
}

// The integer field `key` of the object, `fallback` when it is missing;
// false when it is there and not an integer of the int range.
bool read_int(const Json& object, const char* key, int fallback, int& value) {
    const auto found = object.find(key);
    if (found == object.end()) {
        value = fallback;
        return true;
    }
    // A number written with a fraction, such as 8.0, is stored as floating point and refused.
    if (!found->is_number_integer()) {
        return false;
    }
    const auto number = found->get<std::int64_t>();
    // Compared while still 64 bits wide: 4294967304 cut to 32 bits would pass as 8.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

// The string field `key`, empty when it is missing; false when it is not a
// string.
bool read_string(const Json& object, const char* key, std::string& value) {
    const auto found = object.find(key);
    if (found == object.end()) {
        value.clear();
        return true;
    }
    if (!found->is_string()) {
        return false;
    }
    value = found->get<std::string>();
    return true;
}

// A property's value as text: an int's digits, a bool's word, a string
// itself; empty for any other value.
std::string property_text(const Json& value) {
    if (value.is_boolean()) {
        return value.get<bool>() ? "true" : "false";
    }
    if (value.is_number_integer()) {
        return value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                          : std::to_string(value.get<std::int64_t>());
    }
    return value.is_string() ? value.get<std::string>() : std::string();
}

// The properties in the object's "properties", each given `tile`; what is
// not of their shape is passed over, as Tiled passes it over.
void read_properties(const Json& object, std::uint32_t tile,
                     std::vector<TiledTileProperty>& found) {
    const auto properties = object.find("properties");
    if (properties == object.end() || !properties->is_array()) {
        return;
    }
    for (const Json& property : *properties) {
        TiledTileProperty read{tile, {}, {}, {}};
        if (!property.is_object() || !read_string(property, "name", read.name) ||
            !read_string(property, "type", read.type)) {
            continue;
        }
        if (read.type.empty()) {
            read.type = "string";
        }
        if (const auto value = property.find("value"); value != property.end()) {
            read.value = property_text(*value);
        }
        found.push_back(std::move(read));
    }
}

// The properties of the tileset's tiles, in "tiles"; what is not of their
// shape is passed over, as Tiled passes it over.
void read_tile_properties(const Json& object, std::vector<TiledTileProperty>& found) {
    found.clear();
    const auto tiles = object.find("tiles");
    if (tiles == object.end() || !tiles->is_array()) {
        return;
    }
    for (const Json& tile : *tiles) {
        int id = 0;
        if (!tile.is_object() || !read_int(tile, "id", 0, id) || id < 0) {
            continue;
        }
        read_properties(tile, static_cast<std::uint32_t>(id), found);
    }
}

TiledOutcome read_tileset_object(const Json& object, TiledTileset& tileset) {
    if (!read_int(object, "tilewidth", 0, tileset.tile_width) ||
        !read_int(object, "tileheight", 0, tileset.tile_height) ||
        !read_int(object, "columns", 0, tileset.columns) ||
        !read_int(object, "tilecount", 0, tileset.tile_count) ||
        !read_int(object, "margin", 0, tileset.margin) ||
        !read_int(object, "spacing", 0, tileset.spacing) ||
        !read_string(object, "image", tileset.image)) {
        return malformed("tileset");
    }
    tileset.transparent_colour.reset();
    std::string text;
    if (!read_string(object, "transparentcolor", text)) {
        return malformed("transparentcolor");
    }
    if (!text.empty()) {
        std::uint32_t colour = 0;
        if (!read_rgb_colour(text, colour)) {
            return malformed("transparentcolor");
        }
        tileset.transparent_colour = colour;
    }
    read_tile_properties(object, tileset.properties);
    return check_tileset(tileset);
}

TiledOutcome read_number_array(const Json& data, std::size_t count,
                               std::vector<std::uint32_t>& cells) {
    // The length is settled before anything is stored, so a successful read yields exactly `count`
    // numbers. The caller has already made sure that `data` is an array.
    if (data.size() != count) {
        return {TiledStatus::bad_data, {}};
    }
    cells.clear();
    for (const Json& number : data) {
        // The parser stores integers without a minus sign as unsigned, so negative and fractional
        // numbers fail here. The limit is the full 32 bits because flips use the top ones:
        // 2147483653 is tile 5 flipped horizontally.
        if (!number.is_number_unsigned() ||
            number.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            return {TiledStatus::bad_data, {}};
        }
        cells.push_back(static_cast<std::uint32_t>(number.get<std::uint64_t>()));
    }
    return {};
}

TiledOutcome read_data(const Json& layer, std::size_t count, std::vector<std::uint32_t>& cells) {
    std::string encoding;
    std::string compression;
    if (!read_string(layer, "encoding", encoding) ||
        !read_string(layer, "compression", compression)) {
        return malformed("layer");
    }
    // Looked for before `data`, so that a layer stored in chunks is reported as infinite rather
    // than as lacking data.
    if (layer.contains("chunks")) {
        return {TiledStatus::infinite, {}};
    }
    const auto data = layer.find("data");
    if (data == layer.end()) {
        return {TiledStatus::bad_data, {}};
    }
    // In JSON, plain numbers come as an array and not as CSV text, so decode_csv is not used here.
    if ((encoding.empty() || encoding == "csv") && compression.empty() && data->is_array()) {
        return read_number_array(*data, count, cells);
    }
    if (encoding == "base64" && data->is_string()) {
        // Borrows the string held in the document instead of copying what may be a long text.
        return decode_base64_cells(data->get_ref<const std::string&>(), compression, count, cells);
    }
    // A known encoding whose data did not fit the cases above: "csv" with a string for data, for
    // example, ends as bad_data.
    if (encoding.empty() || encoding == "csv" || encoding == "base64") {
        return compression.empty() || encoding != "base64"
                   ? TiledOutcome{TiledStatus::bad_data, {}}
                   : TiledOutcome{TiledStatus::unknown_encoding, "base64/" + compression};
    }
    return {TiledStatus::unknown_encoding, encoding};
}

// A number field, 0 when missing or not a number (as Tiled reads it).
double number_or(const Json& object, const char* key, double fallback) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<double>() : fallback;
}

double number_or_zero(const Json& object, const char* key) {
    return number_or(object, key, 0.0);
}

// The layers of `parent`'s "layers", a group's in its place, each with its
// groups' visibility and offset; `nodes` holds their objects by
// TiledLayer::node. What is not a layer object is passed over.
void list_layers(const Json& parent, const TiledLayer& around, std::vector<TiledLayer>& layers,
                 std::vector<const Json*>& nodes) {
    const auto children = parent.find("layers");
    if (children == parent.end() || !children->is_array()) {
        return;
    }
    for (const Json& child : *children) {
        std::string kind;
        TiledLayer layer;
        if (!child.is_object() || !read_string(child, "type", kind)) {
            continue;
        }
        if (!read_string(child, "name", layer.name)) {
            layer.name.clear();
        }
        const auto visible = child.find("visible");
        layer.tiles = kind == "tilelayer";
        layer.visible = around.visible &&
                        (visible == child.end() || !visible->is_boolean() || visible->get<bool>());
        layer.offset_x = around.offset_x + number_or_zero(child, "offsetx");
        layer.offset_y = around.offset_y + number_or_zero(child, "offsety");
        std::string tint;
        if (!read_string(child, "tintcolor", tint)) {
            tint.clear();
        }
        apply_group(around, number_or(child, "parallaxx", 1.0), number_or(child, "parallaxy", 1.0),
                    number_or(child, "opacity", 1.0), tint, layer);
        if (kind == "group") {
            list_layers(child, layer, layers, nodes);
            continue;
        }
        layer.node = nodes.size();
        nodes.push_back(&child);
        layers.push_back(std::move(layer));
    }
}

// The objects of every object layer, in the layers' order, each placed by
// its layer's offset. An object's class is its "class", else its "type".
void read_objects(std::span<const TiledLayer> layers, std::span<const Json* const> nodes,
                  TiledMap& map) {
    std::vector<TiledObject>& objects = map.objects;
    objects.clear();
    map.object_layers.clear();
    for (const TiledLayer& layer : layers) {
        const Json& group = *nodes[layer.node];
        std::string kind;
        if (layer.tiles || !read_string(group, "type", kind) || kind != "objectgroup") {
            continue;
        }
        map.object_layers.push_back(layer.name);
        const auto found = group.find("objects");
        if (found == group.end() || !found->is_array()) {
            continue;
        }
        for (const Json& object : *found) {
            if (!object.is_object()) {
                continue;
            }
            TiledObject read;
            if (!read_int(object, "id", 0, read.id)) {
                read.id = 0;
            }
            if (!read_string(object, "class", read.type) || read.type.empty()) {
                if (!read_string(object, "type", read.type)) {
                    read.type.clear();
                }
            }
            const auto point = object.find("point");
            const bool is_point =
                point != object.end() && point->is_boolean() && point->get<bool>();
            read.x = layer.offset_x + number_or_zero(object, "x");
            read.y = layer.offset_y + number_or_zero(object, "y");
            read.width = is_point ? 0.0 : number_or_zero(object, "width");
            read.height = is_point ? 0.0 : number_or_zero(object, "height");
            read_properties(object, 0, read.properties);
            objects.push_back(std::move(read));
        }
    }
}

TiledOutcome read_map_object(const Json& root, std::string_view wanted, TiledMap& map) {
    std::string type;
    std::string orientation;
    if (!read_string(root, "type", type) || !read_string(root, "orientation", orientation)) {
        return malformed("map");
    }
    if (!type.empty() && type != "map") {
        return {TiledStatus::not_a_map, type};
    }
    if (orientation.empty()) {
        return {TiledStatus::no_orientation, {}};
    }
    if (orientation != "orthogonal") {
        return {TiledStatus::not_orthogonal, orientation};
    }
    if (const auto infinite = root.find("infinite");
        infinite != root.end() && (!infinite->is_boolean() || infinite->get<bool>())) {
        return {TiledStatus::infinite, {}};
    }
    int tile_width = 0;
    int tile_height = 0;
    if (!read_int(root, "tilewidth", 0, tile_width) ||
        !read_int(root, "tileheight", 0, tile_height)) {
        return malformed("map");
    }
    if (tile_width != tiled_tile_size || tile_height != tiled_tile_size) {
        return {TiledStatus::wrong_tile_size,
                std::to_string(tile_width) + "x" + std::to_string(tile_height)};
    }
    std::vector<TiledLayer> layers;
    std::vector<const Json*> nodes;
    list_layers(root, TiledLayer{}, layers, nodes);
    std::size_t chosen = 0;
    if (TiledOutcome found = choose_tile_layer(layers, wanted, chosen);
        found.status != TiledStatus::read) {
        return found;
    }
    map.layer = layers[chosen].name;
    map.other_layers = other_layer_names(layers, chosen);
    read_objects(layers, nodes, map);
    const Json* layer = nodes[layers[chosen].node];
    if (!read_int(*layer, "width", 0, map.width) || !read_int(*layer, "height", 0, map.height)) {
        return malformed("layer");
    }
    if (TiledOutcome checked = check_map(map); checked.status != TiledStatus::read) {
        return checked;
    }
    const auto count = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
    if (TiledOutcome data = read_data(*layer, count, map.cells); data.status != TiledStatus::read) {
        return data;
    }
    const auto tilesets = root.find("tilesets");
    if (tilesets == root.end() || !tilesets->is_array() || tilesets->size() != 1) {
        const std::size_t found =
            tilesets != root.end() && tilesets->is_array() ? tilesets->size() : 0;
        return {TiledStatus::tileset_count, std::to_string(found)};
    }
    const Json& tileset = tilesets->front();
    int first_gid = 1;
    if (!tileset.is_object() || !read_int(tileset, "firstgid", 1, first_gid) || first_gid < 1 ||
        !read_string(tileset, "source", map.tileset.source)) {
        return malformed("tileset");
    }
    map.tileset.first_gid = static_cast<std::uint32_t>(first_gid);
    if (map.tileset.source.find('\0') != std::string::npos) {
        return {TiledStatus::nul_in_name, {}};
    }
    if (!map.tileset.source.empty()) {
        return {};
    }
    return read_tileset_object(tileset, map.tileset);
}

} // namespace

TiledOutcome read_tmj(std::span<const std::uint8_t> file, TiledMap& map, std::string_view layer) {
    Json document;
    if (TiledOutcome parsed = parse(file, document); parsed.status != TiledStatus::read) {
        return parsed;
    }
    return read_map_object(document, layer, map);
}

TiledOutcome read_tsj(std::span<const std::uint8_t> file, TiledTileset& tileset) {
    Json document;
    if (TiledOutcome parsed = parse(file, document); parsed.status != TiledStatus::read) {
        return parsed;
    }
    std::string type;
    if (!read_string(document, "type", type)) {
        return malformed("tileset");
    }
    // A map handed in as a tileset ends here, as not_a_map with "map" for the detail.
    if (!type.empty() && type != "tileset") {
        return {TiledStatus::not_a_map, type};
    }
    return read_tileset_object(document, tileset);
}

} // namespace kit
