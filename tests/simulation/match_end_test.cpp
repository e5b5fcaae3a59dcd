/*
 * Tests how a fight ends and restarts. check_match_end gives a time-out result by score, with ties
 * settled by the drawwinner rule, and lets a disqualification in the same frame replace that
 * result. end_match writes the winner and loser slots. mp_apply_result applies a server result or
 * lost line only once match_frame reaches its frame. reset_fight and the engage functions restore
 * or place the fighters. Each test starts from a fresh local fight, changes state through the
 * getters, then reads GameState, the fighters and the calls the fight recorder logged.
 */
#include "simulation/match_end.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/fight_recorder.h"

namespace {

using vk_test_support::fight_calls;

// Runs the base fixture's setup and then starts a local fight with its rules, so every test begins
// with two fighters in a running match.
class MatchEnd : public vk_test_support::LocalFightTest {
protected:
    void SetUp() override
    {
        LocalFightTest::SetUp();
        vk_test_support::start_local_fight(&rules);
    }
    // Sets both scores and puts match_frame exactly at matchframes, the frame where time runs out;
    // one frame earlier ends nothing, as NothingEndsBeforeTheLastFrame shows.
    void at_time_end(float s0, float s1)
    {
        player_get(0)->score = s0;
        player_get(1)->score = s1;
        get_game_state()->match_frame = get_match_rules()->matchframes;
    }
    // Winner and loser slot i holds fighter index i or -1, so winners {-1, 1} means fighter 1 won
    // and fighter 0 is not a winner.
    static void expect_result(int kind, const int winners[2], const int losers[2])
    {
        const GameState* gs = get_game_state();
        EXPECT_EQ(1, gs->match_over);
        EXPECT_EQ(kind, gs->result_kind);
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(winners[i], gs->winners[i]) << "winner slot " << i;
            EXPECT_EQ(losers[i], gs->losers[i]) << "loser slot " << i;
        }
    }
    // Height of the stomach in the start pose the world build stored.
    static double start_stomach_z() { return stance_get(player_get(0)->pose_slot)->pos[BODY_STOMACH][2]; }
    // Reads the FMax hinge parameter; the disqualification tests expect it at 0.0 on the
    // disqualified fighter's joints.
    static double hinge_fmax(int p, int j) { return dJointGetHingeParam(player_get(p)->hinges[j], dParamFMax); }
};

// Scores that share a whole number tie: 100.2 and 100.9 give a draw with drawwinner 0, a win for
// fighter 0 with 1 and a win for fighter 1 with 2. A draw settled by drawwinner fills only the
// winner slot and leaves both loser slots at -1. A clear score difference fills both.
TEST_F(MatchEnd, TimeEndsByScoreWithTiesByDrawwinner)
{
    struct Row {
        float s0, s1;
        int drawwinner, kind;
        int winners[2], losers[2];
    };
    const Row rows[] = {
        {100.2f, 100.9f, 0, RESULT_DRAW, {-1, -1}, {-1, -1}},
        {100.2f, 100.9f, 1, RESULT_SCORE, {0, -1}, {-1, -1}},
        {100.2f, 100.9f, 2, RESULT_SCORE, {-1, 1}, {-1, -1}},
        {-3.5f, -3.2f, 0, RESULT_DRAW, {-1, -1}, {-1, -1}},
        {150.0f, 20.0f, 0, RESULT_SCORE, {0, -1}, {-1, 1}},
        {20.0f, 150.5f, 1, RESULT_SCORE, {-1, 1}, {0, -1}},
        // Past 2^31 the real values still decide.
        {1e12f, 2e12f, 0, RESULT_SCORE, {-1, 1}, {0, -1}},
        {-3e12f, -1e12f, 0, RESULT_SCORE, {-1, 1}, {0, -1}},
        {5e9f, -5e9f, 0, RESULT_SCORE, {0, -1}, {-1, 1}},
        {3e9f, 3e9f, 0, RESULT_DRAW, {-1, -1}, {-1, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.s0 << " vs " << r.s1 << " drawwinner " << r.drawwinner);
        // Clears the previous row's result before the next check, and wins are zeroed because each
        // row expects exactly one win for its winner and none for the other fighter.
        reset_fight(1);
        get_game_state()->wins[0] = get_game_state()->wins[1] = 0;
        get_match_rules()->drawwinner = r.drawwinner;
        at_time_end(r.s0, r.s1);
        // Set nonzero so the test can see that ending the match puts turn_frame back to 0.
        get_game_state()->turn_frame = 7;
        EXPECT_EQ(1, check_match_end());
        expect_result(r.kind, r.winners, r.losers);
        EXPECT_EQ(0, get_game_state()->turn_frame);
        // end_frame records the frame at which the match ended, here matchframes.
        EXPECT_EQ(get_match_rules()->matchframes, get_game_state()->end_frame);
        for (int i = 0; i < 2; i++)
            EXPECT_EQ(r.winners[i] == i ? 1 : 0, get_game_state()->wins[i]);
    }
}

TEST_F(MatchEnd, NothingEndsBeforeTheLastFrame)
{
    // Fighter 0 leads 10 to 0 but one frame remains, so neither score nor dq may end the match and
    // loser slot 1 stays -1.
    at_time_end(10.0f, 0.0f);
    get_game_state()->match_frame -= 1;
    player_get(1)->dq = 1;  // the built-in rules do not disqualify
    EXPECT_EQ(0, check_match_end());
    EXPECT_EQ(-1, get_game_state()->losers[1]);
}

// The time result is set first; the disqualification of the same frame replaces it.
TEST_F(MatchEnd, DisqualificationInTheLastFrameReplacesTheTimeResult)
{
    // Without RULE_FLAG_DQ a set dq flag ends nothing, as DisqualificationNeedsItsRule shows.
    get_match_rules()->flags |= RULE_FLAG_DQ;
    at_time_end(500.0f, 100.0f);
    GameState* gs = get_game_state();
    // The test expects fighter 0's dq_pos to come back as the recorded ground impact position,
    // with x of 1.5.
    gs->dq_pos[0][0] = 1.5;
    gs->dq_pos[0][1] = -0.25;
    // A selection on the disqualified fighter is expected to be cleared to -1.
    get_client_state()->selected_player = 0;
    player_get(0)->dq = 1;
    check_match_end();
    const int winners[2] = {-1, 1}, losers[2] = {0, -1};
    expect_result(RESULT_DQ, winners, losers);
    EXPECT_EQ(-1, get_client_state()->selected_player);
    EXPECT_EQ(1, fight_calls().ground_impact_set);
    EXPECT_EQ(0, fight_calls().last_impact_player);
    EXPECT_EQ(1.5, fight_calls().last_impact_pos[0]);
    // Every joint of the disqualified fighter must be left with zero motor force.
    for (int j = 0; j < NUM_JOINTS; j++)
        EXPECT_EQ(0.0, hinge_fmax(0, j)) << "joint " << j;
}

// With different teams the disqualified fighter's opponent wins. With one shared team both
// fighters lose and fighter 1 is marked with dq 3 and has its neck hinge force set to 0.
TEST_F(MatchEnd, DisqualificationWithTeams)
{
    struct Row {
        int teams[2];
        int winners[2], losers[2];
        int dq1;
    };
    const Row rows[] = {
        {{0, 1}, {-1, 1}, {0, -1}, 0},  // the other team wins
        {{0, 0}, {-1, -1}, {0, 1}, 3},  // the whole team loses with its fighter
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "teams " << r.teams[0] << " " << r.teams[1]);
        reset_fight(1);
        get_match_rules()->flags |= RULE_FLAG_DQ;
        // num_teams is set to 2 so that the fighters' team values are taken into account.
        get_game_state()->num_teams = 2;
        for (int i = 0; i < 2; i++) {
            player_get(i)->team = r.teams[i];
            player_get(i)->dq = 0;
        }
        player_get(0)->dq = 1;
        get_game_state()->match_frame = 30;
        check_match_end();
        expect_result(RESULT_DQ, r.winners, r.losers);
        EXPECT_EQ(r.dq1, player_get(1)->dq);
        if (r.dq1 == 3) {
            EXPECT_EQ(0.0, hinge_fmax(1, JOINT_NECK));
        }
    }
}

TEST_F(MatchEnd, DisqualificationNeedsItsRule)
{
    player_get(0)->dq = 1;
    get_game_state()->match_frame = 30;
    EXPECT_EQ(0, check_match_end());
    // With RULE_FLAG_DQ still unset, a nonzero dojosize of 400 is enough to make the same dq end
    // the match.
    get_match_rules()->dojosize = 400;
    EXPECT_EQ(1, check_match_end());
    EXPECT_EQ(RESULT_DQ, get_game_state()->result_kind);
}

// A fighter alone in its match is not beaten by nobody.
TEST_F(MatchEnd, LoneFighterWithoutDisqualificationPlaysOn)
{
    get_match_rules()->flags |= RULE_FLAG_DQ;
    // With one player there is no opponent to award a win to, so the match goes on until that
    // fighter is disqualified itself.
    get_game_state()->num_players = 1;
    get_game_state()->match_frame = 30;
    EXPECT_EQ(0, check_match_end());
    player_get(0)->dq = 1;
    EXPECT_EQ(1, check_match_end());
    // Puts back the two-player count that the fixture started with.
    get_game_state()->num_players = 2;
}

TEST_F(MatchEnd, EndMatchIgnoresEntriesThatNameNoFighter)
{
    // Entries are placed by the fighter index they hold: winner 7 and loser -5 name no fighter and
    // are dropped, winner 1 lands in slot 1 and loser 0 lands in slot 0.
    const int winners[2] = {7, 1}, losers[2] = {-5, 0};
    get_game_state()->match_frame = 42;
    end_match(RESULT_SCORE, winners, losers);
    const int w[2] = {-1, 1}, l[2] = {0, -1};
    expect_result(RESULT_SCORE, w, l);
    EXPECT_EQ(42, get_game_state()->end_frame);
}

TEST_F(MatchEnd, ServerResultAppliesAtItsFrame)
{
    MpMatch* mp = get_mp_match();
    GameState* gs = get_game_state();
    // game_type 1 is set before the server result is applied.
    get_client_state()->game_type = 1;
    gs->match_frame = 90;
    mp->result_pending = 1;
    // The result is held until match_frame equals win_frame: at 90 the call returns 0 and the
    // match stays open, at 91 it returns 1.
    mp->win_frame = 91;
    mp->win_kind = 0;
    mp->win_bout[0] = -1;
    mp->win_bout[1] = 1;
    mp->win_values2[0] = 0;
    mp->win_values2[1] = -1;
    // game_values[0] becomes fighter 0's injury and game_scores[1] becomes fighter 1's score, both
    // 1200 here. win_extra is copied into mp_result.
    mp->game_values[0] = 1200;
    mp->game_values[1] = 30;
    mp->game_scores[0] = 30;
    mp->game_scores[1] = 1200;
    mp->win_extra = 2;
    const int applied_before = get_client_state()->results_applied;
    EXPECT_EQ(0, mp_apply_result());
    EXPECT_EQ(0, gs->match_over);
    gs->match_frame = 91;
    EXPECT_EQ(1, mp_apply_result());
    const int winners[2] = {-1, 1}, losers[2] = {0, -1};
    expect_result(0, winners, losers);
    EXPECT_EQ(1200.0f, player_get(0)->injury);
    EXPECT_EQ(1200.0f, player_get(1)->score);
    EXPECT_EQ(2, gs->mp_result);
    EXPECT_EQ(applied_before + 1, get_client_state()->results_applied);
    EXPECT_EQ(0, gs->wins[1]);  // server wins are not counted here
}

TEST_F(MatchEnd, ServerLostLineDisqualifiesAtItsFrame)
{
    get_match_rules()->flags |= RULE_FLAG_DQ;
    MpMatch* mp = get_mp_match();
    // A lost code for fighter 1 at the current frame marks it dq 1 and a loser. It also copies
    // lost_pos into dq_pos and sets a ground impact. mp_apply_result still returns 0 because no
    // server result is pending.
    get_game_state()->match_frame = 55;
    mp->lost_code[1] = 1;
    mp->lost_frame[1] = 55;
    mp->lost_pos[1][0] = 2.0f;
    EXPECT_EQ(0, mp_apply_result());
    EXPECT_EQ(1, player_get(1)->dq);
    EXPECT_EQ(1, get_game_state()->losers[1]);
    EXPECT_EQ(2.0, get_game_state()->dq_pos[1][0]);
    EXPECT_EQ(1, fight_calls().ground_impact_set);
}

TEST_F(MatchEnd, ResetFightKeepingPlacement)
{
    dBodyID head = player_get(0)->bodies[BODY_HEAD];
    const dReal* p = dBodyGetPosition(head);
    const double start[3] = {p[0], p[1], p[2]};
    // Moves the head 0.5 along x and cuts the right elbow, so the test can tell whether each reset
    // keeps or undoes the changes.
    dBodySetPosition(head, start[0] + 0.5, start[1], start[2]);
    ASSERT_EQ(0, joint_dismember(0, JOINT_R_ELBOW));
    // Fighter 1 stands inside fighter 0, so the collision pass of the running fight keeps contacts.
    begin_turn(0);
    const dReal* chest = dBodyGetPosition(player_get(0)->bodies[BODY_CHEST]);
    // Moving fighter 1 onto fighter 0's chest makes the bodies overlap, so the collide pass
    // records contacts that the reset must clear.
    player_move_to(1, chest[0], chest[1], chest[2]);
    dSpaceCollide(get_ode_space(), nullptr, collide_callback);
    ASSERT_GT(contact_record_count(), 0);
    GameState* gs = get_game_state();
    const int winners[2] = {1, -1};
    gs->match_frame = 120;
    gs->replay_index = 4;
    // A null losers array is accepted and leaves the losers unset.
    end_match(RESULT_SCORE, winners, nullptr);

    // The reset that keeps placement keeps the moved head and the cut elbow. It still zeroes
    // match_over, match_frame and replay_index, clears the winners and drops every contact record.
    reset_fight(1);
    EXPECT_EQ(start[0] + 0.5, dBodyGetPosition(head)[0]);
    EXPECT_EQ(BREAK_DISMEMBERED, player_get(0)->joint_records[JOINT_R_ELBOW].state);
    EXPECT_EQ(0, gs->match_over);
    EXPECT_EQ(0, gs->match_frame);
    EXPECT_EQ(0, gs->replay_index);
    EXPECT_EQ(-1, gs->winners[1]);
    EXPECT_EQ(0, contact_record_count());

    // The full reset puts the head back at its start position and marks the elbow intact again.
    reset_fight(0);
    EXPECT_EQ(start[0], dBodyGetPosition(head)[0]);
    EXPECT_EQ(start[1], dBodyGetPosition(head)[1]);
    EXPECT_EQ(BREAK_INTACT, player_get(0)->joint_records[JOINT_R_ELBOW].state);
}

// Two fighters face each other across the engage distance: fighter 0's stomach at +d, fighter 1
// (half turned about its head) with its head at -d - 0.1, the template's head-to-stomach offset.
TEST_F(MatchEnd, EngagePlacesFightersByTheRules)
{
    struct Row {
        int distance, height;
        double d, z;
    };
    // Distance 100 gives 0.5 and 300 gives 1.5, and 0 gives the same 0.5 as 100. Height 50 lifts
    // the stomach by 0.5.
    const Row rows[] = {{0, 0, 0.5, 0.0}, {100, 0, 0.5, 0.0}, {300, 0, 1.5, 0.0}, {100, 50, 0.5, 0.5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "distance " << r.distance << " height " << r.height);
        get_match_rules()->engagedistance = r.distance;
        get_match_rules()->engageheight = r.height;
        engage_players();
        const dReal* stomach0 = dBodyGetPosition(player_get(0)->bodies[BODY_STOMACH]);
        const dReal* head1 = dBodyGetPosition(player_get(1)->bodies[BODY_HEAD]);
        EXPECT_NEAR(r.d, stomach0[1], 1e-6);
        EXPECT_NEAR(-r.d - 0.1, head1[1], 1e-6);
        // The stomach ends 0.01 below its height in the stored start pose, plus the engage height.
        EXPECT_NEAR(start_stomach_z() - 0.01 + r.z, stomach0[2], 1e-6);
        const dReal* q = dBodyGetQuaternion(player_get(1)->bodies[BODY_HEAD]);
        EXPECT_NEAR(1.0, std::fabs(q[3]), 1e-9);  // half a turn about z
    }
}

TEST_F(MatchEnd, EngageTakesListedPositions)
{
    MatchRules* r = get_match_rules();
    // Six values are given for each list; the stomach checks show 0.3 as fighter 0's y and 1 as
    // its lift. A rotation of 90 on fighter 1 gives a quaternion w of sqrt(0.5).
    rule_parse_engage_positions("0.5,0.3,1,-0.2,-0.4,0", r);
    rule_parse_engage_rotations("0,0,0,0,0,90", r);
    ASSERT_EQ(1, r->engage_set);
    engage_players_new();
    const dReal* s0 = dBodyGetPosition(player_get(0)->bodies[BODY_STOMACH]);
    EXPECT_NEAR(0.3, s0[1], 1e-6);
    // Uses the same 0.01 drop below the start pose as engage_players.
    EXPECT_NEAR(start_stomach_z() + 1.0 - 0.01, s0[2], 1e-6);
    const dReal* q = dBodyGetQuaternion(player_get(1)->bodies[BODY_HEAD]);
    EXPECT_NEAR(std::sqrt(0.5), std::fabs(q[3]), 1e-9);  // a quarter turn about z
}

TEST_F(MatchEnd, MatchTitleShowsBothBouts)
{
    // The nicks are copied into fixed-size buffers, and snprintf cuts anything longer than the
    // buffer.
    snprintf(bout_get(0)->nick, sizeof bout_get(0)->nick, "%s", "kaede");
    snprintf(bout_get(1)->nick, sizeof bout_get(1)->nick, "%s", "[clan]ryo");
    // The title is recorded as three pieces: the first nick, "vs" and the second nick. title_shown
    // is set to 1.
    show_match_title();
    EXPECT_EQ("kaede", fight_calls().title[0]);
    EXPECT_EQ("vs", fight_calls().title[1]);
    EXPECT_EQ("[clan]ryo", fight_calls().title[2]);
    EXPECT_EQ(1, get_client_state()->title_shown);
    // Removes the bouts whose nicks this test set.
    clear_bouts();
}

}  // namespace
