#ifndef GUI_SCREENS_H
#define GUI_SCREENS_H

// The screen the player is on: 0 is the fight itself, the others are menus
// and windows. Main thread only.

// Screens the start-up code switches to.
#define SCREEN_PLAY 0
#define SCREEN_MULTIPLAYER 1
#define SCREEN_REPLAYS 2
#define SCREEN_MODS 3
#define SCREEN_SHADERS 4
#define SCREEN_FLAME_BROWSER 5
#define SCREEN_SAVE_REPLAY 6
#define SCREEN_SCRIPTS 7
#define SCREEN_SOUNDS 8
#define SCREEN_OPTIONS 12
#define SCREEN_GAME_RULES 14
#define SCREEN_QUIT 15
#define SCREEN_MAIN_MENU 16
#define SCREEN_SETUP_MENU 17
#define SCREEN_FREE_PLAY_MENU 20
#define SCREEN_FIGHT_SCHOOL_MENU 21
#define SCREEN_UTILS_MENU 22
#define SCREEN_FIRST_LESSON 23
#define SCREEN_CHAT_INPUT 28
#define SCREEN_LOGIN 29
#define SCREEN_REGISTER 30
#define SCREEN_CREATE_ROOM 31
#define SCREEN_FLAME_FORGE 32
#define SCREEN_HAIR_MAKER 33
#define SCREEN_HUD 34
#define SCREEN_MOD_MAKER 35
#define SCREEN_BUDDY_LIST 36
#define SCREEN_COMMAND_LIST 37
#define SCREEN_CREDITS 38
// Screen ids run 0..38.
#define NUM_SCREENS 39

/// The current screen id (0 at start).
int get_current_screen();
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
