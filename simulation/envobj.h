#ifndef SIMULATION_ENVOBJ_H
#define SIMULATION_ENVOBJ_H

// Environment objects: the live copies of a mod's object rows in the fight
// space and, as ghost copies, in the ghost space, the hinges between them and
// one marker per hinge that carries its anchor for drawing. The records are
// fixed storage; the pointer tables are null where no object exists.

#include <cstdint>

#include <ode/ode.h>

#include "simulation/world.h"

// A live hinge between two objects: its construction values, then the hinge.
struct EnvJoint {
    dSpaceID space;
    dWorldID world;
    float pos[3];  // anchor
    float axis[3];
    float range_hi;
    float range_lo;
    float strength;  // motor force limit
    float velocity;  // motor speed
    int32_t visible;
    dJointID hinge;
};

/// Builds every defined object, its ghost copy, every defined object joint and its marker
/// from world_def (destroying what was built before). No world built: nothing.
void create_env_objects();
/// Destroys every object, ghost object, joint, ghost joint and marker and nulls the pointers.
void destroy_env_objects();
/// Puts every object back to its defined pose at rest with its defined force stored again (not yet
/// applied) and clears WorldDef.objects_moved.
void reset_env_objects();

/// Live object n (only the low 8 bits of n are used); nullptr when absent.
EnvObj* env_obj_get(int n);
/// Ghost copy of object n (low 8 bits); nullptr when absent.
EnvObj* env_obj_ghost_get(int n);
/// Live object joint j (0..15); nullptr when absent.
EnvJoint* env_joint_get(int j);
/// Ghost copy of object joint j (0..15); nullptr when absent.
EnvJoint* env_joint_ghost_get(int j);
/// Marker of object joint j (0..15); nullptr when absent.
EnvObj* env_joint_marker_get(int j);

/// Stores a new total mass and recomputes the mass record by shape (the body gets it at the next reset).
/// Returns 0, 1 for a null object, 2 when the safe mass stands in (warned).
int env_obj_set_mass(EnvObj* obj, double total);
/// Zeroes the object's stored force and, unless static, its body's force. Null does nothing.
void env_obj_clear_force(EnvObj* obj);
/// Sets the body's force to the object's stored force, unless static. Null does nothing.
void env_obj_apply_force(EnvObj* obj);
/// Sets the body's force to the thrust when thrust.frames > 0 divides frame, unless static. Null does nothing.
void env_obj_apply_thrust(EnvObj* obj, int frame);

/// Disables the bodies of all live objects.
void env_objs_disable();
/// Enables the bodies of all live objects.
void env_objs_enable();
/// Enables the bodies of all ghost copies.
void env_objs_ghost_enable();
/// Disables the bodies of all ghost copies.
void env_objs_ghost_disable();
/// Disables live object n's body. Returns 0, 1 when there is no such object or it is static.
int env_obj_disable(int n);
/// Enables live object n's body. Returns 0, 1 when there is no such object or it is static.
int env_obj_enable(int n);
/// Copies force, position, torque, velocities and orientation of each live object to its ghost copy.
void env_objs_copy_to_ghost();
/// Sets the joint's hinge anchor back to its defined position. Null does nothing.
void env_joint_reset_anchor(EnvJoint* joint);

#endif
