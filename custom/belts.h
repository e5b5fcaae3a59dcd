#ifndef CUSTOM_BELTS_H
#define CUSTOM_BELTS_H

// Belts: the name and colour a player's qi is shown with.

// Belt rows, highest first, before the terminating row.
#define NUM_BELTS 21

struct BeltRow {
    int index;
    int colour_id;  // named colour
    int min_qi;
    const char* name;  // nullptr on the terminating row
};

/// The belt rows: NUM_BELTS rows from "Elite" down to "White", then {21, 0, 0, nullptr}.
extern const BeltRow belt_table[NUM_BELTS + 1];

/// Name of the belt for qi (the highest row whose minimum is not above it); "" for negative qi.
const char* get_belt_name(int qi);
/// Name of the belt for qi and, into *colour_id (may be null), its named colour; "White" and colour 8
/// for negative qi.
const char* get_belt_name_colour(int qi, int* colour_id);

/// The qi still missing to the next higher belt (its minimum minus qi); 0 at "Elite" and for negative qi.
int get_qi_to_next_belt(int qi);
/// Minimum qi of belt row `row` (0 Elite .. 20 White); 0 for the terminating row 21 and any other index.
int get_belt_qi(int row);
/// Writes the one-character marker of a player's flag bits and its terminator into out (2 bytes): the
/// highest of the bits 128 (a blank), 64 "$", 32 "%", 16 "@", 8 "~", 4 "#", 2 "*", 1 "+" decides; no bit
/// gives a blank. `size` is not read. Returns 0.
int get_flag_marker(int flags, int size, char* out);
/// n asterisks for n of 0..15 ("" for 0), "MANY" above 15, "" for negative n. Constant text.
const char* stars_text(int n);

#endif
