// The board's numbers, which every layer, the sprites and palette RAM share.
//
// Palette RAM is read in banks of 16 colours, one 16-bit word a colour: a
// cell's colour number N selects bank N, and its pens the bank's colours.
// The tile layers and the sprites choose among 256 banks, the text layer
// among the first 64 (its six-bit colour); a text character's 2-bit pens
// show the first 4 colours of its bank. The visible screen is 320 x 224
// pixels.
#pragma once

#include <cstddef>

namespace kit {

// The banks a tile-layer or sprite entry can name: eight bits.
inline constexpr int palette_banks = 256;
// The banks a text-layer entry can name: six bits.
inline constexpr int text_layer_banks = 64;

// A bank of palette RAM: 16 colours, a word each, 32 bytes.
inline constexpr int palette_bank_colours = 16;
inline constexpr std::size_t palette_word_bytes = 2;
inline constexpr std::size_t palette_bank_bytes = palette_bank_colours * palette_word_bytes;

// The visible screen, in pixels.
inline constexpr int screen_width = 320;
inline constexpr int screen_height = 224;

} // namespace kit
