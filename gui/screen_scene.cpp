/*
 * Defines what happens when each screen is entered or left, and the table that ties screen ids to
 * those handlers. set_screen_arg stores a row's arg and calls its enter function, while the leave
 * functions close the screen's display and go back through the screens module. Each row also names
 * a page-drawing function or null, plus a show_scene flag read by screen_shows_scene. screen_get
 * indexes the table directly by id, so rows must stay in id order with each row's first field
 * equal to its index, and the closing row lies outside the valid range.
 */
#include "gui/screens.h"

#include "base/camera.h"
#include "base/chatlog.h"
#include "gui/gui_hooks.h"
#include "gui/screens_local.h"
#include "net/flow.h"
#include "net/game_state.h"
#include "render/forward.h"
#include "scene/frame.h"
#include "script/console.h"

// Field of view of the play screen and the lessons, in degrees.
#define PLAY_FOV 50.0f

static void enter_play(int id)
{
    (void)id;
    // Resets the camera and field of view and starts a new local game when the hook exists. It
    // then closes the main menu and returns to play.
    camera_reset_position();
    set_camera_mode(0);
    render_set_perspective(PLAY_FOV);
    if (gui_hooks()->new_local_game)
        gui_hooks()->new_local_game();
    screens_back_to_play(SCREEN_MAIN_MENU);
}

// The room browser and the buddy list need a login; without one the login window opens and
// returns to them.
static void enter_online(int id)
{
    if (screens_logged_in()) {
        // When logged in, the login user is ensured and the server refresh started before the
        // display toggles.
        ensure_login_user();
        if (gui_hooks()->start_server_refresh)
            gui_hooks()->start_server_refresh();
        screens_toggle(id);
        return;
    }
    // The current screen becomes play first. set_screen_arg then makes login current and stores id
    // as its arg, which is the screen to return to.
    restore_screen_state();
    set_screen_arg(SCREEN_LOGIN, id);
}

static void enter_toggle(int id) { screens_toggle(id); }

static void enter_shop(int id)
{
    (void)id;
    if (gui_hooks()->new_local_game)
        gui_hooks()->new_local_game();
    // Opens the shop script, then closes the main menu and hands input back to the game.
    open_zulishop("zulishop/zulishop2.lua");
    screens_close(SCREEN_MAIN_MENU);
    restore_screen_state();
}

static void enter_about(int id)
{
    (void)id;
    // The about page itself is drawn by the table's draw_about_page; entering it only closes the
    // setup menu.
    screens_close(SCREEN_SETUP_MENU);
}

static void enter_options(int id) { screens_toggle(id); }

static void enter_quit(int id)
{
    (void)id;
    // Does nothing when no quit hook is set.
    if (gui_hooks()->quit_game)
        gui_hooks()->quit_game();
}

static void enter_main_menu(int id)
{
    // Game input stops first, and the Hud and setup menu close so that only the main menu is
    // shown.
    if (gui_hooks()->disable_game_input)
        gui_hooks()->disable_game_input();
    screens_close(SCREEN_HUD);
    screens_close(SCREEN_SETUP_MENU);
    screens_toggle(id);
}

static void enter_setup_menu(int id)
{
    if (gui_hooks()->disable_game_input)
        gui_hooks()->disable_game_input();
    screens_toggle(id);
}

static void enter_sub_menu(int id)
{
    if (gui_hooks()->disable_game_input)
        gui_hooks()->disable_game_input();
    // The free-play and fight-school menus replace the main menu.
    screens_close(SCREEN_MAIN_MENU);
    screens_toggle(id);
}

static void enter_utils_menu(int id)
{
    if (gui_hooks()->disable_game_input)
        gui_hooks()->disable_game_input();
    // The utils menu replaces the setup menu.
    screens_close(SCREEN_SETUP_MENU);
    screens_toggle(id);
}

// Indexed by id - 23, so ids 23, 24 and 25 get the first, second and third script.
static const char* const lesson_scripts[] = {"tutorial/tutorial6.lua", "tutorial/tutorial7.lua",
                                             "tutorial/tutorial8.lua"};

static void enter_lesson(int id)
{
    set_camera_mode(0);
    render_set_perspective(PLAY_FOV);
    // Lesson 4 (id 26), and any other id, takes the else branch and runs the console line instead.
    if (id >= 23 && id <= 25) {
        if (gui_hooks()->start_tutorial)
            gui_hooks()->start_tutorial(lesson_scripts[id - 23]);
    } else {
        console_run("ls /tutorial/fight_vav_v01.lua", 0);
    }
    // The fight-school menu closes, and the current screen returns to play with game input on.
    screens_close(SCREEN_FIGHT_SCHOOL_MENU);
    restore_screen_state();
}

static void enter_chat(int id)
{
    // Unlike the menus, the chat display is toggled before game input is disabled.
    screens_toggle(id);
    if (gui_hooks()->disable_game_input)
        gui_hooks()->disable_game_input();
}

static void enter_login(int id)
{
    screens_toggle(id);
    screens_set_current(SCREEN_LOGIN);
}

static void enter_register(int id)
{
    // Login closes first so the two account windows are not shown together, and register is then
    // made current.
    screens_close(SCREEN_LOGIN);
    screens_toggle(id);
    screens_set_current(SCREEN_REGISTER);
}

static void enter_mod_maker(int id)
{
    if (gui_hooks()->disable_game_input)
        gui_hooks()->disable_game_input();
    // The mod maker closes the fight-school menu, the Hud and the setup menu before its own
    // display toggles.
    screens_close(SCREEN_FIGHT_SCHOOL_MENU);
    screens_close(SCREEN_HUD);
    screens_close(SCREEN_SETUP_MENU);
    screens_toggle(id);
}

// close_screen returns to play through screens_back_to_play, which also closes the menus.
static void leave_own(int id) { close_screen(id); }

static void leave_multiplayer(int id)
{
    (void)id;
    // These wrappers only adapt the id-free leave functions to the table's handler signature.
    leave_multiplayer_screen();
}

static void leave_options(int id)
{
    (void)id;
    leave_options_screen();
}

static void leave_main_menu(int id)
{
    (void)id;
    leave_main_menu_screen();
}

static void leave_register(int id)
{
    (void)id;
    leave_register_screen();
}

// show_scene 0: the screen covers the whole window with its own page or
// window, and the fight is neither drawn nor advanced under it.
ScreenEntry screen_table[NUM_SCREENS + 1] = {
    {0, nullptr, enter_play, nullptr, 1, -1},                       // play
    {1, nullptr, enter_online, leave_multiplayer, 0, -1},           // multiplayer
    {2, nullptr, enter_toggle, leave_own, 0, -1},                   // replays
    {3, nullptr, enter_toggle, leave_own, 1, -1},                   // mods
    {4, nullptr, enter_toggle, leave_own, 1, -1},                   // shaders
    {5, nullptr, enter_toggle, leave_own, 1, -1},                   // flame browser
    {6, nullptr, enter_toggle, leave_own, 0, -1},                   // save replay
    {7, nullptr, enter_toggle, leave_own, 0, -1},                   // scripts
    {8, nullptr, enter_toggle, leave_own, 1, -1},                   // sounds
    {9, nullptr, nullptr, nullptr, 0, -1},                          // not entered
    {10, nullptr, enter_shop, nullptr, 0, -1},                      // shop
    {11, draw_about_page, enter_about, nullptr, 0, -1},             // about
    {12, nullptr, enter_options, leave_options, 0, -1},             // options
    {13, nullptr, nullptr, nullptr, 1, -1},                         // not entered
    {14, nullptr, enter_toggle, leave_own, 1, -1},                  // game rules
    {15, nullptr, enter_quit, nullptr, 1, -1},                      // quit
    {16, draw_menu_page, enter_main_menu, leave_main_menu, 1, -1},  // main menu
    {17, draw_menu_page, enter_setup_menu, nullptr, 1, -1},         // setup menu
    {18, nullptr, nullptr, nullptr, 1, -1},                         // not entered
    {19, nullptr, nullptr, nullptr, 1, -1},                         // not entered
    {20, draw_menu_page, enter_sub_menu, nullptr, 1, -1},           // free-play menu
    {21, draw_menu_page, enter_sub_menu, nullptr, 1, -1},           // fight-school menu
    {22, draw_menu_page, enter_utils_menu, nullptr, 1, -1},         // utils menu
    {23, nullptr, enter_lesson, nullptr, 0, -1},                    // lesson 1
    {24, nullptr, enter_lesson, nullptr, 0, -1},                    // lesson 2
    {25, nullptr, enter_lesson, nullptr, 0, -1},                    // lesson 3
    {26, nullptr, enter_lesson, nullptr, 0, -1},                    // lesson 4
    {27, nullptr, nullptr, nullptr, 1, -1},                         // not entered
    {28, nullptr, enter_chat, nullptr, 1, -1},                      // chat
    {29, draw_menu_page, enter_login, leave_own, 0, -1},            // login
    {30, draw_menu_page, enter_register, leave_register, 0, -1},    // register
    {31, nullptr, enter_toggle, nullptr, 0, -1},                    // create room
    {32, nullptr, enter_toggle, nullptr, 1, -1},                    // flame forge
    {33, nullptr, enter_toggle, leave_own, 1, -1},                  // hair maker
    {34, nullptr, nullptr, nullptr, 1, -1},                         // the Hud's display id, not entered
    {35, nullptr, enter_mod_maker, nullptr, 1, -1},                 // mod maker
    {36, nullptr, enter_online, nullptr, 1, -1},                    // buddy list
    {37, nullptr, enter_toggle, nullptr, 1, -1},                    // command list
    {38, draw_credits_page, enter_toggle, nullptr, 1, -1},          // credits
    {0, nullptr, nullptr, nullptr, 0, 0},
};

const ScreenEntry* screen_get(int id)
{
    // Only ids 0 to NUM_SCREENS - 1 are valid, so the end row is never returned.
    if (id < 0 || id >= NUM_SCREENS)
        return nullptr;
    return &screen_table[id];
}

ScreenPageFn screen_page(int id)
{
    const ScreenEntry* e = screen_get(id);
    // Null both for an id out of range and for a screen that has no page.
    return e ? e->draw : nullptr;
}

int screen_shows_scene(int id)
{
    const ScreenEntry* e = screen_get(id);
    // An unknown id counts as showing the scene (1).
    return e ? e->show_scene : 1;
}
