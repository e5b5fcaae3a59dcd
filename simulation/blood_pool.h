#ifndef SIMULATION_BLOOD_POOL_H
#define SIMULATION_BLOOD_POOL_H

// The pool of blood drops: MAX_BLOOD_DROPS small spheres built with the
// physics world and reused in turn, so nothing is allocated while fighting.
// The world owns their bodies and the fight space their geoms.

#include <cstdint>

#include <ode/ode.h>

#include "simulation/limits.h"

struct BloodDrop {
    dGeomID geom;            // sphere of radius 0.1 in the fight space, collision slot 7
    dBodyID body;            // box mass of density 0.1, sides 1
    int32_t life;            // 50 when spilled, 0 inactive
    int32_t blood_color_id;  // named colour of the owner's blood, 0 = default
    float color[3];          // resolved r, g, b of blood_color_id
    int32_t part;            // body part or 21 + joint it came from
    int32_t owner;           // fighter whose blood it is
    float radius;            // drawn size
    float base_radius;       // 0.005 .. 0.025, differs per drop
};

/// Creates the bodies and geoms of all drops in the built world, inactive, bodies and geoms disabled.
/// Returns 0, or 1 when no world is built.
int create_blood_drops();
/// Forgets the drops' handles once the world that owns them is destroyed.
void release_blood_drops();
/// Drop i (0..MAX_BLOOD_DROPS-1); nullptr out of range.
BloodDrop* blood_drop_get(int i);
/// Adds air drag to every drop with life above 0.
void apply_blood_drag();
/// The colour of drops without a colour of their own (r, g, b); never null.
const float* get_default_blood_color();
/// Sets the colour of drops without a colour of their own. Null rgb does nothing.
void set_default_blood_color(const float rgb[3]);

#endif
