/*
 * Switches between screens: it records the current screen, opens and closes displays through the
 * GuiManager, and turns game input on and off through the optional hooks. Leaving a screen usually
 * goes through screens_back_to_play, which closes the menus, toggles the Hud and makes play
 * current. screen_back maps going back from each screen to its parent screen. The file also opens
 * a hovered chat link in the browser and keeps a text-focus flag.
 */
#include "gui/screens.h"

#include <stdint.h>
#include <string.h>

#include "base/chatlog.h"
#include "base/options.h"
#include "base/settings_changes.h"
#include "gui/gui_hooks.h"
#include "gui/gui_manager.h"
#include "gui/screens_local.h"
#include "net/game_state.h"
#include "net/web_login.h"
#include "script/browser.h"
#include "simulation/text.h"

// A web link handed to the browser is cut to this many characters.
#define CHAT_LINK_MAX 255

// Only set_text_focus writes this flag and only get_text_focus reads it.
static int text_focus = 0;

void screens_set_current(int id) { set_current_screen(id); }

int screens_logged_in() { return is_logged_in(); }

void screens_toggle(int id)
{
    GuiManager* gui = get_gui_manager();
    // Without a GuiManager the call does nothing.
    if (gui)
        gui->toggle_display(id);
}

void screens_close(int id)
{
    GuiManager* gui = get_gui_manager();
    if (gui)
        gui->close_display(id);
}

void set_screen(int id) { set_screen_arg(id, -1); }

void set_screen_arg(int id, int arg)
{
    // An id out of range changes nothing.
    if (id < 0 || id >= NUM_SCREENS)
        return;
    set_current_screen(id);
    // The current screen and its arg are set before enter runs, so enter and get_screen_arg
    // already see them. set_screen passes -1 as the arg.
    screen_table[id].arg = arg;
    if (screen_table[id].enter)
        screen_table[id].enter(id);
}

int get_screen_arg()
{
    const ScreenEntry* e = screen_get(get_current_screen());
    // Returns the current screen's arg, or -1 when its id is out of range.
    return e ? e->arg : -1;
}

// Step 3 of Escape and the common leave: the display and the menus close, the Hud shows again.
void screens_back_to_play(int id)
{
    screens_close(id);
    screens_close(SCREEN_MAIN_MENU);
    screens_close(SCREEN_SETUP_MENU);
    screens_close(SCREEN_FREE_PLAY_MENU);
    screens_toggle(SCREEN_HUD);
    if (gui_hooks()->enable_game_input)
        gui_hooks()->enable_game_input();
    chat_dirty = 1;
    set_current_screen(SCREEN_PLAY);
}

void close_screen(int id) { screens_back_to_play(id); }

void close_player_menu() { restore_play_screen(); }

int restore_screen_state()
{
    set_current_screen(SCREEN_PLAY);
    if (gui_hooks()->enable_game_input)
        gui_hooks()->enable_game_input();
    // Always returns 0.
    return 0;
}

void leave_multiplayer_screen()
{
    screens_close(SCREEN_CREATE_ROOM);
    close_screen(SCREEN_MULTIPLAYER);
}

void leave_options_screen()
{
    close_screen(SCREEN_OPTIONS);
    // Pending settings changes are cleared, and the window is asked to resize to the current width
    // and height options.
    if (settings_change_count != 0) {
        settings_change_count = 0;
        if (gui_hooks()->request_window_resize)
            gui_hooks()->request_window_resize(option_value(OPT_WIDTH), option_value(OPT_HEIGHT));
    }
}

void leave_main_menu_screen()
{
    screens_close(SCREEN_MAIN_MENU);
    restore_screen_state();
}

void leave_register_screen()
{
    screens_close(SCREEN_REGISTER);
    screens_toggle(SCREEN_LOGIN);
    set_current_screen(SCREEN_LOGIN);
}

void screen_back()
{
    GuiManager* gui = get_gui_manager();
    // With the mod maker open, it becomes current, and the call below then closes it and returns
    // to play, whatever screen was current before.
    if (gui && gui->mod_maker_open()) {
        set_current_screen(SCREEN_MOD_MAKER);
    } else {
        switch (get_current_screen()) {
        case SCREEN_PLAY:
        case SCREEN_SETUP_MENU:
        case SCREEN_FREE_PLAY_MENU:
        case SCREEN_FIGHT_SCHOOL_MENU:
        case SCREEN_CHAT_INPUT:
            set_screen(SCREEN_MAIN_MENU);
            return;
        case SCREEN_OPTIONS:
        case SCREEN_UTILS_MENU:
            screens_close(get_current_screen());
            set_screen(SCREEN_SETUP_MENU);
            return;
        case SCREEN_REGISTER:
            leave_register_screen();
            return;
        case SCREEN_CREATE_ROOM:
            screens_close(SCREEN_CREATE_ROOM);
            // Only the create-room display closes; the multiplayer display is left as it was and
            // made current.
            set_current_screen(SCREEN_MULTIPLAYER);
            return;
        default:
            break;
        }
    }
    // Every other screen closes its display and returns to play.
    screens_back_to_play(get_current_screen());
}

void chat_input_submit()
{
    GuiManager* gui = get_gui_manager();
    if (gui)
        gui->submit_display(SCREEN_CHAT_INPUT);
    set_current_screen(SCREEN_PLAY);
    if (gui_hooks()->enable_game_input)
        gui_hooks()->enable_game_input();
}

void restore_play_screen()
{
    // The Hud is toggled, not opened, so its shown state flips.
    screens_toggle(SCREEN_HUD);
    if (gui_hooks()->enable_game_input)
        gui_hooks()->enable_game_input();
    set_current_screen(SCREEN_PLAY);
}

int open_chat_link()
{
    const ChatLine* line = chatlog_hover_url() ? chatlog_get_url_line() : nullptr;
    // Returns 1 when no link is hovered or none is found in the line, and 0 once the link is
    // handed to the browser.
    if (!line)
        return 1;
    int start = -1;
    int end = 0;
    utf16_find_link(line->text, &start, &end);
    // start and end are inclusive offsets into the line's UTF-16 text.
    if (start < 0 || end < start)
        return 1;
    uint16_t link[CHAT_LINK_MAX + 1];
    int n = 0;
    // Only a "www." link lacks its scheme; the line's "http://" stays as it is.
    const uint16_t* t = line->text;
    if (!(t[start] == 'h' && t[start + 1] == 't' && t[start + 2] == 't' && t[start + 3] == 'p')) {
        for (const char* p = "http://"; *p; p++)
            link[n++] = (uint16_t)*p;
    }
    // The cap counts the prefix too: after 7 prefix units, at most 248 link units fit.
    for (int i = start; i <= end && n < CHAT_LINK_MAX; i++)
        link[n++] = t[i];
    link[n] = 0;
    // Three bytes per UTF-16 unit plus the terminator, the most UTF-8 needs for n units.
    char url[CHAT_LINK_MAX * 3 + 1];
    utf16_to_text(url, link, n, (int)sizeof url);
    open_in_browser(url);
    return 0;
}

void set_text_focus(int flag) { text_focus = flag; }

int get_text_focus() { return text_focus; }
