/*
 * Flattens a map's objects into one run of big-endian 16-bit words, looking up each type and
 * property by name in the caller's lists. The first value that does not fit ends the work and is
 * reported with its object's id, and `bytes` then holds the words written up to that point.
 */
#include "tiled_objects.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace kit {

namespace {

constexpr double least_word = -32768;
constexpr double most_word = 32767;

void put_word(std::vector<std::uint8_t>& bytes, long value) {
    // Going through unsigned keeps the two's complement bits: -2 becomes 0xFFFE, stored as FF then
    // FE.
    const auto word = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFFu));
}

std::uint16_t type_number(const std::string& type, std::span<const std::string> types) {
    for (std::size_t at = 0; at < types.size(); ++at) {
        if (types[at] == type) {
            return static_cast<std::uint16_t>(at + 1);
        }
    }
    return 0;
}

// The property's int, none when it is not an int of 16 signed bits; 0
// when the object has no property of the name.
std::optional<long> property_word(const TiledObject& object, const std::string& name) {
    for (const TiledTileProperty& property : object.properties) {
        if (property.name != name) {
            continue;
        }
        long number = 0;
        const std::string& text = property.value;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text must be the number: "12a" parses as 12 but stops before the end, and
        // empty text sets an error. The first property of the name decides, even if a later one
        // would fit.
        if (property.type != "int" || error != std::errc{} || end != text.data() + text.size() ||
            number < -32768 || number > 32767) {
            return std::nullopt;
        }
        return number;
    }
    return 0;
}

} // namespace

ObjectTableOutcome object_table_bytes(std::span<const TiledObject> objects,
                                      std::span<const std::string> types,
                                      std::span<const std::string> properties,
                                      std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    bytes.reserve(objects.size() * object_entry_bytes);
    for (const TiledObject& object : objects) {
        put_word(bytes, type_number(object.type, types));
        const std::pair<const char*, double> places[] = {
            {"x", object.x}, {"y", object.y}, {"width", object.width}, {"height", object.height}};
        for (const auto& [field, value] : places) {
            const double pixels = std::round(value);
            // Tested before the cast to long, which is undefined for a double that long cannot
            // hold; the negated form also catches NaN. Halves round away from zero, so 32767.4
            // passes as 32767 and 32767.5 is refused.
            if (!(pixels >= least_word && pixels <= most_word)) {
                return {ObjectTableStatus::out_of_range, object.id, field, value};
            }
            put_word(bytes, static_cast<long>(pixels));
        }
        // Runs the full three times whatever the caller names, so that each entry keeps its 16
        // bytes.
        for (std::size_t p = 0; p < most_object_properties; ++p) {
            if (p >= properties.size()) {
                put_word(bytes, 0);
                continue;
            }
            const std::optional<long> word = property_word(object, properties[p]);
            if (!word) {
                return {ObjectTableStatus::bad_property, object.id, properties[p], 0};
            }
            put_word(bytes, *word);
        }
    }
    return {};
}

} // namespace kit
