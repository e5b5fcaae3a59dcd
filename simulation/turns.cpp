/*
 * Runs the turn clock of a match. update_turn, called once per frame, first starts a server turn
 * when the game is connected and every fighter's moves are in. It then counts turn_frame down
 * while the match is live, entering the freeze when it reaches 0 and checking the turn timeout
 * while it stays there. A turn's length comes from begin_turn's argument, a fixed server length or
 * the next entry of the rules' turnframes list. game_paused 2 is a server pause that turn starts
 * preserve, and 0 runs.
 */
#include <climits>

#include "simulation/fight_hooks.h"
#include "simulation/frame_step.h"
#include "simulation/ghosts.h"
#include "simulation/limits.h"
#include "simulation/motors.h"
#include "simulation/multiplayer.h"
#include "simulation/rules.h"
#include "simulation/world.h"

static int turn_start_flag;

int get_turn_start_flag() { return turn_start_flag; }

// Clamped to 0..NUM_FIGHTERS so every player_get loop here stays within the fighters.
static int fighter_count()
{
    int n = get_game_state()->num_players;
    if (n < 0)
        return 0;
    return n > NUM_FIGHTERS ? NUM_FIGHTERS : n;
}

int next_turn_frames()
{
    GameState* gs = get_game_state();
    const MatchRules* r = get_match_rules();
    int count = r->turnframes_count;
    if (count < 1)
        count = 1;
    if (count > MAX_TURNFRAMES)
        count = MAX_TURNFRAMES;
    // With 3 entries and match_turn 4 the index is 1; a negative match_turn leaves a negative
    // remainder, which is lifted back into range.
    int index = gs->match_turn % count;
    if (index < 0)
        index += count;
    gs->match_turn++;
    // The counter is one above the listed value: starting from 11, update_turn's decrements reach
    // 0, and the freeze, on its 11th call.
    return r->turnframes[index] + 1;
}

// The turn counter for a turn of `frames` frames: no turn outlasts the longest match, and
// the sum is taken wide so that a huge count from a script or a server cannot wrap.
static int turn_counter(long long frames)
{
    if (frames < 0)
        frames = 0;
    if (frames > MAX_RECORDED_FRAMES)
        frames = MAX_RECORDED_FRAMES;
    return (int)(frames + 1);
}

// A server match plays turns of a fixed length until fixed_turn_until.
static int fixed_turn(const GameState* gs, const MatchRules* r)
{
    return get_client_state()->game_type == 1 && gs->match_frame < r->fixed_turn_until;
}

void begin_turn(int frames)
{
    GameState* gs = get_game_state();
    const MatchRules* r = get_match_rules();
    // During a server pause, turn_frame and game_paused are both left as they are.
    if (gs->game_paused == 2)
        return;
    // An explicit frame count wins; otherwise a fixed server length applies while match_frame is
    // before fixed_turn_until, else the next list entry.
    if (frames >= 1)
        gs->turn_frame = turn_counter(frames);
    else if (fixed_turn(gs, r))
        gs->turn_frame = turn_counter(r->fixed_turn_frames);
    else
        gs->turn_frame = next_turn_frames();
    ghost_off();
    gs->game_paused = 0;
}

void start_turn_timer()
{
    ClientState* cs = get_client_state();
    // The reaction time comes from the server: the sum must not overflow.
    const long long t = (long long)get_match_rules()->reactiontime * 1000 + cs->frame_tick;
    // Example: reactiontime 3 at frame_tick 5000 gives a timeout at tick 8000.
    cs->turn_timeout = t > INT_MAX ? INT_MAX : t < INT_MIN ? INT_MIN : (int)t;
}

void schedule_auto_replay()
{
    const ClientState* cs = get_client_state();
    const long long t = (long long)cs->frame_tick + AUTO_REPLAY_DELAY_MS;
    get_game_state()->auto_replay_tick = t > INT_MAX ? INT_MAX : (int)t;
}

void check_turn_timeout()
{
    ClientState* cs = get_client_state();
    // A turn_timeout of 0 means no timer runs; only server games whose num_bouts has reached
    // num_players go on.
    if (cs->turn_timeout == 0 || cs->game_type != 1 || cs->num_bouts < get_game_state()->num_players)
        return;
    const int expired = cs->turn_timeout < cs->frame_tick;
    // With no player selected, the end-turn event is pushed on every call; otherwise only once the
    // tick passes the timeout, which is then cleared so it fires once.
    if (cs->selected_player == -1 || expired)
        fight_event_push_args(FIGHT_EVENT_END_TURN, 0);
    if (expired)
        cs->turn_timeout = 0;
}

// Every fighter's moves are in and the server's state of the turn is complete.
static int server_turn_ready()
{
    const GameState* gs = get_game_state();
    // With no fighters this returns 1 at once, since all_state stays 1.
    const int n = fighter_count();
    int all_state = 1;
    for (int i = 0; i < n; i++) {
        if (player_get(i)->moves_in != 1)
            return 0;
        if ((player_get(i)->received_flags & RECV_ALL) != RECV_ALL)
            all_state = 0;
    }
    return (gs->lost_flags & RECV_ALL) == RECV_ALL || all_state;
}

static void start_server_turn()
{
    GameState* gs = get_game_state();
    const MatchRules* r = get_match_rules();
    // Clearing both move flags makes server_turn_ready wait for the next turn's moves.
    for (int i = 0; i < fighter_count(); i++) {
        player_get(i)->moves_in = 0;
        player_get(i)->moves_in2 = 0;
    }
    const int server_paused = gs->game_paused == 2;
    if (!server_paused)
        gs->turn_frame = fixed_turn(gs, r) ? turn_counter(r->fixed_turn_frames) : next_turn_frames();
    ghost_off();
    gs->game_paused = server_paused ? 2 : 0;
    // update_turn clears this at its next call, so get_turn_start_flag sees 1 for one frame only.
    turn_start_flag = 1;
}

void update_turn()
{
    GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    const FightHooks* h = fight_hooks();
    turn_start_flag = 0;
    if (cs->game_type == 1 && h->net_game_connected && h->net_game_connected() && server_turn_ready())
        start_server_turn();
    if (cs->replay_mode != 0)
        return;
    // Single-player counts until match_over, server games until the multiplayer match has a result
    // pending; any other game type never counts.
    const int counting = cs->game_type == 0 ? !gs->match_over : cs->game_type == 1 && !get_mp_match()->result_pending;
    if (!counting)
        return;
    if (gs->turn_frame == 0) {
        check_turn_timeout();
        return;
    }
    gs->turn_frame--;
    if (gs->turn_frame == 0) {
        enter_turn_freeze();
        fight_event_push_args(FIGHT_EVENT_DISMEMBER_SOUNDS);
    }
}

static void freeze_server_turn()
{
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    const int n = fighter_count();
    int all_state = 1;
    // Received state is applied only when every fighter has all RECV_ALL bits; otherwise it is
    // dropped by the reset below.
    for (int i = 0; i < n; i++) {
        if ((player_get(i)->received_flags & RECV_ALL) != RECV_ALL)
            all_state = 0;
    }
    if (all_state) {
        for (int i = 0; i < n; i++)
            apply_server_player_state(i);
        reset_env_objects_to_state();
    }
    for (int i = 0; i < n; i++)
        player_get(i)->received_flags = 0;
    gs->lost_flags = 0;
    const int mode = get_ghost_display_mode();
    // Without an own player the game pauses at 1 and the ghost display mode toggles all ghosts or
    // one player's; with one, the selected player's ghost is shown, plus all ghosts in mode 2.
    if (cs->own_player == -1) {
        gs->game_paused = 1;
        if (mode == 2)
            ghost_toggle_all();
        else if (mode == 1)
            ghost_toggle_player();
    } else {
        ghost_show_player(cs->selected_player);
        if (mode == 2)
            ghost_toggle_all();
    }
    // batch_state 0, or no own player, starts the timer; 2 starts it once, moves to 1 and records
    // the batch's start frame; at 1 with an own player no timer starts.
    if (cs->batch_state == 0 || cs->own_player == -1)
        start_turn_timer();
    if (cs->batch_state == 2) {
        start_turn_timer();
        cs->batch_state = 1;
        gs->batch_frame = gs->match_frame;
    }
    fight_event_push_args(FIGHT_EVENT_TURN_ALERT_STOP);
}

void enter_turn_freeze()
{
    GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    set_ghost_done(0);
    gs->ghost_changed = 0;
    if (cs->game_type == 0) {
        if (get_ghost_display_mode() == 2 || cs->selected_player == -1)
            ghost_all();
        else
            ghost_show_player(cs->selected_player);
    } else {
        freeze_server_turn();
    }
    // Move counts are reset for every fighter in both game types.
    for (int i = 0; i < fighter_count(); i++)
        player_reset_move_count(i);
    FIGHT_HOOK(script_enter_freeze);
}

void game_pause()
{
    GameState* gs = get_game_state();
    if (get_client_state()->replay_mode != 0)
        return;
    if (gs->ghost_mode != 0)
        ghost_off();
    ghost_toggle_player();
    // Showing the ghost lets the ghost world run; the server's pause holds all the same.
    gs->game_paused = 2;
    fight_event_push_args(FIGHT_EVENT_FREEZE_ENTER_SOUND);
    FIGHT_HOOK(script_enter_freeze);
}

void game_unpause()
{
    if (get_client_state()->replay_mode != 0)
        return;
    get_game_state()->game_paused = 0;
    fight_event_push_args(FIGHT_EVENT_FREEZE_EXIT_SOUND);
    FIGHT_HOOK(script_exit_freeze);
}
