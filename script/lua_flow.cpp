#include "base/camera.h"
#include "base/frame_time.h"
#include "net/flow.h"
#include "net/game_state.h"
#include "net/playback.h"
#include "render/forward.h"
#include "script/console_ops.h"
#include "script/lua_local.h"
#include "script/script_hooks.h"
#include "simulation/fight_start.h"
#include "simulation/frame_step.h"
#include "simulation/match_end.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// Scripts run the game the way the player's keys do: freeze and step the
// fight, run frames, start and edit games, steer replays and start the Fight
// School lessons. Most forward to the game-flow operations without checks of
// their own; the operation decides whether it applies in the present state.

// The world init_mod_world builds.
#define CLASSIC_MOD "classic.vkm"
// After end_tutorial the space key may restart only this long after (ms), so the key that ended
// the lesson does not start a fight at once.
#define TUTORIAL_RESTART_LOCK_MS 3000
// The lesson entries of the fight-school menu are screens 23 to 26 for lessons 1 to 4.
#define FIRST_LESSON_SCREEN 23
#define LESSONS 4
// A lesson starts with the default camera at this field of view (degrees).
#define LESSON_FOV 50.0f

int lua_freeze_game(lua_State* L)
{
    (void)L;
    get_game_state()->game_paused = 1;
    return 0;
}

int lua_unfreeze_game(lua_State* L)
{
    (void)L;
    get_game_state()->game_paused = 0;
    return 0;
}

int lua_is_game_frozen(lua_State* L)
{
    lua_pushinteger(L, fight_is_live() ? 0 : 1);
    return 1;
}

int lua_step_game(lua_State* L)
{
    (void)L;
    end_turn(0);
    return 0;
}

int lua_step_to_end(lua_State* L)
{
    (void)L;
    toggle_pause(0);
    return 0;
}

int lua_run_frames(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: run_frames(integer frames)");
    const int frames = lua_int_arg(L, 1);
    if (frames < 0)
        return lua_usage_error(L, "frames out of range");
    if (frames > 0)
        begin_turn(frames);
    return 0;
}

int lua_start_new_game(lua_State* L)
{
    (void)L;
    if (script_hooks()->new_local_game)
        script_hooks()->new_local_game();
    return 0;
}

int lua_edit_game(lua_State* L)
{
    (void)L;
    edit_replay();
    return 0;
}

int lua_set_default_rules(lua_State* L)
{
    (void)L;
    fill_default_rules(0, get_local_rules());
    return 0;
}

int lua_init_mod_world(lua_State* L)
{
    (void)L;
    if (get_client_state()->replay_mode != 0)
        return 0;
    // reload_mod falls back to the built-in world when the file is missing.
    reload_mod(CLASSIC_MOD);
    engage_players();
    apply_world_rules();
    const int n = get_game_state()->num_players;
    for (int p = 0; p < n; p++) {
        if (Player* player = player_get(p))
            player->appearance = get_world_def()->appearance;
    }
    return 0;
}

int lua_export_mod(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: export_mod(string name)");
    const char* name = luaL_checkstring(L, 1);
    console_export_world(name);
    return 0;
}

int lua_set_gameover_timelimit(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: set_gameover_timelimit(number gameover_timelimit)");
    get_game_state()->gameover_timelimit = lua_trunc_int(lua_tonumber(L, 1), 0);
    return 0;
}

int lua_rewind_replay(lua_State* L)
{
    (void)L;
    if (get_client_state()->game_type != GAME_SERVER)
        replay_rewind(0);
    return 0;
}

int lua_get_replay_speed(lua_State* L)
{
    lua_pushnumber(L, get_playback_speed());
    return 1;
}

int lua_set_replay_speed(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: set_replay_speed(speed)");
    set_playback_speed(luaL_checknumber(L, 1));
    return 0;
}

int lua_end_tutorial(lua_State* L)
{
    (void)L;
    replay_rewind(0);
    set_restart_lock_time(get_frame_time_ms() + TUTORIAL_RESTART_LOCK_MS);
    return 0;
}

int lua_run_tutorial(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: run_tutorial(integer index)");
    const int index = lua_trunc_int(lua_tonumber(L, 1), 0);
    if (index < 1 || index > LESSONS)
        return 0;
    set_camera_mode(CAMERA_DEFAULT);
    render_set_perspective(LESSON_FOV);
    // The lesson's screen does what its menu entry does: the script and its fight, the
    // fight-school menu closed, back to the game view.
    if (script_hooks()->set_screen)
        script_hooks()->set_screen(FIRST_LESSON_SCREEN + index - 1);
    return 0;
}
