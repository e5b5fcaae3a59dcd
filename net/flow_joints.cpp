#include "net/flow.h"

#include <cstdio>

#include "base/sound.h"
#include "net/connection.h"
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

int can_edit_joints(int allow_no_joint, int allow_broken_joint)
{
    const ClientState* cs = get_client_state();
    const GameState* gs = get_game_state();
    if (cs->replay_mode != 0)
        return 0;
    if (cs->selected_joint < 0 && !allow_no_joint)
        return 0;
    Player* p =
        cs->selected_player >= 0 && cs->selected_player < NUM_FIGHTERS ? player_get(cs->selected_player) : nullptr;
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
    // The fighter's moves for this turn went out: too late to change them.
    if (p->turn_sent)
        return 0;
    if (p->dq != 0)
        return 0;
    return 1;
}

void select_player_and_ghost(int player)
{
    const ClientState* cs = get_client_state();
    const GameState* gs = get_game_state();
    set_selected_player(player);
    if (cs->selected_player < 0)
        return;
    play_sound(SOUND_SET_OWN, SELECT_SOUND_CHANNEL, SOUND_SELECT_PLAYER, 1, 0);
    // A running fight has no preview to show; the next freeze brings it.
    if (!fight_is_live() && !gs->match_over && cs->replay_mode == 0)
        ghost_player(cs->selected_player);
}
