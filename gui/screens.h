#ifndef GUI_SCREENS_H
#define GUI_SCREENS_H

// The screen the player is on: 0 is the fight itself, the others are menus
// and windows. Main thread only.

// Screens the start-up code switches to.
#define SCREEN_PLAY 0
#define SCREEN_MAIN_MENU 16
#define SCREEN_LOGIN 29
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
/// Leaves screen `id`: the current screen becomes 0.
void close_screen(int id);
/// Closes the player pop-up: the current screen becomes 0.
void close_player_menu();
/// 1 when the fight scene is drawn (and the game advances) under screen `id`, 0 when the screen
/// shows only its own page; 1 for an id out of range.
int screen_shows_scene(int id);

#endif
