/*
 * Keeps the current screen id in one variable that starts at SCREEN_PLAY.
 */
#include "scene/current_screen.h"

static int current_screen = SCREEN_PLAY;

int get_current_screen() { return current_screen; }

void set_current_screen(int id) { current_screen = id; }
