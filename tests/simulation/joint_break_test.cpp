/*
 * Tests the joint-breaking layer on a built classic world: the dismember and fracture thresholds,
 * the per-frame load check, hit marks and scheduled breaks, what each kind of break does to
 * hinges, motors, points, sound and blood, refusals of bad indices, blood spilling from
 * dismembered joints, and stress from hinge feedback. Each test builds the world through the
 * fixture, then writes rules, bruise, feedback or schedule entries straight into the player
 * records before calling the function under test. The expected numbers in the tables belong to the
 * world this fixture builds.
 */
#include "simulation/joint_break.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "simulation/blood.h"
#include "simulation/contact_ops.h"
#include "simulation/motors.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "tests/support/classic_world_fixture.h"

namespace {

// Fixture shared by every test here; each test calls build() itself, so a test can change game
// state such as num_players before the world exists.
class JointBreakTest : public vk_test_support::ClassicWorldTest {
protected:
    void SetUp() override
    {
        ClassicWorldTest::SetUp();
        // Set before any test calls build(), so the world version is already in place when the
        // world is built.
        set_world_version(11);
    }
    // ASSERT_EQ inside a void helper returns only from build(); a failed build does not stop the
    // calling test.
    void build() { ASSERT_EQ(build_world(&def), 0); }
};

// dParamFMax is the hinge motor's maximum force; the tests read 0 as a motor that no longer
// pushes, which is how limp joints show.
double fmax_of(int p, int j) { return dJointGetHingeParam(player_get(p)->hinges[j], dParamFMax); }

// A load whose only non-zero square is `load`, on axis k of force or torque.
void set_load(int p, int j, int k, double load, bool torque)
{
    dJointFeedback* fb = &player_get(p)->hinge_feedback[j];
    // Clears f1, t1, f2 and t2 so a load left by an earlier row cannot add to this one.
    memset(fb, 0, sizeof *fb);
    (torque ? fb->t1 : fb->f1)[k] = std::sqrt(load);
}

TEST_F(JointBreakTest, ThresholdsFollowBendBruiseAnkleAndPercentages)
{
    build();
    // One threshold case; dm_row overrides the joint's dm_threshold and -1 leaves it unset,
    // rule_dm and rule_fr are the match percentages, and dismember and fracture are the expected
    // results.
    struct Row {
        const char* what;
        int joint;
        float bruise;
        double angle;
        int dm_row;
        int rule_dm;
        int rule_fr;
        float dismember;
        float fracture;
    } rows[] = {
        {"neck", JOINT_NECK, 0.0f, 0.0, -1, 100, 100, 100.0f, 100.0f},
        {"bruised neck", JOINT_NECK, 1.0f, 0.0, -1, 100, 100, 25.0f, 25.0f},
        {"half-bruised chest", JOINT_SPLEX, 0.5f, 0.0, -1, 100, 100, 137.5f, 137.5f},
        {"elbow at its high stop", JOINT_R_ELBOW, 0.0f, 2.3, -1, 100, 100, 420.0f, 420.0f},
        {"elbow past its high stop", JOINT_L_ELBOW, 0.0f, 3.0, -1, 100, 100, 420.0f, 420.0f},
        {"knee at its low stop", JOINT_L_KNEE, 0.0f, 0.0, -1, 100, 100, 220.0f, 220.0f},
        {"bent bruised knee", JOINT_R_KNEE, 1.0f, 2.3, -1, 100, 100, 105.0f, 105.0f},
        {"bruised ankle", JOINT_R_ANCHOR, 1.0f, 0.0, -1, 100, 100, 350.0f, 350.0f},
        {"ankle at half", JOINT_L_ANCHOR, 0.0f, 0.0, -1, 50, 100, 175.0f, 350.0f},
        {"neck, rule 50", JOINT_NECK, 0.0f, 0.0, -1, 50, 100, 50.0f, 100.0f},
        {"neck, row 200", JOINT_NECK, 0.0f, 0.0, 200, 50, 100, 200.0f, 100.0f},
        {"neck, row 0", JOINT_NECK, 0.0f, 0.0, 0, 50, 100, 100.0f, 100.0f},
        {"neck, row 100", JOINT_NECK, 0.0f, 0.0, 100, 50, 100, 100.0f, 100.0f},
        {"neck, fracture rule 50", JOINT_NECK, 0.0f, 0.0, 200, 100, 50, 200.0f, 50.0f},
        {"neck, fracture rule 0", JOINT_NECK, 0.0f, 0.0, -1, 100, 0, 100.0f, 100.0f},
    };
    Player* p = player_get(0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The bruise array holds the bodies first and the joints after them, hence the NUM_BODIES
        // offset.
        p->bruise[NUM_BODIES + r.joint] = r.bruise;
        live_joints[r.joint].dm_threshold = r.dm_row;
        // The rows show how these combine: a neck of 100 at rule 50 gives 50, a row value of 200
        // wins over rule 50, and a fracture rule of 0 gives the same 100 as a rule of 100.
        get_match_rules()->dismemberthreshold = r.rule_dm;
        get_match_rules()->fracturethreshold = r.rule_fr;
        EXPECT_NEAR(joint_dismember_threshold(0, r.joint, r.angle), r.dismember, 1e-3);
        EXPECT_NEAR(joint_fracture_threshold(0, r.joint, r.angle), r.fracture, 1e-3);
        // Both values are restored because the world is built once for the whole table, so a row
        // must not carry over into the next.
        p->bruise[NUM_BODIES + r.joint] = 0.0f;
        live_joints[r.joint].dm_threshold = -1;
    }
    // The right knee's stops are 0 and 2.3 in this world, so 1.15 lies halfway between them and
    // gives 0.5.
    EXPECT_NEAR(joint_bend_fraction(0, JOINT_R_KNEE, 1.15), 0.5, 1e-6);
    // With equal stops the range is zero; the fraction is then 0 rather than a division by zero.
    p->joint_records[JOINT_R_KNEE].lo_stop = p->joint_records[JOINT_R_KNEE].hi_stop;
    EXPECT_EQ(joint_bend_fraction(0, JOINT_R_KNEE, 1.15), 0.0f);
    // Joint 20 and a player index past the players both return -1 instead of a threshold.
    EXPECT_EQ(joint_dismember_threshold(0, 20, 0.0), -1.0f);
    EXPECT_EQ(joint_fracture_threshold(2 + MAX_PLAYERS, 0, 0.0), -1.0f);
}

TEST_F(JointBreakTest, LoadCheckBreaksAsTheRulesAllow)
{
    const int both = RULE_FLAG_DISMEMBER | RULE_FLAG_FRACTURE;
    // One load case: a single squared feedback component on one axis, with the rule flags and
    // fracture percentage in force and the break state expected afterwards.
    struct Row {
        const char* what;
        int joint;
        int axis;
        bool torque;
        double load;
        float bruise;
        int flags;
        int rule_fr;
        int state;
    } rows[] = {
        {"over both", JOINT_NECK, 1, false, 150.0, 0.0f, both, 100, BREAK_DISMEMBERED},
        {"over both, fracture only", JOINT_NECK, 1, false, 150.0, 0.0f, RULE_FLAG_FRACTURE, 100, BREAK_FRACTURED},
        {"over both, dismember only", JOINT_NECK, 2, true, 150.0, 0.0f, RULE_FLAG_DISMEMBER, 100, BREAK_DISMEMBERED},
        {"over both, no breaking", JOINT_NECK, 1, false, 150.0, 0.0f, RULE_FLAG_DQ, 100, BREAK_INTACT},
        {"under both", JOINT_NECK, 1, false, 90.0, 0.0f, both, 100, BREAK_INTACT},
        {"between the two", JOINT_NECK, 2, false, 75.0, 0.0f, both, 50, BREAK_FRACTURED},
        {"between, dismember only", JOINT_NECK, 2, false, 75.0, 0.0f, RULE_FLAG_DISMEMBER, 50, BREAK_INTACT},
        {"bruised neck", JOINT_NECK, 1, false, 30.0, 1.0f, RULE_FLAG_FRACTURE, 100, BREAK_FRACTURED},
        {"turning axis away from its stops", JOINT_NECK, 0, false, 500.0, 0.0f, both, 100, BREAK_INTACT},
        {"turning axis against a stop", JOINT_R_ELBOW, 2, true, 250.0, 0.0f, both, 100, BREAK_DISMEMBERED},
        {"bruised ankle under 350", JOINT_L_ANCHOR, 1, false, 300.0, 1.0f, both, 100, BREAK_INTACT},
        {"ankle over 350", JOINT_L_ANCHOR, 1, false, 360.0, 0.0f, both, 100, BREAK_DISMEMBERED},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Rebuilt for every row because a break detaches or loosens the hinge and raises
        // broken_count.
        build();
        Player* p = player_get(0);
        get_match_rules()->flags = r.flags;
        get_match_rules()->fracturethreshold = r.rule_fr;
        p->bruise[NUM_BODIES + r.joint] = r.bruise;
        set_load(0, r.joint, r.axis, r.load, r.torque);
        // A neck of 100 and 100 takes 150 as a dismemberment when both flags are set; with
        // fracture rule 50, a load of 75 falls between the two thresholds and only fractures.
        ASSERT_EQ(check_joint_breaks(0), 0);
        EXPECT_EQ(p->joint_records[r.joint].state, r.state);
        EXPECT_EQ(p->broken_count, r.state == BREAK_INTACT ? 0 : 1);
        // The check runs for player 0 only, so the other fighter's count must stay zero.
        EXPECT_EQ(player_get(1)->broken_count, 0);
    }
}

TEST_F(JointBreakTest, HitMarksBreakWhateverTheLoad)
{
    build();
    // Flags of 0 would stop any load from breaking a joint; the marks below break anyway.
    get_match_rules()->flags = 0;
    Player* p = player_get(1);
    p->joint_records[JOINT_L_SHOULDER].hit_mark = BREAK_DISMEMBERED;
    p->joint_records[JOINT_R_HIP].hit_mark = BREAK_FRACTURED;
    // Mark 7 is no break kind: the check clears it and leaves the joint intact.
    p->joint_records[JOINT_ABS].hit_mark = 7;
    ASSERT_EQ(check_joint_breaks(1), 0);
    EXPECT_EQ(p->joint_records[JOINT_L_SHOULDER].state, BREAK_DISMEMBERED);
    EXPECT_EQ(p->joint_records[JOINT_R_HIP].state, BREAK_FRACTURED);
    EXPECT_EQ(p->joint_records[JOINT_ABS].state, BREAK_INTACT);
    EXPECT_EQ(p->joint_records[JOINT_ABS].hit_mark, 0);
    EXPECT_EQ(p->joint_records[JOINT_R_HIP].hit_mark, 0);
    EXPECT_EQ(p->broken_count, 2);
    // Player 5 is refused, which shows as a return of 1.
    EXPECT_EQ(check_joint_breaks(5), 1);
}

TEST_F(JointBreakTest, DismembermentDetachesBleedsScoresAndGoesLimp)
{
    build();
    Player* p = player_get(0);
    // Every motor is driven first so that the limp checks below prove the break switched them off.
    for (int j = 0; j < NUM_JOINTS; j++)
        joint_apply_motor(0, j, MOTOR_FWD);
    // Blood drops sit in a ring of MAX_BLOOD_DROPS, so the next index is compared modulo that
    // size.
    const int drop = blood_next_index();
    ASSERT_EQ(break_joint(0, JOINT_R_KNEE, BREAK_DISMEMBERED), 0);
    const JointRecord* jr = &p->joint_records[JOINT_R_KNEE];
    EXPECT_EQ(jr->state, BREAK_DISMEMBERED);
    EXPECT_EQ(jr->pending_record, BREAK_DISMEMBERED);
    EXPECT_EQ(p->broken_count, 1);
    // Both ends of the hinge are released, which lets the leg fall free of the thigh.
    EXPECT_EQ(dJointGetBody(p->hinges[JOINT_R_KNEE], 0), nullptr);
    EXPECT_EQ(dJointGetBody(p->hinges[JOINT_R_KNEE], 1), nullptr);
    EXPECT_EQ(dGeomGetCollideBits(p->body_geoms[BODY_R_LEG]), (unsigned long)collision_all_bodies);
    EXPECT_EQ(dGeomGetCollideBits(p->body_geoms[BODY_R_THIGH]), (unsigned long)collision_all_bodies);
    EXPECT_EQ(dGeomGetCollideBits(p->joint_geoms[JOINT_R_KNEE]), (unsigned long)collision_all_bodies);
    // The dismemberment adds 5000 to injury and takes the same 5000 off the score for this joint.
    EXPECT_FLOAT_EQ(p->injury, 5000.0f);
    EXPECT_FLOAT_EQ(p->score, -5000.0f);
    EXPECT_EQ(p->sound_pending, BREAK_SOUND_DISMEMBER);
    EXPECT_EQ(blood_next_index(), (drop + 1) % MAX_BLOOD_DROPS);
    EXPECT_EQ(blood_drop_get(drop)->life, 50);
    EXPECT_EQ(blood_drop_get(drop)->part, NUM_BODIES + JOINT_R_KNEE);
    // The whole fighter goes limp, and only that fighter.
    for (int j = 0; j < NUM_JOINTS; j++) {
        SCOPED_TRACE(j);
        EXPECT_EQ(fmax_of(0, j), 0.0);
        EXPECT_EQ(dJointGetHingeParam(p->hinges[j], dParamVel), 0.0);
        EXPECT_EQ(joint_state_get(0, j), MOTOR_RELAX);
    }
    // The other fighter still answers a forward motor at full force 1.0, so the limp state belongs
    // only to fighter 0.
    joint_apply_motor(1, JOINT_NECK, MOTOR_FWD);
    EXPECT_DOUBLE_EQ(fmax_of(1, JOINT_NECK), 1.0);

    // The leg falls away from the thigh once the world runs.
    const dReal* thigh = dBodyGetPosition(p->bodies[BODY_R_THIGH]);
    // dBodyGetPosition returns a pointer into the body, so thigh and leg show the new positions
    // after the steps below.
    const dReal* leg = dBodyGetPosition(p->bodies[BODY_R_LEG]);
    const double before = thigh[2] - leg[2];
    // A downward push plus 20 steps of 0.006 s must open the gap by more than 0.3.
    dBodySetLinearVel(p->bodies[BODY_R_LEG], 0.0, 0.0, -5.0);
    for (int i = 0; i < 20; i++)
        dWorldStep(get_ode_world(), 0.006);
    EXPECT_GT(thigh[2] - leg[2], before + 0.3);

    // A joint comes apart once: no second points, no blood from a hinge that holds nothing.
    EXPECT_EQ(break_joint(0, JOINT_R_KNEE, BREAK_DISMEMBERED), 2);
    EXPECT_EQ(break_joint(0, JOINT_R_KNEE, BREAK_FRACTURED), 2);
    EXPECT_EQ(p->broken_count, 1);
    EXPECT_FLOAT_EQ(p->injury, 5000.0f);
    EXPECT_EQ(blood_next_index(), (drop + 1) % MAX_BLOOD_DROPS);
}

TEST_F(JointBreakTest, FractureWidensTheStopsOfThatJointOnly)
{
    // Widened stops and the sound each joint makes when fractured; the neck has a sound of its
    // own.
    struct Row {
        int joint;
        double lo, hi;
        int sound;
    } rows[] = {
        {JOINT_NECK, -1.0, 2.4, BREAK_SOUND_NECK_FRACTURE},
        {JOINT_L_ELBOW, -1.5, 2.3, BREAK_SOUND_DISMEMBER},
        {JOINT_R_ANCHOR, -0.7, 2.5, BREAK_SOUND_DISMEMBER},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.joint);
        build();
        Player* p = player_get(1);
        for (int j = 0; j < NUM_JOINTS; j++)
            joint_apply_motor(1, j, MOTOR_HOLD);
        // The forward request must survive the fracture: a break is not a move by the player.
        p->joint_request[r.joint] = MOTOR_FWD;
        ASSERT_EQ(break_joint(1, r.joint, BREAK_FRACTURED), 0);
        dJointID h = p->hinges[r.joint];
        EXPECT_EQ(p->joint_records[r.joint].state, BREAK_FRACTURED);
        EXPECT_NEAR(dJointGetHingeParam(h, dParamLoStop), r.lo, 1e-6);
        EXPECT_NEAR(dJointGetHingeParam(h, dParamHiStop), r.hi, 1e-6);
        EXPECT_EQ(fmax_of(1, r.joint), 0.0);
        EXPECT_NE(dJointGetBody(h, 0), nullptr);
        EXPECT_NEAR(fmax_of(1, JOINT_SPLEX), 4.0 / 3.0, 1e-6);
        EXPECT_EQ(p->sound_pending, r.sound);
        // The break itself asks for no move.
        EXPECT_EQ(p->move_count, 0);
        EXPECT_EQ(p->joint_request[r.joint], MOTOR_FWD);
        // A fracture costs the joint's point_dm from its live row.
        EXPECT_FLOAT_EQ(p->score, -(float)live_joints[r.joint].point_dm);
        // A fractured joint fractures once: no second points, injury or count.
        const float injury = p->injury;
        EXPECT_EQ(break_joint(1, r.joint, BREAK_FRACTURED), 2);
        EXPECT_FLOAT_EQ(p->score, -(float)live_joints[r.joint].point_dm);
        EXPECT_EQ(p->injury, injury);
        EXPECT_EQ(p->broken_count, 1);
    }
}

TEST_F(JointBreakTest, BreaksAfterTheMatchTakeNoPoints)
{
    for (int kind : {BREAK_DISMEMBERED, BREAK_FRACTURED}) {
        SCOPED_TRACE(kind);
        build();
        // With the match over, the joint still breaks but adds neither injury nor score.
        get_game_state()->match_over = 1;
        Player* p = player_get(0);
        ASSERT_EQ(break_joint(0, JOINT_L_HIP, kind), 0);
        EXPECT_EQ(p->joint_records[JOINT_L_HIP].state, kind);
        EXPECT_EQ(p->injury, 0.0f);
        EXPECT_EQ(p->score, 0.0f);
        get_game_state()->match_over = 0;
    }
}

TEST_F(JointBreakTest, JointFractureRefusesRecordsThatWereNeverBuilt)
{
    // Only records 0 and 1 exist, so players 2 to 4 and -1, and joints -1 and 20, are all refused
    // with 1.
    get_game_state()->num_players = 1;  // records 0 and 1 (its ghost) are built
    build();
    struct Row {
        int player, joint;
    } rows[] = {{2, 0}, {3, JOINT_R_KNEE}, {-1, 0}, {4, 0}, {0, -1}, {0, 20}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.player << " " << r.joint);
        EXPECT_EQ(joint_fracture(r.player, r.joint), 1);
        EXPECT_EQ(joint_fracture_safe(r.player, r.joint), 1);
        EXPECT_EQ(break_joint(r.player, r.joint, BREAK_FRACTURED), 1);
        EXPECT_EQ(joint_detach(r.player, r.joint), 1);
    }
    EXPECT_EQ(player_get(2)->move_count, 0);
    // Kinds 3 and 0 are not break kinds and return 2.
    EXPECT_EQ(break_joint(0, 0, 3), 2);
    EXPECT_EQ(break_joint(0, 0, 0), 2);
    // With the world gone, even valid indices are refused with 1.
    destroy_world();
    EXPECT_EQ(joint_fracture(0, 0), 1);
    EXPECT_EQ(check_joint_breaks(0), 1);
    EXPECT_EQ(update_spills(0), 1);
}

TEST_F(JointBreakTest, JointFractureCountsAMoveOnlyBeforeTheJointIsFractured)
{
    build();
    Player* p = player_get(0);
    dJointID h = p->hinges[JOINT_R_WRIST];
    // The tick stamped on the request below is taken from frame_tick.
    get_client_state()->frame_tick = 77;
    joint_apply_motor(0, JOINT_R_WRIST, MOTOR_BACK);
    // On an intact joint this acts as a move: it counts one, asks for relax and leaves the stops
    // at -2.0.
    ASSERT_EQ(joint_fracture(0, JOINT_R_WRIST), 0);
    EXPECT_EQ(p->move_count, 1);
    EXPECT_EQ(p->joint_request[JOINT_R_WRIST], MOTOR_RELAX);
    EXPECT_EQ(p->joint_request_tick[JOINT_R_WRIST], 77);
    EXPECT_EQ(p->joint_records[JOINT_R_WRIST].state, BREAK_INTACT);
    EXPECT_NEAR(dJointGetHingeParam(h, dParamLoStop), -2.0, 1e-6);

    // The state is set by hand, so the stops are never widened and stay at plus and minus 2.0.
    p->joint_records[JOINT_L_WRIST].state = BREAK_FRACTURED;
    p->joint_request[JOINT_L_WRIST] = MOTOR_FWD;
    joint_apply_motor(0, JOINT_L_WRIST, MOTOR_FWD);
    // On a joint already fractured it counts no move and keeps the forward request, but still
    // takes the motor's force away.
    ASSERT_EQ(joint_fracture(0, JOINT_L_WRIST), 0);
    EXPECT_EQ(p->move_count, 1);
    EXPECT_EQ(p->joint_request[JOINT_L_WRIST], MOTOR_FWD);
    EXPECT_EQ(fmax_of(0, JOINT_L_WRIST), 0.0);
    EXPECT_NEAR(dJointGetHingeParam(p->hinges[JOINT_L_WRIST], dParamHiStop), 2.0, 1e-6);
    EXPECT_NEAR(dJointGetHingeParam(p->hinges[JOINT_L_WRIST], dParamLoStop), -2.0, 1e-6);
}

TEST_F(JointBreakTest, ScheduledBreaksApplyWhenTheirFrameIsReached)
{
    build();
    Player* p = player_get(1);
    // Each entry is a break kind and the frame from which it applies; kind 9 is not a break kind
    // and never applies.
    p->scheduled_breaks[JOINT_ABS] = {BREAK_FRACTURED, 10};
    p->scheduled_breaks[JOINT_L_KNEE] = {BREAK_DISMEMBERED, 5};
    p->scheduled_breaks[JOINT_R_HIP] = {9, 1};
    player_get(3)->scheduled_breaks[JOINT_NECK] = {BREAK_DISMEMBERED, 0};
    // Frame 4 is before every entry; frame 9 reaches the knee at 5 but not the abdomen at 10.
    apply_scheduled_breaks(4);
    EXPECT_EQ(p->broken_count, 0);
    apply_scheduled_breaks(9);
    EXPECT_EQ(p->joint_records[JOINT_L_KNEE].state, BREAK_DISMEMBERED);
    EXPECT_EQ(p->joint_records[JOINT_ABS].state, BREAK_INTACT);
    apply_scheduled_breaks(10);
    EXPECT_EQ(p->joint_records[JOINT_ABS].state, BREAK_FRACTURED);
    EXPECT_EQ(p->joint_records[JOINT_R_HIP].state, BREAK_INTACT);
    apply_scheduled_breaks(20);
    EXPECT_EQ(p->broken_count, 2);
    // The entry for player 3 at frame 0 never breaks that neck.
    EXPECT_EQ(player_get(3)->joint_records[JOINT_NECK].state, BREAK_INTACT);
}

TEST_F(JointBreakTest, DismemberedJointsSpillWhenTheirBodyChangesSpeed)
{
    build();
    ASSERT_EQ(break_joint(0, JOINT_R_ELBOW, BREAK_DISMEMBERED), 0);
    Player* p = player_get(0);
    // The right elbow's sphere rides on the right triceps.
    dBodyID body = p->bodies[BODY_R_TRICEPS];
    // Each drop squirts outwards from the body's centre through the joint sphere, first at 4 and then
    // at 5 times that unit direction; its size grows with the speed change (full at 20, the second
    // drop from 10 on) and with how far the squirt points downwards.
    // Tilted, so that the squirt points upwards as well.
    dMatrix3 tilt;
    // Tilted 30 degrees about y so that the squirt direction points upwards, with z above 0.3.
    dRFromAxisAndAngle(tilt, 0.0, 1.0, 0.0, -M_PI / 6.0);
    dBodySetRotation(body, tilt);
    dVector3 pos;
    dMatrix3 rot;
    // The world pose of the elbow sphere gives the point the squirt passes through.
    geom_transform_pose(p->joint_geoms[JOINT_R_ELBOW], pos, rot);
    const dReal* centre = dBodyGetPosition(body);
    double dir[3] = {pos[0] - centre[0], pos[1] - centre[1], pos[2] - centre[2]};
    const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    for (double& c : dir)
        c /= len;
    ASSERT_GT(dir[2], 0.3);
    struct Row {
        double speed;
        int spills;
        double grow[2];  // added to 1 - dir.z, per drop
    } rows[] = {{0.0, 0, {0, 0}},        {5.0, 1, {0.25, 0}},   {5.0, 0, {0, 0}},
                {20.0, 2, {0.75, 0.25}}, {60.0, 2, {1.0, 0.5}}, {59.0, 1, {0.05, 0}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.speed);
        dBodySetLinearVel(body, 0.0, r.speed, 0.0);
        const int before = blood_next_index();
        ASSERT_EQ(joint_spill_update(0, JOINT_R_ELBOW), 0);
        EXPECT_EQ((blood_next_index() - before + MAX_BLOOD_DROPS) % MAX_BLOOD_DROPS, r.spills);
        // The speed is stored, so each row's change is measured against the previous row: 0, 5, 0,
        // 15, 40 and 1.
        EXPECT_DOUBLE_EQ(p->joint_records[JOINT_R_ELBOW].last_speed, r.speed);
        for (int k = 0; k < r.spills; k++) {
            SCOPED_TRACE(k);
            const BloodDrop* drop = blood_drop_get((before + k) % MAX_BLOOD_DROPS);
            // The first drop leaves at 4 times the unit direction and the second at 5 times.
            const double scale = k == 0 ? 4.0 : 5.0;
            const dReal* v = dBodyGetLinearVel(drop->body);
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(v[c], scale * dir[c], 1e-9);
            // The growth is the speed change over 20: 5 gives 0.25, 15 gives 0.75 and 1 gives
            // 0.05; the second drop counts from 10, so 15 gives 0.25, and at a change of 40 the
            // table expects 1.0 and 0.5.
            float radius = (float)(((1.0 - dir[2]) + r.grow[k]) * drop->base_radius);
            if (radius < 0.01f)
                radius = 0.01f;
            if (radius > 0.05f)
                radius = 0.03f;
            EXPECT_FLOAT_EQ(drop->radius, radius);
        }
    }
    // The left elbow is intact, so it has nothing to spill and returns 2.
    EXPECT_EQ(joint_spill_update(0, JOINT_L_ELBOW), 2);
    dBodySetLinearVel(body, 0.0, 0.0, 0.0);
    const int before = blood_next_index();
    // The change from 59 to 0 runs over the whole fighter and spills two drops from the
    // dismembered elbow.
    ASSERT_EQ(update_spills(0), 0);
    EXPECT_EQ(blood_next_index(), (before + 2) % MAX_BLOOD_DROPS);
}

TEST_F(JointBreakTest, StressIsTheSquaredFeedbackPerAxis)
{
    build();
    dJointFeedback* fb = &player_get(1)->hinge_feedback[JOINT_LUMBAR];
    const double f[3] = {1.0, -2.0, 3.0};
    const double t[3] = {4.0, 5.0, -6.0};
    // f2 is filled with 100 to show that only f1 and t1 count.
    for (int k = 0; k < 3; k++) {
        fb->f1[k] = f[k];
        fb->t1[k] = t[k];
        fb->f2[k] = 100.0;
    }
    float s[3];
    ASSERT_EQ(joint_stress(1, JOINT_LUMBAR, s), 0);
    // Each axis is f1 squared plus t1 squared: 1 and 16 give 17, 4 and 25 give 29, 9 and 36 give
    // 45, and the total is 91.
    EXPECT_FLOAT_EQ(s[0], 17.0f);
    EXPECT_FLOAT_EQ(s[1], 29.0f);
    EXPECT_FLOAT_EQ(s[2], 45.0f);
    EXPECT_FLOAT_EQ(joint_stress_total(1, JOINT_LUMBAR), 91.0f);
    // A null output returns 1, and joint 25 gives a total of -1.
    EXPECT_EQ(joint_stress(1, JOINT_LUMBAR, nullptr), 1);
    EXPECT_EQ(joint_stress_total(1, 25), -1.0f);
}

}  // namespace
