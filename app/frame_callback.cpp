/*
 * Moves the game forward once per main-loop pass. app_frame_callback stamps the frame time and
 * services the spectator links and downloads. For a connected server it polls the network. Then it
 * either draws a menu page and stops, or runs the turn checks, one advance of the game, the scene,
 * bruise decay and camera keyframe recording. advance_game picks one of three ways to move on:
 * cache playback, a normal fight step, or the ghost preview. Two counters record how many
 * callbacks ran and how many of them polled.
 */
#include "app/game_flow.h"

#include <SDL2/SDL.h>

#include "app/match_result.h"
#include "base/camera.h"
#include "base/camera_keyframes.h"
#include "base/frame_time.h"
#include "base/options.h"
#include "custom/downloads.h"
#include "gui/screens.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "net/playback.h"
#include "net/replay_cache.h"
#include "net/spec_link.h"
#include "scene/frame.h"
#include "script/lua_host.h"
#include "simulation/fight_start.h"
#include "simulation/frame_step.h"
#include "simulation/ghosts.h"
#include "simulation/multiplayer.h"
#include "simulation/rules.h"
#include "simulation/world.h"

static int frame_callback_count = 0;
static int link_poll_count = 0;

int get_frame_callback_count() { return frame_callback_count; }
int get_link_poll_count() { return link_poll_count; }

// The playback fraction is read, advanced by the replay cache at the current speed and written
// back. A step that returns 2 shows the match result.
void step_cache_playback()
{
    double fraction = get_playback_fraction();
    const int rc = replaycache_step_playback(get_playback_speed(), &fraction);
    set_playback_fraction(fraction);
    if (rc == 2)
        show_match_result(get_game_state());
}

// Replay playback without the cache: the recorded frames from the start.
static void end_cache_playback()
{
    set_cache_playback(0);
    if (get_client_state()->game_type != GAME_SERVER)
        if (LuaHost* host = get_lua_host())
            host->hook_leave_game();
    if (get_game_state()->gameover_timelimit != -1)
        restart_replay();
}

static void advance_game(int argument)
{
    const GameState* gs = get_game_state();
    // Cache playback wins only while the replay-cache option is on. A replay speed option of 0
    // ends cache playback instead of stepping it.
    if (get_cache_playback() && option_value(OPT_REPLAYCACHE)) {
        if (option_value(OPT_REPLAYSPEED))
            step_cache_playback();
        else
            end_cache_playback();
    } else if (gs->ghost_mode == 0) {
        step_frame(argument);
    } else if (get_ghost_done()) {
        ghost_tick();
    } else {
        step_ghost_frame();
    }
}

// The spectator links and the downloads advance every fifth frame, never waiting.
static void poll_links()
{
    for (int i = 0; i < NUM_SPEC_LINKS; i++)
        if (SpecLink* link = spec_link_get(i))
            spec_link_poll(link);
    pump_downloads();
    link_poll_count++;
}

// What a link's server did not take goes out on the frames between its polls too.
static void flush_links()
{
    for (int i = 0; i < NUM_SPEC_LINKS; i++)
        if (SpecLink* link = spec_link_get(i))
            spec_link_flush(link);
}

static void record_keyframe()
{
    const int frame = get_game_state()->match_frame;
    // With KEYFRAME_INTERVAL 10, keyframes are stored at match frames 0, 10, 20 and so on, and
    // only while recording.
    if (get_keyframe_state() == KEYFRAMES_RECORDING && frame % KEYFRAME_INTERVAL == 0)
        camera_keyframe_set(frame, camera_target, camera_pos);
}

void app_frame_callback(int argument)
{
    set_frame_time_ms((int)SDL_GetTicks());
    // The count is tested before it is incremented. So calls 0, 5, 10 and so on poll, and calls 1
    // to 4 only flush.
    if (frame_callback_count % LINK_POLL_INTERVAL == 0)
        poll_links();
    else
        flush_links();
    frame_callback_count++;
    const ClientState* cs = get_client_state();
    GameState* gs = get_game_state();
    if (cs->game_type == GAME_SERVER && net_game_connected())
        net_poll();
    // With no multiplayer connection and a screen that does not show the scene, only the page is
    // drawn and the game does not advance this pass.
    if (!is_mp_connected() && !screen_shows_scene(get_current_screen())) {
        draw_screen_page();
        return;
    }
    update_turn();
    check_turn_timeout();
    advance_game(argument);
    // A server match with fewer bouts than players starts the turn timer after the step.
    if (cs->game_type == GAME_SERVER && cs->num_bouts < gs->num_players)
        start_turn_timer();
    display_frame(get_match_rules(), get_mp_match());
    decay_bruises();
    record_keyframe();
}
