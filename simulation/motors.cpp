/*
 * Drives the hinge motors of built fighters and keeps the motor requests that sit beside them.
 * Each joint carries a pending request (with the frame tick it was stored on), a break record and
 * an engine hinge whose force and velocity can be read back as a motor state. Setters record
 * requests and bump the move count. joint_apply_motor turns a state into hinge parameters. Editing
 * is allowed only on intact joints while no live frame runs. A separate real-time ghost record
 * holds plain joint and grip states. ghost_copy_player copies one built fighter's grips, bodies
 * and joints onto another.
 */
#include "simulation/motors.h"

#include <cmath>
#include <cstdio>

#include "simulation/contact_ops.h"
#include "simulation/grips.h"
#include "simulation/joint_break.h"
#include "simulation/physics.h"
#include "simulation/world.h"

// A built fighter record with its hinge; nullptr for anything out of range.
static Player* fighter_joint(int player, int joint)
{
    // Yields nullptr if the fighter is not built, the joint lies outside 0..NUM_JOINTS-1, or the
    // joint has no hinge, so callers may use hinges[joint] directly.
    Player* p = built_player(player);
    if (!p || joint < 0 || joint >= NUM_JOINTS || !p->hinges[joint])
        return nullptr;
    return p;
}

// MOTOR_NONE is accepted, so storing it clears a request and state_of falls back to reading the
// hinge.
static int valid_motor_state(int state) { return state >= MOTOR_NONE && state <= MOTOR_RELAX; }

// Mods may carry anything; ODE's solver must only ever see finite motor values.
static double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

// FMax caps the force the motor may apply and Vel is its target speed; a NaN force therefore
// becomes zero force, as in a relaxed joint.
static void hinge_motor(dJointID hinge, double fmax, double vel)
{
    dJointSetHingeParam(hinge, dParamFMax, finite_or_zero(fmax));
    dJointSetHingeParam(hinge, dParamVel, finite_or_zero(vel));
}

static dGeomID joint_sphere(const Player* p, int joint)
{
    dGeomID t = p->joint_geoms[joint];
    // Only a transform geom wrapping a sphere counts; any other shape yields nullptr.
    if (!t || dGeomGetClass(t) != dGeomTransformClass)
        return nullptr;
        // The joint spheres ride in geom transforms, which the engine marks deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    dGeomID s = dGeomTransformGetGeom(t);
#pragma GCC diagnostic pop
    if (!s || dGeomGetClass(s) != dSphereClass)
        return nullptr;
    return s;
}

static void set_sphere_radius(dGeomID sphere, double r)
{
    // Null spheres and NaN, infinite or negative radii leave the geom unchanged, so callers need
    // not check the lookup.
    if (!sphere || !std::isfinite(r) || r < 0.0)
        return;
    dGeomSphereSetRadius(sphere, r);
}

// Mirrors joint_apply_motor, which drives forward with negative velocity. With strength 5 and
// velocity 0, a forward motor reads back as HOLD, not FWD.
static int derived_state(dJointID hinge)
{
    const double vel = dJointGetHingeParam(hinge, dParamVel);
    if (vel < 0.0)
        return MOTOR_FWD;
    if (vel > 0.0)
        return MOTOR_BACK;
    if (dJointGetHingeParam(hinge, dParamFMax) != 0.0)
        return MOTOR_HOLD;
    return MOTOR_RELAX;
}

static int state_of(const Player* p, int joint)
{
    // A pending request wins over whatever the hinge is currently doing.
    if (p->joint_request[joint] != MOTOR_NONE)
        return p->joint_request[joint];
    return derived_state(p->hinges[joint]);
}

int joint_state_get(int player, int joint)
{
    const Player* p = fighter_joint(player, joint);
    return p ? state_of(p, joint) : -1;
}

int player_joint_state(int player, int joint)
{
    if (!fighter_joint(player, joint))
        return -1;
    return state_of(player_get(player), joint);
}

int joint_request_get(int player, int joint)
{
    // May return MOTOR_NONE, unlike joint_state_get, which then falls back to the hinge reading.
    const Player* p = fighter_joint(player, joint);
    return p ? p->joint_request[joint] : -1;
}

static void store_request(Player* p, int joint, int state)
{
    p->joint_request[joint] = state;
    // The tick marks the frame on which the request last changed.
    p->joint_request_tick[joint] = get_client_state()->frame_tick;
}

int joint_state_set(int player, int joint, int state)
{
    Player* p = fighter_joint(player, joint);
    if (!p || !valid_motor_state(state))
        return -1;
    // Fractured joints refuse requests; -1 covers both this and bad input.
    if (p->joint_records[joint].state == BREAK_FRACTURED)
        return -1;
    // Counted as a move even when the request is unchanged, which returns 1 instead of 0.
    p->move_count++;
    if (p->joint_request[joint] == state)
        return 1;
    store_request(p, joint, state);
    return 0;
}

int joint_state_set_all(int player, int state)
{
    Player* p = built_player(player);
    if (!p)
        return 1;
    if (!valid_motor_state(state))
        return 2;
    // Unlike joint_state_set, joints without a hinge still get requests here; only fractured ones
    // are skipped, and they are not counted.
    for (int j = 0; j < NUM_JOINTS; j++) {
        if (p->joint_records[j].state == BREAK_FRACTURED)
            continue;
        p->move_count++;
        if (p->joint_request[j] != state)
            store_request(p, j, state);
    }
    return 0;
}

int joint_apply_motor(int player, int joint, int state)
{
    Player* p = fighter_joint(player, joint);
    if (!p)
        return 1;
    dJointID h = p->hinges[joint];
    const double strength = joint_strength(player, joint);
    const double velocity = joint_velocity(player, joint);
    switch (state) {
    case MOTOR_FWD:
        hinge_motor(h, strength, -velocity);
        break;
    case MOTOR_BACK:
        hinge_motor(h, strength, velocity);
        break;
    case MOTOR_HOLD:
        return joint_hold(player, joint);
    case MOTOR_RELAX:
        return joint_relax(player, joint);
    // MOTOR_NONE and unknown values leave the hinge untouched and still report success.
    default:
        break;
    }
    return 0;
}

int joint_hold(int player, int joint)
{
    Player* p = fighter_joint(player, joint);
    if (!p)
        return 1;
    // Zero target speed with a holding force makes the motor resist motion; a hold force of 0
    // reads back as RELAX.
    hinge_motor(p->hinges[joint], joint_hold_force(player, joint), 0.0);
    return 0;
}

int joint_relax(int player, int joint)
{
    Player* p = fighter_joint(player, joint);
    if (!p)
        return 1;
    hinge_motor(p->hinges[joint], 0.0, 0.0);
    // Relaxing also restores the joint sphere to its configured radius.
    set_sphere_radius(joint_sphere(p, joint), joint_radius(player, joint));
    return 0;
}

int player_relax_all(int player)
{
    Player* p = built_player(player);
    if (!p)
        return 1;
    // Only motors are zeroed; requests and sphere radii stay as they were.
    for (int j = 0; j < NUM_JOINTS; j++) {
        if (p->hinges[j])
            hinge_motor(p->hinges[j], 0.0, 0.0);
    }
    return 0;
}

int player_reset_move_count(int player)
{
    Player* p = built_player(player);
    if (!p)
        return 1;
    p->move_count = 0;
    p->move_count2 = 0;
    p->turn_sent = 0;
    return 0;
}

// Moves may be edited while the world does not run a live frame.
static int game_stands_still()
{
    const GameState* gs = get_game_state();
    // Any one of replay, ghost mode, pause or a finished match counts as standing still.
    return get_client_state()->replay_mode != 0 || gs->ghost_mode != 0 || gs->game_paused != 0 || gs->match_over != 0;
}

int joint_is_editable(int player, int joint)
{
    const Player* p = fighter_joint(player, joint);
    if (!p)
        return 0;
    return p->joint_records[joint].state == BREAK_INTACT && game_stands_still();
}

int joint_toggle(int player, int joint)
{
    Player* p = fighter_joint(player, joint);
    if (!p || !joint_is_editable(player, joint))
        return 1;
    const int req = p->joint_request[joint];
    // With no request, a negative hinge velocity counts as forward. HOLD and RELAX requests count
    // as not forward, so they toggle to FWD.
    const bool forward =
        req == MOTOR_FWD || (req == MOTOR_NONE && dJointGetHingeParam(p->hinges[joint], dParamVel) < 0.0);
    p->move_count++;
    store_request(p, joint, forward ? MOTOR_BACK : MOTOR_FWD);
    return 0;
}

int joint_swap_fwd_back(int player, int a, int b)
{
    Player* p = fighter_joint(player, a);
    if (!p || !fighter_joint(player, b))
        return 1;
    const int ra = p->joint_request[a];
    const int rb = p->joint_request[b];
    // Only an opposite FWD/BACK pair is swapped; any other pair is left alone but still returns 0,
    // and neither ticks nor move_count change.
    if ((ra == MOTOR_FWD && rb == MOTOR_BACK) || (ra == MOTOR_BACK && rb == MOTOR_FWD)) {
        p->joint_request[a] = rb;
        p->joint_request[b] = ra;
    }
    return 0;
}

int joint_param_nudge(int player, int joint, int param, double delta)
{
    Player* p = fighter_joint(player, joint);
    if (!p)
        return 1;
    // Only the first axis' limit and motor parameters exist on a hinge.
    if (param < dParamLoStop || param > dParamStopCFM)
        return 2;
    dJointID h = p->hinges[joint];
    const double value = dJointGetHingeParam(h, param) + delta;
    if (!std::isfinite(value))
        return 2;
    // The warning and the " set" report make one line.
    const bool not_positive = value <= 0.0;
    if (not_positive)
        fprintf(stderr, "new value less than 0");
    int result = 0;
    // Stops go through their own setters, whose nonzero result counts as refusal.
    if (param == dParamLoStop)
        result = hinge_set_lo_stop(h, value);
    else if (param == dParamHiStop)
        result = hinge_set_hi_stop(h, value);
    else
        dJointSetHingeParam(h, param, value);
    if (result != 0) {
        if (not_positive)
            fprintf(stderr, "\n");
        return 2;
    }
    // Names the client's selected joint, which need not be the joint just changed.
    fprintf(stderr, " set %f %s\n", value, joint_enum_name(get_client_state()->selected_joint));
    return 0;
}

// The real-time ghost is plain data of any fighter record, built or not.
static Player* rtghost_player(int player) { return player_get(player); }

int rtghost_set_joint(int player, int joint, int state)
{
    // Works on unbuilt fighters too, so only the joint index is checked, not a hinge.
    Player* p = rtghost_player(player);
    if (!p || joint < 0 || joint >= NUM_JOINTS)
        return 1;
    if (!valid_motor_state(state))
        return 2;
    // The tick moves only when the stored state actually changes.
    if (p->rtghost.joint_state[joint] != state)
        p->rtghost.joint_tick[joint] = get_client_state()->frame_tick;
    p->rtghost.joint_state[joint] = state;
    return 0;
}

int rtghost_set_grip(int player, int hand, int state)
{
    Player* p = rtghost_player(player);
    if (!p)
        return 1;
    // Any grip value is stored as given; only the two hands are accepted.
    if (hand == BODY_L_HAND)
        p->rtghost.grip_l = state;
    else if (hand == BODY_R_HAND)
        p->rtghost.grip_r = state;
    else
        return 1;
    return 0;
}

int rtghost_set_frame(int player, int frame)
{
    Player* p = rtghost_player(player);
    if (!p)
        return 1;
    p->rtghost.frame = frame;
    return 0;
}

int rtghost_get_frame(int player)
{
    const Player* p = rtghost_player(player);
    return p ? p->rtghost.frame : -1;
}

int rtghost_is_current(int player)
{
    const Player* p = rtghost_player(player);
    if (!p)
        return 0;
    // The ghost is current only when the client controls no fighter and its frame matches the
    // match frame.
    return get_client_state()->own_player == -1 && p->rtghost.frame == get_game_state()->match_frame;
}

static void copy_grip_states(int from, int to, Player* src, Player* dst)
{
    dst->grip_l = src->grip_l;
    dst->grip_r = src->grip_r;
    if (rtghost_is_current(from)) {
        dst->grip_request_l = src->rtghost.grip_l;
        dst->grip_request_r = src->rtghost.grip_r;
    } else {
        // A zero request falls back to the actual grip, so a grip that is closed with no request
        // is copied as requested closed.
        dst->grip_request_l = src->grip_request_l != 0 ? src->grip_request_l : src->grip_l;
        dst->grip_request_r = src->grip_request_r != 0 ? src->grip_request_r : src->grip_r;
    }
    body_set_alt_sides(to, BODY_L_HAND, dst->grip_request_l == GRIP_CLOSED);
    body_set_alt_sides(to, BODY_R_HAND, dst->grip_request_r == GRIP_CLOSED);
}

static void copy_body(dBodyID src, dBodyID dst)
{
    if (!src || !dst)
        return;
    // Force, position, torque, both velocities and orientation are copied; null bodies on either
    // side skip the copy.
    const dReal* v = dBodyGetForce(src);
    dBodySetForce(dst, v[0], v[1], v[2]);
    v = dBodyGetPosition(src);
    dBodySetPosition(dst, v[0], v[1], v[2]);
    v = dBodyGetTorque(src);
    dBodySetTorque(dst, v[0], v[1], v[2]);
    v = dBodyGetLinearVel(src);
    dBodySetLinearVel(dst, v[0], v[1], v[2]);
    v = dBodyGetAngularVel(src);
    dBodySetAngularVel(dst, v[0], v[1], v[2]);
    dBodySetQuaternion(dst, dBodyGetQuaternion(src));
}

static void copy_joint(int to, Player* src, Player* dst, int j, int rt_current)
{
    dst->joint_records[j].state = src->joint_records[j].state;
    dst->joint_records[j].hit_mark = src->joint_records[j].hit_mark;
    // The break state is applied to the target before its motor is copied, so a detached or
    // fractured joint gets its break handling first.
    if (dst->joint_records[j].state == BREAK_DISMEMBERED)
        joint_detach(to, j);
    else if (dst->joint_records[j].state == BREAK_FRACTURED)
        joint_fracture(to, j);
    if (src->hinges[j] && dst->hinges[j]) {
        hinge_motor(dst->hinges[j], dJointGetHingeParam(src->hinges[j], dParamFMax),
                    dJointGetHingeParam(src->hinges[j], dParamVel));
    }
    dGeomID s = joint_sphere(src, j);
    if (s)
        set_sphere_radius(joint_sphere(dst, j), dGeomSphereGetRadius(s));
    dst->hinge_feedback[j] = src->hinge_feedback[j];
    // When the ghost is current, its joint states replace the source's own requests.
    dst->joint_request[j] = rt_current ? src->rtghost.joint_state[j] : src->joint_request[j];
}

int ghost_copy_player(int from, int to)
{
    Player* src = built_player(from);
    Player* dst = built_player(to);
    // Copying a fighter onto itself is rejected.
    if (!src || !dst || src == dst)
        return 1;
    copy_grip_states(from, to, src, dst);
    for (int k = 0; k < 4; k++) {
        dst->limb_speed[k] = src->limb_speed[k];
        dst->limb_speed_last[k] = src->limb_speed_last[k];
    }
    for (int b = 0; b < NUM_BODIES; b++)
        copy_body(src->bodies[b], dst->bodies[b]);
    // Evaluated once so that every joint takes its request from the same source.
    const int rt_current = rtghost_is_current(from);
    for (int j = 0; j < NUM_JOINTS; j++)
        copy_joint(to, src, dst, j, rt_current);
    return 0;
}
