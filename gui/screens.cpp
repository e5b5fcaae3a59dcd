#include "gui/screens.h"

// No screen has a window or an enter operation yet, so switching only
// records where the player is.
static int current_screen = SCREEN_PLAY;
static int current_screen_arg = -1;

int get_current_screen()
{
    return current_screen;
}

void set_screen(int id)
{
    set_screen_arg(id, -1);
}

void set_screen_arg(int id, int arg)
{
    if (id < 0 || id >= NUM_SCREENS)
        return;
    current_screen = id;
    current_screen_arg = arg;
}

int get_screen_arg()
{
    return current_screen_arg;
}

void close_screen(int id)
{
    (void)id;
    current_screen = SCREEN_PLAY;
    current_screen_arg = -1;
}

void close_player_menu()
{
    current_screen = SCREEN_PLAY;
    current_screen_arg = -1;
}
