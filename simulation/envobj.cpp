/*
 * Builds the physics side of a world definition's object rows twice: a live copy in the fight
 * space and a ghost copy in the ghost space, both in the same ODE world. Each defined object joint
 * gets a live hinge, a ghost hinge and one sphere marker at its anchor. The records live in fixed
 * arrays, and the pointer tables are null until create_env_objects points a row at its record.
 * create_env_objects destroys first, then builds every object before any joint, because joints
 * look up their objects through the filled tables. Bodies come out of the build disabled;
 * reset_env_objects restores poses, enables them and re-stores the defined force, which only
 * env_obj_apply_force or env_obj_apply_thrust pushes onto the body.
 */
#include "simulation/envobj.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "simulation/physics.h"
#include "simulation/sane_values.h"

// create_env_objects rebuilds each record in place, so a pointer taken earlier points at whatever
// the latest build put there.
static EnvObj env_obj_store[MAX_ENV_OBJS];
static EnvObj env_obj_ghost_store[MAX_ENV_OBJS];
static EnvObj env_marker_store[MAX_ENV_JOINTS];
static EnvJoint env_joint_store[MAX_ENV_JOINTS];
static EnvJoint env_joint_ghost_store[MAX_ENV_JOINTS];

// A null entry means not built: the row is undefined, its shape was rejected, or the objects have
// been destroyed.
static EnvObj* env_objs[MAX_ENV_OBJS];
static EnvObj* env_objs_ghost[MAX_ENV_OBJS];
static EnvObj* env_joint_markers[MAX_ENV_JOINTS];
static EnvJoint* env_joints_live[MAX_ENV_JOINTS];
static EnvJoint* env_joints_ghost[MAX_ENV_JOINTS];

// Markers only carry an anchor for drawing; their body never moves.
#define MARKER_RADIUS 0.1
#define MARKER_MASS 1.0

EnvObj* env_obj_get(int n)
{
    // Masking turns any int into 0..255 before the bound check. For example, 260 becomes 4 and
    // returns object 4, while -1 becomes 255.
    n &= 0xFF;
    if (n >= MAX_ENV_OBJS)
        return nullptr;
    return env_objs[n];
}

EnvObj* env_obj_ghost_get(int n)
{
    n &= 0xFF;
    if (n >= MAX_ENV_OBJS)
        return nullptr;
    return env_objs_ghost[n];
}

EnvJoint* env_joint_get(int j)
{
    if (j < 0 || j >= MAX_ENV_JOINTS)
        return nullptr;
    return env_joints_live[j];
}

EnvJoint* env_joint_ghost_get(int j)
{
    if (j < 0 || j >= MAX_ENV_JOINTS)
        return nullptr;
    return env_joints_ghost[j];
}

EnvObj* env_joint_marker_get(int j)
{
    if (j < 0 || j >= MAX_ENV_JOINTS)
        return nullptr;
    return env_joint_markers[j];
}

static int is_static(const EnvObj* o) { return (o->flag & OBJ_FLAG_STATIC) != 0; }

// Sizes ODE refuses (negative or not a number) would end the program.
static void checked_sides(const double in[3], double out[3], const char* what)
{
    // Each side is replaced on its own. For example, (1, NaN, -2) becomes (1, safe, safe), with a
    // single warning for the object.
    int bad = 0;
    for (int k = 0; k < 3; k++) {
        out[k] = in[k];
        if (!std::isfinite(in[k]) || in[k] < 0.0) {
            out[k] = PHYSICS_SAFE_SIZE;
            bad = 1;
        }
    }
    if (bad)
        fprintf(stderr, "Unusable size of %s, using %g\n", what, PHYSICS_SAFE_SIZE);
}

static void recompute_mass(EnvObj* o, const char* what)
{
    // Only warns. The build, or the caller, carries on with the record as mass_from_total left it.
    if (mass_from_total(&o->mass_record, o->shape, o->mass, o->sides) != 0)
        fprintf(stderr, "Unusable mass %g of %s, using %g\n", o->mass, what, PHYSICS_SAFE_MASS);
}

// The object's construction: geom and mass by shape, rotation from its Euler
// angles, disabled until the first reset places and enables it.
static void env_obj_build(EnvObj* o, const EnvObjDef* d, dSpaceID space, dWorldID world, int category, int collide,
                          GeomOwner* owner, const char* what)
{
    *o = EnvObj();
    // The value reset above clears everything from a previous build; the ODE mass record is then
    // zeroed through ODE itself.
    dMassSetZero(&o->mass_record);
    o->space = space;
    o->world = world;
    memcpy(o->pos, d->pos, sizeof o->pos);
    o->shape = d->shape;
    checked_sides(d->sides, o->sides, what);
    o->category_bits = (unsigned long)category;
    o->collide_bits = (unsigned long)collide;
    o->owner = owner;
    o->mass = d->mass;
    memcpy(o->color, d->color, sizeof o->color);
    o->visible = d->visible;
    o->material = d->material;
    memcpy(o->rot, d->rot, sizeof o->rot);
    o->flag = d->flag;
    memcpy(o->force, d->force, sizeof o->force);
    o->thrust = d->thrust;
    o->friction = d->friction;
    o->bounce = d->bounce;

    // A static object gets no body, so every body step below (velocities, owner data, mass,
    // disable) is skipped and its geom stays fixed.
    if (!is_static(o))
        o->body = dBodyCreate(world);
    // Any shape other than box or sphere builds a capsule of radius sides[0] and length sides[1].
    // create_env_objects only rejects shapes above SHAPE_CYLINDER.
    switch (o->shape) {
    case SHAPE_BOX:
        o->geom = dCreateBox(space, o->sides[0], o->sides[1], o->sides[2]);
        break;
    case SHAPE_SPHERE:
        o->geom = dCreateSphere(space, o->sides[0]);
        break;
    default:
        o->geom = dCreateCapsule(space, o->sides[0], o->sides[1]);
        break;
    }
    recompute_mass(o, what);
    dMatrix3 r;
    if (rotation_from_euler(r, o->rot[0], o->rot[1], o->rot[2]) != 0)
        fprintf(stderr, "Unusable rotation of %s, using none\n", what);
    dGeomSetRotation(o->geom, r);
    if (o->body) {
        dBodySetLinearVel(o->body, 0.0, 0.0, 0.0);
        dBodySetAngularVel(o->body, 0.0, 0.0, 0.0);
    }
    dGeomSetCategoryBits(o->geom, o->category_bits);
    dGeomSetCollideBits(o->geom, o->collide_bits);
    // Geom and body carry the same owner, which holds the row's kind, index, friction and bounce.
    // When geom_owner_next gave null, both carry null.
    dGeomSetData(o->geom, owner);
    if (o->body) {
        dBodySetData(o->body, owner);
        dGeomSetBody(o->geom, o->body);
        body_set_mass_checked(o->body, &o->mass_record, what);
        // The body stays disabled until env_obj_reset enables it, so a freshly built object cannot
        // move before the first reset.
        dBodyDisable(o->body);
    }
    dGeomEnable(o->geom);
}

static void env_obj_unbuild(EnvObj* o)
{
    if (o->geom)
        dGeomDestroy(o->geom);
    if (o->body)
        dBodyDestroy(o->body);
    o->geom = nullptr;
    o->body = nullptr;
}

static void env_joint_build(EnvJoint* j, const EnvJointDef* d, dSpaceID space, dWorldID world, const EnvObj* a,
                            const EnvObj* b, const char* what)
{
    // The zero fill also leaves hinge null until the create call below.
    memset(j, 0, sizeof *j);
    j->space = space;
    j->world = world;
    memcpy(j->pos, d->pos, sizeof j->pos);
    memcpy(j->axis, d->axis, sizeof j->axis);
    j->range_hi = d->range_hi;
    j->range_lo = d->range_lo;
    j->strength = d->strength;
    j->velocity = d->velocity;
    j->visible = d->visible;
    j->hinge = dJointCreateHinge(world, nullptr);
    // A static object has no body: the hinge then holds the other one to the world.
    joint_attach_checked(j->hinge, a ? a->body : nullptr, b ? b->body : nullptr, what);
    hinge_set_anchor_checked(j->hinge, j->pos[0], j->pos[1], j->pos[2], what);
    hinge_set_axis_checked(j->hinge, j->axis[0], j->axis[1], j->axis[2], what);
    // The low stop is set first, so hinge_set_hi_stop can compare against it. On a non-zero result
    // the high stop is left unset.
    hinge_set_lo_stop(j->hinge, (double)j->range_lo);
    if (hinge_set_hi_stop(j->hinge, (double)j->range_hi) != 0)
        fprintf(stderr, "High stop %g of %s is below its low stop %g, not set\n", (double)j->range_hi, what,
                (double)j->range_lo);
    // A motor of undefined strength or speed would spread NaN through the world.
    if (!std::isfinite(j->strength) || !std::isfinite(j->velocity)) {
        fprintf(stderr, "Unusable motor of %s, motor off\n", what);
        // Only the unusable value is zeroed. For example, strength 5 with velocity NaN keeps
        // strength 5 and gets velocity 0.
        if (!std::isfinite(j->strength))
            j->strength = 0.0f;
        if (!std::isfinite(j->velocity))
            j->velocity = 0.0f;
    }
    dJointSetHingeParam(j->hinge, dParamFMax, (double)j->strength);
    dJointSetHingeParam(j->hinge, dParamVel, (double)j->velocity);
    // These stop and softness constants are the same for every hinge, live and ghost.
    dJointSetHingeParam(j->hinge, dParamFudgeFactor, (double)0.05f);
    dJointSetHingeParam(j->hinge, dParamStopERP, (double)0.1f);
    dJointSetHingeParam(j->hinge, dParamCFM, (double)0.9f);
    dJointSetHingeParam(j->hinge, dParamStopCFM, (double)0.9f);
}

// A joint row naming an object out of range, undefined or rejected gets null here, and that side
// of the hinge is held to the world.
static EnvObj* obj_of_row(EnvObj* const* table, int row)
{
    if (row < 0 || row >= MAX_ENV_OBJS)
        return nullptr;
    return table[row];
}

void create_env_objects()
{
    // Destroying first means a second create builds afresh instead of leaving the earlier geoms,
    // bodies and hinges in the world.
    destroy_env_objects();
    dWorldID world = get_ode_world();
    dSpaceID space = get_ode_space();
    dSpaceID ghost_space = get_ode_space_ghost();
    // Without the world or either space the tables stay as destroy left them: all null.
    if (!world || !space || !ghost_space)
        return;
    WorldDef* wd = get_world_def();
    char what[48];
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObjDef* d = &wd->objects[i];
        if (!d->defined)
            continue;
        // A rejected row stays null, so any joint that names it attaches that side to the world.
        if (d->shape > SHAPE_CYLINDER) {
            fprintf(stderr, "Bug: object %d has no shape %d, not built\n", i, d->shape);
            continue;
        }
        // One owner serves both the live and the ghost copy of the row.
        GeomOwner* owner = geom_owner_next();
        if (owner) {
            owner->kind = OWNER_ENV_OBJ;
            owner->index = i;
            owner->mu = d->friction;
            owner->bounce = d->bounce;
        }
        const bool fixed = (d->flag & OBJ_FLAG_STATIC) != 0;
        // A static row uses SLOT_ENV_STATIC for both copies, so its ghost collides like the live
        // one; a movable row gets separate live and ghost slots.
        const int slot = fixed ? SLOT_ENV_STATIC : SLOT_ENV_OBJ;
        const int ghost_slot = fixed ? SLOT_ENV_STATIC : SLOT_ENV_GHOST;
        snprintf(what, sizeof what, "object %d", i);
        env_obj_build(&env_obj_store[i], d, space, world, collision_category(slot), collision_collide(slot), owner,
                      what);
        env_objs[i] = &env_obj_store[i];
        snprintf(what, sizeof what, "ghost object %d", i);
        env_obj_build(&env_obj_ghost_store[i], d, ghost_space, world, collision_category(ghost_slot),
                      collision_collide(ghost_slot), owner, what);
        env_objs_ghost[i] = &env_obj_ghost_store[i];
    }
    // Joints come after the object loop because obj_of_row reads the tables filled there.
    for (int j = 0; j < MAX_ENV_JOINTS; j++) {
        const EnvJointDef* d = &wd->env_joints[j];
        if (!d->defined)
            continue;
        GeomOwner* owner = geom_owner_next();
        if (owner) {
            owner->kind = OWNER_ENV_JOINT;
            owner->index = j;
        }
        // The marker is a movable sphere with category and collide bits 0, so it collides with
        // nothing. Only the live space gets one marker per joint.
        EnvObjDef marker{};
        marker.defined = 1;
        for (int k = 0; k < 3; k++) {
            marker.pos[k] = d->pos[k];
            marker.sides[k] = MARKER_RADIUS;
        }
        marker.shape = SHAPE_SPHERE;
        marker.mass = MARKER_MASS;
        marker.visible = d->visible;
        snprintf(what, sizeof what, "marker of object joint %d", j);
        env_obj_build(&env_marker_store[j], &marker, space, world, 0, 0, owner, what);
        env_joint_markers[j] = &env_marker_store[j];
        snprintf(what, sizeof what, "object joint %d", j);
        // The live hinge links live objects and the ghost hinge links ghost objects, both from the
        // same definition.
        env_joint_build(&env_joint_store[j], d, space, world, obj_of_row(env_objs, d->obj1),
                        obj_of_row(env_objs, d->obj2), what);
        env_joints_live[j] = &env_joint_store[j];
        snprintf(what, sizeof what, "ghost object joint %d", j);
        env_joint_build(&env_joint_ghost_store[j], d, ghost_space, world, obj_of_row(env_objs_ghost, d->obj1),
                        obj_of_row(env_objs_ghost, d->obj2), what);
        env_joints_ghost[j] = &env_joint_ghost_store[j];
    }
}

void destroy_env_objects()
{
    // Hinges are destroyed before the bodies they attach. Nulling the pointers makes a second call
    // do nothing.
    for (int j = 0; j < MAX_ENV_JOINTS; j++) {
        EnvJoint* tables[2] = {env_joints_live[j], env_joints_ghost[j]};
        for (EnvJoint* e : tables) {
            if (e && e->hinge)
                dJointDestroy(e->hinge);
            if (e)
                e->hinge = nullptr;
        }
        env_joints_live[j] = nullptr;
        env_joints_ghost[j] = nullptr;
        if (env_joint_markers[j])
            env_obj_unbuild(env_joint_markers[j]);
        env_joint_markers[j] = nullptr;
    }
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        if (env_objs[i])
            env_obj_unbuild(env_objs[i]);
        if (env_objs_ghost[i])
            env_obj_unbuild(env_objs_ghost[i]);
        env_objs[i] = nullptr;
        env_objs_ghost[i] = nullptr;
    }
}

static void env_obj_reset(EnvObj* o)
{
    // With a non-finite stored position the geom keeps its place, but rotation, velocities, mass
    // and enabling still happen.
    if (finite3(o->pos[0], o->pos[1], o->pos[2]))
        dGeomSetPosition(o->geom, o->pos[0], o->pos[1], o->pos[2]);
    else
        fprintf(stderr, "Unusable position of object %d, left where it is\n", o->owner ? o->owner->index : -1);
    dMatrix3 r;
    // Unlike the build, a failed rotation is applied without a warning.
    rotation_from_euler(r, o->rot[0], o->rot[1], o->rot[2]);
    dGeomSetRotation(o->geom, r);
    if (o->body) {
        dBodySetLinearVel(o->body, 0.0, 0.0, 0.0);
        dBodySetAngularVel(o->body, 0.0, 0.0, 0.0);
        // Reattaching the mass record means a mass changed by env_obj_set_mass since the build
        // takes effect here. Enabling then undoes the disable left by the build.
        dGeomSetBody(o->geom, o->body);
        body_set_mass_checked(o->body, &o->mass_record, "an object");
        dBodyEnable(o->body);
    }
}

static void clear_trigger_state(Trigger* t)
{
    t->sound_played = 0;
    t->state = 0;
    t->color_on = 0;
}

void reset_env_objects()
{
    WorldDef* wd = get_world_def();
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        EnvObj* o = env_objs[i];
        // The skip covers rows never built and records already unbuilt.
        if (!o || (!o->body && !o->geom))
            continue;
        // The mod's force is taken up again, so every fight start that applies
        // the world rules after this reset pushes the object anew.
        const float* mod_force = wd->objects[i].force;
        // The order matters: clearing zeroes the body's force, and the copy after it restores only
        // the stored force. The body stays unpushed until env_obj_apply_force.
        env_obj_reset(o);
        env_obj_clear_force(o);
        memcpy(o->force, mod_force, sizeof o->force);
        // Trigger state lives on the shared WorldDef row, so only the live pass clears it.
        clear_trigger_state(&wd->objects[i].trigger);
        EnvObj* g = env_objs_ghost[i];
        if (g && g->geom) {
            env_obj_reset(g);
            env_obj_clear_force(g);
            memcpy(g->force, mod_force, sizeof g->force);
        }
    }
    for (int j = 0; j < MAX_ENV_JOINTS; j++) {
        if (!wd->env_joints[j].defined)
            continue;
        EnvObj* m = env_joint_markers[j];
        if (m && m->geom) {
            // Each reset detaches and disables the marker's geom, so the marker never moves or
            // collides. A non-finite position leaves it where it is.
            if (finite3(m->pos[0], m->pos[1], m->pos[2]))
                dGeomSetPosition(m->geom, m->pos[0], m->pos[1], m->pos[2]);
            dGeomSetBody(m->geom, nullptr);
            dGeomDisable(m->geom);
        }
        // ODE takes a hinge anchor relative to the bodies' current poses, so this must follow the
        // object loop that moved them back.
        env_joint_reset_anchor(env_joints_live[j]);
        env_joint_reset_anchor(env_joints_ghost[j]);
    }
    wd->objects_moved = 0;
}

int env_obj_set_mass(EnvObj* obj, double total)
{
    if (!obj)
        return 1;
    // The new total is stored even when the record falls back.
    obj->mass = total;
    if (mass_from_total(&obj->mass_record, obj->shape, total, obj->sides) != 0) {
        fprintf(stderr, "Unusable mass %g of an object, using %g\n", total, PHYSICS_SAFE_MASS);
        return 2;
    }
    return 0;
}

void env_obj_clear_force(EnvObj* obj)
{
    if (!obj)
        return;
    // The stored force is zeroed even for a static object; only the body call needs a body.
    obj->force[0] = obj->force[1] = obj->force[2] = 0.0f;
    if (!is_static(obj) && obj->body)
        dBodySetForce(obj->body, 0.0, 0.0, 0.0);
}

void env_obj_apply_force(EnvObj* obj)
{
    if (!obj || is_static(obj) || !obj->body)
        return;
    const float* f = obj->force;
    if (!finite3(f[0], f[1], f[2]))
        return;
    // A non-finite stored force leaves the body's force untouched.
    sane_set_force(obj->body, (double)f[0], (double)f[1], (double)f[2]);
}

void env_obj_apply_thrust(EnvObj* obj, int frame)
{
    if (!obj || is_static(obj) || !obj->body)
        return;
    // Thrust fires on frames that are multiples of thrust.frames. For example, frames 3 fires on
    // frame 0, 3, 6 and also -3; frames <= 0 never fires.
    if (obj->thrust.frames <= 0 || frame % obj->thrust.frames != 0)
        return;
    const float* f = obj->thrust.force;
    if (!finite3(f[0], f[1], f[2]))
        return;
    sane_set_force(obj->body, (double)f[0], (double)f[1], (double)f[2]);
}

static void set_bodies_enabled(EnvObj* const* table, int on)
{
    // Only entries with a body are touched, so static objects and the markers outside these tables
    // are skipped.
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObj* o = table[i];
        if (!o || !o->body)
            continue;
        if (on)
            dBodyEnable(o->body);
        else
            dBodyDisable(o->body);
    }
}

void env_objs_disable() { set_bodies_enabled(env_objs, 0); }

void env_objs_enable() { set_bodies_enabled(env_objs, 1); }

void env_objs_ghost_enable() { set_bodies_enabled(env_objs_ghost, 1); }

void env_objs_ghost_disable() { set_bodies_enabled(env_objs_ghost, 0); }

int env_obj_disable(int n)
{
    EnvObj* o = env_obj_get(n);
    // Returns 1 for an absent row, a masked index past the table, or a static object without a
    // body.
    if (!o || !o->body)
        return 1;
    dBodyDisable(o->body);
    return 0;
}

int env_obj_enable(int n)
{
    EnvObj* o = env_obj_get(n);
    if (!o || !o->body)
        return 1;
    dBodyEnable(o->body);
    return 0;
}

void env_objs_copy_to_ghost()
{
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObj* o = env_objs[i];
        const EnvObj* g = env_objs_ghost[i];
        // Only rows where both copies have bodies are mirrored, so static objects are skipped.
        if (!o || !g || !o->body || !g->body)
            continue;
        // Force and torque are ODE's per-step accumulators, so the ghost receives what has been
        // added to the live body since its last step.
        const dReal* f = dBodyGetForce(o->body);
        dBodySetForce(g->body, f[0], f[1], f[2]);
        const dReal* p = dBodyGetPosition(o->body);
        dBodySetPosition(g->body, p[0], p[1], p[2]);
        const dReal* t = dBodyGetTorque(o->body);
        dBodySetTorque(g->body, t[0], t[1], t[2]);
        const dReal* lv = dBodyGetLinearVel(o->body);
        dBodySetLinearVel(g->body, lv[0], lv[1], lv[2]);
        const dReal* av = dBodyGetAngularVel(o->body);
        dBodySetAngularVel(g->body, av[0], av[1], av[2]);
        dBodySetQuaternion(g->body, dBodyGetQuaternion(o->body));
    }
}

void env_joint_reset_anchor(EnvJoint* joint)
{
    // A null joint or a destroyed hinge does nothing.
    if (!joint || !joint->hinge)
        return;
    hinge_set_anchor_checked(joint->hinge, joint->pos[0], joint->pos[1], joint->pos[2], "an object joint");
}
