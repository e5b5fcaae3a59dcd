#ifndef GUI_SCREENS_H
#define GUI_SCREENS_H

// The screens and their switching: entering, leaving and Escape. The ids and
// the current screen itself are scene/current_screen.h's. Main thread only.

#include "scene/current_screen.h"

/// Makes `id` (0..38) the current screen with no argument; other ids are ignored.
void set_screen(int id);
/// Makes `id` (0..38) the current screen with an argument; other ids are ignored.
void set_screen_arg(int id, int arg);
/// The argument the current screen was entered with, -1 after set_screen.
int get_screen_arg();
/// The common way back to play from screen `id`: its display and the menus close, the Hud shows,
/// game input is on and the current screen becomes 0.
void close_screen(int id);
/// Leaves the room browser: the create-room window closes too.
void leave_multiplayer_screen();
/// Leaves the options; a changed setting rebuilds the window (and the GUI) at the set size.
void leave_options_screen();
/// Leaves the main menu for play without showing the Hud again.
void leave_main_menu_screen();
/// Leaves the register window for the login window (screen 29).
void leave_register_screen();
/// The Escape key: one step back through the screens (the setup menu, the login window, the room
/// browser or play).
void screen_back();
/// Sends the chat line and returns to play with game input on.
void chat_input_submit();
/// Back to play after the GUI was rebuilt on the play screen: the Hud shows and game input is on.
void restore_play_screen();
/// Opens the web address of the chat line under the pointer ("www." gets "http://"). Returns 0 when
/// a line with an address was there, 1 otherwise.
int open_chat_link();
/// Set while a text field of the flame forge, flame browser or mod editor has the keyboard focus.
void set_text_focus(int flag);
/// The flag of set_text_focus.
int get_text_focus();
/// Closes the player pop-up: back to play as restore_play_screen does.
void close_player_menu();
/// Back to the game view: the current screen becomes 0 and game input is on again. Returns 0.
int restore_screen_state();
/// 1 when the fight scene is drawn (and the game advances) under screen `id`, 0 when the screen
/// shows only its own page; 1 for an id out of range.
int screen_shows_scene(int id);

// One screen: its 2-D page (drawn every frame while it is current), what
// entering and leaving it do, and whether the fight is drawn under it.
typedef void (*ScreenPageFn)();
typedef void (*ScreenEnterFn)(int id);
typedef void (*ScreenLeaveFn)(int id);
struct ScreenEntry {
    int id;               // equal to the row index
    ScreenPageFn draw;    // nullptr: no page
    ScreenEnterFn enter;  // nullptr: never entered
    ScreenLeaveFn leave;  // called by the screen's own window; nullptr: none yet
    int show_scene;       // 1: the fight scene and HUD are drawn under the screen; 0: only the page
    int arg;              // -1, or the argument of set_screen_arg
};
// NUM_SCREENS rows indexed by id, then an all-zero end row.
extern ScreenEntry screen_table[NUM_SCREENS + 1];
/// Row `id` of screen_table; nullptr out of range.
const ScreenEntry* screen_get(int id);
/// The page function of screen `id`; nullptr when it has none or the id is out of range.
ScreenPageFn screen_page(int id);

#endif
