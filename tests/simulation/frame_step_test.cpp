/*
 * Checks the fight's frame step: how long each turn lasts, how turns start and freeze into the
 * ghost preview, what a frame records, how joints break and hands grip, how the match ends and
 * hands over to replay playback, server pauses and turn timers, server state and move strings. The
 * FrameStep fixture starts a local fight with the rules it is given. Its callback does what one
 * frame does: turn control, then either a simulated frame or, at a freeze, the next turn begun at
 * once, so a whole match can run unattended. The hook counts the tests read come from
 * fight_calls().
 */
#include "simulation/frame_step.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/fight_recorder.h"

namespace {

using vk_test_support::fight_calls;

class FrameStep : public vk_test_support::LocalFightTest {
protected:
    // A null turnframes keeps the current rule and a matchframes of 0 keeps its current value;
    // both are written into rules before start_local_fight, which takes them from there.
    void start(const char* turnframes = nullptr, int matchframes = 0)
    {
        if (turnframes)
            set_rule("turnframes", turnframes, &rules);
        if (matchframes)
            rules.matchframes = matchframes;
        vk_test_support::start_local_fight(&rules);
    }
    // One frame callback: turn control, then the fight step while no ghost is shown; at a freeze
    // the turn is ended at once. Returns 1 when a frame was simulated.
    static int callback()
    {
        update_turn();
        check_turn_timeout();
        // A nonzero ghost_mode means the turn has frozen into the preview, so begin_turn(0) starts
        // the next turn straight away.
        if (get_game_state()->ghost_mode == 0) {
            step_frame(0);
            return 1;
        }
        begin_turn(0);
        return 0;
    }
    // Runs frame callbacks until the match is over; returns the frames simulated.
    static int play_to_end()
    {
        int frames = 0;
        // The cap ends the loop even if the match never ends; the limit is four times
        // MAX_RECORDED_FRAMES because each freeze also uses up one callback.
        for (int i = 0; i < 4 * MAX_RECORDED_FRAMES && !get_game_state()->match_over; i++)
            frames += callback();
        return frames;
    }
    // Frame callbacks of one turn, until its freeze; returns the frames simulated.
    static int play_turn()
    {
        int frames = 0;
        // Unlike callback this neither checks the timeout nor begins a turn, so it stops at the
        // first freeze; the 100-iteration cap is far above the turn lengths used here.
        for (int i = 0; i < 100; i++) {
            update_turn();
            if (get_game_state()->ghost_mode != 0)
                break;
            step_frame(0);
            frames++;
        }
        return frames;
    }
    // Element 2 is the height; tests compare it to see whether the world step moved a fighter.
    static double head_z(int p) { return dBodyGetPosition(player_get(p)->bodies[BODY_HEAD])[2]; }
};

TEST_F(FrameStep, TurnframesAreUsedCyclically)
{
    struct Row {
        const char* list;
        int frames[4];
    };
    // A turn of n frames sets turn_frame to n+1, and entries are taken in order and wrap around:
    // with "3,4,5" the fourth turn uses the first entry again, giving 4, 5, 6, 4.
    const Row rows[] = {{"10", {11, 11, 11, 11}}, {"5,7", {6, 8, 6, 8}}, {"3,4,5", {4, 5, 6, 4}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.list);
        set_rule("turnframes", r.list, get_match_rules());
        // Starts each row at the first entry of its list.
        get_game_state()->match_turn = 0;
        for (int t = 0; t < 4; t++) {
            begin_turn(0);
            EXPECT_EQ(r.frames[t], get_game_state()->turn_frame) << "turn " << t;
            EXPECT_EQ(t + 1, get_game_state()->match_turn);
        }
    }
}

TEST_F(FrameStep, BeginTurnLeavesTheFreeze)
{
    start("5,7");
    GameState* gs = get_game_state();
    ASSERT_EQ(1, gs->game_paused);
    ASSERT_NE(0, gs->ghost_mode);
    // A given length of 3 also gives 3+1 = 4 and leaves match_turn alone.
    begin_turn(3);
    EXPECT_EQ(4, gs->turn_frame);
    EXPECT_EQ(0, gs->match_turn);  // a given length uses no turnframes entry
    EXPECT_EQ(0, gs->game_paused);
    EXPECT_EQ(0, gs->ghost_mode);
    EXPECT_EQ(0, player_get(0)->bodies_disabled);
    EXPECT_EQ(1, player_get(2)->bodies_disabled);  // the ghost copy

    // The value 2 marks a server pause, which begin_turn leaves untouched.
    gs->game_paused = 2;  // paused by the server: no turn starts
    begin_turn(0);
    EXPECT_EQ(4, gs->turn_frame);
    EXPECT_EQ(2, gs->game_paused);
}

// The turn counts its frames down and freezes into the ghost preview; the next turn lasts the next entry.
TEST_F(FrameStep, TurnsFreezeAfterTheirFrames)
{
    start("5,7");
    GameState* gs = get_game_state();
    begin_turn(0);
    // turn_frame is 6 for the entry 5, yet only 5 frames are simulated before the freeze.
    EXPECT_EQ(5, play_turn());
    EXPECT_EQ(5, gs->match_frame);
    EXPECT_NE(0, gs->ghost_mode);
    EXPECT_EQ(1, player_get(0)->bodies_disabled);  // the fighters rest while their ghosts run
    EXPECT_EQ(1, fight_calls().enter_freeze);
    begin_turn(0);
    EXPECT_EQ(7, play_turn());
    EXPECT_EQ(12, gs->match_frame);
    // A length of 1 sets turn_frame 2 and runs one frame, so match_frame goes from 12 to 13.
    begin_turn(1);
    EXPECT_EQ(2, gs->turn_frame);
    EXPECT_EQ(1, play_turn());
    EXPECT_EQ(13, gs->match_frame);
}

TEST_F(FrameStep, ServerTurnsOfFixedLength)
{
    start();
    get_client_state()->game_type = 1;
    MatchRules* r = get_match_rules();
    r->fixed_turn_until = 50;
    r->fixed_turn_frames = 25;
    set_rule("turnframes", "10", r);
    GameState* gs = get_game_state();
    struct Row {
        int frame, turn_frame, match_turn;
    };
    // While match_frame is below fixed_turn_until (50) a server turn lasts fixed_turn_frames+1 =
    // 26 and takes no turnframes entry; from frame 50 on the "10" entry gives 11 and match_turn
    // moves to 1.
    const Row rows[] = {{0, 26, 0}, {49, 26, 0}, {50, 11, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        gs->match_turn = 0;
        gs->match_frame = row.frame;
        begin_turn(0);
        EXPECT_EQ(row.turn_frame, gs->turn_frame);
        EXPECT_EQ(row.match_turn, gs->match_turn);
    }

    // The turn starts by itself once every move and the server's state are in.
    fight_calls().connected = 1;
    gs->match_frame = 20;
    gs->match_turn = 0;
    gs->turn_frame = 0;
    gs->game_paused = 1;
    for (int i = 0; i < 2; i++)
        player_get(i)->moves_in = 1;
    player_get(0)->received_flags = RECV_ALL;
    update_turn();
    EXPECT_EQ(0, get_turn_start_flag());  // fighter 1's state is still missing
    EXPECT_EQ(1, gs->game_paused);
    player_get(1)->received_flags = RECV_ALL;
    update_turn();
    EXPECT_EQ(1, get_turn_start_flag());
    EXPECT_EQ(25, gs->turn_frame);  // 26, and this tick already counted one
    EXPECT_EQ(0, gs->match_turn);
    EXPECT_EQ(0, gs->game_paused);
    EXPECT_EQ(0, player_get(0)->moves_in);
    // The start flag lasts for one update only.
    update_turn();
    EXPECT_EQ(0, get_turn_start_flag());
}

// Recorded frame n holds the state before the n-th world step.
TEST_F(FrameStep, FrameIsRecordedBeforeTheStep)
{
    start();
    // The motor is set before the turn starts; the frame turns the request into the hinge's
    // velocity.
    joint_state_set(0, JOINT_R_ELBOW, MOTOR_FWD);
    begin_turn(0);
    const double before = head_z(0);
    callback();
    ASSERT_EQ(1, get_game_state()->num_recorded);
    const RecordedFrame* f = recorded_frame_get(0);
    EXPECT_EQ(0, f->frame);
    EXPECT_EQ(MOTOR_FWD, f->joint_state[0][JOINT_R_ELBOW]);
    // Exact equality: the frame holds the position from before the world step, not a copy that was
    // rounded.
    EXPECT_EQ(before, f->pos[0][BODY_HEAD][2]);
    EXPECT_NE(before, head_z(0));
    EXPECT_EQ(1, get_game_state()->match_frame);
    EXPECT_EQ(0, player_get(0)->joint_request[JOINT_R_ELBOW]);  // the request became the motor
    // MOTOR_FWD is expected to drive the hinge at minus joint_velocity.
    EXPECT_EQ(-joint_velocity(0, JOINT_R_ELBOW), dJointGetHingeParam(player_get(0)->hinges[JOINT_R_ELBOW], dParamVel));
    EXPECT_EQ(1, fight_calls().enter_frame);
}

// A live frame breaks an overloaded joint in the way the rules allow, fracture alone included.
TEST_F(FrameStep, OverloadedJointsBreakAsTheRulesAllow)
{
    struct Row {
        const char* what;
        int flags;
        int state;
    } rows[] = {
        {"fracture only", RULE_FLAG_FRACTURE, BREAK_FRACTURED},
        {"dismemberment only", RULE_FLAG_DISMEMBER, BREAK_DISMEMBERED},
        {"no breaking", 0, BREAK_INTACT},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The flags are set before start(), which passes rules on to the new fight.
        rules.flags = r.flags;
        start();
        begin_turn(0);
        // The neck must stop a head flung upwards within one step: far more than it holds.
        dBodySetLinearVel(player_get(0)->bodies[BODY_HEAD], 0.0, 0.0, 90.0);
        callback();
        EXPECT_EQ(r.state, player_get(0)->joint_records[JOINT_NECK].state);
    }
}

TEST_F(FrameStep, NoPhysicsAdvancesTheFrameOnly)
{
    start();
    begin_turn(0);
    const double before = head_z(1);
    // step_frame(1) advances match_frame but leaves the bodies where they were; step_frame(0)
    // moves them.
    step_frame(1);
    EXPECT_EQ(1, get_game_state()->match_frame);
    EXPECT_EQ(before, head_z(1));
    step_frame(0);
    EXPECT_EQ(2, get_game_state()->match_frame);
    EXPECT_NE(before, head_z(1));
}

TEST_F(FrameStep, PendingGripsSizeAndReleaseTheHands)
{
    start();
    begin_turn(0);
    Player* p = player_get(0);
    dGeomID hand = p->body_geoms[BODY_L_HAND];
    dVector3 normal, gripping;
    // The hand box's size before gripping, used to check that opening the hand restores it.
    dGeomBoxGetLengths(hand, normal);
    p->grip_request_l = GRIP_CLOSED;
    apply_pending_moves();
    EXPECT_EQ(GRIP_CLOSED, p->grip_l);
    EXPECT_EQ(GRIP_NONE, p->grip_request_l);
    dGeomBoxGetLengths(hand, gripping);
    // A closed grip is expected to shrink the box along x to 0.3, and to clear the request.
    EXPECT_NEAR(0.3, gripping[0], 1e-6);
    p->grip_request_l = GRIP_OPEN;
    apply_pending_moves();
    EXPECT_EQ(GRIP_OPEN, p->grip_l);
    dGeomBoxGetLengths(hand, gripping);
    EXPECT_EQ(normal[0], gripping[0]);
    // A switched-off record keeps its requests.
    player_get(2)->joint_request[0] = MOTOR_FWD;
    apply_pending_moves();
    EXPECT_EQ(MOTOR_FWD, player_get(2)->joint_request[0]);
}

// The end is processed once; REPLAY_HANDOVER_FRAMES later, on the frame after, playback takes over.
TEST_F(FrameStep, ReplayTakesOverOnThe101stFrameAfterTheEnd)
{
    // Replay mode 2 is expected to go on to the next replay; mode 0 rewinds the same one.
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        fight_calls() = vk_test_support::FightCalls{};
        // Two 11-frame turns pass the 20 match frames, so the match ends during the second turn.
        start("10", 20);
        play_to_end();
        GameState* gs = get_game_state();
        ASSERT_EQ(1, gs->match_over);
        EXPECT_EQ(1, fight_calls().end_game);
        EXPECT_EQ(1, fight_calls().finish_match);
        // over_frame holds the match frame at which the match ended; handover is counted from
        // there.
        EXPECT_EQ(gs->match_frame, gs->over_frame);
        get_client_state()->replay_mode = mode;
        int* handed = mode == 2 ? &fight_calls().next_replay : &fight_calls().replay_rewind;
        // With REPLAY_HANDOVER_FRAMES callbacks there is still no handover; one more triggers it
        // and clears over_frame, and the next 200 callbacks trigger no second handover or finish.
        for (int i = 1; i <= REPLAY_HANDOVER_FRAMES; i++)
            callback();
        EXPECT_EQ(0, *handed);
        callback();
        EXPECT_EQ(1, *handed);
        EXPECT_EQ(0, gs->over_frame);
        for (int i = 0; i < 200; i++)
            callback();
        EXPECT_EQ(1, *handed);
        EXPECT_EQ(1, fight_calls().finish_match);
    }
}

TEST_F(FrameStep, GameoverTimelimitSuppressesTheEndProcessing)
{
    start("10", 20);
    get_game_state()->gameover_timelimit = -1;
    // Exactly the 20 match frames run; with gameover_timelimit -1 neither finish_match nor the
    // over_frame countdown happens, so playback never takes over.
    EXPECT_EQ(20, play_to_end());
    EXPECT_EQ(1, get_game_state()->match_over);
    EXPECT_EQ(0, fight_calls().finish_match);
    EXPECT_EQ(0, get_game_state()->over_frame);
    for (int i = 0; i < 300; i++)
        callback();
    EXPECT_EQ(0, fight_calls().replay_rewind + fight_calls().next_replay);
}

TEST_F(FrameStep, ScriptMayTakeTheEndBack)
{
    start("10", 20);
    // Makes the recorder's end-game hook report that the script took the end back.
    fight_calls().gameover_undo = 1;
    GameState* gs = get_game_state();
    // Stops at frame 20 so the test does not run into later turns.
    for (int i = 0; i < 200 && gs->match_frame < 20; i++)
        callback();
    EXPECT_EQ(0, gs->match_over);
    EXPECT_EQ(1, fight_calls().end_game);
    EXPECT_EQ(0, fight_calls().finish_match);
}

TEST_F(FrameStep, LosersGoLimpAtTheEnd)
{
    start("10", 20);
    // The high score makes fighter 1 the loser; its joints hold beforehand, so a zero FMax shows
    // they were switched limp at the end.
    player_get(0)->score = 5000.0f;
    joint_state_set_all(1, MOTOR_HOLD);
    play_to_end();
    ASSERT_EQ(1, get_game_state()->losers[1]);
    for (int j = 0; j < NUM_JOINTS; j++)
        EXPECT_EQ(0.0, dJointGetHingeParam(player_get(1)->hinges[j], dParamFMax));
}

TEST_F(FrameStep, ServerPauseHoldsTheTurn)
{
    start();
    begin_turn(0);
    // game_pause sets the server-pause value 2, under which begin_turn(5) changes nothing;
    // game_unpause clears it and calls the exit_freeze hook once.
    game_pause();
    EXPECT_EQ(2, get_game_state()->game_paused);
    const int turn_frame = get_game_state()->turn_frame;
    begin_turn(5);
    EXPECT_EQ(turn_frame, get_game_state()->turn_frame);
    game_unpause();
    EXPECT_EQ(0, get_game_state()->game_paused);
    EXPECT_EQ(1, fight_calls().exit_freeze);
    // In a replay game_pause does not pause at all.
    get_client_state()->replay_mode = 1;
    game_pause();
    EXPECT_EQ(0, get_game_state()->game_paused);
}

TEST_F(FrameStep, ReactionTimeEndsTheServerTurn)
{
    start();
    ClientState* cs = get_client_state();
    cs->game_type = 1;
    cs->num_bouts = 2;
    cs->selected_player = 0;
    cs->frame_tick = 1000;
    get_match_rules()->reactiontime = 2;
    // The timeout is frame_tick plus reactiontime times 1000: 1000 + 2 * 1000 = 3000.
    start_turn_timer();
    EXPECT_EQ(3000, cs->turn_timeout);
    cs->frame_tick = 3000;
    check_turn_timeout();
    EXPECT_EQ(0, fight_calls().end_turn);
    // The turn ends only once frame_tick passes the timeout; at exactly 3000 it still runs. Ending
    // it clears turn_timeout.
    cs->frame_tick = 3001;
    check_turn_timeout();
    EXPECT_EQ(1, fight_calls().end_turn);
    EXPECT_EQ(0, cs->turn_timeout);
    // 2000000000 * 1000 does not fit in an int, so the sum is expected to stop at a positive
    // limit.
    get_match_rules()->reactiontime = 2000000000;
    start_turn_timer();
    EXPECT_GT(cs->turn_timeout, 0);  // saturated, not wrapped
}

TEST_F(FrameStep, ServerStateSkipsNumbersTheEngineCannotTake)
{
    start();
    Player* p = player_get(0);
    const dReal* q0 = dBodyGetQuaternion(p->bodies[BODY_HEAD]);
    const double before[4] = {q0[0], q0[1], q0[2], q0[3]};
    for (int b = 0; b < NUM_BODIES; b++) {
        const dReal* pos = dBodyGetPosition(p->bodies[b]);
        for (int k = 0; k < 3; k++)
            p->received_state.pos[b][k] = pos[k] + 1.0;
    }
    // A NaN coordinate cannot go into the engine; the chest keeps a finite position while the call
    // still succeeds.
    p->received_state.pos[BODY_CHEST][0] = NAN;
    p->received_flags = RECV_ALL;
    // Applying the state takes match_frame from the multiplayer match's game_frame and clears
    // received_flags.
    get_mp_match()->game_frame = 33;
    EXPECT_EQ(0, apply_server_player_state(0));
    EXPECT_EQ(33, get_game_state()->match_frame);
    EXPECT_EQ(0, p->received_flags);
    EXPECT_TRUE(std::isfinite(dBodyGetPosition(p->bodies[BODY_CHEST])[0]));
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(before[k], dBodyGetQuaternion(p->bodies[BODY_HEAD])[k]);
    // Index 2 is a ghost record and -1 is no record: both are refused with 1.
    EXPECT_EQ(1, apply_server_player_state(2));
    EXPECT_EQ(1, apply_server_player_state(-1));
}

TEST_F(FrameStep, MoveStringsAreTakenAtTheFirstFrame)
{
    start();
    joint_state_set(0, JOINT_NECK, MOTOR_FWD);
    joint_state_set(0, JOINT_ABS, MOTOR_HOLD);
    // These moves are set before the turn so that the strings are taken at its first frame.
    player_set_grip(0, BODY_R_HAND, GRIP_CLOSED);
    begin_turn(0);
    callback();
    EXPECT_STREQ("frrhrrrrrrrrrrrrrrrr-+", move_strings_get(0));
    // MAX_PLAYERS is past the last record, so there is no string.
    EXPECT_EQ(nullptr, move_strings_get(MAX_PLAYERS));
}

}  // namespace
