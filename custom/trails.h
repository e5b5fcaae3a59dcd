#ifndef CUSTOM_TRAILS_H
#define CUSTOM_TRAILS_H

// Motion trails of the fighters: four emitters per fighter that follow a
// tracked body. Until the emitters are created (with the renderer) these do
// nothing, so the simulation may call them every frame.

// Only fighters 0 and 1 have trails: l_arm, r_arm, l_leg, r_leg each.
#define TRAILS_PER_FIGHTER 4
#define NUM_TRAIL_EMITTERS 8
// Frames a new segment lives.
#define TRAIL_LIFE 50

// One trail's settings. Its segments and drawing come later; the settings are
// kept now so the shop scene can lengthen fighter 0's trails.
struct TrailEmitter {
    int created;  // 1 once made, with the renderer or on demand
    int life;     // frames a new segment lives
};

/// Creates the eight trail emitters (renderer construction).
void create_trails();
/// Frees them (renderer release); nothing when none exist.
void free_trails();
/// Empties all eight trail emitters (fight start and reset). Nothing while none exist.
void reset_trails();
/// Adds a segment to each emitter at its tracked body when it moved and fades the old ones (per
/// simulated frame). Nothing while none exist.
void update_trails();
/// Draws the emitters' segments (the scene, option "trails"). Nothing while none exist.
void draw_trails();
/// Emitter `index` (0-3 fighter 0's trails, 4-7 fighter 1's), created or not; nullptr out of range.
TrailEmitter* trail_emitter(int index);
/// Emitter `index` with its defaults made first when it does not exist yet; nullptr out of range.
TrailEmitter* trail_emitter_create(int index);

#endif
