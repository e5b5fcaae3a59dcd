#include <cstdio>
#include <cstring>

#include "base/frame_time.h"
#include "base/sound.h"
#include "net/connection.h"
#include "net/flow.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "net/handlers.h"
#include "net/match_commands.h"
#include "net/net_hooks.h"
#include "simulation/fight_start.h"
#include "simulation/frame_step.h"
#include "simulation/ghosts.h"
#include "simulation/motors.h"
#include "simulation/multiplayer.h"
#include "simulation/recorded_frames.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// A move line: the header and twenty " joint state" pairs fit many times over.
#define MOVE_LINE_SIZE 2048
// One RTGHOST line: keyword, player, 20 states, grips and frame.
#define RTGHOST_SEND_SIZE 256

static int last_rtghost_ms = 0;
static int rtghost_sent = 0;

// A move line that could not be written: the line for the developer, then the connection is gone.
static int send_move_line(const char* line)
{
    if (net_send_or_lose(line) == 0)
        return 0;
    fprintf(stderr, "Unable to net_send_buf %s\n", line);
    return 1;
}

int net_send_moves(int player, int batched)
{
    Player* p = player >= 0 && player < NUM_FIGHTERS ? player_get(player) : nullptr;
    if (!p)
        return 2;
    char line[MOVE_LINE_SIZE];
    snprintf(line, sizeof line, batched ? "B_GRIP %i;%i %i\n" : "GRIP %i;%i %i\n", player, p->grip_request_l,
             p->grip_request_r);
    if (send_move_line(line) != 0)
        return 1;
    int len = snprintf(line, sizeof line, batched ? "B_JOINT %i;" : "JOINT %i;", player);
    for (int j = 0; j < NUM_JOINTS; j++)
        if (p->joint_request[j] != 0 && len < (int)sizeof line)
            len += snprintf(line + len, sizeof line - (size_t)len, " %i %i", j, p->joint_request[j]);
    // However long the pairs ran, the line ends where the server reads it.
    if (len > (int)sizeof line - 2)
        len = (int)sizeof line - 2;
    line[len] = '\n';
    line[len + 1] = '\0';
    p->turn_sent = 1;
    return send_move_line(line);
}

static void end_offline_turn(int single_step)
{
    const GameState* gs = get_game_state();
    for (int p = 0; p < gs->num_players && p < NUM_FIGHTERS; p++)
        for (int j = 0; j < NUM_JOINTS; j++)
            turn_joint_state_set(p, j, joint_state_get(p, j));
    play_freeze_exit_sound();
    if (net_hooks()->lua_exit_freeze)
        net_hooks()->lua_exit_freeze();
    begin_turn(single_step ? 1 : 0);
}

// A batched match: Shift steps inside the batch window, a plain end sends the batch.
static void end_batched_turn(int own, Player* p, int single_step)
{
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    const MatchRules* rules = get_match_rules();
    net_send_moves(own, 1);
    if (single_step && gs->match_frame - gs->batch_frame < next_turn_frames() - 2) {
        p->turn_sent = 0;
        begin_turn(rules->batch);
        return;
    }
    if (gs->match_frame != gs->batch_frame)
        apply_kept_frame(gs->batch_frame);
    char line[MOVE_LINE_SIZE];
    snprintf(line, sizeof line, "BATCH %i;-1\n", own);
    // The server notices a batch that never came; the moves are already out. A server that stopped
    // reading is dropped by this write, though, and that the player must hear of.
    NetConnection* conn = get_game_conn();
    if (net_is_connected(conn) && net_send_buf(conn, line) < 0 && !net_is_connected(conn))
        net_lost_contact();
    cs->batch_state = 2;
    p->turn_sent = 1;
}

static void end_server_turn(int single_step)
{
    const GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    const int own = cs->own_player;
    Player* p = own >= 0 && own < gs->num_players && own < NUM_FIGHTERS ? player_get(own) : nullptr;
    if (!p || fight_is_live() || !bouts_complete() || p->moves_in == 1 || p->turn_sent)
        return;
    if (get_match_rules()->batch != 0 && cs->batch_state == 1) {
        end_batched_turn(own, p, single_step);
        return;
    }
    net_send_moves(own, 0);
    ghost_off();
    const int n = gs->num_players < NUM_FIGHTERS ? gs->num_players : NUM_FIGHTERS;
    for (int i = 0; i < n; i++)
        if (player_get(i)->moves_in != 1)
            return;
    for (int i = 0; i < n; i++)
        player_get(i)->moves_in = 0;
    for (int j = 0; j < NUM_JOINTS; j++)
        turn_joint_state_set(own, j, joint_state_get(own, j));
}

void end_turn(int single_step)
{
    if (get_client_state()->game_type == GAME_SERVER) {
        end_server_turn(single_step);
        return;
    }
    if (get_game_state()->match_over)
        return;
    end_offline_turn(single_step);
}

int net_send_rtghost()
{
    const ClientState* cs = get_client_state();
    NetConnection* conn = get_game_conn();
    if (cs->game_type != GAME_SERVER || cs->own_player < 0 || !net_is_connected(conn))
        return 1;
    const int now = get_frame_time_ms();
    if (rtghost_sent && last_rtghost_ms + RTGHOST_INTERVAL_MS - 1 >= now)
        return 1;
    char line[RTGHOST_SEND_SIZE];
    if (format_rtghost(cs->own_player, line, (int)sizeof line) < 0)
        return 1;
    last_rtghost_ms = now;
    rtghost_sent = 1;
    return net_send_or_lose(line) ? 2 : 0;
}

void net_rtghost_reset()
{
    last_rtghost_ms = 0;
    rtghost_sent = 0;
}
