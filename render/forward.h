#ifndef RENDER_FORWARD_H
#define RENDER_FORWARD_H

// The free functions through which everything outside the renderers draws:
// each calls one operation of the active renderer with its arguments (see
// Render in render/renderer.h). Without a renderer they do nothing, and those
// with results hand back zeros. The _dreal variants take the physics
// engine's doubles (vectors of 3, rotations of 12) and pass float copies.
// Included by render/renderer.h.

struct Texture;
struct HairParticle;
struct HairStrand;

void render_set_perspective(float fov);
/// The vertical field of view of the main perspective in degrees; 50 without a renderer.
float render_get_fov();
/// The window's size in pixels from the options, each at least 1 (a zero height must not make the
/// view's aspect infinite).
void render_window_size(int* w, int* h);
void render_init_gl_state();
void render_draw_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, float length,
                         float radius, int pass, Texture* tex, Texture* bump, int shine);
void render_draw_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, const float* size,
                     int pass, Texture* tex, Texture* bump, int shine);
void render_draw_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, float radius,
                        int pass, Texture* tex, Texture* bump, int shine);
void render_draw_capsule_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                float length, float radius, int pass, Texture* tex, Texture* bump, int shine);
void render_draw_box_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                            const float* size, int pass, Texture* tex, Texture* bump, int shine);
void render_draw_sphere_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                               float radius, int pass, Texture* tex, Texture* bump, int shine);
void render_draw_line_3d(const float* a, const float* b, float width);
void render_draw_joint(const float* pos, const float* rot, float radius, int pass, int clip_row, Texture* tex,
                       Texture* bump);
void render_draw_square(float x, float y, float z, float a, float b, float size);
/// draw_disk_3d untextured.
void render_draw_disk_3d(const float* pos, float outer_radius, float inner_radius, int segments, int loops,
                         float start_angle, float sweep_angle, int additive);
void render_draw_disk_3d_textured(const float* pos, float outer_radius, float inner_radius, int segments, int loops,
                                  float start_angle, float sweep_angle, int additive, Texture* tex);
void render_add_bloodstain(const float* pos, const float* vel, float size, const float* rgb, const float* shape);
/// Fills RENDER_STAIN_SHAPE_FLOATS floats; left as they are without a renderer.
void render_get_stain_shape(float* shape);
void render_draw_blood_drop(const double* pos, const double* vel, float size, int extra);
void render_add_blood_drop(const double* pos, const double* vel, float size, int extra);
void render_begin_sprites();
void render_end_sprites();
void render_draw_disk(float x, float y, float inner_radius, float outer_radius, int slices, int loops,
                      float start_angle, float sweep_angle, int additive);
/// Opens a run of render_draw_disk calls: the state the disks share (no lighting, depth test or
/// culling) is set once here instead of per disk; nothing else may draw until render_end_disk_run.
void render_begin_disk_run();
/// Closes the run: lighting, depth test and culling on, the usual blend function. Without an
/// open run it does nothing.
void render_end_disk_run();
/// A disk drawn while a run of quads is open: the first of a row opens a run of disks (after the
/// quads gathered so far), which the quad run's next rectangle, text or flush closes first. The
/// pixels and the state left are those of render_draw_disk with the texture unbound before each.
void render_queue_disk(float x, float y, float inner_radius, float outer_radius, int slices, int loops,
                       float start_angle, float sweep_angle, int additive);
/// Closes the run of disks render_queue_disk opened; without one it does nothing.
void render_close_queued_disks();
/// Opens a run of render_draw_rect calls and texts: each rectangle and glyph quad is kept with the
/// current GL colour and drawn with the others of the run at render_flush_quad_run or
/// render_end_quad_run, in the order given. Between flushes nothing but rectangles, texts and
/// colour changes may reach GL.
void render_begin_quad_run();
/// Draws the rectangles and glyphs gathered so far, pixel for pixel as drawn one by one, leaving
/// the state the last of them drawn alone would have left; without any it does nothing.
void render_flush_quad_run();
/// Flushes and closes the run; without an open run it does nothing.
void render_end_quad_run();
/// Flushes and closes an open run before a drawing that is neither rectangle nor text. Returns 1
/// when one was open (render_begin_quad_run opens it again), 0 otherwise.
int render_suspend_quad_run();
/// Whether a run is open: a text drawn now goes into it (render_run_text_begin).
bool render_quad_run_is_open();
/// In an open run: a text sets its glyphs' state (texturing on, depth test and lighting off,
/// the usual blending) before its first glyph.
void render_run_text_begin();
/// In an open run: a glyph quad from (x1, y1) to (x2, y2) sampling `texture` from (s0, t0) to
/// (s1, t1) in `color`; (white_s, white_t) an opaque white texel of the texture, negative without one;
/// `left` the texture coordinate the glyph drawn alone leaves current.
void render_run_glyph(unsigned texture, float x1, float y1, float x2, float y2, float s0, float t0, float s1, float t1,
                      const float* color, float white_s, float white_t, const float* left);
/// In an open run: the text ends; `started` when it set its glyphs' state, `bind_zero` when it
/// unbinds its texture.
void render_run_text_end(int started, int bind_zero);
/// Opens a run of floor shadows on the renderer (see Render::begin_shadow_run).
void render_begin_shadow_run();
/// Closes the run of floor shadows.
void render_end_shadow_run();
void render_draw_cylinder_shadowed(const float* pos, const float* rot, float length, float radius);
void render_draw_bloodstains();
void render_begin_transparent();
void render_draw_marker(float x, float y, float z, float scale);
void render_push_transform(const float* pos, const float* rot);
void render_set_material(float r, float g, float b, float a);
void render_set_material_alt(float r, float g, float b, float a);
void render_set_material_soft(float r, float g, float b, float a);
void render_draw_triangle_at(const float* pos, const float* rot, const float* a, const float* b, const float* c,
                             int filled);
void render_draw_triangle(const float* a, const float* b, const float* c);
/// Without a renderer only clear_color is stored.
void render_set_clear_color(float r, float g, float b);
/// render_set_clear_color of rgb[0..2].
void render_set_clear_color_v(const float* rgb);
/// The menu text colours (81..84) and the clear colour of id 82.
void set_menu_colors();
/// The game text colours (77..80) and the clear colour of id 78.
void set_game_colors();
void render_set_viewport_camera(const float* pos, const float* size, const float* target);
void render_set_viewport_camera_from(const float* pos, const float* size, const float* eye, const float* target);
void render_set_viewport_camera_d(const double* pos, const double* size, const double* target);
void render_push_projection();
void render_pop_projection();
void render_draw_rect_outline(float x1, float y1, float x2, float y2);
void render_draw_panel(float x1, float y1, float x2, float y2);
void render_draw_rect(float x1, float y1, float x2, float y2);
void render_draw_line(float x1, float y1, float x2, float y2, float width);
void render_draw_joint_marker(const double* pos, const double* rot, const float* axis, float angle, float radius);
void render_set_color_rgb(float r, float g, float b);
void render_set_color(float r, float g, float b, float a);
void render_set_color_keep_alpha(float r, float g, float b);
/// Without a renderer out is all zeros.
void render_project(float x, float y, float z, double out[3]);
/// Without a renderer the ray is all zeros.
void render_unproject(float x, float y, double near_out[3], double far_out[3]);
void render_draw_hair_strand(const HairParticle* points, const HairStrand* strand, int color, float alpha, int player,
                             float anchor_x, float anchor_y, float anchor_z, int index);
void render_draw_hair(const HairParticle* points, const HairStrand* strands, int color, float alpha, int player,
                      float anchor_x, float anchor_y, float anchor_z, int points_per_strand, int count);
void render_discard_bloodstains();
/// The flag reaches the renderer as 0 or 1.
void render_draw_obj_mesh(int player, int part, const float* pos, const float* rot, const float* scale, Texture* tex,
                          int flag);
void render_draw_object_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                float length, float radius, int pass, Texture* tex, Texture* bump, bool see_through,
                                int flag);
void render_draw_object_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                            const float* size, int pass, Texture* tex, Texture* bump, bool see_through, int flag);
void render_draw_object_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                               float radius, int pass, Texture* tex, Texture* bump, bool see_through, int flag);
void render_draw_object_joint(const float* pos, const float* rot, float radius, int pass, int clip_row, Texture* tex,
                              Texture* bump, bool see_through);

void render_draw_capsule_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                               float length, float radius, int pass, Texture* tex, Texture* bump, int shine);
void render_draw_box_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                           const double* size, int pass, Texture* tex, Texture* bump, int shine);
void render_draw_sphere_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                              float radius, int pass, Texture* tex, Texture* bump, int shine);
void render_draw_capsule_direct_dreal(const double* pos, const double* lin_vel, const double* ang_vel,
                                      const double* rot, float length, float radius, int pass, Texture* tex,
                                      Texture* bump, int shine);
void render_draw_box_direct_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                                  const double* size, int pass, Texture* tex, Texture* bump, int shine);
void render_draw_sphere_direct_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                                     float radius, int pass, Texture* tex, Texture* bump, int shine);
/// Always width 1.
void render_draw_line_3d_dreal(const double* a, const double* b);
void render_draw_joint_dreal(const double* pos, const double* rot, float radius, int pass, int clip_row, Texture* tex,
                             Texture* bump);
void render_add_bloodstain_dreal(const double* pos, const double* vel, float size, const float* rgb,
                                 const float* shape);
void render_draw_cylinder_shadowed_dreal(const double* pos, const double* rot, float length, float radius);
void render_draw_triangle_at_dreal(const double* pos, const double* rot, const float* a, const float* b, const float* c,
                                   int filled);
void render_draw_object_capsule_dreal(const double* pos, const double* lin_vel, const double* ang_vel,
                                      const double* rot, float length, float radius, int pass, Texture* tex,
                                      Texture* bump, bool see_through, int flag);
void render_draw_object_box_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                                  const double* size, int pass, Texture* tex, Texture* bump, bool see_through,
                                  int flag);
void render_draw_object_sphere_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                                     float radius, int pass, Texture* tex, Texture* bump, bool see_through, int flag);
void render_draw_object_joint_dreal(const double* pos, const double* rot, float radius, int pass, int clip_row,
                                    Texture* tex, Texture* bump, bool see_through);

// The interface textures by ui_textures row (0..NUM_UI_TEXTURES-1); a bad row
// or a missing renderer draws nothing and counts as not loaded.

/// The row's texture at (x, y), scale 1.
void draw_ui_texture(int i, float x, float y);
/// The row's texture at the integer position (x, y) at its own size.
void draw_ui_icon(int i, int x, int y);
/// The row's texture at (x, y) scaled by s in both directions.
void draw_ui_texture_scaled(int i, float x, float y, float s);
/// The row's texture as a 3-D quad at (x, y, z), scale 1, multiplying when asked.
void draw_ui_texture_3d(int i, float x, float y, float z, bool multiply);
/// Returns whether the row's texture is loaded.
bool ui_texture_loaded(int i);

#endif
