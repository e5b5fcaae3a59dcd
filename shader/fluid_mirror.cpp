// The fluid surface of a frame: every blood drop becomes a square of two
// triangles carrying the drop and its chain neighbours, so that the blood
// program can melt neighbouring drops into one stream. The vertices are built
// here once a frame, before the floor, and drawn mirrored in the floor at once
// and upright later by draw_fluid_blood.
#include "render/gl.h"
#include "shader/render_shader.h"

#include <cmath>
#include <cstring>

#include "base/options.h"
#include "shader/queued_passes.h"
#include "shader/shader_programs.h"
#include "shader/world_shader.h"

// Speeds past this smear a drop further than its neighbours reach.
#define FLUID_MAX_SPEED 15.0f
// A drop at rest still needs a direction to smear along.
#define FLUID_REST_SPEED_SQ 0.0001f
#define FLUID_REST_VELOCITY 0.01f
// A missing neighbour: a speck at the origin that adds nothing near the drop.
#define FLUID_MISSING_SIZE 0.01f

static void set3(float out[3], float x, float y, float z) { out[0] = x, out[1] = y, out[2] = z; }

// One link's place: position and size, and its velocity place; a missing link's stand-in.
static void place_link(const FluidDrop* link, float pos_size[4], float velocity[3], bool first, float* s)
{
    if (!link) {
        set3(pos_size, 0.0f, 0.0f, 0.0f);
        pos_size[3] = FLUID_MISSING_SIZE;
        set3(velocity, first ? FLUID_REST_VELOCITY : 0.0f, 0.0f, 0.0f);
        return;
    }
    memcpy(pos_size, link->position, sizeof(float) * 3);
    pos_size[3] = link->size;
    memcpy(velocity, link->velocity, sizeof(float) * 3);
    if (link->size >= *s)
        *s = link->size;
}

void build_fluid_drop_vertices(const FluidDrop* drop, FluidVertex out[6])
{
    static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
    FluidVertex v;
    memset(&v, 0, sizeof v);
    float vel[3] = {drop->velocity[0], drop->velocity[1], drop->velocity[2]};
    const float speed_sq = vel[0] * vel[0] + vel[1] * vel[1] + vel[2] * vel[2];
    if (speed_sq > FLUID_MAX_SPEED * FLUID_MAX_SPEED) {
        const float k = FLUID_MAX_SPEED / sqrtf(speed_sq);
        for (float& c : vel)
            c *= k;
    }
    if (vel[0] * vel[0] + vel[1] * vel[1] + vel[2] * vel[2] < FLUID_REST_SPEED_SQ)
        set3(vel, FLUID_REST_VELOCITY, 0.0f, 0.0f);
    memcpy(v.position, drop->position, sizeof v.position);
    memcpy(v.tex0, vel, sizeof vel);
    v.tex0[3] = drop->size;
    float s = drop->size;
    place_link(drop->prev1, v.tex1, v.smoothed_velocity, true, &s);
    place_link(drop->prev2, v.tex3, v.link1_velocity, false, &s);
    place_link(drop->next1, v.tex2, v.link2_velocity, false, &s);
    place_link(drop->next2, v.link3, v.link3_velocity, false, &s);
    for (int k = 0; k < 3; k++)
        v.smoothed_velocity[k] =
            (3.0f * vel[k] + v.smoothed_velocity[k] + v.link1_velocity[k] + v.link2_velocity[k] + v.link3_velocity[k]) /
            6.0f;
    v.largest_size = s;
    memcpy(v.color, &drop->color, sizeof v.color);
    for (int i = 0; i < 6; i++) {
        out[i] = v;
        set3(out[i].normal, 2.0f * corners[i][0] * s, 2.0f * corners[i][1] * s, 0.0f);
    }
}

void draw_fluid_mirror(RenderShader* r)
{
    if (!option_value(OPT_FLUID) || r->fluid_drop_end == r->fluid_drops)
        return;
    glDisable(GL_LINE_SMOOTH);
    unbind_vertex_arrays();
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    // 256 drops of six vertices fill the array exactly.
    FluidVertex* v = r->fluid_vertices;
    for (const FluidDrop* d = r->fluid_drops; d < r->fluid_drop_end && v + 6 <= r->fluid_vertices + FLUID_VERTICES_MAX;
         d++, v += 6)
        build_fluid_drop_vertices(d, v);
    r->fluid_vertex_end = v;

    glShadeModel(GL_SMOOTH);
    point_fluid_arrays(r->fluid_vertices);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    const GLuint program = active_programs.blood;
    glUseProgram(program);
    glPushMatrix();
    const float mirror[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    glMultMatrixf(mirror);
    const float* m = get_world_shader()->mirror_color;
    if (program)
        glUniform4f(glGetUniformLocation(program, "mirrorcolor"), m[0], m[1], m[2], 1.0f);
    if (option_value(OPT_REFLECTION) && program) {
        glDepthMask(GL_FALSE);
        glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(r->fluid_vertex_end - r->fluid_vertices));
        glDepthMask(GL_TRUE);
    }
    glPopMatrix();
    release_fluid_arrays();
}
