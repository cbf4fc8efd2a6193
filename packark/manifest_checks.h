// The checks of a manifest once every table is read: the names of its
// assets, in the manifest and in the header, and the assets its maps name.
#pragma once

#include "manifest_values.h"

namespace packark {

// Notes the refusal of an asset whose name an earlier one took, of two
// names that give one identifier in the header, and of a map whose offset
// names no asset.
void check_references(Reader& reader);

} // namespace packark
