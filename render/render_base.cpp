/*
 * Holds the base renderer's shared colour globals and hook table, and its fixed-function GL setup:
 * projection, lights, materials, viewport cameras and floor shadows. The constructor routes the
 * named-colour functions to the active renderer, allocates textures and display lists, loads fonts
 * through a hook, and then creates trails and flames. begin_frame puts back the state each frame
 * starts from and loads the camera before any draw. push_projection must be paired with
 * pop_projection, which pops the modelview it pushed.
 */
#include "render/gl.h"
#include "render/renderer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/camera.h"
#include "base/colors.h"
#include "base/options.h"
#include "render/flames.h"
#include "render/render_hooks.h"
#include "render/trails.h"

// Callers fill the hooks in place through render_hooks(); the constructor calls load_fonts and
// context_created only when they are set.
static RenderHooks hooks;

RenderHooks* render_hooks() { return &hooks; }

// Mirrors the colour last set through the Render colour setters: set_color_keep_alpha reuses its
// alpha, and begin_lit_material builds the material from it.
float current_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float clear_color[3] = {1.0f, 1.0f, 1.0f};
float highlight_color[3] = {1.0f, 1.0f, 1.0f};

// The named-colour functions draw through whichever renderer is active, so the
// colour they set is also the material the next draw takes.
static void color_output_rgba(float r, float g, float b, float a) { render_set_color(r, g, b, a); }

static void color_output_keep_alpha(float r, float g, float b) { render_set_color_keep_alpha(r, g, b); }

void render_window_size(int* w, int* h)
{
    *w = option_value(OPT_WIDTH);
    *h = option_value(OPT_HEIGHT);
    // Sizes below one become one, so window_aspect never divides by zero: a height option of 0
    // gives an aspect of width over 1.
    if (*w < 1)
        *w = 1;
    if (*h < 1)
        *h = 1;
}

static double window_aspect()
{
    int w = 0, h = 0;
    render_window_size(&w, &h);
    return (double)(float)w / (double)(float)h;
}

Render::Render()
    : head_frame_textures(), bodypart_textures(), bodypart_bump_textures(), joint_textures(), joint_bump_textures(),
      two_tone_textures(), icon_textures(), clan_icon_textures(), ground_textures(), dq_textures(), hair_textures(),
      obj_textures(), ring_step(0.0f), ring_step_cos(0.0f), ring_step_sin(0.0f), ring_tables(), sphere_detail(2),
      cylinder_slices(12), saved_modelview(), shade_ramp_texture(0), sprite_disc_texture(0), ico_sphere_list(0),
      sphere_list(0), fine_sphere_list(0), octagon_list(0), xz_disc_list(0), ring_list(0), xz_ring_list(0),
      marker_quad_list(0), wire_box_list(0), capsule_body_list(0), capsule_top_list(0), capsule_bottom_list(0),
      obj_lists(), fov(50.0f), frame_number(0)
{
    set_color_output(&color_output_rgba, &color_output_keep_alpha);
    alloc_render_textures(this);
    build_display_lists(this);
    const RenderHooks* h = render_hooks();
    // A missing font hook counts as success; a nonzero result ends the process with status 1.
    if (h->load_fonts && h->load_fonts() != 0) {
        fprintf(stderr, "Failed to load fonts\n");
        exit(1);
    }
    if (h->context_created)
        h->context_created();
    create_trails();
    create_trail_textures();
    create_flames();
}

// Each renderer's destructor releases the shared resources; doing it here as
// well means a renderer that forgets still leaves nothing behind.
Render::~Render() { release_render_resources(this); }

int Render::get_frame() const { return frame_number; }

void Render::set_frame(int frame) { frame_number = frame; }

void Render::set_perspective(float new_fov)
{
    fov = new_fov;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov, window_aspect(), 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
}

void Render::init_gl_state()
{
    glViewport(0, 0, option_value(OPT_WIDTH), option_value(OPT_HEIGHT));
    glClearAccum(1.0f, 1.0f, 1.0f, 0.0f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    set_perspective(50.0f);
    // The standard alpha blend is set once here; begin_lit_material sets it again only for
    // translucent colours.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Light 1 darkens: the side facing away from the sun gets less than ambient.
    const float darken[4] = {-1.0f, -1.0f, -1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT1, GL_AMBIENT, black);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, darken);
    glLightfv(GL_LIGHT1, GL_SPECULAR, white);
}

bool Render::init() { return false; }

void Render::release() {}

void Render::begin_frame()
{
    glClearDepth(1.0);
    glClearStencil(0);
    // Clears colour, depth and stencil, then restores the state a frame starts from: light 0 on,
    // flat shading, depth test, back faces culled with counter-clockwise fronts, blending on, and
    // texturing and generated coordinates off.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glShadeModel(GL_FLAT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(camera_pos[0], camera_pos[1], camera_pos[2], camera_target[0], camera_target[1], camera_target[2], 0.0,
              0.0, 1.0);
    // Runs after the camera is loaded, because GL transforms a light position by the modelview
    // that is current when the position is set.
    update_sun();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void Render::end_frame()
{
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
}

void Render::push_transform(const float* pos, const float* rot)
{
    // Column-major: column c holds row elements rot[4r + c] of the engine's matrix.
    const float m[16] = {rot[0], rot[4], rot[8],  0.0f, rot[1], rot[5], rot[9], 0.0f,
                         rot[2], rot[6], rot[10], 0.0f, pos[0], pos[1], pos[2], 1.0f};
    // The position fills the fourth column, so the object is rotated and then moved; each call
    // needs a matching glPopMatrix.
    glPushMatrix();
    glMultMatrixf(m);
}

void Render::set_material(float r, float g, float b, float a)
{
    // Ambient is 2.5 times the colour and diffuse 0.425 times it, keeping the colour's alpha, on
    // front faces only: r = 0.4 gives ambient 1.0 and diffuse 0.17.
    const float ambient[4] = {2.5f * r, 2.5f * g, 2.5f * b, 1.0f};
    const float diffuse[4] = {0.425f * r, 0.425f * g, 0.425f * b, a};
    const float specular[4] = {0.34f, 0.34f, 0.34f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 12.8f);
}

void Render::set_material_alt(float r, float g, float b, float a) { Render::set_material(r, g, b, a); }

void Render::set_material_soft(float r, float g, float b, float a)
{
    const float ambient[4] = {0.5f * r, 0.5f * g, 0.5f * b, 1.0f};
    // Diffuse is 1.8 times the base factor and ambient is half the colour: r = 1 gives ambient 0.5
    // and diffuse 0.765, with twice the shininess of set_material.
    const double k = 0.425 * 1.8;
    const float diffuse[4] = {(float)(k * r), (float)(k * g), (float)(k * b), a};
    const float specular[4] = {0.34f, 0.34f, 0.34f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 25.6f);
}

void Render::update_sun()
{
    float n[3] = {camera_pos[0], camera_pos[1], camera_pos[2]};
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int i = 0; i < 3; i++)
        n[i] = len > 0.0f ? n[i] / len : 0.0f;
    // With w = 0 the sun is directional, leaning toward the camera: a camera at (0, 0, 5) gives n
    // = (0, 0, 1) and direction (1, 0.4, 5). A camera at the origin leaves n zero, which gives (1,
    // 0.4, 1).
    const float sun[4] = {4.0f * n[0] + 1.0f, 4.0f * n[1] + 0.4f, 4.0f * n[2] + 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, sun);
}

void Render::set_clear_color(float r, float g, float b)
{
    clear_color[0] = r;
    clear_color[1] = g;
    clear_color[2] = b;
    glClearColor(r, g, b, 0.0f);
}

void Render::set_lights()
{
    // Light 1 points exactly opposite light 0; both are directional and are taken through the
    // current modelview.
    const float sun[4] = {1.0f, 0.4f, 1.0f, 0.0f};
    const float back[4] = {-1.0f, -0.4f, -1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, sun);
    glLightfv(GL_LIGHT1, GL_POSITION, back);
}

void Render::set_viewport_camera(const float* pos, const float* size, const float* target)
{
    const float eye[3] = {target[0], target[1] - 3.0f, target[2]};
    Render::set_viewport_camera_from(pos, size, eye, target);
}

void Render::set_viewport_camera_from(const float* pos, const float* size, const float* eye, const float* target)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], target[0], target[1], target[2], 0.0, 0.0, 1.0);
    // GL counts viewport y from the window bottom, so pos[1] is measured from the top: a height of
    // 600 and pos[1] = 200 put the lower edge at y = 400.
    glViewport((GLint)pos[0], (GLint)((float)option_value(OPT_HEIGHT) - pos[1]), (GLsizei)size[0], (GLsizei)size[1]);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Render::set_viewport_camera_d(const double* pos, const double* size, const double* target)
{
    const float p[2] = {(float)pos[0], (float)pos[1]};
    const float s[2] = {(float)size[0], (float)size[1]};
    const float t[3] = {(float)target[0], (float)target[1], (float)target[2]};
    Render::set_viewport_camera(p, s, t);
}

void Render::push_projection()
{
    glMatrixMode(GL_MODELVIEW);
    // The modelview is pushed but the projection is not; pop_projection rebuilds the projection
    // from fov and the window aspect instead, then restores the full-window viewport.
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0, 1.0, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
}

void Render::pop_projection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov, window_aspect(), 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glViewport(0, 0, option_value(OPT_WIDTH), option_value(OPT_HEIGHT));
}

void Render::set_highlight_color(float r, float g, float b)
{
    highlight_color[0] = r;
    highlight_color[1] = g;
    highlight_color[2] = b;
}

// One slope unit plus a few depth steps: enough for two tessellations of the same surface, too
// little to let a ghost hide behind a surface a hair's breadth in front of it.
#define GHOST_OFFSET_FACTOR 1.0f
#define GHOST_OFFSET_UNITS 4.0f

void Render::set_ghost_depth_offset(bool on)
{
    if (on) {
        // Positive factor and units move ghost polygons slightly farther in depth, so under the
        // LEQUAL test a coincident surface drawn earlier stays in front.
        glPolygonOffset(GHOST_OFFSET_FACTOR, GHOST_OFFSET_UNITS);
        glEnable(GL_POLYGON_OFFSET_FILL);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(0.0f, 0.0f);
    }
}

void Render::set_color_rgb(float r, float g, float b)
{
    current_color[0] = r;
    current_color[1] = g;
    current_color[2] = b;
    current_color[3] = 1.0f;
    glColor3f(r, g, b);
}

void Render::set_color(float r, float g, float b, float a)
{
    current_color[0] = r;
    current_color[1] = g;
    current_color[2] = b;
    current_color[3] = a;
    glColor4f(r, g, b, a);
}

void Render::set_color_keep_alpha(float r, float g, float b)
{
    current_color[0] = r;
    current_color[1] = g;
    current_color[2] = b;
    glColor4f(r, g, b, current_color[3]);
}

void begin_lit_material()
{
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    render_set_material(current_color[0], current_color[1], current_color[2], current_color[3]);
    glEnable(GL_BLEND);
    // Only translucent colours reset the blend function; opaque ones keep whatever function is
    // current.
    if (current_color[3] < 1.0f)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void begin_floor_shadow()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    set_floor_shadow_color();
    glDepthRange(0.0, 1.5);
}

// Shadows are the clear colour darkened to 0.8 with alpha 0.9: a white clear colour gives grey
// 0.8.
void set_floor_shadow_color() { glColor4f(0.8f * clear_color[0], 0.8f * clear_color[1], 0.8f * clear_color[2], 0.9f); }

void push_floor_shadow_matrix()
{
    // (x, y, z) -> (x - z, y - 0.4 z, 0): along the light (1, 0.4, 1) onto z = 0.
    static const float shadow[16] = {1.0f,  0.0f,  0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                     -1.0f, -0.4f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    // Pushes the modelview, so the caller pops it after the flattened draw; the point (2, 1, 1)
    // lands at (1, 0.6, 0).
    glPushMatrix();
    glMultMatrixf(shadow);
}
