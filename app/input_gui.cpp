#include "app/input_local.h"
#include "app/input.h"

#include <SDL.h>

#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "app/sdl.h"

int mods_shift(int mods)
{
    return (mods & KMOD_SHIFT) != 0;
}

int mods_ctrl(int mods)
{
    return (mods & KMOD_CTRL) != 0;
}

int mods_alt(int mods)
{
    return (mods & KMOD_ALT) != 0;
}

int shift_held_now()
{
    return mods_shift((int)SDL_GetModState());
}

int shift_key_state()
{
    const int mods = (int)SDL_GetModState();
    return ((mods & KMOD_LSHIFT) ? 1 : 0) | ((mods & KMOD_RSHIFT) ? 2 : 0);
}

int input_chat_focused()
{
    GuiManager* gui = get_gui_manager();
    return gui && gui->chat_input_focused();
}

// Only a text field keeps keys from the game view: a focused list or button would eat Space and Esc.
int input_gui_has_focus()
{
    return get_text_focus() || input_chat_focused();
}

int input_text_field_focused()
{
    GuiManager* gui = get_gui_manager();
    return gui && gui->text_field_focused();
}

void input_screen_back()
{
    screen_back();
}

void input_chat_submit()
{
    chat_input_submit();
}

int input_open_chat_link()
{
    return open_chat_link();
}
