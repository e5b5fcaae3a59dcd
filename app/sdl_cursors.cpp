/*
 * Builds the two mouse pointers from text pictures and keeps them in the shared SDL state.
 * build_cursors must run before set_mouse_cursor can show either one. free_cursors releases both
 * and clears the slots. set_mouse_cursor only touches the pointer while the window has the focus,
 * and it remembers the kind last shown so repeated calls do nothing.
 */
#include "app/sdl.h"
#include "app/sdl_local.h"

// Each cursor is 37 lines: a header, three colour lines, 32 rows of 32
// characters ("X" black, "." white, anything else transparent) and the hot
// spot "x,y". Both are arrows with the tip at the hot spot.
#define CURSOR_LINES 37
// Rows and columns per cursor. 32 pixels pack into 4 bytes per row, 128 bytes per bitmap.
#define CURSOR_SIZE 32
// Index of the first pixel row, after the header and the three colour lines.
#define CURSOR_FIRST_ROW 4

// Kind 0: a black outline around a white inside.
static const char* const cursor_outline[CURSOR_LINES] = {
    "32 32 3 1",
    "X c #000000",
    ". c #ffffff",
    "  c None",
    "X                               ",
    "XX                              ",
    "X.X                             ",
    "X..X                            ",
    "X...X                           ",
    "X....X                          ",
    "X.....X                         ",
    "X......X                        ",
    "X.......X                       ",
    "X........X                      ",
    "X.........X                     ",
    "X..........X                    ",
    "X...........X                   ",
    "X......XXXXXX                   ",
    "X...X..X                        ",
    "X..XX..X                        ",
    "X.X  X..X                       ",
    "XX   X..X                       ",
    "      XX                        ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "0,0",
};

// Kind 1: a black arrow with a white edge.
static const char* const cursor_filled[CURSOR_LINES] = {
    "32 32 3 1",
    "X c #000000",
    ". c #ffffff",
    "  c None",
    ".                               ",
    "..                              ",
    ".X.                             ",
    ".XX.                            ",
    ".XXX.                           ",
    ".XXXX.                          ",
    ".XXXXX.                         ",
    ".XXXXXX.                        ",
    ".XXXXXXX.                       ",
    ".XXXXXXXX.                      ",
    ".XXXXXXXXX.                     ",
    ".XXXXXXXXXX.                    ",
    ".XXXXXXXXXXX.                   ",
    ".XXXXXX......                   ",
    ".XXX.XX.                        ",
    ".XX..XX.                        ",
    ".X.  .XX.                       ",
    "..   .XX.                       ",
    "      ..                        ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "0,0",
};

// Packs the rows into SDL's monochrome bits, most significant bit first:
// black sets data and mask, white the mask only.
static SDL_Cursor* make_cursor(const char* const lines[CURSOR_LINES])
{
    // Zeroed, so pixels that are neither 'X' nor '.' stay clear in both data and mask.
    Uint8 data[CURSOR_SIZE * CURSOR_SIZE / 8] = {};
    Uint8 mask[CURSOR_SIZE * CURSOR_SIZE / 8] = {};
    // Index of the byte being filled. It starts at -1 so that column 0 of row 0 moves it to byte
    // 0.
    int bit = -1;
    for (int row = 0; row < CURSOR_SIZE; row++) {
        const char* line = lines[CURSOR_FIRST_ROW + row];
        for (int col = 0; col < CURSOR_SIZE; col++) {
            // Within a byte, each pixel shifts the earlier ones left, so column 0 ends up in the
            // top bit 0x80 after seven shifts. A row is 32 pixels, a multiple of 8, so each row
            // starts a new byte: row 1 begins at byte 4.
            if (col % 8 != 0) {
                data[bit] <<= 1;
                mask[bit] <<= 1;
            } else {
                bit++;
            }
            if (line[col] == 'X') {
                data[bit] |= 1;
                mask[bit] |= 1;
            } else if (line[col] == '.') {
                mask[bit] |= 1;
            }
        }
    }
    int hot_x = 0;
    int hot_y = 0;
    // The hot spot line comes right after the 32 rows, at index 36. If it does not parse as two
    // numbers, the hot spot is 0,0.
    if (SDL_sscanf(lines[CURSOR_FIRST_ROW + CURSOR_SIZE], "%d,%d", &hot_x, &hot_y) != 2)
        hot_x = hot_y = 0;
    return SDL_CreateCursor(data, mask, CURSOR_SIZE, CURSOR_SIZE, hot_x, hot_y);
}

int build_cursors()
{
    SdlState* s = sdl_state();
    s->cursors[0] = make_cursor(cursor_outline);
    s->cursors[1] = make_cursor(cursor_filled);
    // Returns 1 when either cursor could not be made. The other cursor may still be stored;
    // free_cursors handles a mix of null and non-null slots.
    return (s->cursors[0] && s->cursors[1]) ? 0 : 1;
}

void free_cursors()
{
    SdlState* s = sdl_state();
    // Null slots are skipped, and every slot is cleared, so a second call finds nothing left to
    // free.
    for (int i = 0; i < 2; i++) {
        if (s->cursors[i])
            SDL_FreeCursor(s->cursors[i]);
        s->cursors[i] = nullptr;
    }
}

void set_mouse_cursor(int kind)
{
    SdlState* s = sdl_state();
    int focus = window_has_focus();
    // While focused, asking for the shown kind again does nothing. While unfocused, the remembered
    // kind is forgotten, so the first focused call sets the pointer again.
    if (kind == s->current_cursor_kind) {
        if (focus)
            return;
        // Another window may have changed the pointer meanwhile: set it
        // again once the focus is back.
        s->current_cursor_kind = -1;
    }
    // Without the focus, the pointer is left alone and no kind is recorded.
    if (!focus)
        return;
    s->current_cursor_kind = kind;
    // Any non-zero kind picks cursor 1. If that cursor failed to build, the kind is still
    // recorded, but the pointer is not changed.
    SDL_Cursor* cursor = s->cursors[kind ? 1 : 0];
    if (cursor)
        SDL_SetCursor(cursor);
}
