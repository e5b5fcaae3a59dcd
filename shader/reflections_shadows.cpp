// Before the floor is drawn: the records' mirror images under it (the floor is
// blended over them by its alpha), then with sharp shadows the stencil shadow
// volumes of every record, direct and mirrored, and the sun's light added
// where no volume covers a surface.
#include "render/gl.h"
#include "shader/queued_passes.h"

#include "base/options.h"
#include "shader/shader_programs.h"
#include "shader/world_shader.h"

// "konstant".z of a mirror image: the programs scale world z by 1 + this.
#define MIRROR_KONSTANT_Z -2.0f

// A record is mirrored only when it stands above the floor.
static bool mirrored(const DrawnObject* o, bool world_list)
{
    return o->position[2] > 0.0f && !(world_list && o->see_through);
}

static void draw_mirror_images(RenderShader* r)
{
    const WorldShader* ws = get_world_shader();
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const DrawnObject* lists[2][2] = {{r->body_objects, r->body_objects_end}, {r->world_objects, r->world_objects_end}};
    for (int l = 0; l < 2; l++)
        for (const DrawnObject* o = lists[l][0]; o < lists[l][1]; o++) {
            if (!mirrored(o, l == 1))
                continue;
            float c[4];
            for (int k = 0; k < 3; k++)
                c[k] = o->color[k] * ws->mirror_color[k] * ws->ambient_color[k];
            c[3] = o->color[3] * ws->mirror_color[3];
            // Mirroring z turns the faces round.
            glFrontFace(GL_CW);
            draw_lit_record(r, o, MIRROR_KONSTANT_Z, c, &o->reflection_mesh->mesh, RECORD_MIRROR_TEXTURE);
            glFrontFace(GL_CCW);
        }
}

// Z-fail: back faces behind the scene count up, front faces behind it count down.
static void draw_volume(MeshBuffer* volume, GLenum up_face)
{
    volume->bind_plain();
    glFrontFace(up_face);
    glStencilOp(GL_INCR, GL_KEEP, GL_INCR);
    volume->draw();
    glFrontFace(up_face == GL_CCW ? GL_CW : GL_CCW);
    glStencilOp(GL_DECR, GL_KEEP, GL_DECR);
    volume->draw();
    glFrontFace(GL_CCW);
}

static void draw_shadow_volumes(RenderShader* r, bool reflection)
{
    const uint32_t program = active_programs.shadow;
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 255);
    glDepthFunc(GL_GREATER);
    glUseProgram(program);
    const DrawnObject* lists[2][2] = {{r->body_objects, r->body_objects_end}, {r->world_objects, r->world_objects_end}};
    for (const auto& list : lists)
        for (const DrawnObject* o = list[0]; o < list[1]; o++) {
            MeshBuffer* volume = &o->reflection_mesh->shadow_volume;
            glUniform4f(glGetUniformLocation(program, "konstant"), o->konstant, 0.0f, 0.0f, 0.0f);
            load_texture_transform(o->basis, o->position);
            draw_volume(volume, GL_CCW);
            if (reflection) {
                load_mirrored_texture_transform(o->basis, o->position);
                draw_volume(volume, GL_CW);
            }
        }
}

static void draw_sunlit_pass(RenderShader* r, bool reflection)
{
    glFrontFace(GL_CCW);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glStencilFunc(GL_EQUAL, 0, 255);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    draw_object_lists(r, active_programs.simp, active_programs.simptex, COLOR_DIRECT, 1);
    if (reflection) {
        static const float mirror[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(mirror);
        glEnable(GL_BLEND);
        glFrontFace(GL_CW);
        draw_object_lists(r, active_programs.simp, active_programs.simptex, COLOR_REFLECTED, 0);
        glPopMatrix();
        glFrontFace(GL_CCW);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

void RenderShader::draw_reflections_and_shadows()
{
    const bool reflection = option_value(OPT_REFLECTION) != 0;
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    if (reflection)
        draw_mirror_images(this);
    draw_shadows_after_mirrors(this, reflection);
}

void draw_shadows_after_mirrors(RenderShader* r, bool reflection)
{
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
    if (get_world_shader()->sharp_shadow) {
        draw_shadow_volumes(r, reflection);
        draw_sunlit_pass(r, reflection);
    }
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(0);
    unbind_vertex_arrays();
}
