/*
 * Checks how fighter records are built into the physics world from body and joint tables and what
 * the fighter calls then do to them: turning, moving, stopping, enabling, resetting, thrust,
 * role-playing stats, dumping and refusing bad input. FighterTest sits on the classic-world
 * fixture. Its SetUp copies the live body and joint tables into the file's own tables, and
 * use_own_tables points every record of def at those copies, so a test can change one table value
 * and then call build. Table edits must come before build, because the built world reads them only
 * then. Many expectations compare exact values such as (double)0.5f, because the tables hold
 * floats that reach the physics library widened to double.
 */
#include "simulation/fighter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "custom/obj_mesh.h"
#include "custom/rpg.h"
#include "net/fight_hooks_fill.h"
#include "simulation/envobj.h"
#include "simulation/fight_hooks.h"
#include "simulation/physics.h"
#include "simulation/vecmath.h"
#include "tests/support/classic_world_fixture.h"

namespace {
// Sized like the live tables, NUM_BODIES plus one entry, because SetUp copies sizeof own_bodies
// bytes from live_bodies; the same holds for the joints.
BodyDef own_bodies[NUM_BODIES + 1];
JointDef own_joints[NUM_JOINTS + 1];

class FighterTest : public vk_test_support::ClassicWorldTest {
protected:
    void SetUp() override
    {
        ClassicWorldTest::SetUp();
        memcpy(own_bodies, live_bodies, sizeof own_bodies);
        memcpy(own_joints, live_joints, sizeof own_joints);
        set_world_version(11);
    }
    // Every record on the test's own tables.
    void use_own_tables()
    {
        // All MAX_PLAYERS records are pointed at the copies, so whichever record a test inspects
        // was built from the edited tables.
        for (int i = 0; i < MAX_PLAYERS; i++) {
            def.bodies[i] = own_bodies;
            def.joints[i] = own_joints;
        }
    }
    // An ASSERT inside a helper only leaves the helper; the failure is still recorded and fails
    // the test.
    void build() { ASSERT_EQ(build_world(&def), 0); }
};

// Checks the three components one by one; a tolerance of 0 demands exact values.
void expect_vec(const dReal* got, double x, double y, double z, double tol)
{
    EXPECT_NEAR(got[0], x, tol);
    EXPECT_NEAR(got[1], y, tol);
    EXPECT_NEAR(got[2], z, tol);
}

TEST_F(FighterTest, TurnBy90PlacesAsFor180)
{
    build();
    Player* pl = player_get(0);
    double start[NUM_BODIES][3];
    for (int b = 0; b < NUM_BODIES; b++)
        memcpy(start[b], dBodyGetPosition(pl->bodies[b]), sizeof start[b]);
    player_turn(0, 180.0);
    double half[NUM_BODIES][3];
    for (int b = 0; b < NUM_BODIES; b++)
        memcpy(half[b], dBodyGetPosition(pl->bodies[b]), sizeof half[b]);
    // After a half turn the chest's first rotation element is cos 180° = -1.
    EXPECT_NEAR(dBodyGetRotation(pl->bodies[BODY_CHEST])[0], -1.0, 1e-12);
    // The world is destroyed and rebuilt so the 90° turn starts from the same pose as the 180°
    // one.
    destroy_world();
    build();
    pl = player_get(0);
    player_turn(0, 90.0);
    for (int b = 0; b < NUM_BODIES; b++) {
        SCOPED_TRACE(b);
        // Mirrored about body 0 in x and y, whatever the angle.
        expect_vec(dBodyGetPosition(pl->bodies[b]), half[b][0], half[b][1], half[b][2], 1e-12);
        // Body positions are mirrored through body 0: with body 0 at x 1.0 and a body at x 1.5,
        // the body ends at x 0.5.
        EXPECT_NEAR(half[b][0], 2 * start[0][0] - start[b][0], 1e-12);
        EXPECT_NEAR(half[b][1], 2 * start[0][1] - start[b][1], 1e-12);
        EXPECT_DOUBLE_EQ(half[b][2], start[b][2]);
        // Orientations turned by the angle given.
        const dReal* r = dBodyGetRotation(pl->bodies[b]);
        // ODE stores rotations row by row with a padding fourth column, so elements 0, 1, 4 and 10
        // are r00 = cos 90° = 0, r01 = -1, r10 = 1 and r22 = 1: a quarter turn about z.
        EXPECT_NEAR(r[0], 0.0, 1e-12);
        EXPECT_NEAR(r[1], -1.0, 1e-12);
        EXPECT_NEAR(r[4], 1.0, 1e-12);
        EXPECT_NEAR(r[10], 1.0, 1e-12);
    }
    player_turn(7, 90.0);  // no such record: nothing happens
    // The checked variant reports record 7 with 1, and accepts record 1 with 0 even for a zero
    // angle.
    EXPECT_EQ(player_turn_safe(7, 90.0), 1);
    EXPECT_EQ(player_turn_safe(1, 0.0), 0);
}

// A record cleared for a new fight gives back the models it held (the leak checker sees any left).
TEST_F(FighterTest, ClearingARecordReleasesItsModels)
{
    Player p;
    // Zeroing the whole record leaves every pointer the test does not set null, so only the two
    // meshes are live.
    memset(&p, 0, sizeof p);
    p.customs.obj[3].mesh = new ObjMesh{};
    p.customs.obj[3].mesh->positions = new float[6]();
    p.customs.obj[20].mesh = new ObjMesh{};
    // A non-model pointer that the clear is expected to leave as it was.
    p.items[2] = &p;
    FightHooks h{};
    // The clear runs with the headless hooks installed.
    fill_headless_fight_hooks(&h);
    set_fight_hooks(&h);
    player_clear_record(&p);
    EXPECT_EQ(nullptr, p.customs.obj[3].mesh);
    EXPECT_EQ(nullptr, p.customs.obj[20].mesh);
    EXPECT_EQ(&p, p.items[2]);
}

TEST_F(FighterTest, TurnAboutBodyZero)
{
    build();
    Player* pl = player_get(1);
    const dReal* p0 = dBodyGetPosition(pl->bodies[0]);
    // The position is copied, because the returned pointer points into the body and would change
    // along with the turn.
    const double c[3] = {p0[0], p0[1], p0[2]};
    const dReal* ph = dBodyGetPosition(pl->bodies[BODY_R_HAND]);
    const double h[3] = {ph[0], ph[1], ph[2]};
    ASSERT_EQ(player_turn_xyz(1, 0.0, 0.0, 90.0), 0);
    // A quarter turn about z takes (dx, dy) to (-dy, dx).
    expect_vec(dBodyGetPosition(pl->bodies[BODY_R_HAND]), c[0] - (h[1] - c[1]), c[1] + (h[0] - c[0]), h[2], 1e-6);
    expect_vec(dBodyGetPosition(pl->bodies[0]), c[0], c[1], c[2], 1e-12);
    EXPECT_NEAR(dBodyGetRotation(pl->bodies[BODY_R_HAND])[4], 1.0, 1e-6);
    // Turning back by -90° must restore both the hand's position and its identity rotation.
    ASSERT_EQ(player_turn_z(1, -90.0), 0);
    expect_vec(dBodyGetPosition(pl->bodies[BODY_R_HAND]), h[0], h[1], h[2], 1e-6);
    EXPECT_NEAR(dBodyGetRotation(pl->bodies[BODY_R_HAND])[0], 1.0, 1e-6);
}

// The placements convert degrees with one fixed factor: for angles such as
// 3, 6 and 23 it gives other bits than degrees * pi / 180, and replays depend on them.
TEST_F(FighterTest, PlacementTurnsConvertDegreesByTheFixedFactor)
{
    const double k = 0.017453292519943295;
    build();
    // Record 2 is fighter 0's ghost: the same tables at the same place.
    Player* pl = player_get(0);
    Player* ref = player_get(2);
    for (int b = 0; b < NUM_BODIES; b++) {
        // The records start byte-identical, so any later difference can only come from the turns.
        ASSERT_EQ(memcmp(dBodyGetPosition(pl->bodies[b]), dBodyGetPosition(ref->bodies[b]), 3 * sizeof(dReal)), 0);
    }
    // The test only means something if the two conversions differ at 23°, which this asserts.
    ASSERT_NE(23.0 * M_PI / 180.0, 23.0 * k);
    // Record 0 is turned by both placement calls, one after the other.
    ASSERT_EQ(player_turn_xyz(0, 3.0, 6.0, 23.0), 0);
    ASSERT_EQ(player_turn_z(0, 23.0), 0);
    const dReal* p0 = dBodyGetPosition(ref->bodies[0]);
    // The pivot is copied into a 4-element vector, the padded form dVector3 takes.
    const dVector3 pivot = {p0[0], p0[1], p0[2], 0.0};
    for (int b = 0; b < NUM_BODIES; b++) {
        // The reference applies z, then y, then x, each with the fixed factor, which is the order
        // the xyz placement must match bit for bit.
        rotate_body_z(ref->bodies[b], pivot, 23.0 * k);
        rotate_body_y(ref->bodies[b], pivot, 6.0 * k);
        rotate_body_x(ref->bodies[b], pivot, 3.0 * k);
    }
    // The z-only placement is matched by the legacy z rotation, applied in its own pass after the
    // xyz one.
    for (int b = 0; b < NUM_BODIES; b++)
        rotate_body_z_legacy(ref->bodies[b], pivot, 23.0 * k);
    for (int b = 0; b < NUM_BODIES; b++) {
        SCOPED_TRACE(b);
        const dReal* got = dBodyGetRotation(pl->bodies[b]);
        const dReal* want = dBodyGetRotation(ref->bodies[b]);
        for (int i = 0; i < 12; i++)
            EXPECT_EQ(got[i], want[i]) << "element " << i;
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(dBodyGetPosition(pl->bodies[b])[i], dBodyGetPosition(ref->bodies[b])[i]);
    }
}

TEST_F(FighterTest, ResetSetsLowStopBeforeHighStop)
{
    build();
    dJointID h = player_get(0)->hinges[JOINT_NECK];
    struct Row {
        const char* name;
        double lo, hi;
        double lo_after, hi_after;
    } rows[] = {
        {"widened by a fracture", -1.0, 2.4, (double)-0.5f, (double)0.5f},
        {"window above the intact one", 1.0, 2.4, (double)-0.5f, (double)0.5f},
        // The low stop comes first and is refused above the old high stop.
        {"window below the intact one", -2.0, -1.0, -2.0, (double)0.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The low stop is first opened to -infinity, so that a high stop such as -1.0 is accepted
        // whatever the previous low stop was.
        dJointSetHingeParam(h, dParamLoStop, -dInfinity);
        dJointSetHingeParam(h, dParamHiStop, r.hi);
        dJointSetHingeParam(h, dParamLoStop, r.lo);
        // ODE refuses a low stop above the present high stop. In the third row the reset's -0.5 is
        // above the old high stop of -1.0, so the low stop stays -2.0, while the later high stop
        // of 0.5 is accepted.
        reset_fighters();
        EXPECT_EQ(dJointGetHingeParam(h, dParamLoStop), r.lo_after);
        EXPECT_EQ(dJointGetHingeParam(h, dParamHiStop), r.hi_after);
    }
}

TEST_F(FighterTest, ResetClearsTheFight)
{
    build();
    Player* pl = player_get(1);
    // Fight state on record 1 is dirtied field by field, so the reset has something to clear in
    // each.
    pl->score = 300.0f;
    pl->injury = 12.0f;
    pl->dq = 1;
    pl->dq_time = 4;
    pl->dq_last = 7;
    pl->sound_pending = 22;
    pl->bruise[30] = 1.0f;
    pl->rtghost.frame = 5;
    pl->joint_records[JOINT_L_KNEE].state = BREAK_FRACTURED;
    pl->joint_records[JOINT_L_KNEE].hit_mark = 1;
    pl->scheduled_breaks[JOINT_L_KNEE] = ScheduledBreak{BREAK_DISMEMBERED, 40};
    pl->joint_request[JOINT_L_KNEE] = MOTOR_FWD;
    pl->hinge_feedback[JOINT_L_KNEE].f1[0] = 3.0;
    pl->grip_l = GRIP_CLOSED;
    pl->grip_request_r = GRIP_OPEN;
    live_bodies[BODY_R_FOOT].trigger.sound_played = 1;
    live_joints[JOINT_NECK].trigger.color_on = 1;
    dGeomSetCollideBits(pl->body_geoms[BODY_HEAD], 0);
    dGeomSetCollideBits(pl->joint_geoms[JOINT_NECK], 0);
    dGeomBoxSetLengths(pl->body_geoms[BODY_L_HAND], 0.3, 0.1, 0.15);
    // A fixed joint from record 1's left hand to record 0's head, entered as the hand's grip.
    dJointID grip = dJointCreateFixed(get_ode_world(), nullptr);
    dJointAttach(grip, pl->bodies[BODY_L_HAND], player_get(0)->bodies[BODY_HEAD]);
    dJointSetFixed(grip);
    pl->grip_joints[BODY_L_HAND] = grip;
    // The neck hinge is detached from both bodies, so the reset has to join it again.
    dJointAttach(pl->hinges[JOINT_NECK], nullptr, nullptr);

    reset_fighters();
    EXPECT_EQ(pl->score, 0.0f);
    EXPECT_EQ(pl->injury, 0.0f);
    EXPECT_EQ(pl->dq, 0);
    EXPECT_EQ(pl->dq_time, 0);
    EXPECT_EQ(pl->dq_last, 7);         // kept
    EXPECT_EQ(pl->sound_pending, 22);  // kept
    EXPECT_EQ(pl->bruise[30], 0.0f);
    EXPECT_EQ(pl->rtghost.frame, -1);
    EXPECT_EQ(pl->joint_records[JOINT_L_KNEE].state, BREAK_INTACT);
    EXPECT_EQ(pl->joint_records[JOINT_L_KNEE].hit_mark, 0);
    EXPECT_EQ(pl->scheduled_breaks[JOINT_L_KNEE].kind, 0);
    EXPECT_EQ(pl->joint_request[JOINT_L_KNEE], MOTOR_NONE);
    EXPECT_EQ(pl->hinge_feedback[JOINT_L_KNEE].f1[0], 0.0);
    EXPECT_EQ(pl->grip_l, GRIP_NONE);
    EXPECT_EQ(pl->grip_request_r, GRIP_NONE);
    EXPECT_EQ(live_bodies[BODY_R_FOOT].trigger.sound_played, 0);
    EXPECT_EQ(live_joints[JOINT_NECK].trigger.color_on, 0);
    // Both the body geom and the joint geom get back the same collide bits after the reset.
    EXPECT_EQ(dGeomGetCollideBits(pl->body_geoms[BODY_HEAD]), 0xB1ul);
    EXPECT_EQ(dGeomGetCollideBits(pl->joint_geoms[JOINT_NECK]), 0xB1ul);
    dVector3 len;
    dGeomBoxGetLengths(pl->body_geoms[BODY_L_HAND], len);
    // The hand box is checked exactly for its built size of 0.22f on each side.
    expect_vec(len, (double)0.22f, (double)0.22f, (double)0.22f, 0.0);
    // The grip handle must be cleared; a stale handle would still point at the fixed joint.
    EXPECT_EQ(pl->grip_joints[BODY_L_HAND], nullptr);
    EXPECT_EQ(dJointGetBody(pl->hinges[JOINT_NECK], 0), pl->bodies[BODY_BREAST]);
    EXPECT_EQ(dJointGetBody(pl->hinges[JOINT_NECK], 1), pl->bodies[BODY_HEAD]);
}

TEST_F(FighterTest, HingesJoinTemplateBodiesWhateverTheTable)
{
    use_own_tables();
    // The table names other bodies for the neck and the right knee, yet the hinges below must join
    // the bodies that default_joints names.
    own_joints[JOINT_NECK].body1 = BODY_R_BICEPS;
    own_joints[JOINT_NECK].body2 = BODY_R_TRICEPS;
    own_joints[JOINT_R_KNEE].body1 = BODY_HEAD;
    build();
    for (int p = 0; p < 4; p++) {
        const Player* pl = player_get(p);
        // Records 2 and 3 use the start offsets of fighters 0 and 1.
        const float* off = fighter_start_offset(p % 2);
        for (int j = 0; j < NUM_JOINTS; j++) {
            SCOPED_TRACE(testing::Message() << "player " << p << " joint " << j);
            dJointID h = pl->hinges[j];
            EXPECT_EQ(dJointGetBody(h, 0), pl->bodies[default_joints[j].body1]);
            EXPECT_EQ(dJointGetBody(h, 1), pl->bodies[default_joints[j].body2]);
            dVector3 a;
            dJointGetHingeAxis(h, a);
            // Axis, anchor and stops come from the edited table even though the pairing comes from
            // the defaults.
            expect_vec(a, own_joints[j].axis[0], own_joints[j].axis[1], own_joints[j].axis[2], 1e-12);
            const float* pos = own_joints[j].pos;
            dJointGetHingeAnchor(h, a);
            expect_vec(a, pos[0] + off[0], pos[1] + off[1], pos[2] + off[2], 1e-6);
            // Every hinge gets the same constraint parameters, whatever the table says.
            EXPECT_EQ(dJointGetHingeParam(h, dParamCFM), (double)0.5f);
            EXPECT_EQ(dJointGetHingeParam(h, dParamStopCFM), (double)0.5f);
            EXPECT_EQ(dJointGetHingeParam(h, dParamStopERP), (double)0.1f);
            EXPECT_EQ(dJointGetHingeParam(h, dParamFudgeFactor), (double)0.05f);
            EXPECT_EQ(dJointGetHingeParam(h, dParamHiStop), (double)own_joints[j].range_hi);
            EXPECT_EQ(dJointGetHingeParam(h, dParamLoStop), (double)own_joints[j].range_lo);
            // The joint sphere sits on the anchor.
            dVector3 at;
            dMatrix3 rot;
            ASSERT_NE(geom_transform_pose(pl->joint_geoms[j], at, rot), nullptr);
            expect_vec(at, pos[0] + off[0], pos[1] + off[1], pos[2] + off[2], 1e-6);
            // Each hinge reports its forces into its own slot of the record's hinge_feedback.
            EXPECT_EQ(dJointGetFeedback(h), &pl->hinge_feedback[j]);
        }
    }
}

TEST_F(FighterTest, BodyRotationKeepsItsJointSphere)
{
    use_own_tables();
    // Rotations are entered in the table; the triceps turns 0.5 about z, as dRFromEulerAngles(0,
    // 0, 0.5) builds below.
    own_bodies[BODY_R_TRICEPS].rot[2] = 0.5f;
    own_bodies[BODY_L_FOOT].rot[0] = 0.25f;
    build();
    const Player* pl = player_get(0);
    const float* off = fighter_start_offset(0);
    dMatrix3 want;
    dRFromEulerAngles(want, 0.0, 0.0, (double)0.5f);
    const dReal* r = dBodyGetRotation(pl->bodies[BODY_R_TRICEPS]);
    for (int k = 0; k < 12; k++) {
        // Every fourth element is ODE's row padding and is skipped.
        if (k % 4 != 3) {
            EXPECT_NEAR(r[k], want[k], 1e-12) << k;
        }
    }
    // The elbow rides on the triceps and stays on its anchor; the triceps moved instead.
    dVector3 at;
    dMatrix3 rot;
    geom_transform_pose(pl->joint_geoms[JOINT_R_ELBOW], at, rot);
    const float* elbow = own_joints[JOINT_R_ELBOW].pos;
    expect_vec(at, elbow[0] + off[0], elbow[1] + off[1], elbow[2] + off[2], 1e-6);
    // The triceps centre must sit more than 0.01 away from its unrotated y of 0.9 plus the offset,
    // which shows the body moved to keep the sphere in place.
    EXPECT_GT(std::fabs(dBodyGetPosition(pl->bodies[BODY_R_TRICEPS])[1] - (0.9 + off[1])), 0.01);
    // The foot carries no sphere: it turns about its own centre.
    expect_vec(dBodyGetPosition(pl->bodies[BODY_L_FOOT]), 1.2, 0.9, 0.1 + off[2], 1e-6);
    // Element 5 is r11, which equals cos(0.25) for a turn of 0.25 about x.
    EXPECT_NEAR(dBodyGetRotation(pl->bodies[BODY_L_FOOT])[5], std::cos(0.25), 1e-6);

    // Return codes: 0 when it succeeds, here with zero angles; 1 for a body or joint index out of
    // range; 2 for a NaN angle.
    EXPECT_EQ(body_rotate_keep_joint(0, BODY_HEAD, JOINT_NECK, 0, 0, 0), 0);
    EXPECT_EQ(body_rotate_keep_joint(0, BODYPARTS, JOINT_NECK, 1, 0, 0), 1);
    EXPECT_EQ(body_rotate_keep_joint(0, BODY_HEAD, JOINTS, 1, 0, 0), 1);
    EXPECT_EQ(body_rotate_keep_joint(0, BODY_HEAD, JOINT_NECK, NAN, 0, 0), 2);
}

TEST_F(FighterTest, IndexOutsideTheBuiltRecordsIsRefused)
{
    build();
    // Four records are built, so 4 is the first index past them; -1 and 100 test both sides.
    const int bad[] = {-1, 4, 100};
    for (int p : bad) {
        SCOPED_TRACE(p);
        EXPECT_EQ(player_set_masses(p), 1);
        EXPECT_EQ(player_enable(p), 1);
        EXPECT_EQ(player_disable(p), 1);
        EXPECT_EQ(player_stop(p), 1);
        EXPECT_EQ(player_move_to(p, 0, 0, 0), 1);
        EXPECT_EQ(player_turn_z(p, 10), 1);
        EXPECT_EQ(player_turn_xyz(p, 1, 2, 3), 1);
        EXPECT_EQ(player_hold_all(p), 1);
        EXPECT_EQ(player_attach_hinges(p), 1);
        EXPECT_EQ(body_restore_collide(p, 0), 1);
        EXPECT_EQ(joint_geom_restore_collide(p, 0), 1);
    }
    // Body and geom indexes are range-checked too: NUM_BODIES is one past the last body and -1 is
    // below the first.
    EXPECT_EQ(body_restore_collide(0, NUM_BODIES), 1);
    EXPECT_EQ(joint_geom_restore_collide(0, -1), 1);
    EXPECT_EQ(create_player(live_bodies, live_joints, 4, "x", get_ode_space(), 0, 0, 0, 1, 0), 1);
    testing::internal::CaptureStderr();
    // A null body table returns 2 and writes a line that starts with "Bug: player 0" to stderr.
    EXPECT_EQ(create_player(nullptr, live_joints, 0, "x", get_ode_space(), 0, 0, 0, 1, 0), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Bug: player 0"), std::string::npos);
}

TEST_F(FighterTest, MoveStopEnableDisable)
{
    build();
    Player* pl = player_get(0);
    const dReal* s = dBodyGetPosition(pl->bodies[BODY_STOMACH]);
    // Both positions are copied before the move, because the returned pointers follow the bodies.
    const double stomach[3] = {s[0], s[1], s[2]};
    const dReal* h = dBodyGetPosition(pl->bodies[0]);
    const double head[3] = {h[0], h[1], h[2]};
    ASSERT_EQ(player_move_to(0, 5.0, 6.0, 7.0), 0);
    expect_vec(dBodyGetPosition(pl->bodies[0]), 5.0, 6.0, 7.0, 1e-12);
    // Every body moves by the offset that takes body 0 to the target: the stomach ends at its old
    // x + 5 - head x, and so on.
    expect_vec(dBodyGetPosition(pl->bodies[BODY_STOMACH]), stomach[0] + 5.0 - head[0], stomach[1] + 6.0 - head[1],
               stomach[2] + 7.0 - head[2], 1e-12);
    // A NaN target is refused with 2 and nothing moves; the zero tolerance requires the previous
    // position exactly.
    EXPECT_EQ(player_move_to(0, NAN, 0, 0), 2);
    expect_vec(dBodyGetPosition(pl->bodies[0]), 5.0, 6.0, 7.0, 0.0);

    // Velocity, spin, force, torque and a motor speed are set on different bodies and a hinge, so
    // the stop is seen clearing each kind.
    dBodySetLinearVel(pl->bodies[3], 1, 2, 3);
    dBodySetAngularVel(pl->bodies[4], 1, 2, 3);
    dBodySetForce(pl->bodies[5], 1, 2, 3);
    dBodySetTorque(pl->bodies[6], 1, 2, 3);
    dJointSetHingeParam(pl->hinges[2], dParamVel, 4.0);
    ASSERT_EQ(player_stop(0), 0);
    expect_vec(dBodyGetLinearVel(pl->bodies[3]), 0, 0, 0, 0);
    expect_vec(dBodyGetAngularVel(pl->bodies[4]), 0, 0, 0, 0);
    expect_vec(dBodyGetForce(pl->bodies[5]), 0, 0, 0, 0);
    expect_vec(dBodyGetTorque(pl->bodies[6]), 0, 0, 0, 0);
    EXPECT_EQ(dJointGetHingeParam(pl->hinges[2], dParamVel), 0.0);

    ASSERT_EQ(player_hold_all(0), 0);
    // Holding sets the hinge's maximum motor force to 5.0.
    EXPECT_EQ(dJointGetHingeParam(pl->hinges[7], dParamFMax), 5.0);

    // Disabling marks the record and disables its bodies together with both kinds of geom.
    ASSERT_EQ(player_disable(0), 0);
    EXPECT_EQ(pl->bodies_disabled, 1);
    EXPECT_FALSE(dBodyIsEnabled(pl->bodies[20]));
    EXPECT_FALSE(dGeomIsEnabled(pl->body_geoms[20]));
    EXPECT_FALSE(dGeomIsEnabled(pl->joint_geoms[19]));
    // Record 2 is enabled on its own, which shows that the calls work per record.
    ASSERT_EQ(player_enable(2), 0);
    EXPECT_EQ(player_get(2)->bodies_disabled, 0);
    EXPECT_TRUE(dBodyIsEnabled(player_get(2)->bodies[0]));
    EXPECT_TRUE(dGeomIsEnabled(player_get(2)->joint_geoms[0]));
}

TEST_F(FighterTest, ThrustEveryFramesFrames)
{
    use_own_tables();
    // The chest pushes 9 up every 3 frames; a period of 0 on the head means it never pushes, as
    // the zero checks below require.
    own_bodies[BODY_CHEST].thrust = Thrust{3, {0.0f, 0.0f, 9.0f}};
    own_bodies[BODY_HEAD].thrust = Thrust{0, {1.0f, 1.0f, 1.0f}};
    def.objects[2].defined = 1;
    def.objects[2].shape = SHAPE_BOX;
    def.objects[2].sides[0] = def.objects[2].sides[1] = def.objects[2].sides[2] = 1.0;
    def.objects[2].mass = 1.0;
    // Object 2 pushes 4 along x every 2 frames.
    def.objects[2].thrust = Thrust{2, {4.0f, 0.0f, 0.0f}};
    build();
    struct Row {
        int frame;
        int ghost_mode;
        double fighter_z[4];  // chest force z of records 0..3
        double object_x, ghost_object_x;
    } rows[] = {
        {6, 0, {9, 9, 0, 0}, 4, 0}, {7, 0, {0, 0, 0, 0}, 0, 0}, {3, 1, {0, 0, 9, 9}, 0, 0},
        {4, 1, {0, 0, 0, 0}, 0, 4}, {0, 0, {9, 9, 0, 0}, 4, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        for (int p = 0; p < 4; p++) {
            // Forces are zeroed before each row, so every row sees only the thrust of its own
            // frame.
            dBodySetForce(player_get(p)->bodies[BODY_CHEST], 0, 0, 0);
            dBodySetForce(player_get(p)->bodies[BODY_HEAD], 0, 0, 0);
        }
        dBodySetForce(env_obj_get(2)->body, 0, 0, 0);
        dBodySetForce(env_obj_ghost_get(2)->body, 0, 0, 0);
        get_game_state()->ghost_mode = r.ghost_mode;
        apply_thrust(r.frame);
        for (int p = 0; p < 4; p++) {
            EXPECT_EQ(dBodyGetForce(player_get(p)->bodies[BODY_CHEST])[2], r.fighter_z[p]) << "record " << p;
            EXPECT_EQ(dBodyGetForce(player_get(p)->bodies[BODY_HEAD])[0], 0.0);
        }
        EXPECT_EQ(dBodyGetForce(env_obj_get(2)->body)[0], r.object_x);
        EXPECT_EQ(dBodyGetForce(env_obj_ghost_get(2)->body)[0], r.ghost_object_x);
    }
}

TEST_F(FighterTest, RolePlayingValues)
{
    use_own_tables();
    struct Row {
        const char* name;
        RpgStats stats;
        float strength, velocity;
        int dm_threshold;
        bool rebuilt;
    } rows[] = {
        {"none", {0, 0, 0, 0, 0, 0}, 1.0f, 50.0f, -1, false},
        {"joint values", {200, 50, 150, 0, 100, 100}, 1.5f, 100.0f, 50, false},
        {"sizes", {0, 0, 0, 100, 100, 100}, 1.0f, 50.0f, -1, true},
        {"negative values", {-5, -1, -20, -100, 100, 100}, 1.0f, 50.0f, -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The tables are refreshed for each row, because apply_fighter_rpg writes into the copies
        // def points at.
        memcpy(own_bodies, live_bodies, sizeof own_bodies);
        memcpy(own_joints, live_joints, sizeof own_joints);
        // Row "none" leaves the joint values at 1.0 strength and 50 velocity; only the size stats
        // rebuild the tables; negative stats act as none.
        ASSERT_EQ(apply_fighter_rpg(&def, 0, &r.stats), 0);
        EXPECT_FLOAT_EQ(own_joints[JOINT_NECK].strength, r.strength);
        EXPECT_FLOAT_EQ(own_joints[JOINT_NECK].velocity, r.velocity);
        EXPECT_EQ(own_joints[JOINT_R_KNEE].dm_threshold, r.dm_threshold);
        // Rebuilt tables stand on y = 0 instead of the template's y = 1.
        EXPECT_FLOAT_EQ(own_bodies[BODY_THORAX].pos[1], r.rebuilt ? 0.0f : 1.0f);
    }
    const RpgStats none{};
    // Record MAX_PLAYERS is out of range and returns 1; a null stats or null def returns 2.
    EXPECT_EQ(apply_fighter_rpg(&def, MAX_PLAYERS, &none), 1);
    EXPECT_EQ(apply_fighter_rpg(&def, 0, nullptr), 2);
    EXPECT_EQ(apply_fighter_rpg(nullptr, 0, &none), 2);
}

TEST_F(FighterTest, DumpFighterState)
{
    build();
    // The process id in the name keeps parallel test runs from sharing the file.
    const std::string path = std::string("FighterTest.DumpFighterState-") + std::to_string(getpid()) + ".tmp";
    ASSERT_EQ(dump_fighter_state(path.c_str()), 0);
    std::ifstream in(path);
    std::string line, first;
    int lines = 0, masses = 0;
    while (std::getline(in, line)) {
        if (lines == 0)
            first = line;
        if (line.rfind("0 mass HEAD ", 0) == 0)
            masses++;
        lines++;
    }
    remove(path.c_str());
    EXPECT_EQ(first.rfind("0 NECK fmax ", 0), 0u);
    // Each of the 4 records dumps 3 lines per joint, 7 per body and 2 more lines.
    EXPECT_EQ(lines, 4 * (NUM_JOINTS * 3 + 1 + NUM_BODIES * 7 + 1));
    // Exactly one line starts with "0 mass HEAD ", so record 0's head mass is written once.
    EXPECT_EQ(masses, 1);
    testing::internal::CaptureStderr();
    // A path in a directory that does not exist returns 1 and names the path on stderr.
    EXPECT_EQ(dump_fighter_state("no-such-dir-FighterTest/x.txt"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unable to open no-such-dir-FighterTest/x.txt"),
              std::string::npos);
}

TEST_F(FighterTest, ModTableWithUnusableValuesBuildsAndWarns)
{
    use_own_tables();
    // Each edit puts one unusable value into a different field: zero density, negative size, NaN
    // position, zero axis, inverted range, NaN radius.
    own_bodies[BODY_CHEST].density = 0.0f;
    own_bodies[BODY_HEAD].sides[0] = -1.0f;
    own_bodies[BODY_R_BUTT].pos[2] = NAN;
    own_joints[JOINT_NECK].axis[0] = 0.0f;
    own_joints[JOINT_R_KNEE].range_hi = -1.0f;
    own_joints[JOINT_R_KNEE].range_lo = 1.0f;
    own_joints[JOINT_L_HIP].radius = NAN;
    testing::internal::CaptureStderr();
    build();
    // The reset runs inside the capture too, so its warnings, such as the low stop one, are
    // collected with those of the build.
    reset_fighters();
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char* w : {"Unusable density", "Unusable size of body HEAD", "Unusable position of body",
                          "Unusable axis", "Low stop 1 of joint R_KNEE", "Unusable radius of joint L_HIP"}) {
        EXPECT_NE(err.find(w), std::string::npos) << w;
    }
    const Player* pl = player_get(0);
    dMass m;
    dBodyGetMass(pl->bodies[BODY_CHEST], &m);
    // Zero density is replaced by PHYSICS_SAFE_MASS.
    EXPECT_DOUBLE_EQ(m.mass, PHYSICS_SAFE_MASS);
    dVector3 axis;
    dJointGetHingeAxis(pl->hinges[JOINT_NECK], axis);
    // A zero axis is replaced by (1, 0, 0).
    expect_vec(axis, 1, 0, 0, 0);
    EXPECT_EQ(dJointGetHingeParam(pl->hinges[JOINT_R_KNEE], dParamHiStop), -1.0);
    // The inverted knee range keeps its high stop of -1.0, but the low stop of 1.0 is refused and
    // left at -infinity.
    EXPECT_EQ(dJointGetHingeParam(pl->hinges[JOINT_R_KNEE], dParamLoStop), -dInfinity);
    // The world runs with what it was given instead.
    dWorldSetGravity(get_ode_world(), 0, 0, -9.82);
    // Thirty steps of 0.006 under gravity; every body must still have a finite position
    // afterwards.
    for (int i = 0; i < 30; i++)
        dWorldStep(get_ode_world(), 0.006);
    for (int b = 0; b < NUM_BODIES; b++) {
        const dReal* p = dBodyGetPosition(pl->bodies[b]);
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) << b;
    }
}

}  // namespace
