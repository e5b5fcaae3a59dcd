/*
 * Drives the local side of turn flow, pause and replay playback. It ends a turn by saving each
 * fighter's joint states, toggles or single-steps the pause, rewinds replays and asks for a new
 * game. Playback speed is paused by setting it to 0.0 and saving the old speed, which is restored
 * later; a cached single step relies on that pair staying consistent. Server games are mostly
 * skipped here, or reached only through the "READY" line.
 */
#include "net/flow.h"

#include "net/connection.h"
#include "script/lua_host.h"
#include "shell/chatlog.h"
#include "shell/game_flow.h"
#include "shell/game_state.h"
#include "shell/options.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "simulation/fight_start.h"
#include "simulation/frame_step.h"
#include "simulation/ghosts.h"
#include "simulation/motors.h"
#include "simulation/multiplayer.h"
#include "simulation/recorded_frames.h"
#include "simulation/world.h"

// The Lua leave-game hook runs only for games that are not server matches.
void leave_game_offline()
{
    if (get_client_state()->game_type != GAME_SERVER)
        if (LuaHost* host = get_lua_host())
            host->hook_leave_game();
}

void end_turn(int single_step)
{
    const ClientState* cs = get_client_state();
    GameState* gs = get_game_state();
    // The server's half (sending the moves) comes with the match protocol.
    if (cs->game_type == GAME_SERVER || gs->match_over)
        return;
    // The current joint states become this turn's states, fighter by fighter, before the turn
    // starts running.
    for (int p = 0; p < gs->num_players && p < NUM_FIGHTERS; p++)
        for (int j = 0; j < NUM_JOINTS; j++)
            turn_joint_state_set(p, j, joint_state_get(p, j));
    play_freeze_exit_sound();
    if (LuaHost* host = get_lua_host())
        host->hook_exit_freeze();
    begin_turn(single_step ? 1 : 0);
}

// A single step while a finished fight plays from the cache: one playback step, then paused.
static void cache_single_step()
{
    // Restoring first means the speed saved below is the running one, not 0.0 from an earlier
    // step; otherwise a second step would save 0.0 and playback could never resume.
    if (get_playback_speed() == 0.0)
        restore_playback_speed();
    if (option_value(OPT_REPLAYSPEED)) {
        step_cache_playback();
    } else {
        // With OPT_REPLAYSPEED at 0 there is no cached stepping: cache playback is dropped and the
        // replay starts again from its beginning.
        set_cache_playback(0);
        leave_game_offline();
        restart_replay();
    }
    set_saved_playback_speed(get_playback_speed());
    set_playback_speed(0.0);
}

void toggle_pause(int single_step)
{
    GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    if (cs->game_type == GAME_SERVER && cs->replay_mode == 0)
        return;
    if (gs->ghost_mode != 0)
        ghost_off();
    if (single_step && get_cache_playback() && option_value(OPT_REPLAYCACHE)) {
        cache_single_step();
        return;
    }
    int paused;
    // A single step unpauses just long enough for one step_frame, then always leaves the game
    // paused.
    if (single_step) {
        gs->game_paused = 0;
        step_frame(0);
        paused = 1;
    } else {
        paused = gs->game_paused ? 0 : 1;
    }
    gs->game_paused = paused;
    // Move counts are reset on every pause change, whether it pauses or resumes.
    for (int p = 0; p < gs->num_players && p < NUM_FIGHTERS; p++)
        player_reset_move_count(p);
    LuaHost* host = get_lua_host();
    if (paused) {
        // Pausing a replay stops cache playback by saving its speed and setting 0.0, then shows
        // the next recorded frame along with its dismember sounds.
        if (cs->replay_mode != 0) {
            if (get_cache_playback()) {
                set_saved_playback_speed(get_playback_speed());
                set_playback_speed(0.0);
            }
            replay_next_frame(gs->match_frame);
            play_dismember_sounds(gs);
        }
        ghost_toggle_player();
        play_freeze_enter_sound();
        if (host)
            host->hook_enter_freeze();
    } else {
        if (get_cache_playback())
            restore_playback_speed();
        play_freeze_exit_sound();
        if (host)
            host->hook_exit_freeze();
    }
}

// The flag is ignored; a rewind always leaves the offline game and restarts the replay.
void replay_rewind(int flag)
{
    (void)flag;
    leave_game_offline();
    restart_replay();
}

// Returns 1 when there is no connected server game (so the caller acts locally), 0 once "READY" is
// sent, and 2 when the send failed and the connection was shut down.
int send_ready()
{
    NetConnection* conn = get_game_conn();
    if (get_client_state()->game_type != GAME_SERVER || !conn || !net_is_connected(conn))
        return 1;
    if (net_send_buf(conn, "READY\n") == -1) {
        chatlog_print("Disconnected. Lost contact with server", MSG_INGAME);
        net_shutdown(conn);
        clear_bouts();
        return 2;
    }
    return 0;
}

void request_new_game()
{
    // A stopped playback speed is set back to normal speed so the new game does not start frozen.
    if (get_playback_speed() == 0.0) {
        set_playback_speed(1.0);
        set_saved_playback_speed(1.0);
    }
    reset_idle_turns();
    // Only the local case (1) starts a game here; in a server game, the sent READY line asks the
    // server instead.
    if (send_ready() != 1)
        return;
    new_local_game();
}
