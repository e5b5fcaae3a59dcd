/*
 * Tests building environment objects and their hinges from a world definition, with a world copy
 * and a ghost copy of each. The fixture fills slots 1, 2 and 4 of the shared definition and hinge
 * row 3, and each test edits `def` before calling `build`. After building, tests call
 * `reset_env_objects` to place and enable bodies, then check the results through ODE queries on
 * bodies, geoms, joints and geom owner data. Output on stderr is captured where bad rows are
 * expected to log warnings.
 */
#include "simulation/envobj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "simulation/physics.h"
#include "simulation/rules.h"
#include "tests/support/classic_world_fixture.h"

namespace {

// Makes a defined object row from a shape, three size values, mass and position, with friction
// fixed at 0.5 and bounce at 0.25; CollisionBitsAndOwners expects these to reach the geom owner as
// mu and bounce.
EnvObjDef object(int shape, double a, double b, double c, double mass, double x, double y, double z)
{
    EnvObjDef d{};
    d.defined = 1;
    d.shape = (uint8_t)shape;
    d.sides[0] = a;
    d.sides[1] = b;
    d.sides[2] = c;
    d.mass = mass;
    d.pos[0] = x;
    d.pos[1] = y;
    d.pos[2] = z;
    d.friction = 0.5;
    d.bounce = 0.25;
    return d;
}

// Makes a defined hinge row joining object indices a and b, anchored at (x, y, z), with its axis
// along y, stops lo..hi, strength 2 and velocity 3.
EnvJointDef joint(int a, int b, float x, float y, float z, float lo, float hi)
{
    EnvJointDef j{};
    j.defined = 1;
    j.obj1 = a;
    j.obj2 = b;
    j.pos[0] = x;
    j.pos[1] = y;
    j.pos[2] = z;
    j.axis[1] = 1.0f;
    j.range_lo = lo;
    j.range_hi = hi;
    j.strength = 2.0f;
    j.velocity = 3.0f;
    j.visible = 1;
    return j;
}

class EnvObjTest : public vk_test_support::ClassicWorldTest {
protected:
    // Slots 0, 3 and 5 stay empty so tests can fill them. Joint 3 joins static box 4 to sphere 1
    // at (0, 3, 4), one unit above the sphere's centre at (0, 3, 3).
    void SetUp() override
    {
        ClassicWorldTest::SetUp();
        set_world_version(11);
        def.objects[1] = object(SHAPE_SPHERE, 0.5, 0, 0, 2.0, 0, 3, 3);
        def.objects[2] = object(SHAPE_CYLINDER, 0.2, 1.0, 0, 3.0, 2, 3, 3);
        def.objects[2].rot[0] = M_PI / 2;
        def.objects[4] = object(SHAPE_BOX, 1, 1, 1, 5.0, -2, 0, 1);
        def.objects[4].flag = OBJ_FLAG_STATIC;
        def.env_joints[3] = joint(4, 1, 0, 3, 4, -1, 1);
    }
    void build() { ASSERT_EQ(build_world(&def), 0); }
};

// Steps the shared ODE world n times at 0.006 s with gravity -9.82 along z. For example, 100 steps
// are 0.6 s, so free fall would drop 0.5 * 9.82 * 0.36 = 1.77 m.
void step(int n)
{
    dWorldSetGravity(get_ode_world(), 0, 0, -9.82);
    for (int i = 0; i < n; i++)
        dWorldStep(get_ode_world(), 0.006);
}

// True only when all three coordinates are finite; used after stepping to show that repaired rows
// did not drive a body to NaN or infinity.
bool finite_pos(dBodyID b)
{
    const dReal* p = dBodyGetPosition(b);
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// Fills the empty slots with rows that cannot be used as given, and expects each one to log a
// warning while build still returns 0.
TEST_F(EnvObjTest, ModLikeWorldBuildsAndWarns)
{
    def.objects[0] = object(SHAPE_BOX, 1, 1, 1, 0.0, 0, 6, 3);
    def.objects[3] = object(SHAPE_BOX, 1, -1, 1, 1.0, 0, 9, 3);
    def.objects[3].rot[1] = NAN;
    def.objects[5] = object(SHAPE_SPHERE, 0.3, 0, 0, 1.0, NAN, 0, 3);
    def.env_joints[0] = joint(0, 1, 0, 4.5, 3, -1, 1);
    // The helper sets only axis[1], so zeroing it leaves the axis (0, 0, 0); the hinge is expected
    // to fall back to x.
    def.env_joints[0].axis[1] = 0.0f;
    def.env_joints[1] = joint(1, 1, 0, 3, 3, -1, 1);
    // Low stop 1 above high stop -1: the hinge is expected to keep the low stop 1, leave the high
    // stop at dInfinity, use CFM and stop CFM 0.9f, and take FMax 2 from the strength.
    def.env_joints[2] = joint(1, 2, 1, 3, 3, 1, -1);
    // Indices 200 and -5 name no object, so the hinge is attached to no body.
    def.env_joints[4] = joint(200, -5, 0, 0, 5, -1, 1);
    def.env_joints[5] = joint(2, 4, 2, 3, 4, -1, 1);
    def.env_joints[5].velocity = NAN;
    // Capture starts before build, because the expected warnings come from build, reset and the
    // world rules.
    testing::internal::CaptureStderr();
    build();
    reset_env_objects();
    apply_world_rules();
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char* w :
         {"Unusable mass 0 of object 0", "Unusable axis 0 0 0 of object joint 0",
          "object joint 1 joins a body to itself", "High stop -1 of object joint 2", "Unusable rotation of object 3",
          "Unusable size of object 3", "Unusable position of object 5", "Unusable motor of object joint 5"}) {
        EXPECT_NE(err.find(w), std::string::npos) << w;
    }
    // A mass of 0 is replaced by PHYSICS_SAFE_MASS.
    EXPECT_DOUBLE_EQ(env_obj_get(0)->mass_record.mass, PHYSICS_SAFE_MASS);
    dVector3 axis;
    dJointGetHingeAxis(env_joint_get(0)->hinge, axis);
    EXPECT_DOUBLE_EQ(axis[0], 1.0);
    dJointID inverted = env_joint_get(2)->hinge;
    EXPECT_EQ(dJointGetHingeParam(inverted, dParamLoStop), 1.0);
    EXPECT_EQ(dJointGetHingeParam(inverted, dParamHiStop), dInfinity);
    EXPECT_EQ(dJointGetHingeParam(inverted, dParamCFM), (double)0.9f);
    EXPECT_EQ(dJointGetHingeParam(inverted, dParamStopCFM), (double)0.9f);
    EXPECT_EQ(dJointGetHingeParam(inverted, dParamFMax), 2.0);
    // Rows that name no object leave the hinge on no body at all.
    EXPECT_EQ(dJointGetBody(env_joint_get(4)->hinge, 0), nullptr);
    EXPECT_EQ(dJointGetBody(env_joint_get(4)->hinge, 1), nullptr);
    // A NaN motor velocity leaves the hinge velocity at 0.
    EXPECT_EQ(dJointGetHingeParam(env_joint_get(5)->hinge, dParamVel), 0.0);
    // 60 steps are 0.36 s of simulated time.
    step(60);
    for (int i = 0; i < 6; i++) {
        const EnvObj* o = env_obj_get(i);
        // Empty slots and objects without a body are skipped.
        if (o && o->body) {
            EXPECT_TRUE(finite_pos(o->body)) << i;
        }
    }
}

TEST_F(EnvObjTest, StaticObjectHasNoBody)
{
    build();
    reset_env_objects();
    for (EnvObj* o : {env_obj_get(4), env_obj_ghost_get(4)}) {
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->body, nullptr);
        EXPECT_EQ(dGeomGetBody(o->geom), nullptr);
        // The static box has category 0x20 and collides with nothing itself; only geoms whose
        // collide bits include 0x20 can meet it.
        EXPECT_EQ(dGeomGetCategoryBits(o->geom), 0x20ul);
        EXPECT_EQ(dGeomGetCollideBits(o->geom), 0ul);
        const dReal* p = dGeomGetPosition(o->geom);
        EXPECT_EQ(p[0], -2.0);
        EXPECT_EQ(p[2], 1.0);
    }
    // The test only checks that toggling a bodiless object returns 1 and that the bulk calls after
    // it still run.
    EXPECT_EQ(env_obj_enable(4), 1);
    EXPECT_EQ(env_obj_disable(4), 1);
    env_objs_enable();
    env_objs_disable();
    env_objs_enable();
    // Its hinge holds the sphere to the world at the anchor.
    dJointID h = env_joint_get(3)->hinge;
    dBodyID sphere = env_obj_get(1)->body;
    EXPECT_TRUE(dJointGetBody(h, 0) == sphere || dJointGetBody(h, 1) == sphere);
    // One side of the hinge is the sphere and the other is empty, which in ODE means the static
    // world.
    EXPECT_TRUE(dJointGetBody(h, 0) == nullptr || dJointGetBody(h, 1) == nullptr);
    dJointID gh = env_joint_ghost_get(3)->hinge;
    dBodyID ghost_sphere = env_obj_ghost_get(1)->body;
    EXPECT_TRUE(dJointGetBody(gh, 0) == ghost_sphere || dJointGetBody(gh, 1) == ghost_sphere);
    // Falling free for 0.6 s would take it down 1.77 m; the soft hinge lets it sag a little.
    step(100);
    // The sphere starts at z 3, so staying above 2 shows it dropped less than the 1.77 m of free
    // fall.
    EXPECT_GT(dBodyGetPosition(sphere)[2], 2.0);
    EXPECT_EQ(dGeomGetPosition(env_obj_get(4)->geom)[2], 1.0);
}

TEST_F(EnvObjTest, CollisionBitsAndOwners)
{
    build();
    struct Row {
        EnvObj* obj;
        unsigned long category, collide;
    } rows[] = {
        {env_obj_get(1), 0x10, 0x1FBF},  {env_obj_ghost_get(1), 0x1000, 0x1FA0}, {env_obj_get(4), 0x20, 0},
        {env_obj_ghost_get(4), 0x20, 0}, {env_joint_marker_get(3), 0, 0},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.obj, nullptr);
        EXPECT_EQ(dGeomGetCategoryBits(r.obj->geom), r.category);
        EXPECT_EQ(dGeomGetCollideBits(r.obj->geom), r.collide);
    }
    EXPECT_EQ(dGeomGetSpace(env_obj_get(1)->geom), get_ode_space());
    EXPECT_EQ(dGeomGetSpace(env_obj_ghost_get(1)->geom), get_ode_space_ghost());
    // The world geom, the ghost geom and the world body all point at one shared owner record.
    const GeomOwner* o = static_cast<const GeomOwner*>(dGeomGetData(env_obj_get(2)->geom));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o, dGeomGetData(env_obj_ghost_get(2)->geom));
    EXPECT_EQ(o, dBodyGetData(env_obj_get(2)->body));
    EXPECT_EQ(o->kind, OWNER_ENV_OBJ);
    EXPECT_EQ(o->index, 2);
    EXPECT_EQ(o->player_index, -1);
    EXPECT_EQ(o->part, -1);
    EXPECT_DOUBLE_EQ(o->mu, 0.5);
    EXPECT_DOUBLE_EQ(o->bounce, 0.25);
    const GeomOwner* m = static_cast<const GeomOwner*>(dGeomGetData(env_joint_marker_get(3)->geom));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, OWNER_ENV_JOINT);
    EXPECT_EQ(m->index, 3);
    EXPECT_EQ(geom_owner_count(), 2 + 4 * (NUM_BODIES + NUM_JOINTS) + 3 + 1 + MAX_BLOOD_DROPS);
    // Bodies wait disabled for the first reset.
    EXPECT_FALSE(dBodyIsEnabled(env_obj_get(1)->body));
}

TEST_F(EnvObjTest, ResetPutsObjectsBack)
{
    // Sets a yaw of 0.5, an upward force of 5 and a played sound, so the test can see reset
    // restore the pose and clear the flag.
    def.objects[1].rot[2] = 0.5;
    def.objects[1].force[2] = 5.0f;
    def.objects[1].trigger.sound_played = 1;
    build();
    EnvObj* o = env_obj_get(1);
    reset_env_objects();
    // Two rounds show that reset works again after a reset, not only after build.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        dBodySetPosition(o->body, 7, 7, 7);
        dBodySetLinearVel(o->body, 1, 2, 3);
        dBodySetAngularVel(o->body, 1, 2, 3);
        dBodyAddForce(o->body, 9, 9, 9);
        dBodyDisable(o->body);
        get_world_def()->objects[1].trigger.sound_played = 1;
        get_world_def()->objects[1].trigger.color_on = 1;
        get_world_def()->objects_moved = 1;
        dJointSetHingeAnchor(env_joint_get(3)->hinge, 9, 9, 9);
        // Undoes every change above: it restores position, rotation and the hinge anchor from the
        // definition, zeroes velocities and force, enables both copies and clears trigger flags
        // and objects_moved.
        reset_env_objects();
        const dReal* p = dBodyGetPosition(o->body);
        EXPECT_EQ(p[1], 3.0);
        EXPECT_EQ(p[2], 3.0);
        dMatrix3 want;
        dRFromEulerAngles(want, 0, 0, 0.5);
        EXPECT_NEAR(dBodyGetRotation(o->body)[1], want[1], 1e-12);
        EXPECT_EQ(dBodyGetLinearVel(o->body)[0], 0.0);
        EXPECT_EQ(dBodyGetAngularVel(o->body)[2], 0.0);
        EXPECT_EQ(dBodyGetForce(o->body)[0], 0.0);
        EXPECT_TRUE(dBodyIsEnabled(o->body));
        EXPECT_TRUE(dBodyIsEnabled(env_obj_ghost_get(1)->body));
        EXPECT_EQ(get_world_def()->objects[1].trigger.sound_played, 0);
        EXPECT_EQ(get_world_def()->objects[1].trigger.color_on, 0);
        EXPECT_EQ(get_world_def()->objects_moved, 0);
        dVector3 anchor;
        dJointGetHingeAnchor(env_joint_get(3)->hinge, anchor);
        EXPECT_NEAR(anchor[1], 3.0, 1e-9);
        EXPECT_NEAR(anchor[2], 4.0, 1e-9);
        // The mod's force pushes again after every reset.
        apply_world_rules();
        EXPECT_EQ(dBodyGetForce(o->body)[2], 5.0);
    }
    // The marker geom has no body, stays disabled and sits at the anchor's z of 4.
    const EnvObj* marker = env_joint_marker_get(3);
    EXPECT_EQ(dGeomGetBody(marker->geom), nullptr);
    EXPECT_FALSE(dGeomIsEnabled(marker->geom));
    EXPECT_EQ(dGeomGetPosition(marker->geom)[2], 4.0);
}

TEST_F(EnvObjTest, MassByShape)
{
    build();
    dMass capsule;
    dBodyGetMass(env_obj_get(2)->body, &capsule);
    EXPECT_DOUBLE_EQ(capsule.mass, 3.0);
    // About the y axis, although the geom's own long axis is z.
    EXPECT_LT(capsule.I[5], capsule.I[0]);
    EXPECT_DOUBLE_EQ(capsule.I[0], capsule.I[10]);
    struct Row {
        double total;
        int rc;
        double mass;
    } rows[] = {{4.0, 0, 4.0}, {0.0, 2, PHYSICS_SAFE_MASS}, {-3.0, 2, PHYSICS_SAFE_MASS}, {NAN, 2, PHYSICS_SAFE_MASS}};
    EnvObj* o = env_obj_get(1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.total);
        testing::internal::CaptureStderr();
        EXPECT_EQ(env_obj_set_mass(o, r.total), r.rc);
        // The warnings are discarded; only rc and mass are checked.
        testing::internal::GetCapturedStderr();
        EXPECT_DOUBLE_EQ(o->mass_record.mass, r.mass);
    }
    // A null object returns 1.
    EXPECT_EQ(env_obj_set_mass(nullptr, 1.0), 1);
}

TEST_F(EnvObjTest, AccessorsUseTheLowEightBits)
{
    build();
    // Indices are masked to eight bits, so 257 becomes 1 and 514 becomes 2. Slots 0, 128 and -1
    // (which becomes 255) hold no object and give null.
    EXPECT_EQ(env_obj_get(256 + 1), env_obj_get(1));
    EXPECT_EQ(env_obj_ghost_get(512 + 2), env_obj_ghost_get(2));
    EXPECT_EQ(env_obj_get(0), nullptr);
    EXPECT_EQ(env_obj_get(128), nullptr);
    EXPECT_EQ(env_obj_get(-1), nullptr);
    EXPECT_EQ(env_joint_get(16), nullptr);
    EXPECT_EQ(env_joint_get(0), nullptr);
    EXPECT_NE(env_joint_get(3), nullptr);
}

TEST_F(EnvObjTest, GhostCopiesFollowTheWorld)
{
    build();
    reset_env_objects();
    // These bulk calls switch only the ghost bodies.
    env_objs_ghost_disable();
    EXPECT_FALSE(dBodyIsEnabled(env_obj_ghost_get(1)->body));
    env_objs_ghost_enable();
    EXPECT_TRUE(dBodyIsEnabled(env_obj_ghost_get(1)->body));
    dBodyID w = env_obj_get(2)->body;
    dBodySetPosition(w, 1, 2, 3);
    dBodySetLinearVel(w, 4, 5, 6);
    dBodySetAngularVel(w, 7, 8, 9);
    dBodySetForce(w, 1, 1, 2);
    dBodySetTorque(w, 3, 1, 2);
    const dQuaternion q = {0.5, 0.5, 0.5, 0.5};
    dBodySetQuaternion(w, q);
    // Copies world body state to the ghost. Exact equality shows that position, velocities, force,
    // torque and quaternion are copied unchanged.
    env_objs_copy_to_ghost();
    dBodyID g = env_obj_ghost_get(2)->body;
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(dBodyGetPosition(g)[k], dBodyGetPosition(w)[k]);
        EXPECT_EQ(dBodyGetLinearVel(g)[k], dBodyGetLinearVel(w)[k]);
        EXPECT_EQ(dBodyGetAngularVel(g)[k], dBodyGetAngularVel(w)[k]);
        EXPECT_EQ(dBodyGetForce(g)[k], dBodyGetForce(w)[k]);
        EXPECT_EQ(dBodyGetTorque(g)[k], dBodyGetTorque(w)[k]);
    }
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(dBodyGetQuaternion(g)[k], dBodyGetQuaternion(w)[k]);
}

TEST_F(EnvObjTest, RebuildingReplacesEverything)
{
    build();
    const int geoms = dSpaceGetNumGeoms(get_ode_space());
    // Creating again replaces the existing objects instead of adding more, so the geom count stays
    // the same.
    create_env_objects();
    EXPECT_EQ(dSpaceGetNumGeoms(get_ode_space()), geoms);
    destroy_env_objects();
    EXPECT_EQ(env_obj_get(1), nullptr);
    EXPECT_EQ(env_obj_ghost_get(1), nullptr);
    EXPECT_EQ(env_joint_get(3), nullptr);
    EXPECT_EQ(env_joint_marker_get(3), nullptr);
    // Objects 1, 2, 4 and the marker leave the fight space.
    EXPECT_EQ(dSpaceGetNumGeoms(get_ode_space()), geoms - 4);
    // Resetting with no objects left must return without touching anything.
    reset_env_objects();  // nothing left to reset
}

}  // namespace
