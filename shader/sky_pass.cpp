// The sky of the shader renderer: a dome round the camera, the sun sprite in
// the sun's direction, and both once more mirrored in the floor.

#include "render/gl.h"
#include "shader/scene_pass.h"

#include "shader/queued_passes.h"
#include "shader/shader_programs.h"
#include "shader/world_shader.h"

// The texture matrix of unit 0 places the dome and the sun: centred under the camera at height
// 0, scaled by `scale`, mirrored in the floor when `mirrored`.
static void place_sky(const RenderShader* r, float scale, bool mirrored)
{
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(r->camera_eye[0], r->camera_eye[1], 0.0f);
    glScalef(scale, scale, mirrored ? -scale : scale);
    glMatrixMode(GL_MODELVIEW);
}

static void sky_color(GLuint program, float red, float green, float blue, float alpha)
{
    glColor4f(red, green, blue, alpha);
    glUniform4f(glGetUniformLocation(program, "globalcolor"), red, green, blue, alpha);
}

static void draw_dome(RenderShader* r)
{
    MeshBuffer& dome = r->curved_meshes[CURVED_DOME][SKY_DOME_LEVEL].mesh;
    glBindTexture(GL_TEXTURE_2D, r->sky_texture);
    dome.bind_textured();
    dome.draw();
    unbind_vertex_arrays();
}

// The sun's sprite, blended by its disc; only a sharp-shadow sun is seen in the sky.
static void draw_sun(RenderShader* r)
{
    glBindTexture(GL_TEXTURE_2D, r->sun_texture);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void draw_sky(RenderShader* r)
{
    const WorldShader* w = get_world_shader();
    if (!w->sky_on)
        return;
    const GLuint program = active_programs.topsimptex;
    const float* m = w->mirror_color;
    // The sun image holds its colour's components in reverse order.
    const float s1 = w->sun_color[0], s2 = w->sun_color[1], s3 = w->sun_color[2];

    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, r->sky_texture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "lightfov"), 0.0f, 2.0f);
    sky_color(program, 2.0f, 2.0f, 2.0f, 0.0f);
    place_sky(r, SKY_DOME_SCALE, false);
    glFrontFace(GL_CW);
    draw_dome(r);

    draw_sun(r);
    place_sky(r, 1.0f, false);
    sky_color(program, s3, s2, s1, 1.0f);
    if (w->sharp_shadow)
        r->draw_sun_sprite();
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);

    sky_color(program, 2.0f * m[0], 2.0f * m[1], 2.0f * m[2], 0.0f);
    place_sky(r, SKY_DOME_SCALE, true);
    draw_dome(r);

    place_sky(r, 1.0f, true);
    draw_sun(r);
    sky_color(program, m[0] * s3, m[1] * s2, m[2] * s1, 1.0f);
    if (w->sharp_shadow)
        r->draw_sun_sprite();

    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glCullFace(GL_BACK);
}
