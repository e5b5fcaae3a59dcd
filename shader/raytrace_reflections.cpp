// The reflection layers of the fighters' parts, each confined by the stencil
// index the object pass wrote for the part: the frame's opaque geometry
// copied into one world-space mesh and bent into every reflecting sphere and
// capsule, the nearby trace primitives intersected in batches, and the part's
// own colour over them with alpha 1 - Fresnel. The reflection layers write
// depths in [0, 0.1] so that the nearest reflection wins whatever the part's
// own depth; the overlay writes the part's real depth back.
#include "render/gl.h"
#include "shader/raytrace.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/colors.h"
#include "render/texture.h"
#include "shader/queued_passes.h"
#include "shader/scene_pass.h"
#include "shader/shader_programs.h"
#include "shader/world_shader.h"

// These shape values are matched against o->shape, one sweep per shape.
#define CLASS_REFLECTING 1
#define SHAPE_SPHERE 0
#define SHAPE_CAPSULE 1

static bool loaded(const Texture* t) { return t && t->is_loaded(); }

// basis x v (row-major basis).
static void turn(const float basis[9], const float v[3], float out[3])
{
    // Row i of the basis dotted with v, so out = B·v.
    for (int i = 0; i < 3; i++)
        out[i] = basis[3 * i] * v[0] + basis[3 * i + 1] * v[1] + basis[3 * i + 2] * v[2];
}

// Every body record's copy mesh and then every world record's is concatenated into one world-space
// mesh, in list order. Each index is offset by the vertices already placed, and each vertex takes
// the record's colour as bytes. The function returns how many records did not fit.
int build_reflection_mesh(RenderShaderRaytrace* r)
{
    ReflectionMesh* m = &r->reflection_mesh;
    int v = 0, i = 0, left_out = 0;
    const DrawnObject* lists[2][2] = {{r->body_objects, r->body_objects_end}, {r->world_objects, r->world_objects_end}};
    for (const auto& list : lists)
        for (const DrawnObject* o = list[0]; o < list[1]; o++) {
            const MeshBuffer* src = o->copy_mesh ? &o->copy_mesh->mesh : nullptr;
            // Records with no copy mesh or no CPU copies add nothing; joints queue a null copy.
            if (!src || !src->vertex_copy || !src->index_copy || src->vertex_count <= 0)
                continue;
            // 16-bit indices reach no further: the records past the limit are not mirrored.
            if (left_out > 0 || v + src->vertex_count > MESH_MAX_VERTICES || i + src->index_count > MESH_MAX_VERTICES) {
                left_out++;
                continue;
            }
            unsigned char rgba[4];
            color_to_bytes(o->color, rgba);
            for (int j = 0; j < src->vertex_count; j++) {
                const ColoredVertex& s = src->vertex_copy[j];
                ColoredVertex& d = m->vertices[v + j];
                // The capsule's stretch, as the programs apply it to the drawn mesh.
                const float p[3] = {s.position[0], s.position[1],
                                    s.position[2] + (s.position[2] < 0.0f ? -o->konstant : o->konstant)};
                // world = B·p + position, the same placement the programs give the drawn part.
                turn(o->basis, p, d.position);
                for (int c = 0; c < 3; c++)
                    d.position[c] += o->position[c];
                // Normals go through the same basis and are not renormalised, so a scaled basis
                // scales them.
                turn(o->basis, s.normal, d.normal);
                memcpy(d.color, rgba, sizeof d.color);
            }
            for (int j = 0; j < src->index_count; j++)
                m->indices[i + j] = (uint16_t)(src->index_copy[j] + v);
            v += src->vertex_count;
            i += src->index_count;
        }
    m->vertex_count = v;
    m->index_count = i;
    // The mesh is uploaded every call, even when empty, so an earlier frame's geometry never
    // remains.
    m->mesh.upload(m->vertices, (int)sizeof(ColoredVertex), v, m->indices, i, false);
    // This file never clears the flag, so the message appears only once.
    if (left_out > 0 && !r->reflection_full_reported) {
        fprintf(stderr, "Reflection mesh full: %d objects not mirrored\n", left_out);
        r->reflection_full_reported = true;
    }
    return left_out;
}

// glUniform writes to the current program, so the caller must have made `program` current. The sky
// texture is left bound on unit 0.
void set_background_uniforms(const RenderShaderRaytrace* r, uint32_t program)
{
    float fog[4], floor[4];
    trace_fog_color(get_world_shader(), fog);
    trace_floor_color(get_world_shader(), floor);
    glUniform4fv(glGetUniformLocation(program, "fogcolor"), 1, fog);
    glUniform4fv(glGetUniformLocation(program, "floorcolor"), 1, floor);
    glUniform1i(glGetUniformLocation(program, "skytexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, r->sky_texture);
}

// There are two sweeps, spheres then capsules. For each reflecting part of the sweep's shape, the
// whole reflection mesh is drawn with GL_EQUAL k, so it lands only on that part's pixels. A zero
// sphere program returns at once, which skips the capsule sweep as well.
void draw_mesh_reflections(RenderShaderRaytrace* r, uint32_t sphere_program, uint32_t capsule_program)
{
    if (sphere_program == 0)
        return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    r->reflection_mesh.mesh.bind_colored();
    glFrontFace(GL_CW);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    const struct {
        uint32_t program;
        int shape;
    } sweeps[2] = {{sphere_program, SHAPE_SPHERE}, {capsule_program, SHAPE_CAPSULE}};
    for (const auto& sweep : sweeps) {
        // Without its program a sweep would paint the unbent scene over the parts.
        if (sweep.program == 0 || r->reflection_mesh.index_count == 0)
            continue;
        glUseProgram(sweep.program);
        set_background_uniforms(r, sweep.program);
        int k = 0;
        // k advances for skipped records too, to keep the object pass's numbering.
        for (const DrawnObject* o = r->body_objects; o < r->body_objects_end; o++, k = (k + 1) % 256) {
            if (o->object_class != CLASS_REFLECTING || o->shape != sweep.shape)
                continue;
            glStencilFunc(GL_EQUAL, k, 255);
            const float* b = o->basis;
            // The radius is the length of the basis's first row, b[0..2].
            glUniform4f(glGetUniformLocation(sweep.program, "reflectorsphere"), o->position[0], o->position[1],
                        o->position[2], sqrtf(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]));
            // Column 2 of the basis is normalised into the capsule axis: (0, 0, 2) gives (0, 0,
            // 1). A zero column gives a zero axis instead of a division by zero.
            const float len = sqrtf(b[2] * b[2] + b[5] * b[5] + b[8] * b[8]);
            const float s = len > 0.0f ? 1.0f / len : 0.0f;
            glUniform4f(glGetUniformLocation(sweep.program, "capsule"), b[2] * s, b[5] * s, b[8] * s,
                        o->konstant + 1.0f);
            r->reflection_mesh.mesh.draw();
        }
    }
    glFrontFace(GL_CCW);
    glDisable(GL_STENCIL_TEST);
}

// Lists the indices of primitives of `kind` whose centre lies within bound_radius + 2 ×
// inner_radius of the part, for example 0.3 + 0.4 = 0.7. A primitive within 0.001 is left out,
// which drops one centred on the part itself. out needs room for TRACE_PRIMITIVES_MAX entries.
int trace_candidates(const RenderShaderRaytrace* r, const DrawnObject* o, int kind, int* out)
{
    int n = 0;
    for (const TracePrimitive* t = r->trace_primitives; t < r->trace_primitive_end; t++) {
        if (t->kind != kind)
            continue;
        const float d[3] = {t->centre[0] - o->position[0], t->centre[1] - o->position[1],
                            t->centre[2] - o->position[2]};
        const float dist = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (dist > 0.001f && dist < t->bound_radius + 2.0f * o->inner_radius)
            out[n++] = (int)(t - r->trace_primitives);
    }
    return n;
}

static int batch_limit(int kind)
{
    // Any kind other than sphere or capsule is batched as a box.
    return kind == TRACE_SPHERE    ? TRACE_BATCH_SPHERES
           : kind == TRACE_CAPSULE ? TRACE_BATCH_CAPSULES
                                   : TRACE_BATCH_BOXES;
}

// Splits count into full batches plus a remainder. For example, 10 with a limit of 4 gives sizes
// 4, 4, 2 and returns 3. A count of 0 gives no batches.
int trace_batches(int kind, int count, int* sizes)
{
    const int limit = batch_limit(kind);
    int n = 0;
    for (int left = count; left > 0; left -= limit)
        sizes[n++] = left < limit ? left : limit;
    return n;
}

uint32_t trace_batch_program(int kind, int n)
{
    const char* name = kind == TRACE_SPHERE    ? "sh_raytracespheres"
                       : kind == TRACE_CAPSULE ? "sh_raytracecylinders"
                                               : "sh_raytraceboxes";
    char prefix[64];
    // Each batch size has its own compiled variant, found by the exact prefix text. If no linked
    // row matches, the result is 0 and the caller skips that batch.
    snprintf(prefix, sizeof prefix, "const int ocount = %d;", n);
    for (const ShaderProgram* row = shader_program_table; row->name; row++)
        if (row->linked && strcmp(row->name, name) == 0 && strcmp(row->prefix, prefix) == 0)
            return *row->handle;
    return 0;
}

// Candidate i's uniforms of one batch, as the kind's program names them.
static void set_primitive_uniforms(uint32_t program, int kind, int i, const TracePrimitive* t)
{
    char name[8];
    if (kind == TRACE_BOX) {
        // Eight per box: "sa" .. "sh" for the first, "si" .. "sp" for the second.
        const float* vectors[8] = {t->color,     t->data,      t->data + 4,  t->data + 8,
                                   t->data + 12, t->data + 16, t->data + 20, t->data + 24};
        for (int k = 0; k < 8; k++) {
            // The letter is 'a' + 8i + k, so for i = 1 and k = 0 it is 'i'.
            snprintf(name, sizeof name, "s%c", 'a' + 8 * i + k);
            glUniform4fv(glGetUniformLocation(program, name), 1, vectors[k]);
        }
        return;
    }
    // s<i> is the first four data floats (centre and radius), and c<i> is the colour with alpha
    // forced to 1. For a capsule, a<i> adds data 4..7, the unit axis and then the value passed
    // when the primitive was added.
    snprintf(name, sizeof name, "s%d", i);
    glUniform4fv(glGetUniformLocation(program, name), 1, t->data);
    snprintf(name, sizeof name, "c%d", i);
    glUniform4f(glGetUniformLocation(program, name), t->color[0], t->color[1], t->color[2], 1.0f);
    if (kind == TRACE_CAPSULE) {
        snprintf(name, sizeof name, "a%d", i);
        glUniform4fv(glGetUniformLocation(program, name), 1, t->data + 4);
    }
}

int draw_primitive_reflections(RenderShaderRaytrace* r)
{
    glEnable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    int batches = 0;
    int k = 0;
    int candidates[TRACE_PRIMITIVES_MAX];
    int sizes[TRACE_PRIMITIVES_MAX];
    // For each reflecting part, each primitive kind and each batch, the batch's uniforms are set
    // and the part's own mesh is redrawn under GL_EQUAL k. The count of batches actually drawn is
    // returned.
    for (const DrawnObject* o = r->body_objects; o < r->body_objects_end; o++, k = (k + 1) % 256) {
        if (o->object_class != CLASS_REFLECTING)
            continue;
        glStencilFunc(GL_EQUAL, k, 255);
        load_texture_transform(o->basis, o->position);
        float tint[4];
        ambient_tint(o, tint);
        for (int kind : {TRACE_SPHERE, TRACE_CAPSULE, TRACE_BOX}) {
            const int n = trace_candidates(r, o, kind, candidates);
            const int count = trace_batches(kind, n, sizes);
            // first advances even past a skipped batch, so batch b always covers candidates[first
            // .. first + sizes[b]).
            for (int b = 0, first = 0; b < count; first += sizes[b], b++) {
                const uint32_t program = trace_batch_program(kind, sizes[b]);
                if (program == 0)
                    continue;
                glUseProgram(program);
                glUniform4f(glGetUniformLocation(program, "konstant"), o->konstant, 0.0f, 0.0f, 0.0f);
                glUniform4fv(glGetUniformLocation(program, "globalcolor"), 1, tint);
                set_background_uniforms(r, program);
                for (int i = 0; i < sizes[b]; i++)
                    set_primitive_uniforms(program, kind, i, &r->trace_primitives[candidates[first + i]]);
                o->main_mesh->mesh.bind_textured();
                o->main_mesh->mesh.draw();
                batches++;
            }
        }
    }
    glDisable(GL_STENCIL_TEST);
    return batches;
}

// The shiny program of a part and its textures bound, as bind_lit_program binds the plain ones.
static uint32_t bind_shiny_program(const RenderShaderRaytrace* r, const DrawnObject* o)
{
    // With a bump map, texture1 reads the bump on unit 0 and texture0 reads the diffuse on unit 1,
    // or white when the diffuse is not loaded. With a diffuse map only, both samplers see it.
    // Otherwise no texture is bound. Unit 0 is left active in every case.
    if (o->pass_type == PASS_TEXTURED && loaded(o->bump_texture)) {
        const uint32_t program = program_named("sh_difftexbump_ao12_shiny");
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, o->bump_texture->id);
        glUniform1i(glGetUniformLocation(program, "texture1"), 0);
        glUniform1i(glGetUniformLocation(program, "texture0"), 1);
        glActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, loaded(o->texture) ? o->texture->id : r->white_texture);
        glActiveTexture(GL_TEXTURE0);
        return program;
    }
    if (o->pass_type == PASS_TEXTURED && loaded(o->texture)) {
        const uint32_t program = program_named("sh_difftex_ao12_shiny");
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "texture0"), 0);
        glUniform1i(glGetUniformLocation(program, "texture1"), 1);
        glActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, o->texture->id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, o->texture->id);
        return program;
    }
    const uint32_t program = program_named("sh_diff_ao12_shiny");
    glUseProgram(program);
    return program;
}

// Every body part gets its shiny overlay, reflecting or not, each confined by its own stencil
// index.
void draw_shiny_overlay(RenderShaderRaytrace* r)
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // GL_ALWAYS lets the part's surface cover the near depths the reflection layers wrote, where
    // GL_LEQUAL would reject it.
    glDepthFunc(GL_ALWAYS);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The stencil indices count the fighters' parts only: the scene objects have none to match.
    int k = 0;
    for (const DrawnObject* o = r->body_objects; o < r->body_objects_end; o++, k = (k + 1) % 256) {
        glStencilFunc(GL_EQUAL, k, 255);
        const uint32_t program = bind_shiny_program(r, o);
        load_texture_transform(o->basis, o->position);
        float tint[4];
        ambient_tint(o, tint);
        // The tint goes both to the fixed colour and to globalcolor.
        glColor4fv(tint);
        glUniform4f(glGetUniformLocation(program, "konstant"), o->konstant, 0.0f, 0.0f, 0.0f);
        glUniform4fv(glGetUniformLocation(program, "globalcolor"), 1, tint);
        glUniform4f(glGetUniformLocation(program, "highlightcolor"), o->highlight_color[0], o->highlight_color[1],
                    o->highlight_color[2], 1.0f);
        set_occluder_uniforms(r, o, program);
        o->main_mesh->mesh.bind_textured();
        o->main_mesh->mesh.draw();
    }
    // bind_shiny_program enabled texturing on unit 1; it is turned off here, and the depth
    // function is returned to GL_LEQUAL.
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_STENCIL_TEST);
}
