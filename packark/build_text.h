// Building the [[text]] tables' maps: a picture's cells found among the
// set's font characters, or lines of text through the font's codes, laid
// out on the text layer's 64 x 64 entries, and their banks' colours in the
// palette RAM image. The font is used as the build made it and never
// changed. Each step returns what stopped it, if anything, and prints
// nothing.
#pragma once

#include "manifest.h"

#include "background_banks.h"
#include "background_input.h"
#include "background_map.h"
#include "layer_map.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace packark {

struct Build;

// A text map as it is made: a picture's cells, banks and pens, the
// entries, and the map file's bytes.
struct TextBuild {
    kit::BackgroundPicture picture;
    kit::BackgroundColours colours;
    kit::BackgroundMapping mapping;
    std::vector<std::uint8_t> map;
    int bank = 0; // the colour of its first bank
};

// Why a text map cannot be made: its picture could not be read or drawn,
// its width is not a multiple of 8, it holds no whole cell, it passes the
// layer's edge from `at`, its cells could not be given banks or its banks
// pass bank 63; a cell (x, y) or a character (line x, column y, from 1) the
// font does not hold; a font with no clear character for the blank
// entries; a bank whose colours another asset or text map put there, or
// no run of `bank` banks free for a picture's colours.
enum class TextProblem {
    input,
    width,
    no_cell,
    too_large,
    banks,
    banks_past_end,
    cell_not_in_font,
    character_not_in_font,
    no_clear_character,
    bank_clash,
    no_free_banks
};
struct TextFailure {
    std::size_t text;
    TextProblem problem;
    kit::BackgroundInputOutcome input{};
    kit::BackgroundBankOutcome banks{};
    kit::MapGrid cells{};
    int x = 0;
    int y = 0;
    char32_t character = 0;
    int bank = 0;
    std::string other{}; // of a clash: the asset or the text map that holds the bank
};

// Reads each text map's picture and gives its cells their banks and pens,
// before any output is checked.
std::optional<TextFailure> load_texts(const Manifest& manifest, Build& build);

// Makes every text map from the font's characters as the build stored them,
// and puts their banks' colours into the palette RAM image, if any; made
// after the assets are encoded.
std::optional<TextFailure> make_text_maps(const Manifest& manifest, Build& build);

// The file names the texts' Tiled maps named, once read.
void add_texts_read(const Build& build, std::vector<std::string>& names);

} // namespace packark
