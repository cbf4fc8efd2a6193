// Tiled's XML files: the map (.tmx) and the tileset (.tsx), parsed by pugixml
// once the file's bytes show that its document stays within the readers'
// bound.
#include "tiled_layers.h"
#include "tiled_map.h"

#include <pugixml.hpp>

#include <string_view>

namespace kit {

namespace {

// The most pugixml's document takes for a node (an element, or the text
// between two tags) and for an attribute, on a 64-bit system.
constexpr std::uint64_t node_cost = 64;
constexpr std::uint64_t attribute_cost = 40;

// What parsing the file can take at most in pugixml's structures: every
// '<' may start a node, every run of text that is not blank between a '>'
// and a '<' may be one, and every '=' may end an attribute's name. pugixml
// parses nesting of any depth without recursion, so only the count tells.
std::uint64_t most_structure_bytes(std::span<const std::uint8_t> file) {
    std::uint64_t bytes = node_cost; // the document itself
    bool text = false;
    for (const std::uint8_t byte : file) {
        if (byte == '<') {
            bytes += node_cost + (text ? node_cost : 0);
            text = false;
        } else if (byte == '=') {
            bytes += attribute_cost;
        } else if (byte == '>') {
            text = false;
        } else if (byte != ' ' && byte != '\t' && byte != '\n' && byte != '\r') {
            text = true;
        }
    }
    return bytes + (text ? node_cost : 0);
}

// Whether the text holds a character reference to character 0 ("&#0;",
// "&#x00;"), which XML does not allow and pugixml would read as the end of
// the name or value that holds it.
bool refers_to_nul(std::span<const std::uint8_t> file) {
    for (std::size_t at = 0; at + 3 < file.size(); ++at) {
        if (file[at] != '&' || file[at + 1] != '#') {
            continue;
        }
        std::size_t i = at + 2;
        const bool hex = file[i] == 'x';
        i += hex ? 1 : 0;
        const std::size_t digits = i;
        while (i < file.size() && file[i] == '0') {
            ++i;
        }
        if (i > digits && i < file.size() && file[i] == ';') {
            return true;
        }
    }
    return false;
}

TiledOutcome parse(std::span<const std::uint8_t> file, pugi::xml_document& document) {
    if (most_structure_bytes(file) > tiled_structure_limit) {
        return {TiledStatus::too_large, {}};
    }
    if (refers_to_nul(file)) {
        return {TiledStatus::nul_in_name, {}};
    }
    const pugi::xml_parse_result parsed = document.load_buffer(file.data(), file.size());
    if (parsed.status == pugi::status_out_of_memory) {
        return {TiledStatus::out_of_memory, {}};
    }
    if (!parsed) {
        return {TiledStatus::malformed, parsed.description()};
    }
    return {};
}

std::vector<TiledTileProperty> read_properties(const pugi::xml_node& element, std::uint32_t tile) {
    std::vector<TiledTileProperty> found;
    for (const pugi::xml_node& property : element.child("properties").children("property")) {
        const pugi::xml_attribute type = property.attribute("type");
        found.push_back({tile, property.attribute("name").as_string(),
                         type.empty() ? "string" : type.as_string(),
                         property.attribute("value").as_string()});
    }
    return found;
}

// The objects of every object layer, in the layers' order, each placed by
// its layer's offset. An object's class is its `class`, else its `type`.
void read_objects(std::span<const TiledLayer> layers, std::span<const pugi::xml_node> nodes,
                  TiledMap& map) {
    std::vector<TiledObject>& objects = map.objects;
    objects.clear();
    map.object_layers.clear();
    for (const TiledLayer& layer : layers) {
        const pugi::xml_node group = nodes[layer.node];
        if (layer.tiles || std::string_view(group.name()) != "objectgroup") {
            continue;
        }
        map.object_layers.push_back(layer.name);
        for (const pugi::xml_node& object : group.children("object")) {
            const pugi::xml_attribute type = object.attribute("class");
            objects.push_back(
                {object.attribute("id").as_int(),
                 type.empty() ? object.attribute("type").as_string() : type.as_string(),
                 layer.offset_x + object.attribute("x").as_double(),
                 layer.offset_y + object.attribute("y").as_double(),
                 object.child("point") ? 0.0 : object.attribute("width").as_double(),
                 object.child("point") ? 0.0 : object.attribute("height").as_double(),
                 read_properties(object, 0)});
        }
    }
}

// The properties of the tileset's tiles; a property of no type is a
// string, as Tiled writes one.
void read_tile_properties(const pugi::xml_node& element, std::vector<TiledTileProperty>& found) {
    found.clear();
    for (const pugi::xml_node& tile : element.children("tile")) {
        const std::uint32_t id = tile.attribute("id").as_uint();
        std::vector<TiledTileProperty> properties = read_properties(tile, id);
        found.insert(found.end(), properties.begin(), properties.end());
    }
}

// The tileset element's own fields; first_gid and source are the map's.
TiledOutcome read_tileset_element(const pugi::xml_node& element, TiledTileset& tileset) {
    tileset.tile_width = element.attribute("tilewidth").as_int();
    tileset.tile_height = element.attribute("tileheight").as_int();
    tileset.columns = element.attribute("columns").as_int();
    tileset.tile_count = element.attribute("tilecount").as_int();
    tileset.margin = element.attribute("margin").as_int();
    tileset.spacing = element.attribute("spacing").as_int();
    const pugi::xml_node image = element.child("image");
    tileset.image = image.attribute("source").as_string();
    tileset.transparent_colour.reset();
    if (const pugi::xml_attribute trans = image.attribute("trans");
        !trans.empty() && *trans.value() != '\0') {
        std::uint32_t colour = 0;
        if (!read_rgb_colour(trans.as_string(), colour)) {
            return {TiledStatus::malformed, "trans"};
        }
        tileset.transparent_colour = colour;
    }
    read_tile_properties(element, tileset.properties);
    return check_tileset(tileset);
}

// Cells as <tile gid="..."/> elements, Tiled's oldest layout.
TiledOutcome read_tile_elements(const pugi::xml_node& data, std::size_t count,
                                std::vector<std::uint32_t>& cells) {
    cells.clear();
    for (const pugi::xml_node& tile : data.children("tile")) {
        // Stops at the first element too many, so `cells` never grows past `count`; too few are
        // caught after the loop.
        if (cells.size() == count) {
            return {TiledStatus::bad_data, {}};
        }
        // A tile without a gid reads as 0, the empty cell. Reading it as unsigned keeps the flip
        // in bit 31.
        cells.push_back(tile.attribute("gid").as_uint());
    }
    return cells.size() == count ? TiledOutcome{} : TiledOutcome{TiledStatus::bad_data, {}};
}

TiledOutcome read_data(const pugi::xml_node& data, std::size_t count,
                       std::vector<std::uint32_t>& cells) {
    // Both views point into the document's own text and are valid only while it lives.
    const std::string_view encoding = data.attribute("encoding").as_string();
    const std::string_view compression = data.attribute("compression").as_string();
    // Comes first because a chunked layer may name any encoding, and its numbers lie inside the
    // chunks rather than directly under `data`.
    if (data.child("chunk")) {
        return {TiledStatus::infinite, {}};
    }
    if (encoding == "csv" && compression.empty()) {
        return decode_csv(data.child_value(), count, cells);
    }
    if (encoding == "base64") {
        return decode_base64_cells(data.child_value(), compression, count, cells);
    }
    // A layer without a data element also arrives here, as a null node: it has no tile elements,
    // so the count does not match and it ends as bad_data.
    if (encoding.empty() && compression.empty()) {
        return read_tile_elements(data, count, cells);
    }
    // The slash appears only with a compression: CSV marked as zlib gives "csv/zlib".
    return {TiledStatus::unknown_encoding,
            std::string(encoding) + (compression.empty() ? "" : "/") + std::string(compression)};
}

// The layers under `parent`, a group's in its place, each with its groups'
// visibility and offset; `nodes` holds their elements by TiledLayer::node.
void list_layers(const pugi::xml_node& parent, const TiledLayer& around,
                 std::vector<TiledLayer>& layers, std::vector<pugi::xml_node>& nodes) {
    for (const pugi::xml_node& child : parent.children()) {
        const std::string_view kind = child.name();
        if (kind != "layer" && kind != "objectgroup" && kind != "imagelayer" && kind != "group") {
            continue;
        }
        TiledLayer layer;
        layer.name = child.attribute("name").as_string();
        layer.tiles = kind == "layer";
        layer.visible = around.visible && child.attribute("visible").as_int(1) != 0;
        layer.offset_x = around.offset_x + child.attribute("offsetx").as_double();
        layer.offset_y = around.offset_y + child.attribute("offsety").as_double();
        apply_group(around, child.attribute("parallaxx").as_double(1.0),
                    child.attribute("parallaxy").as_double(1.0),
                    child.attribute("opacity").as_double(1.0),
                    child.attribute("tintcolor").as_string(), layer);
        if (kind == "group") {
            list_layers(child, layer, layers, nodes);
            continue;
        }
        layer.node = nodes.size();
        nodes.push_back(child);
        layers.push_back(std::move(layer));
    }
}

TiledOutcome read_map_element(const pugi::xml_node& root, std::string_view wanted, TiledMap& map) {
    const std::string_view orientation = root.attribute("orientation").as_string();
    if (orientation.empty()) {
        return {TiledStatus::no_orientation, {}};
    }
    if (orientation != "orthogonal") {
        return {TiledStatus::not_orthogonal, std::string(orientation)};
    }
    if (root.attribute("infinite").as_int() != 0) {
        return {TiledStatus::infinite, {}};
    }
    const int tile_width = root.attribute("tilewidth").as_int();
    const int tile_height = root.attribute("tileheight").as_int();
    if (tile_width != tiled_tile_size || tile_height != tiled_tile_size) {
        return {TiledStatus::wrong_tile_size,
                std::to_string(tile_width) + "x" + std::to_string(tile_height)};
    }
    std::vector<TiledLayer> layers;
    std::vector<pugi::xml_node> nodes;
    list_layers(root, TiledLayer{}, layers, nodes);
    std::size_t chosen = 0;
    if (TiledOutcome found = choose_tile_layer(layers, wanted, chosen);
        found.status != TiledStatus::read) {
        return found;
    }
    map.layer = layers[chosen].name;
    map.other_layers = other_layer_names(layers, chosen);
    read_objects(layers, nodes, map);
    const pugi::xml_node layer = nodes[layers[chosen].node];
    map.width = layer.attribute("width").as_int();
    map.height = layer.attribute("height").as_int();
    if (TiledOutcome checked = check_map(map); checked.status != TiledStatus::read) {
        return checked;
    }
    const auto count = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
    if (TiledOutcome data = read_data(layer.child("data"), count, map.cells);
        data.status != TiledStatus::read) {
        return data;
    }
    const auto tilesets = root.children("tileset");
    const auto tileset_count = std::distance(tilesets.begin(), tilesets.end());
    if (tileset_count != 1) {
        return {TiledStatus::tileset_count, std::to_string(tileset_count)};
    }
    const pugi::xml_node tileset = root.child("tileset");
    map.tileset.first_gid = tileset.attribute("firstgid").as_uint(1);
    map.tileset.source = tileset.attribute("source").as_string();
    if (!map.tileset.source.empty()) {
        return {};
    }
    return read_tileset_element(tileset, map.tileset);
}

} // namespace

TiledOutcome read_tmx(std::span<const std::uint8_t> file, TiledMap& map, std::string_view layer) {
    pugi::xml_document document;
    if (TiledOutcome parsed = parse(file, document); parsed.status != TiledStatus::read) {
        return parsed;
    }
    const pugi::xml_node root = document.child("map");
    if (!root) {
        return {TiledStatus::not_a_map, document.first_child().name()};
    }
    return read_map_element(root, layer, map);
}

TiledOutcome read_tsx(std::span<const std::uint8_t> file, TiledTileset& tileset) {
    pugi::xml_document document;
    if (TiledOutcome parsed = parse(file, document); parsed.status != TiledStatus::read) {
        return parsed;
    }
    const pugi::xml_node root = document.child("tileset");
    // The root alone decides: a map with an embedded tileset is refused too, because only the
    // document's direct children are searched.
    if (!root) {
        return {TiledStatus::not_a_map, document.first_child().name()};
    }
    return read_tileset_element(root, tileset);
}

} // namespace kit
