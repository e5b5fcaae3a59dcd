/*
 * Lets code outside the renderers draw without holding a renderer. Each function reads the global
 * renderer at call time and forwards its arguments to the matching member, doing nothing when it
 * is null. Functions with outputs write zeros instead, render_get_fov answers a fixed default, and
 * render_set_clear_color stores its colour for a renderer made later. Because the lookup happens
 * on each call, paired calls such as the begin and end of sprites, shadow runs or projections
 * reach one renderer only if it is not replaced between them. The last functions fill the
 * interface text colour table and take the clear colour from its background entry.
 */
#include "render/renderer.h"

#include "base/colors.h"

// One line per operation: every caller outside the renderers draws through
// these, so the active renderer can change under them; without one nothing
// is drawn.
#define FORWARD(call)                                                                                                  \
    do {                                                                                                               \
        if (renderer)                                                                                                  \
            renderer->call;                                                                                            \
    } while (0)

void render_set_perspective(float fov) { FORWARD(set_perspective(fov)); }

float render_get_fov() { return renderer ? renderer->fov : 50.0f; }

void render_init_gl_state() { FORWARD(init_gl_state()); }

// Pointer arguments are passed on unchecked and unconverted; whether null is accepted is up to the
// renderer member.
void render_draw_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, float length,
                         float radius, int pass, Texture* tex, Texture* bump, int shine)
{
    FORWARD(draw_capsule(pos, lin_vel, ang_vel, rot, length, radius, pass, tex, bump, shine));
}

void render_draw_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, const float* size,
                     int pass, Texture* tex, Texture* bump, int shine)
{
    FORWARD(draw_box(pos, lin_vel, ang_vel, rot, size, pass, tex, bump, shine));
}

void render_draw_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, float radius,
                        int pass, Texture* tex, Texture* bump, int shine)
{
    FORWARD(draw_sphere(pos, lin_vel, ang_vel, rot, radius, pass, tex, bump, shine));
}

// The _direct forms keep the argument lists of their plain forms but reach separate renderer
// members.
void render_draw_capsule_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                float length, float radius, int pass, Texture* tex, Texture* bump, int shine)
{
    FORWARD(draw_capsule_direct(pos, lin_vel, ang_vel, rot, length, radius, pass, tex, bump, shine));
}

void render_draw_box_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                            const float* size, int pass, Texture* tex, Texture* bump, int shine)
{
    FORWARD(draw_box_direct(pos, lin_vel, ang_vel, rot, size, pass, tex, bump, shine));
}

void render_draw_sphere_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                               float radius, int pass, Texture* tex, Texture* bump, int shine)
{
    FORWARD(draw_sphere_direct(pos, lin_vel, ang_vel, rot, radius, pass, tex, bump, shine));
}

void render_draw_line_3d(const float* a, const float* b, float width) { FORWARD(draw_line_3d(a, b, width)); }

void render_draw_joint(const float* pos, const float* rot, float radius, int pass, int clip_row, Texture* tex,
                       Texture* bump)
{
    // pass and clip_row go through as plain ints, and no range is checked here.
    FORWARD(draw_joint(pos, rot, radius, pass, clip_row, tex, bump));
}

void render_draw_square(float x, float y, float z, float a, float b, float size)
{
    FORWARD(draw_square(x, y, z, a, b, size));
}

// The untextured form reaches the same member as the textured one with a null texture, so both
// share one drawing path.
void render_draw_disk_3d(const float* pos, float outer_radius, float inner_radius, int segments, int loops,
                         float start_angle, float sweep_angle, int additive)
{
    FORWARD(
        draw_disk_3d(pos, outer_radius, inner_radius, segments, loops, start_angle, sweep_angle, additive, nullptr));
}

void render_draw_disk_3d_textured(const float* pos, float outer_radius, float inner_radius, int segments, int loops,
                                  float start_angle, float sweep_angle, int additive, Texture* tex)
{
    FORWARD(draw_disk_3d(pos, outer_radius, inner_radius, segments, loops, start_angle, sweep_angle, additive, tex));
}

void render_add_bloodstain(const float* pos, const float* vel, float size, const float* rgb, const float* shape)
{
    FORWARD(add_bloodstain(pos, vel, size, rgb, shape));
}

void render_get_stain_shape(float* shape) { FORWARD(get_stain_shape(shape)); }

// Blood drops take the physics doubles straight through, with no float copy made here.
void render_draw_blood_drop(const double* pos, const double* vel, float size, int extra)
{
    FORWARD(draw_blood_drop(pos, vel, size, extra));
}

void render_add_blood_drop(const double* pos, const double* vel, float size, int extra)
{
    FORWARD(add_blood_drop(pos, vel, size, extra));
}

void render_begin_sprites() { FORWARD(begin_sprites()); }

void render_end_sprites() { FORWARD(end_sprites()); }

// Unlike the 3-D disk, this one takes the inner radius before the outer; both orders pass through
// unchanged, so each call site must keep its own order.
void render_draw_disk(float x, float y, float inner_radius, float outer_radius, int slices, int loops,
                      float start_angle, float sweep_angle, int additive)
{
    FORWARD(draw_disk(x, y, inner_radius, outer_radius, slices, loops, start_angle, sweep_angle, additive));
}

// The begin and end of a shadow run each look up renderer anew, so a renderer replaced between
// them receives only the end call.
void render_begin_shadow_run() { FORWARD(begin_shadow_run()); }

void render_end_shadow_run() { FORWARD(end_shadow_run()); }

void render_draw_cylinder_shadowed(const float* pos, const float* rot, float length, float radius)
{
    FORWARD(draw_cylinder_shadowed(pos, rot, length, radius));
}

void render_draw_bloodstains() { FORWARD(draw_bloodstains()); }

void render_begin_transparent() { FORWARD(begin_transparent()); }

void render_draw_marker(float x, float y, float z, float scale) { FORWARD(draw_marker(x, y, z, scale)); }

void render_push_transform(const float* pos, const float* rot) { FORWARD(push_transform(pos, rot)); }

// Three material setters share one signature but reach three separate members; choosing among them
// is the caller's decision.
void render_set_material(float r, float g, float b, float a) { FORWARD(set_material(r, g, b, a)); }

void render_set_material_alt(float r, float g, float b, float a) { FORWARD(set_material_alt(r, g, b, a)); }

void render_set_material_soft(float r, float g, float b, float a) { FORWARD(set_material_soft(r, g, b, a)); }

void render_draw_triangle_at(const float* pos, const float* rot, const float* a, const float* b, const float* c,
                             int filled)
{
    FORWARD(draw_triangle_at(pos, rot, a, b, c, filled));
}

void render_draw_triangle(const float* a, const float* b, const float* c) { FORWARD(draw_triangle(a, b, c)); }

// This function cannot use FORWARD because the null case must store the colour.
void render_set_clear_color(float r, float g, float b)
{
    // With a renderer, clear_color is not written here; the renderer's own member handles the
    // colour.
    if (renderer) {
        renderer->set_clear_color(r, g, b);
        return;
    }
    // Kept for the next renderer, whose construction makes it the clear colour.
    clear_color[0] = r;
    clear_color[1] = g;
    clear_color[2] = b;
}

// rgb must point at three or more floats, and only the first three are read.
void render_set_clear_color_v(const float* rgb) { render_set_clear_color(rgb[0], rgb[1], rgb[2]); }

void render_set_viewport_camera(const float* pos, const float* size, const float* target)
{
    FORWARD(set_viewport_camera(pos, size, target));
}

void render_set_viewport_camera_from(const float* pos, const float* size, const float* eye, const float* target)
{
    FORWARD(set_viewport_camera_from(pos, size, eye, target));
}

// The double camera form hands its doubles to a separate member instead of converting them here.
void render_set_viewport_camera_d(const double* pos, const double* size, const double* target)
{
    FORWARD(set_viewport_camera_d(pos, size, target));
}

// As with the shadow run, a push and its pop reach the same renderer only if it is not replaced in
// between.
void render_push_projection() { FORWARD(push_projection()); }

void render_pop_projection() { FORWARD(pop_projection()); }

void render_draw_rect_outline(float x1, float y1, float x2, float y2) { FORWARD(draw_rect_outline(x1, y1, x2, y2)); }

void render_draw_panel(float x1, float y1, float x2, float y2) { FORWARD(draw_panel(x1, y1, x2, y2)); }

void render_draw_rect(float x1, float y1, float x2, float y2) { FORWARD(draw_rect(x1, y1, x2, y2)); }

void render_draw_line(float x1, float y1, float x2, float y2, float width)
{
    FORWARD(draw_line(x1, y1, x2, y2, width));
}

void render_draw_joint_marker(const double* pos, const double* rot, const float* axis, float angle, float radius)
{
    FORWARD(draw_joint_marker(pos, rot, axis, angle, radius));
}

void render_set_color_rgb(float r, float g, float b) { FORWARD(set_color_rgb(r, g, b)); }

// Only set_color takes an alpha. The rgb-only setters reach separate members, so what happens to
// alpha is decided by the renderer.
void render_set_color(float r, float g, float b, float a) { FORWARD(set_color(r, g, b, a)); }

void render_set_color_keep_alpha(float r, float g, float b) { FORWARD(set_color_keep_alpha(r, g, b)); }

// FORWARD has no fallback, so the renderer is checked by hand here: out is written on both paths
// and never stays unset.
void render_project(float x, float y, float z, double out[3])
{
    if (renderer) {
        renderer->project(x, y, z, out);
        return;
    }
    out[0] = out[1] = out[2] = 0.0;
}

void render_unproject(float x, float y, double near_out[3], double far_out[3])
{
    if (renderer) {
        renderer->unproject(x, y, near_out, far_out);
        return;
    }
    // Both ends are zeroed, so the fallback ray from near_out to far_out has zero length.
    for (int i = 0; i < 3; i++)
        near_out[i] = far_out[i] = 0.0;
}

// The single-strand and whole-hair forms reach separate members; index, count and
// points_per_strand are not checked here.
void render_draw_hair_strand(const HairParticle* points, const HairStrand* strand, int color, float alpha, int player,
                             float anchor_x, float anchor_y, float anchor_z, int index)
{
    FORWARD(draw_hair_strand(points, strand, color, alpha, player, anchor_x, anchor_y, anchor_z, index));
}

void render_draw_hair(const HairParticle* points, const HairStrand* strands, int color, float alpha, int player,
                      float anchor_x, float anchor_y, float anchor_z, int points_per_strand, int count)
{
    FORWARD(draw_hair(points, strands, color, alpha, player, anchor_x, anchor_y, anchor_z, points_per_strand, count));
}

void render_discard_bloodstains() { FORWARD(discard_bloodstains()); }

void render_draw_obj_mesh(int player, int part, const float* pos, const float* rot, const float* scale, Texture* tex,
                          int flag)
{
    // Any nonzero flag, such as 5 or -1, reaches the renderer as 1.
    FORWARD(draw_obj_mesh(player, part, pos, rot, scale, tex, flag ? 1 : 0));
}

// see_through and flag pass through as given, unlike render_draw_obj_mesh, whose flag is
// normalised to 0 or 1.
void render_draw_object_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                float length, float radius, int pass, Texture* tex, Texture* bump, bool see_through,
                                int flag)
{
    FORWARD(draw_object_capsule(pos, lin_vel, ang_vel, rot, length, radius, pass, tex, bump, see_through, flag));
}

void render_draw_object_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                            const float* size, int pass, Texture* tex, Texture* bump, bool see_through, int flag)
{
    FORWARD(draw_object_box(pos, lin_vel, ang_vel, rot, size, pass, tex, bump, see_through, flag));
}

void render_draw_object_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                               float radius, int pass, Texture* tex, Texture* bump, bool see_through, int flag)
{
    FORWARD(draw_object_sphere(pos, lin_vel, ang_vel, rot, radius, pass, tex, bump, see_through, flag));
}

void render_draw_object_joint(const float* pos, const float* rot, float radius, int pass, int clip_row, Texture* tex,
                              Texture* bump, bool see_through)
{
    FORWARD(draw_object_joint(pos, rot, radius, pass, clip_row, tex, bump, see_through));
}

static void set_text_colors(int text, int background, int selected, int disabled)
{
    // The four table entries are written before the clear colour, so the table is updated even
    // when no renderer exists and only clear_color is stored.
    ui_text_colors[UI_TEXT_TEXT] = text;
    ui_text_colors[UI_TEXT_BACKGROUND] = background;
    ui_text_colors[UI_TEXT_SELECTED] = selected;
    ui_text_colors[UI_TEXT_DISABLED] = disabled;
    // The background id doubles as the clear colour: render_set_clear_color_v reads three floats
    // from get_named_color's result.
    render_set_clear_color_v(get_named_color(background));
}

// Each call changes the text colours and the clear colour in one step, so the two follow the same
// id set.
void set_menu_colors() { set_text_colors(81, 82, 83, 84); }

void set_game_colors() { set_text_colors(77, 78, 79, 80); }
