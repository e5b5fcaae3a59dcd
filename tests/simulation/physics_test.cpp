/*
 * Checks the physics layer built on ODE, using the classic world fixture. It covers the four
 * fighter records (two live fighters and two disabled ghosts in their own space), the collision
 * masks, masses from density, start positions by world version, velocity limits and drag, scaling
 * of the body tables, and teardown. PhysicsTest::build sets the world version before build_world,
 * so a test that rebuilds calls destroy_world between builds. Memory is checked over repeated
 * build and destroy cycles through the MEM_PHYSICS counters. Standalone tests cover mass
 * validation, the engine message handler and the name lookups.
 */
#include "simulation/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simulation/blood_pool.h"
#include "simulation/envobj.h"
#include "simulation/fighter.h"
#include "simulation/memory.h"
#include "simulation/rules.h"
#include "tests/support/classic_world_fixture.h"

namespace {

class PhysicsTest : public vk_test_support::ClassicWorldTest {
protected:
    // The version is set before build_world because it changes where the fighters are placed.
    // Version 10 moves fighter one, as WorldVersionMovesFighterOneOnly shows.
    void build(int world_version = 11)
    {
        set_world_version(world_version);
        ASSERT_EQ(build_world(&def), 0);
    }
};

// True when either geom's category bits overlap the other's collide bits, so a geom whose collide
// bits are 0 can still be hit through its partner's collide bits.
bool may_touch(dGeomID a, dGeomID b)
{
    return (dGeomGetCategoryBits(a) & dGeomGetCollideBits(b)) || (dGeomGetCategoryBits(b) & dGeomGetCollideBits(a));
}

TEST_F(PhysicsTest, BuildMakesFourRecordsWithDisabledGhosts)
{
    build();
    ASSERT_NE(get_ode_world(), nullptr);
    ASSERT_EQ(fighters_built(), 4);
    // Ghost records 2 and 3 repeat the name and colour of fighters 0 and 1.
    const char* names[4] = {"zuli", "vav", "zuli", "vav"};
    const int colors[4] = {3, 5, 3, 5};
    for (int p = 0; p < 4; p++) {
        SCOPED_TRACE(p);
        const Player* pl = player_get(p);
        const bool ghost = p >= 2;
        EXPECT_STREQ(pl->name, names[p]);
        EXPECT_EQ(pl->color_id, colors[p]);
        EXPECT_EQ(pl->color_id2, colors[p]);
        EXPECT_EQ(pl->player_index, p);
        EXPECT_EQ(pl->is_ghost, ghost ? 1 : 0);
        EXPECT_EQ(pl->bodies_disabled, ghost ? 1 : 0);
        for (int b = 0; b < NUM_BODIES; b++) {
            EXPECT_EQ(dBodyIsEnabled(pl->bodies[b]) != 0, !ghost);
            EXPECT_EQ(dGeomIsEnabled(pl->body_geoms[b]) != 0, !ghost);
            // Ghost geoms sit in the separate ghost space rather than in the main space with the
            // live fighters.
            EXPECT_EQ(dGeomGetSpace(pl->body_geoms[b]), ghost ? get_ode_space_ghost() : get_ode_space());
        }
        for (int j = 0; j < NUM_JOINTS; j++)
            EXPECT_EQ(dGeomIsEnabled(pl->joint_geoms[j]) != 0, !ghost);
    }
    // Two grounds, 41 per fighter record and the blood pool; the classic world has no objects.
    EXPECT_EQ(geom_owner_count(), 2 + 4 * (NUM_BODIES + NUM_JOINTS) + MAX_BLOOD_DROPS);
    for (int s = 0; s < 2; s++) {
        dGeomID g = get_ground_geom(s);
        ASSERT_NE(g, nullptr);
        const GeomOwner* o = static_cast<const GeomOwner*>(dGeomGetData(g));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->kind, OWNER_GROUND);
        EXPECT_DOUBLE_EQ(o->mu, 10000.0);
        EXPECT_EQ(dGeomGetCategoryBits(g), 0x80ul);
        // The ground collides with nothing by its own bits; contact with it depends entirely on
        // the other geom's collide bits.
        EXPECT_EQ(dGeomGetCollideBits(g), 0ul);
    }
    dGeomID ray = get_pick_ray();
    ASSERT_NE(ray, nullptr);
    EXPECT_EQ(dGeomGetSpace(ray), get_ode_space());
    EXPECT_DOUBLE_EQ(dGeomRayGetLength(ray), 100.0);
    // A zero category means no other geom's collide bits can select the pick ray.
    EXPECT_EQ(dGeomGetCategoryBits(ray), 0ul);
    // The world keeps the single-precision CFM and ERP, widened.
    EXPECT_EQ(dWorldGetCFM(get_ode_world()), (double)0.2f);
    EXPECT_EQ(dWorldGetERP(get_ode_world()), (double)0.1f);
}

TEST_F(PhysicsTest, CollisionBitsOfFighterParts)
{
    build();
    struct Row {
        int player;
        int body;  // -1: joint geom `joint`
        int joint;
        unsigned long category;
        // Each row names a body geom, or with body -1 the joint geom given in joint, and the exact
        // category and collide masks build_world must give it. Rows cover both fighters and both
        // ghosts.
        unsigned long collide;
    } rows[] = {
        {0, BODY_R_HAND, 0, 0x33, 0xB2},     {0, BODY_L_FOOT, 0, 0x33, 0xB2},   {0, BODY_HEAD, 0, 0x1, 0xB2},
        {0, BODY_BREAST, 0, 0x1, 0x32},      {1, BODY_L_HAND, 0, 0x33, 0xB1},   {1, BODY_R_THIGH, 0, 0x2, 0x31},
        {2, BODY_R_HAND, 0, 0x1320, 0x12A0}, {3, BODY_CHEST, 0, 0x200, 0x1120}, {0, -1, JOINT_R_KNEE, 0x1, 0xB2},
        {3, -1, JOINT_NECK, 0x200, 0x11A0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "player " << r.player << " body " << r.body << " joint " << r.joint);
        const Player* pl = player_get(r.player);
        dGeomID g = r.body >= 0 ? pl->body_geoms[r.body] : pl->joint_geoms[r.joint];
        EXPECT_EQ(dGeomGetCategoryBits(g), r.category);
        EXPECT_EQ(dGeomGetCollideBits(g), r.collide);
    }
    const Player* f0 = player_get(0);
    const Player* f1 = player_get(1);
    const Player* g0 = player_get(2);
    dGeomID ground = get_ground_geom(0);
    // Hands and feet meet the fighter's own parts; other parts pass through each other.
    EXPECT_TRUE(may_touch(f0->body_geoms[BODY_R_HAND], f0->body_geoms[BODY_STOMACH]));
    EXPECT_TRUE(may_touch(f0->body_geoms[BODY_R_HAND], f0->body_geoms[BODY_L_FOOT]));
    EXPECT_FALSE(may_touch(f0->body_geoms[BODY_CHEST], f0->body_geoms[BODY_STOMACH]));
    // The same chest-to-stomach pair that is excluded within one fighter is allowed against the
    // opponent but not against fighter 0's own ghost.
    EXPECT_TRUE(may_touch(f0->body_geoms[BODY_CHEST], f1->body_geoms[BODY_STOMACH]));
    EXPECT_FALSE(may_touch(f0->body_geoms[BODY_CHEST], g0->body_geoms[BODY_STOMACH]));
    // Only head, hands and feet meet the ground by their own geom; every joint sphere does.
    for (int b = 0; b < NUM_BODIES; b++) {
        SCOPED_TRACE(b);
        const bool grounded =
            b == BODY_HEAD || b == BODY_R_HAND || b == BODY_L_HAND || b == BODY_R_FOOT || b == BODY_L_FOOT;
        EXPECT_EQ(may_touch(f0->body_geoms[b], ground), grounded);
    }
    for (int j = 0; j < NUM_JOINTS; j++)
        EXPECT_TRUE(may_touch(f0->joint_geoms[j], ground));
    // collision_all_bodies is the union of slots 1 to 6 and 8, leaving slot 7 out.
    EXPECT_EQ(collision_all_bodies, collision_category(1) | collision_category(2) | collision_category(3) |
                                        collision_category(4) | collision_category(5) | collision_category(6) |
                                        collision_category(8));
    // Out-of-range slots, -1 below and COLLISION_SLOTS above, return -1 from both lookups.
    EXPECT_EQ(collision_category(-1), -1);
    EXPECT_EQ(collision_collide(COLLISION_SLOTS), -1);
}

// Volumes of the template's parts worked out by hand: boxes a*b*c, spheres
// 4/3 pi r^3, capsules pi r^2 l + 4/3 pi r^3; every part has density 0.25.
double template_volume(int body)
{
    const double pi = M_PI;
    auto box = [](double a, double b, double c) { return a * b * c; };
    auto sphere = [pi](double r) { return 4.0 / 3.0 * pi * r * r * r; };
    auto capsule = [pi, sphere](double r, double l) { return pi * r * r * l + sphere(r); };
    // Case labels are body indices, and the default branch covers every index from 19 upward.
    switch (body) {
    case 0:
        return sphere(0.2);
    case 1:
        return box(0.2, 0.1, 0.3);
    case 2:
        return box(0.5, 0.15, 0.2);
    case 3:
        return box(0.35, 0.15, 0.2);
    case 4:
    case 5:
    case 8:
        return box(0.2, 0.15, 0.2);
    case 6:
    case 9:
        return box(0.4, 0.2, 0.2);
    case 7:
    case 10:
        return box(0.4, 0.1, 0.1);
    case 11:
    case 12:
        return box(0.22, 0.22, 0.22);
    case 13:
    case 14:
        return box(0.1, 0.1, 0.1);
    case 15:
    case 16:
        return capsule(0.12, 0.3);
    case 17:
    case 18:
        return capsule(0.13, 0.3);
    default:
        return box(0.2, 0.5, 0.08);
    }
}

TEST_F(PhysicsTest, FighterMassIsDensityTimesVolume)
{
    build();
    double expected_total = 0.0;
    for (int b = 0; b < NUM_BODIES; b++)
        expected_total += 0.25 * template_volume(b);
    for (int p = 0; p < 4; p++) {
        SCOPED_TRACE(p);
        const Player* pl = player_get(p);
        for (int b = 0; b < NUM_BODIES; b++) {
            dMass m;
            dBodyGetMass(pl->bodies[b], &m);
            EXPECT_NEAR(m.mass, 0.25 * template_volume(b), 1e-6 * m.mass) << "body " << b;
        }
        EXPECT_NEAR(pl->total_mass, expected_total, 1e-6 * expected_total);
    }
    // The sum is the fighter's mass, not a running total over resets.
    reset_fighters();
    reset_fighters();
    EXPECT_NEAR(player_get(0)->total_mass, expected_total, 1e-6 * expected_total);
    // Capsules take their inertia about the y axis.
    dMass thigh;
    dBodyGetMass(player_get(0)->bodies[BODY_R_THIGH], &thigh);
    EXPECT_LT(thigh.I[5], thigh.I[0]);
    EXPECT_DOUBLE_EQ(thigh.I[0], thigh.I[10]);
}

TEST_F(PhysicsTest, WorldVersionMovesFighterOneOnly)
{
    build(10);
    const dReal* p = dBodyGetPosition(player_get(1)->bodies[BODY_HEAD]);
    const double v10[3] = {p[0], p[1], p[2]};
    const dReal* g = dBodyGetPosition(player_get(3)->bodies[BODY_HEAD]);
    const double ghost10[3] = {g[0], g[1], g[2]};
    const double f0_v10 = dBodyGetPosition(player_get(0)->bodies[BODY_HEAD])[2];
    // Versions 10 and 11 are compared by reading positions, then destroying and rebuilding the
    // same def.
    destroy_world();
    build(11);
    p = dBodyGetPosition(player_get(1)->bodies[BODY_HEAD]);
    EXPECT_NEAR(v10[0], p[0], 1e-6);
    // At version 11, fighter one's head sits 1 higher in y and 0.05 lower in z than at version 10.
    EXPECT_NEAR(v10[1], p[1] - 1.0, 1e-6);
    EXPECT_NEAR(v10[2], p[2] + 0.05, 1e-6);
    for (int k = 0; k < 3; k++)
        EXPECT_DOUBLE_EQ(ghost10[k], v10[k]);
    EXPECT_DOUBLE_EQ(f0_v10, dBodyGetPosition(player_get(0)->bodies[BODY_HEAD])[2]);
    // The version 11 head height is 2.65 - 0.05 = 2.60.
    EXPECT_NEAR(p[2], 2.65 - 0.05, 1e-6);
}

TEST_F(PhysicsTest, StartPosesGoToInitSlots)
{
    struct Row {
        bool shared;
        const char* slot0;
        const char* slot1;
    } rows[] = {{true, "INIT", ""}, {false, "INIT0", "INIT1"}};
    static BodyDef own_bodies[NUM_BODIES + 1];
    for (const Row& r : rows) {
        SCOPED_TRACE(r.slot0);
        // Each row rebuilds from scratch so the new def.bodies pointers take effect.
        destroy_world();
        memcpy(own_bodies, live_bodies, sizeof own_bodies);
        def.bodies[1] = r.shared ? live_bodies : own_bodies;
        stance_get(5)->name[0] = 'x';  // the build frees every slot
        build();
        EXPECT_STREQ(stance_get(0)->name, r.slot0);
        EXPECT_STREQ(stance_get(1)->name, r.slot1);
        EXPECT_STREQ(stance_get(5)->name, "");
        EXPECT_EQ(player_get(0)->pose_slot, 0);
        EXPECT_EQ(player_get(1)->pose_slot, 1);
    }
}

TEST_F(PhysicsTest, VelocityLimitAndDrag)
{
    build();
    struct Row {
        double lin[3], ang[3];
        bool clamped;
        double ang_after[3];
        double force_per_m[3];   // expected force / body mass
        double torque_per_m[3];  // expected torque / body mass
    } rows[] = {
        {{0, 0, 0}, {200, 0, 0}, true, {150, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{150, 0, 0}, {0, -151, 3}, true, {0, -150, 3}, {0, 0, 0}, {0, 0, 0}},
        {{150, 0, 0}, {1, -2, 0}, false, {1, -2, 0}, {-0.01, 0, 0}, {-1e-5, 8e-5, 0}},
        {{-150, 50, 100}, {0, 0, 0}, false, {0, 0, 0}, {0.01, -0.05, -0.1}, {0, 0, 0}},
    };
    dBodyID body = player_get(0)->bodies[BODY_CHEST];
    dMass m;
    dBodyGetMass(body, &m);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.lin[0] << " " << r.ang[0] << " " << r.ang[1]);
        dBodySetLinearVel(body, r.lin[0], r.lin[1], r.lin[2]);
        dBodySetAngularVel(body, r.ang[0], r.ang[1], r.ang[2]);
        dBodySetForce(body, 0, 0, 0);
        // A clamped body loses the torque it had; an unclamped one only gains the drag.
        const double t0 = r.clamped ? 7.0 : 0.0;
        dBodySetTorque(body, t0, t0, t0);
        limit_fighter_velocities();
        const dReal* w = dBodyGetAngularVel(body);
        const dReal* f = dBodyGetForce(body);
        const dReal* t = dBodyGetTorque(body);
        for (int k = 0; k < 3; k++) {
            EXPECT_DOUBLE_EQ(w[k], r.ang_after[k]);
            // The expected values scale with the chest's own mass, read above from the built body.
            EXPECT_NEAR(f[k], r.force_per_m[k] * m.mass, 1e-12);
            EXPECT_NEAR(t[k], r.torque_per_m[k] * m.mass, 1e-12);
        }
    }
    dBodySetLinearVel(body, 0, 0, 0);
    dBodySetAngularVel(body, 0, 0, 0);
    // Disabled ghost records are left alone.
    dBodyID ghost = player_get(2)->bodies[BODY_CHEST];
    dBodySetAngularVel(ghost, 300, 0, 0);
    limit_fighter_velocities();
    EXPECT_DOUBLE_EQ(dBodyGetAngularVel(ghost)[0], 300.0);
    // Active blood drops get their drag first; a drop weighs a unit box of density 0.1.
    BloodDrop* d = blood_drop_get(0);
    d->life = 50;
    dBodySetLinearVel(d->body, 2, 0, 0);
    dBodySetForce(d->body, 0, 0, 0);
    limit_fighter_velocities();
    // The expected force is -0.001 × density 0.1 × velocity 2 = -0.0002. Drop 1 was never given a
    // life and receives no force.
    EXPECT_NEAR(dBodyGetForce(d->body)[0], -0.001 * 0.1 * 2, 1e-15);
    EXPECT_DOUBLE_EQ(dBodyGetForce(blood_drop_get(1)->body)[0], 0.0);
}

TEST_F(PhysicsTest, BuildBodyTablesAtUnitScale)
{
    static BodyDef bodies[NUM_BODIES];
    static JointDef joints[NUM_JOINTS];
    // Even at unit scale the table moves: every part drops 1 in y and 0.05 in z, the head 0.13 in
    // z, the right hand +0.05 and the left hand -0.05 in x. Sizes stay unchanged.
    ASSERT_EQ(build_body_tables(bodies, joints, 1.0f, 1.0f, 1.0f), 0);
    for (int b = 0; b < NUM_BODIES; b++) {
        SCOPED_TRACE(b);
        const BodyDef& t = default_bodies[b];
        EXPECT_FLOAT_EQ(bodies[b].pos[1], t.pos[1] - 1.0f);
        float dz = -0.05f;
        if (b == BODY_HEAD)
            dz = -0.13f;
        EXPECT_NEAR(bodies[b].pos[2], t.pos[2] + dz, 1e-6);
        float dx = 0.0f;
        if (b == BODY_R_HAND)
            dx = 0.05f;
        if (b == BODY_L_HAND)
            dx = -0.05f;
        EXPECT_NEAR(bodies[b].pos[0], t.pos[0] + dx, 1e-6);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(bodies[b].sides[k], t.sides[k], 1e-6);
    }
    for (int j = 0; j < NUM_JOINTS; j++) {
        SCOPED_TRACE(j);
        const JointDef& t = default_joints[j];
        EXPECT_NEAR(joints[j].pos[0], t.pos[0], 1e-6);
        EXPECT_FLOAT_EQ(joints[j].pos[1], t.pos[1] - 1.0f);
        // The neck joint drops 0.15 in z and every other joint drops 0.05.
        EXPECT_NEAR(joints[j].pos[2], t.pos[2] - (j == JOINT_NECK ? 0.15f : 0.05f), 1e-6);
        EXPECT_FLOAT_EQ(joints[j].radius, t.radius);
    }
}

TEST_F(PhysicsTest, BuildBodyTablesScaledRows)
{
    static BodyDef bodies[NUM_BODIES];
    static JointDef joints[NUM_JOINTS];
    // Worked by hand with sx 2, sy 0.5, sz 1.5; the right shoulder sits at x - 1 = -0.35.
    ASSERT_EQ(build_body_tables(bodies, joints, 2.0f, 0.5f, 1.5f), 0);
    struct BodyRow {
        int body;
        float pos[3];
        float sides[3];
    } body_rows[] = {
        {BODY_R_BICEPS, {0.35f, -0.05f, 3.4f}, {0.6f, 0.1f, 0.4f}},
        {BODY_R_HAND, {-0.8f, -0.075f, 3.4f}, {0.22f, 0.11f, 0.44f}},
        {BODY_R_FOOT, {0.8f, -0.05f, 0.05f}, {0.4f, 0.25f, 0.16f}},
        {BODY_HEAD, {1.0f, -0.075f, 3.805f}, {0.2f, 0.0f, 0.0f}},
        {BODY_CHEST, {1.0f, -0.05f, 2.875f}, {1.0f, 0.075f, 0.3f}},
        {BODY_R_THIGH, {0.8f, 0.0f, 1.6f}, {0.24f, 0.33f, 0.0f}},
    };
    for (const BodyRow& r : body_rows) {
        SCOPED_TRACE(r.body);
        for (int k = 0; k < 3; k++) {
            EXPECT_NEAR(bodies[r.body].pos[k], r.pos[k], 1e-5) << "pos " << k;
            EXPECT_NEAR(bodies[r.body].sides[k], r.sides[k], 1e-5) << "side " << k;
        }
    }
    struct JointRow {
        int joint;
        float pos[3];
        float radius;
    } joint_rows[] = {
        {JOINT_NECK, {1.0f, -0.05f, 3.55f}, 0.11f * std::sqrt(2.0f)},
        {JOINT_R_ELBOW, {0.05f, -0.05f, 3.4f}, 0.16f * std::sqrt(2.0f)},
        {JOINT_L_WRIST, {2.625f, -0.05f, 3.4f}, 0.11f * std::sqrt(2.0f)},
        {JOINT_L_SHOULDER, {1.35f, -0.05f, 3.4f}, 0.18f * std::sqrt(2.0f)},
    };
    for (const JointRow& r : joint_rows) {
        SCOPED_TRACE(r.joint);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(joints[r.joint].pos[k], r.pos[k], 1e-5) << "pos " << k;
        EXPECT_NEAR(joints[r.joint].radius, r.radius, 1e-6);
    }
    // A capsule too short for its wider caps keeps a length of 0.01.
    ASSERT_EQ(build_body_tables(bodies, joints, 4.0f, 1.0f, 0.5f), 0);
    EXPECT_FLOAT_EQ(bodies[BODY_L_LEG].sides[1], 0.01f);
    EXPECT_FLOAT_EQ(bodies[BODY_L_LEG].sides[0], 0.52f);
    // Proportions that would give negative or undefined sizes are refused.
    const float bad[][3] = {{0.0f, 1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, NAN}};
    for (const auto& s : bad) {
        // Each refusal returns 2 and writes a line to stderr, captured here so its text can be
        // checked.
        testing::internal::CaptureStderr();
        EXPECT_EQ(build_body_tables(bodies, joints, s[0], s[1], s[2]), 2);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Refused body proportions"), std::string::npos);
    }
    // Refused calls leave the tables from the last good call in place, so the leg length is still
    // 0.01.
    EXPECT_FLOAT_EQ(bodies[BODY_L_LEG].sides[1], 0.01f);
    // A null table is refused with the same code 2.
    EXPECT_EQ(build_body_tables(nullptr, joints, 1, 1, 1), 2);
}

TEST_F(PhysicsTest, PrintBodyTablesAsModStatements)
{
    testing::internal::CaptureStdout();
    print_body_tables(default_bodies, default_joints);
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind at position 0 checks that the output starts with the head block. Each part prints a
    // body or joint line, then its sides and pos with two decimals.
    EXPECT_EQ(out.rfind("body head\nsides 0.20 0.00 0.00\npos 1.00 0.85 2.65\nbody breast\n", 0), 0u);
    EXPECT_NE(out.find("joint neck\npos 0.00 0.90 2.50\njoint chest\n"), std::string::npos);
    EXPECT_NE(out.find("joint r_wrist\npos -1.20 0.90 2.30\n"), std::string::npos);
}

TEST_F(PhysicsTest, DestroyWorldLeavesGhostRecords)
{
    build();
    static Player ghosts[2];
    // player_get(2) and the record after it are copied as one block, which relies on records 2 and
    // 3 lying next to each other.
    memcpy(ghosts, player_get(2), sizeof ghosts);
    destroy_world();
    EXPECT_EQ(get_ode_world(), nullptr);
    EXPECT_EQ(get_ode_space(), nullptr);
    EXPECT_EQ(get_ode_space_ghost(), nullptr);
    EXPECT_EQ(get_contact_group(), nullptr);
    EXPECT_EQ(get_pick_ray(), nullptr);
    EXPECT_EQ(geom_owner_count(), 0);
    EXPECT_EQ(fighters_built(), 0);
    // Destroying the world leaves the ghost records byte for byte as they were, while records 0
    // and 1 are zeroed.
    EXPECT_EQ(memcmp(ghosts, player_get(2), sizeof ghosts), 0);
    static const Player zero{};
    EXPECT_EQ(memcmp(player_get(0), &zero, sizeof zero), 0);
    EXPECT_EQ(memcmp(player_get(1), &zero, sizeof zero), 0);
    EXPECT_EQ(blood_drop_get(0)->body, nullptr);
    destroy_world();  // a second call finds nothing to release
    // Functions that need a built record refuse now.
    EXPECT_EQ(player_stop(0), 1);
    // These calls run with no world and must return without touching freed engine objects.
    limit_fighter_velocities();
    apply_world_rules();
}

// Reads the cycle count from VK_WORLD_CYCLES. atoi gives 0 for text that is not a number, so that,
// zero or a negative value falls back to 1000.
int cycle_count()
{
    const char* env = getenv("VK_WORLD_CYCLES");
    const int n = env ? atoi(env) : 0;
    return n > 0 ? n : 1000;
}

TEST_F(PhysicsTest, BuildDestroyCyclesGiveBackEveryByte)
{
    // A world with objects and joints, so their records take part too.
    def.objects[0].defined = 1;
    def.objects[0].shape = SHAPE_BOX;
    def.objects[0].sides[0] = def.objects[0].sides[1] = def.objects[0].sides[2] = 1.0;
    def.objects[0].mass = 2.0;
    def.objects[1] = def.objects[0];
    def.objects[1].shape = SHAPE_CYLINDER;
    def.env_joints[0] = EnvJointDef{1, 0, 1, {0, 0, 1}, {0, 0, 1}, 1, -1, 1, 1, 1};
    build();
    // The first build and destroy happen before the baseline, so anything kept from that first
    // round is already counted in it.
    destroy_world();
    MemStats first;
    ASSERT_EQ(mem_stats_get(MEM_PHYSICS, &first), 0);
    const int n = cycle_count();
    for (int i = 0; i < n; i++) {
        ASSERT_EQ(build_world(&def), 0);
        ASSERT_NE(env_obj_get(1), nullptr);
        destroy_world();
    }
    MemStats last;
    ASSERT_EQ(mem_stats_get(MEM_PHYSICS, &last), 0);
    EXPECT_EQ(last.bytes, first.bytes);
    // Over n cycles the byte count must return exactly to the baseline, and every allocation must
    // be matched by a free.
    EXPECT_EQ(last.allocations - first.allocations, last.frees - first.frees);
}

TEST_F(PhysicsTest, ApplyWorldRulesGravityAndForces)
{
    static BodyDef bodies[NUM_BODIES + 1];
    // The copy has NUM_BODIES + 1 entries, the same length as live_bodies, and every player is
    // pointed at it below.
    memcpy(bodies, live_bodies, sizeof bodies);
    bodies[BODY_R_PECS].force[0] = 1.0f;
    bodies[BODY_R_PECS].force[1] = 2.0f;
    bodies[BODY_R_PECS].force[2] = 3.0f;
    // The NaN force is reported as "Unusable force" and not applied, so L_PECS reads 0 afterwards.
    bodies[BODY_L_PECS].force[0] = NAN;
    for (int i = 0; i < MAX_PLAYERS; i++)
        def.bodies[i] = bodies;
    def.objects[3].defined = 1;
    def.objects[3].shape = SHAPE_SPHERE;
    def.objects[3].sides[0] = 0.5;
    def.objects[3].mass = 1.0;
    def.objects[3].force[2] = 5.0f;
    def.objects[4] = def.objects[3];
    // The static copy of object 3 gets no body, so its force has nothing to act on.
    def.objects[4].flag = OBJ_FLAG_STATIC;
    build();
    get_match_rules()->gravity[0] = 0.5f;
    get_match_rules()->gravity[2] = -3.25f;
    testing::internal::CaptureStderr();
    apply_world_rules();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unusable force"), std::string::npos);
    dVector3 g;
    dWorldGetGravity(get_ode_world(), g);
    // Exact comparison holds because 0.5 and -3.25 are exact in single precision.
    EXPECT_EQ(g[0], 0.5);
    EXPECT_EQ(g[2], -3.25);
    for (int p = 0; p < 4; p++) {
        SCOPED_TRACE(p);
        const dReal* f = dBodyGetForce(player_get(p)->bodies[BODY_R_PECS]);
        EXPECT_EQ(f[0], 1.0);
        EXPECT_EQ(f[1], p % 2 == 0 ? -2.0 : 2.0);  // fighter 0 and its ghost are mirrored
        EXPECT_EQ(f[2], 3.0);
        EXPECT_EQ(dBodyGetForce(player_get(p)->bodies[BODY_L_PECS])[0], 0.0);
    }
    EXPECT_EQ(dBodyGetForce(env_obj_get(3)->body)[2], 5.0);
    EXPECT_EQ(env_obj_get(4)->body, nullptr);
}

TEST_F(PhysicsTest, HingeStopsRefusedAsTheEngineShould)
{
    build();
    dJointID h = player_get(0)->hinges[JOINT_R_KNEE];
    struct Row {
        double lo, hi;  // stops before
        bool set_lo;
        double value;
        int rc;
        double lo_after, hi_after;
    } rows[] = {
        {-1, 1, true, 0.5, 0, 0.5, 1},     {-1, 1, true, 1.0, 0, 1.0, 1}, {-1, 1, true, 1.5, 2, -1, 1},
        {-1, 1, false, -0.5, 0, -1, -0.5}, {-1, 1, false, -1, 0, -1, -1}, {-1, 1, false, -2, 2, -1, 1},
        {-1, 1, true, NAN, 2, -1, 1},      {-1, 1, false, NAN, 2, -1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << (r.set_lo ? "lo " : "hi ") << r.value);
        // Lo is first opened to minus infinity so that hi can be set without crossing the old lo;
        // then lo is set, so every row starts from lo -1 and hi 1.
        dJointSetHingeParam(h, dParamLoStop, -dInfinity);
        dJointSetHingeParam(h, dParamHiStop, r.hi);
        dJointSetHingeParam(h, dParamLoStop, r.lo);
        // Lo may rise to equal hi and hi may fall to equal lo. Crossing the other stop or passing
        // NaN returns 2 and leaves both stops unchanged.
        EXPECT_EQ(r.set_lo ? hinge_set_lo_stop(h, r.value) : hinge_set_hi_stop(h, r.value), r.rc);
        EXPECT_EQ(dJointGetHingeParam(h, dParamLoStop), r.lo_after);
        EXPECT_EQ(dJointGetHingeParam(h, dParamHiStop), r.hi_after);
    }
    // A null hinge returns 1, a different code from a refused value.
    EXPECT_EQ(hinge_set_lo_stop(nullptr, 0), 1);
    EXPECT_EQ(hinge_set_hi_stop(nullptr, 0), 1);
}

TEST(PhysicsChecks, MassUsable)
{
    struct Row {
        const char* name;
        int shape;
        double amount;
        double sides[3];
        bool total;
        int rc;
    } rows[] = {
        {"box", SHAPE_BOX, 2.0, {1, 2, 3}, true, 0},
        {"zero mass", SHAPE_BOX, 0.0, {1, 1, 1}, true, 2},
        {"negative density", SHAPE_SPHERE, -1.0, {1, 0, 0}, false, 2},
        {"flat box", SHAPE_BOX, 1.0, {1, 0, 1}, false, 2},
        {"zero radius", SHAPE_SPHERE, 1.0, {0, 0, 0}, true, 2},
        {"nan side", SHAPE_CYLINDER, 1.0, {NAN, 1, 0}, true, 2},
        {"capsule without length", SHAPE_CYLINDER, 1.0, {0.1, 0, 0}, true, 0},
        {"unknown shape", 7, 1.0, {1, 1, 1}, true, 2},
        {"infinite mass", SHAPE_BOX, INFINITY, {1, 1, 1}, true, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dMass m;
        // total picks mass_from_total; otherwise the amount is a density. Code 2 means refused,
        // and m is then filled with PHYSICS_SAFE_MASS so it stays usable. A capsule with zero
        // length is accepted.
        const int rc = r.total ? mass_from_total(&m, r.shape, r.amount, r.sides)
                               : mass_from_density(&m, r.shape, r.amount, r.sides);
        EXPECT_EQ(rc, r.rc);
        EXPECT_TRUE(mass_is_usable(&m));
        if (rc == 2) {
            EXPECT_DOUBLE_EQ(m.mass, PHYSICS_SAFE_MASS);
        }
        if (rc == 0 && r.total) {
            EXPECT_DOUBLE_EQ(m.mass, r.amount);
        }
    }
    dMass bad;
    dMassSetZero(&bad);
    EXPECT_FALSE(mass_is_usable(&bad));
    // Zero mass and a null pointer both count as unusable.
    EXPECT_FALSE(mass_is_usable(nullptr));
    dMass off;
    dMassSetSphereTotal(&off, 1.0, 0.1);
    off.c[0] = 10.0;  // a centre far outside a small inertia
    EXPECT_FALSE(mass_is_usable(&off));
}

TEST(PhysicsChecks, EngineMessagesComeAsOneLine)
{
    install_ode_message_handlers();
    dMass bad;
    dMassSetZero(&bad);
    testing::internal::CaptureStderr();
    // With the handler installed, ODE's zero-mass complaint arrives on stderr as one line starting
    // "ODE message " and ending in its only newline.
    EXPECT_EQ(dMassCheck(&bad), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("ODE message ", 0), 0u) << err;
    EXPECT_NE(err.find("mass must be > 0"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

TEST(PhysicsNames, MotorStatesAndParts)
{
    struct Row {
        int value;
        const char* motor;
        const char* part;
    } rows[] = {
        {-2, "NO_SUCH_MOTOR_STATE", "NONE"},
        {-1, "NO_SUCH_MOTOR_STATE", "GROUND"},
        {0, "MOTOR_NONE", "HEAD"},
        {4, "MOTOR_RELAX", "THORAX"},
        {5, "NO_SUCH_MOTOR_STATE", "R_PECS"},
        {20, "NO_SUCH_MOTOR_STATE", "L_FOOT"},
        {21, "NO_SUCH_MOTOR_STATE", "NECK"},
        {40, "NO_SUCH_MOTOR_STATE", "L_ANCHOR"},
        {41, "NO_SUCH_MOTOR_STATE", "NONE"},
    };
    // In these rows motor names exist for 0 and 4, and part names run from -1 GROUND through 40
    // L_ANCHOR, with bodies up to 20 and joints from 21. Anything outside gives NONE or
    // NO_SUCH_MOTOR_STATE.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_STREQ(motor_state_name(r.value), r.motor);
        EXPECT_STREQ(part_name(r.value), r.part);
    }
}

}  // namespace
