// The [[text]] tables of a manifest: text-layer maps of a picture or of
// lines of text, shown by the set's font.
#pragma once

#include "manifest_values.h"

namespace packark {

// Reads the [[text]] tables into the manifest's texts; a manifest with
// one needs a [font] table, read before.
void read_texts(Reader& reader, const toml::node& node);

} // namespace packark
