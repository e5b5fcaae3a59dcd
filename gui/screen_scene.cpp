#include "gui/screens.h"

// Screens under which the fight is neither drawn nor advanced: they cover the
// whole window with their own page or window.
static const unsigned char screen_scene[NUM_SCREENS] = {
    1, 0, 0, 1, 1, 1, 0, 0, 1, 0,  // 0..9
    0, 0, 0, 1, 1, 1, 1, 1, 1, 1,  // 10..19
    1, 1, 1, 0, 0, 0, 0, 1, 1, 0,  // 20..29
    0, 0, 1, 1, 1, 1, 1, 1, 1,     // 30..38
};

int screen_shows_scene(int id)
{
    if (id < 0 || id >= NUM_SCREENS)
        return 1;
    return screen_scene[id];
}
