#include "net/flow.h"

#include <cstdio>

#include "net/connection.h"
#include "shell/game_flow.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "simulation/fight_start.h"
#include "simulation/frame_step.h"
#include "simulation/ghosts.h"
#include "simulation/grips.h"
#include "simulation/limits.h"
#include "simulation/motors.h"
#include "simulation/multiplayer.h"
#include "simulation/world.h"

// Interface sounds play on the user's own set; the selection sound on channel 6.
#define SELECT_SOUND_CHANNEL 6
// One RTGHOST line: keyword, player, 20 states, grips and frame.
#define RTGHOST_LINE_SIZE 256

int can_edit_joints(int allow_no_joint, int allow_broken_joint)
{
    const ClientState* cs = get_client_state();
    const GameState* gs = get_game_state();
    if (cs->replay_mode != 0)
        return 0;
    if (cs->selected_joint < 0 && !allow_no_joint)
        return 0;
    Player* p = cs->selected_player >= 0 && cs->selected_player < NUM_FIGHTERS ? player_get(cs->selected_player)
                                                                               : nullptr;
    if (!p)
        return 0;
    const int server = cs->game_type == GAME_SERVER;
    if (server && cs->own_player < 0)
        return 0;
    if (fight_is_live() || gs->match_over)
        return 0;
    const int j = cs->selected_joint;
    if (j >= 0 && j < NUM_JOINTS && p->joint_records[j].state != BREAK_INTACT && !allow_broken_joint)
        return 0;
    if (server && !bouts_complete())
        return 0;
    // The server has the fighter's moves for this turn (or our batch went out): too late to change them.
    if (server && (p->moves_in == 1 || cs->batch_state == 2))
        return 0;
    if (p->dq != 0)
        return 0;
    return 1;
}

void select_player_and_ghost(int player)
{
    ClientState* cs = get_client_state();
    const GameState* gs = get_game_state();
    cs->selected_player = player >= 0 && player < gs->num_players ? player : -1;
    if (cs->selected_player < 0)
        return;
    play_sound(SOUND_SET_OWN, SELECT_SOUND_CHANNEL, SOUND_SELECT_PLAYER, 1, 0);
    // A running fight has no preview to show; the next freeze brings it.
    if (!fight_is_live() && !gs->match_over && cs->replay_mode == 0)
        ghost_player(cs->selected_player);
}

static int format_rtghost_line(int player, char* buf, int size)
{
    int n = snprintf(buf, (size_t)size, "RTGHOST %i;", player);
    for (int j = 0; j < NUM_JOINTS && n > 0 && n < size; j++)
        n += snprintf(buf + n, (size_t)(size - n), "%i ", player_joint_state(player, j));
    if (n > 0 && n < size)
        n += snprintf(buf + n, (size_t)(size - n), "%i %i %i\n", player_l_grip_on(player) == 1 ? 1 : 0,
                      player_r_grip_on(player) == 1 ? 1 : 0, get_match_frame());
    return n > 0 && n < size ? n : -1;
}

static int last_rtghost_ms = 0;
static int rtghost_sent = 0;

int net_send_rtghost()
{
    const ClientState* cs = get_client_state();
    NetConnection* conn = get_game_conn();
    if (cs->game_type != GAME_SERVER || cs->own_player < 0 || get_own_client_id() == -1)
        return 1;
    if (!conn || !net_is_connected(conn))
        return 1;
    const int now = get_frame_time_ms();
    if (rtghost_sent && last_rtghost_ms + RTGHOST_INTERVAL_MS - 1 >= now)
        return 1;
    char line[RTGHOST_LINE_SIZE];
    if (format_rtghost_line(cs->own_player, line, (int)sizeof line) < 0)
        return 2;
    last_rtghost_ms = now;
    rtghost_sent = 1;
    return net_send_buf(conn, line) == -1 ? 2 : 0;
}
