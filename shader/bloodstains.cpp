#include "render/gl.h"
#include "shader/render_shader.h"

#include "base/options.h"
#include "shader/queued_passes.h"
#include "shader/shader_programs.h"

void RenderShader::add_bloodstain(const float* pos, const float* vel, float size, const float* rgb, const float* shape)
{
    if (option_value(OPT_BLOODSTAINS) == 0 || !pos || !vel || !rgb || !shape)
        return;
    splat_bloodstain(this, pos, vel, size, rgb, shape);
}

// Without the stain target (refused by the driver) there is nothing to paint into or show: the
// queued stains go.
static bool stain_target_ready(RenderShader* r)
{
    if (r->stain_target >= 0 && r->stain_target < r->render_target_count)
        return true;
    r->stain_queue.clear();
    return false;
}

// Adds the queued stain triangles into their cells of the stain target.
static void paint_queued_stains(RenderShader* r)
{
    bind_render_target(r, r->stain_target);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glUseProgram(active_programs.stain);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ONE);

    const StainVertex* v = r->stain_queue.data();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexPointer(3, GL_FLOAT, sizeof(StainVertex), &v->x);
    glClientActiveTexture(GL_TEXTURE0);
    glTexCoordPointer(3, GL_FLOAT, sizeof(StainVertex), &v->s);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE1);
    glTexCoordPointer(3, GL_FLOAT, sizeof(StainVertex), &v->dir_x);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)r->stain_queue.size());
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    bind_render_target(r, -1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glUseProgram(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r->stain_queue.clear();
}

// The stained patches over the floor: one square per (colour, patch) pair.
static void draw_floor_patches(RenderShader* r)
{
    // A clean floor has no patch squares to point the arrays at.
    if (r->floor_patch_vertices.empty())
        return;
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    unbind_vertex_arrays();
    const FloorPatchVertex* v = r->floor_patch_vertices.data();
    glVertexPointer(3, GL_FLOAT, sizeof(FloorPatchVertex), &v->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(FloorPatchVertex), &v->r);
    glTexCoordPointer(2, GL_FLOAT, sizeof(FloorPatchVertex), &v->u);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(active_programs.staincopy);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(r->render_target_kind);
    if (r->stain_target >= 0 && r->stain_target < r->render_target_count)
        glBindTexture(r->render_target_kind, r->render_targets[r->stain_target].texture);
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)r->floor_patch_vertices.size());
    glMatrixMode(GL_MODELVIEW);
}

// Painted in the finish pass, the stains' target would be drawn into after the scene's passes
// were queued, and a rasteriser that keeps only a few passes in flight would make the floor that
// samples it wait for all of them. Painted before the scene pass, they are done by then.
void RenderShader::paint_new_bloodstains()
{
    if (option_value(OPT_BLOODSTAINS) == 0 || stain_queue.empty() || !stain_target_ready(this))
        return;
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT | GL_VIEWPORT_BIT | GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    paint_queued_stains(this);
    glPopClientAttrib();
    glPopAttrib();
    glUseProgram((GLuint)program);
}

void RenderShader::draw_bloodstains()
{
    if (option_value(OPT_BLOODSTAINS) == 0)
        return;
    if (!stain_target_ready(this))
        return;
    if (!stain_queue.empty())
        paint_queued_stains(this);
    draw_floor_patches(this);
}

void RenderShader::discard_bloodstains() { stain_queue.clear(); }
