#include <cmath>

#include <ode/ode.h>

#include "script/lua_local.h"
#include "simulation/blood_pool.h"
#include "simulation/envobj.h"
#include "simulation/physics.h"
#include "simulation/sane_values.h"
#include "simulation/world.h"

// Scripts read and change the environment objects of the current world and
// read the blood drops. A setter changes the object's row of the live world
// definition, the live object and (but for the flag) its ghost copy, and the
// engine's geoms and bodies where they hold the value. Positions, masses,
// sizes and bounce reach the engine only within the ranges mods are held to
// (sane_values.h): the engine ends the program on numbers it cannot step.

// The object number (argument 1), checked: a row number first, then an object the world holds.
static EnvObj* object_arg(lua_State* L, int* n)
{
    *n = lua_int_arg(L, 1);
    if (*n < 0 || *n >= MAX_ENV_OBJS) {
        lua_usage_error(L, "index out of range");
        return nullptr;
    }
    EnvObj* o = env_obj_get(*n);
    if (!o)
        lua_usage_error(L, "Environment object does not exist");
    return o;
}

// The checked object of a function that needs `count` arguments.
static EnvObj* object_call(lua_State* L, int count, const char* usage, int* n)
{
    if (lua_gettop(L) < count) {
        lua_usage_error(L, usage);
        return nullptr;
    }
    return object_arg(L, n);
}

static int push3(lua_State* L, const double v[3])
{
    for (int k = 0; k < 3; k++)
        lua_pushnumber(L, v[k]);
    return 3;
}

static int push3_zero(lua_State* L)
{
    const double zero[3] = {0, 0, 0};
    return push3(L, zero);
}

// A side the engine can take: a negative or non-finite one stands in as the world build's safe
// size, and none is larger than the largest object a mod may build.
static double usable_side(double s)
{
    if (!std::isfinite(s) || s < 0.0)
        return PHYSICS_SAFE_SIZE;
    return std::fmin(s, sane_range(SANE_SIZE)->hi);
}

// Sizes a geom by its shape from the sides; other shapes are left as they are.
static void size_geom(dGeomID g, const double sides[3])
{
    if (!g)
        return;
    switch (dGeomGetClass(g)) {
    case dBoxClass:
        dGeomBoxSetLengths(g, usable_side(sides[0]), usable_side(sides[1]), usable_side(sides[2]));
        break;
    case dCapsuleClass:
        dGeomCapsuleSetParams(g, usable_side(sides[0]), usable_side(sides[1]));
        break;
    case dSphereClass:
        dGeomSphereSetRadius(g, usable_side(sides[0]));
        break;
    default:
        break;
    }
}

int lua_get_obj_pos(lua_State* L)
{
    int n;
    const EnvObj* o = object_call(L, 1, "Usage: x, y, z = get_obj_pos(object_index)", &n);
    if (!o->geom)
        return push3_zero(L);
    const dReal* p = dGeomGetPosition(o->geom);
    const double at[3] = {p[0], p[1], p[2]};
    return push3(L, at);
}

int lua_set_obj_pos(lua_State* L)
{
    int n;
    EnvObj* o = object_call(L, 4, "Usage: set_obj_pos(object_index, x, y, z)", &n);
    double at[3];
    lua_float3_args(L, 2, at);
    sane_fix_d(SANE_POSITION, at, 3);
    EnvObj* g = env_obj_ghost_get(n);
    for (int k = 0; k < 3; k++) {
        get_world_def()->objects[n].pos[k] = at[k];
        o->pos[k] = at[k];
        if (g)
            g->pos[k] = at[k];
    }
    if (o->geom)
        dGeomSetPosition(o->geom, at[0], at[1], at[2]);
    if (g && g->geom)
        dGeomSetPosition(g->geom, at[0], at[1], at[2]);
    return 0;
}

int lua_get_obj_rot(lua_State* L)
{
    int n;
    const EnvObj* o = object_call(L, 1, "Usage: rot_table[16] = get_obj_rot(object_index)", &n);
    const dReal* r = o->geom ? dGeomGetRotation(o->geom) : nullptr;
    lua_newtable(L);
    for (int k = 0; k < 16; k++) {
        const double identity = k == 0 || k == 5 || k == 10 || k == 15 ? 1.0 : 0.0;
        lua_pushnumber(L, k < 12 ? (r ? r[k] : identity) : k == 15 ? 1.0 : 0.0);
        lua_rawseti(L, -2, k + 1);
    }
    return 1;
}

int lua_set_obj_rot(lua_State* L)
{
    int n;
    EnvObj* o = object_call(L, 4, "Usage: set_obj_rot(object_index, anglex, angley, anglez)", &n);
    double angle[3];
    lua_float3_args(L, 2, angle);
    EnvObj* g = env_obj_ghost_get(n);
    for (int k = 0; k < 3; k++) {
        get_world_def()->objects[n].rot[k] = angle[k];
        o->rot[k] = angle[k];
        if (g)
            g->rot[k] = angle[k];
    }
    // Angles that are no number give no rotation rather than one the engine cannot take.
    dMatrix3 r;
    rotation_from_euler(r, angle[0], angle[1], angle[2]);
    if (o->geom)
        dGeomSetRotation(o->geom, r);
    if (g && g->geom)
        dGeomSetRotation(g->geom, r);
    return 0;
}

int lua_get_obj_sides(lua_State* L)
{
    int n;
    const EnvObj* o = object_call(L, 1, "Usage: side1, side2, side3 = get_obj_sides(object_index)", &n);
    double sides[3];
    geom_sides(o->geom, sides);
    return push3(L, sides);
}

int lua_set_obj_sides(lua_State* L)
{
    int n;
    EnvObj* o = object_call(L, 4, "Usage: set_obj_sides(object_index, side1, side2, side3)", &n);
    double sides[3];
    lua_float3_args(L, 2, sides);
    if (sides[0] == 0.0 || sides[1] == 0.0 || sides[2] == 0.0)
        return lua_usage_error(L, "This function cannot take in 0 values");
    EnvObj* g = env_obj_ghost_get(n);
    for (int k = 0; k < 3; k++) {
        get_world_def()->objects[n].sides[k] = sides[k];
        o->sides[k] = sides[k];
        if (g)
            g->sides[k] = sides[k];
    }
    size_geom(o->geom, sides);
    if (g)
        size_geom(g->geom, sides);
    return 0;
}

int lua_get_obj_mass(lua_State* L)
{
    int n;
    const EnvObj* o = object_call(L, 1, "Usage: mass = get_obj_mass(object_index)", &n);
    dMass m;
    dMassSetZero(&m);
    if (o->body)
        dBodyGetMass(o->body, &m);
    lua_pushnumber(L, m.mass);
    return 1;
}

// The object's mass record recomputed for its shape and handed to its body.
static void set_live_mass(EnvObj* o, double mass)
{
    if (!o || !o->body)
        return;
    env_obj_set_mass(o, mass);
    body_set_mass_checked(o->body, &o->mass_record, "a scripted object");
}

int lua_set_obj_mass(lua_State* L)
{
    int n;
    EnvObj* o = object_call(L, 2, "Usage: set_obj_mass(object_index, mass)", &n);
    double mass = luaL_checknumber(L, 2);
    if (!o->body)
        return 0;
    sane_fix_d(SANE_MASS, &mass, 1);
    get_world_def()->objects[n].mass = mass;
    set_live_mass(o, mass);
    set_live_mass(env_obj_ghost_get(n), mass);
    return 0;
}

int lua_get_obj_bounce(lua_State* L)
{
    int n;
    const EnvObj* o = object_call(L, 1, "Usage: bounce = get_obj_bounce(object_index)", &n);
    lua_pushnumber(L, o->bounce);
    return 1;
}

static void set_owner_bounce(const EnvObj* o, double bounce)
{
    if (!o || !o->geom)
        return;
    if (GeomOwner* owner = (GeomOwner*)dGeomGetData(o->geom))
        owner->bounce = bounce;
}

int lua_set_obj_bounce(lua_State* L)
{
    int n;
    EnvObj* o = object_call(L, 2, "Usage: set_obj_bounce(object_index, bouncyness)", &n);
    double bounce = luaL_checknumber(L, 2);
    // Contacts take a restitution between 0 and 1 only.
    sane_fix_d(SANE_BOUNCE, &bounce, 1);
    WorldDef* wd = get_world_def();
    wd->friction_set = 1;
    wd->objects[n].bounce = bounce;
    o->bounce = bounce;
    EnvObj* g = env_obj_ghost_get(n);
    if (g)
        g->bounce = bounce;
    set_owner_bounce(o, bounce);
    set_owner_bounce(g, bounce);
    return 0;
}

int lua_get_obj_flag(lua_State* L)
{
    int n;
    const EnvObj* o = object_call(L, 1, "Usage: flag = get_obj_flag(object_index)", &n);
    lua_pushinteger(L, o->flag);
    return 1;
}

int lua_set_obj_flag(lua_State* L)
{
    int n;
    EnvObj* o = object_call(L, 2, "Usage: set_obj_flag(object_index, flag)", &n);
    const int flag = lua_int_arg(L, 2);
    get_world_def()->objects[n].flag = flag;
    o->flag = flag;
    return 0;
}

int lua_get_obj_vis(lua_State* L)
{
    int n;
    const EnvObj* o = object_call(L, 1, "Usage: visibility = get_obj_vis(object_index)", &n);
    lua_pushinteger(L, o->visible);
    return 1;
}

int lua_set_obj_vis(lua_State* L)
{
    int n;
    EnvObj* o = object_call(L, 2, "Usage: set_obj_vis(object_index, visibility)", &n);
    const int visible = lua_trunc_int(luaL_checknumber(L, 2), 0);
    get_world_def()->objects[n].visible = visible;
    o->visible = visible;
    if (EnvObj* g = env_obj_ghost_get(n))
        g->visible = visible;
    return 0;
}

int lua_set_obj_color(lua_State* L)
{
    int n;
    EnvObj* o = object_call(L, 5, "Usage: set_obj_color(object_index, r, g, b, a)", &n);
    float color[4];
    for (int k = 0; k < 4; k++)
        color[k] = (float)lua_float(luaL_checknumber(L, 2 + k));
    EnvObj* g = env_obj_ghost_get(n);
    for (int k = 0; k < 4; k++) {
        get_world_def()->objects[n].color[k] = color[k];
        o->color[k] = color[k];
        if (g)
            g->color[k] = color[k];
    }
    return 0;
}

int lua_set_obj_force(lua_State* L)
{
    int n;
    EnvObj* o = object_call(L, 4, "Usage: set_obj_force(object_index, forcex, forcey, forcez)", &n);
    double f[3];
    lua_float3_args(L, 2, f);
    EnvObj* g = env_obj_ghost_get(n);
    for (int k = 0; k < 3; k++) {
        get_world_def()->objects[n].force[k] = (float)f[k];
        o->force[k] = (float)f[k];
        if (g)
            g->force[k] = (float)f[k];
    }
    // Applying skips static objects and forces that are no number, and cuts back absurd ones.
    env_obj_apply_force(o);
    env_obj_apply_force(g);
    return 0;
}

static int push_obj_vel(lua_State* L, const char* usage, int angular)
{
    int n;
    const EnvObj* o = object_call(L, 1, usage, &n);
    if (!o->body)
        return push3_zero(L);
    const dReal* v = angular ? dBodyGetAngularVel(o->body) : dBodyGetLinearVel(o->body);
    const double out[3] = {v[0], v[1], v[2]};
    return push3(L, out);
}

int lua_get_obj_linear_vel(lua_State* L) { return push_obj_vel(L, "Usage: x, y, z = get_obj_lvel(object_index)", 0); }

int lua_get_obj_angular_vel(lua_State* L) { return push_obj_vel(L, "Usage: x, y, z = get_obj_avel(object_index)", 1); }

int lua_get_num_blood_particles(lua_State* L)
{
    lua_pushinteger(L, MAX_BLOOD_DROPS);
    return 1;
}

int lua_get_active_bloods(lua_State* L)
{
    lua_newtable(L);
    int key = 0;
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        const BloodDrop* d = blood_drop_get(i);
        if (!d || d->life <= 0)
            continue;
        lua_pushinteger(L, i);
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

// The drop a blood function names (argument 1), checked.
static const BloodDrop* blood_call(lua_State* L, const char* usage)
{
    if (lua_gettop(L) < 1) {
        lua_usage_error(L, usage);
        return nullptr;
    }
    const BloodDrop* d = blood_drop_get(lua_int_arg(L, 1));
    if (!d)
        lua_usage_error(L, "blood index out of range");
    return d;
}

int lua_get_blood_pos(lua_State* L)
{
    const BloodDrop* d = blood_call(L, "Usage: x,y,z = get_blood_pos(integer blood_index)");
    if (!d->geom)
        return push3_zero(L);
    const dReal* p = dGeomGetPosition(d->geom);
    // The geom is a sphere of 0.1; the drop is drawn with its own radius, resting on the same floor.
    const double at[3] = {p[0], p[1], p[2] - (double)(0.1f - d->radius)};
    return push3(L, at);
}

int lua_get_blood_vel(lua_State* L)
{
    const BloodDrop* d = blood_call(L, "Usage: x,y,z = get_blood_vel(integer blood_index)");
    if (!d->body)
        return push3_zero(L);
    const dReal* v = dBodyGetLinearVel(d->body);
    const double out[3] = {v[0], v[1], v[2]};
    return push3(L, out);
}

int lua_get_blood_radius(lua_State* L)
{
    const BloodDrop* d = blood_call(L, "Usage: radius = get_blood_radius(integer blood_index)");
    lua_pushnumber(L, d->radius);
    return 1;
}

int lua_get_blood_age(lua_State* L)
{
    const BloodDrop* d = blood_call(L, "Usage: age = get_blood_age(integer blood_index)");
    lua_pushinteger(L, d->life);
    return 1;
}
