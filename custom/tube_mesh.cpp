/*
 * Turns the sweep into a flat triangle list. extrude_tube_mesh runs tube_sweep with a MeshSink,
 * and mesh_segment, called once per segment, writes the cap fans on the first and last segments
 * and two triangles per contour edge of the wall. Each vertex is moved into path coordinates by
 * the segment matrix and given texture coordinates by the current context; writes stop silently at
 * capacity, and the count written is returned.
 */
#include "custom/tube_sweep.h"

#include "custom/tube_local.h"

namespace {

struct MeshSink {
    TubeVertex* out;
    int capacity;
    int count;
    float m[16];  // the segment matrix in floats, column order
};

}  // namespace

static void put_vertex(MeshSink* k, const double p[3], const double n[3])
{
    // No capacity check here; both callers check before writing.
    TubeVertex* v = &k->out[k->count];
    const float x = (float)p[0], y = (float)p[1], z = (float)p[2];
    const float nx = (float)n[0], ny = (float)n[1], nz = (float)n[2];
    const float* m = k->m;
    v->pos[0] = m[0] * x + m[4] * y + m[8] * z + m[12];
    v->pos[1] = m[1] * x + m[5] * y + m[9] * z + m[13];
    v->pos[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
    // Normals turn with the segment but do not move.
    v->normal[0] = m[0] * nx + m[4] * ny + m[8] * nz;
    v->normal[1] = m[1] * nx + m[5] * ny + m[9] * nz;
    v->normal[2] = m[2] * nx + m[6] * ny + m[10] * nz;
}

// A cap vertex: the cap's normal, texture coordinates 0.
static void cap_vertex(MeshSink* k, const double p[3], const double n[3])
{
    if (k->count >= k->capacity)
        return;
    put_vertex(k, p, n);
    k->out[k->count].u = 0.0f;
    k->out[k->count].v = 0.0f;
    k->count++;
}

static void wall_vertex(MeshSink* k, TexgenContext* c, const double p[3], const double n[3], int j, int end)
{
    if (k->count >= k->capacity)
        return;
    put_vertex(k, p, n);
    texgen_vertex(c, p, j, end, &k->out[k->count], nullptr);
    k->count++;
}

// A fan over the ring from its anchor, skipping points in line with their neighbours.
static void fan_cap(MeshSink* k, const double (*ring)[3], int ncp, const double normal[3], bool front)
{
    TexgenContext* c = current_texgen_context();
    double n[3] = {normal[0], normal[1], normal[2]};
    // The cap normal is flipped to face away from the tube: +z at the front, -z at the back, since
    // the segment runs towards -z.
    if (front ? n[2] < 0.0 : n[2] > 0.0)
        for (int i = 0; i < 3; i++)
            n[i] = -n[i];
    c->normal(c, n);
    const double* anchor = front ? ring[ncp - 1] : ring[0];
    const double* prev = anchor;
    // The front fan walks forward from the last point, the back fan backward from the first,
    // giving the two caps opposite winding.
    for (int s = 0; s < ncp - 1; s++) {
        const int j = front ? s : ncp - 1 - s;
        const int next = front ? j + 1 : j - 1;
        // A point in line with its neighbours adds no triangle and does not become prev, so the
        // next triangle spans over it.
        if (points_colinear(prev, ring[j], ring[next]))
            continue;
        cap_vertex(k, anchor, n);
        cap_vertex(k, prev, n);
        cap_vertex(k, ring[j], n);
        prev = ring[j];
    }
}

static void mesh_segment(const TubeSegment* s, void* data)
{
    MeshSink* k = (MeshSink*)data;
    for (int i = 0; i < 16; i++)
        k->m[i] = (float)s->matrix[i];
    if (s->front_cap)
        fan_cap(k, s->front, s->ncp, s->front_normal, true);
    if (s->back_cap)
        fan_cap(k, s->back, s->ncp, s->back_normal, false);
    TexgenContext* c = current_texgen_context();
    c->begin_segment(c, s->end_index, s->length);
    const double(*f)[3] = s->front;
    const double(*b)[3] = s->back;
    for (int j = 0; j < s->ncp; j++) {
        // The last contour point joins back to point 0.
        const int j1 = j + 1 < s->ncp ? j + 1 : 0;
        const double* n = s->normals[j];
        c->normal(c, n);
        // Two triangles per contour edge: f[j1], f[j], b[j] and b[j], b[j1], f[j1]; end 1 marks
        // the front ring, 2 the back, for the texture context.
        wall_vertex(k, c, f[j1], n, j1, 1);
        wall_vertex(k, c, f[j], n, j, 1);
        wall_vertex(k, c, b[j], n, j, 2);
        wall_vertex(k, c, b[j], n, j, 2);
        wall_vertex(k, c, b[j1], n, j1, 2);
        wall_vertex(k, c, f[j1], n, j1, 1);
    }
}

int tube_mesh_vertex_count(int ncp, int npoints)
{
    if (ncp < 3 || npoints < 4)
        return 0;
    // npoints - 3 segments of 6 ncp vertices plus two caps of 3 (ncp - 2) vertices: ncp 5 and
    // npoints 6 give 90 + 18 = 108.
    return 6 * ncp * (npoints - 3) + 6 * (ncp - 2);
}

int extrude_tube_mesh(int ncp, const double (*contour)[2], const double (*contour_normals)[2], const double up[3],
                      int npoints, const double (*points)[3], const double (*xforms)[2][3], TubeVertex* out,
                      int capacity)
{
    if (!out || capacity <= 0)
        return 0;
    // m starts zeroed; mesh_segment sets it before any vertex is written.
    MeshSink k{out, capacity, 0, {}};
    tube_sweep(ncp, contour, contour_normals, up, npoints, points, xforms, mesh_segment, &k);
    return k.count;
}
