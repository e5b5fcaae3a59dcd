#include "app/menu_keys.h"

#include <SDL.h>

#include "gui/gui_manager.h"
#include "gui/screens.h"

// Display ids of the windows the keys open.
#define DISPLAY_FLAME_FORGE 32
#define DISPLAY_SOUNDS 8

int menu_ctrl_key(int key)
{
    GuiManager* gui = get_gui_manager();
    switch (key) {
    case SDLK_l:
        if (gui)
            gui->toggle_display(DISPLAY_FLAME_FORGE);
        return 1;
    case SDLK_y:
        if (gui)
            gui->toggle_display(DISPLAY_SOUNDS);
        return 1;
    case SDLK_q:
        // The command list names Ctrl+Q as its key.
        set_screen(SCREEN_COMMAND_LIST);
        return 1;
    default:
        return 0;
    }
}
