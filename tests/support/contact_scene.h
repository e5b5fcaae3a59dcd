#ifndef TESTS_SUPPORT_CONTACT_SCENE_H
#define TESTS_SUPPORT_CONTACT_SCENE_H

// Small contact scenes in the built-in world for the collision, scoring and
// blood tests and the collision benchmark: per-player body and joint tables
// that a test may change, objects placed by hand, geoms moved onto each other,
// and one physics frame (collide, step, score) as the frame step runs it.

#include <cstring>

#include <ode/ode.h>

#include "simulation/collide.h"
#include "simulation/envobj.h"
#include "simulation/physics.h"
#include "simulation/scoring.h"
#include "simulation/vecmath.h"
#include "simulation/world.h"
#include "tests/support/classic_world.h"

namespace vk_test_support {

// Tables of their own per player record, so a test can flag one fighter's parts.
struct ContactTables {
    BodyDef bodies[MAX_PLAYERS][NUM_BODIES + 1];
    JointDef joints[MAX_PLAYERS][NUM_JOINTS + 1];
};

/// The built-in world with each player record on its own copy of the template.
inline void contact_world_def(WorldDef* def, ContactTables* t)
{
    classic_world_def(def);
    for (int p = 0; p < MAX_PLAYERS; p++) {
        memcpy(t->bodies[p], live_bodies, sizeof t->bodies[p]);
        memcpy(t->joints[p], live_joints, sizeof t->joints[p]);
        def->bodies[p] = t->bodies[p];
        def->joints[p] = t->joints[p];
    }
}

/// Defines object row i as a box of the given sides at pos (flags: OBJ_FLAG_STATIC etc.).
inline void define_box(WorldDef* def, int i, const double pos[3], const double sides[3], int flag)
{
    EnvObjDef* o = &def->objects[i];
    memset(o, 0, sizeof *o);
    o->defined = 1;
    o->shape = SHAPE_BOX;
    o->flag = flag;
    o->mass = 10.0;
    o->visible = 1;
    for (int k = 0; k < 3; k++) {
        o->pos[k] = pos[k];
        o->sides[k] = sides[k];
    }
    o->color[0] = o->color[1] = o->color[2] = o->color[3] = 1.0f;
}

/// World centre of a geom; a joint sphere's is that of the sphere inside its transform.
inline void geom_center(dGeomID g, dReal out[3])
{
    dReal rot[12];
    if (dGeomGetClass(g) == dGeomTransformClass) {
        geom_transform_pose(g, out, rot);
        return;
    }
    const dReal* p = dGeomGetPosition(g);
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

/// Moves the geom's body so that the geom's centre lands on (x, y, z).
inline void place_geom(dGeomID g, double x, double y, double z)
{
    dBodyID b = dGeomGetBody(g);
    dReal c[3];
    geom_center(g, c);
    const dReal* p = b ? dBodyGetPosition(b) : dGeomGetPosition(g);
    const double nx = p[0] + (x - c[0]), ny = p[1] + (y - c[1]), nz = p[2] + (z - c[2]);
    if (b)
        dBodySetPosition(b, nx, ny, nz);
    else
        dGeomSetPosition(g, nx, ny, nz);
}

/// Contact joints attached to a body.
inline int count_contact_joints(dBodyID b)
{
    int n = 0;
    const int all = dBodyGetNumJoints(b);
    for (int k = 0; k < all; k++)
        if (dJointGetType(dBodyGetJoint(b, k)) == dJointTypeContact)
            n++;
    return n;
}

/// Contact joints attached to any body of fighter record p.
inline int fighter_contact_joints(int p)
{
    int n = 0;
    for (int b = 0; b < NUM_BODIES; b++)
        n += count_contact_joints(player_get(p)->bodies[b]);
    return n;
}

/// One physics frame of the fight as the frame step runs it: collide the fight space, one world
/// step, empty the contact joints, score the contacts (or only forget them), next match frame.
inline void physics_frame(bool score)
{
    GameState* gs = get_game_state();
    memset(get_client_state()->collision_stats, 0, sizeof get_client_state()->collision_stats);
    clear_trigger_actions();
    dSpaceCollide(get_ode_space(), nullptr, collide_callback);
    dWorldStep(get_ode_world(), (double)get_physics_constants()->world_stepsize);
    dJointGroupEmpty(get_contact_group());
    if (score && contact_record_count() > 0)
        process_contacts(gs->match_frame);
    else
        contact_records_done();
    gs->match_frame++;
}

}  // namespace vk_test_support

#endif
