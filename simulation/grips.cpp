/*
 * Keeps each fighter's hand sizes and grip joints in step with its grip requests. A hand's stored
 * request decides whether body_set_alt_sides gives its geom the gripping sizes (alt_sides) or the
 * normal ones; apply_all_grips and hand_refresh_grip reapply that choice from the request or, when
 * there is none, the current grip. Grip joints sit in the per-body grip_joints array:
 * grip_break_check destroys one whose feedback force is too large, the release functions destroy
 * them, and grip_copy rebuilds a fighter's hinge on the ghost side's bodies. Each public function
 * that takes a player index checks it through built_player first.
 */
#include "simulation/grips.h"

#include <cmath>

#include "simulation/envobj.h"
#include "simulation/physics.h"
#include "simulation/world.h"

static int is_hand(int body) { return body == BODY_R_HAND || body == BODY_L_HAND; }

// Returns the fighter only when the body is one of the two hands, so callers refuse a non-hand
// body with the same code 1 as a bad player.
static Player* fighter_hand(int player, int hand)
{
    Player* p = built_player(player);
    return (p && is_hand(hand)) ? p : nullptr;
}

// Any hand other than BODY_L_HAND maps to the right-hand field, so callers must check the hand
// first, as fighter_hand does.
static int32_t* grip_request_of(Player* p, int hand)
{
    return hand == BODY_L_HAND ? &p->grip_request_l : &p->grip_request_r;
}

static int32_t* grip_current_of(Player* p, int hand) { return hand == BODY_L_HAND ? &p->grip_l : &p->grip_r; }

// The size a hand shows: its request when there is one, else what it does now.
static int hand_grips(Player* p, int hand)
{
    const int req = *grip_request_of(p, hand);
    // Example: request GRIP_NONE with current GRIP_CLOSED gives 1, and request GRIP_OPEN gives 0
    // whatever the current state. The result is always 0 or 1, so it can go straight into
    // body_set_alt_sides as its gripping flag.
    return req != GRIP_NONE ? req == GRIP_CLOSED : *grip_current_of(p, hand) == GRIP_CLOSED;
}

// ODE aborts on negative sizes and collides nothing sensible with zero ones.
static double usable_size(float v) { return (std::isfinite(v) && v > 0.0f) ? (double)v : PHYSICS_SAFE_SIZE; }

// A capsule's length may be zero, unlike a radius, so only negative or non-finite lengths are
// replaced.
static double usable_length(float v) { return (std::isfinite(v) && v >= 0.0f) ? (double)v : PHYSICS_SAFE_SIZE; }

int body_set_alt_sides(int player, int body, int gripping)
{
    Player* p = built_player(player);
    // A body without a geom has nothing to resize and is refused like a bad index.
    if (!p || body < 0 || body >= NUM_BODIES || !p->body_geoms[body])
        return 1;
    const BodyDef* table = get_world_def()->bodies[player];
    if (!table)
        return 1;
    // Rows are indexed by body number; the first value is the radius, then the capsule length or
    // the remaining box extents.
    const float* s = gripping ? table[body].alt_sides : table[body].sides;
    dGeomID g = p->body_geoms[body];
    // Only spheres, capsules and boxes are resized; a geom of any other class keeps its size and
    // the call still returns 0.
    switch (dGeomGetClass(g)) {
    case dSphereClass:
        dGeomSphereSetRadius(g, usable_size(s[0]));
        break;
    case dCapsuleClass:
        dGeomCapsuleSetParams(g, usable_size(s[0]), usable_length(s[1]));
        break;
    case dBoxClass:
        dGeomBoxSetLengths(g, usable_size(s[0]), usable_size(s[1]), usable_size(s[2]));
        break;
    default:
        break;
    }
    return 0;
}

int player_set_grip(int player, int hand, int state)
{
    Player* p = fighter_hand(player, hand);
    if (!p)
        return 1;
    // The request is stored before the resize so that hand_grips later reads the same choice;
    // GRIP_NONE and GRIP_OPEN both give the normal size.
    if (state < GRIP_NONE || state > GRIP_OPEN)
        return 2;
    *grip_request_of(p, hand) = state;
    body_set_alt_sides(player, hand, state == GRIP_CLOSED);
    return 0;
}

void apply_all_grips()
{
    // Clamped to the built records so a larger num_players never reaches past them.
    int n = get_game_state()->num_players;
    if (n > fighters_built())
        n = fighters_built();
    for (int i = 0; i < n; i++) {
        Player* p = built_player(i);
        if (!p)
            continue;
        body_set_alt_sides(i, BODY_L_HAND, hand_grips(p, BODY_L_HAND));
        body_set_alt_sides(i, BODY_R_HAND, hand_grips(p, BODY_R_HAND));
    }
}

int hand_refresh_grip(int player, int hand)
{
    Player* p = fighter_hand(player, hand);
    if (!p)
        return 1;
    const GameState* gs = get_game_state();
    // Allowed only while play stands still (a replay, ghost mode, a pause or a finished match);
    // during live play it returns 2 and changes nothing.
    if (get_client_state()->replay_mode == 0 && gs->ghost_mode == 0 && gs->game_paused == 0 && gs->match_over == 0)
        return 2;
    body_set_alt_sides(player, hand, hand_grips(p, hand));
    return 0;
}

int hand_preview_grip(int player, int hand)
{
    Player* p = fighter_hand(player, hand);
    if (!p)
        return 1;
    const GameState* gs = get_game_state();
    if (get_client_state()->replay_mode == 0 && gs->ghost_mode == 0 && gs->game_paused == 0 && gs->match_over == 0)
        return 2;
    // Each call flips the hand between its grip size and its normal size, so a modder sees both.
    const int state = *grip_request_of(p, hand) == GRIP_CLOSED ? GRIP_OPEN : GRIP_CLOSED;
    // Goes through player_set_grip, so the flipped value is stored as the hand's request.
    return player_set_grip(player, hand, state);
}

int player_l_grip_on(int player)
{
    Player* p = built_player(player);
    // -1 keeps a bad player apart from the 0 or 1 that hand_grips returns.
    return p ? hand_grips(p, BODY_L_HAND) : -1;
}

int player_r_grip_on(int player)
{
    Player* p = built_player(player);
    return p ? hand_grips(p, BODY_R_HAND) : -1;
}

int grip_release(int player, int hand)
{
    Player* p = built_player(player);
    // Any body index is accepted, not only the hands, so player_release_grips can sweep all
    // NUM_BODIES entries.
    if (!p || hand < 0 || hand >= NUM_BODIES)
        return 1;
    if (p->grip_joints[hand]) {
        dJointDestroy(p->grip_joints[hand]);
        // Cleared after destruction so a later release or grip_break_check sees no joint.
        p->grip_joints[hand] = nullptr;
    }
    return 0;
}

int player_release_grips(int player)
{
    if (!built_player(player))
        return 1;
    for (int b = 0; b < NUM_BODIES; b++)
        grip_release(player, b);
    return 0;
}

void release_all_grips()
{
    // Uses fighters_built rather than num_players, so records past the fighters lose their grips
    // too.
    for (int p = 0; p < fighters_built(); p++)
        player_release_grips(p);
}

int grip_break_check(int player, int hand)
{
    Player* p = fighter_hand(player, hand);
    if (!p)
        return -1;
    if (!p->grip_joints[hand])
        return 0;
    // Only the force on the joint's first body counts toward breaking; torque is ignored.
    const dReal* f = p->grip_feedback[hand].f1;
    const double sq = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
    // The negated comparison keeps the grip when the square is NaN, since any comparison with NaN
    // is false.
    if (!(sq > GRIP_BREAK_FORCE_SQ))
        return 0;
    *grip_request_of(p, hand) = GRIP_OPEN;
    body_set_alt_sides(player, hand, 0);
    grip_release(player, hand);
    return 1;
}

// The body on the ghost side that stands for b: the same part of the fighter's
// ghost record, or the ghost copy of an object. A null body (the world, held
// by a grip on a static object) stays null. 0 ok, 2 no counterpart.
static int ghost_side_body(dBodyID b, dBodyID* out)
{
    *out = nullptr;
    if (!b)
        return 0;
    const GeomOwner* o = static_cast<const GeomOwner*>(dBodyGetData(b));
    if (!o)
        return 2;
    if (o->kind == OWNER_BODY) {
        const int n = get_game_state()->num_players;
        // Records from num_players onward are ghost copies: with n = 2, player 1 maps to record 3,
        // while an index already at or past n is kept.
        const int record = o->player_index < n ? o->player_index + n : o->player_index;
        const Player* g = built_player(record);
        if (!g || o->index < 0 || o->index >= NUM_BODIES)
            return 2;
        *out = g->bodies[o->index];
    } else if (o->kind == OWNER_ENV_OBJ) {
        const EnvObj* e = env_obj_ghost_get(o->index);
        if (!e)
            return 2;
        *out = e->body;
    } else {
        return 2;
    }
    // An owner whose counterpart has no body also counts as having no counterpart.
    return *out ? 0 : 2;
}

int grip_copy(int from, int to, int hand)
{
    Player* src = fighter_hand(from, hand);
    Player* dst = fighter_hand(to, hand);
    // Copying onto itself is refused, since releasing dst's joint would destroy sj before its
    // motor parameters are read.
    if (!src || !dst || src == dst)
        return 1;
    dJointID sj = src->grip_joints[hand];
    if (!sj)
        return 0;
    dVector3 anchor, axis;
    dJointGetHingeAnchor(sj, anchor);
    dJointGetHingeAxis(sj, axis);
    dBodyID b1 = nullptr, b2 = nullptr;
    // Both bodies are mapped before anything changes, so a failure leaves dst's current grip in
    // place.
    if (ghost_side_body(dJointGetBody(sj, 0), &b1) != 0 || ghost_side_body(dJointGetBody(sj, 1), &b2) != 0)
        return 2;
    dst->grip_object[hand] = src->grip_object[hand];
    // Any grip dst already held with this hand is destroyed before the new joint takes its slot.
    grip_release(to, hand);
    dJointID j = dJointCreateHinge(get_ode_world(), nullptr);
    dst->grip_joints[hand] = j;
    joint_attach_checked(j, b1, b2, "A copied grip");
    hinge_set_anchor_checked(j, anchor[0], anchor[1], anchor[2], "a copied grip");
    hinge_set_axis_checked(j, axis[0], axis[1], axis[2], "a copied grip");
    // The motor's maximum force and velocity are copied so the copy resists turning as the source
    // did.
    dJointSetHingeParam(j, dParamFMax, dJointGetHingeParam(sj, dParamFMax));
    dJointSetHingeParam(j, dParamVel, dJointGetHingeParam(sj, dParamVel));
    return 0;
}

int grips_copy(int from, int to)
{
    const int left = grip_copy(from, to, BODY_L_HAND);
    const int right = grip_copy(from, to, BODY_R_HAND);
    // Both hands are always tried; a failure of the left hand is reported ahead of the right's.
    return left != 0 ? left : right;
}
