// The texts a run writes besides the ROMs: the listing of where each asset
// went, the C and assembler headers of their codes, and the Make rule of the
// outputs and what they are made from.
#pragma once

#include "build.h"
#include "manifest.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace packark {

// One line an asset: its name, its kind, its first and last code, its bytes
// in its space and its image.
std::string listing(const Manifest& manifest, const Build& build);

// "#define HUD_FIRST_TILE 128" and "#define HUD_TILES 32" for each asset,
// inside an include guard made from the header's file name.
std::string c_header(const Manifest& manifest, const Build& build);

// "HUD_FIRST_TILE equ 128" and "HUD_TILES equ 32" for each asset.
std::string asm_header(const Manifest& manifest, const Build& build);

// A Make rule whose targets are every output but the rule's own file and
// whose prerequisites are the manifest and every file read, each also given
// an empty rule so that a file taken out of the manifest stops nothing.
std::string make_rule(const Manifest& manifest, std::span<const Output> outputs);

// The bytes of a text, to write.
std::vector<std::uint8_t> bytes_of_text(const std::string& text);

} // namespace packark
