/*
 * Builds fighters in the physics world and handles them once built. create_player zeroes a record
 * and then builds it in steps. It makes a body and geom for each body row, then an empty transform
 * and a hinge for each joint. Next it fills the transforms with spheres placed relative to their
 * bodies, attaches the hinges between template bodies, sets stops and anchors, and derives masses
 * from the finished geoms. reset_fighters later restores these records from the live tables, and
 * the other functions move, turn, enable, stop or dump a built record by index. Each body geom and
 * joint geom carries a GeomOwner naming its record, part and friction values.
 */
#include "simulation/fighter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "simulation/envobj.h"
#include "simulation/fight_hooks.h"
#include "simulation/physics.h"
#include "simulation/rpg_stats.h"
#include "simulation/sane_values.h"
#include "simulation/text.h"
#include "simulation/vecmath.h"

// Joint spheres and the body each rides on, in the order they are built; a
// body rotated by its row turns about the first sphere listed for it.
static const int joint_sphere_bodies[NUM_JOINTS][2] = {
    {0, 0},   {1, 1},   {2, 2}, {3, 3}, {13, 14}, {12, 13}, {15, 16}, {14, 15}, {18, 18}, {19, 17},
    {16, 15}, {17, 16}, {7, 8}, {4, 5}, {8, 9},   {5, 6},   {9, 10},  {6, 7},   {11, 12}, {10, 11},
};

// Hinge settings of a fighter joint, single precision as tuned.
#define FIGHTER_FUDGE 0.05f
#define FIGHTER_STOP_ERP 0.1f
#define FIGHTER_CFM 0.5f
#define FIGHTER_STOP_CFM 0.5f
// What player_hold_all and the stance code hold a pose with.
#define HOLD_ALL_FORCE 5.0

// The ground bit comes from the built-in template row, not the live table, so a custom table
// cannot change which parts collide with the floor.
static int ground_bit(int body) { return default_bodies[body].ground ? GROUND_BIT : 0; }

static int is_hand_or_foot(int body)
{
    return body == BODY_R_HAND || body == BODY_L_HAND || body == BODY_R_FOOT || body == BODY_L_FOOT;
}

// Only player_turn uses this conversion; 90 degrees becomes about 1.5708.
static double degrees_to_radians(double degrees) { return degrees * M_PI / 180.0; }

// The engage placements turn by this factor; it rounds differently from
// degrees * pi / 180 for many whole angles, and replays depend on the bits.
#define PLACEMENT_DEG_TO_RAD 0.017453292519943295
static double placement_radians(double degrees) { return degrees * PLACEMENT_DEG_TO_RAD; }

void player_clear_record(Player* p)
{
    // The customs hook runs before the wipe, while p->customs still holds what the hook clears.
    if (!p)
        return;
    // The record owns the models it was given; zeroing it would lose them.
    FIGHT_HOOK(clear_player_customs, &p->customs);
    // Everything except the item lists ends as zero, including the body, geom and hinge handles
    // and every joint record.
    void* items[NUM_BODIES];
    memcpy(items, p->items, sizeof items);
    memset(p, 0, sizeof *p);
    memcpy(p->items, items, sizeof items);
}

// The live definition's tables of a record, or the built-in ones.
static BodyDef* live_body_table(int p)
{
    // The world definition may hold a table for each record; a null entry falls back to the shared
    // built-in live_bodies, so several records can get the same table.
    BodyDef* t = get_world_def()->bodies[p];
    return t ? t : live_bodies;
}

static JointDef* live_joint_table(int p)
{
    // Same fallback as for bodies: a null entry gives the shared live_joints.
    JointDef* t = get_world_def()->joints[p];
    return t ? t : live_joints;
}

// positive_finite rejects zero, NaN and infinity, while size_usable accepts zero;
// restore_body_size therefore takes a capsule length of 0 but not a radius of 0.
static int positive_finite(double v) { return std::isfinite(v) && v > 0.0; }
static int size_usable(double v) { return std::isfinite(v) && v >= 0.0; }

// Makes a box, capsule or sphere geom from a row's sides. A box reads 3 sides, a SHAPE_CYLINDER
// row (built as a capsule) reads radius and length, and a sphere reads only its radius.
static dGeomID create_body_geom(const BodyDef* row, int body, int p, dSpaceID space)
{
    double s[3] = {row->sides[0], row->sides[1], row->sides[2]};
    int shape = row->shape;
    // An unknown shape is logged and built as a box, so the body still gets a geom.
    if (shape != SHAPE_BOX && shape != SHAPE_CYLINDER && shape != SHAPE_SPHERE) {
        fprintf(stderr, "Bug: body %s of player %d has no shape %d, built as a box\n", body_enum_name(body), p, shape);
        shape = SHAPE_BOX;
    }
    const int used = shape == SHAPE_BOX ? 3 : shape == SHAPE_CYLINDER ? 2 : 1;
    bool bad = false;
    // Only the sides the shape reads are checked, so a sphere with sides {0.2, NaN, NaN} passes. A
    // negative or non-finite side among the used ones becomes PHYSICS_SAFE_SIZE, and one message
    // covers all of them.
    for (int k = 0; k < used; k++) {
        if (!size_usable(s[k])) {
            s[k] = PHYSICS_SAFE_SIZE;
            bad = true;
        }
    }
    if (bad)
        fprintf(stderr, "Unusable size of body %s of player %d, using %g\n", body_enum_name(body), p,
                PHYSICS_SAFE_SIZE);
    if (shape == SHAPE_BOX)
        return dCreateBox(space, s[0], s[1], s[2]);
    if (shape == SHAPE_CYLINDER)
        return dCreateCapsule(space, s[0], s[1]);
    return dCreateSphere(space, s[0]);
}

// Template position plus offset; the built-in row stands in for one that is not finite.
static void row_point(const float* pos, const float* fallback, float dx, float dy, float dz, double out[3],
                      const char* what, int index, int p)
{
    // The sum is taken before the check, so a finite row whose sum with the offset overflows to
    // infinity also falls back to the built-in row.
    float x = pos[0] + dx, y = pos[1] + dy, z = pos[2] + dz;
    if (!finite3(x, y, z)) {
        fprintf(stderr, "Unusable position of %s %d of player %d, using the built-in one\n", what, index, p);
        x = fallback[0] + dx;
        y = fallback[1] + dy;
        z = fallback[2] + dz;
    }
    out[0] = (double)x;
    out[1] = (double)y;
    out[2] = (double)z;
}

// Joint geoms are spheres held in geom transforms; the engine marks the
// transform calls deprecated, but the fighters are built from them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
static dGeomID create_transform(dSpaceID space) { return dCreateGeomTransform(space); }

// Gives the geom held inside a joint transform, or null when the geom is missing or is no
// transform; callers still test the class of the result before using it as a sphere.
static dGeomID joint_sphere(dGeomID transform)
{
    if (!transform || dGeomGetClass(transform) != dGeomTransformClass)
        return nullptr;
    return dGeomTransformGetGeom(transform);
}

static void transform_hold(dGeomID transform, dGeomID sphere)
{
    // Cleanup 1 makes the transform destroy its sphere along with itself. Info 1 makes contacts
    // report the held sphere instead of the transform, which is why build_joint_spheres gives both
    // the same owner data.
    dGeomTransformSetCleanup(transform, 1);
    dGeomTransformSetInfo(transform, 1);
    dGeomTransformSetGeom(transform, sphere);
}
#pragma GCC diagnostic pop

// Answers 0 without touching the body when all three angles are zero, and 2 with a message when
// rotation_from_euler refuses them. Otherwise it answers whatever set_body_rotation_keep_geom
// answers, with the joint geom passed so that it stays put.
static int rotate_keep_joint(Player* pl, int body, int joint, const float rot[3])
{
    if (rot[0] == 0.0f && rot[1] == 0.0f && rot[2] == 0.0f)
        return 0;
    dMatrix3 r;
    if (rotation_from_euler(r, (double)rot[0], (double)rot[1], (double)rot[2]) != 0) {
        fprintf(stderr, "Unusable rotation of body %s, using none\n", body_enum_name(body));
        return 2;
    }
    return set_body_rotation_keep_geom(pl->bodies[body], pl->joint_geoms[joint], r);
}

// Makes one dynamics body and one collision geom per body row, in row order, and stores both at
// the row's index. Body and geom share one GeomOwner, so collision code can map either back to the
// record, body index and body_joint_index joint. When geom_owner_next gives null, both carry null
// data.
static void create_bodies(Player* pl, const BodyDef* bodies, int p, dSpaceID space, float dx, float dy, float dz,
                          int category, int collide)
{
    dWorldID world = get_ode_world();
    const PhysicsConstants* pc = get_physics_constants();
    for (int i = 0; i < NUM_BODIES; i++) {
        const BodyDef* row = &bodies[i];
        dBodyID b = dBodyCreate(world);
        GeomOwner* o = geom_owner_next();
        if (o) {
            o->player = pl;
            o->player_index = p;
            o->kind = OWNER_BODY;
            o->joint = body_joint_index(i);
            o->index = i;
            o->part = i;
            o->mu = (double)pc->player_mu;
            o->bounce = (double)pc->player_bounce;
        }
        dBodySetData(b, o);
        double at[3];
        // The body is placed at the row plus the offset and starts unrotated; row rotations are
        // applied later, in build_joint_spheres.
        row_point(row->pos, default_bodies[i].pos, dx, dy, dz, at, "body", i, p);
        dBodySetPosition(b, at[0], at[1], at[2]);
        dGeomID g = create_body_geom(row, i, p, space);
        // Collide bits are the record's collide mask, plus the ground bit for template ground
        // rows.
        dGeomSetCollideBits(g, (unsigned long)(collide | ground_bit(i)));
        // Hands and feet may touch the fighter's own other parts.
        dGeomSetCategoryBits(g, (unsigned long)(category | (is_hand_or_foot(i) ? collide : 0)));
        dGeomSetBody(g, b);
        dGeomSetData(g, o);
        pl->bodies[i] = b;
        pl->body_geoms[i] = g;
    }
}

// For each joint this makes an empty transform and an unattached hinge; later steps fill in the
// sphere, body and anchor. Joint geoms always collide with the ground, unlike body geoms. Each
// hinge writes its forces into hinge_feedback[j] inside the record, which dump_fighter_state
// reads.
static void create_joint_geoms_and_hinges(Player* pl, dSpaceID space, int category, int collide)
{
    dWorldID world = get_ode_world();
    for (int j = 0; j < NUM_JOINTS; j++) {
        dGeomID t = create_transform(space);
        dGeomSetCollideBits(t, (unsigned long)(collide | GROUND_BIT));
        dGeomSetCategoryBits(t, (unsigned long)category);
        pl->joint_geoms[j] = t;
        dJointID h = dJointCreateHinge(world, nullptr);
        dJointSetFeedback(h, &pl->hinge_feedback[j]);
        dJointSetHingeParam(h, dParamFudgeFactor, (double)FIGHTER_FUDGE);
        dJointSetHingeParam(h, dParamStopERP, (double)FIGHTER_STOP_ERP);
        dJointSetHingeParam(h, dParamCFM, (double)FIGHTER_CFM);
        dJointSetHingeParam(h, dParamStopCFM, (double)FIGHTER_STOP_CFM);
        pl->hinges[j] = h;
    }
}

// A zero, negative or non-finite radius is logged and replaced by the built-in joint's radius.
static double checked_radius(float radius, int joint, int p)
{
    if (positive_finite(radius))
        return (double)radius;
    fprintf(stderr, "Unusable radius of joint %s of player %d, using the built-in one\n", joint_enum_name(joint), p);
    return (double)default_joints[joint].radius;
}

// Walks joint_sphere_bodies in order, where each pair gives a joint j and the body b its sphere
// rides on. The sphere is made outside any space and offset by the anchor minus the body position.
// For example, anchor (1, 0, 2) on a body at (1, 0, 1.5) gives the offset (0, 0, 0.5). This must
// run after create_bodies, because it reads body positions.
static void build_joint_spheres(Player* pl, const BodyDef* bodies, const JointDef* joints, int p, float dx, float dy,
                                float dz)
{
    const PhysicsConstants* pc = get_physics_constants();
    for (const auto& pair : joint_sphere_bodies) {
        const int j = pair[0], b = pair[1];
        double anchor[3];
        row_point(joints[j].pos, default_joints[j].pos, dx, dy, dz, anchor, "joint", j, p);
        dGeomID t = pl->joint_geoms[j];
        dGeomID s = dCreateSphere(nullptr, checked_radius(joints[j].radius, j, p));
        const dReal* bp = dBodyGetPosition(pl->bodies[b]);
        dGeomSetPosition(s, anchor[0] - bp[0], anchor[1] - bp[1], anchor[2] - bp[2]);
        transform_hold(t, s);
        // Attaching the transform to the body makes the sphere move with it.
        dGeomSetBody(t, pl->bodies[b]);
        // The row's rotation is applied as soon as this sphere is attached, and keeps this joint's
        // geom where it was just placed.
        rotate_keep_joint(pl, b, j, bodies[b].rot);
        GeomOwner* o = geom_owner_next();
        if (o) {
            o->player = pl;
            o->player_index = p;
            o->kind = OWNER_JOINT;
            o->index = b;
            o->joint = j;
            // Part numbers run from 0 to NUM_BODIES-1 for bodies and continue at NUM_BODIES + j
            // for joints, so with 21 bodies joint 3 is part 24.
            o->part = NUM_BODIES + j;
            o->mu = (double)pc->player_mu;
            o->bounce = (double)pc->player_bounce;
        }
        dGeomSetData(t, o);
        dGeomSetData(s, o);
    }
    // The feet carry no joint sphere of their own.
    rotate_keep_joint(pl, BODY_L_FOOT, JOINT_L_ANCHOR, bodies[BODY_L_FOOT].rot);
    rotate_keep_joint(pl, BODY_R_FOOT, JOINT_R_ANCHOR, bodies[BODY_R_FOOT].rot);
}

// Body pairs come from default_joints, never from the live table. A custom joint table therefore
// changes a hinge's axis, stops and anchor, but not which bodies it joins. Calling this again
// re-attaches each hinge to the same two bodies.
static void attach_hinges(Player* pl)
{
    for (int j = 0; j < NUM_JOINTS; j++) {
        dJointAttach(pl->hinges[j], pl->bodies[default_joints[j].body1], pl->bodies[default_joints[j].body2]);
    }
}

// Rows are matched to hinges by their id field, not by their position, so the table may list
// joints in any order. A row whose id is out of range is logged and skipped, and its hinge keeps
// the zeroed JointRecord left by player_clear_record.
static void setup_hinges(Player* pl, const JointDef* joints, int p, float dx, float dy, float dz)
{
    char what[64];
    for (int k = 0; k < NUM_JOINTS; k++) {
        const JointDef* row = &joints[k];
        const int id = row->id;
        if (id < 0 || id >= NUM_JOINTS) {
            fprintf(stderr, "Bug: joint row %d of player %d names no joint (%d)\n", k, p, id);
            continue;
        }
        dJointID h = pl->hinges[id];
        snprintf(what, sizeof what, "joint %s of player %d", joint_enum_name(id), p);
        hinge_set_axis_checked(h, (double)row->axis[0], (double)row->axis[1], (double)row->axis[2], what);
        // The high stop is set first so that hinge_set_lo_stop can compare the low stop against
        // it; a low stop above the high one is refused and only logged.
        hinge_set_hi_stop(h, (double)row->range_hi);
        if (hinge_set_lo_stop(h, (double)row->range_lo) != 0)
            fprintf(stderr, "Low stop %g of %s is above its high stop %g, not set\n", (double)row->range_lo, what,
                    (double)row->range_hi);
        double anchor[3];
        row_point(row->pos, default_joints[id].pos, dx, dy, dz, anchor, "joint", id, p);
        // The anchor is set after attach_hinges because the hinge stores it relative to the bodies
        // attached to it.
        dJointSetHingeAnchor(h, anchor[0], anchor[1], anchor[2]);
        // The record keeps the row's stops and break limits exactly as given, even a refused low
        // stop, so that reset_joint can restore them.
        JointRecord* jr = &pl->joint_records[id];
        jr->hi_stop = (double)row->range_hi;
        jr->lo_stop = (double)row->range_lo;
        jr->broken_lo = (double)row->broken_lo;
        jr->broken_hi = (double)row->broken_hi;
        jr->state = BREAK_INTACT;
        jr->hit_mark = 0;
    }
}

// Masses come from the current geom sizes, not from the row sides, so a hand resized for gripping
// gives a different mass. Density comes from the record's live table. A missing body or geom, or a
// geom of another class, ends the loop with 1; total_mass then holds only the bodies before it.
static int set_masses(Player* pl, int p)
{
    const BodyDef* table = live_body_table(p);
    // The sum is taken afresh, so a reset does not add the masses again.
    pl->total_mass = 0.0;
    for (int i = 0; i < NUM_BODIES; i++) {
        dGeomID g = pl->body_geoms[i];
        if (!g || !pl->bodies[i])
            return 1;
        double s[3] = {0.0, 0.0, 0.0};
        int shape;
        switch (dGeomGetClass(g)) {
        case dBoxClass: {
            dVector3 len;
            dGeomBoxGetLengths(g, len);
            s[0] = len[0];
            s[1] = len[1];
            s[2] = len[2];
            shape = SHAPE_BOX;
            break;
        }
        case dCapsuleClass: {
            dReal r, l;
            dGeomCapsuleGetParams(g, &r, &l);
            s[0] = r;
            s[1] = l;
            shape = SHAPE_CYLINDER;
            break;
        }
        case dSphereClass:
            s[0] = dGeomSphereGetRadius(g);
            shape = SHAPE_SPHERE;
            break;
        default:
            return 1;
        }
        dMass m;
        // When mass_from_density refuses the density or size, this only logs; the message names
        // PHYSICS_SAFE_MASS as the mass used.
        if (mass_from_density(&m, shape, (double)table[i].density, s) != 0)
            fprintf(stderr, "Unusable density %g or size of body %s of player %d, using mass %g\n",
                    (double)table[i].density, body_enum_name(i), p, PHYSICS_SAFE_MASS);
        dBodySetMass(pl->bodies[i], &m);
        pl->total_mass += m.mass;
    }
    return 0;
}

int create_player(const BodyDef* bodies, const JointDef* joints, int p, const char* name, dSpaceID space, float dx,
                  float dy, float dz, int category, int collide)
{
    Player* pl = player_get(p);
    // Answers 1 before touching the record when there is no record, world or space, and 2 when a
    // table is null.
    if (!pl || !get_ode_world() || !space)
        return 1;
    if (!bodies || !joints) {
        fprintf(stderr, "Bug: player %d built without body or joint table\n", p);
        return 2;
    }
    // Fields not set below start at zero, including break states and grip joints.
    player_clear_record(pl);
    pl->player_index = p;
    pl->pose_slot = 0;
    pl->color_id = 0;
    pl->collide = collide;
    n_strncpyz(pl->name, name ? name : "", (int)sizeof pl->name);
    char clan[sizeof pl->name];
    // split_clan_name_lower fills name_lower from the name; the clan part lands in a local buffer
    // that is dropped.
    split_clan_name_lower(pl->name, (int)sizeof pl->name, clan, pl->name_lower);

    create_bodies(pl, bodies, p, space, dx, dy, dz, category, collide);
    create_joint_geoms_and_hinges(pl, space, category, collide);
    build_joint_spheres(pl, bodies, joints, p, dx, dy, dz);
    attach_hinges(pl);
    setup_hinges(pl, joints, p, dx, dy, dz);
    set_masses(pl, p);
    // fighters_built_add raises the count that reset_fighters and dump_fighter_state loop over.
    // Those loops visit records 0 to count-1, so their coverage depends on records being built in
    // index order.
    fighters_built_add();
    pl->grip_request_l = pl->grip_request_r = GRIP_NONE;
    pl->grip_l = pl->grip_r = GRIP_NONE;
    return 0;
}

int player_set_masses(int p)
{
    Player* pl = built_player(p);
    if (!pl)
        return 1;
    return set_masses(pl, p);
}

static void clear_trigger_state(Trigger* t)
{
    t->sound_played = 0;
    t->state = 0;
    t->color_on = 0;
}

// A hand's geom back at its row's size (not gripping).
static void restore_body_size(dGeomID g, const float* sides)
{
    const double a = sides[0], b = sides[1], c = sides[2];
    // Each size is applied only when it is positive and finite, though a capsule length may be
    // zero; otherwise the geom keeps its current size, gripping or not.
    switch (dGeomGetClass(g)) {
    case dBoxClass:
        if (positive_finite(a) && positive_finite(b) && positive_finite(c))
            dGeomBoxSetLengths(g, a, b, c);
        break;
    case dSphereClass:
        if (positive_finite(a))
            dGeomSphereSetRadius(g, a);
        break;
    case dCapsuleClass:
        if (positive_finite(a) && size_usable(b))
            dGeomCapsuleSetParams(g, a, b);
        break;
    default:
        break;
    }
}

// Every counter goes back to zero, except rtghost.frame, which is set to -1.
static void reset_counters(Player* pl)
{
    memset(pl->bruise, 0, sizeof pl->bruise);
    pl->ground_speed = pl->ground_speed_prev = 0.0f;
    pl->head_force = pl->head_force_prev = 0.0f;
    pl->injury = pl->pain_injury_prev = pl->hit_injury_prev = 0.0f;
    pl->score = 0.0f;
    pl->broken_count = 0;
    pl->sound_played = 0;
    pl->dq = 0;
    pl->dq_start = 0;
    pl->dq_time = 0;
    memset(pl->limb_speed, 0, sizeof pl->limb_speed);
    memset(pl->limb_speed_last, 0, sizeof pl->limb_speed_last);
    pl->move_count = pl->move_count2 = 0;
    pl->moves_in = 0;
    pl->moves_in2 = 0;
    pl->received_flags = 0;
    memset(pl->received_refused, 0, sizeof pl->received_refused);
    pl->rtghost.frame = -1;
}

// Clears the joint's break state, scheduled break, trigger and motor request, restores its stops,
// sphere radius and collide bits, and zeroes the feedback so the first frame after a reset sees no
// old forces.
static void reset_joint(Player* pl, JointDef* row, int j)
{
    JointRecord* jr = &pl->joint_records[j];
    jr->state = BREAK_INTACT;
    jr->pending_record = 0;
    jr->hit_mark = 0;
    pl->scheduled_breaks[j].kind = 0;
    pl->scheduled_breaks[j].frame = 0;
    clear_trigger_state(&row->trigger);
    pl->joint_request[j] = MOTOR_NONE;
    // Low stop first: after a fracture widened both stops each is then accepted.
    hinge_set_lo_stop(pl->hinges[j], jr->lo_stop);
    hinge_set_hi_stop(pl->hinges[j], jr->hi_stop);
    dGeomID s = joint_sphere(pl->joint_geoms[j]);
    // The radius comes from the live row, while the stops come from the JointRecord saved when the
    // hinge was set up.
    if (s && dGeomGetClass(s) == dSphereClass && positive_finite(row->radius))
        dGeomSphereSetRadius(s, row->radius);
    dGeomSetCollideBits(pl->joint_geoms[j], (unsigned long)(pl->collide | GROUND_BIT));
    memset(&pl->hinge_feedback[j], 0, sizeof pl->hinge_feedback[j]);
}

// Works on each built record through its live tables; body positions and rotations are not touched
// here.
void reset_fighters()
{
    for (int p = 0; p < fighters_built(); p++) {
        Player* pl = player_get(p);
        BodyDef* bodies = live_body_table(p);
        JointDef* joints = live_joint_table(p);
        reset_counters(pl);
        for (int b = 0; b < NUM_BODIES; b++) {
            dGeomSetCollideBits(pl->body_geoms[b], (unsigned long)(pl->collide | ground_bit(b)));
            clear_trigger_state(&bodies[b].trigger);
        }
        // Hinges are re-attached before reset_joint, so every hinge joins its template pair again.
        attach_hinges(pl);
        for (int j = 0; j < NUM_JOINTS; j++)
            reset_joint(pl, &joints[j], j);
        pl->grip_request_l = pl->grip_request_r = GRIP_NONE;
        pl->grip_l = pl->grip_r = GRIP_NONE;
        // Hands go back to their row size before set_masses, so the masses are taken from the
        // normal hand size.
        restore_body_size(pl->body_geoms[BODY_R_HAND], bodies[BODY_R_HAND].sides);
        restore_body_size(pl->body_geoms[BODY_L_HAND], bodies[BODY_L_HAND].sides);
        for (int b = 0; b < NUM_BODIES; b++) {
            // Each grip joint is destroyed and its slot nulled, so a later reset does not destroy
            // it a second time.
            if (pl->grip_joints[b])
                dJointDestroy(pl->grip_joints[b]);
            pl->grip_joints[b] = nullptr;
        }
        set_masses(pl, p);
    }
}

void reset_fighters_if_any()
{
    // With num_players at zero the built records stay as they are.
    if (get_game_state()->num_players != 0)
        reset_fighters();
}

static int set_enabled(int p, int on)
{
    Player* pl = built_player(p);
    if (!pl)
        return 1;
    for (int b = 0; b < NUM_BODIES; b++) {
        if (on) {
            dBodyEnable(pl->bodies[b]);
            dGeomEnable(pl->body_geoms[b]);
        } else {
            dBodyDisable(pl->bodies[b]);
            dGeomDisable(pl->body_geoms[b]);
        }
    }
    for (int j = 0; j < NUM_JOINTS; j++) {
        if (on)
            dGeomEnable(pl->joint_geoms[j]);
        else
            dGeomDisable(pl->joint_geoms[j]);
    }
    // apply_pending_moves reads bodies_disabled to skip motor and grip requests of a switched-off
    // record; the hinges themselves are not touched here.
    pl->bodies_disabled = on ? 0 : 1;
    return 0;
}

int player_enable(int p) { return set_enabled(p, 1); }

int player_disable(int p) { return set_enabled(p, 0); }

int player_stop(int p)
{
    Player* pl = built_player(p);
    if (!pl)
        return 1;
    // Accumulated force and torque are cleared as well as the velocities, so anything added
    // earlier in the frame is dropped.
    for (int b = 0; b < NUM_BODIES; b++) {
        dBodySetAngularVel(pl->bodies[b], 0.0, 0.0, 0.0);
        dBodySetForce(pl->bodies[b], 0.0, 0.0, 0.0);
        dBodySetLinearVel(pl->bodies[b], 0.0, 0.0, 0.0);
        dBodySetTorque(pl->bodies[b], 0.0, 0.0, 0.0);
    }
    // Speed 0 leaves each motor's dParamFMax as it was, so each motor then holds its angle with
    // whatever force limit it already had.
    for (int j = 0; j < NUM_JOINTS; j++)
        dJointSetHingeParam(pl->hinges[j], dParamVel, 0.0);
    return 0;
}

int player_move_to(int p, double x, double y, double z)
{
    Player* pl = built_player(p);
    if (!pl)
        return 1;
    if (!finite3(x, y, z))
        return 2;
    const dReal* p0 = dBodyGetPosition(pl->bodies[0]);
    // Every body moves by the target minus body 0's position. Body 0 at (1, 2, 3) and target (4,
    // 2, 3) moves every body by (3, 0, 0), while rotations and velocities stay as they are.
    const double dx = x - p0[0], dy = y - p0[1], dz = z - p0[2];
    for (int b = 0; b < NUM_BODIES; b++) {
        const dReal* pos = dBodyGetPosition(pl->bodies[b]);
        dBodySetPosition(pl->bodies[b], pos[0] + dx, pos[1] + dy, pos[2] + dz);
    }
    return 0;
}

void player_turn(int p, double degrees)
{
    Player* pl = built_player(p);
    if (!pl || !std::isfinite(degrees))
        return;
    dMatrix3 r;
    dRFromAxisAndAngle(r, 0.0, 0.0, 1.0, degrees_to_radians(degrees));
    const dReal* p0 = dBodyGetPosition(pl->bodies[0]);
    const double x0 = p0[0], y0 = p0[1], z0 = p0[2];
    for (int b = 0; b < NUM_BODIES; b++) {
        dBodyID body = pl->bodies[b];
        dMatrix3 nr = {0};
        // The z rotation is applied on the left, so each orientation turns in world space.
        mat3_mul(nr, r, dBodyGetRotation(body));
        dBodySetRotation(body, nr);
        // The places always get a half turn about the z axis, whatever the angle.
        const dReal* pos = dBodyGetPosition(body);
        dBodySetPosition(body, -pos[0], -pos[1], pos[2]);
    }
    // The mirror leaves body 0 at (-x0, -y0, z0); moving back to the saved position shifts all
    // bodies so that body 0 returns to where it was.
    player_move_to(p, x0, y0, z0);
}

int player_turn_safe(int p, double degrees)
{
    if (!built_player(p))
        return 1;
    player_turn(p, degrees);
    return 0;
}

int player_turn_z(int p, double degrees)
{
    Player* pl = built_player(p);
    if (!pl)
        return 1;
    // The pivot is body 0's position at the start, so body 0 only turns in place;
    // placement_radians keeps recorded placements bit for bit.
    const dReal* p0 = dBodyGetPosition(pl->bodies[0]);
    const dVector3 pivot = {p0[0], p0[1], p0[2], 0.0};
    for (int b = 0; b < NUM_BODIES; b++)
        rotate_body_z_legacy(pl->bodies[b], pivot, placement_radians(degrees));
    return 0;
}

int player_turn_xyz(int p, double x, double y, double z)
{
    Player* pl = built_player(p);
    if (!pl)
        return 1;
    const dReal* p0 = dBodyGetPosition(pl->bodies[0]);
    const dVector3 pivot = {p0[0], p0[1], p0[2], 0.0};
    // For each body, z is turned first, then y, then x, all about the same pivot; with two
    // non-zero angles a different order gives a different pose.
    for (int b = 0; b < NUM_BODIES; b++) {
        rotate_body_z(pl->bodies[b], pivot, placement_radians(z));
        rotate_body_y(pl->bodies[b], pivot, placement_radians(y));
        rotate_body_x(pl->bodies[b], pivot, placement_radians(x));
    }
    return 0;
}

int player_hold_all(int p)
{
    Player* pl = built_player(p);
    if (!pl)
        return 1;
    for (int j = 0; j < NUM_JOINTS; j++) {
        // Speed 0 with force limit HOLD_ALL_FORCE makes each hinge resist motion up to that force.
        dJointSetHingeParam(pl->hinges[j], dParamFMax, HOLD_ALL_FORCE);
        dJointSetHingeParam(pl->hinges[j], dParamVel, 0.0);
    }
    return 0;
}

int player_attach_hinges(int p)
{
    Player* pl = built_player(p);
    if (!pl)
        return 1;
    attach_hinges(pl);
    return 0;
}

int body_rotate_keep_joint(int p, int body, int joint, double a, double b, double c)
{
    Player* pl = built_player(p);
    if (!pl || body < 0 || body >= NUM_BODIES || joint < 0 || joint >= NUM_JOINTS)
        return 1;
    // Unlike rotate_keep_joint, a refused rotation here answers 2 without a message.
    if (a == 0.0 && b == 0.0 && c == 0.0)
        return 0;
    dMatrix3 r;
    if (rotation_from_euler(r, a, b, c) != 0)
        return 2;
    return set_body_rotation_keep_geom(pl->bodies[body], pl->joint_geoms[joint], r);
}

int body_restore_collide(int p, int body)
{
    Player* pl = built_player(p);
    if (!pl || body < 0 || body >= NUM_BODIES)
        return 1;
    dGeomSetCollideBits(pl->body_geoms[body], (unsigned long)(pl->collide | ground_bit(body)));
    return 0;
}

int joint_geom_restore_collide(int p, int joint)
{
    Player* pl = built_player(p);
    if (!pl || joint < 0 || joint >= NUM_JOINTS)
        return 1;
    dGeomSetCollideBits(pl->joint_geoms[joint], (unsigned long)(pl->collide | GROUND_BIT));
    return 0;
}

// Clamps num_players to 0..NUM_FIGHTERS, so a negative count gives 0.
static int fighter_count()
{
    int n = get_game_state()->num_players;
    if (n < 0)
        n = 0;
    if (n > NUM_FIGHTERS)
        n = NUM_FIGHTERS;
    return n;
}

void apply_thrust(int frame)
{
    const int n = fighter_count();
    const int ghost = get_game_state()->ghost_mode != 0;
    for (int i = 0; i < n; i++) {
        const BodyDef* table = live_body_table(i);
        // In ghost mode the ghost copies sit after the n match fighters, so fighter i's thrust,
        // taken from fighter i's table, goes to record n + i.
        Player* pl = built_player(ghost ? n + i : i);
        if (!pl)
            continue;
        for (int b = 0; b < NUM_BODIES; b++) {
            const Thrust* t = &table[b].thrust;
            // A thrust fires on frames that are multiples of its period: a period of 3 fires at
            // frames 0, 3, 6 and so on, and a period below 1 never fires.
            if (t->frames < 1 || frame % t->frames != 0)
                continue;
            if (!finite3(t->force[0], t->force[1], t->force[2]))
                continue;
            sane_set_force(pl->bodies[b], (double)t->force[0], (double)t->force[1], (double)t->force[2]);
        }
    }
    for (int o = 0; o < MAX_ENV_OBJS; o++)
        env_obj_apply_thrust(ghost ? env_obj_ghost_get(o) : env_obj_get(o), frame);
}

// Changes the definition's tables, not the built bodies. Values are percentages: scale 120 gives
// factor 1.2, and strength 150 multiplies each joint's strength by 1.5. A value below 1 leaves its
// field alone, and dm_threshold replaces the old value instead of scaling it. Running it twice on
// one table scales twice, which apply_fighter_customs avoids for shared tables.
int apply_fighter_rpg(WorldDef* def, int player, const RpgStats* stats)
{
    if (!def || !stats)
        return 2;
    // The index is checked before the tables are read, so an out-of-range player answers 1 even
    // with valid tables.
    if (player < 0 || player >= MAX_PLAYERS)
        return 1;
    BodyDef* bodies = def->bodies[player];
    JointDef* joints = def->joints[player];
    if (!bodies || !joints)
        return 2;
    // build_body_tables runs only when all three scales are positive; one zero scale keeps every
    // size.
    if (stats->scale_x > 0 && stats->scale_y > 0 && stats->scale_z > 0) {
        build_body_tables(bodies, joints, (float)stats->scale_x * 0.01f, (float)stats->scale_y * 0.01f,
                          (float)stats->scale_z * 0.01f);
    }
    for (int j = 0; j < NUM_JOINTS; j++) {
        if (stats->strength >= 1)
            joints[j].strength *= (float)stats->strength * 0.01f;
        if (stats->speed >= 1)
            joints[j].velocity *= (float)stats->speed * 0.01f;
        if (stats->dm_threshold >= 1)
            joints[j].dm_threshold = stats->dm_threshold;
    }
    return 0;
}

// For each built record, writes one block per joint (motor force limit and speed, request,
// feedback forces and torques), then injury. It then writes one block per body (force, torque,
// velocity, position, spin, mass and its joint's request), then the score. Opening with "w"
// truncates any existing file.
int dump_fighter_state(const char* path)
{
    FILE* f = path ? fopen(path, "w") : nullptr;
    if (!f) {
        fprintf(stderr, "Unable to open %s %s\n", path ? path : "(null)", strerror(errno));
        return 1;
    }
    for (int p = 0; p < fighters_built(); p++) {
        const Player* pl = player_get(p);
        for (int j = 0; j < NUM_JOINTS; j++) {
            const char* name = joint_enum_name(j);
            fprintf(f, "%i %s fmax %f Vel %f\n", p, name, dJointGetHingeParam(pl->hinges[j], dParamFMax),
                    dJointGetHingeParam(pl->hinges[j], dParamVel));
            fprintf(f, "%i mussle %s %i\n", p, name, pl->joint_request[j]);
            const dJointFeedback* fb = &pl->hinge_feedback[j];
            fprintf(f, "jfb %i %f %f %f %f %f %f %f %f %f %f %f %f\n", j, fb->f1[0], fb->f1[1], fb->f1[2], fb->t1[0],
                    fb->t1[1], fb->t1[2], fb->f2[0], fb->f2[1], fb->f2[2], fb->t2[0], fb->t2[1], fb->t2[2]);
        }
        fprintf(f, "%i injury %f\n", p, (double)pl->injury);
        for (int b = 0; b < NUM_BODIES; b++) {
            const char* name = body_enum_name(b);
            dBodyID body = pl->bodies[b];
            const dReal* v = dBodyGetForce(body);
            fprintf(f, "%i %s frc %f %f %f\n", p, name, v[0], v[1], v[2]);
            v = dBodyGetTorque(body);
            fprintf(f, "%i %s trq %f %f %f\n", p, name, v[0], v[1], v[2]);
            v = dBodyGetLinearVel(body);
            fprintf(f, "%i %s vel %f %f %f\n", p, name, v[0], v[1], v[2]);
            v = dBodyGetPosition(body);
            fprintf(f, "%i %s pos %f %f %f\n", p, name, v[0], v[1], v[2]);
            v = dBodyGetAngularVel(body);
            fprintf(f, "%i %s ang %f %f %f\n", p, name, v[0], v[1], v[2]);
            dMass m;
            dBodyGetMass(body, &m);
            fprintf(f, "%i mass %s %f\n", p, name, m.mass);
            fprintf(f, "%i mussle %s %i \n", p, name, pl->joint_request[body_joint_index(b)]);
        }
        fprintf(f, "%i damage %f\n", p, (double)pl->score);
    }
    fclose(f);
    return 0;
}

dGeomID fighter_joint_sphere(int player, int joint)
{
    const Player* p = built_player(player);
    if (!p || joint < 0 || joint >= NUM_JOINTS)
        return nullptr;
    dGeomID s = joint_sphere(p->joint_geoms[joint]);
    // Only a sphere is returned, so callers may use sphere calls on the result without further
    // checks.
    return s && dGeomGetClass(s) == dSphereClass ? s : nullptr;
}
