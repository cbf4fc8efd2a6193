// A background's colour banks: every whole cell's pens and bank, chosen by
// index for a picture of indices, else by packing the cells' colours, and
// the palette RAM image of the banks. Every layer reads the palette RAM in
// banks of 16 colours; a text character shows the first 4 of its bank.
#pragma once

#include "background_input.h"
#include "background_settings.h"
#include "cell_kind.h"

#include <cstdint>
#include <vector>

namespace kit {

// Every whole cell's pens (cell_pixels bytes each, row by row) and bank,
// and the palette RAM image of banks 0 to bank_count - 1, 32 bytes a bank.
struct BackgroundColours {
    std::vector<std::uint8_t> pens;
    std::vector<int> banks;
    std::vector<std::uint8_t> palette;
    int bank_count = 0;
    bool packed = false;
    int lower_bound = 0; // of a packing: the fewest banks any packing could use
    int colours = 0;     // of a packing: the distinct opaque colours
};

enum class BackgroundBankStatus {
    assigned,
    mixed_banks,    // cell (x, y) has indices of banks `first` and `second`
    pen_past_text,  // cell (x, y) of a text map uses pen `first` of bank `second`, above 3
    too_colourful,  // cell (x, y) has `first` colours; a bank holds `second`
    too_many_banks, // the picture needs `first` banks (at least); `second` are allowed
};

struct BackgroundBankOutcome {
    BackgroundBankStatus status = BackgroundBankStatus::assigned;
    int x = 0;
    int y = 0;
    int first = 0;
    int second = 0;
};

// The pens of a cell of the kind (its colour_bits), and its bank: by index
// (bank index >> 4, pen index & 15) for a picture of indices, else (or with
// settings.pack) by packing the cells' colours into banks of 15 opaque
// colours, 3 for text. Empty cells of a map take bank 0 and pen 0
// throughout. The palette's words are in settings.palette_format. Prints
// nothing.
BackgroundBankOutcome assign_background_banks(const BackgroundPicture& picture,
                                              const CellKind& kind,
                                              const BackgroundSettings& settings,
                                              BackgroundColours& colours);

} // namespace kit
