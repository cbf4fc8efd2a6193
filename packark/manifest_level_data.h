// A background's level data from its Tiled map: the attributes file, a
// byte a cell from a tile property, and the objects file of its object
// layers, as scenark writes them.
#pragma once

#include "manifest_values.h"

namespace packark {

// Reads a [[background]] table's `layer`, or its `layers` and their
// `outputs` (then in place of `output`, which is read here too).
void read_layers(Reader& reader, const toml::table& table, std::string_view label,
                 Background& background);

// Reads a [[background]] table's `attributes` and `objects` tables into
// `background`.
void read_level_data(Reader& reader, const toml::table& table, Background& background);

} // namespace packark
