/*
 * Applies and prints a fighter's opener as text. run_opener reads one letter per joint and sets
 * each joint's motor state, then reads letters 20 and 21 as the left and right hand grips.
 * print_opener builds the same letters from the player's current state and prints them as a
 * "/runopener" command. Printing one player's opener and running that text again gives the same
 * joint states.
 */
#include "app/joint_actions.h"

#include <cstdio>
#include <cstring>

#include "simulation/grips.h"
#include "simulation/motors.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// Only the four lower-case letters count. Any other character gives MOTOR_NONE, which run_opener
// skips, so that joint keeps its current state.
static int opener_state(char c)
{
    switch (c) {
    case 'f':
        return MOTOR_FWD;
    case 'b':
        return MOTOR_BACK;
    case 'h':
        return MOTOR_HOLD;
    case 'r':
        return MOTOR_RELAX;
    default:
        return MOTOR_NONE;
    }
}

static int opener_grip(char c) { return c == '+' ? GRIP_CLOSED : c == '-' ? GRIP_OPEN : GRIP_NONE; }

// A state with no letter prints as 'x'. opener_state reads 'x' back as MOTOR_NONE, so that joint
// is left unchanged.
static char opener_letter(int state)
{
    switch (state) {
    case MOTOR_FWD:
        return 'f';
    case MOTOR_BACK:
        return 'b';
    case MOTOR_HOLD:
        return 'h';
    case MOTOR_RELAX:
        return 'r';
    default:
        return 'x';
    }
}

// Returns 1 when text is null or the player is out of range or absent, and 0 otherwise. Example:
// "fh" sets joint 0 forward and joint 1 hold, and leaves every other joint alone.
int run_opener(int player, const char* text)
{
    if (!text || player < 0 || player >= NUM_FIGHTERS || !player_get(player))
        return 1;
    // A short text simply ends early: the rest counts as letters that change nothing.
    const size_t len = strlen(text);
    for (int j = 0; j < OPENER_JOINT_LETTERS; j++) {
        const int state = (size_t)j < len ? opener_state(text[j]) : MOTOR_NONE;
        if (state != MOTOR_NONE)
            joint_state_set(player, j, state);
    }
    if (!(get_match_rules()->flags & RULE_FLAG_NO_GRIP)) {
        // A text of 21 characters or fewer gives GRIP_NONE for the hands it does not reach.
        player_set_grip(player, BODY_L_HAND, len > 20 ? opener_grip(text[20]) : GRIP_NONE);
        player_set_grip(player, BODY_R_HAND, len > 21 ? opener_grip(text[21]) : GRIP_NONE);
    }
    joint_action_feedback();
    return 0;
}

int print_opener(int player)
{
    if (player < 0 || player >= NUM_FIGHTERS || !player_get(player))
        return 1;
    char letters[OPENER_LETTERS + 1];
    for (int j = 0; j < OPENER_JOINT_LETTERS; j++)
        letters[j] = opener_letter(joint_state_get(player, j));
    // '+' only when the grip query returns exactly 1; any other value prints '-'.
    letters[20] = player_l_grip_on(player) == 1 ? '+' : '-';
    letters[21] = player_r_grip_on(player) == 1 ? '+' : '-';
    letters[OPENER_LETTERS] = '\0';
    printf("/runopener %s %i\n", letters, player);
    return 0;
}
