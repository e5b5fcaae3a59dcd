/*
 * Gives the base renderer empty bodies for every scene pass, fighter and object primitive, shadow
 * run and blood operation, so a Render can be constructed and called through its whole interface
 * without touching GL. The derived renderers override these virtuals; none of these bodies reads
 * its arguments or changes any state.
 */
#include "render/gl.h"
#include "render/renderer.h"

// The fighter and object primitives, the scene passes and the blood stains
// belong to the renderers that derive from Render: the base draws nothing.

void Render::draw_scene() {}

void Render::finish_scene() {}

// No run is opened here, so end_shadow_run has nothing to flush, which fits its rule of doing
// nothing without an open run.
void Render::begin_shadow_run() {}

void Render::end_shadow_run() {}

// The pass, textures and shine arguments are ignored.
void Render::draw_capsule(const float*, const float*, const float*, const float*, float, float, int, Texture*, Texture*,
                          int)
{}

void Render::draw_box(const float*, const float*, const float*, const float*, const float*, int, Texture*, Texture*,
                      int)
{}

void Render::draw_sphere(const float*, const float*, const float*, const float*, float, int, Texture*, Texture*, int) {}

void Render::draw_capsule_direct(const float*, const float*, const float*, const float*, float, float, int, Texture*,
                                 Texture*, int)
{}

void Render::draw_box_direct(const float*, const float*, const float*, const float*, const float*, int, Texture*,
                             Texture*, int)
{}

void Render::draw_sphere_direct(const float*, const float*, const float*, const float*, float, int, Texture*, Texture*,
                                int)
{}

void Render::draw_line_3d(const float*, const float*, float) {}

void Render::draw_joint(const float*, const float*, float, int, int, Texture*, Texture*) {}

void Render::draw_square(float, float, float, float, float, float) {}

void Render::draw_disk_3d(const float*, float, float, int, int, float, float, int, Texture*) {}

void Render::add_bloodstain(const float*, const float*, float, const float*, const float*) {}

// The shape buffer is left untouched, so a caller must fill its RENDER_STAIN_SHAPE_FLOATS floats
// itself before relying on them.
void Render::get_stain_shape(float*) {}

void Render::draw_blood_drop(const double*, const double*, float, int) {}

void Render::add_blood_drop(const double*, const double*, float, int) {}

// The base has no world shader, so nothing is applied.
void Render::apply_world_shader() {}

// Clearing, drawing and discarding stains have nothing to act on, as add_bloodstain stores none
// here.
void Render::clear_bloodstains() {}

void Render::draw_bloodstains() {}

void Render::discard_bloodstains() {}

// The object draws ignore see_through as well as the pass.
void Render::draw_object_capsule(const float*, const float*, const float*, const float*, float, float, int, Texture*,
                                 Texture*, bool, int)
{}

void Render::draw_object_box(const float*, const float*, const float*, const float*, const float*, int, Texture*,
                             Texture*, bool, int)
{}

void Render::draw_object_sphere(const float*, const float*, const float*, const float*, float, int, Texture*, Texture*,
                                bool, int)
{}

void Render::draw_object_joint(const float*, const float*, float, int, int, Texture*, Texture*, bool) {}
