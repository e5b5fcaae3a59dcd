#ifndef SIMULATION_BLOOD_H
#define SIMULATION_BLOOD_H

// Blood: spilling drops from the pool (blood_pool.h) at hits and broken
// joints, their landing stains and the running sums the hit sounds and the
// replay cache read. Drawing, stains and colour names belong to the window
// side, reached through the blood entries of FightHooks (fight_hooks.h);
// without them drops still fall and land, and only the drawing is skipped.
// Nothing here allocates; main thread only.

#include <cstdint>

#include <ode/ode.h>

#include "simulation/blood_pool.h"
#include "simulation/fight_hooks.h"

// Blood colours are named-colour ids 0..129; 0 is the default blood colour.
#define BLOOD_COLOR_IDS 130

/// Parks and disables every drop, clears life, part and colour id, the next drop and the impact total.
/// The spill count is kept.
void reset_blood_drops();
/// Spills the next drop of the pool at rest at (x, y, z) for fighter `owner` and part (0..40).
void spill_blood_at_contact(int owner, int part, double x, double y, double z);
/// Spills the next drop from a dismembered joint at point + base radius, moving at speed_scale x velocity;
/// its size is size_scale x base radius, below 0.01 raised to 0.01, above 0.05 cut to 0.03.
void spill_blood_from_joint(int owner, int part, const dReal* point, const dReal* velocity, double speed_scale,
                            double size_scale);
/// Drop `index` touched the ground at `speed`: counts it, adds to the impact total, stores and draws the stain.
/// Indices outside the pool are ignored.
void blood_drop_landed(int index, double speed);
/// Hands every active drop to the drawing hooks.
void draw_blood_drops();
/// Disables every drop's body (while the ghost preview runs).
void disable_blood_drops();
/// Enables the bodies of drops with life above 0.
void enable_active_blood_drops();
/// Sets the blood colour id of all drops; ids outside 0..129 draw in the default colour.
void blood_drops_set_field(int color_id);
/// Counts down the life of every enabled drop and disables those already at 0. Nothing calls it.
void age_blood_drops();
/// Sum of radius x speed x 100 of the drops landed since the last reset.
double get_impact_total();
/// Drops landed since the last set_impact_total.
int get_blood_spill_count();
/// Sets the impact total and clears the spill count.
void set_impact_total(double value);
/// Index of the pool entry the next spill takes (0..MAX_BLOOD_DROPS-1).
int blood_next_index();

#endif
