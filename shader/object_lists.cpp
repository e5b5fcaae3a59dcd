// The queued fighter and scene records drawn with a plain and a textured
// program, as the stencil shadows' lit pass and the ray tracer's passes need
// them, and the transform helpers every queued pass shares.
#include "render/gl.h"
#include "shader/queued_passes.h"

#include "render/texture.h"
#include "shader/world_shader.h"

// Loads the texture matrix of unit 0, whose upper 3 x 3, read row by row, equals basis, with the
// translation in the last column. A z_sign of -1 negates the third row and the z translation,
// mirroring in the z = 0 plane. Modelview is reselected last so later matrix calls land there, and
// unit 0 stays active.
static void load_transform(const float basis[9], const float position[3], float z_sign)
{
    float m[16];
    for (int c = 0; c < 3; c++) {
        m[4 * c + 0] = basis[c];
        m[4 * c + 1] = basis[3 + c];
        m[4 * c + 2] = z_sign * basis[6 + c];
        m[4 * c + 3] = 0.0f;
    }
    m[12] = position[0];
    m[13] = position[1];
    m[14] = z_sign * position[2];
    m[15] = 1.0f;
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
}

void load_texture_transform(const float basis[9], const float position[3]) { load_transform(basis, position, 1.0f); }

void load_mirrored_texture_transform(const float basis[9], const float position[3])
{
    load_transform(basis, position, -1.0f);
}

// Leaves no array or element buffer bound and none of the four client arrays enabled for whatever
// draws next.
void unbind_vertex_arrays()
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

// Walks the body queue, then the world queue. The transparent queue is not drawn. The tint is the
// sunshine colour, times the mirror colour for COLOR_REFLECTED.
void draw_object_lists(RenderShader* r, uint32_t plain, uint32_t textured, int color_mode, int stencil_ids)
{
    const WorldShader* ws = get_world_shader();
    float tint[3];
    for (int k = 0; k < 3; k++)
        tint[k] = ws->sunshine_color[k] * (color_mode == COLOR_REFLECTED ? ws->mirror_color[k] : 1.0f);
    glUseProgram(plain);
    int stencil_id = 0;
    const DrawnObject* lists[2][2] = {{r->body_objects, r->body_objects_end}, {r->world_objects, r->world_objects_end}};
    for (const auto& list : lists)
        for (const DrawnObject* o = list[0]; o < list[1]; o++) {
            // Only a textured record with a textured program and a loaded texture switches
            // programs. Uniforms go to whichever program is current.
            const bool with_texture =
                o->pass_type == PASS_TEXTURED && textured != 0 && o->texture && o->texture->is_loaded();
            const uint32_t program = with_texture ? textured : plain;
            if (with_texture) {
                glUseProgram(textured);
                glBindTexture(GL_TEXTURE_2D, o->texture->id);
            }
            if (stencil_ids) {
                glStencilFunc(GL_EQUAL, stencil_id, 255);
                // Ids run on across both queues and wrap, so the 257th record compares against 0
                // again.
                stencil_id = (stencil_id + 1) % 256;
            }
            glUniform4f(glGetUniformLocation(program, "konstant"), o->konstant, 0.0f, 0.0f, 0.0f);
            load_texture_transform(o->basis, o->position);
            // Only red, green and blue are tinted, and alpha passes unchanged.
            const float c[4] = {o->color[0] * tint[0], o->color[1] * tint[1], o->color[2] * tint[2], o->color[3]};
            glColor4fv(c);
            glUniform4fv(glGetUniformLocation(program, "globalcolor"), 1, c);
            glUniform4f(glGetUniformLocation(program, "highlightcolor"), o->highlight_color[0], o->highlight_color[1],
                        o->highlight_color[2], 1.0f);
            o->main_mesh->mesh.bind_textured();
            o->main_mesh->mesh.draw();
            // Restores plain so the next record starts from it.
            if (with_texture)
                glUseProgram(plain);
        }
    glUseProgram(0);
    unbind_vertex_arrays();
}

// A linear scan with exact float equality on all four values; it returns 1 at the first match.
int has_shadow_sphere(const RenderShader* r, const float centre[3], float radius)
{
    for (const ShadowSphere* s = r->shadow_spheres; s < r->shadow_sphere_end; s++)
        if (s->x == centre[0] && s->y == centre[1] && s->z == centre[2] && s->r == radius)
            return 1;
    return 0;
}
