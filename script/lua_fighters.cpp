/*
 * Lua-callable functions that read and change the fighters. Each checks its argument count, reads
 * and validates the player and joint or body indices through the shared argument helpers, then
 * either pushes values or writes. A write usually lands in two places: the world definition rows
 * (get_world_def) when the player has them, and the live physics objects when built_player returns
 * a built fighter, so either may be missing and is then skipped. Joint breaks are only marked here
 * and left for the fight step, and scores are kept on the opponent's record (score_record).
 */
#include <cmath>

#include <ode/ode.h>

#include "custom/rpg.h"
#include "net/flow.h"
#include "net/game_state.h"
#include "net/handlers.h"
#include "script/lua_local.h"
#include "script/script_hooks.h"
#include "simulation/envobj.h"
#include "simulation/fight_events.h"
#include "simulation/fighter.h"
#include "simulation/ghosts.h"
#include "simulation/grips.h"
#include "simulation/match_end.h"
#include "simulation/motors.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/sane_values.h"
#include "simulation/scoring.h"
#include "simulation/text.h"
#include "simulation/vecmath.h"
#include "simulation/world.h"

// Scripts drive the fighters: joint states, breaks, grips, body parts moved,
// resized and pushed, scores, disqualification, selection, ghosts and the
// role-playing values. This family's messages are lower-case. Every value
// that reaches the physics engine is first held to the ranges mods are held
// to (sane_values.h), because the engine ends the program on numbers it
// cannot step.

static void check_hand(lua_State* L, int hand)
{
    // Only the right and left hand body ids pass; any other value is refused with a usage error.
    if (hand != BODY_R_HAND && hand != BODY_L_HAND)
        lua_usage_error(L, "invalid hand id");
}

// Pushes three separate numbers, so callers that use it return 3 values, not a table.
static void push3(lua_State* L, const double v[3])
{
    for (int k = 0; k < 3; k++)
        lua_pushnumber(L, v[k]);
}

// The record whose injury is this player's score: the opponent's in a two-player fight; nullptr
// when the match counts more players than there are records.
static Player* score_record(int player) { return player_get(get_game_state()->num_players - 1 - player); }

// World position of the joint's sphere; zeros while the fighter is not built.
static void joint_world_pos(int player, int joint, double out[3])
{
    // Zeroed first so an unbuilt fighter, or a joint without a geom, reads as the origin.
    out[0] = out[1] = out[2] = 0;
    const Player* p = built_player(player);
    if (!p || !p->joint_geoms[joint])
        return;
    // Both outputs are filled but only the position is used; rot has room for a 3x4 rotation.
    dReal pos[3], rot[12];
    geom_transform_pose(p->joint_geoms[joint], pos, rot);
    for (int k = 0; k < 3; k++)
        out[k] = pos[k];
}

// A fractured or dismembered joint keeps its state: the request is dropped without an error.
int lua_set_joint_state(lua_State* L)
{
    if (lua_gettop(L) < 3)
        return lua_usage_error(
            L, "Usage: set_joint_state(integer player_index, integer joint_index, integer joint_state)");
    int player, joint;
    lua_player_joint_args(L, &player, &joint);
    const int state = lua_int_arg(L, 3);
    // The accepted states are the range from MOTOR_FWD to MOTOR_RELAX; anything outside it is
    // refused.
    if (state < MOTOR_FWD || state > MOTOR_RELAX)
        return lua_usage_error(L, "invalid joint state");
    if (player_get(player)->joint_records[joint].state == BREAK_INTACT)
        joint_state_set(player, joint, state);
    return 0;
}

int lua_set_player_relax(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: set_player_relax(integer player_index)");
    const int player = lua_int_arg(L, 1);
    lua_check_player(L, player);
    player_relax_all(player);
    return 0;
}

// True only on an exact match, so asking whether a dismembered joint is fractured gives false.
static int push_break_state(lua_State* L, const char* usage, int kind)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, usage);
    int player, joint;
    lua_player_joint_args(L, &player, &joint);
    lua_pushboolean(L, player_get(player)->joint_records[joint].state == kind);
    return 1;
}

int lua_get_joint_fracture(lua_State* L)
{
    return push_break_state(L, "Usage: bool fractured = get_joint_fracture(integer player_index, integer joint_index)",
                            BREAK_FRACTURED);
}

int lua_get_joint_dismember(lua_State* L)
{
    return push_break_state(L,
                            "Usage: bool dismembered = get_joint_dismember(integer player_index, integer joint_index)",
                            BREAK_DISMEMBERED);
}

// The break waits for the fight step, which applies it with its blood, points and sound.
static int request_break(lua_State* L, const char* usage, int kind)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, usage);
    int player, joint;
    lua_player_joint_args(L, &player, &joint);
    JointRecord* jr = &player_get(player)->joint_records[joint];
    // Only an intact joint takes a mark, and a second request before the fight step overwrites the
    // first: fracture then dismember in one turn leaves a dismember mark.
    if (jr->state == BREAK_INTACT)
        jr->hit_mark = kind;
    return 0;
}

int lua_fracture_joint(lua_State* L)
{
    return request_break(L, "Usage: fracture_joint(integer player_index, integer joint_index)", BREAK_FRACTURED);
}

int lua_dismember_joint(lua_State* L)
{
    return request_break(L, "Usage: dismember_joint(integer player_index, integer joint_index)", BREAK_DISMEMBERED);
}

int lua_get_joint_pos(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: x, y, z = get_joint_pos(integer player_index, integer joint_index)");
    int player, joint;
    lua_player_joint_args(L, &player, &joint);
    double pos[3];
    joint_world_pos(player, joint, pos);
    push3(L, pos);
    return 3;
}

// Returns the same point as get_joint_pos, but as one value built by push_xyz.
int lua_get_joint_pos2(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: get_joint_pos2(integer player_index, integer joint_index)");
    int player, joint;
    lua_player_joint_args(L, &player, &joint);
    double pos[3];
    joint_world_pos(player, joint, pos);
    push_xyz(L, pos);
    return 1;
}

int lua_get_joint_radius(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: get_joint_radius(integer player_index, integer joint_index)");
    int player, joint;
    lua_player_joint_args(L, &player, &joint);
    const dGeomID sphere = fighter_joint_sphere(player, joint);
    // The radius is rounded to float precision before it is pushed; 0 when the joint has no
    // sphere.
    lua_pushnumber(L, sphere ? (double)(float)dGeomSphereGetRadius(sphere) : 0.0);
    return 1;
}

int lua_set_joint_radius(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: set_joint_radius(integer player_index, integer joint_index, number radius)");
    int player, joint;
    lua_player_joint_args(L, &player, &joint);
    double radius = lua_float(luaL_checknumber(L, 3));
    // Written so that NaN is refused too: the engine aborts on a sphere of no size.
    if (!(radius > 0.0))
        return lua_usage_error(L, "invalid radius");
    // A radius above the part-size bound is stored as the bound itself.
    radius = std::fmin(radius, sane_range(SANE_PART_SIZE)->hi);
    // The live sphere and the definition row are written independently; whichever is missing is
    // skipped.
    if (const dGeomID sphere = fighter_joint_sphere(player, joint))
        dGeomSphereSetRadius(sphere, radius);
    if (JointDef* rows = get_world_def()->joints[player])
        rows[joint].radius = (float)radius;
    MatchRules* rules = get_match_rules();
    // Any radius change renames the rules' mod to custom_creation, cut to the field's size.
    n_strncpyz(rules->mod, "custom_creation", (int)sizeof rules->mod);
    return 0;
}

int lua_set_joint_pos(lua_State* L)
{
    if (lua_gettop(L) < 5)
        return lua_usage_error(
            L, "Usage: set_joint_pos(integer player_index, integer joint_index, number x, number y, number z)");
    int player, joint;
    lua_player_joint_args(L, &player, &joint);
    double at[3];
    lua_float3_args(L, 3, at);
    // Clamped before it is stored, so the definition row and the hinge both get the same clamped
    // point.
    sane_fix_d(SANE_POSITION, at, 3);
    if (JointDef* rows = get_world_def()->joints[player]) {
        for (int k = 0; k < 3; k++)
            rows[joint].pos[k] = (float)at[k];
    }
    // With no built fighter only the definition row changes.
    Player* p = built_player(player);
    if (!p)
        return 0;
    const dGeomID t = p->joint_geoms[joint];
    const dGeomID sphere = fighter_joint_sphere(player, joint);
    if (t && sphere) {
        // The offset lies in the carrying part's own frame: turned back by the part's rotation, the
        // sphere lands on the point however the part is turned, not only while it stands upright.
        const dReal* base = dGeomGetPosition(t);
        const dReal* r = dGeomGetRotation(t);
        const double d[3] = {at[0] - base[0], at[1] - base[1], at[2] - base[2]};
        double offset[3];
        for (int k = 0; k < 3; k++)
            offset[k] = r[k] * d[0] + r[4 + k] * d[1] + r[8 + k] * d[2];
        dGeomSetPosition(sphere, offset[0], offset[1], offset[2]);
    }
    // The hinge anchor moves to the same clamped world point as the sphere.
    hinge_set_anchor_checked(p->hinges[joint], at[0], at[1], at[2], "a scripted joint");
    return 0;
}

int lua_set_body_pos(lua_State* L)
{
    if (lua_gettop(L) < 5)
        return lua_usage_error(
            L, "Usage: set_body_pos(integer player_index, integer body_index, number x, number y, number z)");
    int player, body;
    lua_player_body_args(L, &player, &body);
    double at[3];
    lua_float3_args(L, 3, at);
    sane_fix_d(SANE_POSITION, at, 3);
    if (BodyDef* rows = get_world_def()->bodies[player]) {
        for (int k = 0; k < 3; k++)
            rows[body].pos[k] = (float)at[k];
    }
    const Player* p = built_player(player);
    // Only the position changes; the body's rotation and velocities are left as they were.
    if (p && p->bodies[body])
        dBodySetPosition(p->bodies[body], at[0], at[1], at[2]);
    return 0;
}

int lua_set_body_sides(lua_State* L)
{
    if (lua_gettop(L) < 5)
        return lua_usage_error(
            L, "Usage: set_body_sides(integer player_index, integer body_index, number x, number y, number z)");
    int player, body;
    lua_player_body_args(L, &player, &body);
    double sides[3];
    lua_float3_args(L, 3, sides);
    for (int k = 0; k < 3; k++) {
        // One negative side drops the whole call without an error; a side of zero is accepted.
        if (sides[k] < 0.0)
            return 0;
    }
    // Past this size a part leaves the collision grid; the world build holds mods to it as well.
    const double most = sane_range(SANE_PART_SIZE)->hi;
    if (BodyDef* rows = get_world_def()->bodies[player]) {
        for (int k = 0; k < 3; k++)
            rows[body].sides[k] = (float)(sides[k] > most ? most : sides[k]);
    }
    body_set_alt_sides(player, body, 0);
    return 0;
}

int lua_set_body_rotation(lua_State* L)
{
    if (lua_gettop(L) < 5)
        return lua_usage_error(
            L, "Usage: set_body_rotation(integer player_index, integer body_index, number x, number y, number z)");
    int player, body;
    lua_player_body_args(L, &player, &body);
    double rot[3];
    lua_float3_args(L, 3, rot);
    BodyDef* rows = get_world_def()->bodies[player];
    // Only the definition row is written, and never for the thorax; the values are not
    // range-checked.
    if (rows && body != BODY_THORAX) {
        for (int k = 0; k < 3; k++)
            rows[body].rot[k] = (float)rot[k];
    }
    return 0;
}

int lua_set_body_force(lua_State* L)
{
    if (lua_gettop(L) < 5)
        return lua_usage_error(
            L, "Usage, set_body_force( integer player, integer bodypart, number x, number y, number z )");
    int player, body;
    lua_player_body_args(L, &player, &body);
    double f[3];
    lua_float3_args(L, 3, f);
    // Each component is held to the force range before the engine sees it.
    sane_fix_d(SANE_FORCE, f, 3);
    const Player* p = built_player(player);
    if (p && p->bodies[body])
        sane_set_force(p->bodies[body], f[0], f[1], f[2]);
    return 0;
}

int lua_set_body_torque(lua_State* L)
{
    if (lua_gettop(L) < 5)
        return lua_usage_error(
            L, "Usage, set_body_torque( integer player, integer bodypart, number x, number y, number z )");
    int player, body;
    lua_player_body_args(L, &player, &body);
    double t[3];
    lua_float3_args(L, 3, t);
    // Torque is held to the same range as force.
    sane_fix_d(SANE_FORCE, t, 3);
    const Player* p = built_player(player);
    if (p && p->bodies[body])
        dBodySetTorque(p->bodies[body], t[0], t[1], t[2]);
    return 0;
}

static int push_body_vel(lua_State* L, const char* usage, int angular)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, usage);
    int player, body;
    lua_player_body_args(L, &player, &body);
    double v[3] = {0, 0, 0};
    const Player* p = built_player(player);
    if (p && p->bodies[body]) {
        // The angular flag picks which engine velocity is copied; an unbuilt fighter reads as
        // zeros.
        const dReal* w = angular ? dBodyGetAngularVel(p->bodies[body]) : dBodyGetLinearVel(p->bodies[body]);
        for (int k = 0; k < 3; k++)
            v[k] = w[k];
    }
    push3(L, v);
    return 3;
}

int lua_get_body_linear_vel(lua_State* L)
{
    return push_body_vel(L, "Usage: x, y, z = get_body_linear_vel( integer player, integer bodypart )", 0);
}

int lua_get_body_angular_vel(lua_State* L)
{
    return push_body_vel(L, "Usage: x, y, z = get_body_angular_vel( integer player, integer bodypart )", 1);
}

int lua_set_grip_info(lua_State* L)
{
    if (lua_gettop(L) < 3)
        return lua_usage_error(L, "Usage: set_grip_info( integer player_index, integer hand_id, integer grip_state)");
    // The hand is checked before the player, so a bad hand is refused even when the player number
    // is also bad.
    const int hand = lua_int_arg(L, 2);
    check_hand(L, hand);
    const int player = lua_int_arg(L, 1);
    const int state = lua_int_arg(L, 3);
    // No message names a bad player here; a number that names no fighter changes nothing.
    if (!player_in_range(player) || (get_match_rules()->flags & RULE_FLAG_NO_GRIP))
        return 0;
    // Any non-zero state closes the grip, and zero opens it.
    player_set_grip(player, hand, state != 0 ? GRIP_CLOSED : GRIP_OPEN);
    return 0;
}

// The owner record of what the hand's grip joint holds; nullptr when it has none.
static const GeomOwner* gripped_owner(const Player* p, int hand, dJointID grip)
{
    // An environment-object grip is resolved through the object's geom; any other grip through the
    // body at the far end of the grip joint.
    if (p->grip_object[hand] != -1) {
        const EnvObj* o = env_obj_get(p->grip_object[hand]);
        return o && o->geom ? (const GeomOwner*)dGeomGetData(o->geom) : nullptr;
    }
    dBodyID other = dJointGetBody(grip, 0);
    // The hand may be either end of the grip joint, so the body taken is whichever end is not the
    // hand.
    if (other == p->bodies[hand])
        other = dJointGetBody(grip, 1);
    return other ? (const GeomOwner*)dBodyGetData(other) : nullptr;
}

int lua_get_grip_lock(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: get_grip_lock(integer player_index, integer hand_id)");
    const int player = lua_int_arg(L, 1);
    const int hand = lua_int_arg(L, 2);
    lua_check_player(L, player);
    check_hand(L, hand);
    const Player* p = built_player(player);
    const dJointID grip = p ? p->grip_joints[hand] : nullptr;
    // Without a grip joint a single -1 is returned, while a grip returns six values: player, owner
    // kind, index and the anchor's x, y, z.
    if (!grip) {
        lua_pushinteger(L, -1);
        return 1;
    }
    dVector3 anchor = {0, 0, 0, 0};
    // The anchor stays at zeros for any joint type other than a hinge.
    if (dJointGetType(grip) == dJointTypeHinge)
        dJointGetHingeAnchor(grip, anchor);
    const GeomOwner* owner = gripped_owner(p, hand, grip);
    // An object the world no longer holds is still named by its number.
    const int object = p->grip_object[hand];
    lua_pushinteger(L, owner ? owner->player_index : -1);
    // Example: grip_object 3 with no owner record found gives -1, OWNER_ENV_OBJ, 3 and the anchor.
    lua_pushinteger(L, owner ? owner->kind : object != -1 ? OWNER_ENV_OBJ : -1);
    lua_pushinteger(L, owner ? owner->index : object);
    for (int k = 0; k < 3; k++)
        lua_pushnumber(L, anchor[k]);
    return 6;
}

int lua_get_player_info(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: get_player_info(integer player_index)");
    const int player = lua_int_arg(L, 1);
    lua_check_player(L, player);
    // Unlike get_score, this reads the player's own record, so injury here is the injury this
    // fighter took.
    const Player* p = player_get(player);
    lua_newtable(L);
    lua_pushstring(L, p ? p->name : "");
    lua_setfield(L, -2, "name");
    lua_pushnumber(L, p ? p->injury : 0);
    lua_setfield(L, -2, "injury");
    lua_pushnumber(L, p ? p->score : 0);
    lua_setfield(L, -2, "score");
    lua_pushinteger(L, p ? p->num_textures : 0);
    lua_setfield(L, -2, "num_textures");
    return 1;
}

int lua_set_score(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: set_score(integer player_index, float score)");
    const int player = lua_int_arg(L, 1);
    const int score = lua_int_arg(L, 2);
    lua_check_player(L, player);
    // Two players: set_score(0, 500) writes injury 500 and score -500 to record 1, the opponent's.
    if (Player* p = score_record(player)) {
        p->injury = (float)score;
        p->score = -(float)score;
    }
    return 0;
}

int lua_get_score(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: get_score(integer player_index)");
    const int player = lua_int_arg(L, 1);
    lua_check_player(L, player);
    // Reads the same opponent record set_score writes, so the two calls pair up for each player.
    const Player* p = score_record(player);
    lua_pushinteger(L, p ? points_as_int(p->injury) : 0);
    return 1;
}

int lua_set_dq(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: set_dq(integer player_index)");
    const int player = lua_int_arg(L, 1);
    lua_check_player(L, player);
    GameState* gs = get_game_state();
    // The match state keeps markers and result slots for the first two fighters only.
    const int slot = player < NUM_FIGHTERS;
    if (slot)
        set_ground_impact_pos(player, gs->dq_pos[player]);
    player_relax_all(player);
    // Player 0 gives winner 1 and player 1 gives winner 0; for player 2 the winner reads 1 - 2 =
    // -1.
    const int winners[NUM_FIGHTERS] = {1 - player, -1};
    const int losers[NUM_FIGHTERS] = {player, -1};
    // The match is ended before the dq flag and the penalty are set on the record.
    end_match(RESULT_DQ, winners, losers);
    Player* p = player_get(player);
    p->dq = 1;
    // The penalty applies only when the rules set no positive point threshold.
    if (get_match_rules()->pointthreshold <= 0) {
        p->injury += DQ_PENALTY;
        p->score -= DQ_PENALTY;
    }
    if (slot)
        gs->losers[player] = player;
    fight_event_push_args(FIGHT_EVENT_FINISH_MATCH);
    return 0;
}

int lua_draw_ground_impact(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: draw_ground_impact(integer player_index)");
    const int player = lua_int_arg(L, 1);
    lua_check_player(L, player);
    // Every marker is cleared first, even when the fighter is not built and no new one is set.
    clear_ground_impacts();
    const Player* p = built_player(player);
    if (!p || !p->bodies[BODY_CHEST])
        return 0;
    const dReal* chest = dBodyGetPosition(p->bodies[BODY_CHEST]);
    // The marker sits under the chest: its x and y, with z at ground level 0.
    const double at[3] = {chest[0], chest[1], 0.0};
    set_ground_impact_pos(player, at);
    return 0;
}

int lua_select_player(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: select_player(integer player)");
    const int player = lua_int_arg(L, 1);
    // -1 clears both the player and the joint selection; any other number out of range is ignored.
    if (player == -1) {
        ClientState* cs = get_client_state();
        cs->selected_player = -1;
        cs->selected_joint = -1;
    } else if (player_in_range(player)) {
        select_player_and_ghost(player);
    }
    return 0;
}

int lua_disable_player_select(lua_State* L)
{
    // Exactly one argument is accepted; the number is truncated, with -1 passed as the helper's
    // second argument, and nothing happens when no handler is installed.
    if (lua_gettop(L) != 1)
        return lua_usage_error(L, "Usage: disable_player_pick(number whichplayer)");
    const int player = lua_trunc_int(luaL_checknumber(L, 1), -1);
    if (script_hooks()->set_select_disabled_player)
        script_hooks()->set_select_disabled_player(player);
    return 0;
}

int lua_get_ghost(lua_State* L)
{
    lua_pushinteger(L, get_game_state()->ghost_mode);
    return 1;
}

int lua_set_ghost(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: set_ghost(number ghost_mode[0|1|2])");
    // No type check: anything that is not a number reads as 0.
    const double mode = lua_tonumber(L, 1);
    // Only exact values 0, 1 and 2 act; 1.5 or 3 change nothing.
    if (mode == 0.0)
        ghost_off();
    else if (mode == 1.0)
        ghost_show_player(0);
    else if (mode == 2.0)
        ghost_all();
    return 0;
}

int lua_set_rpg(lua_State* L)
{
    if (lua_gettop(L) < 4)
        return lua_usage_error(L, "Usage: set_rpg(player, strength, speed, endurance, x, y, z)");
    int v[7];
    for (int k = 0; k < 7; k++)
        v[k] = lua_int_arg(L, k + 1);
    lua_check_player(L, v[0]);
    RpgStats* r = get_rpg_stats(v[0]);
    if (!r)
        return 0;
    // The fourth argument, named endurance in the usage, is stored as dm_threshold, and arguments
    // five to seven become the scales.
    r->strength = v[1];
    r->speed = v[2];
    r->dm_threshold = v[3];
    r->scale_x = v[4];
    r->scale_y = v[5];
    r->scale_z = v[6];
    return 0;
}

int lua_get_rpg_info(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: get_rpg_info(integer player)");
    const int player = lua_int_arg(L, 1);
    lua_check_player(L, player);
    const RpgStats* r = get_rpg_stats(player);
    // A fighter without stats reports a zeroed record instead of an error.
    const RpgStats none = {};
    if (!r)
        r = &none;
    lua_newtable(L);
    set_int_field(L, "x", r->scale_x);
    set_int_field(L, "y", r->scale_y);
    set_int_field(L, "z", r->scale_z);
    set_int_field(L, "speed", r->speed);
    set_int_field(L, "endurance", r->dm_threshold);
    set_int_field(L, "strength", r->strength);
    return 1;
}

int lua_get_bet_info(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: get_bet_info(integer player)");
    const int player = lua_int_arg(L, 1);
    // Only fighters 0 and 1 carry bet data; any other index, or one without a record, is refused.
    const NetFighter* f = player == 0 || player == 1 ? net_fighter_get(player) : nullptr;
    if (!f)
        return lua_usage_error(L, "player index out of range");
    lua_newtable(L);
    // The field names differ from the record: mv holds bet_total and num holds bettors.
    set_int_field(L, "mv", f->bet_total);
    set_int_field(L, "num", f->bettors);
    return 1;
}
