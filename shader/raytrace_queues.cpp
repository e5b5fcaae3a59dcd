// The ray tracer's queueing: RenderShader queues the record, and every opaque
// sphere, capsule, box or joint is also entered as an analytic primitive that
// the reflection passes intersect exactly. The trace list has room for 512
// primitives; a frame with more refuses the rest (a capsule enters its three
// or none) with one line on standard error. Each listed primitive also gets its
// bounding sphere in the renderer's sphere tree while the tree's pool has room.
#include "shader/raytrace.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "shader/queued_passes.h"

// object_class of a fighter record that receives traced reflections.
#define CLASS_REFLECTING 1
// An item mesh: the kind hair strands are queued as here.
#define SHAPE_ITEM 3

bool trace_room(RenderShaderRaytrace* r, int n)
{
    if (r->trace_primitive_end == r->trace_primitives)
        r->trace_full_reported = false;
    if (r->trace_primitive_end - r->trace_primitives + n <= TRACE_PRIMITIVES_MAX)
        return true;
    if (!r->trace_full_reported)
        fputs("Error: Maximum number of trace primitives drawn already\n", stderr);
    r->trace_full_reported = true;
    return false;
}

// Column j of a row-major 3 x 3 matrix and its length.
static float column(const float basis[9], int j, float out[3])
{
    for (int i = 0; i < 3; i++)
        out[i] = basis[3 * i + j];
    return sqrtf(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
}

int add_trace_primitive(RenderShaderRaytrace* r, int kind, const float centre[3], const float basis[9], float value,
                        const float color[4])
{
    if (!trace_room(r, 1))
        return 1;
    TracePrimitive* t = r->trace_primitive_end;
    memset(t, 0, sizeof *t);
    t->kind = kind;
    memcpy(t->data, centre, 3 * sizeof(float));
    float axis[3];
    if (kind == TRACE_SPHERE) {
        const float radius = column(basis, 2, axis);
        t->data_count = 4;
        t->data[3] = 0.99f * radius;
        t->bound_radius = radius;
    } else if (kind == TRACE_CAPSULE) {
        const float radius = column(basis, 2, axis);
        t->data_count = 8;
        t->data[3] = radius;
        for (int i = 0; i < 3; i++)
            t->data[4 + i] = radius > 0.0f ? axis[i] / radius : 0.0f;
        t->data[7] = value;
        t->bound_radius = sqrtf(radius * radius + value * value);
    } else {
        float h[3];
        float sum = 0.0f;
        for (int j = 0; j < 3; j++) {
            h[j] = column(basis, j, axis);
            sum += h[j] * h[j];
        }
        t->data_count = TRACE_DATA_FLOATS;
        t->data[3] = sqrtf(sum);
        for (int j = 0; j < 3; j++) {
            column(basis, j, axis);
            float a[3];
            for (int i = 0; i < 3; i++)
                a[i] = h[j] > 0.0f ? axis[i] / h[j] : 0.0f;
            const float along = a[0] * centre[0] + a[1] * centre[1] + a[2] * centre[2];
            float* plane = &t->data[4 + 8 * j];
            plane[0] = a[0], plane[1] = a[1], plane[2] = a[2], plane[3] = along + h[j];
            plane[4] = -a[0], plane[5] = -a[1], plane[6] = -a[2], plane[7] = -along + h[j];
        }
        t->bound_radius = sqrtf(sum);
    }
    t->color[0] = color[0], t->color[1] = color[1], t->color[2] = color[2], t->color[3] = 1.0f;
    memcpy(t->centre, centre, sizeof t->centre);
    r->trace_primitive_end++;
    // The list holds 512 primitives, the sphere pool 400 nodes: the rest have no bounding sphere.
    if (r->sphere_tree.count < SPHERE_TREE_NODES)
        add_tree_sphere(&r->sphere_tree, t->centre, t->bound_radius, t);
    return 0;
}

namespace {

// The queue ends before a RenderShader operation, to find the record it queued.
struct QueueEnds {
    DrawnObject* body;
    DrawnObject* world;
    DrawnObject* see_through;
};

QueueEnds queue_ends(const RenderShader* r)
{
    return {r->body_objects_end, r->world_objects_end, r->transparent_objects_end};
}

// The record queued since `before`, or null (a shadow pass, a refused pass or a full queue).
DrawnObject* queued_since(RenderShader* r, const QueueEnds& before)
{
    if (r->body_objects_end != before.body)
        return before.body;
    if (r->world_objects_end != before.world)
        return before.world;
    if (r->transparent_objects_end != before.see_through)
        return before.see_through;
    return nullptr;
}

// The ray tracer's part of a queued record: fighters reflect, and the mesh whose copy it mirrors.
// Returns the record when it is opaque (its trace primitives are due), else null.
DrawnObject* finish_record(RenderShader* r, const QueueEnds& before, MeshPair* copy)
{
    DrawnObject* o = queued_since(r, before);
    if (!o)
        return nullptr;
    o->copy_mesh = copy;
    if (o->see_through)
        return nullptr;
    if (o >= r->body_objects && o < r->body_objects + DRAWN_OBJECTS_MAX)
        o->object_class = CLASS_REFLECTING;
    return o;
}

// A capsule's three primitives: the capsule, then its end spheres on the +axis and -axis side,
// all or none.
void trace_capsule(RenderShaderRaytrace* r, const DrawnObject* o, float length, float radius)
{
    if (!trace_room(r, 3))
        return;
    const float reach = length - radius;
    add_trace_primitive(r, TRACE_CAPSULE, o->position, o->basis, reach, o->color);
    float axis[3];
    const float len = column(o->basis, 2, axis);
    for (float side : {1.0f, -1.0f}) {
        float c[3];
        for (int i = 0; i < 3; i++)
            c[i] = o->position[i] + side * (len > 0.0f ? axis[i] / len : 0.0f) * reach;
        add_trace_primitive(r, TRACE_SPHERE, c, o->basis, 0.0f, o->color);
    }
}

}  // namespace

void RenderShaderRaytrace::draw_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                        float length, float radius, int pass, Texture* tex, Texture* bump, int shine)
{
    const QueueEnds before = queue_ends(this);
    RenderShader::draw_capsule(pos, lin_vel, ang_vel, rot, length, radius, pass, tex, bump, shine);
    if (const DrawnObject* o = finish_record(this, before, &capsule_meshes[1]))
        trace_capsule(this, o, length, radius);
}

void RenderShaderRaytrace::draw_object_capsule(const float* pos, const float* lin_vel, const float* ang_vel,
                                               const float* rot, float length, float radius, int pass, Texture* tex,
                                               Texture* bump, bool see_through, int flag)
{
    const QueueEnds before = queue_ends(this);
    RenderShader::draw_object_capsule(pos, lin_vel, ang_vel, rot, length, radius, pass, tex, bump, see_through, flag);
    if (const DrawnObject* o = finish_record(this, before, &capsule_meshes[1]))
        trace_capsule(this, o, length, radius);
}

void RenderShaderRaytrace::draw_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                    const float* size, int pass, Texture* tex, Texture* bump, int shine)
{
    const QueueEnds before = queue_ends(this);
    RenderShader::draw_box(pos, lin_vel, ang_vel, rot, size, pass, tex, bump, shine);
    if (const DrawnObject* o = finish_record(this, before, &box_meshes[2]))
        add_trace_primitive(this, TRACE_BOX, o->position, o->basis, 0.0f, o->color);
}

void RenderShaderRaytrace::draw_object_box(const float* pos, const float* lin_vel, const float* ang_vel,
                                           const float* rot, const float* size, int pass, Texture* tex, Texture* bump,
                                           bool see_through, int flag)
{
    const QueueEnds before = queue_ends(this);
    RenderShader::draw_object_box(pos, lin_vel, ang_vel, rot, size, pass, tex, bump, see_through, flag);
    if (const DrawnObject* o = finish_record(this, before, &box_meshes[2]))
        add_trace_primitive(this, TRACE_BOX, o->position, o->basis, 0.0f, o->color);
}

void RenderShaderRaytrace::draw_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                       float radius, int pass, Texture* tex, Texture* bump, int shine)
{
    // Listed twice, one occluder would darken its neighbours twice.
    if (pass == PASS_SHADOW && has_shadow_sphere(this, pos, radius))
        return;
    const QueueEnds before = queue_ends(this);
    RenderShader::draw_sphere(pos, lin_vel, ang_vel, rot, radius, pass, tex, bump, shine);
    if (const DrawnObject* o = finish_record(this, before, &sphere_meshes[2]))
        add_trace_primitive(this, TRACE_SPHERE, o->position, o->basis, 0.0f, o->color);
}

void RenderShaderRaytrace::draw_object_sphere(const float* pos, const float* lin_vel, const float* ang_vel,
                                              const float* rot, float radius, int pass, Texture* tex, Texture* bump,
                                              bool see_through, int flag)
{
    if (pass == PASS_SHADOW && has_shadow_sphere(this, pos, radius))
        return;
    const QueueEnds before = queue_ends(this);
    RenderShader::draw_object_sphere(pos, lin_vel, ang_vel, rot, radius, pass, tex, bump, see_through, flag);
    if (const DrawnObject* o = finish_record(this, before, &sphere_meshes[2]))
        add_trace_primitive(this, TRACE_SPHERE, o->position, o->basis, 0.0f, o->color);
}

void RenderShaderRaytrace::draw_joint(const float* pos, const float* rot, float radius, int pass, int clip_row,
                                      Texture* tex, Texture* bump)
{
    const QueueEnds before = queue_ends(this);
    RenderShader::draw_joint(pos, rot, radius, pass, clip_row, tex, bump);
    // A joint half has no mesh to mirror, but is traced as its whole sphere.
    if (const DrawnObject* o = finish_record(this, before, nullptr))
        add_trace_primitive(this, TRACE_SPHERE, o->position, o->basis, 0.0f, o->color);
}

void RenderShaderRaytrace::draw_object_joint(const float* pos, const float* rot, float radius, int pass, int clip_row,
                                             Texture* tex, Texture* bump, bool see_through)
{
    const QueueEnds before = queue_ends(this);
    RenderShader::draw_object_joint(pos, rot, radius, pass, clip_row, tex, bump, see_through);
    if (const DrawnObject* o = finish_record(this, before, nullptr))
        add_trace_primitive(this, TRACE_SPHERE, o->position, o->basis, 0.0f, o->color);
}

void RenderShaderRaytrace::draw_hair(const HairParticle* points, const HairStrand* strands, int color, float alpha,
                                     int player, float anchor_x, float anchor_y, float anchor_z, int points_per_strand,
                                     int count)
{
    DrawnObject* first = world_objects_end;
    RenderShader::draw_hair(points, strands, color, alpha, player, anchor_x, anchor_y, anchor_z, points_per_strand,
                            count);
    // Strands are meshes of their own: mirrored through their tube, never traced.
    for (DrawnObject* o = first; o < world_objects_end; o++) {
        o->shape = SHAPE_ITEM;
        o->copy_mesh = o->main_mesh;
    }
}
