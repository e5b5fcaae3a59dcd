#ifndef SIMULATION_SANE_VALUES_H
#define SIMULATION_SANE_VALUES_H

// The ranges every physical quantity from outside (mods, server lines,
// recorded frames, stances) is held to, one row per kind of value. ODE stops
// the whole program on numbers it cannot step (a bounding box past its
// integer grid, a rotation it cannot normalise), and finite but absurd
// numbers lead there within a few frames; so each kind is clamped or refused
// here and nowhere else. The limits lie far beyond anything a fight or a mod
// means, so ordinary fights never meet them.

#include <ode/ode.h>

#include "simulation/world.h"

enum SaneKind {
    SANE_POSITION = 0,  // a coordinate of a position or anchor (m)
    SANE_SIZE,          // a side, radius or length of an object (m)
    SANE_PART_SIZE,     // a side, radius or length of a fighter's part or joint sphere (m)
    SANE_MASS,          // a body's total mass (kg)
    SANE_DENSITY,       // a body's density (kg/m^3)
    SANE_FORCE,         // a constant force or thrust component (N)
    SANE_SPEED,         // a linear velocity component (m/s)
    SANE_SPIN,          // an angular velocity component (rad/s)
    SANE_GRAVITY,       // a gravity component (m/s^2)
    SANE_STRENGTH,      // a hinge motor's force limit
    SANE_MOTOR_SPEED,   // a hinge motor's speed (rad/s)
    SANE_FRICTION,      // a friction coefficient
    SANE_BOUNCE,        // a restitution (ODE's own range)
    SANE_ANGLE,         // an Euler angle or hinge stop (rad)
    SANE_QUAT,          // a quaternion component before normalising
    SANE_KINDS
};

struct SaneRange {
    const char* name;  // what the warnings call it
    double lo;
    double hi;
    double fallback;  // what a value that is not a number becomes
};

// Contact joints one collision pass may create. The exact step's cost grows
// with the cube of the constraint rows, so a pile of overlapping bodies must
// not feed it thousands of contacts; ordinary fights stay far below this (the
// standard fight makes at most 15 in a pass, two limp fighters in a heap 20).
// A pass that meets the limit is stepped with the iterative solver, whose
// cost grows only linearly: even 100 contacts in one island cost the exact
// step tens of milliseconds.
#define SANE_FRAME_CONTACTS 100
// Deepest overlap a contact may report (m). Fighters' parts are a few tenths
// of a metre, so no ordinary contact comes near it; a body buried deep inside
// a huge object would otherwise ask the solver for absurd correcting speeds.
#define SANE_CONTACT_DEPTH 1.0
// A pose (stance or server state) with two body centres closer than this is
// piled up (no two solid parts can share a centre), and one whose bodies span
// more than the largest spread is torn apart (m).
#define SANE_POSE_MIN_GAP 0.01
#define SANE_POSE_MAX_SPREAD 100.0

typedef void (*SaneWarn)(const char* fmt, ...);

/// The range of a kind; nullptr outside 0..SANE_KINDS-1.
const SaneRange* sane_range(int kind);
/// Clamps n values into the kind's range; a value that is not a number becomes the fallback.
/// Returns 1 when any value changed, 0 when all were in range (nothing written), -1 for a bad kind.
int sane_fix_f(int kind, float* v, int n);
/// sane_fix_f for doubles.
int sane_fix_d(int kind, double* v, int n);
/// 1 when all n values are finite and in the kind's range, else 0.
int sane_in_range(int kind, const double* v, int n);
/// 1 when the quaternion is finite, in range and of a length that can be normalised, else 0.
int sane_quat_usable(const double q[4]);

/// Clamps every finite physical quantity of a world definition (both fighters' tables, objects,
/// object joints, ground friction) into its range, warning once per fixed value through warn
/// (stderr when null). Values that are no number, or not above 0 where the kind must be, are left
/// to the world build's own checks and fallbacks.
/// Returns the number of values fixed, 0 for a null def.
int sane_world_def(WorldDef* def, SaneWarn warn);

/// 1 when the n positions and quaternions make a pose the engine can hold: in range, usable
/// rotations, no two centres closer than SANE_POSE_MIN_GAP, spread at most SANE_POSE_MAX_SPREAD.
/// quats may be null (not checked).
int sane_pose(const double (*pos)[3], const double (*quats)[4], int n);
/// sane_pose for the single-precision stance poses.
int sane_pose_f(const float (*pos)[3], const float (*quats)[4], int n);

// Largest acceleration a constant force or thrust may give its body (m/s^2).
// The force range alone is not enough: the largest force on a light part
// flings it faster than the solver can follow, and it stops the program (seen
// from 1e7 on). Fighters' parts weigh grams, so mods do push them at a few
// thousand; this leaves them a hundredfold room.
#define SANE_MAX_ACCEL 1e5

/// Sets a body's force, its length cut back so that it accelerates the body
/// by at most SANE_MAX_ACCEL. Returns 1 when it was cut back, else 0.
int sane_set_force(dBodyID body, double fx, double fy, double fz);

/// Frame guard, before each collision pass: every enabled body of the space with a position out
/// of range or not a number is put back in range and stopped, its linear and angular velocity
/// clamped. Bodies in range are not touched. Returns the number of bodies changed.
int sane_keep_bodies(dSpaceID space);

/// Starts a collision pass's contact count (before each dSpaceCollide).
void sane_contacts_begin();
/// How many of n contacts the pass may still create (and counts them). 0..n.
int sane_contacts_take(int n);
/// 1 when the pass has no room left, so that a pair need not even be collided (the pair then counts
/// as one refused contact); 0 while there is room.
int sane_contacts_spent();
/// Contacts the present pass created, and how many it was refused.
int sane_contacts_made();
int sane_contacts_refused();
/// The same two counts of the last pass that asked for any contact (the present one when it did).
void sane_contacts_last(int* made, int* refused);
/// The most contacts one pass asked for (made and refused) since the peak was last reset.
int sane_contacts_peak();
/// Forgets the peak and the present pass's count.
void sane_contacts_peak_reset();

/// A frame number from outside that indexes the recorded store: frame when it lies in
/// 0..MAX_RECORDED_FRAMES, else -1.
int sane_frame(long long frame);

#endif
