#ifndef SIMULATION_PHYSICS_H
#define SIMULATION_PHYSICS_H

// The physics world: the ODE world, the fight and ghost spaces, the contact
// group, the ground and the mouse-pick ray, built from the live WorldDef and
// torn down again at every fight start and mod reload. Also the collision
// category table, the geom-owner records every geom and body points to, the
// checked setters that keep values ODE would abort on away from it, and the
// per-frame velocity limit of the fighters. Main thread only.

#include <cstdint>

#include <ode/ode.h>

#include "simulation/world.h"

// Category slots of collision_category / collision_collide.
#define COLLISION_SLOTS 14
#define SLOT_FIGHTER0 1
#define SLOT_ENV_OBJ 5
#define SLOT_ENV_STATIC 6
#define SLOT_BLOOD 7
#define SLOT_GROUND 8
#define SLOT_GHOST0 9
#define SLOT_ENV_GHOST 13
// The ground's category bit; ground-touching parts add it to their collide bits.
#define GROUND_BIT 0x80

// Collide mask of loose parts: the category bits of slots 1-6 and 8.
constexpr int32_t collision_all_bodies = 0xBF;

// One owner record per body and geom of a built world: 4 fighter records of
// 21 bodies and 20 joint spheres, 2 grounds, 128 objects, 16 object-joint
// markers and 256 blood drops make 566; the rest is headroom.
#define MAX_GEOM_OWNERS 1024

// Stand-ins for values ODE aborts on (zero masses and sizes give a degenerate
// inertia); the mod reader uses the same numbers.
#define PHYSICS_SAFE_MASS 0.01
#define PHYSICS_SAFE_SIZE 0.01

/// The physics world; nullptr while no world is built.
dWorldID get_ode_world();
/// The fight space; nullptr while no world is built.
dSpaceID get_ode_space();
/// The space of the ghost copies; nullptr while no world is built.
dSpaceID get_ode_space_ghost();
/// The contact joints of one step; nullptr while no world is built.
dJointGroupID get_contact_group();
/// The mouse-pick ray (length 100, in the fight space); nullptr while no world is built.
dGeomID get_pick_ray();
/// The ground plane of the fight space (0) or the ghost space (1); nullptr otherwise or with no world.
dGeomID get_ground_geom(int space);

/// Fills the collision category table; game_init calls it once. Calling again is harmless.
void init_collision_tables();
/// Category bit of a slot (0..13); -1 out of range.
int collision_category(int slot);
/// Collide mask of a slot (0..13); -1 out of range.
int collision_collide(int slot);

/// Hands out the next owner record, zeroed but for `self`, player_index -1 and part -1;
/// nullptr (with a "Bug:" line on stderr) when all MAX_GEOM_OWNERS are taken.
GeomOwner* geom_owner_next();
/// Owner record i below the count handed out; nullptr otherwise.
GeomOwner* geom_owner_get(int i);
/// Number of owner records handed out since the last world build.
int geom_owner_count();

/// Number of fighter records built into the world (fighters and ghosts), 0 with no world.
int fighters_built();
/// Counts one more fighter record as built (fighter creation calls it).
void fighters_built_add();
/// The fighter record p when it is built into the world; nullptr otherwise.
Player* built_player(int p);

/// Sets the start offsets from a world version (fighter 1 differs below 11).
void set_fighter_start_offsets(int world_version);
/// The start offset (x, y, z) of fighter 0 or 1; nullptr otherwise.
const float* fighter_start_offset(int fighter);
/// Default name of player 0..3 ("zuli", "vav", "varoro", "ukeko"); "" otherwise.
const char* default_player_name(int player);
/// Team colour id of player 0..3; 0 otherwise.
int team_color(int player);
/// The built-in appearance block a world definition starts from; never null.
const Appearance* default_appearance();

/// Routes ODE's error, debug and message texts to stderr as one line each. Calling again is harmless.
void install_ode_message_handlers();

/// Copies def into world_def and builds the physics world from it (destroying a world still built).
/// Returns 0, or 2 for a null def.
int build_world(const WorldDef* def);
/// Releases the physics world; records 0 and 1 are zeroed, the ghost records left as they are.
/// Harmless with no world.
void destroy_world();
/// Gives def the built-in appearance and ground friction 10,000. Null def does nothing.
void reset_world_def_appearance(WorldDef* def);
/// Refills 21 body and 20 joint rows from the built-in template at proportions sx, sy, sz.
/// Returns 0, or 2 for a null table.
int build_body_tables(BodyDef* bodies, JointDef* joints, float sx, float sy, float sz);
/// Writes the tables to stdout as mod statements. Null tables print nothing.
void print_body_tables(const BodyDef* bodies, const JointDef* joints);
/// Sets the rules' gravity and the definition's constant forces on the built world. No world: nothing.
void apply_world_rules();
/// Text of a motor state; "NO_SUCH_MOTOR_STATE" outside 0..4.
const char* motor_state_name(int state);
/// "GROUND" for -1, the body enumeration name for 0..20, the joint's for 21..40, "NONE" otherwise.
const char* part_name(int part);
/// Clamps the spin of every active fighter body and applies air drag (blood drops first).
void limit_fighter_velocities();

/// Sets a hinge's low stop unless it is above the current high stop or not a number.
/// Returns 0 set, 1 no joint, 2 refused.
int hinge_set_lo_stop(dJointID hinge, double lo);
/// Sets a hinge's high stop unless it is below the current low stop or not a number.
/// Returns 0 set, 1 no joint, 2 refused.
int hinge_set_hi_stop(dJointID hinge, double hi);
/// Sets a hinge axis; a zero or non-finite axis becomes the x axis with a warning naming `what`.
/// Returns 0 set, 1 no joint, 2 replaced.
int hinge_set_axis_checked(dJointID hinge, double x, double y, double z, const char* what);
/// Sets a hinge anchor; a non-finite anchor is refused with a warning. Returns 0 set, 1 no joint, 2 refused.
int hinge_set_anchor_checked(dJointID hinge, double x, double y, double z, const char* what);
/// Attaches a joint to two bodies; the same body twice attaches it to the world instead (warned).
/// Returns 0 attached, 1 no joint, 2 second body dropped.
int joint_attach_checked(dJointID joint, dBodyID b1, dBodyID b2, const char* what);

/// Mass record of a shape (0 sphere, 1 box, 2 capped cylinder along y) of the given density.
/// Returns 0, or 2 when the shape, density or sizes give no usable mass (m then holds the safe mass).
int mass_from_density(dMass* m, int shape, double density, const double sides[3]);
/// As mass_from_density for a total mass. Returns 0, or 2 when m holds the safe mass instead.
int mass_from_total(dMass* m, int shape, double total, const double sides[3]);
/// 1 when ODE accepts m as a body's mass (finite, positive, positive-definite inertia), else 0.
int mass_is_usable(const dMass* m);
/// Sets a body's mass; an unusable one becomes the safe mass with a warning naming `what`.
/// Returns 0 set, 1 no body, 2 replaced.
int body_set_mass_checked(dBodyID body, const dMass* m, const char* what);
/// Writes the rotation of Euler angles (radians) to r; non-finite angles give the identity.
/// Returns 0, or 2 when the identity stands in.
int rotation_from_euler(dMatrix3 r, double a, double b, double c);
/// 1 when all three values are finite, else 0.
int finite3(double x, double y, double z);

#endif
