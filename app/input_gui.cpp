#include "app/input.h"
#include "app/input_local.h"

#include <SDL.h>

#include <guichan/focushandler.hpp>
#include <guichan/widgets/container.hpp>

#include "app/sdl.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "modmaker/mod_maker.h"

int mods_shift(int mods) { return (mods & KMOD_SHIFT) != 0; }

int mods_ctrl(int mods) { return (mods & KMOD_CTRL) != 0; }

int mods_alt(int mods) { return (mods & KMOD_ALT) != 0; }

int shift_held_now() { return mods_shift((int)SDL_GetModState()); }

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
int input_gui_has_focus() { return get_text_focus() || input_chat_focused(); }

int input_text_field_focused()
{
    GuiManager* gui = get_gui_manager();
    return gui && gui->text_field_focused();
}

// The editor's view field takes the keyboard for the camera keys, but no text is typed there: the
// game's Alt+M closes the editor as it opened it, and Escape leaves the editor at once instead of
// first only dropping the field's focus.
int input_mod_maker_key(int key, int modifiers, int pressed)
{
    GuiManager* gui = get_gui_manager();
    if (!gui || !gui->mod_maker_open())
        return 0;
    // As the game's own binding, on the release: the press carries Alt, and the release is given
    // the press's modifiers.
    if (key == SDLK_m && mods_alt(modifiers) && !mods_ctrl(modifiers)) {
        if (!pressed)
            set_screen(SCREEN_MOD_MAKER);
        return 1;
    }
    if (key != SDLK_ESCAPE)
        return 0;
    ModMaker* editor = gui->mod_maker();
    gcn::FocusHandler* focus = gui->top() ? gui->top()->_getFocusHandler() : nullptr;
    gcn::Widget* focused = focus ? focus->getFocused() : nullptr;
    if (!editor || focused != editor->view_field())
        return 0;
    if (!pressed) {
        focus->focusNone();
        set_text_focus(0);
        screen_back();
    }
    return 1;
}

void input_screen_back() { screen_back(); }

void input_chat_submit() { chat_input_submit(); }

int input_open_chat_link() { return open_chat_link(); }
