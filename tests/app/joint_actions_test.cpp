/*
 * Drives the joint and grip editing actions of a player against the offline game fixture, whose
 * select(player, joint) picks what the actions work on. can_edit_joints gates the actions: tests
 * first show an action changing a motor state or grip request, then set one blocking condition
 * such as replay mode or a finished match and expect nothing to change. Opener strings are tested
 * both ways: run_opener applies letters to joints and marks to grips, and print_opener writes the
 * current states back out as a console command.
 */
#include "app/joint_actions.h"

#include <gtest/gtest.h>

#include "net/flow.h"
#include "net/game_state.h"
#include "simulation/grips.h"
#include "simulation/motors.h"
#include "tests/app/offline_game_fixture.h"

namespace {

using JointActionsTest = OfflineGameTest;

// The first turn of a fresh fight: every joint relaxed, the fight frozen.
TEST_F(JointActionsTest, FreshFightMayBeEdited)
{
    select(0, JOINT_NECK);
    EXPECT_EQ(joint_state_get(0, JOINT_NECK), MOTOR_RELAX);
    // With both allow flags at 0 the call still succeeds, so a selected, intact joint in a fresh
    // game needs no exception.
    EXPECT_NE(can_edit_joints(0, 0), 0);
}

TEST_F(JointActionsTest, CanEditJointsRefusals)
{
    // Each row names one blocking condition, a setter that applies it to a game that was allowed,
    // and the two allow flags for can_edit_joints; only the "no joint" and "broken" rows clear the
    // flag that would excuse their own condition.
    struct Case {
        const char* name;
        void (*set)();
        int allow_no_joint, allow_broken;
    } cases[] = {
        {"replay", [] { get_client_state()->replay_mode = 1; }, 1, 1},
        {"no joint", [] { get_client_state()->selected_joint = -1; }, 0, 1},
        {"no player", [] { get_client_state()->selected_player = -1; }, 1, 1},
        {"spectator",
         [] {
             // A server game with own_player -1 is a fight watched rather than played.
             get_client_state()->game_type = GAME_SERVER;
             get_client_state()->own_player = -1;
         },
         1, 1},
        {"live",
         [] {
             // Turning the ghost off and unpausing puts the fight in motion, where turns are
             // refused.
             ghost_off();
             get_game_state()->game_paused = 0;
         },
         1, 1},
        {"over", [] { get_game_state()->match_over = 1; }, 1, 1},
        {"broken", [] { player_get(0)->joint_records[2].state = BREAK_FRACTURED; }, 1, 0},
        {"bouts missing",
         [] {
             // In a server game owned by player 0, one bout is refused; the next row uses two
             // bouts and refuses through turn_sent instead.
             ClientState* cs = get_client_state();
             cs->game_type = GAME_SERVER;
             cs->own_player = 0;
             cs->num_bouts = 1;
         },
         1, 1},
        {"moves sent",
         [] {
             ClientState* cs = get_client_state();
             cs->game_type = GAME_SERVER;
             cs->own_player = 0;
             cs->num_bouts = 2;
             player_get(0)->turn_sent = 1;
         },
         1, 1},
        {"disqualified", [] { player_get(0)->dq = 1; }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_local_game();
        select(0, 2);
        // This ASSERT proves the base (fresh local game, joint 2 of player 0 selected) is allowed,
        // so the refusal below comes from c.set alone.
        ASSERT_NE(can_edit_joints(c.allow_no_joint, c.allow_broken), 0);
        c.set();
        EXPECT_EQ(can_edit_joints(c.allow_no_joint, c.allow_broken), 0);
        // Undoes every field the rows change, so a flag left by one row can't refuse the next.
        ClientState* cs = get_client_state();
        cs->replay_mode = 0;
        cs->game_type = GAME_OFFLINE;
        cs->own_player = -1;
        cs->num_bouts = 0;
        get_game_state()->match_over = 0;
        player_get(0)->turn_sent = 0;
        player_get(0)->dq = 0;
        player_get(0)->joint_records[2].state = BREAK_INTACT;
    }
    new_local_game();
    select(0, 2);
    // The same condition as the "broken" row, but allow_broken 1 accepts it; likewise an empty
    // selection passes with allow_no_joint 1.
    player_get(0)->joint_records[2].state = BREAK_FRACTURED;
    EXPECT_NE(can_edit_joints(0, 1), 0) << "a broken joint where the action allows it";
    select(0, -1);
    EXPECT_NE(can_edit_joints(1, 0), 0) << "no joint where the action allows it";
}

TEST_F(JointActionsTest, SingleJointActions)
{
    // Read the rows as the cycle FWD, BACK, HOLD, RELAX: cycle up steps on and wraps RELAX to FWD,
    // cycle down steps back and wraps FWD to RELAX; toggle_fb turns FWD into BACK and HOLD into
    // FWD, toggle_hr turns HOLD into RELAX and FWD into HOLD.
    struct Case {
        const char* name;
        void (*action)();
        int before, after;
    } cases[] = {
        {"forward", joint_action_forward, MOTOR_RELAX, MOTOR_FWD},
        {"back", joint_action_back, MOTOR_RELAX, MOTOR_BACK},
        {"cycle up 1", joint_action_cycle_up, MOTOR_FWD, MOTOR_BACK},
        {"cycle up 4", joint_action_cycle_up, MOTOR_RELAX, MOTOR_FWD},
        {"cycle down 1", joint_action_cycle_down, MOTOR_FWD, MOTOR_RELAX},
        {"cycle down 3", joint_action_cycle_down, MOTOR_HOLD, MOTOR_BACK},
        {"toggle fb fwd", joint_action_toggle_fb, MOTOR_FWD, MOTOR_BACK},
        {"toggle fb hold", joint_action_toggle_fb, MOTOR_HOLD, MOTOR_FWD},
        {"toggle hr hold", joint_action_toggle_hr, MOTOR_HOLD, MOTOR_RELAX},
        {"toggle hr fwd", joint_action_toggle_hr, MOTOR_FWD, MOTOR_HOLD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(0, JOINT_R_KNEE);
        // joint_state_set returns -1 on refusal, so this makes sure the starting state took.
        ASSERT_NE(joint_state_set(0, JOINT_R_KNEE, c.before), -1);
        c.action();
        EXPECT_EQ(joint_state_get(0, JOINT_R_KNEE), c.after);
        // Without permission nothing moves.
        ASSERT_NE(joint_state_set(0, JOINT_R_KNEE, c.before), -1);
        // Replay mode blocks editing, so the action must leave the knee at its starting state.
        get_client_state()->replay_mode = 1;
        c.action();
        EXPECT_EQ(joint_state_get(0, JOINT_R_KNEE), c.before);
        get_client_state()->replay_mode = 0;
    }
}

TEST_F(JointActionsTest, RestoreTurnPutsBackTheSavedStates)
{
    select(0, -1);
    // Saved turn states alternate by joint: even joints FWD, odd joints HOLD, e.g. joint 4 FWD and
    // joint 3 HOLD.
    for (int j = 0; j < NUM_JOINTS; j++)
        turn_joint_state_set(0, j, j % 2 ? MOTOR_HOLD : MOTOR_FWD);
    joint_state_set_all(0, MOTOR_BACK);
    // The dismembered joint is left alone by the restore and keeps BACK, while its neighbours
    // return to their saved states.
    player_get(0)->joint_records[5].state = BREAK_DISMEMBERED;
    get_client_state()->replay_mode = 1;
    joint_action_restore_turn();
    EXPECT_EQ(joint_state_get(0, 0), MOTOR_BACK) << "refused during a replay";
    get_client_state()->replay_mode = 0;
    joint_action_restore_turn();
    for (int j = 0; j < NUM_JOINTS; j++) {
        SCOPED_TRACE(j);
        EXPECT_EQ(joint_state_get(0, j), j == 5 ? MOTOR_BACK : j % 2 ? MOTOR_HOLD : MOTOR_FWD);
    }
}

TEST_F(JointActionsTest, HoldRelaxAll)
{
    select(0, -1);
    joint_state_set(0, JOINT_L_HIP, MOTOR_HOLD);
    player_get(0)->joint_records[JOINT_NECK].state = BREAK_FRACTURED;
    joint_state_set(0, JOINT_NECK, MOTOR_FWD);
    // The first call, with mixed states, relaxes every checked joint; the second, with all
    // relaxed, holds them all.
    joint_action_hold_relax_all();
    for (int j = 1; j < NUM_JOINTS; j++)
        EXPECT_EQ(joint_state_get(0, j), MOTOR_RELAX) << j;
    joint_action_hold_relax_all();
    for (int j = 1; j < NUM_JOINTS; j++)
        EXPECT_EQ(joint_state_get(0, j), MOTOR_HOLD) << j;
    get_game_state()->match_over = 1;
    joint_action_hold_relax_all();
    EXPECT_EQ(joint_state_get(0, 1), MOTOR_HOLD) << "refused once the match is over";
}

TEST_F(JointActionsTest, GripToggles)
{
    Player* p = player_get(0);
    select(0, -1);
    // Both requests start open, so one toggle closes both and a second opens both again.
    grip_action_toggle_both();
    EXPECT_EQ(p->grip_request_l, GRIP_CLOSED);
    EXPECT_EQ(p->grip_request_r, GRIP_CLOSED);
    grip_action_toggle_both();
    EXPECT_EQ(p->grip_request_l, GRIP_OPEN);
    EXPECT_EQ(p->grip_request_r, GRIP_OPEN);

    select(0, JOINT_L_WRIST);
    EXPECT_EQ(grip_action_toggle_selected(), 1);
    EXPECT_EQ(p->grip_request_l, GRIP_CLOSED);
    EXPECT_EQ(p->grip_request_r, GRIP_OPEN);
    // With no joint selected, selected_body alone names the hand to toggle.
    get_client_state()->selected_joint = -1;
    get_client_state()->selected_body = BODY_R_HAND;
    EXPECT_EQ(grip_action_toggle_selected(), 1);
    EXPECT_EQ(p->grip_request_r, GRIP_CLOSED);
    select(0, JOINT_NECK);
    EXPECT_EQ(grip_action_toggle_selected(), 0) << "no hand selected";

    // Under RULE_FLAG_NO_GRIP the per-hand toggle returns 0, while toggle_both still closes both
    // hands.
    get_match_rules()->flags |= RULE_FLAG_NO_GRIP;
    select(0, JOINT_L_WRIST);
    EXPECT_EQ(grip_action_toggle_selected(), 0);
    grip_action_toggle_both();
    EXPECT_EQ(p->grip_request_l, GRIP_CLOSED);
    EXPECT_EQ(p->grip_request_r, GRIP_CLOSED);
    get_match_rules()->flags &= ~RULE_FLAG_NO_GRIP;

    // Replay refuses both toggles; the left request stays CLOSED from the block above.
    get_client_state()->replay_mode = 1;
    grip_action_toggle_both();
    EXPECT_EQ(grip_action_toggle_selected(), 0);
    EXPECT_EQ(p->grip_request_l, GRIP_CLOSED);
}

TEST_F(JointActionsTest, RunOpener)
{
    // In "letters and gaps" the letters f, b, h, r give 1 to 4, while x and . leave a joint alone.
    // The 21st and 22nd characters set the left and right grips, + to GRIP_CLOSED and - to
    // GRIP_OPEN; shorter texts end with GRIP_NONE, and under RULE_FLAG_NO_GRIP "++" leaves both
    // OPEN.
    struct Case {
        const char* name;
        const char* text;
        int flags;
        int joints[NUM_JOINTS];  // expected; 0 = unchanged
        int grip_l, grip_r;
    } cases[] = {
        {"all forward",
         "ffffffffffffffffffff+-",
         0,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         GRIP_CLOSED,
         GRIP_OPEN},
        {"two held", "hh", 0, {3, 3}, GRIP_NONE, GRIP_NONE},
        {"letters and gaps", "fbhrx.b", 0, {1, 2, 3, 4, 0, 0, 2}, GRIP_NONE, GRIP_NONE},
        {"no grips allowed",
         "ffffffffffffffffffff++",
         RULE_FLAG_NO_GRIP,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         GRIP_OPEN,
         GRIP_OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_local_game();
        Player* p = player_get(1);
        int before[NUM_JOINTS];
        for (int j = 0; j < NUM_JOINTS; j++)
            before[j] = joint_state_get(1, j);
        // Both hands start open so the no-grip row can show its marks were ignored.
        player_set_grip(1, BODY_L_HAND, GRIP_OPEN);
        player_set_grip(1, BODY_R_HAND, GRIP_OPEN);
        get_match_rules()->flags = c.flags;
        // The console checks permission itself: the opener applies whatever the selection.
        select(0, -1);
        get_client_state()->replay_mode = 1;
        ASSERT_EQ(run_opener(1, c.text), 0);
        get_client_state()->replay_mode = 0;
        for (int j = 0; j < NUM_JOINTS; j++)
            EXPECT_EQ(joint_state_get(1, j), c.joints[j] ? c.joints[j] : before[j]) << j;
        EXPECT_EQ(p->grip_request_l, c.grip_l);
        EXPECT_EQ(p->grip_request_r, c.grip_r);
        get_match_rules()->flags = 0;
    }
    // An out-of-range player and a null text both return 1.
    EXPECT_EQ(run_opener(2, "ff"), 1);
    EXPECT_EQ(run_opener(0, nullptr), 1);
}

TEST_F(JointActionsTest, PrintOpener)
{
    // The first four joints become f, b, h, r and the other sixteen stay relaxed, printed as r;
    // the closing "--" are the grips and 0 is the player.
    run_opener(0, "fbhr");
    testing::internal::CaptureStdout();
    EXPECT_EQ(print_opener(0), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "/runopener fbhrrrrrrrrrrrrrrrrr-- 0\n");
    EXPECT_EQ(print_opener(-1), 1);
}

// Offline, net_send_rtghost returns 1.
TEST_F(JointActionsTest, RtghostIsNotSentOffline) { EXPECT_EQ(net_send_rtghost(), 1); }

}  // namespace
