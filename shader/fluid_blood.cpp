// Blood in the shader renderer: the drops of one frame are buffered and
// threaded into five chains of neighbours that the fluid pass turns into one
// connected surface; stains get their random outlines and wait in a list for
// the floor's stain target.
#include "render/gl.h"
#include "shader/render_shader.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/colors.h"
#include "base/options.h"
#include "shader/shader_programs.h"
#include "shader/world_shader.h"

void RenderShader::draw_blood_drop(const double* pos, const double*, float size, int)
{
    const float p[3] = {(float)pos[0], (float)pos[1], (float)pos[2]};
    push_transform(p, identity_rotation);
    glColor4fv(current_color);
    glScalef(size, size, size);
    glCallList(sphere_list);
    glPopMatrix();
}

// The chain whose newest drop lies nearest, ties to the lower chain. A chain without a drop
// comes before any distance, even a drop on the very spot of another, so the first five drops
// of a frame start chains 0 to 4 wherever they lie.
static FluidChain* nearest_chain(FluidChain* groups, const float p[3])
{
    FluidChain* best = &groups[0];
    float best_d = 0.0f;
    for (int g = 0; g < FLUID_GROUPS; g++) {
        float d = -1.0f;
        if (groups[g].newest) {
            const float dx = groups[g].x - p[0], dy = groups[g].y - p[1], dz = groups[g].z - p[2];
            d = dx * dx + dy * dy + dz * dz;
        }
        if (g == 0 || d < best_d) {
            best = &groups[g];
            best_d = d;
        }
    }
    return best;
}

void RenderShader::add_blood_drop(const double* pos, const double* vel, float size, int extra)
{
    if (option_value(OPT_FLUID) == 0) {
        draw_blood_drop(pos, vel, size, extra);
        return;
    }
    if (fluid_drop_end - fluid_drops >= FLUID_DROPS_MAX) {
        fputs("Blood buffer full\n", stderr);
        return;
    }
    FluidDrop* drop = fluid_drop_end;
    for (int k = 0; k < 3; k++) {
        drop->position[k] = (float)pos[k];
        drop->velocity[k] = (float)vel[k];
    }
    FluidChain* group = nearest_chain(fluid_groups, drop->position);
    drop->prev1 = group->newest;
    // A chain that starts afresh this frame has no second-newest drop.
    drop->prev2 = group->newest ? group->second : nullptr;
    if (drop->prev1)
        drop->prev1->next1 = drop;
    if (drop->prev2)
        drop->prev2->next2 = drop;
    drop->next1 = nullptr;
    drop->next2 = nullptr;
    group->second = group->newest;
    group->newest = drop;
    group->x = drop->position[0], group->y = drop->position[1], group->z = drop->position[2];
    drop->size = size;
    drop->unused = 0;
    drop->color = color4_to_int(current_color);
    fluid_drop_end++;
}

void RenderShader::get_stain_shape(float* shape)
{
    // The x of the eight pairs first, then their y.
    for (int k = 0; k < RENDER_STAIN_SHAPE_FLOATS / 2; k++)
        shape[2 * k] = ranmar_next(&stain_random);
    for (int k = 0; k < RENDER_STAIN_SHAPE_FLOATS / 2; k++)
        shape[2 * k + 1] = ranmar_next(&stain_random);
}

int add_fluid_vertices(RenderShader* r, const FluidVertex* vertices, int n)
{
    const long used = r->fluid_vertex_end - r->fluid_vertices;
    if (!vertices || n < 0 || used + n > FLUID_VERTICES_MAX)
        return 1;
    memcpy(r->fluid_vertex_end, vertices, sizeof(FluidVertex) * (size_t)n);
    r->fluid_vertex_end += n;
    return 0;
}

void point_fluid_arrays(const FluidVertex* vertices)
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const GLsizei stride = sizeof(FluidVertex);
    const char* base = (const char*)vertices;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, base + offsetof(FluidVertex, position));
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, base + offsetof(FluidVertex, normal));
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(FluidVertex, color));
    const size_t units[4] = {offsetof(FluidVertex, tex0), offsetof(FluidVertex, tex1), offsetof(FluidVertex, tex2),
                             offsetof(FluidVertex, tex3)};
    for (int u = 0; u < 4; u++) {
        glClientActiveTexture(GL_TEXTURE0 + u);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(4, GL_FLOAT, stride, base + units[u]);
    }
}

void release_fluid_arrays()
{
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    for (int u = 7; u >= 0; u--) {
        glClientActiveTexture(GL_TEXTURE0 + u);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glFrontFace(GL_CCW);
    const float* bg = get_world_shader()->background_color;
    glClearColor(bg[0], bg[1], bg[2], 0.0f);
}

void RenderShader::draw_fluid_blood(float move)
{
    // add_fluid_vertices refuses what would pass FLUID_VERTICES_MAX.
    const long count = fluid_vertex_end - fluid_vertices;
    point_fluid_arrays(fluid_vertices);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    const GLuint program = active_programs.blood;
    glUseProgram(program);
    // The light comes from (1, 1, 0) in the world, turned into eye space.
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    const float l = 0.70710677f;
    float dir[3];
    for (int i = 0; i < 3; i++)
        dir[i] = mv[i] * l + mv[4 + i] * l;
    const float len = sqrtf(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    if (len > 0.0f)
        for (float& d : dir)
            d /= len;
    if (program) {
        glUniform1f(glGetUniformLocation(program, "move"), move);
        // The blood programs declare a vec3: the fourth component would make the call fail.
        glUniform3f(glGetUniformLocation(program, "lightdir"), dir[0], dir[1], dir[2]);
        glUniform4f(glGetUniformLocation(program, "mirrorcolor"), 1.0f, 1.0f, 1.0f, 0.5f);
    }
    if (count > 0)
        glDrawArrays(GL_TRIANGLES, 0, (GLsizei)count);
    release_fluid_arrays();
}
