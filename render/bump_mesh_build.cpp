#include "render/bump_mesh.h"

#include <cmath>
#include <cstdio>

#include "render/vector3.h"

// The three meshes' texture coordinates, normals and tangent frames. Box and
// capsule positions depend on the body's size and are written at each draw.

static void set3(float* out, const Vector3& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

static Vector3 get3(const float* v) { return Vector3(v[0], v[1], v[2]); }

static Vector3 cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

static float length_squared(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// The array is allocated before the count is set, so a failed build leaves an
// empty mesh rather than a count with nothing behind it.
static bool allocate(BumpMesh* mesh, int count, const char* what)
{
    mesh->free_vertices();
    BumpVertex* v = bump_allocate_vertices(count);
    if (!v) {
        fprintf(stderr, "Unable to allocate memory for %s vertices\n", what);
        return false;
    }
    mesh->vertices = v;
    mesh->vertex_count = count;
    return true;
}

void BumpMesh::compute_tangents()
{
    if (!vertices)
        return;
    for (int i = 0; i < vertex_count; i++) {
        BumpVertex& v = vertices[i];
        Vector3 n = get3(v.normal);
        // Whichever of the two crosses is longer keeps the frame well away from the poles' degeneracy.
        Vector3 a(n.y, -n.x, 0.0f);
        Vector3 b(-n.z, 0.0f, n.x);
        Vector3 t = length_squared(a) > length_squared(b) ? a.normalized() : b.normalized();
        set3(v.tangent, t);
        set3(v.binormal, cross(n, t).normalized());
    }
}

static void sphere_vertex(BumpVertex* v, int ring, int meridian)
{
    float s, c;
    if (ring == 1) {
        s = 0.15643448f;
        c = 0.98768836f;
    } else {
        float theta = (float)ring * 3.1415927f / 20.0f;
        s = sinf(theta);
        c = cosf(theta);
    }
    const float phi = (float)(meridian * 2.0 * M_PI * 0.05);
    Vector3 p(s * sinf(phi), s * cosf(phi), c);
    set3(v->position, p);
    set3(v->normal, p.normalized());
    v->uv[0] = 1.0f - (float)meridian / 20.0f;
    v->uv[1] = 1.0f - (float)ring / 20.0f;
}

bool BumpMesh::build_sphere()
{
    if (!allocate(this, BUMP_SPHERE_VERTICES, "sphere"))
        return false;
    // Strip s runs between rings s + 1 and s, the lower ring of each pair first.
    for (int s = 0; s < 20; s++) {
        for (int i = 0; i <= 20; i++) {
            sphere_vertex(&vertices[42 * s + 2 * i], s + 1, i);
            sphere_vertex(&vertices[42 * s + 2 * i + 1], s, i);
        }
    }
    compute_tangents();
    return true;
}

// The box's corners as signs of the half extents, with the atlas coordinates of
// the box drawn without bump mapping, face by face.
struct BoxCorner {
    signed char sx, sy, sz;
    float u, v;
};

static const BoxCorner box_corners[BUMP_BOX_VERTICES] = {
    {-1, -1, 1, 0, 0},        {1, -1, 1, 0.8f, 0},      {1, 1, 1, 0.8f, 0.25f}, {-1, 1, 1, 0, 0.25f},
    {-1, -1, -1, 0, 0.75f},   {-1, 1, -1, 0, 0.5f},     {1, 1, -1, 0.8f, 0.5f}, {1, -1, -1, 0.8f, 0.75f},
    {-1, 1, -1, 0, 0.5f},     {-1, 1, 1, 0, 0.25f},     {1, 1, 1, 0.8f, 0.25f}, {1, 1, -1, 0.8f, 0.5f},
    {-1, -1, -1, 0, 0.75f},   {1, -1, -1, 0.8f, 0.75f}, {1, -1, 1, 0.8f, 1},    {-1, -1, 1, 0, 1},
    {1, -1, -1, 1, 0.2f},     {1, 1, -1, 1, 0},         {1, 1, 1, 0.8f, 0},     {1, -1, 1, 0.8f, 0.2f},
    {-1, -1, -1, 0.8f, 0.4f}, {-1, -1, 1, 1, 0.4f},     {-1, 1, 1, 1, 0.2f},    {-1, 1, -1, 0.8f, 0.2f},
};

bool BumpMesh::build_box()
{
    static const float normals[6][3] = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
    static const float tangents[6][3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    if (!allocate(this, BUMP_BOX_VERTICES, "box"))
        return false;
    for (int i = 0; i < BUMP_BOX_VERTICES; i++) {
        BumpVertex& v = vertices[i];
        const int face = i / 4;
        v.uv[0] = box_corners[i].u;
        v.uv[1] = box_corners[i].v;
        Vector3 n = get3(normals[face]), t = get3(tangents[face]);
        set3(v.normal, n);
        set3(v.tangent, t);
        // The reverse order of compute_tangents' cross, so the faces keep the atlas's handedness.
        set3(v.binormal, cross(t, n));
    }
    return true;
}

void bump_box_positions(BumpMesh* mesh, const float* extents)
{
    if (!mesh->ready() || mesh->vertex_count != BUMP_BOX_VERTICES)
        return;
    const float hx = extents[0] / 2.0f, hy = extents[1] / 2.0f, hz = extents[2] / 2.0f;
    for (int i = 0; i < BUMP_BOX_VERTICES; i++) {
        float* p = mesh->vertices[i].position;
        p[0] = box_corners[i].sx * hx;
        p[1] = box_corners[i].sy * hy;
        p[2] = box_corners[i].sz * hz;
    }
}

static void capsule_vertex(BumpVertex* v, float nx, float ny, float nz, float u, float k)
{
    v->normal[0] = nx;
    v->normal[1] = ny;
    v->normal[2] = nz;
    v->uv[0] = u;
    v->uv[1] = k / 12.0f;
}

bool BumpMesh::build_capsule(const float tables[RING_TABLES][RING_TABLE_SIZE])
{
    if (!allocate(this, BUMP_CAPSULE_VERTICES, "capped cylinder"))
        return false;
    // The body: the top rim then the bottom rim, around the axis.
    for (int k = 0; k <= 12; k++) {
        const float c = tables[0][k], s = tables[1][k];
        capsule_vertex(&vertices[2 * k], c, s, 0.0f, 0.2f, (float)k);
        capsule_vertex(&vertices[2 * k + 1], c, s, 0.0f, 0.8f, (float)k);
    }
    // The caps, band by band from the rim to the pole; the bottom one mirrored in z.
    for (int b = 0; b < 3; b++) {
        BumpVertex* top = vertices + 26 * (1 + b);
        BumpVertex* bottom = vertices + 26 * (4 + b);
        for (int k = 0; k <= 12; k++) {
            const int e = 13 * b + k;
            const float xa = tables[0][e], ya = tables[1][e], za = tables[2][e];
            const float zb = tables[3][e], xb = tables[4][e], yb = tables[5][e];
            capsule_vertex(&top[2 * k], xb, yb, zb, (float)(b + 1) / 15.0f, (float)k);
            capsule_vertex(&top[2 * k + 1], xa, ya, za, (float)b / 15.0f, (float)k);
            capsule_vertex(&bottom[2 * k], xa, ya, -za, 1.0f - (float)b / 15.0f, (float)k);
            capsule_vertex(&bottom[2 * k + 1], xb, yb, -zb, 1.0f - (float)(b + 1) / 15.0f, (float)k);
        }
    }
    compute_tangents();
    return true;
}

void bump_capsule_positions(BumpMesh* mesh, float radius, float length)
{
    if (!mesh->ready() || mesh->vertex_count != BUMP_CAPSULE_VERTICES)
        return;
    // Every point is the radius along its normal from the centre of its end:
    // the body's pairs alternate top and bottom, strips 1-3 are the top cap, 4-6 the bottom.
    for (int i = 0; i < BUMP_CAPSULE_VERTICES; i++) {
        BumpVertex& v = mesh->vertices[i];
        const int strip = i / 26;
        const bool top = strip == 0 ? (i % 2) == 0 : strip <= 3;
        v.position[0] = radius * v.normal[0];
        v.position[1] = radius * v.normal[1];
        v.position[2] = radius * v.normal[2] + (top ? length : -length) / 2.0f;
    }
}
