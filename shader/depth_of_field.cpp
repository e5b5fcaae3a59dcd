// Depth of field at the end of the frame: the window's colour and depth are
// copied, the depth filter writes how far each pixel lies from the focus into
// its alpha, two gaussian passes blur by that, and the second lays the blurred
// picture over the window, weighted by the same alpha, so that pixels in
// focus stay sharp.
#include "render/gl.h"
#include "shader/scene_pass.h"

#include "base/options.h"
#include "render/screen_copy.h"
#include "shader/shader_programs.h"

// The two window-sized targets create_render_targets adds after the quarter-size and stain ones.
#define DOF_FILTER_TARGET 2
#define DOF_BLUR_TARGET 3
#define DOF_FOCUS_DEPTH 0.97f
#define DOF_FSTOP 150.0f

static DofProbe dof_probe = nullptr;

void set_dof_probe(DofProbe probe) { dof_probe = probe; }

// Sets a float (n 1 or 2) or, for the samplers and "FilterSwitch", an int uniform of the
// current program and tells the probe.
static void dof_uniform(GLuint program, const char* name, int n, float x, float y, bool integer)
{
    const GLint at = glGetUniformLocation(program, name);
    if (integer)
        glUniform1i(at, (GLint)x);
    else if (n == 2)
        glUniform2f(at, x, y);
    else
        glUniform1f(at, x);
    if (dof_probe) {
        const float v[2] = {x, y};
        dof_probe(name, v, n);
    }
}

// Draws the bound texture over the bound destination; `target` (-1 the window) for the probe.
static void dof_quad(int target, int tex_w, int tex_h)
{
    if (dof_probe) {
        const float v[2] = {(float)target, 0.0f};
        dof_probe("draw", v, 1);
    }
    draw_screen_bands(tex_w, tex_h);
}

// A texture for a window copy: linear filtering, repeated in s and t.
static uint32_t make_copy_texture()
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

void copy_depth_for_dof(RenderShader* r)
{
    if (!option_value(OPT_DEPTHOFFIELD))
        return;
    const ScreenCopySize* copy = get_screen_copy();
    if (!r->dof_depth_copy)
        r->dof_depth_copy = make_copy_texture();
    glBindTexture(GL_TEXTURE_2D, r->dof_depth_copy);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 0, 0, copy->width, copy->height, 0);
}

void apply_depth_of_field(RenderShader* r)
{
    const GLuint filter = active_programs.depthfilter, gaussian = active_programs.gaussian;
    // Without its programs or targets the option was switched off at start; a renderer
    // that lost them since blurs nothing rather than drawing into the window twice.
    if (!option_value(OPT_DEPTHOFFIELD) || !filter || !gaussian || r->render_target_count <= DOF_BLUR_TARGET)
        return;
    const ScreenCopySize* copy = get_screen_copy();
    const int w = option_value(OPT_WIDTH), h = option_value(OPT_HEIGHT);
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    if (!r->dof_color_copy)
        r->dof_color_copy = make_copy_texture();
    glBindTexture(GL_TEXTURE_2D, r->dof_color_copy);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, copy->width, copy->height, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, r->dof_depth_copy);
    glActiveTexture(GL_TEXTURE0);

    bind_render_target(r, DOF_FILTER_TARGET);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, r->dof_color_copy);
    glUseProgram(filter);
    dof_uniform(filter, "texture0", 1, 0.0f, 0.0f, true);
    dof_uniform(filter, "depth_tex", 1, 1.0f, 0.0f, true);
    dof_uniform(filter, "focus_depth", 1, DOF_FOCUS_DEPTH, 0.0f, false);
    dof_uniform(filter, "fstop", 1, DOF_FSTOP, 0.0f, false);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    dof_quad(DOF_FILTER_TARGET, copy->width, copy->height);

    // The targets are window-sized: the window image fills them whole, whatever the copy size.
    bind_render_target(r, DOF_BLUR_TARGET);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glEnable(r->render_target_kind);
    glBindTexture(r->render_target_kind, r->render_targets[DOF_FILTER_TARGET].texture);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(gaussian);
    dof_uniform(gaussian, "WinCoord", 2, (float)w, (float)h, false);
    dof_uniform(gaussian, "texture0", 1, 0.0f, 0.0f, true);
    dof_uniform(gaussian, "FilterSwitch", 1, 0.0f, 0.0f, true);
    dof_quad(DOF_BLUR_TARGET, w, h);

    dof_uniform(gaussian, "FilterSwitch", 1, 1.0f, 0.0f, true);
    bind_render_target(r, -1);
    glBindTexture(r->render_target_kind, r->render_targets[DOF_BLUR_TARGET].texture);
    dof_quad(-1, w, h);
    bind_render_target(r, -1);
    glUseProgram(0);
}
