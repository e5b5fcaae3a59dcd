#include "simulation/contact_ops.h"

#include <cmath>

#include "simulation/collide.h"
#include "simulation/envobj.h"
#include "simulation/fight_events.h"
#include "simulation/grips.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/vecmath.h"
#include "simulation/world.h"

int dojo_test(double x, double y)
{
    const MatchRules* r = get_match_rules();
    const double dx = x - 1.0;
    // The centre's y is the single-precision 0.1: replays depend on the exact edge.
    const double dy = y + 0.1f;
    if (r->dojotype == 0) {
        const double h = r->dojosize * 0.005;
        return dx > h || dx < -h || dy > h || dy < -h;
    }
    if (r->dojotype == 1)
        return vec3_len_xyz(dx, dy, 0.0) > r->dojosize * 0.01;
    return 0;
}

// The body a hand would hold, or nullptr with *ok 0 when it may not grip it.
// A static object has no body: the hand is then held against the world.
static dBodyID grip_target_body(int other, int target, int* ok)
{
    *ok = 0;
    const WorldDef* wd = get_world_def();
    if (other != -1) {
        const Player* o = built_player(other);
        if (!o || target < 0 || target >= NUM_BODIES || !o->bodies[target])
            return nullptr;
        const BodyDef* rows = wd->bodies[other];
        if (!rows)
            return nullptr;
        if (rows[target].flag & PART_FLAG_NO_GRIP)
            return nullptr;
        *ok = 1;
        return o->bodies[target];
    }
    if (target < 0 || target >= MAX_ENV_OBJS)
        return nullptr;
    if (wd->objects[target].flag & PART_FLAG_NO_GRIP)
        return nullptr;
    const EnvObj* e = get_game_state()->ghost_mode ? env_obj_ghost_get(target) : env_obj_get(target);
    if (!e)
        return nullptr;
    *ok = 1;
    return e->body;
}

int grip_try_at(int player, int other, int hand, int target, const double anchor[3])
{
    Player* p = built_player(player);
    if (!p || (hand != BODY_R_HAND && hand != BODY_L_HAND) || !p->bodies[hand])
        return 0;
    if (p->grip_joints[hand])
        return (other == -1 && p->grip_object[hand] == target) ? 1 : 0;
    int ok = 0;
    dBodyID held = grip_target_body(other, target, &ok);
    // A hand cannot hold itself; ODE would take it as holding the world.
    if (!ok || held == p->bodies[hand])
        return 0;
    const int object = other == -1;
    p->grip_object[hand] = object ? target : -1;

    dBodyID hand_body = p->bodies[hand];
    dJointID j = dJointCreateHinge(get_ode_world(), nullptr);
    p->grip_joints[hand] = j;
    joint_attach_checked(j, hand_body, held, "A grip");
    if (object) {
        if (anchor)
            hinge_set_anchor_checked(j, anchor[0], anchor[1], anchor[2], "a grip");
        const dReal* r = dBodyGetRotation(hand_body);
        hinge_set_axis_checked(j, r[0], r[1], r[2], "a grip");
    } else {
        const dReal* a = dBodyGetPosition(hand_body);
        const dReal* b = dBodyGetPosition(held);
        hinge_set_anchor_checked(j, (a[0] + b[0]) * 0.5, (a[1] + b[1]) * 0.5, (a[2] + b[2]) * 0.5, "a grip");
    }
    // Velocity 0 with a force limit: the grip resists turning up to that force.
    dJointSetHingeParam(j, dParamFMax, GRIP_HOLD_FORCE);
    dJointSetFeedback(j, &p->grip_feedback[hand]);
    if (player == 0 || player == 1)
        fight_event_push_args(FIGHT_EVENT_GRIP_SOUND, player);
    return object;
}

int grip_try(int player, int other, int hand, int target)
{
    return grip_try_at(player, other, hand, target, collide_contact_pos());
}

static void set_joint_sphere_radius(const Player* p, int joint, double r)
{
    dGeomID t = p->joint_geoms[joint];
    if (!t || dGeomGetClass(t) != dGeomTransformClass || !std::isfinite(r) || r < 0.0)
        return;
        // The joint spheres ride in geom transforms, which the engine marks deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    dGeomID s = dGeomTransformGetGeom(t);
#pragma GCC diagnostic pop
    if (s && dGeomGetClass(s) == dSphereClass)
        dGeomSphereSetRadius(s, r);
}

int joint_fracture(int player, int joint)
{
    // Server lines, scripts and replays name the joint: a record that was never
    // built has no hinge to change.
    Player* p = built_player(player);
    if (!p || joint < 0 || joint >= NUM_JOINTS || !p->hinges[joint])
        return 1;
    JointRecord* jr = &p->joint_records[joint];
    dJointID h = p->hinges[joint];
    hinge_set_lo_stop(h, jr->broken_lo);
    hinge_set_hi_stop(h, jr->broken_hi);
    set_joint_sphere_radius(p, joint, joint_radius(player, joint));
    dJointSetHingeParam(h, dParamVel, 0.0);
    dJointSetHingeParam(h, dParamFMax, 0.0);
    if (jr->state == BREAK_FRACTURED)
        return 0;
    p->move_count++;
    if (p->joint_request[joint] != MOTOR_RELAX) {
        p->joint_request[joint] = MOTOR_RELAX;
        p->joint_request_tick[joint] = get_client_state()->frame_tick;
    }
    return 0;
}
