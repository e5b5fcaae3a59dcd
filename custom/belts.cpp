#include "custom/belts.h"

const BeltRow belt_table[NUM_BELTS + 1] = {
    {0, 7, 1000000, "Elite"},
    {1, 7, 100000, "One"},
    {2, 7, 50000, "God"},
    {3, 7, 20000, "Custom"},
    {4, 7, 15000, "Master"},
    {5, 7, 10000, "10th Dan Black"},
    {6, 7, 9000, "9th Dan Black"},
    {7, 7, 8000, "8th Dan Black"},
    {8, 7, 7000, "7th Dan Black"},
    {9, 7, 6000, "6th Dan Black"},
    {10, 7, 5000, "5th Dan Black"},
    {11, 7, 4000, "4th Dan Black"},
    {12, 7, 3000, "3rd Dan Black"},
    {13, 7, 2000, "2nd Dan Black"},
    {14, 7, 1000, "Black"},
    {15, 19, 500, "Brown"},
    {16, 4, 200, "Blue"},
    {17, 10, 100, "Green"},
    {18, 16, 50, "Orange"},
    {19, 9, 20, "Yellow"},
    {20, 8, 0, "White"},
    {21, 0, 0, nullptr},
};

// Row of the belt for qi; -1 for negative qi.
static int belt_row(int qi)
{
    for (int i = 0; i < NUM_BELTS; i++)
        if (belt_table[i].min_qi <= qi)
            return i;
    return -1;
}

const char* get_belt_name(int qi)
{
    int row = belt_row(qi);
    return row < 0 ? "" : belt_table[row].name;
}

const char* get_belt_name_colour(int qi, int* colour_id)
{
    int row = belt_row(qi);
    if (row < 0)
        row = NUM_BELTS - 1;
    if (colour_id)
        *colour_id = belt_table[row].colour_id;
    return belt_table[row].name;
}

int get_qi_to_next_belt(int qi)
{
    int row = belt_row(qi);
    // The top belt has no next one; a boundary qi already holds the higher belt.
    if (row <= 0)
        return 0;
    return belt_table[row - 1].min_qi - qi;
}

int get_belt_qi(int row)
{
    if (row < 0 || row > NUM_BELTS)
        return 0;
    return belt_table[row].min_qi;
}

// Streaks above this many show as a word instead of stars.
#define MAX_STARS 15

const char* stars_text(int n)
{
    static const char stars[MAX_STARS + 1] = "***************";
    if (n > MAX_STARS)
        return "MANY";
    if (n <= 0)
        return "";
    return stars + (MAX_STARS - n);
}

// Flag bits and their markers, tested from the last row up: the highest bit wins.
struct FlagMarkerRow {
    int number;
    int mask;
    int unused;
    char marker;
};

static const FlagMarkerRow flag_markers[10] = {
    {0, 0, 0, ' '},  {1, 1, 162, '+'},  {2, 2, 0, '*'},    {3, 4, 0, '#'},     {4, 8, 12, '~'},
    {5, 16, 0, '@'}, {6, 32, 158, '%'}, {7, 64, 187, '$'}, {8, 128, 205, ' '}, {9, 0, 0, ' '},
};

int get_flag_marker(int flags, int size, char* out)
{
    (void)size;
    out[0] = ' ';
    out[1] = '\0';
    for (int i = 9; i >= 0; i--) {
        if (flag_markers[i].mask & flags) {
            out[0] = flag_markers[i].marker;
            break;
        }
    }
    return 0;
}
