#ifndef SIMULATION_FIGHTER_H
#define SIMULATION_FIGHTER_H

// Fighters in the physics world: building a fighter record's 21 bodies, 20
// joint spheres and 20 hinges from a body and a joint table, its masses, the
// reset between fights, switching it on and off, moving and turning it as a
// whole, and the periodic thrust forces. Which two bodies a hinge joins always
// comes from the built-in template. Functions taking a player index answer 1
// for an index that names no built record. Main thread only.

#include <cstdint>

#include <ode/ode.h>

#include "simulation/world.h"

struct RpgStats;

/// Builds fighter record p (0..3) in `space` from the tables, offset by (dx, dy, dz), with the given
/// category and collide bits, and counts it as built. Returns 0, 1 when p is out of range or no world
/// is built, 2 for a null table.
int create_player(const BodyDef* bodies, const JointDef* joints, int p, const char* name, dSpaceID space, float dx,
                  float dy, float dz, int category, int collide);
/// Sets each body's mass from its geom and the live row's density and sums total_mass.
/// Returns 0, 1 for a bad index or a geom that is no box, capsule or sphere (later bodies left as they are).
int player_set_masses(int p);
/// Puts every built fighter record back to an unbroken state at rest values (scores, joints, grips, masses).
void reset_fighters();
/// reset_fighters when the match has fighters.
void reset_fighters_if_any();
/// Enables the record's bodies, body geoms and joint geoms. Returns 0, 1 for a bad index.
int player_enable(int p);
/// Disables the record's bodies, body geoms and joint geoms. Returns 0, 1 for a bad index.
int player_disable(int p);
/// Zeroes every body's velocities, force and torque and every hinge's motor speed. Returns 0, 1 for a bad index.
int player_stop(int p);
/// Moves all bodies by one amount so that body 0 ends at (x, y, z). Returns 0, 1 bad index, 2 non-finite target.
int player_move_to(int p, double x, double y, double z);
/// Turns the bodies' orientations by `degrees` about z and mirrors their places about body 0
/// (a half turn whatever the angle). A bad index does nothing.
void player_turn(int p, double degrees);
/// player_turn with the index check. Returns 0, 1 for a bad index.
int player_turn_safe(int p, double degrees);
/// Turns every body about body 0 by `degrees` about z (old-world placement). Returns 0, 1 for a bad index.
int player_turn_z(int p, double degrees);
/// Turns every body about body 0 by z, then y, then x degrees. Returns 0, 1 for a bad index.
int player_turn_xyz(int p, double x, double y, double z);
/// Sets every hinge to maximum force 5 and speed 0. Returns 0, 1 for a bad index.
int player_hold_all(int p);
/// Attaches every hinge to its two template bodies. Returns 0, 1 for a bad index.
int player_attach_hinges(int p);
/// When the angles (radians) are not all zero, sets the body's rotation from them keeping the joint geom
/// in place. Returns 0, 1 bad index, body or joint, 2 refused rotation.
int body_rotate_keep_joint(int p, int body, int joint, double a, double b, double c);
/// Restores a body geom's collide bits (with the ground bit for head, hands and feet). Returns 0, 1 when out of range.
int body_restore_collide(int p, int body);
/// Restores a joint geom's collide bits (always with the ground bit). Returns 0, 1 when out of range.
int joint_geom_restore_collide(int p, int joint);
/// Sets the thrust forces due at `frame` on the fighters' bodies and the objects (ghost copies in ghost mode).
void apply_thrust(int frame);
/// Applies one fighter's role-playing values to def's tables of that fighter (sizes when all three are
/// positive, then strength, speed and dismemberment threshold). Returns 0, 1 bad index, 2 null argument.
int apply_fighter_rpg(WorldDef* def, int player, const RpgStats* stats);
/// Applies every fighter's role-playing values (get_rpg_stats) to the tables def points to; a table
/// shared with an earlier fighter is changed once. Null def does nothing.
void apply_fighter_customs(WorldDef* def);
/// Writes a text dump of the built fighters to path. Returns 0, 1 when the file cannot be opened.
int dump_fighter_state(const char* path);
/// Zeroes a fighter record except its attached-model item lists, which outlive every world. Null does nothing.
void player_clear_record(Player* p);
/// The sphere held in the joint geom of built fighter record `player`, joint 0..19; nullptr for a bad
/// index or a joint geom that holds no sphere.
dGeomID fighter_joint_sphere(int player, int joint);

#endif
