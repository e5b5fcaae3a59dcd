#ifndef RENDER_RENDERER_H
#define RENDER_RENDERER_H

// The renderer interface: `Render`, the base of every renderer, and the one
// active renderer every other part draws through (render/forward.h, included
// at the end). Main thread only, and only while the renderer's GL context is
// current.
//
// Across the interface a position, velocity or size is 3 floats and a
// rotation 12 floats in the physics engine's row-major 3 x 4 layout (element
// (r, c) at 4r + c, the fourth entry of each row unused).

#include <cstdint>

struct Texture;
struct HairParticle;
struct HairStrand;
struct ObjMesh;

// Per-player texture counts: animated head frames, body parts, joints.
#define RENDER_PLAYERS 2
#define RENDER_HEAD_FRAMES 8
#define RENDER_BODY_PARTS 21
#define RENDER_JOINTS 20
// Three hemisphere bands of 13 points (the 13th repeats the first), six coordinate tables.
#define RING_TABLES 6
#define RING_TABLE_SIZE 39
// A blood stain's outline: 8 pairs of floats.
#define RENDER_STAIN_SHAPE_FLOATS 16
// The interface textures and the room list's flags.
#define NUM_UI_TEXTURES 7
#define NUM_FLAG_TEXTURES 3
// The generated textures' sizes.
#define SHADE_RAMP_WIDTH 16
#define SHADE_RAMP_HEIGHT 64
#define SPRITE_DISC_SIZE 128
// The `pass` argument of the fighter and object draws: the lit solid pass, the shadow pass and
// the textured pass (alpha-tested in the fixed-function renderer).
#define PASS_SOLID 0
#define PASS_SHADOW 1
#define PASS_TEXTURED 2

class Render {
public:
    /// Builds the shared resources on the current GL context: texture objects, interface textures,
    /// display lists, fonts, the chat caches, trails and flames. Exits with status 1 when the
    /// fonts cannot be loaded.
    Render();
    /// Frees whatever the shared resources still hold (release_render_resources is safe to repeat).
    virtual ~Render();
    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    /// Perspective of `fov` degrees (window aspect, near 0.1, far 1000); matrix mode left at model-view.
    virtual void set_perspective(float fov);
    /// Viewport, clear values, depth, culling, blending and the two lights of a fresh context.
    virtual void init_gl_state();
    /// Returns whether this renderer can run on the current context; the base answers false.
    virtual bool init();
    /// Frees the subclass's own GL objects; the base owns none beyond the shared resources.
    virtual void release();
    virtual void draw_scene();
    virtual void finish_scene();
    /// Clears the buffers, resets the per-frame state, places the camera and the sun; colour white.
    virtual void begin_frame();
    /// Blending on, 2-D texturing off, lighting on.
    virtual void end_frame();
    virtual void draw_highlight(const float* pos, const float* size, const float* rot);
    virtual void draw_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                              float length, float radius, int pass, Texture* tex, Texture* bump, int shine);
    virtual void draw_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                          const float* size, int pass, Texture* tex, Texture* bump, int shine);
    virtual void draw_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                             float radius, int pass, Texture* tex, Texture* bump, int shine);
    virtual void draw_capsule_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                     float length, float radius, int pass, Texture* tex, Texture* bump, int shine);
    virtual void draw_box_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                 const float* size, int pass, Texture* tex, Texture* bump, int shine);
    virtual void draw_sphere_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                    float radius, int pass, Texture* tex, Texture* bump, int shine);
    virtual void draw_line_3d(const float* a, const float* b, float width);
    /// clip_row: 0..3, a row of the joint clip table.
    virtual void draw_joint(const float* pos, const float* rot, float radius, int pass, int clip_row, Texture* tex,
                            Texture* bump);
    virtual void draw_square(float x, float y, float z, float a, float b, float size);
    /// tex null: untextured.
    virtual void draw_disk_3d(const float* pos, float outer_radius, float inner_radius, int segments, int loops,
                              float start_angle, float sweep_angle, int additive, Texture* tex);
    virtual void add_bloodstain(const float* pos, const float* vel, float size, const float* rgb, const float* shape);
    /// Fills RENDER_STAIN_SHAPE_FLOATS floats; the base leaves them as they are.
    virtual void get_stain_shape(float* shape);
    virtual void draw_blood_drop(const double* pos, const double* vel, float size, int extra);
    virtual void add_blood_drop(const double* pos, const double* vel, float size, int extra);
    virtual void begin_sprites();
    virtual void end_sprites();
    virtual void draw_disk(float x, float y, float inner_radius, float outer_radius, int slices, int loops,
                           float start_angle, float sweep_angle, int additive);
    virtual void draw_cylinder_shadowed(const float* pos, const float* rot, float length, float radius);
    virtual void apply_world_shader();
    virtual void clear_bloodstains();
    virtual void draw_bloodstains();
    virtual void begin_transparent();
    virtual void draw_marker(float x, float y, float z, float scale);
    /// Pushes the model-view matrix and multiplies it by the pose (rotation block, translation column).
    virtual void push_transform(const float* pos, const float* rot);
    /// Front material: ambient 2.5 x colour, diffuse 0.425 x colour with alpha a, specular 0.34, shininess 12.8.
    virtual void set_material(float r, float g, float b, float a);
    /// Identical to set_material.
    virtual void set_material_alt(float r, float g, float b, float a);
    /// Front material: ambient 0.5 x colour, diffuse 0.765 x colour with alpha a, specular 0.34, shininess 25.6.
    virtual void set_material_soft(float r, float g, float b, float a);
    virtual void draw_triangle_at(const float* pos, const float* rot, const float* a, const float* b, const float* c,
                                  int filled);
    virtual void draw_triangle(const float* a, const float* b, const float* c);
    /// Light 0 towards the normalised camera position: (4n + (1, 0.4, 1), 0).
    virtual void update_sun();
    /// Stores clear_color and makes (r, g, b, 0) the GL clear colour.
    virtual void set_clear_color(float r, float g, float b);
    /// Light 0 at (1, 0.4, 1, 0), light 1 at (-1, -0.4, -1, 0).
    virtual void set_lights();
    /// Looks at `target` from 3 units towards -y; viewport (pos[0], height - pos[1]) of `size`; clears depth, stencil.
    virtual void set_viewport_camera(const float* pos, const float* size, const float* target);
    /// As set_viewport_camera from `eye`.
    virtual void set_viewport_camera_from(const float* pos, const float* size, const float* eye, const float* target);
    /// set_viewport_camera with doubles.
    virtual void set_viewport_camera_d(const double* pos, const double* size, const double* target);
    /// Pushes the model-view matrix; a 50-degree, aspect 1 projection for the small avatar views.
    virtual void push_projection();
    /// The main projection again, model-view popped, viewport the whole window.
    virtual void pop_projection();
    virtual void draw_rect_outline(float x1, float y1, float x2, float y2);
    virtual void draw_panel(float x1, float y1, float x2, float y2);
    virtual void draw_rect(float x1, float y1, float x2, float y2);
    virtual void draw_line(float x1, float y1, float x2, float y2, float width);
    virtual void draw_joint_marker(const double* pos, const double* rot, const float* axis, float angle, float radius);
    /// Stores highlight_color.
    virtual void set_highlight_color(float r, float g, float b);
    /// While on, filled surfaces are pushed a little deeper, so a ghost lying on its fighter (or
    /// an object's ghost on the object) loses the depth test there and the original shows cleanly.
    virtual void set_ghost_depth_offset(bool on);
    /// current_color := (r, g, b, 1) and the GL colour.
    virtual void set_color_rgb(float r, float g, float b);
    /// current_color := (r, g, b, a) and the GL colour.
    virtual void set_color(float r, float g, float b, float a);
    /// current_color's r, g, b := (r, g, b), alpha kept; the GL colour with that alpha.
    virtual void set_color_keep_alpha(float r, float g, float b);
    virtual void project(float x, float y, float z, double out[3]);
    /// The ray under window pixel (x, y): points on the near and far planes, in world space.
    virtual void unproject(float x, float y, double near_out[3], double far_out[3]);
    virtual void draw_hair_strand(const HairParticle* points, const HairStrand* strand, int color, float alpha,
                                  int player, float anchor_x, float anchor_y, float anchor_z, int index);
    virtual void draw_hair(const HairParticle* points, const HairStrand* strands, int color, float alpha, int player,
                           float anchor_x, float anchor_y, float anchor_z, int points_per_strand, int count);
    virtual void discard_bloodstains();
    virtual void build_obj_mesh(int player, int part, const ObjMesh* mesh);
    virtual void draw_obj_mesh(int player, int part, const float* pos, const float* rot, const float* scale,
                               Texture* tex, int flag);
    virtual void draw_object_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                     float length, float radius, int pass, Texture* tex, Texture* bump,
                                     bool see_through, int flag);
    virtual void draw_object_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                 const float* size, int pass, Texture* tex, Texture* bump, bool see_through, int flag);
    virtual void draw_object_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                    float radius, int pass, Texture* tex, Texture* bump, bool see_through, int flag);
    virtual void draw_object_joint(const float* pos, const float* rot, float radius, int pass, int clip_row,
                                   Texture* tex, Texture* bump, bool see_through);
    /// Opens a run of floor shadows (draws in the shadow pass): what they share is set once, and
    /// runs of sphere shadows go to GL together. Nothing but shadow-pass draws until end_shadow_run.
    /// The base renderer draws each shadow alone: nothing to open.
    virtual void begin_shadow_run();
    /// Draws what the run holds and leaves the state as the last shadow drawn alone would; does
    /// nothing without an open run.
    virtual void end_shadow_run();

    /// The match frame of the last drawn frame.
    int get_frame() const;
    void set_frame(int frame);

    Texture* head_frame_textures[RENDER_PLAYERS][RENDER_HEAD_FRAMES];
    Texture* bodypart_textures[RENDER_PLAYERS][RENDER_BODY_PARTS];
    Texture* bodypart_bump_textures[RENDER_PLAYERS][RENDER_BODY_PARTS];
    Texture* joint_textures[RENDER_PLAYERS][RENDER_JOINTS];
    Texture* joint_bump_textures[RENDER_PLAYERS][RENDER_JOINTS];
    Texture* two_tone_textures[RENDER_PLAYERS];
    Texture* icon_textures[RENDER_PLAYERS];
    Texture* clan_icon_textures[RENDER_PLAYERS];
    Texture* ground_textures[RENDER_PLAYERS];
    Texture* dq_textures[RENDER_PLAYERS];
    Texture* hair_textures[RENDER_PLAYERS];
    Texture* obj_textures[RENDER_PLAYERS][RENDER_BODY_PARTS];
    float ring_step;
    float ring_step_cos;
    float ring_step_sin;
    // Band b, point k at 13b + k: tables 0-2 x, y, z of the lower ring, 3-5 z, x, y of the upper.
    float ring_tables[RING_TABLES][RING_TABLE_SIZE];
    int sphere_detail;
    int cylinder_slices;
    // The model-view of the last begin_transparent; markers face the viewer through it.
    float saved_modelview[16];
    uint32_t shade_ramp_texture;
    uint32_t sprite_disc_texture;
    // The primitive display lists (0 = none), unit sized; the callers scale and place them.
    uint32_t ico_sphere_list;
    uint32_t sphere_list;
    uint32_t fine_sphere_list;
    uint32_t octagon_list;
    uint32_t xz_disc_list;
    uint32_t ring_list;
    uint32_t xz_ring_list;
    uint32_t marker_quad_list;
    uint32_t wire_box_list;
    uint32_t capsule_body_list;
    uint32_t capsule_top_list;
    uint32_t capsule_bottom_list;
    uint32_t obj_lists[RENDER_PLAYERS][RENDER_BODY_PARTS];
    float fov;
    int frame_number;
};

// One interface texture; `name` null for a row that loads nothing.
struct UiTextureRow {
    int id;
    const char* dir;
    const char* name;
    Texture* texture;
};

enum {
    UI_TEX_SPLATT = 0,
    UI_TEX_LOGO = 1,
    UI_TEX_BACKGROUND = 2,
    UI_TEX_HEADER = 3,
    UI_TEX_INDICATOR = 4,
    UI_TEX_AV_SHADOW = 5,
    UI_TEX_NONE = 6
};

// The drawing colour every draw operation takes its material from.
extern float current_color[4];
// The background colour, white until someone sets it.
extern float clear_color[3];
// The colour subclasses draw selected joints and objects in.
extern float highlight_color[3];
// Loaded by every renderer's construction; texture pointers null while no renderer exists.
extern UiTextureRow ui_textures[NUM_UI_TEXTURES];
extern Texture* flag_textures[NUM_FLAG_TEXTURES];

/// Creates the texture objects and the generated textures, and loads the interface textures.
void alloc_render_textures(Render* r);
/// Frees everything the construction made and zeroes every id and pointer; safe to call twice.
void release_render_resources(Render* r);
/// Uploads w x h RGBA pixels (red and blue swapped in place) as a mipmapped, repeating texture.
/// Returns the GL texture name.
uint32_t create_mipmap_texture(void* pixels, int width, int height);
/// Fills `rgba` (16 x 64 x 4 bytes) with the shade ramp: white, alpha by row.
void make_shade_ramp_pixels(unsigned char* rgba);
/// Fills `rgba` (128 x 128 x 4 bytes) with the sprite disc: white, opaque inside the disc.
void make_sprite_disc_pixels(unsigned char* rgba);
/// Deletes the GL texture `*id` names, if any, and zeroes it.
void delete_gl_texture(uint32_t* id);
/// Deletes one generated texture and zeroes its id.
void delete_shade_ramp_texture(Render* r);
void delete_sprite_disc_texture(Render* r);

/// Compiles the twelve primitive display lists (new ids) and fills the ring tables. Needs
/// sphere_detail and cylinder_slices set and a current context.
void build_display_lists(Render* r);
/// Emits triangle a, b, c of the unit sphere, each face split `depth` times (vertex calls only).
void subdivide_sphere_triangle(const float* a, const float* b, const float* c, int depth);
/// Forgets the display-list ids and obj_lists (without deleting) and builds the lists again.
void reset_render_state(Render* r);
/// Deletes the twelve display lists and every obj_lists entry; ids := 0.
void delete_display_lists(Render* r);

/// Lighting on, texturing off, material from current_color, blending (source alpha below 1).
void begin_lit_material();
/// Lighting, texturing and blending off; colour 0.8 x clear_color with alpha 0.9; depth range 0 to 1.5.
void begin_floor_shadow();
/// Only the floor shadow's colour, 0.8 x the clear colour at alpha 0.9, as the current colour.
void set_floor_shadow_color();
/// Pushes the model-view matrix and multiplies it by the projection onto the floor along (1, 0.4, 1).
void push_floor_shadow_matrix();

// The active renderer: nullptr before create_renderer and after destroy_renderer.
extern Render* renderer;

// The current renderer's texture pointers and ring tables, refreshed by every
// create_renderer; null (zero) while no renderer exists.
extern Texture* head_frame_textures[RENDER_PLAYERS][RENDER_HEAD_FRAMES];
extern Texture* bodypart_textures[RENDER_PLAYERS][RENDER_BODY_PARTS];
extern Texture* bodypart_bump_textures[RENDER_PLAYERS][RENDER_BODY_PARTS];
extern Texture* obj_textures[RENDER_PLAYERS][RENDER_BODY_PARTS];
extern Texture* joint_textures[RENDER_PLAYERS][RENDER_JOINTS];
extern Texture* joint_bump_textures[RENDER_PLAYERS][RENDER_JOINTS];
extern Texture* two_tone_textures[RENDER_PLAYERS];
extern Texture* icon_textures[RENDER_PLAYERS];
extern Texture* clan_icon_textures[RENDER_PLAYERS];
extern Texture* ground_textures[RENDER_PLAYERS];
extern Texture* dq_textures[RENDER_PLAYERS];
extern Texture* hair_textures[RENDER_PLAYERS];
extern float ring_tables[RING_TABLES][RING_TABLE_SIZE];

/// Creates the active renderer by the options "shaders" and "raytracing", falling back to
/// simpler renderers; the fixed-function one stays whatever its init answers.
void create_renderer();
/// Releases and deletes the active renderer and nulls the global arrays; nothing when there is none.
void destroy_renderer();
/// Copies the active renderer's texture pointers and ring tables into the global arrays.
void copy_renderer_textures();

// How create_renderer makes each kind of renderer. Tests swap them to watch the
// choice; nullptr restores the real classes.
struct RendererMakers {
    Render* (*raytrace)();
    Render* (*shader)();
    Render* (*basic)();
};
void set_renderer_makers(const RendererMakers* makers);
/// The makers set_renderer_makers(nullptr) goes back to: the application names the shader
/// renderers here; nullptr (and the start) makes the fixed-function renderer for every choice.
void set_default_renderer_makers(const RendererMakers* makers);

// The window code's few direct needs of GL, kept here so nothing outside
// render/ calls GL itself. All need a current context.

/// Keeps the loaded GL driver in memory until the program ends. Mesa's software driver keeps
/// compiled display-list caches in its own globals; unloaded at SDL_Quit, they would look lost.
void gl_pin_driver();
/// Clears the colour buffer of the current context to (r, g, b, 1).
void gl_clear_window(float r, float g, float b);
/// Returns and clears the GL error state (0 when clear).
int gl_error_state();
/// Returns the context's GL version times 10 (e.g. 21, 45), or 0 when no GL entry point works.
int gl_context_version();
/// Reads the back buffer's w x h pixels as RGB bytes, bottom row first, rows packed without padding.
void gl_read_back_buffer(int w, int h, unsigned char* rgb);

#include "render/forward.h"

#endif
