/*
 * Checks the ghost preview: how each mode row sets the preview's length, speed and flags, how
 * showing, hiding and toggles switch bodies on and off, how stored frames and looped playback
 * work, and that a preview never moves the real fighters, objects or their pending moves. The
 * fixture freezes an offline fight between turns with nobody selected, the fighters apart and one
 * loose box in the air that falls when simulated. Records 0 and 1 are the real fighters and 2 and
 * 3 their ghosts; enabled_records reports them as a bit mask. real_world_state snapshots the real
 * bodies for bit-exact comparison before and after a preview, and run_preview steps a preview
 * until it is stored.
 */
#include "simulation/ghosts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "simulation/collide.h"
#include "simulation/contact_ops.h"
#include "simulation/envobj.h"
#include "simulation/fighter.h"
#include "simulation/frame_step.h"
#include "simulation/motors.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "tests/support/classic_world_fixture.h"

namespace {

// A loose box that falls when simulated, so that objects show whether they move.
#define BOX_ROW 3

// A fight frozen between turns offline, nobody selected, the fighters apart, one loose box in the air.
class GhostsTest : public vk_test_support::ClassicWorldTest {
protected:
    void SetUp() override
    {
        ClassicWorldTest::SetUp();
        // Row BOX_ROW of the world definition is filled in before build_world so that the box
        // exists in both the real world and the ghost world.
        EnvObjDef* o = &def.objects[BOX_ROW];
        o->defined = 1;
        o->shape = SHAPE_BOX;
        o->mass = 1.0;
        o->sides[0] = 0.3;
        o->sides[1] = 0.4;
        o->sides[2] = 0.5;
        o->pos[0] = -2.0;
        o->pos[1] = 0.0;
        o->pos[2] = 3.0;
        // Selects world version 11 before the world is built.
        set_world_version(11);
        ASSERT_EQ(build_world(&def), 0);
        // Both fighters start on one spot; the second one faces the first from 1.5 m away.
        player_turn(1, 180.0);
        player_move_to(1, 1.0, 2.35, 2.6);
        // Objects and rules are reset after the fighters are placed, so they start from the world
        // just built.
        reset_env_objects();
        apply_world_rules();
        // No real-time ghost of the other side is known, as after a fight start.
        for (int p = 0; p < NUM_FIGHTERS; p++)
            rtghost_set_frame(p, -1);
        ClientState* cs = get_client_state();
        cs->replay_mode = 0;
        cs->selected_player = -1;
        get_game_state()->game_paused = 1;
        // Ghost state is kept between tests, so both SetUp and TearDown reset it.
        set_ghost_done(0);
        set_ghost_display_mode(0);
    }
    void TearDown() override
    {
        ClassicWorldTest::TearDown();
        set_ghost_done(0);
        set_ghost_display_mode(0);
    }
};

// Runs the ghost step until the preview is stored; the number of steps taken.
int run_preview()
{
    int steps = 0;
    // step_ghost_frame returning nonzero means nothing was simulated, which ends the loop; the cap
    // keeps a preview that never finishes from looping forever.
    while (!get_ghost_done() && steps < 4 * MAX_GHOST_FRAMES) {
        if (step_ghost_frame() != 0)
            break;
        steps++;
    }
    return steps;
}

// Every number that says where the real fighters and objects are and how they move.
std::vector<double> real_world_state()
{
    std::vector<double> out;
    auto add = [&out](dBodyID b) {
        // Thirteen numbers per body: 3 for position, 4 for quaternion and 3 each for linear and
        // angular velocity.
        const dReal* v[4] = {dBodyGetPosition(b), dBodyGetQuaternion(b), dBodyGetLinearVel(b), dBodyGetAngularVel(b)};
        const int len[4] = {3, 4, 3, 3};
        for (int k = 0; k < 4; k++)
            out.insert(out.end(), v[k], v[k] + len[k]);
    };
    // Only the real records 0..NUM_FIGHTERS-1 and the real box are taken; ghost bodies may move
    // freely.
    for (int p = 0; p < NUM_FIGHTERS; p++)
        for (int b = 0; b < NUM_BODIES; b++)
            add(player_get(p)->bodies[b]);
    add(env_obj_get(BOX_ROW)->body);
    return out;
}

// Records 0..3 whose bodies are switched on, one bit each.
int enabled_records()
{
    int mask = 0;
    for (int r = 0; r < 2 * NUM_FIGHTERS; r++)
        if (!player_get(r)->bodies_disabled && dBodyIsEnabled(player_get(r)->bodies[0]))
            mask |= 1 << r;
    return mask;
}

TEST_F(GhostsTest, EachRowGivesItsLengthSpeedAndFlags)
{
    struct Row {
        int row;
        const char* turnframes;
        int length;
        float speed;
        int flags;
    };
    // Row 1 runs 400 frames, rows 2 and 5 play at half speed, and row 2's length is the first
    // turnframes entry, here 10. The flags are compared as whole values.
    const Row rows[] = {
        {0, "10", 100, 1.0f, 11},
        {1, "10", 400, 1.0f, 3},
        {2, "10", 10, 0.5f, 6},
        {3, "10", 100, 1.0f, 27},
        {4, "10", 100, 1.0f, 11},
        {5, "10", 100, 0.5f, 3},
        // The first turn length is kept unclamped by the rules: the store bounds it.
        {2, "100000,20", MAX_GHOST_FRAMES, 0.5f, 6},
        {2, "0", 1, 0.5f, 6},
        {2, "-7", 1, 0.5f, 6},
    };
    GameState* gs = get_game_state();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "row " << r.row << " turnframes " << r.turnframes);
        // ghost_off and a playback mode of -1 make every row a new selection, not a repeat of the
        // one before.
        ghost_off();
        gs->ghost_playback_mode = -1;
        rule_parse_turnframes(r.turnframes, get_match_rules());
        ASSERT_EQ(ghost_set_mode(r.row), 0);
        EXPECT_EQ(gs->ghost_length, r.length);
        EXPECT_EQ(gs->ghost_speed, r.speed);
        EXPECT_EQ(gs->ghost_flags, r.flags);
        EXPECT_EQ(gs->ghost_playback_mode, r.row);
        EXPECT_EQ(gs->ghost_mode, 1);
        // With nobody selected, choosing a row selects fighter 0.
        EXPECT_EQ(get_client_state()->selected_player, 0);
        // A preview of length n takes n steps, stores frames 0..n-1 and leaves the playback
        // counter at 0.
        EXPECT_EQ(run_preview(), r.length);
        EXPECT_EQ(get_ghost_done(), 1);
        EXPECT_EQ(ghost_last_frame(), r.length - 1);
        EXPECT_EQ(gs->ghost_counter, 0.0f);
    }
}

TEST_F(GhostsTest, SelectingARowAgainHidesOnlyWithItsFlag)
{
    struct Row {
        int row;
        bool hides;
    };
    // Selecting the same row again: rows 0 and 4 hide the preview, rows 1 and 5 rebuild it.
    const Row rows[] = {{0, true}, {4, true}, {1, false}, {5, false}};
    GameState* gs = get_game_state();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "row " << r.row);
        ghost_off();
        gs->ghost_playback_mode = -1;
        ASSERT_EQ(ghost_set_mode(r.row), 0);
        for (int i = 0; i < 5; i++)
            step_ghost_frame();
        // Five steps leave the counter at 5, so its return to 0 shows that selecting the row reset
        // it.
        ASSERT_EQ(gs->ghost_counter, 5.0f);
        ASSERT_EQ(ghost_set_mode(r.row), 0);
        EXPECT_EQ(gs->ghost_counter, 0.0f);
        if (r.hides) {
            EXPECT_EQ(gs->ghost_mode, 0);
            EXPECT_EQ(gs->game_paused, 1);
            // Hiding pauses the fight again and switches the real fighters back on.
            EXPECT_EQ(enabled_records(), 0x3);
        } else {
            // Rebuilt: the ghost starts again from the real fighter.
            EXPECT_EQ(gs->ghost_mode, 1);
            EXPECT_EQ(gs->game_paused, 0);
            EXPECT_EQ(get_ghost_done(), 0);
            EXPECT_EQ(enabled_records(), 0x4);
            // Bitwise equal: the ghost's head was copied from the real fighter's head.
            EXPECT_EQ(memcmp(dBodyGetPosition(player_get(2)->bodies[BODY_HEAD]),
                             dBodyGetPosition(player_get(0)->bodies[BODY_HEAD]), 3 * sizeof(dReal)),
                      0);
        }
    }
}

TEST_F(GhostsTest, ShowingAndHidingSwitchTheRightBodies)
{
    struct Row {
        const char* what;
        void (*act)();
        int ghost_mode;
        int game_paused;
        int records;  // enabled records, one bit each
        bool ghost_box;
    };
    // All ghosts give ghost_mode 2 and one fighter's ghost gives 1, and any preview unpauses; only
    // switching ghosts off switches the real box back on. ghost_player(-1) shows no fighter's
    // ghost but still runs the objects.
    const Row rows[] = {
        {"all", [] { ghost_all(); }, 2, 0, 0xC, true},
        {"fighter 0", [] { ghost_player(0); }, 1, 0, 0x4, true},
        {"fighter 1", [] { ghost_show_player(1); }, 1, 0, 0x8, true},
        {"objects only", [] { ghost_player(-1); }, 1, 0, 0x0, true},
        {"off", [] { ghost_off(); }, 0, 1, 0x3, false},
    };
    GameState* gs = get_game_state();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Every row starts from all ghosts shown, so each act is measured against the same state.
        ghost_all();
        r.act();
        EXPECT_EQ(gs->ghost_mode, r.ghost_mode);
        EXPECT_EQ(gs->game_paused, r.game_paused);
        EXPECT_EQ(gs->ghost_counter, 0.0f);
        EXPECT_EQ(enabled_records(), r.records);
        EXPECT_EQ(dBodyIsEnabled(env_obj_get(BOX_ROW)->body), r.ghost_box ? 0 : 1);
        EXPECT_EQ(dBodyIsEnabled(env_obj_ghost_get(BOX_ROW)->body), r.ghost_box ? 1 : 0);
    }
}

TEST_F(GhostsTest, ShowingOneFighterMarksTheOtherGhostHidden)
{
    ghost_player(1);
    // Showing fighter 1's ghost sets ghost_shown on record 2, fighter 0's ghost; ghost_all clears
    // it on both.
    EXPECT_EQ(player_get(2)->ghost_shown, 1);
    EXPECT_EQ(player_get(3)->ghost_shown, 0);
    ghost_all();
    EXPECT_EQ(player_get(2)->ghost_shown, 0);
    EXPECT_EQ(player_get(3)->ghost_shown, 0);
}

TEST_F(GhostsTest, APreviewNeverMovesTheRealWorld)
{
    struct Row {
        const char* what;
        void (*show)();
        // Fighter 1 when both are shown, since its ghost is checked in that row.
        int moving_ghost;  // fighter slot whose ghost must have moved
    };
    const Row rows[] = {
        {"all", [] { ghost_all(); }, 1},
        {"fighter 0", [] { ghost_player(0); }, 0},
        {"fighter 1", [] { ghost_player(1); }, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (int p = 0; p < NUM_FIGHTERS; p++) {
            // The real fighters get motors; the preview must carry them into the ghosts and leave
            // the real requests in place.
            ASSERT_GE(joint_state_set(p, JOINT_R_SHOULDER, MOTOR_FWD), 0);
            ASSERT_GE(joint_state_set(p, JOINT_L_HIP, MOTOR_BACK), 0);
        }
        const std::vector<double> before = real_world_state();
        int32_t requests[NUM_FIGHTERS][NUM_JOINTS];
        for (int p = 0; p < NUM_FIGHTERS; p++)
            memcpy(requests[p], player_get(p)->joint_request, sizeof requests[p]);

        set_ghost_done(0);  // as the turn freeze does before showing
        r.show();
        ASSERT_EQ(run_preview(), get_game_state()->ghost_length);
        // Plays the stored preview through its loop several times, to show that playback also
        // leaves the real world alone.
        for (int i = 0; i < 3 * MAX_GHOST_FRAMES; i++)
            ghost_tick();
        ghost_off();

        const std::vector<double> after = real_world_state();
        ASSERT_EQ(after.size(), before.size());
        // memcmp requires the real bodies to be bit-for-bit the same, not merely close.
        EXPECT_EQ(memcmp(after.data(), before.data(), before.size() * sizeof(double)), 0);
        // The real fighters' moves wait for the real turn.
        for (int p = 0; p < NUM_FIGHTERS; p++)
            EXPECT_EQ(memcmp(requests[p], player_get(p)->joint_request, sizeof requests[p]), 0);
        EXPECT_EQ(enabled_records(), 0x3);

        // Meanwhile the ghosts did move: the preview is not empty.
        const GhostFrame* first = ghost_frame(0);
        const GhostFrame* last = ghost_frame(ghost_last_frame());
        const float* hand0 = first->bodies[r.moving_ghost][BODY_R_HAND].pos;
        const float* hand1 = last->bodies[r.moving_ghost][BODY_R_HAND].pos;
        // The ghost's right hand moved more than 0.05 in x and z together and the box fell more
        // than 0.1, so the frames were truly simulated.
        EXPECT_GT(std::fabs(hand1[0] - hand0[0]) + std::fabs(hand1[2] - hand0[2]), 0.05f);
        EXPECT_LT(last->objects[BOX_ROW].pos[2], first->objects[BOX_ROW].pos[2] - 0.1f);
    }
}

// Grip joints of `hand` of record p that hold `held`.
int grips_holding(int p, int hand, dBodyID held)
{
    int n = 0;
    dBodyID body = player_get(p)->bodies[hand];
    // Grips are hinge joints, so the count takes hinges on the hand body whose other end is held;
    // the fighter's own hinges join body parts, not held.
    for (int k = 0; k < dBodyGetNumJoints(body); k++) {
        dJointID j = dBodyGetJoint(body, k);
        if (dJointGetType(j) == dJointTypeHinge && (dJointGetBody(j, 0) == held || dJointGetBody(j, 1) == held))
            n++;
    }
    return n;
}

TEST_F(GhostsTest, AGripIsHeldByTheGhostOnlyAndOnlyOnce)
{
    // Fighter 0's right hand grips the box in the real world; the grip_try call is expected to
    // return 1 for that.
    ASSERT_EQ(grip_try(0, -1, BODY_R_HAND, BOX_ROW), 1);
    player_get(0)->grip_r = GRIP_CLOSED;
    const std::vector<double> before = real_world_state();
    // The preview is shown twice so that a second show cannot add a second grip on the ghost box.
    for (int show = 0; show < 2; show++) {
        SCOPED_TRACE(testing::Message() << "show " << show);
        set_ghost_done(0);
        ghost_all();
        EXPECT_EQ(grips_holding(2, BODY_R_HAND, env_obj_ghost_get(BOX_ROW)->body), 1);
        EXPECT_EQ(grips_holding(2, BODY_R_HAND, env_obj_get(BOX_ROW)->body), 0);
        ASSERT_EQ(run_preview(), 100);
        ghost_off();
    }
    EXPECT_EQ(grips_holding(0, BODY_R_HAND, env_obj_get(BOX_ROW)->body), 1);
    const std::vector<double> after = real_world_state();
    EXPECT_EQ(memcmp(after.data(), before.data(), before.size() * sizeof(double)), 0);
}

// One frame of the fight as the frame step runs it, without recording and scoring.
void fight_frame()
{
    GameState* gs = get_game_state();
    // Same order as the frame step: thrust and pending moves first, then velocity limits,
    // collision, the world step, and the contact joints emptied only after the step has used them.
    apply_thrust(gs->match_frame);
    apply_pending_moves();
    limit_fighter_velocities();
    dSpaceCollide(get_ode_space(), nullptr, collide_callback);
    dWorldStep(get_ode_world(), (double)get_physics_constants()->world_stepsize);
    dJointGroupEmpty(get_contact_group());
    contact_records_done();
    gs->match_frame++;
}

TEST_F(GhostsTest, ThePreviewShowsTheFightToCome)
{
    for (int p = 0; p < NUM_FIGHTERS; p++) {
        ASSERT_EQ(joint_state_set(p, JOINT_R_SHOULDER, MOTOR_FWD), 0);
        ASSERT_EQ(joint_state_set(p, JOINT_L_KNEE, MOTOR_BACK), 0);
        ASSERT_EQ(joint_state_set(p, JOINT_ABS, MOTOR_RELAX), 0);
    }
    ghost_all();
    ASSERT_EQ(run_preview(), 100);
    ghost_off();
    // ghost_off leaves the fight paused; the real frames need it live.
    get_game_state()->game_paused = 0;
    // Frame 0 is the pose before any step, so real frame f is compared with ghost frame f from 1
    // on; 1e-5 leaves room for the float storage of ghost poses.
    for (int f = 1; f < 100; f++) {
        fight_frame();
        const GhostFrame* g = ghost_frame(f);
        float worst = 0.0f;
        for (int p = 0; p < NUM_FIGHTERS; p++) {
            for (int b = 0; b < NUM_BODIES; b++) {
                const dReal* pos = dBodyGetPosition(player_get(p)->bodies[b]);
                for (int k = 0; k < 3; k++)
                    worst = std::fmax(worst, std::fabs((float)pos[k] - g->bodies[p][b].pos[k]));
            }
        }
        ASSERT_LT(worst, 1e-5f) << "frame " << f;
    }
    // The fighters did move, so the frames compared were not all the start pose.
    EXPECT_GT(std::fabs(ghost_frame(99)->bodies[0][BODY_R_HAND].pos[2] - ghost_frame(0)->bodies[0][BODY_R_HAND].pos[2]),
              0.05f);
}

TEST_F(GhostsTest, PlaybackLoopsTwoFramesBeforeTheEnd)
{
    GameState* gs = get_game_state();
    ASSERT_EQ(ghost_set_mode(0), 0);
    ASSERT_EQ(gs->ghost_length, 100);
    EXPECT_EQ(run_preview(), 100);
    EXPECT_EQ(ghost_last_frame(), 99);
    for (int loop = 0; loop < 2; loop++) {
        SCOPED_TRACE(testing::Message() << "loop " << loop);
        // The first loop counts from 1 to 97; the next tick goes to 1, not 98, so the second loop
        // starts at 2. With 100 frames, 0..99, the counter never reaches the last two, 98 and 99.
        const int first = loop == 0 ? 1 : 2;
        for (int k = first; k <= 97; k++) {
            ghost_tick();
            ASSERT_EQ(gs->ghost_counter, (float)k);
        }
        ghost_tick();
        EXPECT_EQ(gs->ghost_counter, 1.0f);
        EXPECT_EQ(get_ghost_done(), 1);
    }
}

TEST_F(GhostsTest, APendingRebuildWaitsForTheEndOfTheLoop)
{
    GameState* gs = get_game_state();
    ASSERT_EQ(ghost_set_mode(0), 0);
    ASSERT_EQ(run_preview(), 100);
    gs->ghost_changed = 0;
    // The rebuild is only marked pending; ticks within the loop keep the stored preview.
    ghost_set_dirty();
    for (int k = 1; k <= 97; k++)
        ghost_tick();
    EXPECT_EQ(get_ghost_done(), 1);
    EXPECT_EQ(gs->ghost_counter, 97.0f);
    // The tick that ends the loop rebuilds: the preview is no longer done, ghost_changed is set
    // and the counter is back at 0.
    ghost_tick();
    EXPECT_EQ(get_ghost_done(), 0);
    EXPECT_EQ(gs->ghost_changed, 1);
    EXPECT_EQ(gs->ghost_counter, 0.0f);
    EXPECT_EQ(gs->ghost_mode, 1);
    // Still pending: the next preview ends in one more rebuild, then stays.
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(step_ghost_frame(), 0);
    EXPECT_EQ(gs->ghost_rebuild_pending, 0);
    EXPECT_EQ(get_ghost_done(), 0);
    EXPECT_EQ(gs->ghost_counter, 0.0f);
    EXPECT_EQ(run_preview(), 100);
}

TEST_F(GhostsTest, TogglesFollowTheFightState)
{
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    // Live: the all-ghosts key does nothing.
    gs->game_paused = 0;
    // While the fight is live the all-ghosts toggle is ignored; while paused it switches between
    // ghost_mode 2 and 0 and leaves the fight paused.
    ghost_toggle_all();
    EXPECT_EQ(gs->ghost_mode, 0);
    EXPECT_EQ(get_ghost_display_mode(), 0);
    EXPECT_EQ(enabled_records(), 0x3);
    gs->game_paused = 1;
    ghost_toggle_all();
    EXPECT_EQ(gs->ghost_mode, 2);
    EXPECT_EQ(get_ghost_display_mode(), 2);
    ghost_toggle_all();
    EXPECT_EQ(gs->ghost_mode, 0);
    EXPECT_EQ(get_ghost_display_mode(), 0);
    EXPECT_EQ(gs->game_paused, 1);

    // No selection: the player's key selects fighter 0 and shows its ghost.
    set_ghost_done(1);
    ghost_toggle_player();
    EXPECT_EQ(cs->selected_player, 0);
    EXPECT_EQ(gs->ghost_mode, 1);
    EXPECT_EQ(get_ghost_display_mode(), 1);
    EXPECT_EQ(get_ghost_done(), 0);
    EXPECT_EQ(enabled_records(), 0x4);
    ghost_toggle_player();
    EXPECT_EQ(gs->ghost_mode, 0);
    EXPECT_EQ(get_ghost_display_mode(), 0);
    cs->selected_player = 1;
    ghost_toggle_player();
    // With fighter 1 selected the key shows only record 3, fighter 1's ghost.
    EXPECT_EQ(enabled_records(), 0x8);
    ghost_toggle_player();

    // A replay only restarts the preview; a finished match ignores the key.
    cs->replay_mode = 1;
    set_ghost_done(1);
    // In a replay the key only clears ghost_done and shows no ghost.
    ghost_toggle_player();
    EXPECT_EQ(get_ghost_done(), 0);
    EXPECT_EQ(gs->ghost_mode, 0);
    cs->replay_mode = 0;
    gs->match_over = 1;
    set_ghost_done(1);
    ghost_toggle_player();
    EXPECT_EQ(get_ghost_done(), 1);
    EXPECT_EQ(gs->ghost_mode, 0);
}

TEST_F(GhostsTest, RefusedRequestsChangeNothing)
{
    struct Row {
        const char* what;
        int (*act)();
        int result;
        void (*prepare)();
    };
    // Out-of-range fighters and rows are refused with 1; a valid row asked for while live, after
    // the match or in a replay is refused with 2. None change the mode, the default length of 100,
    // the pause or the bodies.
    const Row rows[] = {
        {"ghost of fighter -2", [] { return ghost_player(-2); }, 1, [] {}},
        {"ghost of fighter 2", [] { return ghost_player(2); }, 1, [] {}},
        {"row -1", [] { return ghost_set_mode(-1); }, 1, [] {}},
        {"row 6", [] { return ghost_set_mode(NUM_GHOST_MODES); }, 1, [] {}},
        {"row while live", [] { return ghost_set_mode(1); }, 2, [] { get_game_state()->game_paused = 0; }},
        {"row after the match", [] { return ghost_set_mode(1); }, 2, [] { get_game_state()->match_over = 1; }},
        {"row in a replay", [] { return ghost_set_mode(1); }, 2, [] { get_client_state()->replay_mode = 1; }},
    };
    GameState* gs = get_game_state();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ghost_off();
        gs->game_paused = 1;
        gs->match_over = 0;
        get_client_state()->replay_mode = 0;
        r.prepare();
        const int paused = gs->game_paused;
        EXPECT_EQ(r.act(), r.result);
        EXPECT_EQ(gs->ghost_mode, 0);
        EXPECT_EQ(gs->ghost_length, 100);
        EXPECT_EQ(gs->game_paused, paused);
        EXPECT_EQ(enabled_records(), 0x3);
    }
}

TEST_F(GhostsTest, StoredFrameHoldsTheGhostPoses)
{
    ghost_all();
    // Stores frame 7 from the ghost records, which ghost_all has just copied from the real
    // fighters.
    ASSERT_EQ(ghost_store_frame(7), 0);
    EXPECT_EQ(ghost_last_frame(), 7);
    const GhostFrame* f = ghost_frame(7);
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < NUM_FIGHTERS; i++) {
        SCOPED_TRACE(testing::Message() << "fighter " << i);
        const Player* g = player_get(NUM_FIGHTERS + i);
        for (int b = 0; b < NUM_BODIES; b++) {
            const dReal* pos = dBodyGetPosition(g->bodies[b]);
            const dReal* q = dBodyGetQuaternion(g->bodies[b]);
            for (int k = 0; k < 3; k++)
                EXPECT_EQ(f->bodies[i][b].pos[k], (float)pos[k]);
            // Quaternions are compared by their dot product because q and -q are the same turn, so
            // one may be stored with the opposite sign.
            double dot = 0.0;  // q and -q are the same turn
            for (int k = 0; k < 4; k++)
                dot += (double)f->bodies[i][b].quat[k] * q[k];
            EXPECT_NEAR(std::fabs(dot), 1.0, 1e-6);
        }
        // Joint spheres: their own centre (the hinge anchor) and radius, not their body's.
        for (int j = 0; j < NUM_JOINTS; j++) {
            dVector3 anchor;
            dJointGetHingeAnchor(g->hinges[j], anchor);
            for (int k = 0; k < 3; k++)
                EXPECT_NEAR(f->joints[i][j].pos[k], anchor[k], 1e-5);
            EXPECT_FLOAT_EQ(f->joints[i][j].sides[0], live_joints[j].radius);
        }
        const float* head = f->bodies[i][BODY_HEAD].sides;
        EXPECT_FLOAT_EQ(head[0], live_bodies[BODY_HEAD].sides[0]);
        // The head's pose keeps only its first side, which matches the live radius, and a zero
        // second side; the breast keeps three sides and the thigh two.
        EXPECT_EQ(head[1], 0.0f);
        for (int k = 0; k < 3; k++)
            EXPECT_FLOAT_EQ(f->bodies[i][BODY_BREAST].sides[k], live_bodies[BODY_BREAST].sides[k]);
        for (int k = 0; k < 2; k++)
            EXPECT_FLOAT_EQ(f->bodies[i][BODY_R_THIGH].sides[k], live_bodies[BODY_R_THIGH].sides[k]);
    }
    const dReal* box = dBodyGetPosition(env_obj_ghost_get(BOX_ROW)->body);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(f->objects[BOX_ROW].pos[k], (float)box[k]);
        EXPECT_FLOAT_EQ(f->objects[BOX_ROW].sides[k], (float)def.objects[BOX_ROW].sides[k]);
    }
    const GhostPose none = {};
    // Row 0 has no object defined, so its pose stays all zero.
    EXPECT_EQ(memcmp(&f->objects[0], &none, sizeof none), 0);

    // Frame numbers below 0 or from MAX_GHOST_FRAMES on are refused with 1, and the stored last
    // frame stays 7.
    EXPECT_EQ(ghost_store_frame(-1), 1);
    EXPECT_EQ(ghost_store_frame(MAX_GHOST_FRAMES), 1);
    EXPECT_EQ(ghost_last_frame(), 7);
    EXPECT_EQ(ghost_frame(MAX_GHOST_FRAMES), nullptr);
    EXPECT_EQ(ghost_frame(-1), nullptr);
}

// A fight starts with ghost_mode 1 but no ghost shown: the real fighters are the enabled ones, and a
// ghost step then would move them.
TEST_F(GhostsTest, AGhostStepWithNoGhostShownChangesNothing)
{
    ghost_off();
    get_game_state()->ghost_mode = 1;
    ASSERT_GE(joint_state_set(0, JOINT_R_SHOULDER, MOTOR_FWD), 0);
    const std::vector<double> before = real_world_state();
    // With ghost_mode 1 but no ghost shown the step returns 1 and leaves the real world, the real
    // motor request and the preview counters as they were.
    EXPECT_EQ(step_ghost_frame(), 1);
    EXPECT_EQ(real_world_state(), before);
    EXPECT_EQ(player_get(0)->joint_request[JOINT_R_SHOULDER], MOTOR_FWD);
    EXPECT_EQ(get_game_state()->ghost_counter, 0.0f);
    EXPECT_EQ(get_ghost_done(), 0);
    EXPECT_EQ(enabled_records(), 0x3);
}

TEST_F(GhostsTest, WithoutAWorldNothingIsSimulated)
{
    destroy_world();
    ghost_all();
    // With no world the step returns 1, and ghost_off still switches the mode back to 0.
    EXPECT_EQ(step_ghost_frame(), 1);
    ghost_off();
    EXPECT_EQ(get_game_state()->ghost_mode, 0);
}

}  // namespace
