// The [[object]] tables of a manifest: each a sheet whose frames are cut
// into sprites placed with the other sprite assets, and the Objects file of
// its frames' sprite entries.
#pragma once

#include "manifest_values.h"

namespace packark {

// Reads every [[object]] table: its sprites are an asset of the sprite
// space, listed after the [sprites] table's own.
void read_objects(Reader& reader, const toml::node& node);

} // namespace packark
