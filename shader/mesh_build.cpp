#include "shader/mesh_build.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

// Corners are merged with the first earlier vertex that agrees, as a linear
// search in order would find it; a grid of cells wider than the tolerance
// finds the candidates, so every agreeing vertex lies in the corner's own
// cell or, where the corner is near a face of it, in the neighbour across.
// The scratch tables grow to the largest mesh built and are kept, so
// rebuilding a hair strand allocates nothing.

// Cells of 1/128: several times the tolerance's distance (0.001), and scaling by a power of two is exact.
#define GRID_SCALE 128.0f
// A corner this close to a cell face (in cell units; 0.0011 > the tolerance's distance) may agree
// with a vertex across it.
#define GRID_NEAR_FACE (0.0011f * GRID_SCALE)
// Cell coordinates are clamped here, far inside int; clamping keeps neighbours neighbours.
#define GRID_CELL_LIMIT 1.0e9f

namespace {

struct MergeGrid {
    int* heads;  // first vertex of each bucket, -1 for none
    int head_capacity;
    int* next;  // the next vertex of the same bucket
    int next_capacity;
    unsigned mask;
};

MergeGrid grid;

unsigned grid_bucket(int cx, int cy, int cz)
{
    unsigned h = (unsigned)cx * 73856093u ^ (unsigned)cy * 19349663u ^ (unsigned)cz * 83492791u;
    return (h ^ (h >> 15)) & grid.mask;
}

// The coordinate in cell units, clamped; NaN agrees with nothing, so any cell does for it.
float grid_scaled(float x)
{
    float s = x * GRID_SCALE;
    if (!(s > -GRID_CELL_LIMIT))
        s = s != s ? 0.0f : -GRID_CELL_LIMIT;
    if (s > GRID_CELL_LIMIT)
        s = GRID_CELL_LIMIT;
    return s;
}

int grid_cell(float x) { return (int)floorf(grid_scaled(x)); }

// The cells along one axis that may hold a vertex agreeing with coordinate x: [*low, *high].
void grid_span(float x, int* low, int* high)
{
    const float s = grid_scaled(x);
    const float c = floorf(s);
    *low = *high = (int)c;
    if (s - c < GRID_NEAR_FACE)
        (*low)--;
    if (s - c > 1.0f - GRID_NEAR_FACE)
        (*high)++;
}

// Calls visit(j) for every vertex in the buckets of the cells around position p.
template <class Visit>
void grid_visit(const float* p, Visit visit)
{
    int x0, x1, y0, y1, z0, z1;
    grid_span(p[0], &x0, &x1);
    grid_span(p[1], &y0, &y1);
    grid_span(p[2], &z0, &z1);
    for (int z = z0; z <= z1; z++)
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                for (int j = grid.heads[grid_bucket(x, y, z)]; j >= 0; j = grid.next[j])
                    visit(j);
}

// Makes the grid ready for up to n vertices. Returns 0, or 1 when memory ran out.
int grid_reset(int n)
{
    int want = 64;
    while (want < 2 * n)
        want *= 2;
    if (grid.head_capacity < want) {
        delete[] grid.heads;
        grid.heads = new (std::nothrow) int[want];
        grid.head_capacity = grid.heads ? want : 0;
    }
    if (grid.next_capacity < n) {
        delete[] grid.next;
        grid.next = new (std::nothrow) int[n];
        grid.next_capacity = grid.next ? n : 0;
    }
    if (!grid.heads || !grid.next)
        return 1;
    grid.mask = (unsigned)want - 1;
    memset(grid.heads, 0xff, sizeof(int) * (size_t)want);
    return 0;
}

bool agree3(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz <= MESH_MERGE_TOLERANCE;
}

// What decides whether an input corner may share a merged vertex.
struct MergeTest {
    bool normals;
    bool texcoords;
    bool matches(const MeshVertex& merged, const MeshVertex& corner) const
    {
        if (!agree3(merged.position, corner.position))
            return false;
        if (normals && !agree3(merged.normal, corner.normal))
            return false;
        return !texcoords || (merged.uv[0] == corner.uv[0] && merged.uv[1] == corner.uv[1]);
    }
};

// The lowest-numbered merged vertex that the corner may share, or -1.
int grid_find(const MeshVertex* merged, const MeshVertex& corner, const MergeTest& test)
{
    int best = -1;
    grid_visit(corner.position, [&](int j) {
        if ((best < 0 || j < best) && test.matches(merged[j], corner))
            best = j;
    });
    return best;
}

void grid_insert(const float* position, int index)
{
    const unsigned b = grid_bucket(grid_cell(position[0]), grid_cell(position[1]), grid_cell(position[2]));
    grid.next[index] = grid.heads[b];
    grid.heads[b] = index;
}

// Merges n corners into merged / indices. Returns the merged count, or -1 when more vertices
// than 16-bit indices reach would be needed (or the grid could not be made).
int merge_corners(const MeshVertex* corners, int n, const MergeTest& test, MeshVertex* merged, uint16_t* indices)
{
    if (grid_reset(n) != 0)
        return -1;
    int count = 0;
    for (int i = 0; i < n; i++) {
        int j = grid_find(merged, corners[i], test);
        if (j < 0) {
            if (count >= MESH_MAX_VERTICES)
                return -1;
            j = count++;
            merged[j] = corners[i];
            grid_insert(merged[j].position, j);
        }
        indices[i] = (uint16_t)j;
    }
    return count;
}

void empty_mesh(MeshBuffer* mesh)
{
    mesh->unique_count = 0;
    mesh->upload(nullptr, sizeof(TexturedVertex), 0, nullptr, 0, false);
}

int build_general(MeshBuffer* mesh, const MeshVertex* vertices, int triangles, int flags)
{
    const int n = 3 * triangles;
    mesh->unique_count = 0;
    delete[] mesh->build_source;
    delete[] mesh->build_indices;
    delete[] mesh->build_vertices;
    mesh->build_source = new (std::nothrow) MeshVertex[n ? n : 1];
    mesh->build_indices = new (std::nothrow) uint16_t[n ? n : 1];
    mesh->build_vertices = new (std::nothrow) TexturedVertex[n ? n : 1];
    if (!mesh->build_source || !mesh->build_indices || !mesh->build_vertices) {
        fputs("Unable to allocate memory for mesh\n", stderr);
        empty_mesh(mesh);
        return 1;
    }
    const MergeTest test = {(flags & MESH_MERGE_NORMALS) != 0, (flags & MESH_MERGE_TEXCOORDS) != 0};
    const int merged = merge_corners(vertices, n, test, mesh->build_source, mesh->build_indices);
    if (merged < 0) {
        fprintf(stderr, "Refused mesh of %d triangles: more than %d vertices\n", triangles, MESH_MAX_VERTICES);
        empty_mesh(mesh);
        return 1;
    }
    mesh->unique_count = merged;
    compute_tangents(merged, mesh->build_source, n, mesh->build_indices, mesh->build_vertices);
    return mesh->upload(mesh->build_vertices, sizeof(TexturedVertex), merged, mesh->build_indices, n, true);
}

// How many edges run the other way, and the output vertices (3s + m) of the last one's ends.
struct EdgeMatch {
    int count;
    int corner_b;
    int corner_a;
};

// Edges of other triangles that run from welded b to welded a.
EdgeMatch find_opposite_edges(const int* weld, int triangles, int t, int b, int a)
{
    static const int from[3] = {0, 1, 2}, to[3] = {1, 2, 0};
    EdgeMatch m = {0, 0, 0};
    for (int s = 0; s < triangles; s++) {
        if (s == t)
            continue;
        for (int e = 0; e < 3; e++)
            if (weld[3 * s + from[e]] == b && weld[3 * s + to[e]] == a) {
                m.count++;
                m.corner_b = 3 * s + from[e];
                m.corner_a = 3 * s + to[e];
            }
    }
    return m;
}

struct ShadowScratch {
    int* weld;
    float (*welded)[3];
    PlainVertex* vertices;
    uint16_t* indices;
    void free_all()
    {
        delete[] weld;
        delete[] welded;
        delete[] vertices;
        delete[] indices;
    }
};

int build_shadow_volume(MeshBuffer* mesh, const MeshVertex* vertices, int triangles)
{
    const int n = 3 * triangles;
    mesh->unique_count = 0;
    if (triangles > MESH_MAX_SHADOW_TRIANGLES) {
        fprintf(stderr, "Refused shadow volume of %d triangles: more than %d\n", triangles, MESH_MAX_SHADOW_TRIANGLES);
        mesh->upload(nullptr, sizeof(PlainVertex), 0, nullptr, 0, false);
        return 1;
    }
    const int expected = 12 * triangles;
    ShadowScratch w = {new (std::nothrow) int[n ? n : 1], new (std::nothrow) float[n ? n : 1][3],
                       new (std::nothrow) PlainVertex[n ? n : 1], new (std::nothrow) uint16_t[expected ? expected : 1]};
    if (!w.weld || !w.welded || !w.vertices || !w.indices || grid_reset(n) != 0) {
        fputs("Unable to allocate memory for mesh\n", stderr);
        w.free_all();
        mesh->upload(nullptr, sizeof(PlainVertex), 0, nullptr, 0, false);
        return 1;
    }
    // The weld: the first earlier welded position that agrees, found through the grid.
    int welded = 0;
    for (int i = 0; i < n; i++) {
        const float* p = vertices[i].position;
        int best = -1;
        grid_visit(p, [&](int j) {
            if ((best < 0 || j < best) && agree3(w.welded[j], p))
                best = j;
        });
        if (best < 0) {
            best = welded++;
            memcpy(w.welded[best], p, sizeof w.welded[best]);
            grid_insert(w.welded[best], best);
        }
        w.weld[i] = best;
    }
    for (int t = 0; t < triangles; t++) {
        const float* q0 = w.welded[w.weld[3 * t]];
        const float* q1 = w.welded[w.weld[3 * t + 1]];
        const float* q2 = w.welded[w.weld[3 * t + 2]];
        float e[3] = {q2[0] - q0[0], q2[1] - q0[1], q2[2] - q0[2]};
        const float len = sqrtf(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        if (len != 0.0f)
            for (float& c : e)
                c /= len;
        const float d[3] = {q1[0] - q0[0], q1[1] - q0[1], q1[2] - q0[2]};
        const float f[3] = {d[1] * e[2] - d[2] * e[1], d[2] * e[0] - d[0] * e[2], d[0] * e[1] - d[1] * e[0]};
        const float* q[3] = {q0, q1, q2};
        for (int k = 0; k < 3; k++) {
            memcpy(w.vertices[3 * t + k].position, q[k], 3 * sizeof(float));
            memcpy(w.vertices[3 * t + k].normal, f, sizeof f);
        }
    }
    int written = 0;
    for (int i = 0; i < n; i++)
        w.indices[written++] = (uint16_t)i;
    for (int t = 0; t < triangles; t++)
        for (int k = 0; k < 3; k++) {
            const int j = (k + 2) % 3;
            const unsigned a = (unsigned)w.weld[3 * t + j], b = (unsigned)w.weld[3 * t + k];
            if (!(b < a))
                continue;
            const EdgeMatch m = find_opposite_edges(w.weld, triangles, t, (int)b, (int)a);
            // Anything but one opposite edge (an open edge, a neighbour wound the same way, three
            // faces on one edge) gets no quad; a closed, consistently wound mesh has none of these.
            if (m.count != 1 || written + 6 > expected) {
                fputs("Bug: create elementbuffer\n", stderr);
                continue;
            }
            const uint16_t quad[6] = {(uint16_t)(3 * t + k), (uint16_t)(3 * t + j), (uint16_t)m.corner_a,
                                      (uint16_t)m.corner_a,  (uint16_t)m.corner_b,  (uint16_t)(3 * t + k)};
            memcpy(&w.indices[written], quad, sizeof quad);
            written += 6;
        }
    if (written != expected)
        fprintf(stderr, "Bug: 2 create elementbuffer %i != %i\n", written, expected);
    const int result = mesh->upload(w.vertices, sizeof(PlainVertex), n, w.indices, written, false);
    w.free_all();
    return result;
}

}  // namespace

int build_mesh(MeshBuffer* mesh, const MeshVertex* vertices, int stride, int triangles, int flags)
{
    if (!mesh || stride != (int)sizeof(MeshVertex) || triangles < 0 || triangles > INT32_MAX / 12 ||
        (triangles > 0 && !vertices)) {
        fprintf(stderr, "Bug: build_mesh of %d triangles of %d bytes\n", triangles, stride);
        if (mesh)
            empty_mesh(mesh);
        return 1;
    }
    if (flags == MESH_SHADOW_VOLUME)
        return build_shadow_volume(mesh, vertices, triangles);
    return build_general(mesh, vertices, triangles, flags);
}

int rebuild_mesh(MeshBuffer* mesh, const MeshVertex* vertices, int flags)
{
    if (!mesh || !vertices || mesh->unique_count <= 0 || mesh->index_count <= 0 || !mesh->build_source ||
        !mesh->build_indices || !mesh->build_vertices)
        return 1;
    const int n = mesh->index_count;
    const MergeTest test = {false, (flags & MESH_MERGE_TEXCOORDS) != 0};
    const int merged = merge_corners(vertices, n, test, mesh->build_source, mesh->build_indices);
    if (merged < 0) {
        fprintf(stderr, "Refused mesh of %d triangles: more than %d vertices\n", n / 3, MESH_MAX_VERTICES);
        empty_mesh(mesh);
        return 1;
    }
    mesh->unique_count = merged;
    compute_tangents(merged, mesh->build_source, n, mesh->build_indices, mesh->build_vertices);
    return mesh->upload(mesh->build_vertices, sizeof(TexturedVertex), merged, mesh->build_indices, n, true);
}

void build_mesh_pair(MeshPair* pair, const MeshVertex* vertices, int stride, int triangles, int flags)
{
    build_mesh(&pair->mesh, vertices, stride, triangles, flags);
    build_mesh(&pair->shadow_volume, vertices, stride, triangles, (flags & 128) | MESH_SHADOW_VOLUME);
}

void compute_tangents(int vertex_count, const MeshVertex* vertices, int index_count, const uint16_t* indices,
                      TexturedVertex* out)
{
    for (int k = 0; k < vertex_count; k++)
        memset(out[k].tangent, 0, sizeof out[k].tangent);
    for (int t = 0; t + 2 < index_count; t += 3) {
        const int ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
        if (ia >= vertex_count || ib >= vertex_count || ic >= vertex_count)
            continue;
        const MeshVertex &a = vertices[ia], &b = vertices[ib], &c = vertices[ic];
        const float s1 = b.uv[0] - a.uv[0], s2 = c.uv[0] - a.uv[0];
        const float t1 = b.uv[1] - a.uv[1], t2 = c.uv[1] - a.uv[1];
        const float det = s1 * t2 - s2 * t1;
        // Collinear texture coordinates give no direction; the division would make infinities.
        if (det == 0.0f)
            continue;
        const float r = 1.0f / det;
        float tangent[3];
        for (int i = 0; i < 3; i++)
            tangent[i] = ((b.position[i] - a.position[i]) * t2 - (c.position[i] - a.position[i]) * t1) * r;
        if (!std::isfinite(tangent[0]) || !std::isfinite(tangent[1]) || !std::isfinite(tangent[2]))
            continue;
        for (int i = 0; i < 3; i++) {
            out[ia].tangent[i] += tangent[i];
            out[ib].tangent[i] += tangent[i];
            out[ic].tangent[i] += tangent[i];
        }
    }
    for (int k = 0; k < vertex_count; k++) {
        memcpy(&out[k], &vertices[k], sizeof(MeshVertex));
        const float* n = vertices[k].normal;
        float* s = out[k].tangent;
        const float d = n[0] * s[0] + n[1] * s[1] + n[2] * s[2];
        for (int i = 0; i < 3; i++)
            s[i] -= n[i] * d;
        const float len = sqrtf(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        if (len > 0.0f)
            for (int i = 0; i < 3; i++)
                s[i] /= len;
        else
            memset(s, 0, 3 * sizeof(float));
    }
}
