/*
 * Holds the graphics presets, each a fixed row of setting and value pairs, and turns toolkit key
 * codes into readable key names.
 */
#include "gui/setup.h"

#include <guichan/key.hpp>
#include <stdio.h>

// Every row gives setting ids 8 to 20 a value, in the same order; from row to row the first value
// rises from 30 to 60 and more of the rest turn from 0 to 1, until the last row sets all of them
// to 1.
const SettingPair graphics_presets[SETUP_PRESETS][SETUP_PRESET_PAIRS] = {
    {{8, 30},
     {9, 0},
     {10, 0},
     {11, 0},
     {12, 0},
     {13, 0},
     {14, 0},
     {15, 0},
     {16, 0},
     {17, 0},
     {18, 0},
     {19, 0},
     {20, 0}},
    {{8, 60},
     {9, 0},
     {10, 0},
     {11, 0},
     {12, 0},
     {13, 0},
     {14, 0},
     {15, 0},
     {16, 1},
     {17, 0},
     {18, 0},
     {19, 0},
     {20, 1}},
    {{8, 60},
     {9, 1},
     {10, 0},
     {11, 0},
     {12, 0},
     {13, 0},
     {14, 0},
     {15, 0},
     {16, 1},
     {17, 1},
     {18, 0},
     {19, 0},
     {20, 1}},
    {{8, 60},
     {9, 1},
     {10, 1},
     {11, 1},
     {12, 1},
     {13, 1},
     {14, 1},
     {15, 0},
     {16, 1},
     {17, 1},
     {18, 1},
     {19, 1},
     {20, 1}},
    {{8, 60},
     {9, 1},
     {10, 1},
     {11, 1},
     {12, 1},
     {13, 1},
     {14, 1},
     {15, 1},
     {16, 1},
     {17, 1},
     {18, 1},
     {19, 1},
     {20, 1}},
};

// Names of the toolkit's special keys 1000..1042 ("F%i" for 1019..1033 comes from the number).
static const char* const special_key_names[] = {
    "Left Alt",   "Right ALT",  "Left Shift",  "Right Shift", "Left Ctrl", "Right Ctrl", "Left Meta",
    "Right Meta", "Left Super", "Right Super", "Insert",      "Home",      "Page Up",    "Delete",
    "End",        "Page Down",  "Escape",      "Caps Lock",   "Backspace",
};

// Indexed by distance from PRINT_SCREEN, so the order must follow the toolkit's codes: DOWN -
// PRINT_SCREEN is 8, giving "Down".
static const char* const late_key_names[] = {
    "Print", "Scroll Lock", "Pause", "Num Lock", "Alt Graph", "Left", "Right", "Up", "Down",
};

std::string key_name(int key)
{
    char buf[16];
    switch (key) {
    case gcn::Key::TAB:
        return "Tab";
    case gcn::Key::ENTER:
        return "Enter";
    case gcn::Key::SPACE:
        return "Space";
    default:
        break;
    }
    if (key >= gcn::Key::LEFT_ALT && key <= gcn::Key::BACKSPACE)
        return special_key_names[key - gcn::Key::LEFT_ALT];
    if (key >= gcn::Key::F1 && key <= gcn::Key::F15) {
        // F1 is one past BACKSPACE, so F1 (1019) gives 1019 - 1018 = 1 and "F1", and F15 gives
        // "F15".
        snprintf(buf, sizeof buf, "F%i", key - gcn::Key::BACKSPACE);
        return buf;
    }
    if (key >= gcn::Key::PRINT_SCREEN && key <= gcn::Key::DOWN)
        return late_key_names[key - gcn::Key::PRINT_SCREEN];
    // Any other code prints as one character, e.g. 97 gives "a"; the returned std::string copies
    // buf before it goes away.
    snprintf(buf, sizeof buf, "%c", key);
    return buf;
}
