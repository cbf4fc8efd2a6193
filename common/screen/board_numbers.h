// Where the common board shows its layers and sprites, in one place: the
// offsets a layer pixel and a sprite entry's position take to reach the
// 320 x 224 visible screen, plain and with the flip-screen, and which row
// scroll word each visible line takes.
#pragma once

namespace kit {

struct BoardNumbers {
    // A layer pixel at map position (tx, ty) shows at (tx - layer_x + scroll
    // X, ty - layer_y + scroll Y); flipped at (flip_layer_x - tx - scroll X,
    // flip_layer_y - ty - scroll Y), the text layer's X from flip_text_x.
    int layer_x = 19;
    int layer_y = 8;
    int flip_layer_x = 332;
    int flip_layer_y = 247;
    int flip_text_x = 339;
    // Visible line v takes row scroll word v + rowscroll_line; flipped, BG0
    // takes word flip_bg0_rowscroll - v and BG1 word v + flip_bg1_rowscroll.
    int rowscroll_line = 8;
    int flip_bg0_rowscroll = 247;
    int flip_bg1_rowscroll = 24;
    // A sprite entry at (X, Y) shows at (X - 0x60 - hidden_pixels, Y - 16);
    // flipped, a 16 x 16 sprite at (flip_sprite_x - X, flip_sprite_y - Y),
    // turned by 180 degrees.
    int sprite_x = 0x60;
    int hidden_pixels = 3;
    int sprite_y = 16;
    int flip_sprite_x = 397;
    int flip_sprite_y = 224;
};

// The numbers of a board whose tile layers stand `offset_x` pixels right
// and `offset_y` down of where the layers of a board of offset 0 stand (the
// emulators' layer offsets: 3, 0 on the common board) and whose sprites hide
// `hidden_pixels` at the screen's left edge, plain and flipped alike.
constexpr BoardNumbers board_numbers(int offset_x, int offset_y, int hidden_pixels) {
    BoardNumbers board;
    board.layer_x = 16 + offset_x;
    board.layer_y = 8 + offset_y;
    board.flip_layer_x = 335 - offset_x;
    board.flip_layer_y = 247 - offset_y;
    board.flip_text_x = 342 - offset_x;
    board.rowscroll_line = 8 + offset_y;
    board.flip_bg0_rowscroll = 247 - offset_y;
    board.flip_bg1_rowscroll = 24 + offset_y;
    board.hidden_pixels = hidden_pixels;
    board.flip_sprite_x = 400 - hidden_pixels;
    return board;
}

inline constexpr BoardNumbers common_board{};

static_assert(board_numbers(3, 0, 3).layer_x == common_board.layer_x &&
                  board_numbers(3, 0, 3).flip_layer_x == common_board.flip_layer_x &&
                  board_numbers(3, 0, 3).flip_text_x == common_board.flip_text_x &&
                  board_numbers(3, 0, 3).flip_sprite_x == common_board.flip_sprite_x,
              "the common board's numbers are those of offsets 3, 0 and 3 hidden pixels");

} // namespace kit
