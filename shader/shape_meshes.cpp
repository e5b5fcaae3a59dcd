// The unit shapes the shader renderers draw every primitive with, built once
// at start-up: spheres, boxes and capsules, the four joint hemispheres, the
// sky dome, and the polar-mapped twins of spheres and joints.
#include "shader/mesh_build.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

static const float kPi = 3.1415927f;
static const float kTwoPi = 6.2831855f;
// Passed as the subdivision's last argument for whole spheres; the capsule passes its top and
// bottom points in that place instead.
static const float kOrigin[3] = {0, 0, 0};

// The four detail levels built: entry d of an array holds subdivision depth d.
#define FIRST_DEPTH 1
// The loops run from FIRST_DEPTH to LAST_DEPTH, so entry 0 of each per-depth array is never
// written by these builders.
#define LAST_DEPTH 4
// The sky dome's bands and sectors, and the bands its array is sized for.
#define DOME_BANDS 12
#define DOME_SECTORS 48
// The record array is sized for 13 bands while only DOME_BANDS are written; the mesh takes its
// count from the write cursor.
#define DOME_ARRAY_BANDS 13

// A cleared array of n records; null (after a message) when memory ran out.
static MeshVertex* new_records(int n)
{
    // The trailing () value-initialises the records to zero. The joint base relies on this: its
    // centre corner keeps position (0,0,0), and its normals keep zero x and y.
    MeshVertex* v = new (std::nothrow) MeshVertex[n]();
    if (!v)
        fputs("Unable to allocate memory for mesh\n", stderr);
    return v;
}

// Four to the power e: pow4(0) is 1 and pow4(3) is 64. Each level of subdivision quarters every
// triangle.
static int pow4(int e) { return 1 << (2 * e); }

// Builds the same records twice, once as the drawn surface and once as the shadow volume. count is
// a vertex count and must be a multiple of 3, since count / 3 triangles are passed.
static void build_pair(MeshPair* pair, MeshVertex* v, int count, int surface_flags, int shadow_flags)
{
    build_mesh(&pair->mesh, v, sizeof(MeshVertex), count / 3, surface_flags);
    build_mesh(&pair->shadow_volume, v, sizeof(MeshVertex), count / 3, shadow_flags);
}

void build_sphere_meshes(RenderShader* r)
{
    for (int d = FIRST_DEPTH; d <= LAST_DEPTH; d++) {
        // Eight octahedron faces of three vertices each, times four per extra depth: d = 1 gives
        // 24 and d = 4 gives 24 × 64 = 1536.
        const int count = 24 * pow4(d - 1);
        MeshVertex* v = new_records(count);
        // Levels built before a failed allocation stay; this level and all deeper ones are left
        // unbuilt.
        if (!v)
            return;
        MeshVertex* cursor = v;
        for (int f = 0; f < 8; f++)
            mesh_subdivide_sphere_triangle(&cursor, octahedron_corner(f, 0), octahedron_corner(f, 1),
                                           octahedron_corner(f, 2), d, kOrigin);
        spherical_texcoords(v, v + count);
        fix_texcoord_seams(v, v + count);
        build_pair(&r->sphere_meshes[d], v, count, MESH_MERGE_TEXCOORDS, MESH_SHADOW_VOLUME);
        // Overwrites the spherical coordinates in place, so the plain sphere pair must already be
        // built. The polar twin then shares the same positions.
        polar_texcoords(v, v + count);
        build_pair(&r->curved_meshes[CURVED_POLAR_SPHERE][d], v, count, MESH_MERGE_TEXCOORDS, MESH_SHADOW_VOLUME);
        delete[] v;
    }
}

// One face of the box atlas: normal, then corners A, B, C, D as position and u, v.
struct BoxFace {
    float normal[3];
    // Each corner is x, y, z, u, v. The ±z and ±y faces take u 0 to 0.8 in bands of v 0.25; the ±x
    // faces are squeezed into u 0.8 to 1 with v bands of 0.2.
    float corner[4][5];
};

static const BoxFace box_faces[6] = {
    {{0, 0, 1}, {{-1, -1, 1, 0, 0}, {1, -1, 1, 0.8f, 0}, {1, 1, 1, 0.8f, 0.25f}, {-1, 1, 1, 0, 0.25f}}},
    {{0, 0, -1}, {{-1, -1, -1, 0, 0.75f}, {-1, 1, -1, 0, 0.5f}, {1, 1, -1, 0.8f, 0.5f}, {1, -1, -1, 0.8f, 0.75f}}},
    {{0, 1, 0}, {{-1, 1, -1, 0, 0.5f}, {-1, 1, 1, 0, 0.25f}, {1, 1, 1, 0.8f, 0.25f}, {1, 1, -1, 0.8f, 0.5f}}},
    {{0, -1, 0}, {{-1, -1, -1, 0, 0.75f}, {1, -1, -1, 0.8f, 0.75f}, {1, -1, 1, 0.8f, 1}, {-1, -1, 1, 0, 1}}},
    {{1, 0, 0}, {{1, -1, -1, 1, 0.2f}, {1, 1, -1, 1, 0}, {1, 1, 1, 0.8f, 0}, {1, -1, 1, 0.8f, 0.2f}}},
    {{-1, 0, 0}, {{-1, -1, -1, 0.8f, 0.4f}, {-1, -1, 1, 1, 0.4f}, {-1, 1, 1, 1, 0.2f}, {-1, 1, -1, 0.8f, 0.2f}}},
};

static void set_record(MeshVertex* v, const float* pos_uv, const float* normal)
{
    memcpy(v->position, pos_uv, 3 * sizeof(float));
    memcpy(v->normal, normal, 3 * sizeof(float));
    v->uv[0] = pos_uv[3];
    v->uv[1] = pos_uv[4];
}

// The point (s, t) of a face's first triangle A, B, C: A + s (B - A) + t (C - B), texture alike.
static void face_point(const BoxFace& f, float s, float t, MeshVertex* out)
{
    float p[5];
    for (int i = 0; i < 5; i++)
        p[i] = f.corner[0][i] + s * (f.corner[1][i] - f.corner[0][i]) + t * (f.corner[2][i] - f.corner[1][i]);
    set_record(out, p, f.normal);
}

void build_box_meshes(RenderShader* r)
{
    // Two triangles per face, A B C and C D A, with the same winding the subdivided faces use.
    static const int corner_order[6] = {0, 1, 2, 2, 3, 0};
    // 6 faces × 9 cells × 6 vertices = 324. The coarse box writes only the first 36 of them and is
    // built before the buffer is overwritten.
    MeshVertex* v = new_records(324);
    if (!v)
        return;
    for (int f = 0; f < 6; f++)
        for (int k = 0; k < 6; k++)
            set_record(&v[6 * f + k], box_faces[f].corner[corner_order[k]], box_faces[f].normal);
    build_pair(&r->box_meshes[1], v, 36, MESH_MERGE_NORMALS, MESH_SHADOW_VOLUME);

    // Each face cut 3 x 3; the steps accumulate in single precision, so one grid point's
    // vertices may differ in the last bits, well within the merge tolerance.
    const float step = 0.33333334f;
    MeshVertex* out = v;
    for (const BoxFace& f : box_faces) {
        float t0 = 0.0f;
        for (int row = 0; row < 3; row++, t0 += step) {
            float s0 = 0.0f;
            for (int col = 0; col < 3; col++, s0 += step) {
                const float s1 = s0 + step, t1 = t0 + step;
                // Cell corners in the same A B C / C D A order as corner_order, so both boxes keep
                // one winding.
                const float st[6][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s1, t1}, {s0, t1}, {s0, t0}};
                for (const auto& q : st)
                    face_point(f, q[0], q[1], out++);
            }
        }
    }
    build_pair(&r->box_meshes[2], v, 324, MESH_MERGE_NORMALS, MESH_SHADOW_VOLUME);
    delete[] v;
}

void build_capsule_meshes(RenderShader* r)
{
    static const float top[3] = {0, 0, 1}, bottom[3] = {0, 0, -1};
    for (int d = FIRST_DEPTH; d <= LAST_DEPTH; d++) {
        // Side segments: 4, 8, 16 and 32 for depths 1 to 4. At d = 1, count is 24 + 6 × 4 = 48; at
        // d = 4, it is 1536 + 192 = 1728.
        const int segments = 4 << (d - 1);
        const int count = 24 * pow4(d - 1) + 6 * segments;
        MeshVertex* v = new_records(count);
        if (!v)
            return;
        MeshVertex* cursor = v;
        for (int f = 0; f < 8; f++)
            mesh_subdivide_sphere_triangle(&cursor, octahedron_corner(f, 0), octahedron_corner(f, 1),
                                           octahedron_corner(f, 2), d, f < 4 ? top : bottom);
        const float delta = kTwoPi / (float)segments;
        // a is advanced before its first use, so at d = 1 (delta π/2) the quads start at π, 3π/2,
        // 2π and 5π/2. Together they still cover the whole circle.
        float a = 1.5707964f;
        for (int s = 0; s < segments; s++) {
            a += delta;
            // Two triangles per segment: top a, top a+δ, bottom a+δ, then bottom a+δ, bottom a,
            // top a. The negated sine in y runs the angle clockwise seen from +z.
            const float angles[6] = {a, a + delta, a + delta, a + delta, a, a};
            const float z[6] = {1, 1, -1, -1, -1, 1};
            for (int k = 0; k < 6; k++) {
                MeshVertex* p = cursor++;
                p->position[0] = p->normal[0] = cosf(angles[k]);
                p->position[1] = p->normal[1] = -sinf(angles[k]);
                p->position[2] = z[k];
                p->normal[2] = 0.0f;
            }
        }
        // The texture mapping is computed from final positions over caps and wall alike. u follows
        // elevation: a rim point at z = 1, rho = 1 gives atan2 π/4, so u = 1 − 0.75 = 0.25. v
        // follows the azimuth.
        for (MeshVertex* p = v; p < v + count; p++) {
            const float x = p->position[0], y = p->position[1], zz = p->position[2];
            const float rho = sqrtf(x * x + y * y);
            p->uv[0] = 1.0f - (float)(atan2((double)zz, (double)rho) / kPi + 0.5);
            p->uv[1] = (float)(atan2((double)x, (double)y) * -0.5 / kPi + 0.25);
        }
        fix_texcoord_seams(v, v + count);
        build_pair(&r->capsule_meshes[d], v, count, MESH_MERGE_TEXCOORDS, MESH_SHADOW_VOLUME);
        delete[] v;
    }
}

// The hemisphere's texture mapping of joint shape s.
static void joint_mapping(int shape, MeshVertex* first, MeshVertex* last)
{
    // Shapes 0 and 1 wrap u around the z axis, with shape 1 mirroring u and using −rho. Shapes 2
    // and 3 wrap around the y axis using rho_xz. The default case takes shape 3 and any other
    // value.
    for (MeshVertex* p = first; p < last; p++) {
        const double x = p->position[0], y = p->position[1], z = p->position[2];
        const double rho = sqrtf((float)(x * x + y * y));
        const double rho_xz = sqrtf((float)(x * x + z * z));
        double u, v;
        switch (shape) {
        case 0:
            u = atan2(-x, -y) * -0.5 / kPi + 0.5;
            v = atan2(z, rho) / kPi + 0.5;
            break;
        case 1:
            u = atan2(-x, -y) * 0.5 / kPi + 0.5;
            v = atan2(z, -rho) / kPi + 0.5;
            break;
        case 2:
            u = atan2(z, -x) / kTwoPi + 0.25;
            v = atan2(y, rho_xz) / kPi + 0.5;
            break;
        default:
            u = 0.25 - atan2(z, -x) / kTwoPi;
            v = atan2(-y, rho_xz) / kPi + 0.5;
            break;
        }
        p->uv[0] = (float)u;
        p->uv[1] = (float)v;
    }
}

// The base disc's texture coordinates of joint shape s at a rim corner of angle theta.
static void joint_base_uv(int shape, const MeshVertex* p, float theta, float uv[2])
{
    const double x = p->position[0], y = p->position[1], z = p->position[2];
    if (shape == 2) {
        uv[0] = (float)(0.15 - atan2(z, -x) / 7.853982);
        uv[1] = (float)(atan2(y, 0.5) / kPi + 0.5);
    } else if (shape == 3) {
        // Shape 3 maps the disc's rim onto a circle of radius 0.5 around (0.5, 0.5); shapes other
        // than 2 and 3 put every base corner at the texture centre.
        uv[0] = 0.5f + 0.5f * cosf(theta);
        uv[1] = 0.5f + 0.5f * sinf(theta);
    } else {
        uv[0] = uv[1] = 0.5f;
    }
}

static void build_joint_meshes(RenderShader* r, int shape)
{
    for (int d = FIRST_DEPTH; d <= LAST_DEPTH; d++) {
        const int base = 4 << (d - 1);
        // A hemisphere is half the sphere's 24 × 4^(d−1) vertices. At d = 1, count is 12 + 3 × 4 =
        // 24.
        const int hemisphere = 12 * pow4(d - 1);
        const int count = hemisphere + 3 * base;
        MeshVertex* v = new_records(count);
        if (!v)
            return;
        MeshVertex* cursor = v;
        add_hemisphere(&cursor, d);
        // Only the hemisphere records, v up to the cursor, are mapped here; the base disc gets its
        // coordinates below.
        joint_mapping(shape, v, cursor);
        // Seams are fixed only where u is an azimuth around z, that is for shapes 0 and 1.
        if (shape < 2)
            fix_texcoord_seams(v, cursor);
        const float delta = kTwoPi / (float)base;
        float angle = 0.0f;
        for (int k = 0; k < base; k++) {
            const float t1 = angle + delta;
            angle = t1;
            const float t2 = t1 + delta;
            const float rim[2] = {t1, t2};
            // Corners 0 and 1 sit on the rim at t1 and t2. Corner 2 keeps its cleared position,
            // the disc centre, and every normal is (0, 0, −1).
            for (int c = 0; c < 3; c++) {
                MeshVertex* p = cursor++;
                if (c < 2) {
                    p->position[0] = cosf(rim[c]);
                    p->position[1] = -sinf(rim[c]);
                }
                p->position[2] = 0.0f;
                p->normal[2] = -1.0f;
                if (c < 2)
                    joint_base_uv(shape, p, rim[c], p->uv);
                else
                    p->uv[0] = p->uv[1] = 0.5f;
            }
        }
        // The polar pass then overwrites every texture coordinate, base included, so the joint
        // pair must be built first.
        build_pair(&r->curved_meshes[CURVED_JOINT + shape][d], v, count, MESH_MERGE_TEXCOORDS, MESH_SHADOW_VOLUME);
        polar_texcoords(v, v + count);
        build_pair(&r->curved_meshes[CURVED_POLAR_JOINT + shape][d], v, count, MESH_MERGE_TEXCOORDS,
                   MESH_SHADOW_VOLUME);
        delete[] v;
    }
}

void build_joint_meshes_0(RenderShader* r) { build_joint_meshes(r, 0); }

void build_joint_meshes_1(RenderShader* r) { build_joint_meshes(r, 1); }

void build_joint_meshes_2(RenderShader* r) { build_joint_meshes(r, 2); }

void build_joint_meshes_3(RenderShader* r) { build_joint_meshes(r, 3); }

void build_dome_mesh(RenderShader* r)
{
    // 48 sectors of beta make the full circle. 12 bands of alpha climb to about 2.9 radians, past
    // π/2, so the dome continues over the top.
    const float alpha = 0.24166098f, beta = 0.1308997f;
    MeshVertex* v = new_records(DOME_ARRAY_BANDS * DOME_SECTORS * 6);
    if (!v)
        return;
    MeshVertex* out = v;
    // Past the top the bands run back down the far side, facing inward: a two-sided dome.
    for (int i = 0; i < DOME_BANDS; i++)
        for (int j = 0; j < DOME_SECTORS; j++) {
            const float p0 = (float)i * alpha, p1 = (float)(i + 1) * alpha;
            const float l0 = (float)j * beta, l1 = (float)(j + 1) * beta;
            const float corners[6][2] = {{p0, l0}, {p0, l1}, {p1, l1}, {p1, l1}, {p1, l0}, {p0, l0}};
            for (const auto& c : corners) {
                MeshVertex* p = out++;
                // A unit-sphere point at elevation c[0] and azimuth c[1]; the normal equals the
                // position.
                p->position[0] = p->normal[0] = cosf(c[0]) * cosf(c[1]);
                p->position[1] = p->normal[1] = cosf(c[0]) * sinf(c[1]);
                p->position[2] = p->normal[2] = sinf(c[0]);
            }
        }
    // 12 × 48 × 6 = 3456 records, fewer than the 3744 allocated.
    const int count = (int)(out - v);
    dome_texcoords(v, out);
    fix_texcoord_seams(v, out);
    // Only the SKY_DOME_LEVEL entry of the dome array is filled, with raw surface and shadow flag
    // values.
    build_pair(&r->curved_meshes[CURVED_DOME][SKY_DOME_LEVEL], v, count, 130, 160);
    delete[] v;
}

void build_shape_meshes(RenderShader* r)
{
    // Each builder stands alone; one that runs out of memory returns, and the following builders
    // still run.
    build_sphere_meshes(r);
    build_box_meshes(r);
    build_capsule_meshes(r);
    build_joint_meshes_0(r);
    build_joint_meshes_1(r);
    build_joint_meshes_2(r);
    build_joint_meshes_3(r);
    build_dome_mesh(r);
}
