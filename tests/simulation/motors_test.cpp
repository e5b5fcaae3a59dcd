/*
 * Exercises fighter motors, grips, real-time ghost data, ghost copies and the dojo boundary test
 * against a built classic world. Each test sets `def` (and objects, where needed), calls build(),
 * drives calls such as joint_apply_motor, joint_state_set, grip_try and ghost_copy_player, then
 * checks the results on the physics hinges, geoms and player records. Most checks read from tables
 * of Row structs, with a SCOPED_TRACE naming each row so a failure points at its case. Grip sounds
 * arrive through the window fight-event callback and are tallied per player in grip_sounds, which
 * SetUp zeroes before every test.
 */
#include "simulation/motors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "net/fight_events_apply.h"
#include "net/fight_hooks_fill.h"
#include "simulation/collide.h"
#include "simulation/contact_ops.h"
#include "simulation/envobj.h"
#include "simulation/fighter.h"
#include "simulation/grips.h"
#include "simulation/joint_break.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/vecmath.h"
#include "tests/support/classic_world_fixture.h"

namespace {
// Snapshot of live_bodies taken in each SetUp; the memcpy copies sizeof own_bodies bytes, so
// live_bodies must hold at least NUM_BODIES + 1 entries.
BodyDef own_bodies[NUM_BODIES + 1];

// Per-player tally of grip-sound events, indexed by player record and zeroed in SetUp so counts
// never carry between tests.
int grip_sounds[MAX_PLAYERS];
void count_grip_sound(int player)
{
    // Out-of-range player numbers are dropped, so an event with a bad index cannot write outside
    // the array.
    if (player >= 0 && player < MAX_PLAYERS)
        grip_sounds[player]++;
}

// The window side of the fight's record this test watches.
void watch_events(const FightEvent* ev)
{
    // Only grip-sound events are counted; arg[0] is the player record whose hand gripped, as the
    // grip test checks grip_sounds[0] after fighter 0 grips.
    if (ev->kind == FIGHT_EVENT_GRIP_SOUND)
        count_grip_sound(ev->arg[0]);
}

// Fixture over the classic world: tests change `def` or call define_objects() before build(),
// because build_world reads `def` when it runs.
class MotorsTest : public vk_test_support::ClassicWorldTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so live_bodies and `def` already hold the classic world before
        // they are copied and changed.
        ClassicWorldTest::SetUp();
        memcpy(own_bodies, live_bodies, sizeof own_bodies);
        // Every test builds under this one world version, set before any build() call.
        set_world_version(11);
        memset(grip_sounds, 0, sizeof grip_sounds);
    }
    void build()
    {
        // ASSERT inside a helper returns only from build(), not from the calling test, so a failed
        // build lets the test body run on.
        ASSERT_EQ(build_world(&def), 0);
        // Runs after build_world on every build, including the per-row rebuilds in the motor and
        // ghost-copy tests.
        reset_env_objects();
    }
    // Objects 3 and 4 are loose boxes, 5 cannot be gripped, 6 is static.
    void define_objects()
    {
        // Four objects, indices 3 to 6 inclusive; each is a 0.4 cube of mass 1 placed at x = -1 -
        // i, so object 3 sits at x = -4 (the point the object grip tests use) and object 6 at x =
        // -7.
        for (int i = 3; i <= 6; i++) {
            EnvObjDef* o = &def.objects[i];
            o->defined = 1;
            o->shape = SHAPE_BOX;
            o->sides[0] = o->sides[1] = o->sides[2] = 0.4;
            o->mass = 1.0;
            o->pos[0] = -1.0 - i;
            o->pos[1] = 0.85;
            o->pos[2] = 2.3;
        }
        // Flags are assigned after the loop and replace, rather than add to, any flag the object
        // already had.
        def.objects[5].flag = PART_FLAG_NO_GRIP;
        def.objects[6].flag = OBJ_FLAG_STATIC;
    }
};

// Maximum motor force on player p's hinge j, read straight from the physics joint.
double fmax_of(int p, int j) { return dJointGetHingeParam(player_get(p)->hinges[j], dParamFMax); }
// Target velocity of the hinge motor on player p's joint j.
double vel_of(int p, int j) { return dJointGetHingeParam(player_get(p)->hinges[j], dParamVel); }

// Fixed 0.006 step per frame; 60 frames simulate 0.36 seconds.
void step_world(int frames)
{
    for (int i = 0; i < frames; i++)
        dWorldStep(get_ode_world(), 0.006);
}

// All three side lengths are checked to 1e-6, the precision used for the open and closed hand
// sizes.
void expect_box(dGeomID g, double a, double b, double c)
{
    dVector3 len;
    dGeomBoxGetLengths(g, len);
    EXPECT_NEAR(len[0], a, 1e-6);
    EXPECT_NEAR(len[1], b, 1e-6);
    EXPECT_NEAR(len[2], c, 1e-6);
}

// Rows run in order on one built world and show the mapping: forward drives negative velocity,
// back positive, hold zero velocity at one third of the joint's force (2.0 becomes 2/3), relax
// zero force and velocity.
TEST_F(MotorsTest, MotorStatesSetForceAndVelocityFromTheLiveRow)
{
    build();
    struct Row {
        int joint;
        int state;
        double fmax;
        double vel;
    } rows[] = {
        {JOINT_R_ELBOW, MOTOR_FWD, 2.0, -40.0},      {JOINT_R_ELBOW, MOTOR_BACK, 2.0, 40.0},
        {JOINT_R_ELBOW, MOTOR_HOLD, 2.0 / 3.0, 0.0}, {JOINT_R_ELBOW, MOTOR_RELAX, 0.0, 0.0},
        {JOINT_NECK, MOTOR_FWD, 1.0, -50.0},         {JOINT_NECK, MOTOR_HOLD, 1.0 / 3.0, 0.0},
        {JOINT_L_KNEE, MOTOR_BACK, 4.0, 40.0},       {JOINT_SPLEX, MOTOR_FWD, 4.0, -20.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "joint " << r.joint << " state " << r.state);
        ASSERT_EQ(joint_apply_motor(0, r.joint, r.state), 0);
        EXPECT_NEAR(fmax_of(0, r.joint), r.fmax, 1e-6);
        EXPECT_DOUBLE_EQ(vel_of(0, r.joint), r.vel);
        // With no request pending the state reads back from the hinge.
        EXPECT_EQ(joint_state_get(0, r.joint), r.state);
    }
    // A mod's strength reaches the hinge on the next application.
    live_joints[JOINT_R_ELBOW].strength = 7.5f;
    // BACK is applied after the strength change so the new 7.5 is what the hinge receives.
    joint_apply_motor(0, JOINT_R_ELBOW, MOTOR_BACK);
    EXPECT_DOUBLE_EQ(fmax_of(0, JOINT_R_ELBOW), 7.5);
    // Unknown states change nothing.
    joint_apply_motor(0, JOINT_R_ELBOW, 9);
    EXPECT_DOUBLE_EQ(fmax_of(0, JOINT_R_ELBOW), 7.5);
}

// Each row rebuilds so the joint starts at rest. After two steps the rate must lie within 10
// percent of the motor speed (the neck forward row accepts -55 to -45), and after 60 more steps
// the angle must sit within 0.15 of the stop it is driven against.
TEST_F(MotorsTest, ForwardAndBackTurnTheHingeAtTheMotorSpeed)
{
    struct Row {
        int joint;
        int state;
        double rate;
        double stop;  // the stop the joint ends against
    } rows[] = {
        {JOINT_NECK, MOTOR_FWD, -50.0, -0.5},       {JOINT_NECK, MOTOR_BACK, 50.0, 0.5},
        {JOINT_L_HIP, MOTOR_FWD, -12.0, -1.8},      {JOINT_L_HIP, MOTOR_BACK, 12.0, 1.0},
        {JOINT_R_SHOULDER, MOTOR_FWD, -20.0, -1.2}, {JOINT_R_SHOULDER, MOTOR_BACK, 20.0, 1.2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "joint " << r.joint << " state " << r.state);
        build();
        ASSERT_EQ(joint_apply_motor(0, r.joint, r.state), 0);
        dJointID h = player_get(0)->hinges[r.joint];
        step_world(2);
        // The tolerance scales with the rate, so slow joints such as the hip (12) get a tighter
        // band than the neck (50).
        EXPECT_NEAR(dJointGetHingeAngleRate(h), r.rate, std::fabs(r.rate) * 0.1);
        step_world(60);
        EXPECT_NEAR(dJointGetHingeAngle(h), r.stop, 0.15);
    }
}

// Rows run on player 1's abs hinge. With no request the state is read from the hinge: negative
// velocity is forward, positive is back, zero velocity with force is hold, zero of both is relax.
// A pending HOLD or RELAX request wins over whatever the hinge holds.
TEST_F(MotorsTest, StateWithoutRequestIsDerivedFromTheHinge)
{
    build();
    struct Row {
        int request;
        double vel;
        double fmax;
        int expected;
    } rows[] = {
        {MOTOR_NONE, -1.0, 0.0, MOTOR_FWD},  {MOTOR_NONE, 2.0, 0.0, MOTOR_BACK},  {MOTOR_NONE, 0.0, 3.0, MOTOR_HOLD},
        {MOTOR_NONE, 0.0, 0.0, MOTOR_RELAX}, {MOTOR_HOLD, -1.0, 0.0, MOTOR_HOLD}, {MOTOR_RELAX, 2.0, 5.0, MOTOR_RELAX},
    };
    dJointID h = player_get(1)->hinges[JOINT_ABS];
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "request " << r.request << " vel " << r.vel << " fmax " << r.fmax);
        player_get(1)->joint_request[JOINT_ABS] = r.request;
        dJointSetHingeParam(h, dParamVel, r.vel);
        dJointSetHingeParam(h, dParamFMax, r.fmax);
        EXPECT_EQ(joint_state_get(1, JOINT_ABS), r.expected);
        // player_joint_state must give the same answer as joint_state_get for every row.
        EXPECT_EQ(player_joint_state(1, JOINT_ABS), r.expected);
    }
}

// The joint sphere sits inside a transform geom, so geom_transform_pose is used to reach it; hold
// must leave a changed radius alone while relax restores 0.16.
TEST_F(MotorsTest, RelaxPutsTheJointSphereBackToItsRadius)
{
    build();
    dGeomID t = player_get(0)->joint_geoms[JOINT_L_ELBOW];
    dGeomID sphere = nullptr;
    dVector3 pos;
    dMatrix3 rot;
    sphere = geom_transform_pose(t, pos, rot);
    ASSERT_NE(sphere, nullptr);
    // A radius far from the default makes any reset visible.
    dGeomSphereSetRadius(sphere, 0.5);
    joint_hold(0, JOINT_L_ELBOW);
    EXPECT_DOUBLE_EQ(dGeomSphereGetRadius(sphere), 0.5);
    ASSERT_EQ(joint_apply_motor(0, JOINT_L_ELBOW, MOTOR_RELAX), 0);
    EXPECT_NEAR(dGeomSphereGetRadius(sphere), 0.16, 1e-6);
}

// The request tick is stored only when the request changes: the second FWD at tick 2000 returns 1
// and leaves 1234, yet both calls add to move_count.
TEST_F(MotorsTest, SettingAStateCountsMovesAndRefusesFracturedJoints)
{
    build();
    Player* p = player_get(0);
    get_client_state()->frame_tick = 1234;
    EXPECT_EQ(joint_state_set(0, JOINT_R_KNEE, MOTOR_FWD), 0);
    EXPECT_EQ(p->joint_request_tick[JOINT_R_KNEE], 1234);
    get_client_state()->frame_tick = 2000;
    EXPECT_EQ(joint_state_set(0, JOINT_R_KNEE, MOTOR_FWD), 1);
    EXPECT_EQ(p->move_count, 2);
    EXPECT_EQ(p->joint_request_tick[JOINT_R_KNEE], 1234);
    EXPECT_EQ(joint_request_get(0, JOINT_R_KNEE), MOTOR_FWD);

    // A fractured neck refuses with -1 and keeps MOTOR_NONE, while a dismembered abs accepts the
    // request and counts as a move, bringing move_count to 3.
    p->joint_records[JOINT_NECK].state = BREAK_FRACTURED;
    EXPECT_EQ(joint_state_set(0, JOINT_NECK, MOTOR_BACK), -1);
    p->joint_records[JOINT_ABS].state = BREAK_DISMEMBERED;
    EXPECT_EQ(joint_state_set(0, JOINT_ABS, MOTOR_BACK), 0);
    EXPECT_EQ(p->move_count, 3);
    EXPECT_EQ(p->joint_request[JOINT_NECK], MOTOR_NONE);

    // Setting every joint skips the fractured neck, so move_count grows by NUM_JOINTS - 1 and the
    // neck request stays MOTOR_NONE.
    ASSERT_EQ(joint_state_set_all(0, MOTOR_HOLD), 0);
    EXPECT_EQ(p->move_count, 3 + NUM_JOINTS - 1);
    EXPECT_EQ(p->joint_request[JOINT_NECK], MOTOR_NONE);
    EXPECT_EQ(p->joint_request[JOINT_L_ANCHOR], MOTOR_HOLD);
    ASSERT_EQ(player_reset_move_count(0), 0);
    EXPECT_EQ(p->move_count, 0);
}

// Every row names a bad player, joint or state. Player 2 and up are refused here because only
// records 0 and 1 exist with one player.
TEST_F(MotorsTest, IndicesThatNameNoBuiltFighterAreRefused)
{
    get_game_state()->num_players = 1;  // records 0 and 1 (its ghost) are built
    build();
    struct Row {
        int player;
        int joint;
        int state;
    } rows[] = {
        {-1, 0, MOTOR_FWD}, {2, 0, MOTOR_FWD}, {4, 0, MOTOR_FWD}, {0, -1, MOTOR_FWD},
        {0, 20, MOTOR_FWD}, {0, 0, 5},         {0, 0, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "player " << r.player << " joint " << r.joint << " state " << r.state);
        EXPECT_EQ(joint_state_set(r.player, r.joint, r.state), -1);
        // The bad-state rows have a valid player and joint, so only the FWD rows go on to the
        // index-checking calls, which answer -1 for reads, 1 for actions and 0 for editability.
        if (r.state == MOTOR_FWD) {
            EXPECT_EQ(joint_state_get(r.player, r.joint), -1);
            EXPECT_EQ(joint_request_get(r.player, r.joint), -1);
            EXPECT_EQ(joint_apply_motor(r.player, r.joint, r.state), 1);
            EXPECT_EQ(joint_relax(r.player, r.joint), 1);
            EXPECT_EQ(joint_toggle(r.player, r.joint), 1);
            EXPECT_EQ(joint_is_editable(r.player, r.joint), 0);
        }
    }
    // Codes differ by cause: a bad player gives 1, a bad state with a good player gives 2, and no
    // refused call changes move_count.
    EXPECT_EQ(player_relax_all(2), 1);
    EXPECT_EQ(joint_state_set_all(3, MOTOR_HOLD), 1);
    EXPECT_EQ(joint_state_set_all(0, 7), 2);
    EXPECT_EQ(player_get(0)->move_count, 0);
    EXPECT_EQ(ghost_copy_player(0, 2), 1);
    EXPECT_EQ(player_set_grip(2, BODY_L_HAND, GRIP_CLOSED), 1);
    // After destroy_world even player 0 is refused, so the index checks also cover a torn-down
    // world.
    destroy_world();
    EXPECT_EQ(joint_apply_motor(0, 0, MOTOR_FWD), 1);
    EXPECT_EQ(joint_state_get(0, 0), -1);
}

// Toggle acts only while game_paused is set and replay_mode is clear; while running it returns 1
// and changes nothing. While paused it flips forward and back. With no request it reads direction
// from the hinge velocity, so -5 counts as forward and becomes back. Hold becomes forward, a
// fractured joint is refused, and each success counts one move.
TEST_F(MotorsTest, ToggleTurnsForwardBackOnlyWhileTheGameStandsStill)
{
    build();
    struct Row {
        int still;
        int request;
        double vel;
        int broken;
        int result;
        int new_request;
    } rows[] = {
        {0, MOTOR_FWD, 0.0, 0, 1, MOTOR_FWD},
        {1, MOTOR_FWD, 0.0, 0, 0, MOTOR_BACK},
        {1, MOTOR_NONE, -5.0, 0, 0, MOTOR_BACK},
        {1, MOTOR_NONE, 5.0, 0, 0, MOTOR_FWD},
        {1, MOTOR_BACK, -5.0, 0, 0, MOTOR_FWD},
        {1, MOTOR_HOLD, 0.0, 0, 0, MOTOR_FWD},
        {1, MOTOR_FWD, 0.0, BREAK_FRACTURED, 1, MOTOR_FWD},
    };
    Player* p = player_get(0);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "still " << r.still << " request " << r.request << " vel " << r.vel);
        get_client_state()->replay_mode = 0;
        get_game_state()->game_paused = r.still;
        p->joint_request[JOINT_L_KNEE] = r.request;
        p->joint_records[JOINT_L_KNEE].state = r.broken;
        p->move_count = 0;
        dJointSetHingeParam(p->hinges[JOINT_L_KNEE], dParamVel, r.vel);
        EXPECT_EQ(joint_toggle(0, JOINT_L_KNEE), r.result);
        EXPECT_EQ(p->joint_request[JOINT_L_KNEE], r.new_request);
        // Exactly one move per successful toggle, none per refusal.
        EXPECT_EQ(p->move_count, r.result == 0 ? 1 : 0);
    }
}

// Requests are exchanged only when one is FWD and the other BACK; every other pair stays as it
// was, yet the call still returns 0. Joint 20 is out of range and returns 1.
TEST_F(MotorsTest, SwapExchangesOnlyForwardWithBack)
{
    build();
    struct Row {
        int a, b;
        bool swapped;
    } rows[] = {
        {MOTOR_FWD, MOTOR_BACK, true},  {MOTOR_BACK, MOTOR_FWD, true},   {MOTOR_FWD, MOTOR_FWD, false},
        {MOTOR_FWD, MOTOR_HOLD, false}, {MOTOR_NONE, MOTOR_BACK, false},
    };
    Player* p = player_get(1);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.a << " " << r.b);
        p->joint_request[JOINT_R_HIP] = r.a;
        p->joint_request[JOINT_L_HIP] = r.b;
        ASSERT_EQ(joint_swap_fwd_back(1, JOINT_R_HIP, JOINT_L_HIP), 0);
        EXPECT_EQ(p->joint_request[JOINT_R_HIP], r.swapped ? r.b : r.a);
        EXPECT_EQ(p->joint_request[JOINT_L_HIP], r.swapped ? r.a : r.b);
    }
    EXPECT_EQ(joint_swap_fwd_back(1, JOINT_R_HIP, 20), 1);
}

// The neck's stops start at -0.5 and 0.5. Raising the high stop by 0.25 gives 0.75, while moving
// the low stop up by 2.0 would pass the high stop, so it is refused with 2 and stays -0.5. A NaN
// delta and an unknown parameter id also return 2.
TEST_F(MotorsTest, NudgeKeepsStopsFromCrossing)
{
    build();
    dJointID h = player_get(0)->hinges[JOINT_NECK];
    EXPECT_EQ(joint_param_nudge(0, JOINT_NECK, dParamHiStop, 0.25), 0);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(h, dParamHiStop), 0.75);
    EXPECT_EQ(joint_param_nudge(0, JOINT_NECK, dParamLoStop, 2.0), 2);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(h, dParamLoStop), -0.5);
    EXPECT_EQ(joint_param_nudge(0, JOINT_NECK, dParamFMax, NAN), 2);
    EXPECT_EQ(joint_param_nudge(0, JOINT_NECK, 40, 1.0), 2);
}

// Each nudge writes one stderr line. A value below zero is prefixed by a warning, and a refused
// nudge prints only the warning. The third row starts from the first row's 0.75: 0.75 - 2.0 =
// -1.25 is negative and below the -0.5 low stop.
TEST_F(MotorsTest, NudgeReportsOneLine)
{
    build();
    get_client_state()->selected_joint = JOINT_NECK;
    // Velocity is zeroed first so the -1.0 nudge lands on exactly -1.000000.
    dJointSetHingeParam(player_get(0)->hinges[JOINT_NECK], dParamVel, 0.0);
    struct Row {
        const char* what;
        int param;
        double delta;
        int result;
        const char* text;
    } rows[] = {
        {"positive", dParamHiStop, 0.25, 0, " set 0.750000 NECK\n"},
        {"not positive", dParamVel, -1.0, 0, "new value less than 0 set -1.000000 NECK\n"},
        {"not positive, refused", dParamHiStop, -2.0, 2, "new value less than 0\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Capture wraps only the nudge so the comparison sees exactly its output.
        testing::internal::CaptureStderr();
        const int result = joint_param_nudge(0, JOINT_NECK, r.param, r.delta);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.text);
        EXPECT_EQ(result, r.result);
    }
}

// Closed hands are 0.3 x 0.1 x 0.15 boxes, open hands 0.22 cubes. A body that is not a hand
// returns 1, and an unknown grip value returns 2 while leaving the right-hand request at
// GRIP_NONE.
TEST_F(MotorsTest, GripRequestSizesTheHand)
{
    build();
    Player* p = player_get(0);
    dGeomID left = p->body_geoms[BODY_L_HAND];
    ASSERT_EQ(player_set_grip(0, BODY_L_HAND, GRIP_CLOSED), 0);
    EXPECT_EQ(p->grip_request_l, GRIP_CLOSED);
    expect_box(left, 0.3, 0.1, 0.15);
    ASSERT_EQ(player_set_grip(0, BODY_L_HAND, GRIP_OPEN), 0);
    expect_box(left, 0.22, 0.22, 0.22);
    EXPECT_EQ(player_set_grip(0, BODY_HEAD, GRIP_CLOSED), 1);
    EXPECT_EQ(player_set_grip(0, BODY_R_HAND, 3), 2);
    EXPECT_EQ(p->grip_request_r, GRIP_NONE);

    // A mod's zero gripping size would be a degenerate box: the safe size stands in.
    live_bodies[BODY_R_HAND].alt_sides[1] = 0.0f;
    ASSERT_EQ(player_set_grip(0, BODY_R_HAND, GRIP_CLOSED), 0);
    expect_box(p->body_geoms[BODY_R_HAND], 0.3, PHYSICS_SAFE_SIZE, 0.15);
}

// A pending request decides the grip; the current grip counts only when no request is pending.
// apply_all_grips then sizes the hands to match, checked on the right hand.
TEST_F(MotorsTest, AHandGripsByItsRequestElseByItsCurrentState)
{
    build();
    struct Row {
        int request, current, on;
    } rows[] = {
        {GRIP_NONE, GRIP_CLOSED, 1}, {GRIP_NONE, GRIP_OPEN, 0}, {GRIP_CLOSED, GRIP_OPEN, 1},
        {GRIP_OPEN, GRIP_CLOSED, 0}, {GRIP_NONE, GRIP_NONE, 0},
    };
    Player* p = player_get(1);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "request " << r.request << " current " << r.current);
        p->grip_request_l = p->grip_request_r = r.request;
        p->grip_l = p->grip_r = r.current;
        EXPECT_EQ(player_l_grip_on(1), r.on);
        EXPECT_EQ(player_r_grip_on(1), r.on);
        apply_all_grips();
        if (r.on)
            expect_box(p->body_geoms[BODY_R_HAND], 0.3, 0.1, 0.15);
        else
            expect_box(p->body_geoms[BODY_R_HAND], 0.22, 0.22, 0.22);
    }
    p->grip_request_l = GRIP_CLOSED;
    get_client_state()->replay_mode = 0;
    get_game_state()->game_paused = 0;
    // With a request pending in live, unpaused play, the refresh is refused with 2 and the hand
    // keeps the open size left by the last row; pausing lets the same request close it.
    EXPECT_EQ(hand_refresh_grip(1, BODY_L_HAND), 2);
    expect_box(p->body_geoms[BODY_L_HAND], 0.22, 0.22, 0.22);
    get_game_state()->game_paused = 1;
    EXPECT_EQ(hand_refresh_grip(1, BODY_L_HAND), 0);
    expect_box(p->body_geoms[BODY_L_HAND], 0.3, 0.1, 0.15);
    // Once the match is over the hands may be edited again, live and unpaused.
    get_game_state()->game_paused = 0;
    get_game_state()->match_over = 1;
    p->grip_request_l = GRIP_OPEN;
    EXPECT_EQ(hand_refresh_grip(1, BODY_L_HAND), 0);
    expect_box(p->body_geoms[BODY_L_HAND], 0.22, 0.22, 0.22);
}

TEST_F(MotorsTest, GripOnAFighterHoldsTheTwoBodiesAtTheirMidpoint)
{
    build();
    // Headless hooks and the event watcher are installed so grip events reach grip_sounds.
    FightHooks h{};
    fill_headless_fight_hooks(&h);
    set_fight_hooks(&h);
    set_window_fight_events(&watch_events);
    Player* p = player_get(0);
    Player* o = player_get(1);
    // Fighter 0's right hand grips fighter 1's head. The hand is body 0 and the head body 1,
    // grip_object is -1 for a fighter target, the joint holds at GRIP_HOLD_FORCE, and feedback
    // lands in the player's own slot.
    EXPECT_EQ(grip_try(0, 1, BODY_R_HAND, BODY_HEAD), 0);
    dJointID j = p->grip_joints[BODY_R_HAND];
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(dJointGetBody(j, 0), p->bodies[BODY_R_HAND]);
    EXPECT_EQ(dJointGetBody(j, 1), o->bodies[BODY_HEAD]);
    EXPECT_EQ(p->grip_object[BODY_R_HAND], -1);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(j, dParamFMax), GRIP_HOLD_FORCE);
    EXPECT_EQ(dJointGetFeedback(j), &p->grip_feedback[BODY_R_HAND]);
    dVector3 anchor;
    dJointGetHingeAnchor(j, anchor);
    const dReal* a = dBodyGetPosition(p->bodies[BODY_R_HAND]);
    const dReal* b = dBodyGetPosition(o->bodies[BODY_HEAD]);
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(anchor[k], (a[k] + b[k]) * 0.5, 1e-9);
    EXPECT_EQ(grip_sounds[0], 1);

    // A hand that grips makes no second joint.
    EXPECT_EQ(grip_try(0, 1, BODY_R_HAND, BODY_CHEST), 0);
    EXPECT_EQ(p->grip_joints[BODY_R_HAND], j);
    EXPECT_EQ(grip_sounds[0], 1);

    // Parts flagged 0x10 cannot be gripped.
    live_bodies[BODY_STOMACH].flag = PART_FLAG_NO_GRIP;
    EXPECT_EQ(grip_try(0, 1, BODY_L_HAND, BODY_STOMACH), 0);
    EXPECT_EQ(p->grip_joints[BODY_L_HAND], nullptr);
    // Ghost records grip without sound.
    EXPECT_EQ(grip_try(2, 3, BODY_L_HAND, BODY_HEAD), 0);
    EXPECT_NE(player_get(2)->grip_joints[BODY_L_HAND], nullptr);
    EXPECT_EQ(grip_sounds[2], 0);
}

// grip_try_at returns 1 for an object and anchors at the given point. A repeated grip returns 1
// only when it names the object already held, and never replaces the joint.
TEST_F(MotorsTest, GripOnAnObjectAnswersOneOnlyForTheHeldObject)
{
    define_objects();
    build();
    Player* p = player_get(0);
    const double at[3] = {-4.0, 0.85, 2.3};
    EXPECT_EQ(grip_try_at(0, -1, BODY_L_HAND, 3, at), 1);
    dJointID j = p->grip_joints[BODY_L_HAND];
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(p->grip_object[BODY_L_HAND], 3);
    EXPECT_EQ(dJointGetBody(j, 1), env_obj_get(3)->body);
    dVector3 anchor;
    dJointGetHingeAnchor(j, anchor);
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(anchor[k], at[k], 1e-9);

    struct Row {
        int target;
        int expected;
    } again[] = {{3, 1}, {4, 0}, {6, 0}};
    for (const Row& r : again) {
        SCOPED_TRACE(r.target);
        EXPECT_EQ(grip_try(0, -1, BODY_L_HAND, r.target), r.expected);
        EXPECT_EQ(p->grip_joints[BODY_L_HAND], j);
        EXPECT_EQ(p->grip_object[BODY_L_HAND], 3);
    }

    // Refused cases: object 5 is flagged, 7 is undefined, 200 and -2 are out of range, the head is
    // not a hand, player 9 and body 21 are out of range, player -1 is invalid, and a fighter
    // cannot grip itself.
    struct Refused {
        int player, other, hand, target;
    } refused[] = {
        {0, -1, BODY_R_HAND, 5},  {0, -1, BODY_R_HAND, 7}, {0, -1, BODY_R_HAND, 200},
        {0, -1, BODY_R_HAND, -2}, {0, -1, BODY_HEAD, 4},   {0, 9, BODY_R_HAND, 0},
        {0, 1, BODY_R_HAND, 21},  {-1, 1, BODY_R_HAND, 0}, {0, 0, BODY_R_HAND, BODY_R_HAND},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(testing::Message() << r.player << " " << r.other << " " << r.hand << " " << r.target);
        EXPECT_EQ(grip_try(r.player, r.other, r.hand, r.target), 0);
        EXPECT_EQ(p->grip_joints[BODY_R_HAND], nullptr);
    }

    // A static object has no body: the hand is held against the world.
    EXPECT_EQ(grip_try(0, -1, BODY_R_HAND, 6), 1);
    ASSERT_NE(p->grip_joints[BODY_R_HAND], nullptr);
    EXPECT_EQ(dJointGetBody(p->grip_joints[BODY_R_HAND], 1), nullptr);
}

TEST_F(MotorsTest, AClosedHandGripsTheObjectItTouchesInTheCollisionPass)
{
    define_objects();
    // Object 3 sits on fighter 0's left hand.
    def.objects[3].pos[0] = 2.45;
    def.objects[3].pos[1] = 0.85;
    def.objects[3].pos[2] = 2.25;
    build();
    // Fighter 1 is sent far off so that no hand of either fighter touches anything but the box.
    ASSERT_EQ(player_move_to(1, 10.0, 10.0, 3.0), 0);
    Player* p = player_get(0);
    get_game_state()->game_paused = 0;

    // An open hand only touches.
    dSpaceCollide(get_ode_space(), nullptr, &collide_callback);
    // The contact joints each pass makes are emptied, so only grip joints persist between passes.
    dJointGroupEmpty(get_contact_group());
    EXPECT_EQ(p->grip_joints[BODY_L_HAND], nullptr);

    p->grip_l = GRIP_CLOSED;
    dSpaceCollide(get_ode_space(), nullptr, &collide_callback);
    dJointGroupEmpty(get_contact_group());
    dJointID j = p->grip_joints[BODY_L_HAND];
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(p->grip_object[BODY_L_HAND], 3);
    EXPECT_EQ(dJointGetBody(j, 1), env_obj_get(3)->body);
    EXPECT_EQ(p->grip_joints[BODY_R_HAND], nullptr);
    // Anchored where hand and box touch, not at a body's centre.
    dVector3 anchor;
    dJointGetHingeAnchor(j, anchor);
    const dReal* hand = dBodyGetPosition(p->bodies[BODY_L_HAND]);
    // Anchor within 0.3 of the hand on x and z but not exactly at its centre, consistent with a
    // contact point.
    EXPECT_LT(std::fabs(anchor[0] - hand[0]), 0.3);
    EXPECT_LT(std::fabs(anchor[2] - hand[2]), 0.3);
    EXPECT_GT(std::fabs(anchor[0] - hand[0]) + std::fabs(anchor[1] - hand[1]) + std::fabs(anchor[2] - hand[2]), 1e-6);

    // The next pass finds the hand joined to the box and makes no second grip.
    dSpaceCollide(get_ode_space(), nullptr, &collide_callback);
    dJointGroupEmpty(get_contact_group());
    EXPECT_EQ(p->grip_joints[BODY_L_HAND], j);
}

// The hand is closed both by request and by current grip before gripping; three ordinary steps
// stay under the break limit.
TEST_F(MotorsTest, GripHoldsUntilTheForceOnTheHandPassesTheLimit)
{
    build();
    Player* p = player_get(0);
    Player* o = player_get(1);
    ASSERT_EQ(player_set_grip(0, BODY_R_HAND, GRIP_CLOSED), 0);
    p->grip_r = GRIP_CLOSED;
    ASSERT_EQ(grip_try(0, 1, BODY_R_HAND, BODY_HEAD), 0);
    step_world(3);
    EXPECT_EQ(grip_break_check(0, BODY_R_HAND), 0);
    EXPECT_NE(p->grip_joints[BODY_R_HAND], nullptr);
    EXPECT_EQ(p->grip_request_r, GRIP_CLOSED);

    // A hard pull on the held head tears the grip open.
    dBodyAddForce(o->bodies[BODY_HEAD], 0.0, 0.0, 20000.0);
    step_world(1);
    const dReal* f = p->grip_feedback[BODY_R_HAND].f1;
    ASSERT_GT(f[0] * f[0] + f[1] * f[1] + f[2] * f[2], GRIP_BREAK_FORCE_SQ);
    EXPECT_EQ(grip_break_check(0, BODY_R_HAND), 1);
    EXPECT_EQ(p->grip_joints[BODY_R_HAND], nullptr);
    EXPECT_EQ(p->grip_request_r, GRIP_OPEN);
    expect_box(p->body_geoms[BODY_R_HAND], 0.22, 0.22, 0.22);
    EXPECT_EQ(grip_break_check(0, BODY_R_HAND), 0);
    // -1 for a body that is not a hand.
    EXPECT_EQ(grip_break_check(0, BODY_HEAD), -1);
}

// Releasing one hand clears only its joint, and body 21 is out of range. release_all_grips clears
// every body slot of both fighters, including grips each made on the other.
TEST_F(MotorsTest, ReleasingGripsDestroysEveryGripJoint)
{
    build();
    ASSERT_EQ(grip_try(0, 1, BODY_R_HAND, BODY_HEAD), 0);
    ASSERT_EQ(grip_try(1, 0, BODY_L_HAND, BODY_CHEST), 0);
    ASSERT_EQ(grip_release(0, BODY_R_HAND), 0);
    EXPECT_EQ(player_get(0)->grip_joints[BODY_R_HAND], nullptr);
    EXPECT_EQ(grip_release(0, 21), 1);
    ASSERT_EQ(grip_try(0, 1, BODY_L_HAND, BODY_HEAD), 0);
    release_all_grips();
    for (int p = 0; p < 2; p++) {
        for (int b = 0; b < NUM_BODIES; b++)
            EXPECT_EQ(player_get(p)->grip_joints[b], nullptr);
    }
}

// Runs without build(): the values live in p->rtghost. A tick is stored only on change: HOLD at
// 100, HOLD again at 200 keeps 100, FWD at 200 stores 200.
TEST_F(MotorsTest, RealTimeGhostStoresTicksOnlyOnChange)
{
    Player* p = player_get(1);
    get_client_state()->frame_tick = 100;
    ASSERT_EQ(rtghost_set_joint(1, JOINT_R_KNEE, MOTOR_HOLD), 0);
    EXPECT_EQ(p->rtghost.joint_tick[JOINT_R_KNEE], 100);
    get_client_state()->frame_tick = 200;
    ASSERT_EQ(rtghost_set_joint(1, JOINT_R_KNEE, MOTOR_HOLD), 0);
    EXPECT_EQ(p->rtghost.joint_tick[JOINT_R_KNEE], 100);
    ASSERT_EQ(rtghost_set_joint(1, JOINT_R_KNEE, MOTOR_FWD), 0);
    EXPECT_EQ(p->rtghost.joint_tick[JOINT_R_KNEE], 200);
    // A bad joint or player gives 1 and a bad state 2, and rtghost_set_grip refuses a body that is
    // not a hand.
    EXPECT_EQ(rtghost_set_joint(1, 20, MOTOR_FWD), 1);
    EXPECT_EQ(rtghost_set_joint(-1, 0, MOTOR_FWD), 1);
    EXPECT_EQ(rtghost_set_joint(1, 0, 8), 2);
    EXPECT_EQ(rtghost_set_grip(1, BODY_HEAD, 1), 1);
    ASSERT_EQ(rtghost_set_grip(1, BODY_L_HAND, 1), 0);
    EXPECT_EQ(p->rtghost.grip_l, 1);
    ASSERT_EQ(rtghost_set_frame(1, 42), 0);
    EXPECT_EQ(rtghost_get_frame(1), 42);
    EXPECT_EQ(rtghost_get_frame(-1), -1);

    struct Row {
        int own_player, match_frame, current;
    } rows[] = {{-1, 42, 1}, {-1, 41, 0}, {0, 42, 0}};
    // The ghost counts as current only with no own player (-1) and its frame equal to match_frame.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.own_player << " " << r.match_frame);
        get_client_state()->own_player = r.own_player;
        get_game_state()->match_frame = r.match_frame;
        EXPECT_EQ(rtghost_is_current(1), r.current);
    }
}

// Fighter 0 is copied to record 2 after its pose, velocity, limb speed, breaks and a motor change.
// Requests come from the real-time ghost only with no own player and rtghost.frame equal to
// match_frame 7. Otherwise live requests are copied, and an unset grip request takes the current
// grip, GRIP_OPEN.
TEST_F(MotorsTest, GhostCopyTakesPoseBreaksMotorsAndRequests)
{
    struct Row {
        int own_player;
        int rt_frame;
        bool from_rtghost;
    } rows[] = {{-1, 7, true}, {-1, 6, false}, {1, 7, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "own " << r.own_player << " rtghost frame " << r.rt_frame);
        build();
        Player* src = player_get(0);
        Player* dst = player_get(2);
        get_game_state()->match_frame = 7;
        get_client_state()->own_player = r.own_player;
        src->rtghost.frame = r.rt_frame;
        src->rtghost.joint_state[JOINT_L_KNEE] = MOTOR_BACK;
        src->rtghost.grip_l = GRIP_CLOSED;
        src->joint_request[JOINT_L_KNEE] = MOTOR_FWD;
        src->grip_request_l = GRIP_NONE;
        src->grip_l = GRIP_OPEN;
        src->limb_speed[2] = 3.5;
        dBodySetLinearVel(src->bodies[BODY_CHEST], 1.0, 2.0, 3.0);
        dBodySetPosition(src->bodies[BODY_HEAD], 0.5, 0.25, 3.0);
        // The ghost must repeat both breaks: the dismembered elbow hinge has no first body, and
        // the fractured neck's high stop reads 2.4.
        ASSERT_EQ(break_joint(0, JOINT_R_ELBOW, BREAK_DISMEMBERED), 0);
        ASSERT_EQ(break_joint(0, JOINT_NECK, BREAK_FRACTURED), 0);
        // Right hip forward must reach the ghost as velocity -12 and force 2.0, while the
        // untouched left hip keeps zero force.
        joint_apply_motor(0, JOINT_R_HIP, MOTOR_FWD);

        ASSERT_EQ(ghost_copy_player(0, 2), 0);
        const dReal* pos = dBodyGetPosition(dst->bodies[BODY_HEAD]);
        EXPECT_DOUBLE_EQ(pos[0], 0.5);
        EXPECT_DOUBLE_EQ(pos[2], 3.0);
        EXPECT_DOUBLE_EQ(dBodyGetLinearVel(dst->bodies[BODY_CHEST])[1], 2.0);
        EXPECT_DOUBLE_EQ(dst->limb_speed[2], 3.5);
        EXPECT_EQ(dst->joint_records[JOINT_R_ELBOW].state, BREAK_DISMEMBERED);
        EXPECT_EQ(dJointGetBody(dst->hinges[JOINT_R_ELBOW], 0), nullptr);
        EXPECT_EQ(dst->joint_records[JOINT_NECK].state, BREAK_FRACTURED);
        EXPECT_NEAR(dJointGetHingeParam(dst->hinges[JOINT_NECK], dParamHiStop), 2.4, 1e-6);
        EXPECT_DOUBLE_EQ(vel_of(2, JOINT_R_HIP), -12.0);
        EXPECT_DOUBLE_EQ(fmax_of(2, JOINT_R_HIP), 2.0);
        EXPECT_DOUBLE_EQ(fmax_of(2, JOINT_L_HIP), 0.0);
        EXPECT_EQ(dst->joint_request[JOINT_L_KNEE], r.from_rtghost ? MOTOR_BACK : MOTOR_FWD);
        EXPECT_EQ(dst->grip_request_l, r.from_rtghost ? GRIP_CLOSED : GRIP_OPEN);
        EXPECT_EQ(dst->grip_l, GRIP_OPEN);
        if (r.from_rtghost)
            expect_box(dst->body_geoms[BODY_L_HAND], 0.3, 0.1, 0.15);
        else
            expect_box(dst->body_geoms[BODY_L_HAND], 0.22, 0.22, 0.22);
    }
}

TEST_F(MotorsTest, GripsCopyToTheGhostSide)
{
    define_objects();
    build();
    const double at[3] = {-4.0, 0.85, 2.3};
    ASSERT_EQ(grip_try(0, 1, BODY_R_HAND, BODY_HEAD), 0);
    ASSERT_EQ(grip_try_at(0, -1, BODY_L_HAND, 3, at), 1);
    // Both fighters are copied first, so grips_copy works on ghosts already posed like the
    // fighters.
    ASSERT_EQ(ghost_copy_player(0, 2), 0);
    ASSERT_EQ(ghost_copy_player(1, 3), 0);
    // The fighter grip must join ghost 3's head, and the object grip must join the ghost copy of
    // object 3 with the same anchor and hold force.
    ASSERT_EQ(grips_copy(0, 2), 0);
    Player* g = player_get(2);
    dJointID r = g->grip_joints[BODY_R_HAND];
    dJointID l = g->grip_joints[BODY_L_HAND];
    ASSERT_NE(r, nullptr);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(dJointGetBody(r, 0), g->bodies[BODY_R_HAND]);
    EXPECT_EQ(dJointGetBody(r, 1), player_get(3)->bodies[BODY_HEAD]);
    EXPECT_EQ(dJointGetBody(l, 1), env_obj_ghost_get(3)->body);
    EXPECT_EQ(g->grip_object[BODY_L_HAND], 3);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(l, dParamFMax), GRIP_HOLD_FORCE);
    dVector3 anchor;
    dJointGetHingeAnchor(l, anchor);
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(anchor[k], at[k], 1e-9);
    // grip_copy on a body that is not a hand returns 1.
    EXPECT_EQ(grip_copy(0, 2, BODY_HEAD), 1);
}

// 1 means outside. For type 0 at size 100, x = 1.4 is inside and 1.6 outside, while x = 0.4 or y =
// 0.45 is outside. Size 200 moves the x edge past 1.9 but short of 2.1. Type 2 reports even (50,
// 50) as inside.
TEST_F(MotorsTest, DojoTestFollowsTheRulesShapeAndSize)
{
    struct Row {
        int type, size;
        double x, y;
        int outside;
    } rows[] = {
        {0, 100, 1.0, -0.1, 0},
        {1, 100, 1.0, -0.1, 0},
        {0, 300, 1.0, -0.1, 0},
        {0, 100, 1.6, -0.1, 1},
        {0, 100, 1.4, -0.1, 0},
        {0, 100, 1.0, 0.45, 1},
        {0, 100, 0.4, -0.1, 1},
        {1, 100, 1.9, 0.5, 1},
        {1, 100, 1.5, -0.1, 0},
        {2, 100, 50.0, 50.0, 0},
        {0, 200, 2.1, -0.1, 1},
        {0, 200, 1.9, -0.1, 0},
        // The centre's 0.1 is single precision, so this edge point lies just outside.
        {0, 100, 1.0, 0.4, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << " size " << r.size << " at " << r.x << ", " << r.y);
        get_match_rules()->dojotype = r.type;
        get_match_rules()->dojosize = r.size;
        EXPECT_EQ(dojo_test(r.x, r.y), r.outside);
    }
}

}  // namespace
