#ifndef CUSTOM_TRAILS_H
#define CUSTOM_TRAILS_H

// Motion trails of the fighters: four emitters per fighter that follow a
// tracked body. Until the emitters are created (with the renderer) these do
// nothing, so the simulation may call them every frame.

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

#endif
