#ifndef RENDER_FLAMES_H
#define RENDER_FLAMES_H

// The flames' textures, their emission pass and their drawing as camera-facing
// textured quads; the particle contexts and the flame steps are the
// customisation code's (custom/flames.h). Main thread, GL context current.
#include "custom/flames.h"

struct Texture;

/// One flame texture per fighter; null outside create_flames .. free_flames.
extern Texture* flame_textures[2];

/// Makes the ten flame contexts and the two empty flame textures (renderer construction).
void create_flames();
/// Deletes both flame textures (their GL textures too) and the contexts; nothing when none exist.
void free_flames();
/// Loads fighter `fighter`'s (0 or 1) flame texture "flame" from "custom/<lower-case name>", else from
/// "custom/vav" (a name that is not one folder goes straight there). Returns 0 loaded; 1 not ("failed to
/// load custom/vav/flame.tga" on standard error), another fighter or no textures.
int load_flame_texture(int fighter);
/// One emission pass (the frame drawing, option "particles", while the world advances): the slots of
/// each fighter whose flame texture is loaded and whose option "zuli" / "vav" is on.
void emit_flames();
/// Draws the flames of the fighters whose texture is loaded and whose option is on, when the last
/// emission pass ran a slot (the scene, option "particles"); with options "shaders" and "reflection"
/// also their reflection under the floor.
void draw_flames();
/// Draws the particles of one context as quads tinted by `tint`; with mirror_tint again mirrored in the
/// floor, tinted by it. Nothing for an empty or null context.
void draw_flame_particles(const ParticleContext* ctx, const float tint[4], const float* mirror_tint);

#endif
