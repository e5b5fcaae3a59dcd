// The sphere subdivision all curved shapes are made of, and the texture
// coordinates the shape meshes get from their positions.
#include "shader/mesh_build.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// Single-precision pi, as the texture mappings were made with.
static const float kPi = 3.1415927f;

// The unit octahedron's faces, counter-clockwise from outside; the first four are the upper half.
static const float octahedron[8][3][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
};

// Out-of-range face or corner numbers give face 0's first corner, (1, 0, 0), instead of reading
// past the table.
const float* octahedron_corner(int f, int k)
{
    if (f < 0 || f >= 8 || k < 0 || k >= 3)
        return octahedron[0][0];
    return octahedron[f][k];
}

// The halfway point of a and b, pushed back to unit length: (1, 0, 0) and (0, 1, 0) give (0.5,
// 0.5, 0), length 0.7071, so (0.7071, 0.7071, 0). Opposite corners sum to zero, and the zero scale
// then leaves the zero vector instead of dividing by zero.
static void unit_midpoint(const float* a, const float* b, float out[3])
{
    for (int i = 0; i < 3; i++)
        out[i] = (a[i] + b[i]) * 0.5f;
    const float len = sqrtf(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    const float scale = len != 0.0f ? 1.0f / len : 0.0f;
    for (int i = 0; i < 3; i++)
        out[i] *= scale;
}

void mesh_subdivide_sphere_triangle(MeshVertex** cursor, const float a[3], const float b[3], const float c[3],
                                    int depth, const float offset[3])
{
    // A depth of 0 or less emits one triangle, like depth 1. The normal is the corner without the
    // offset, so it is unit length only when the corner is.
    if (depth <= 1) {
        for (const float* corner : {a, b, c}) {
            MeshVertex* v = (*cursor)++;
            for (int i = 0; i < 3; i++) {
                v->position[i] = corner[i] + offset[i];
                v->normal[i] = corner[i];
            }
        }
        return;
    }
    float ab[3], bc[3], ca[3];
    unit_midpoint(a, b, ab);
    unit_midpoint(b, c, bc);
    unit_midpoint(c, a, ca);
    // The three corner triangles and then the middle one, each in the parent's winding. Depth 3
    // gives 16 triangles, 48 records.
    mesh_subdivide_sphere_triangle(cursor, a, ab, ca, depth - 1, offset);
    mesh_subdivide_sphere_triangle(cursor, ab, b, bc, depth - 1, offset);
    mesh_subdivide_sphere_triangle(cursor, bc, c, ca, depth - 1, offset);
    mesh_subdivide_sphere_triangle(cursor, ca, ab, bc, depth - 1, offset);
}

void add_hemisphere(MeshVertex** cursor, int depth)
{
    static const float origin[3] = {0, 0, 0};
    // Faces 0 to 3 are the ones with the (0, 0, 1) corner. With a zero offset, each position
    // equals its normal. Depth 2 gives 4 x 4 triangles, 48 records.
    for (int f = 0; f < 4; f++)
        mesh_subdivide_sphere_triangle(cursor, octahedron[f][0], octahedron[f][1], octahedron[f][2], depth, origin);
}

void spherical_texcoords(MeshVertex* first, MeshVertex* last)
{
    for (MeshVertex* v = first; v < last; v++) {
        const float x = v->position[0], y = v->position[1], z = v->position[2];
        // u = 0.5 - atan2(-x, -y) / 2pi: (0, -1, z) gives 0.5, and (1, 0, z) gives atan2(-1, -0) =
        // -pi/2, so 0.75. v is the latitude, 0.5 at the equator and 1 at z = 1.
        v->uv[0] = (float)(atan2((double)-x, (double)-y) * -0.5 / kPi + 0.5);
        v->uv[1] = (float)(atan2((double)z, (double)sqrtf(x * x + y * y)) / kPi + 0.5);
    }
}

// The position scaled to unit length; a zero position stays zero.
static void unit_position(const MeshVertex* v, float n[3])
{
    const float len =
        sqrtf(v->position[0] * v->position[0] + v->position[1] * v->position[1] + v->position[2] * v->position[2]);
    for (int i = 0; i < 3; i++)
        n[i] = len != 0.0f ? v->position[i] / len : 0.0f;
}

void polar_texcoords(MeshVertex* first, MeshVertex* last)
{
    for (MeshVertex* v = first; v < last; v++) {
        float n[3];
        unit_position(v, n);
        // The 0.0001 keeps rho off zero at the poles.
        const float rho = sqrtf(n[0] * n[0] + n[1] * n[1] + 0.0001f);
        // The angle from the nearer pole, so both hemispheres land on one disc. At the equator rho
        // is nearly 1 and theta is pi/2, so k is nearly 1 and the point lands on the rim at radius
        // 0.5. At a pole n[0] and n[1] are 0, so the centre.
        const float theta = (float)atan2((double)rho, (double)fabsf(n[2]));
        const float k = 2.0f * theta / (kPi * rho);
        v->uv[0] = 0.5f * n[0] * k + 0.5f;
        v->uv[1] = 0.5f * n[1] * k + 0.5f;
    }
}

void dome_texcoords(MeshVertex* first, MeshVertex* last)
{
    for (MeshVertex* v = first; v < last; v++) {
        float n[3];
        unit_position(v, n);
        // The rim stays at radius 0.5 and the pole goes to the centre. A point at z = 0.5 and
        // horizontal length 0.866 lands at radius 0.5 x 0.866 x 0.5 = 0.217.
        v->uv[0] = 0.5f * n[0] * (1.0f - fabsf(n[2])) + 0.5f;
        v->uv[1] = 0.5f * n[1] * (1.0f - fabsf(n[2])) + 0.5f;
    }
}

void fix_texcoord_seams(MeshVertex* first, MeshVertex* last)
{
    static const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    // Fewer than three trailing records are left untouched. The pairs go in order 01, 02, 12, and
    // each sees earlier changes. For u of 0.95, 0.02, 0.97: pair 01 raises 0.02 to 1.02, and the
    // others then differ by less than 0.5.
    for (MeshVertex* t = first; t + 2 < last; t += 3)
        for (int c = 0; c < 2; c++)
            for (const auto& p : pairs) {
                float& a = t[p[0]].uv[c];
                float& b = t[p[1]].uv[c];
                if (fabsf(a - b) > 0.5f) {
                    if (a > b)
                        b += 1.0f;
                    else
                        a += 1.0f;
                }
            }
}
