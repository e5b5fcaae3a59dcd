// Scripts reading and changing the environment objects of the test arena
// (object 0 a static box, 1 a ball on a hinge, 3 a loose capsule; 2 is free) and reading
// the blood drops, checked against the definition, the live objects, their
// ghost copies and the engine. Also every message of the fighter and object
// functions, and a sweep of both families with indices and numbers no script
// should send.

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <ode/ode.h>

#include "script/lua_local.h"
#include "tests/script/lua_fight_fixture.h"

namespace {

class LuaObjects : public LuaFightTest {
protected:
    void SetUp() override
    {
        LuaFightTest::SetUp();
        // SetUp runs before every test, so each test starts its own fight from arena.vkm rather
        // than seeing positions, masses or flags that an earlier test changed.
        start_running_fight("arena.vkm", 0);
    }

    // Returns a pointer into the world definition's object array without a bounds check, so the
    // tests pass only indices of objects the arena defines (0, 1 and 3). It is the definition the
    // script setters write to, which lets each test compare it with the live and ghost copies.
    static EnvObjDef* def(int n) { return &get_world_def()->objects[n]; }
};

TEST_F(LuaObjects, PositionsReachTheDefinitionBothCopiesAndTheEngine)
{
    // The engine position is read first, and the script result must equal it exactly, so
    // get_obj_pos has to hand back the geom's own values without any rounding.
    const dReal* at = dGeomGetPosition(env_obj_get(1)->geom);
    ASSERT_EQ("", run("x, y, z = get_obj_pos(1)"));
    EXPECT_EQ(at[0], number("x"));
    EXPECT_EQ(at[1], number("y"));
    EXPECT_EQ(at[2], number("z"));

    // Object 0 is static and object 1 has a body. The same setter must reach the definition, the
    // live object, the ghost object and both geoms for each kind.
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        ASSERT_EQ("", run("set_obj_pos(" + std::to_string(n) + ", 1.1, -2, 0.75)"));
        // 1.1 is expected as (double)1.1f because the value is narrowed to single precision on the
        // way in: 1.1f widens to about 1.10000002, so a plain 1.1 would not match. -2 and 0.75 are
        // exact in single precision and come through unchanged.
        const double want[3] = {(double)1.1f, -2.0, 0.75};
        const EnvObj* copies[2] = {env_obj_get(n), env_obj_ghost_get(n)};
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(want[k], def(n)->pos[k]) << k;
            for (const EnvObj* o : copies) {
                EXPECT_EQ(want[k], o->pos[k]) << k;
                EXPECT_EQ(want[k], dGeomGetPosition(o->geom)[k]) << k;
            }
        }
    }
    // A place the engine cannot hold is brought into the world's range.
    // 1e300 is infinite in single precision and counts as no number.
    ASSERT_EQ("", run("set_obj_pos(3, 0/0, 1e20, -1e300)"));
    // Each coordinate is checked in a different copy. NaN x gives 0 in the definition, 1e20 y is
    // clamped to 10000 in the live geom, and -1e300 becomes a single-precision infinity, is
    // treated as no number and gives 0 in the ghost geom.
    EXPECT_EQ(0.0, def(3)->pos[0]);
    EXPECT_EQ(10000.0, dGeomGetPosition(env_obj_get(3)->geom)[1]);
    EXPECT_EQ(0.0, dGeomGetPosition(env_obj_ghost_get(3)->geom)[2]);
}

TEST_F(LuaObjects, RotationsAreRadiansAndTheTableHasSixteenKeys)
{
    // The table holds the engine's twelve-value dMatrix3 in keys 1 to 12 and a fixed 0 0 0 1 row
    // in keys 13 to 16, which makes 16 entries with nothing at key 0.
    ASSERT_EQ("", run("r = get_obj_rot(0)"));
    EXPECT_EQ("16", eval("#r"));
    const dReal* rot = dGeomGetRotation(env_obj_get(0)->geom);
    // Lua keys start at 1, so engine element k is read from r[k + 1].
    for (int k = 0; k < 12; k++)
        EXPECT_EQ(rot[k], number("r[" + std::to_string(k + 1) + "]")) << k;
    EXPECT_EQ("0 0 0 1", eval("r[13] .. ' ' .. r[14] .. ' ' .. r[15] .. ' ' .. r[16]"));
    EXPECT_EQ("nil", eval("r[0]"));

    // The angles are Euler angles in radians. Like positions, they pass through single precision,
    // so 0.5 survives exactly and is still written as (double)0.5f.
    ASSERT_EQ("", run("set_obj_rot(1, 0.5, 0, -1.25)"));
    dMatrix3 want;
    // The expected matrix is built from the same narrowed angles, so exact equality holds only if
    // the setter builds its rotation from those values too.
    rotation_from_euler(want, (double)0.5f, 0.0, -1.25);
    for (const EnvObj* o : {env_obj_get(1), env_obj_ghost_get(1)}) {
        EXPECT_EQ((double)0.5f, o->rot[0]);
        EXPECT_EQ(-1.25, o->rot[2]);
        for (int k = 0; k < 12; k++)
            EXPECT_EQ(want[k], dGeomGetRotation(o->geom)[k]) << k;
    }
    // The definition keeps the angles themselves, not the matrix.
    EXPECT_EQ((double)0.5f, def(1)->rot[0]);
}

TEST_F(LuaObjects, SidesByShapeWithZeroRefusedAndNegativeTaken)
{
    // Sides read differently by shape. The box gives three lengths, the ball gives its radius
    // followed by two zeros, and the capsule gives its radius and length followed by a zero.
    struct Row {
        int object;
        const char* sides;
    } reads[] = {{0, "2 1 0.2"}, {1, "0.4 0 0"}, {3, "0.25 1.5 0"}};
    for (const Row& row : reads) {
        SCOPED_TRACE(row.object);
        ASSERT_EQ("", run("a, b, c = get_obj_sides(" + std::to_string(row.object) + ")"));
        // Compared in single precision: the mod gives the sides in text.
        EXPECT_EQ(row.sides, eval("string.format('%g %g %g', a, b, c)"));
    }

    // The sides are captured before the refused calls so the test can show that a refused call
    // leaves the object unchanged.
    const std::string before = eval("string.format('%g %g %g', get_obj_sides(0))");
    EXPECT_EQ("This function cannot take in 0 values", err_of("set_obj_sides(0, 1, 0, 1)"));
    // 1e-50 is no zero, but it is once narrowed to single precision.
    EXPECT_EQ("This function cannot take in 0 values", err_of("set_obj_sides(0, 1, 1e-50, 1)"));
    EXPECT_EQ(before, eval("string.format('%g %g %g', get_obj_sides(0))"));

    // A negative side is taken; the engine, which would stop on it, gets the safe size instead.
    ASSERT_EQ("", run("set_obj_sides(0, 1, -1, 1.5)"));
    // The stored side stays -1 in both copies, while the box geom gets 1, PHYSICS_SAFE_SIZE and
    // 1.5.
    for (const EnvObj* o : {env_obj_get(0), env_obj_ghost_get(0)}) {
        EXPECT_EQ(-1.0, o->sides[1]);
        dVector3 len;
        dGeomBoxGetLengths(o->geom, len);
        EXPECT_EQ(1.0, len[0]);
        EXPECT_EQ(PHYSICS_SAFE_SIZE, len[1]);
        EXPECT_EQ(1.5, len[2]);
    }
    EXPECT_EQ(-1.0, def(0)->sides[1]);

    // Both calls run in one chunk. The ball uses only the first side as its radius, and the
    // capsule getter reads back 0 as its third side even though the definition stores the 9 it was
    // given.
    ASSERT_EQ("", run("set_obj_sides(1, 0.5, 7, 8) set_obj_sides(3, 0.125, 2, 9)"));
    // The radius is checked on the ghost geom, which shows that the ghost copy gets the new size
    // as well.
    EXPECT_EQ(0.5, dGeomSphereGetRadius(env_obj_ghost_get(1)->geom));
    EXPECT_EQ("0.5 0 0", eval("string.format('%g %g %g', get_obj_sides(1))"));
    EXPECT_EQ("0.125 2 0", eval("string.format('%g %g %g', get_obj_sides(3))"));
    EXPECT_EQ(9.0, def(3)->sides[2]);
}

TEST_F(LuaObjects, MassOnlyForObjectsWithABody)
{
    // Object 0 has no body, so its mass reads 0. Setting it raises no error, but the definition
    // mass stays at 5 and the reading stays 0.
    EXPECT_EQ("0", eval("get_obj_mass(0)"));
    ASSERT_EQ("", run("set_obj_mass(0, 9)"));
    EXPECT_EQ(5.0, def(0)->mass);
    EXPECT_EQ("0", eval("get_obj_mass(0)"));

    ASSERT_EQ("", run("set_obj_mass(3, 2.5)"));
    EXPECT_EQ(2.5, def(3)->mass);
    for (const EnvObj* o : {env_obj_get(3), env_obj_ghost_get(3)}) {
        dMass m;
        dBodyGetMass(o->body, &m);
        // The engine's mass is compared with gtest's few-ulp tolerance, while the object's stored
        // mass field must match 2.5 exactly.
        EXPECT_DOUBLE_EQ(2.5, m.mass);
        EXPECT_EQ(2.5, o->mass);
    }
    EXPECT_DOUBLE_EQ(2.5, number("get_obj_mass(3)"));
    // A mass the engine cannot take never reaches it.
    ASSERT_EQ("", run("set_obj_mass(3, 0/0) set_obj_mass(1, -3)"));
    // NaN on the capsule and a negative mass on the ball are taken without error. The test only
    // requires that each body still reports a mass above zero afterwards.
    EXPECT_LT(0.0, number("get_obj_mass(3)"));
    EXPECT_LT(0.0, number("get_obj_mass(1)"));
}

TEST_F(LuaObjects, BounceFlagVisibilityColourAndForce)
{
    // friction_set is cleared first so the test can see set_obj_bounce raise it to 1.
    get_world_def()->friction_set = 0;
    ASSERT_EQ("", run("set_obj_bounce(3, 0.75)"));
    EXPECT_EQ(1, get_world_def()->friction_set);
    EXPECT_EQ(0.75, def(3)->bounce);
    for (const EnvObj* o : {env_obj_get(3), env_obj_ghost_get(3)}) {
        EXPECT_EQ(0.75, o->bounce);
        // The geom's user data is a GeomOwner with its own bounce field, and the setter updates it
        // in both copies along with the object fields.
        EXPECT_EQ(0.75, ((const GeomOwner*)dGeomGetData(o->geom))->bounce);
    }
    EXPECT_EQ("0.75", eval("get_obj_bounce(3)"));

    // The ghost's flag is recorded before the call because set_obj_flag changes the definition and
    // the live object but must leave the ghost's flag as it was.
    const int ghost_flag = env_obj_ghost_get(1)->flag;
    ASSERT_EQ("", run("set_obj_flag(1, 64)"));
    EXPECT_EQ(64, def(1)->flag);
    EXPECT_EQ(64, env_obj_get(1)->flag);
    EXPECT_EQ(ghost_flag, env_obj_ghost_get(1)->flag);
    EXPECT_EQ("64", eval("get_obj_flag(1)"));

    // Visibility is truncated to an integer: 0.9 becomes 0 in all three copies, and 2.5 reads back
    // as 2.
    ASSERT_EQ("", run("set_obj_vis(1, 0.9)"));
    EXPECT_EQ(0, def(1)->visible);
    EXPECT_EQ(0, env_obj_get(1)->visible);
    EXPECT_EQ(0, env_obj_ghost_get(1)->visible);
    ASSERT_EQ("", run("set_obj_vis(1, 2.5)"));
    EXPECT_EQ("2", eval("get_obj_vis(1)"));

    ASSERT_EQ("", run("set_obj_color(0, 0.1, 0.2, 0.3, 0.4)"));
    // Colours are stored in single precision, so they are compared with float literals rather than
    // doubles.
    const float want[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(want[k], def(0)->color[k]) << k;
        EXPECT_EQ(want[k], env_obj_get(0)->color[k]) << k;
        EXPECT_EQ(want[k], env_obj_ghost_get(0)->color[k]) << k;
    }

    // Object 3 has a body, so its force reaches the definition, the ghost field and the live body.
    // Object 0 has no body, and its force is checked only in the live object's field.
    ASSERT_EQ("", run("set_obj_force(3, 1, -2, 3.5) set_obj_force(0, 4, 5, 6)"));
    const float force[3] = {1, -2, 3.5f};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(force[k], def(3)->force[k]) << k;
        EXPECT_EQ(force[k], env_obj_ghost_get(3)->force[k]) << k;
        // dBodyGetForce returns dReal values, so the float is widened before the comparison.
        EXPECT_EQ((double)force[k], dBodyGetForce(env_obj_get(3)->body)[k]) << k;
    }
    EXPECT_EQ(6.0f, env_obj_get(0)->force[2]);
}

TEST_F(LuaObjects, VelocitiesOfStaticAndMovingObjects)
{
    // Each list must hold exactly three values, and for the static box all of them are zero.
    ASSERT_EQ("", run("a = {get_obj_linear_vel(0)} b = {get_obj_angular_vel(0)}"));
    EXPECT_EQ("3 0 0 0", eval("#a .. ' ' .. a[1] .. ' ' .. a[2] .. ' ' .. a[3]"));
    EXPECT_EQ("3 0 0 0", eval("#b .. ' ' .. b[1] .. ' ' .. b[2] .. ' ' .. b[3]"));
    // The velocities are set straight on the engine body, so the getters must read the body rather
    // than any stored copy.
    dBodySetLinearVel(env_obj_get(3)->body, 0.5, -1, 2);
    dBodySetAngularVel(env_obj_get(3)->body, 3, 0.25, -4);
    EXPECT_EQ("0.5 -1 2", eval("string.format('%g %g %g', get_obj_linear_vel(3))"));
    EXPECT_EQ("3 0.25 -4", eval("string.format('%g %g %g', get_obj_angular_vel(3))"));
}

TEST_F(LuaObjects, BloodDropsFromKeyZero)
{
    // get_num_blood_particles reports 256. Giving every drop a life of 0 makes none of them
    // active, so the active table is empty and next() returns nil.
    EXPECT_EQ("256", eval("get_num_blood_particles()"));
    for (int i = 0; i < MAX_BLOOD_DROPS; i++)
        blood_drop_get(i)->life = 0;
    EXPECT_EQ("nil", eval("next(get_active_bloods())"));

    // Only drops 3 and 7 get a life. The active table lists their indices from key 0, giving t[0]
    // = 3, t[1] = 7 and t[2] = nil, and get_blood_age reports each drop's life.
    BloodDrop* a = blood_drop_get(3);
    BloodDrop* b = blood_drop_get(7);
    a->life = 12;
    b->life = 1;
    b->radius = 0.1f;
    dGeomSetPosition(b->geom, 0.5, -0.25, 0.2);
    dBodySetLinearVel(b->body, 1, 2, -3);
    ASSERT_EQ("", run("t = get_active_bloods()"));
    EXPECT_EQ("3 7 nil", eval("tostring(t[0]) .. ' ' .. tostring(t[1]) .. ' ' .. tostring(t[2])"));
    EXPECT_EQ("12 1", eval("get_blood_age(3) .. ' ' .. get_blood_age(7)"));
    // A drop resting on z = 0.2 with radius 0.1 reports z = 0.2.
    ASSERT_EQ("", run("x, y, z = get_blood_pos(7)"));
    EXPECT_EQ(0.5, number("x"));
    EXPECT_EQ(-0.25, number("y"));
    EXPECT_EQ(0.2, number("z"));
    a->radius = 0.025f;
    dGeomSetPosition(a->geom, 0, 0, 1);
    // The reported z is the geom z minus (0.1 - radius). With radius 0.025 and z = 1 this gives 1
    // - 0.075 = 0.925, computed from the float difference. Drop 7, with radius 0.1, has no offset.
    EXPECT_EQ(1.0 - (double)(0.1f - 0.025f), number("select(3, get_blood_pos(3))"));
    EXPECT_EQ("1 2 -3", eval("string.format('%g %g %g', get_blood_vel(7))"));
    EXPECT_EQ((double)0.025f, number("get_blood_radius(3)"));
    a->life = 0;
    b->life = 0;
}

// Every message of the fighter and object functions as the call raises it and the chat shows it.
struct MessageRow {
    const char* call;
    const char* error;
};

// Each function is first called with too few arguments, which gives its usage line, and then with
// indices out of range. The rows show two players (2 and -1 are refused), joints 0 to 19 (20 is
// refused), bodies 0 to 20 (21 is refused), hand ids 10 and 13 refused, object slots below 128
// with 127 and 2 in range but empty, and blood drops below 256. set_joint_state(2, 20, 9) shows
// that the player index is checked before the joint and the state.
const MessageRow message_rows[] = {
    {"set_joint_state(0, 0)", "Usage: set_joint_state(integer player_index, integer joint_index, integer joint_state)"},
    {"set_joint_state(2, 0, 1)", "player index out of range"},
    {"set_joint_state(2, 20, 9)", "player index out of range"},
    {"set_joint_state(0, 20, 1)", "joint index out of range"},
    {"set_joint_state(0, 0, 0)", "invalid joint state"},
    {"set_joint_state(0, 0, 5)", "invalid joint state"},
    {"set_player_relax()", "Usage: set_player_relax(integer player_index)"},
    {"set_player_relax(-1)", "player index out of range"},
    {"get_joint_fracture(0)", "Usage: bool fractured = get_joint_fracture(integer player_index, integer joint_index)"},
    {"get_joint_fracture(0, -1)", "joint index out of range"},
    {"get_joint_dismember(1)",
     "Usage: bool dismembered = get_joint_dismember(integer player_index, integer joint_index)"},
    {"get_joint_dismember(2, 0)", "player index out of range"},
    {"fracture_joint(0)", "Usage: fracture_joint(integer player_index, integer joint_index)"},
    {"fracture_joint(0, 20)", "joint index out of range"},
    {"dismember_joint(0)", "Usage: dismember_joint(integer player_index, integer joint_index)"},
    {"dismember_joint(-1, 0)", "player index out of range"},
    {"get_joint_pos(0)", "Usage: x, y, z = get_joint_pos(integer player_index, integer joint_index)"},
    {"get_joint_pos(0, 20)", "joint index out of range"},
    {"get_joint_pos2(0)", "Usage: get_joint_pos2(integer player_index, integer joint_index)"},
    {"get_joint_pos2(2, 0)", "player index out of range"},
    {"get_joint_radius()", "Usage: get_joint_radius(integer player_index, integer joint_index)"},
    {"get_joint_radius(0, 20)", "joint index out of range"},
    {"set_joint_radius(0)", "Usage: set_joint_radius(integer player_index, integer joint_index, number radius)"},
    {"set_joint_radius(0, 20, 1)", "joint index out of range"},
    {"set_joint_radius(0, 0, 0)", "invalid radius"},
    {"set_joint_radius(0, 0, -0.5)", "invalid radius"},
    {"set_joint_radius(0, 0, 1e-50)", "invalid radius"},
    {"set_joint_radius(0, 0, 0/0)", "invalid radius"},
    {"set_joint_pos(0, 0, 1, 1)",
     "Usage: set_joint_pos(integer player_index, integer joint_index, number x, number y, number z)"},
    {"set_joint_pos(0, 20, 1, 1, 1)", "joint index out of range"},
    {"set_body_pos(0, 0, 1, 1)",
     "Usage: set_body_pos(integer player_index, integer body_index, number x, number y, number z)"},
    {"set_body_pos(2, 0, 1, 1, 1)", "player index out of range"},
    {"set_body_pos(0, 21, 1, 1, 1)", "body index out of range"},
    {"set_body_sides(0, 0, 1, 1)",
     "Usage: set_body_sides(integer player_index, integer body_index, number x, number y, number z)"},
    {"set_body_sides(0, -1, 1, 1, 1)", "body index out of range"},
    {"set_body_rotation(0, 0, 1, 1)",
     "Usage: set_body_rotation(integer player_index, integer body_index, number x, number y, number z)"},
    {"set_body_rotation(0, 21, 1, 1, 1)", "body index out of range"},
    {"set_body_force(0, 0, 1, 1)",
     "Usage, set_body_force( integer player, integer bodypart, number x, number y, number z )"},
    {"set_body_force(2, 0, 1, 1, 1)", "player index out of range"},
    {"set_body_force(0, 21, 1, 1, 1)", "body index out of range"},
    {"set_body_torque(0, 0, 1, 1)",
     "Usage, set_body_torque( integer player, integer bodypart, number x, number y, number z )"},
    {"set_body_torque(-1, 0, 1, 1, 1)", "player index out of range"},
    {"set_body_torque(0, -1, 1, 1, 1)", "body index out of range"},
    {"get_body_linear_vel(0)", "Usage: x, y, z = get_body_linear_vel( integer player, integer bodypart )"},
    {"get_body_linear_vel(2, 0)", "player index out of range"},
    {"get_body_linear_vel(0, 21)", "body index out of range"},
    {"get_body_angular_vel(0)", "Usage: x, y, z = get_body_angular_vel( integer player, integer bodypart )"},
    {"get_body_angular_vel(2^31, 0)", "player index out of range"},
    {"get_body_angular_vel(0, 2^31)", "body index out of range"},
    {"set_grip_info(0, 11)", "Usage: set_grip_info( integer player_index, integer hand_id, integer grip_state)"},
    {"set_grip_info(0, 13, 1)", "invalid hand id"},
    // The hand is checked before the other arguments are even read.
    {"set_grip_info('x', 13, {})", "invalid hand id"},
    {"get_grip_lock(0)", "Usage: get_grip_lock(integer player_index, integer hand_id)"},
    {"get_grip_lock(2, 10)", "player index out of range"},
    {"get_grip_lock(0, 10)", "invalid hand id"},
    {"get_player_info()", "Usage: get_player_info(integer player_index)"},
    {"get_player_info(2)", "player index out of range"},
    {"set_score(0)", "Usage: set_score(integer player_index, float score)"},
    {"set_score(2, 1)", "player index out of range"},
    {"get_score()", "Usage: get_score(integer player_index)"},
    {"get_score(-1)", "player index out of range"},
    {"set_dq()", "Usage: set_dq(integer player_index)"},
    {"set_dq(2)", "player index out of range"},
    {"draw_ground_impact()", "Usage: draw_ground_impact(integer player_index)"},
    {"draw_ground_impact(2)", "player index out of range"},
    {"select_player()", "Usage: select_player(integer player)"},
    {"disable_player_select()", "Usage: disable_player_pick(number whichplayer)"},
    {"disable_player_select(0, 1)", "Usage: disable_player_pick(number whichplayer)"},
    {"set_ghost()", "Usage: set_ghost(number ghost_mode[0|1|2])"},
    {"set_rpg(0, 1, 2)", "Usage: set_rpg(player, strength, speed, endurance, x, y, z)"},
    {"set_rpg(2, 1, 2, 3, 4, 5, 6)", "player index out of range"},
    {"get_rpg_info()", "Usage: get_rpg_info(integer player)"},
    {"get_rpg_info(2)", "player index out of range"},
    {"get_bet_info()", "Usage: get_bet_info(integer player)"},
    {"get_bet_info(2)", "player index out of range"},
    {"get_bet_info(-1)", "player index out of range"},

    {"get_obj_pos()", "Usage: x, y, z = get_obj_pos(object_index)"},
    {"get_obj_pos(128)", "index out of range"},
    {"get_obj_pos(-1)", "index out of range"},
    {"get_obj_pos(2)", "Environment object does not exist"},
    {"set_obj_pos(0, 1, 1)", "Usage: set_obj_pos(object_index, x, y, z)"},
    {"set_obj_pos(127, 1, 1, 1)", "Environment object does not exist"},
    {"get_obj_rot()", "Usage: rot_table[16] = get_obj_rot(object_index)"},
    {"get_obj_rot(2^31)", "index out of range"},
    {"set_obj_rot(0, 1, 1)", "Usage: set_obj_rot(object_index, anglex, angley, anglez)"},
    {"set_obj_rot(0/0, 1, 1, 1)", "index out of range"},
    {"get_obj_sides()", "Usage: side1, side2, side3 = get_obj_sides(object_index)"},
    {"get_obj_sides(200)", "index out of range"},
    {"set_obj_sides(0, 1, 1)", "Usage: set_obj_sides(object_index, side1, side2, side3)"},
    {"set_obj_sides(9, 1, 0, 1)", "Environment object does not exist"},
    {"set_obj_sides(0, 0, 1, 1)", "This function cannot take in 0 values"},
    {"get_obj_mass()", "Usage: mass = get_obj_mass(object_index)"},
    {"get_obj_mass(2)", "Environment object does not exist"},
    {"set_obj_mass(0)", "Usage: set_obj_mass(object_index, mass)"},
    {"set_obj_mass(128, 1)", "index out of range"},
    {"get_obj_bounce()", "Usage: bounce = get_obj_bounce(object_index)"},
    {"get_obj_bounce(4)", "Environment object does not exist"},
    {"set_obj_bounce(0)", "Usage: set_obj_bounce(object_index, bouncyness)"},
    {"set_obj_bounce(-5, 1)", "index out of range"},
    {"get_obj_flag()", "Usage: flag = get_obj_flag(object_index)"},
    {"get_obj_flag(128)", "index out of range"},
    {"set_obj_flag(0)", "Usage: set_obj_flag(object_index, flag)"},
    {"set_obj_flag(2, 0)", "Environment object does not exist"},
    {"get_obj_vis()", "Usage: visibility = get_obj_vis(object_index)"},
    {"get_obj_vis(2)", "Environment object does not exist"},
    {"set_obj_vis(0)", "Usage: set_obj_vis(object_index, visibility)"},
    {"set_obj_vis(128, 1)", "index out of range"},
    {"set_obj_color(0, 1, 1, 1)", "Usage: set_obj_color(object_index, r, g, b, a)"},
    {"set_obj_color(2, 1, 1, 1, 1)", "Environment object does not exist"},
    {"set_obj_force(0, 1, 1)", "Usage: set_obj_force(object_index, forcex, forcey, forcez)"},
    {"set_obj_force(128, 1, 1, 1)", "index out of range"},
    {"get_obj_linear_vel()", "Usage: x, y, z = get_obj_lvel(object_index)"},
    {"get_obj_linear_vel(2)", "Environment object does not exist"},
    {"get_obj_angular_vel()", "Usage: x, y, z = get_obj_avel(object_index)"},
    {"get_obj_angular_vel(128)", "index out of range"},
    {"get_blood_pos()", "Usage: x,y,z = get_blood_pos(integer blood_index)"},
    {"get_blood_pos(256)", "blood index out of range"},
    {"get_blood_vel()", "Usage: x,y,z = get_blood_vel(integer blood_index)"},
    {"get_blood_vel(-1)", "blood index out of range"},
    {"get_blood_radius()", "Usage: radius = get_blood_radius(integer blood_index)"},
    {"get_blood_radius(2^31)", "blood index out of range"},
    {"get_blood_age()", "Usage: age = get_blood_age(integer blood_index)"},
    {"get_blood_age(256)", "blood index out of range"},
};

TEST_F(LuaObjects, EveryMessageOfTheFighterAndObjectFunctions)
{
    // The console hook counts every line offered to it. The messages must reach the chat without
    // passing through that hook, so offered must still be 0 at the end.
    ASSERT_EQ("", run("offered = 0 set_event_hook('console', function() offered = offered + 1 end)"));
    for (const MessageRow& row : message_rows) {
        SCOPED_TRACE(row.call);
        // chatlog_init is called before each row so the one chat line counted belongs to that
        // row's call.
        chatlog_init();
        EXPECT_EQ(row.error, err_of(row.call));
        // The message must appear exactly once, and the chat must hold no other line.
        EXPECT_EQ(1, chat_count(row.error)) << testing::PrintToString(chat_lines());
        EXPECT_EQ(1u, chat_lines().size());
    }
    EXPECT_EQ("0", eval("offered"));
    // Arguments of the wrong type fail as the Lua library fails them, and nothing reaches the chat.
    chatlog_init();
    // A wrong type raises the standard Lua library argument error instead of a usage message.
    EXPECT_EQ("bad argument #3 to 'set_obj_pos' (number expected, got string)", err_of("set_obj_pos(0, 1, 'x', 1)"));
    // The radius is required although the usage counts only two arguments.
    EXPECT_EQ("bad argument #3 to 'set_joint_radius' (number expected, got no value)",
              err_of("set_joint_radius(0, 1)"));
    EXPECT_EQ(0u, chat_lines().size());
}

// Every function of both families called with indices -1, the size of each table, 2^31, NaN and a
// string in each argument place (the others 1), then alone: only the messages above and the Lua
// library's own argument errors come out, and the world still steps afterwards.
TEST_F(LuaObjects, SweepOfBadIndicesAndNumbers)
{
    // The list of names is built from the API table. It takes every function containing "obj",
    // every blood function except set_blood_color, and the fighter functions named in the
    // space-padded list.
    std::string names;
    for (const LuaApiRow* row = lua_api_table(); row->name; row++) {
        const std::string name = row->name;
        // The blood colour belongs to the appearance family, swept with it.
        if (name.find("obj") != std::string::npos ||
            (name.find("blood") != std::string::npos && name != "set_blood_color") ||
            std::string(" set_joint_state set_player_relax get_joint_fracture get_joint_dismember fracture_joint "
                        "dismember_joint get_joint_pos get_joint_pos2 get_joint_radius set_joint_radius set_joint_pos "
                        "set_body_pos set_body_sides set_body_rotation set_body_force set_body_torque "
                        "get_body_linear_vel get_body_angular_vel set_grip_info get_grip_lock set_score get_score "
                        "set_dq draw_ground_impact select_player disable_player_select get_ghost set_ghost set_rpg "
                        "get_rpg_info get_bet_info ")
                    .find(" " + name + " ") != std::string::npos)
            names += "'" + name + "', ";
    }
    // The bad values are -1, the table sizes and their neighbours, 2^31, NaN and a string. For
    // each value the function is called once with the value alone and seven times with it in one
    // argument place and 1 in the others, which makes 8 calls per value. pcall collects each
    // distinct message as a key of errors.
    ASSERT_EQ("", run("names = {" + names +
                      "}\n"
                      "bad = {-1, 2, 4, 11, 12, 13, 20, 21, 128, 256, 2^31, 0/0, 'x'}\n"
                      "errors, calls = {}, 0\n"
                      "local function try(f, ...)\n"
                      "  calls = calls + 1\n"
                      "  local ok, e = pcall(f, ...)\n"
                      "  if not ok then errors[e] = true end\n"
                      "end\n"
                      "for _, name in ipairs(names) do\n"
                      "  local f = _G[name]\n"
                      "  for _, b in ipairs(bad) do\n"
                      "    try(f, b)\n"
                      "    for place = 1, 7 do\n"
                      "      local a = {1, 1, 1, 1, 1, 1, 1}\n"
                      "      a[place] = b\n"
                      "      try(f, a[1], a[2], a[3], a[4], a[5], a[6], a[7])\n"
                      "    end\n"
                      "  end\n"
                      "end\n"));
    // There are 55 functions, and 55 × 13 values × 8 calls gives 5720 calls.
    EXPECT_EQ("55", eval("#names"));
    EXPECT_EQ(std::to_string(55 * 13 * 8), eval("calls"));

    std::set<std::string> allowed;
    for (const MessageRow& row : message_rows)
        allowed.insert(row.error);
    ASSERT_EQ("", run("list = {} for e in pairs(errors) do list[#list + 1] = e end table.sort(list)"));
    // More than ten distinct messages are required, so the sweep must actually reach the checks
    // and not stop at one error.
    const int count = (int)number("#list");
    EXPECT_LT(10, count);
    for (int i = 1; i <= count; i++) {
        const std::string e = eval("list[" + std::to_string(i) + "]");
        SCOPED_TRACE(e);
        // rfind with start 0 tests for a prefix, which lets through any Lua argument error
        // whatever follows "bad argument #".
        EXPECT_TRUE(allowed.count(e) || e.rfind("bad argument #", 0) == 0);
    }
    // The sweep has no assertion of its own here. Stepping twenty frames afterwards checks that
    // the values it sent left the world able to step.
    for (int i = 0; i < 20; i++)
        step_frame(0);
}

}  // namespace
