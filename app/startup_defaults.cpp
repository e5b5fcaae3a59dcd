#include "app/startup.h"

#include <stdio.h>

#include "app/sdl.h"
#include "base/chatlog.h"
#include "base/config.h"
#include "base/options.h"
#include "custom/downloads.h"
#include "gui/screens.h"
#include "net/fighter_looks.h"
#include "net/game_state.h"
#include "net/web_login.h"
#include "script/console.h"
#include "simulation/paths.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// The game-over pause, in seconds, before a finished offline match moves on.
#define STARTUP_GAMEOVER_TIMELIMIT 4

void apply_startup_defaults()
{
    fill_default_rules(1, get_mp_rules());
    get_game_state()->gameover_timelimit = STARTUP_GAMEOVER_TIMELIMIT;
    get_client_state()->autosave_allowed = 1;
    // A remembered login starts logged in; only its digest is known, so the password stays empty.
    char user[LOGIN_FIELD_SIZE];
    char password[LOGIN_FIELD_SIZE];
    const int logged_in = load_login_info(user, password) == 0;
    if (logged_in) {
        set_login_user(user);
        set_login_password(password);
    }
    // The player's own commands; their echo is cleared with the chat below.
    console_exec_file("profile.vks");
    chatlog_clear_all();
    if (logged_in)
        queue_custom_downloads(get_login_user_lower());
    load_player_equipment();
    load_own_sounds();
    load_own_gui_textures();
    if (cmdline_replay_count)
        set_screen(SCREEN_PLAY);
    else if (logged_in)
        set_screen(SCREEN_MAIN_MENU);
    else
        set_screen_arg(SCREEN_LOGIN, SCREEN_MAIN_MENU);
    set_version_text(GAME_VERSION_TEXT);
}

void first_start_check()
{
    // A present file was read at start-up already: reading it again would only rewrite the same
    // values, and say again what a huge one lost.
    if (FILE* f = fopen_regular(CONFIG_FILE, "r")) {
        fclose(f);
        return;
    }
    int mode_w = 0;
    int mode_h = 0;
    int height;
    if (get_first_display_mode(&mode_w, &mode_h) != 0)
        height = option_value(OPT_HEIGHT);
    else if (mode_w < option_value(OPT_WIDTH))
        height = 0;
    else
        height = mode_h;
    if (height > SMALL_SCREEN_MAX_HEIGHT)
        return;
    option_get(OPT_WIDTH)->value = SMALL_WINDOW_WIDTH;
    option_get(OPT_HEIGHT)->value = SMALL_WINDOW_HEIGHT;
    option_get(OPT_SHADERS)->value = 0;
    request_window_resize(SMALL_WINDOW_WIDTH, SMALL_WINDOW_HEIGHT);
}
