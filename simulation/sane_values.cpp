#include "simulation/sane_values.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "simulation/blood_pool.h"
#include "simulation/envobj.h"
#include "simulation/limits.h"
#include "simulation/world.h"

// Why these numbers: fighters are about 2.5 m tall and their parts weigh
// 0.0002..0.03 kg; a mod may place things 10 km out, build objects 100 m
// wide and parts 10 m wide (larger ones, overlapping everything, made the
// solver abort), and objects far heavier than a fighter's part. Past 10 km a
// small geom leaves the collision space's integer grid, and forces or speeds
// far past these carry a light body there within one step.
static const SaneRange ranges[SANE_KINDS] = {
    {"position", -10000.0, 10000.0, 0.0},
    {"size", 0.001, 100.0, 0.1},
    {"part size", 0.001, 10.0, 0.1},
    {"mass", 0.00001, 10000.0, 0.1},
    {"density", 0.0001, 10000.0, 0.25},
    {"force", -10000.0, 10000.0, 0.0},
    {"speed", -1000.0, 1000.0, 0.0},
    {"spin", -1000.0, 1000.0, 0.0},
    {"gravity", -1000.0, 1000.0, 0.0},
    {"strength", 0.0, 10000.0, 0.0},
    {"motor speed", -1000.0, 1000.0, 0.0},
    {"friction", 0.0, 10000000.0, 10000.0},
    {"bounce", 0.0, 1.0, 0.1},
    {"angle", -100000.0, 100000.0, 0.0},
    {"rotation", -1000000.0, 1000000.0, 0.0},
};

const SaneRange* sane_range(int kind)
{
    if (kind < 0 || kind >= SANE_KINDS)
        return nullptr;
    return &ranges[kind];
}

static double clamp_value(const SaneRange* r, double v)
{
    if (!std::isfinite(v))
        return r->fallback;
    if (v < r->lo)
        return r->lo;
    if (v > r->hi)
        return r->hi;
    return v;
}

int sane_fix_f(int kind, float* v, int n)
{
    const SaneRange* r = sane_range(kind);
    if (!r || !v)
        return -1;
    int changed = 0;
    for (int i = 0; i < n; i++) {
        const double c = clamp_value(r, (double)v[i]);
        if (c != (double)v[i] || !std::isfinite(v[i])) {
            v[i] = (float)c;
            changed = 1;
        }
    }
    return changed;
}

int sane_fix_d(int kind, double* v, int n)
{
    const SaneRange* r = sane_range(kind);
    if (!r || !v)
        return -1;
    int changed = 0;
    for (int i = 0; i < n; i++) {
        const double c = clamp_value(r, v[i]);
        if (c != v[i] || !std::isfinite(v[i])) {
            v[i] = c;
            changed = 1;
        }
    }
    return changed;
}

int sane_in_range(int kind, const double* v, int n)
{
    const SaneRange* r = sane_range(kind);
    if (!r || !v)
        return 0;
    for (int i = 0; i < n; i++) {
        if (!std::isfinite(v[i]) || v[i] < r->lo || v[i] > r->hi)
            return 0;
    }
    return 1;
}

int sane_quat_usable(const double q[4])
{
    if (!q || !sane_in_range(SANE_QUAT, q, 4))
        return 0;
    const double len2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    return len2 > 1e-12 ? 1 : 0;
}

// Lower bound of side k of a shape: used sides at least the smallest size, a
// capsule's length and unused sides from 0.
static double side_floor(int shape, int k)
{
    const double min = ranges[SANE_SIZE].lo;
    switch (shape) {
    case SHAPE_SPHERE:
        return k == 0 ? min : 0.0;
    case SHAPE_CYLINDER:
        return k == 0 ? min : 0.0;
    default:
        return min;
    }
}

// ---- world definitions

static void warn_stderr(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
}

struct DefFixer {
    SaneWarn warn;
    int fixed;
};

static void report(DefFixer* f, int changed, int kind, const char* what, const char* name)
{
    if (changed <= 0)
        return;
    f->fixed++;
    const SaneRange* r = &ranges[kind];
    f->warn("%s of %s %s out of range, clamped to %g..%g\n", r->name, what, name ? name : "", r->lo, r->hi);
}

// A definition's values that are no number, or not above 0 where the kind
// must be, are left to the world build's own checks (each has its fallback
// and its warning); finite values past the range are clamped here.
static int def_value_left(int kind, double v) { return !std::isfinite(v) || (ranges[kind].lo > 0.0 && v <= 0.0); }

template <typename T>
static void fix(DefFixer* f, int kind, T* v, int n, const char* what, const char* name)
{
    int changed = 0;
    for (int i = 0; i < n; i++) {
        if (def_value_left(kind, (double)v[i]))
            continue;
        const double c = clamp_value(&ranges[kind], (double)v[i]);
        if (c != (double)v[i]) {
            v[i] = (T)c;
            changed = 1;
        }
    }
    report(f, changed, kind, what, name);
}

// fix for a shape's sides: the used ones from the smallest size, the others from 0.
template <typename T>
static void fix_def_sides(DefFixer* f, int kind, int shape, T* s, const char* what, const char* name)
{
    int changed = 0;
    for (int k = 0; k < 3; k++) {
        if (!std::isfinite((double)s[k]) || s[k] <= 0)
            continue;
        const double lo = side_floor(shape, k), hi = ranges[kind].hi;
        const double c = (double)s[k] < lo ? lo : (double)s[k] > hi ? hi : (double)s[k];
        if (c != (double)s[k]) {
            s[k] = (T)c;
            changed = 1;
        }
    }
    report(f, changed, kind, what, name);
}

static void fix_body(DefFixer* f, BodyDef* b, const char* name)
{
    fix(f, SANE_POSITION, b->pos, 3, "body", name);
    fix(f, SANE_ANGLE, b->rot, 3, "body", name);
    fix_def_sides(f, SANE_PART_SIZE, b->shape, b->sides, "body", name);
    fix_def_sides(f, SANE_PART_SIZE, b->shape, b->alt_sides, "body", name);
    fix(f, SANE_FORCE, b->force, 3, "body", name);
    fix(f, SANE_FORCE, b->thrust.force, 3, "body", name);
    fix(f, SANE_DENSITY, &b->density, 1, "body", name);
}

static void fix_joint(DefFixer* f, JointDef* j, const char* name)
{
    fix(f, SANE_POSITION, j->pos, 3, "joint", name);
    fix(f, SANE_PART_SIZE, &j->radius, 1, "joint", name);
    fix(f, SANE_ANGLE, &j->range_hi, 1, "joint", name);
    fix(f, SANE_ANGLE, &j->range_lo, 1, "joint", name);
    fix(f, SANE_ANGLE, &j->broken_hi, 1, "joint", name);
    fix(f, SANE_ANGLE, &j->broken_lo, 1, "joint", name);
    fix(f, SANE_STRENGTH, &j->strength, 1, "joint", name);
    fix(f, SANE_MOTOR_SPEED, &j->velocity, 1, "joint", name);
    fix(f, SANE_DENSITY, &j->density, 1, "joint", name);
}

static void fix_object(DefFixer* f, EnvObjDef* o, int index)
{
    char name[16];
    snprintf(name, sizeof name, "%d", index + 1);
    fix(f, SANE_POSITION, o->pos, 3, "env_obj", name);
    fix(f, SANE_ANGLE, o->rot, 3, "env_obj", name);
    fix_def_sides(f, SANE_SIZE, o->shape, o->sides, "env_obj", name);
    fix(f, SANE_MASS, &o->mass, 1, "env_obj", name);
    fix(f, SANE_FORCE, o->force, 3, "env_obj", name);
    fix(f, SANE_FORCE, o->thrust.force, 3, "env_obj", name);
    fix(f, SANE_BOUNCE, &o->bounce, 1, "env_obj", name);
    fix(f, SANE_FRICTION, &o->friction, 1, "env_obj", name);
}

static void fix_env_joint(DefFixer* f, EnvJointDef* j, int index)
{
    char name[16];
    snprintf(name, sizeof name, "%d", index + 1);
    fix(f, SANE_POSITION, j->pos, 3, "env_obj_joint", name);
    fix(f, SANE_ANGLE, &j->range_hi, 1, "env_obj_joint", name);
    fix(f, SANE_ANGLE, &j->range_lo, 1, "env_obj_joint", name);
    fix(f, SANE_STRENGTH, &j->strength, 1, "env_obj_joint", name);
    fix(f, SANE_MOTOR_SPEED, &j->velocity, 1, "env_obj_joint", name);
}

// The middle value of a fighter's body coordinates along one axis.
static double middle_of(const BodyDef* bodies, int axis)
{
    double v[NUM_BODIES];
    int n = 0;
    for (int b = 0; b < NUM_BODIES; b++) {
        if (std::isfinite((double)bodies[b].pos[axis]))
            v[n++] = (double)bodies[b].pos[axis];
    }
    if (n == 0)
        return 0.0;
    std::nth_element(v, v + n / 2, v + n);
    return v[n / 2];
}

static void hold_near(DefFixer* f, float* pos, const double mid[3], const char* what, const char* name)
{
    const double half = SANE_POSE_MAX_SPREAD / 2.0;
    int changed = 0;
    for (int k = 0; k < 3; k++) {
        const double v = (double)pos[k];
        if (!std::isfinite(v))
            continue;
        const double c = v < mid[k] - half ? mid[k] - half : v > mid[k] + half ? mid[k] + half : v;
        if (c != v) {
            pos[k] = (float)c;
            changed = 1;
        }
    }
    if (!changed)
        return;
    f->fixed++;
    f->warn("part position of %s %s out of range, held within %g m of the fighter\n", what, name, half);
}

// A part far from the one it is hinged to makes the solver abort on the
// joint's first correction, wherever the fighter stands. So parts and joints
// are held near the middle of the fighter's parts, which one stray part
// cannot move.
static void keep_fighter_together(DefFixer* f, BodyDef* bodies, JointDef* joints)
{
    if (!bodies)
        return;
    const double mid[3] = {middle_of(bodies, 0), middle_of(bodies, 1), middle_of(bodies, 2)};
    for (int b = 0; b < NUM_BODIES; b++)
        hold_near(f, bodies[b].pos, mid, "body", default_bodies[b].name);
    if (!joints)
        return;
    for (int j = 0; j < NUM_JOINTS; j++)
        hold_near(f, joints[j].pos, mid, "joint", default_joints[j].name);
}

int sane_world_def(WorldDef* def, SaneWarn warn)
{
    if (!def)
        return 0;
    DefFixer f = {warn ? warn : warn_stderr, 0};
    // Records share tables (ghost copies, single-template mods): each table once.
    for (int p = 0; p < MAX_PLAYERS; p++) {
        int seen = 0;
        for (int q = 0; q < p; q++)
            seen |= def->bodies[q] == def->bodies[p] && def->joints[q] == def->joints[p];
        if (seen)
            continue;
        if (def->bodies[p]) {
            for (int b = 0; b < NUM_BODIES; b++)
                fix_body(&f, &def->bodies[p][b], default_bodies[b].name);
        }
        if (def->joints[p]) {
            for (int j = 0; j < NUM_JOINTS; j++)
                fix_joint(&f, &def->joints[p][j], default_joints[j].name);
        }
        keep_fighter_together(&f, def->bodies[p], def->joints[p]);
    }
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        if (def->objects[i].defined)
            fix_object(&f, &def->objects[i], i);
    }
    for (int k = 0; k < MAX_ENV_JOINTS; k++) {
        if (def->env_joints[k].defined)
            fix_env_joint(&f, &def->env_joints[k], k);
    }
    fix(&f, SANE_FRICTION, &def->ground_friction, 1, "the", "ground");
    return f.fixed;
}

// ---- poses

template <typename P, typename Q>
static int pose_ok(const P (*pos)[3], const Q (*quats)[4], int n)
{
    if (!pos || n < 1)
        return 0;
    double lo[3], hi[3];
    for (int i = 0; i < n; i++) {
        const double p[3] = {(double)pos[i][0], (double)pos[i][1], (double)pos[i][2]};
        if (!sane_in_range(SANE_POSITION, p, 3))
            return 0;
        if (quats) {
            const double q[4] = {(double)quats[i][0], (double)quats[i][1], (double)quats[i][2], (double)quats[i][3]};
            if (!sane_quat_usable(q))
                return 0;
        }
        for (int k = 0; k < 3; k++) {
            if (i == 0 || p[k] < lo[k])
                lo[k] = p[k];
            if (i == 0 || p[k] > hi[k])
                hi[k] = p[k];
        }
    }
    const double dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > SANE_POSE_MAX_SPREAD)
        return 0;
    for (int i = 0; i < n; i++) {
        for (int j = i + 1; j < n; j++) {
            double d2 = 0.0;
            for (int k = 0; k < 3; k++) {
                const double d = (double)pos[i][k] - (double)pos[j][k];
                d2 += d * d;
            }
            if (d2 < SANE_POSE_MIN_GAP * SANE_POSE_MIN_GAP)
                return 0;
        }
    }
    return 1;
}

int sane_pose(const double (*pos)[3], const double (*quats)[4], int n) { return pose_ok(pos, quats, n); }

int sane_pose_f(const float (*pos)[3], const float (*quats)[4], int n) { return pose_ok(pos, quats, n); }

// ---- forces

int sane_set_force(dBodyID body, double fx, double fy, double fz)
{
    if (!body)
        return 0;
    dMass m;
    dBodyGetMass(body, &m);
    const double most = m.mass * SANE_MAX_ACCEL;
    const double len = std::sqrt(fx * fx + fy * fy + fz * fz);
    int cut = 0;
    if (len > most) {
        const double k = len > 0.0 ? most / len : 0.0;
        fx *= k;
        fy *= k;
        fz *= k;
        cut = 1;
    }
    dBodySetForce(body, fx, fy, fz);
    return cut;
}

// ---- the frame guard

static int guard_reports;

// Puts one body back in range; 1 when it was changed.
static int keep_body(dBodyID b)
{
    const dReal* p = dBodyGetPosition(b);
    const dReal* v = dBodyGetLinearVel(b);
    const dReal* w = dBodyGetAngularVel(b);
    double pos[3] = {p[0], p[1], p[2]};
    double lin[3] = {v[0], v[1], v[2]};
    double ang[3] = {w[0], w[1], w[2]};
    int moved = sane_fix_d(SANE_POSITION, pos, 3) > 0;
    if (moved) {
        // A body that fled the world stays where it is held, at rest.
        dBodySetPosition(b, pos[0], pos[1], pos[2]);
        dBodySetLinearVel(b, 0.0, 0.0, 0.0);
        dBodySetAngularVel(b, 0.0, 0.0, 0.0);
        dBodySetForce(b, 0.0, 0.0, 0.0);
        dBodySetTorque(b, 0.0, 0.0, 0.0);
    } else {
        if (sane_fix_d(SANE_SPEED, lin, 3) > 0) {
            dBodySetLinearVel(b, lin[0], lin[1], lin[2]);
            moved = 1;
        }
        if (sane_fix_d(SANE_SPIN, ang, 3) > 0) {
            dBodySetAngularVel(b, ang[0], ang[1], ang[2]);
            moved = 1;
        }
    }
    const dReal* q = dBodyGetQuaternion(b);
    const double quat[4] = {q[0], q[1], q[2], q[3]};
    if (!sane_quat_usable(quat)) {
        dQuaternion one = {1.0, 0.0, 0.0, 0.0};
        dBodySetQuaternion(b, one);
        moved = 1;
    }
    return moved;
}

// The guarded bodies of a space: every enabled body with its geom in it.
static int keep_if_in(dBodyID b, dGeomID g, dSpaceID space)
{
    if (!b || !g || !dBodyIsEnabled(b) || dGeomGetSpace(g) != space)
        return 0;
    return keep_body(b);
}

static int keep_objects(EnvObj* (*get)(int), int count, dSpaceID space)
{
    int changed = 0;
    for (int i = 0; i < count; i++) {
        const EnvObj* o = get(i);
        if (o)
            changed += keep_if_in(o->body, o->geom, space);
    }
    return changed;
}

int sane_keep_bodies(dSpaceID space)
{
    if (!space)
        return 0;
    // Only fighters, objects (with their ghosts and joint markers) and blood drops have bodies; the
    // idle drops, most of the space's geoms, are disabled and cost no more than a look.
    int changed = 0;
    for (int p = 0; p < MAX_PLAYERS; p++) {
        const Player* pl = player_get(p);
        if (!pl)
            continue;
        for (int i = 0; i < NUM_BODIES; i++)
            changed += keep_if_in(pl->bodies[i], pl->body_geoms[i], space);
    }
    changed += keep_objects(env_obj_get, MAX_ENV_OBJS, space);
    changed += keep_objects(env_obj_ghost_get, MAX_ENV_OBJS, space);
    changed += keep_objects(env_joint_marker_get, MAX_ENV_JOINTS, space);
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        const BloodDrop* d = blood_drop_get(i);
        if (d)
            changed += keep_if_in(d->body, d->geom, space);
    }
    // One line now and then: a runaway body would otherwise print every frame.
    if (changed > 0 && (guard_reports++ % 1000) == 0)
        fprintf(stderr, "Held back %d bodies that left the world's ranges\n", changed);
    return changed;
}

// ---- the contact budget

static int contacts_made;
static int contacts_refused;
static int contacts_peak;
// The frame (and ghost frame) the count belongs to: a pass run without
// sane_contacts_begin (tools, tests) still starts afresh on the next frame.
static int32_t pass_frame;
static float pass_ghost;

static int last_made;
static int last_refused;

void sane_contacts_begin()
{
    if (contacts_made + contacts_refused > contacts_peak)
        contacts_peak = contacts_made + contacts_refused;
    if (contacts_made + contacts_refused > 0) {
        last_made = contacts_made;
        last_refused = contacts_refused;
    }
    contacts_made = 0;
    contacts_refused = 0;
    pass_frame = get_game_state()->match_frame;
    pass_ghost = get_game_state()->ghost_counter;
}

int sane_contacts_take(int n)
{
    const GameState* gs = get_game_state();
    if (gs->match_frame != pass_frame || gs->ghost_counter != pass_ghost)
        sane_contacts_begin();
    if (n <= 0)
        return 0;
    int room = SANE_FRAME_CONTACTS - contacts_made;
    if (room < 0)
        room = 0;
    const int take = n < room ? n : room;
    contacts_made += take;
    contacts_refused += n - take;
    return take;
}

int sane_contacts_spent()
{
    const GameState* gs = get_game_state();
    if (gs->match_frame != pass_frame || gs->ghost_counter != pass_ghost)
        sane_contacts_begin();
    if (contacts_made < SANE_FRAME_CONTACTS)
        return 0;
    contacts_refused++;
    return 1;
}

int sane_contacts_made() { return contacts_made; }

int sane_contacts_refused() { return contacts_refused; }

void sane_contacts_last(int* made, int* refused)
{
    if (made)
        *made = contacts_made + contacts_refused > 0 ? contacts_made : last_made;
    if (refused)
        *refused = contacts_made + contacts_refused > 0 ? contacts_refused : last_refused;
}

int sane_contacts_peak()
{
    return contacts_made + contacts_refused > contacts_peak ? contacts_made + contacts_refused : contacts_peak;
}

void sane_contacts_peak_reset()
{
    contacts_peak = 0;
    last_made = 0;
    last_refused = 0;
    contacts_made = 0;
    contacts_refused = 0;
}

int sane_frame(long long frame)
{
    if (frame < 0 || frame > MAX_RECORDED_FRAMES)
        return -1;
    return (int)frame;
}
