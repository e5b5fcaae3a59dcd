// The occluder spheres a queued record is shaded with: every record gets the
// twelve nearest-looking spheres of the frame, chosen through a binary heap
// over the frame's list so that no sort and no allocation is needed.
#include "render/gl.h"
#include "shader/queued_passes.h"

#include <cmath>

#include "shader/world_shader.h"

namespace {

struct HeapEntry {
    float score;
    const ShadowSphere* sphere;
};

// A min-heap on score whose tie rules are part of the picture: a later entry
// never passes an earlier one of equal score on the way up or down.
struct OccluderHeap {
    HeapEntry entries[SHADOW_SPHERES_MAX];
    int count;
};

void heap_push(OccluderHeap* h, float score, const ShadowSphere* s)
{
    int i = h->count++;
    h->entries[i] = {score, s};
    while (i > 0) {
        const int parent = (i - 1) / 2;
        if (!(h->entries[i].score < h->entries[parent].score))
            break;
        const HeapEntry t = h->entries[i];
        h->entries[i] = h->entries[parent];
        h->entries[parent] = t;
        i = parent;
    }
}

const ShadowSphere* heap_pop(OccluderHeap* h)
{
    const ShadowSphere* top = h->entries[0].sphere;
    h->entries[0] = h->entries[--h->count];
    int i = 0;
    for (;;) {
        const int left = 2 * i + 1, right = left + 1;
        if (left >= h->count)
            break;
        int child = left;
        if (right < h->count && h->entries[right].score < h->entries[left].score)
            child = right;
        if (!(h->entries[i].score > h->entries[child].score))
            break;
        const HeapEntry t = h->entries[i];
        h->entries[i] = h->entries[child];
        h->entries[child] = t;
        i = child;
    }
    return top;
}

}  // namespace

int choose_occluders(const ShadowSphere* spheres, int n, const float position[3], const float light[3],
                     ShadowSphere out[OCCLUDERS_PER_RECORD])
{
    float l[3] = {light[0], light[1], light[2]};
    const float len = sqrtf(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
    for (float& v : l)
        v = len > 0.0f ? v / len : 0.0f;
    // The heap holds one entry per sphere, so the list's own capacity bounds it.
    if (n > SHADOW_SPHERES_MAX)
        n = SHADOW_SPHERES_MAX;
    OccluderHeap heap;
    heap.count = 0;
    for (int k = 0; k < n; k++) {
        const ShadowSphere& s = spheres[k];
        const float d[3] = {s.x - position[0], s.y - position[1], s.z - position[2]};
        const float q = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        // The record's own sphere, and any centred inside it, would darken it from within.
        const float inner = 0.2f * s.r;
        if (q < inner * inner)
            continue;
        const float dist = sqrtf(q);
        const float c = dist > 0.0f ? (l[0] * d[0] + l[1] * d[1] + l[2] * d[2]) / dist : 0.0f;
        const float w = 0.6f + 0.1f * c;
        heap_push(&heap, s.r * s.r * q / (w * w), &s);
    }
    int filled = 0;
    while (filled < OCCLUDERS_PER_RECORD && heap.count > 0)
        out[filled++] = *heap_pop(&heap);
    return filled;
}

void set_occluder_uniforms(const RenderShader* r, const DrawnObject* object, uint32_t program)
{
    static const char* const names[OCCLUDERS_PER_RECORD] = {"occa", "occb", "occc", "occd", "occe", "occf",
                                                            "occg", "occh", "occi", "occj", "occk", "occl"};
    ShadowSphere chosen[OCCLUDERS_PER_RECORD];
    const int n = choose_occluders(r->shadow_spheres, (int)(r->shadow_sphere_end - r->shadow_spheres), object->position,
                                   get_world_shader()->ambient_light_dir, chosen);
    for (int k = 0; k < OCCLUDERS_PER_RECORD; k++) {
        const GLint at = glGetUniformLocation(program, names[k]);
        if (k < n)
            glUniform4f(at, chosen[k].x, chosen[k].y, chosen[k].z, chosen[k].r);
        else
            glUniform4f(at, 0.0f, 0.0f, 0.0f, 0.0f);
    }
}
