// Which way up the kit stores cells. The board's chips hold a cell top row
// first, leftmost pixel first; "flipped" cells are stored turned by 180
// degrees (rows from the bottom, pixels from the right), so that they show
// upright on a screen the game runs flipped (the board's flip-screen bit,
// which turns every layer and the sprites by 180 degrees). "flipped" is the
// kit's first layout and stays its default; "upright" cells show as drawn
// on a screen that is not flipped.
#pragma once

#include "cell_kind.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kit {

enum class Orientation { flipped, upright };

// Every orientation, in the order the kit lists them.
inline constexpr std::array orientations = {Orientation::flipped, Orientation::upright};

// "flipped" or "upright"; none for another word.
std::optional<Orientation> orientation_named(std::string_view name);

const char* orientation_name(Orientation orientation);

// Encodes one cell of the kind's pixels (cell_pixels(kind) bytes) into its
// cell_bytes bytes, the way up the orientation says.
void encode_cell(const CellKind& kind, Orientation orientation,
                 std::span<const std::uint8_t> pixels, std::span<std::uint8_t> bytes);

// Decodes one cell's bytes into its pixels: the inverse of encode_cell.
void decode_cell(const CellKind& kind, Orientation orientation, std::span<const std::uint8_t> bytes,
                 std::span<std::uint8_t> pixels);

// Turns a square cell by 180 degrees in place: the last pixel first.
void turn_cell(std::span<std::uint8_t> pixels);

} // namespace kit
