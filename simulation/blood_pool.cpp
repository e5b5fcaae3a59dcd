#include "simulation/blood_pool.h"

#include <cmath>
#include <cstring>

#include "simulation/physics.h"
#include "simulation/vecmath.h"
#include "simulation/world.h"

static BloodDrop blood_drops[MAX_BLOOD_DROPS];
// The named colour "blood" (id 20); the game's colour table is not reachable from here.
static float default_blood_color[3] = {0.65f, 0.02f, 0.14f};
static const float blood_color_named[3] = {0.65f, 0.02f, 0.14f};

// Radius of a drop's collision sphere, whatever its drawn size.
#define BLOOD_GEOM_RADIUS 0.1
#define BLOOD_DENSITY 0.1

int create_blood_drops()
{
    dWorldID world = get_ode_world();
    dSpaceID space = get_ode_space();
    if (!world || !space)
        return 1;
    const float ground_friction = get_world_def()->ground_friction;
    const float bounce = get_physics_constants()->blood_bounce;
    dMass mass;
    dMassSetZero(&mass);
    dMassSetBox(&mass, BLOOD_DENSITY, 1.0, 1.0, 1.0);
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        BloodDrop* d = &blood_drops[i];
        memset(d, 0, sizeof *d);
        d->body = dBodyCreate(world);
        dBodySetPosition(d->body, 0.0, 10.0, (double)(i + 1));
        // Single-precision tan and sin, the scaling in double: every client must
        // get the same bits, since a squirting drop starts base_radius off its joint.
        const float wave = std::sin(std::tan((float)i));
        d->base_radius = (float)(std::fabs(2.0 * (double)wave) * 0.01 + 0.005);
        d->radius = d->base_radius;
        d->geom = dCreateSphere(space, BLOOD_GEOM_RADIUS);
        GeomOwner* o = geom_owner_next();
        if (o) {
            o->kind = OWNER_BLOOD;
            o->index = i;
            o->drop = i;
            o->bounce = (double)bounce;
            o->mu = (double)ground_friction;
        }
        dGeomSetData(d->geom, o);
        dBodySetData(d->body, o);
        d->life = 0;
        dGeomSetBody(d->geom, d->body);
        dBodySetMass(d->body, &mass);
        dGeomSetCategoryBits(d->geom, (unsigned long)collision_category(SLOT_BLOOD));
        dGeomSetCollideBits(d->geom, (unsigned long)collision_collide(SLOT_BLOOD));
        dBodyDisable(d->body);
        // An idle drop stays out of the collision pass until it is spilled: the pool
        // is most of the space's geoms, and a disabled body does not keep them out.
        dGeomDisable(d->geom);
    }
    memcpy(default_blood_color, blood_color_named, sizeof default_blood_color);
    return 0;
}

void release_blood_drops()
{
    for (BloodDrop& d : blood_drops) {
        d.geom = nullptr;
        d.body = nullptr;
        d.life = 0;
    }
}

BloodDrop* blood_drop_get(int i)
{
    if (i < 0 || i >= MAX_BLOOD_DROPS)
        return nullptr;
    return &blood_drops[i];
}

void apply_blood_drag()
{
    for (BloodDrop& d : blood_drops) {
        if (d.life <= 0 || !d.body)
            continue;
        apply_air_drag(d.body, dBodyGetLinearVel(d.body), dBodyGetAngularVel(d.body));
    }
}

const float* get_default_blood_color() { return default_blood_color; }

void set_default_blood_color(const float rgb[3])
{
    if (!rgb)
        return;
    memcpy(default_blood_color, rgb, sizeof default_blood_color);
}
