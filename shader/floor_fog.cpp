// The shader renderer's finish pass: the queued records' mirror images and
// shadows, the floor with its occlusion, fog, stains and sun shadows, the
// records themselves, then the game's marks on the floor and in the air.

#include "render/gl.h"
#include "shader/scene_pass.h"

#include <cmath>

#include "base/options.h"
#include "shader/queued_passes.h"
#include "shader/shader_hooks.h"
#include "shader/shader_programs.h"
#include "shader/world_shader.h"
#include "simulation/blood.h"

// Uniform names of the ground program's occluders, one letter per sphere.
static const char* const occluder_names[12] = {"occa", "occb", "occc", "occd", "occe", "occf",
                                               "occg", "occh", "occi", "occj", "occk", "occl"};

float fog_rate(float fog_distance)
{
    // A distance of 0 (a world-shader line without a value) would make the rate infinite.
    const float d = fog_distance >= MIN_FOG_DISTANCE ? fog_distance : MIN_FOG_DISTANCE;
    return -1.0f / (d * 0.6931472f);
}

// The z of the normalised sun direction (0 for no direction).
static float sun_height(const WorldShader* w)
{
    const float* d = w->sun_light_dir;
    const float len = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return len > 0.0f ? d[2] / len : 0.0f;
}

void floor_light_color(const WorldShader* w, float out[4])
{
    const float k = w->sharp_shadow ? sun_height(w) : 0.0f;
    for (int c = 0; c < 3; c++)
        out[c] = w->floor_color[c] * (w->ambient_color[c] + w->sunshine_color[c] * k);
    out[3] = w->floor_color[3];
}

void set_default_3d_state()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

static void identity_texture_matrix()
{
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// The record's [basis | position] into texture unit 0's matrix, where the programs place it.
static void load_record_transform(const DrawnObject* o)
{
    const float* b = o->basis;
    const float m[16] = {b[0], b[3], b[6], 0.0f, b[1],           b[4],           b[7],           0.0f,
                         b[2], b[5], b[8], 0.0f, o->position[0], o->position[1], o->position[2], 1.0f};
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
}

static const float floor_origin[3] = {0.0f, 0.0f, 0.0f};

// The frame's occluder spheres darken the quarter-size target, `batch` spheres per floor draw.
static void accumulate_occlusion(RenderShader* r, int batch)
{
    bind_render_target(r, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLuint ground = active_programs.ground;
    glUseProgram(ground);
    identity_texture_matrix();
    if (get_world_shader()->sky_on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    }
    if (batch <= 0 || batch > 12)
        return;
    const int count = (int)(r->shadow_sphere_end - r->shadow_spheres);
    for (int first = 0; first < count; first += batch) {
        for (int k = 0; k < batch; k++) {
            const GLint at = glGetUniformLocation(ground, occluder_names[k]);
            if (first + k < count) {
                const ShadowSphere& s = r->shadow_spheres[first + k];
                glUniform4f(at, s.x, s.y, s.z, s.r);
            } else
                glUniform4f(at, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        r->draw_floor_plane(floor_origin);
    }
}

// With sharp shadows the sun's share of the floor light is taken away under every queued
// fighter and scene record, once per pixel (the stencil marks where it was).
static void subtract_sun_shadows(RenderShader* r)
{
    const WorldShader* w = get_world_shader();
    const float k = sun_height(w);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NOTEQUAL, 15, 0xffffffffu);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColor4f(w->floor_color[0] * w->sunshine_color[0] * k, w->floor_color[1] * w->sunshine_color[1] * k,
              w->floor_color[2] * w->sunshine_color[2] * k, w->floor_color[3]);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
    const GLuint program = active_programs.shadow_floor;
    glUseProgram(program);
    const GLint konstant = glGetUniformLocation(program, "konstant");
    for (int list = 0; list < 2; list++) {
        const DrawnObject* first = list == 0 ? r->body_objects : r->world_objects;
        const DrawnObject* end = list == 0 ? r->body_objects_end : r->world_objects_end;
        for (const DrawnObject* o = first; o < end; o++) {
            if (!o->reflection_mesh)
                continue;
            glUniform4f(konstant, o->konstant, 0.0f, 0.0f, 0.0f);
            load_record_transform(o);
            o->reflection_mesh->shadow_volume.bind_plain();
            o->reflection_mesh->shadow_volume.draw_quarter();
        }
    }
    glDisable(GL_STENCIL_TEST);
    glBlendEquation(GL_FUNC_ADD);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void draw_floor_and_fog(RenderShader* r)
{
    const WorldShader* w = get_world_shader();
    draw_fluid_mirror(r);
    unbind_vertex_arrays();
    // After the driver refused the targets the renderer lives on until the window is made
    // again: no quarter-size target to draw the occlusion into, so none is drawn or read.
    const bool have_target = r->render_target_count > 0;
    if (have_target)
        accumulate_occlusion(r, ground_ao_level);
    glUseProgram(0);
    glDisableClientState(GL_COLOR_ARRAY);
    bind_render_target(r, -1);

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    // The floor is added over the mirror images drawn before it, weighted by its alpha.
    if (option_value(OPT_REFLECTION)) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_SRC_ALPHA);
    }
    const GLuint copy = active_programs.copy;
    glUseProgram(copy);
    glUniform4f(glGetUniformLocation(copy, "backgroundcolor"), 0.0f, 0.0f, 0.0f, 1.0f);
    glUniform4f(glGetUniformLocation(copy, "fogcolor"), w->background_color[0], w->background_color[1],
                w->background_color[2], fog_rate(w->fog_distance));
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glEnable(r->render_target_kind);
    glBindTexture(r->render_target_kind, have_target ? r->render_targets[0].texture : 0);

    float floor[4];
    floor_light_color(w, floor);
    glColor4f(floor[0], floor[1], floor[2], floor[3]);
    r->draw_floor_plane(floor_origin);
    r->draw_bloodstains();

    if (w->sharp_shadow)
        subtract_sun_shadows(r);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
}

// The modelview mirrored in the floor plane z = 0.
static const float floor_mirror[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};

void RenderShader::finish_scene()
{
    const ShaderHooks* h = get_shader_hooks();
    set_default_3d_state();
    draw_reflections_and_shadows();
    draw_floor_and_fog(this);
    draw_queued_lists();

    identity_texture_matrix();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    if (option_value(OPT_REFLECTION)) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_SRC_ALPHA);
    }
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    if (h->draw_dq_rings)
        h->draw_dq_rings();
    if (option_value(OPT_FLOORTEXTURE) && h->draw_ground_textures)
        h->draw_ground_textures();
    set_default_3d_state();
    if (h->draw_trails_and_particles)
        h->draw_trails_and_particles();
    // Hair the scene pass did not queue is drawn directly.
    const int direct_hair = !option_value(OPT_REFLECTION) || !option_value(OPT_HAIRQUALITY);
    if (h->draw_hair_and_objs)
        h->draw_hair_and_objs(0, direct_hair);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The see-through records (ghosts): their floor image first, seen through the floor, then
    // themselves; neither hides what lies behind it.
    if (option_value(OPT_REFLECTION)) {
        glPushMatrix();
        glMultMatrixf(floor_mirror);
        glDepthMask(GL_FALSE);
        glFrontFace(GL_CW);
        draw_transparent_objects(active_programs.ghost, COLOR_MIRROR_GHOST);
        glPopMatrix();
    }
    glFrontFace(GL_CCW);
    set_default_3d_state();
    glDepthMask(GL_FALSE);
    // Ghosts lie on their fighters and objects at a turn's start: pushed back, they leave them clean.
    set_ghost_depth_offset(true);
    draw_transparent_objects(active_programs.ghost, COLOR_PLAIN);
    set_ghost_depth_offset(false);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);

    if (option_value(OPT_FLUID) && fluid_drop_end != fluid_drops)
        draw_fluid_blood(0.0f);

    unbind_vertex_arrays();
    glUseProgram(0);
    const WorldShader* w = get_world_shader();
    glClearColor(w->background_color[0], w->background_color[1], w->background_color[2], 0.0f);
    glEnable(GL_LIGHTING);
    if (h->draw_dojo)
        h->draw_dojo();
    if (option_value(OPT_BLOOD) && !option_value(OPT_FLUID))
        draw_blood_drops();
    if (h->draw_selection_box)
        h->draw_selection_box();

    copy_depth_for_dof(this);
    apply_depth_of_field(this);

    identity_texture_matrix();
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
}
