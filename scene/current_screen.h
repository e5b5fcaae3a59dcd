#ifndef SCENE_CURRENT_SCREEN_H
#define SCENE_CURRENT_SCREEN_H

// The screen the player is on: 0 is the fight itself, the others are menus
// and windows. The frame and the HUD read it; the screens (gui/screens.h)
// switch it. Main thread only.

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
/// Makes `id` the current screen as it is, with nothing entered or left (the screens do that).
void set_current_screen(int id);

#endif
