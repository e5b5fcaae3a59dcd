/*
 * Changes the motor states of the selected fighter's joints and the grips of its hands, for the
 * key and wheel handlers. Each action first asks can_edit_joints and returns early on no. It then
 * writes through joint_state_set or player_set_grip, and finishes with a feedback call that
 * rebuilds the ghost, sends the real-time ghost and plays a sound. The fighter, joint and hand
 * come from the client state's selection fields.
 */
#include "app/joint_actions.h"

#include "base/sound.h"
#include "net/flow.h"
#include "net/game_state.h"
#include "simulation/ghosts.h"
#include "simulation/grips.h"
#include "simulation/motors.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// The shared tail of every action here except hold-relax-all, which uses the variant with the hold
// sound.
void joint_action_feedback()
{
    ghost_refresh(1);
    net_send_rtghost();
    play_joint_change_sound();
}

void joint_action_feedback_hold()
{
    ghost_refresh(1);
    net_send_rtghost();
    play_joint_hold_sound();
}

// No edit check here; the caller decides whether reading or writing the selection is allowed.
int selected_joint_state()
{
    const ClientState* cs = get_client_state();
    return joint_state_get(cs->selected_player, cs->selected_joint);
}

int set_selected_joint_state(int state)
{
    const ClientState* cs = get_client_state();
    return joint_state_set(cs->selected_player, cs->selected_joint, state);
}

// Nonzero when the match rules' flags carry the no-grip bit.
static int grips_forbidden() { return (get_match_rules()->flags & RULE_FLAG_NO_GRIP) != 0; }

static void set_state_with_feedback(int state)
{
    // Only a 0 result from the set earns feedback; any other result stays silent.
    if (set_selected_joint_state(state) == 0)
        joint_action_feedback();
}

void joint_action_forward()
{
    // Single-joint actions call can_edit_joints(0, 0), whole-fighter actions (1, 1), and grip
    // actions (1, 0).
    if (can_edit_joints(0, 0))
        set_state_with_feedback(MOTOR_FWD);
}

void joint_action_back()
{
    if (can_edit_joints(0, 0))
        set_state_with_feedback(MOTOR_BACK);
}

// Cycling and toggling always answer with the sound, even where the joint
// could not take the new state, so a key press is never silent.
static void set_state_always_feedback(int state)
{
    // The result of the set is ignored on purpose here.
    set_selected_joint_state(state);
    joint_action_feedback();
}

void joint_action_cycle_up()
{
    if (!can_edit_joints(0, 0))
        return;
    const int s = selected_joint_state();
    // Treats MOTOR_FWD to MOTOR_RELAX as a consecutive run. A state inside it steps up,
    // MOTOR_RELAX wraps to MOTOR_FWD, and anything outside, such as -1 with no joint, starts at
    // MOTOR_FWD.
    set_state_always_feedback(s >= MOTOR_FWD && s < MOTOR_RELAX ? s + 1 : MOTOR_FWD);
}

void joint_action_cycle_down()
{
    if (!can_edit_joints(0, 0))
        return;
    const int s = selected_joint_state();
    // The mirror of cycling up: MOTOR_FWD wraps to MOTOR_RELAX, and -1 also lands on MOTOR_RELAX.
    set_state_always_feedback(s > MOTOR_FWD && s <= MOTOR_RELAX ? s - 1 : MOTOR_RELAX);
}

void joint_action_toggle_fb()
{
    // Hold and relax both count as not forward and become forward.
    if (can_edit_joints(0, 0))
        set_state_always_feedback(selected_joint_state() == MOTOR_FWD ? MOTOR_BACK : MOTOR_FWD);
}

void joint_action_toggle_hr()
{
    // Forward and back both count as not held and become held.
    if (can_edit_joints(0, 0))
        set_state_always_feedback(selected_joint_state() == MOTOR_HOLD ? MOTOR_RELAX : MOTOR_HOLD);
}

void joint_action_restore_turn()
{
    if (!can_edit_joints(1, 1))
        return;
    const int p = get_client_state()->selected_player;
    const Player* pl = player_get(p);
    int changed = 0;
    // Broken joints are skipped. A negative saved state means nothing is stored for that joint,
    // and joints already at their saved state are left untouched.
    for (int j = 0; j < NUM_JOINTS; j++) {
        if (pl->joint_records[j].state != BREAK_INTACT)
            continue;
        const int saved = turn_joint_state_get(p, j);
        // Feedback is earned only when at least one set returned 0.
        if (saved >= 0 && joint_state_get(p, j) != saved && joint_state_set(p, j, saved) == 0)
            changed = 1;
    }
    if (changed)
        joint_action_feedback();
}

void joint_action_hold_relax_all()
{
    if (!can_edit_joints(1, 1))
        return;
    const int p = get_client_state()->selected_player;
    int any_held = 0;
    // A single held joint is enough to relax all of them: one held and the rest forward gives all
    // relax, while none held gives all hold.
    for (int j = 0; j < NUM_JOINTS; j++)
        if (joint_state_get(p, j) == MOTOR_HOLD)
            any_held = 1;
    joint_state_set_all(p, any_held ? MOTOR_RELAX : MOTOR_HOLD);
    // The hold sound plays even when no joint actually changed.
    joint_action_feedback_hold();
}

void grip_action_toggle_both()
{
    if (!can_edit_joints(1, 0) || grips_forbidden())
        return;
    const int p = get_client_state()->selected_player;
    const Player* pl = player_get(p);
    // A close request on either hand makes none_requested false.
    const int none_requested = pl->grip_request_l != GRIP_CLOSED && pl->grip_request_r != GRIP_CLOSED;
    const int release_requested = pl->grip_request_l == GRIP_OPEN || pl->grip_request_r == GRIP_OPEN;
    const int none_gripping = pl->grip_l != GRIP_CLOSED && pl->grip_r != GRIP_CLOSED;
    // Both hands close when neither hand has a close request and either a release is requested or
    // neither hand grips. For example, both hands free with no requests gives close, while the
    // left hand gripping with no requests gives open.
    const int state = none_requested && (release_requested || none_gripping) ? GRIP_CLOSED : GRIP_OPEN;
    player_set_grip(p, BODY_L_HAND, state);
    player_set_grip(p, BODY_R_HAND, state);
    joint_action_feedback();
}

int grip_action_toggle_selected()
{
    if (!can_edit_joints(1, 0) || grips_forbidden())
        return 0;
    const ClientState* cs = get_client_state();
    const Player* pl = player_get(cs->selected_player);
    int hand;
    // The left hand is checked first, through either the wrist joint or the hand body.
    if (cs->selected_joint == JOINT_L_WRIST || cs->selected_body == BODY_L_HAND)
        hand = BODY_L_HAND;
    else if (cs->selected_joint == JOINT_R_WRIST || cs->selected_body == BODY_R_HAND)
        hand = BODY_R_HAND;
    else
        return 0;
    const int request = hand == BODY_L_HAND ? pl->grip_request_l : pl->grip_request_r;
    const int current = hand == BODY_L_HAND ? pl->grip_l : pl->grip_r;
    int state;
    // A pending request is flipped; without one, the hand's current grip decides.
    if (request == GRIP_CLOSED)
        state = GRIP_OPEN;
    else if (request == GRIP_OPEN)
        state = GRIP_CLOSED;
    else
        state = current == GRIP_CLOSED ? GRIP_OPEN : GRIP_CLOSED;
    player_set_grip(cs->selected_player, hand, state);
    joint_action_feedback();
    // A grip was set and the feedback ran.
    return 1;
}
