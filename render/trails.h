#ifndef RENDER_TRAILS_H
#define RENDER_TRAILS_H

// The trails' textures and their drawing with the fixed-function pipeline;
// the emitters themselves are the customisation code's (custom/trails.h).
// Main thread, GL context current.
#include "custom/trails.h"

/// One texture per emitter, in the emitters' order; null outside create_trail_textures .. free_trail_textures.
extern Texture* trail_textures[NUM_TRAIL_EMITTERS];

/// Makes the eight empty trail textures (renderer construction, after create_trails).
void create_trail_textures();
/// Deletes them and their GL textures; the emitters lose their texture. Nothing when none exist.
void free_trail_textures();
/// Sets up fighter n's (0 or 1) four trails from its appearance: the texture "trail_<name>" from
/// "custom/<lower-case name>" unless its tex_trail entry is 1, else its trail colour, else not shown.
/// A name that is not one folder loads nothing. Returns 0, or 1 for another fighter or no emitters.
int load_trail_textures(int n);
/// Draws the trails of the fighters in the game that have more than one live quad, are enabled and
/// visible (the scene, option "trails"); GL state as found, blending as the caller set it.
void draw_trails();

#endif
