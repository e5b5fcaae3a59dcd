#ifndef SIMULATION_BLOOD_H
#define SIMULATION_BLOOD_H

// Blood: spilling drops from the pool (blood_pool.h) at hits and broken
// joints, their landing stains and the running sums the hit sounds and the
// replay cache read. Drawing, stains and colour names belong to the window
// side, which installs BloodHooks; without them drops still fall and land,
// and only the drawing is skipped. Nothing here allocates; main thread only.

#include <cstdint>

#include <ode/ode.h>

#include "simulation/blood_pool.h"

// Blood colours are named-colour ids 0..129; 0 is the default blood colour.
#define BLOOD_COLOR_IDS 130
// A stain shape: 8 pairs of floats.
#define STAIN_SHAPE_FLOATS 16

// What the window side does for the blood; any null entry does nothing.
struct BloodHooks {
  /// Red, green, blue of named colour id (1..129); 0 when filled.
  int (*color_of)(int color_id, float rgb[3]);
  /// Non-zero while the shader renderer draws (colours are then kept at or below 1.0).
  int (*shaders_on)();
  /// Non-zero while the window is minimized (no stains are drawn then).
  int (*window_minimized)();
  /// Fills a stain shape (already zeroed).
  void (*get_stain_shape)(float shape[STAIN_SHAPE_FLOATS]);
  /// Adds a stain where a drop landed.
  void (*add_bloodstain)(const float pos[3], const float vel[3], float size, const float rgb[3],
                         const float shape[STAIN_SHAPE_FLOATS]);
  /// Opens the transparent and sprite batches for the drops.
  void (*begin_drops)();
  /// Adds one flying drop.
  void (*add_blood_drop)(const double pos[3], const double vel[3], float size, int part, const float rgb[3]);
  /// Closes the sprite batch.
  void (*end_drops)();
};

/// Installs the window side's blood hooks (copied); nullptr removes them all.
void set_blood_hooks(const BloodHooks* hooks);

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
