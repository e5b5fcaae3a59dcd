// The shader renderer's scene pass around the queues' reset: the camera and
// the lighting of the frame before it, the mirrored background and the
// queueing of the fight after it.

#include "shader/scene_pass.h"
#include "render/gl.h"

#include <cstring>

#include "base/options.h"
#include "shader/shader_hooks.h"
#include "shader/shader_programs.h"
#include "shader/world_shader.h"

void camera_eye_from_modelview(const float m[16], float eye[3])
{
    eye[0] = -(m[0] * m[12] + m[1] * m[13] + m[2] * m[14]);
    eye[1] = -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]);
    eye[2] = -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14]);
}

uint32_t program_named(const char* name)
{
    for (const ShaderProgram* row = shader_program_table; row->name; row++)
        if (row->linked && row->handle && *row->handle && strcmp(row->name, name) == 0)
            return *row->handle;
    return 0;
}

static void uniform3(GLuint program, const char* name, const float* v)
{
    glUniform3f(glGetUniformLocation(program, name), v[0], v[1], v[2]);
}

// Makes `program` current; false (nothing done) for a program that did not link.
static bool use(GLuint program)
{
    if (program == 0)
        return false;
    glUseProgram(program);
    return true;
}

void load_lighting_uniforms()
{
    const WorldShader* w = get_world_shader();
    const ActivePrograms& p = active_programs;
    for (GLuint program : {p.diff, p.difftex, p.difftex_tcgen, p.difftex_bump, p.difftex_tcgen_bump}) {
        if (!use(program))
            continue;
        uniform3(program, "lightdir", w->ambient_light_dir);
        if (program == p.difftex)
            glUniform4f(glGetUniformLocation(program, "highlightcolor"), 1.0f, 1.0f, 1.0f, 1.0f);
    }
    for (GLuint program : {p.simp, p.simptex})
        if (use(program))
            uniform3(program, "lightdir", w->ambient_light_dir);
    for (GLuint program : {p.simpd, p.simpdtex}) {
        if (!use(program))
            continue;
        uniform3(program, "lightdir", w->ambient_light_dir);
        uniform3(program, "lightdir_sun", w->sun_light_dir);
        const float* s = w->sunshine_color;
        const float* a = w->ambient_color;
        glUniform4f(glGetUniformLocation(program, "sun_color"), s[0], s[1], s[2], 0.0f);
        glUniform4f(glGetUniformLocation(program, "ambient_color"), a[0], a[1], a[2], 0.0f);
    }
    for (GLuint program : {p.shadow, p.shadow_floor})
        if (use(program))
            uniform3(program, "vlightdir", w->sun_light_dir);
    for (GLuint program : {p.simp, p.simptex})
        if (use(program))
            glUniform2f(glGetUniformLocation(program, "lightfov"), 1.0f, 0.0f);
    // The plain and textured simple programs end up lit by the sun, not the ambient light.
    for (GLuint program : {p.simp, p.simptex})
        if (use(program))
            uniform3(program, "lightdir", w->sun_light_dir);
    for (GLuint program : {program_named("sh_reflection"), program_named("sh_capsulereflection")}) {
        if (!use(program))
            continue;
        uniform3(program, "lightdir", w->sun_light_dir);
        glUniform2f(glGetUniformLocation(program, "lightfov"), 0.25f, 0.75f);
    }
}

void begin_scene_pass(RenderShader* r)
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    camera_eye_from_modelview(m, r->camera_eye);
    draw_sky(r);
    load_lighting_uniforms();
}

// Without a sky the floor mirrors the plain background.
static void draw_mirror_background(RenderShader* r)
{
    const WorldShader* w = get_world_shader();
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_SMOOTH);
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glUseProgram(0);
    glColor4f(w->mirror_color[0] * w->background_color[0], w->mirror_color[1] * w->background_color[1],
              w->mirror_color[2] * w->background_color[2], 1.0f);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    r->draw_floor_plane(origin);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
}

void queue_scene_pass(RenderShader* r)
{
    const ShaderHooks* h = get_shader_hooks();
    if (option_value(OPT_REFLECTION) && !get_world_shader()->sky_on)
        draw_mirror_background(r);
    glUseProgram(0);
    const bool wireframe = r->outline_scene_pass && h->wireframe_mode && h->wireframe_mode() != 0;
    if (wireframe)
        glPolygonMode(GL_FRONT, GL_LINE);
    if (h->draw_fight_scene)
        h->draw_fight_scene();
    // Hair is queued here only where its mirror image and shadow are drawn too; otherwise the
    // finish pass draws it directly.
    const int hair = option_value(OPT_REFLECTION) && option_value(OPT_HAIRQUALITY);
    if (h->draw_hair_and_objs)
        h->draw_hair_and_objs(1, hair);
    glPolygonMode(GL_FRONT, GL_FILL);
}
