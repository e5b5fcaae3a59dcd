/*
 * Generates texture coordinates for the vertices of swept tubes. A table of contexts pairs a begin
 * step, a vertex step and a normal step, and the global mode picks one row; mode values past the
 * table fall back to row 0, which yields no coordinates. For each segment the caller runs begin
 * first. It then runs the normal step before each vertex, so that the normal modes read the normal
 * just saved. Within a segment the previous u and v carry over so wrapping coordinates stay
 * continuous, and the path-length modes carry v from segment to segment. Each context also owns a
 * unit circle rebuilt on demand.
 */
#include "custom/tube_sweep.h"

#include <cmath>
#include <cstring>

#include "custom/tube_local.h"

// Held in 0..255 by set_texgen_mode; values at or past TEXGEN_CONTEXTS are read as row 0.
static int texgen_mode = 0;

// Path-length segments: v runs along the tube from 0 on the first segment, carried from one
// extrusion to the next until a first segment starts it again.
static void begin_path_length(TexgenContext* c, int end_index, double length)
{
    // Example with lengths 2 then 3: the call with end_index 2 gives segment 1, sets length 2 and
    // resets the total to 0; the call with end_index 3 adds the 2 to make the total 2 and sets
    // length 3, so that segment spans v from 2 to 5.
    c->segment_number = end_index - 1;
    c->accumulated_length += c->segment_length;
    c->segment_length = length;
    if (c->segment_number <= 1)
        c->accumulated_length = 0.0;
    // Clearing this makes the first vertex of the new segment skip unwrap, so no wrap carries over
    // between segments.
    c->have_previous = 0;
}

// Sphere modes take v from the angle, so the running length is neither read nor advanced here.
static void begin_fixed(TexgenContext* c, int end_index, double length)
{
    c->segment_number = end_index - 1;
    c->segment_length = length;
    c->have_previous = 0;
}

static void begin_nothing(TexgenContext*, int, double) {}

static void normal_nothing(TexgenContext*, const double*) {}

static void normal_save(TexgenContext* c, const double n[3]) { memcpy(c->saved_normal, n, sizeof c->saved_normal); }

// End 1 is the segment's start, at the running total; any other end is its far end, at total plus
// the segment's length.
static double path_v(const TexgenContext* c, int end)
{
    return end == 1 ? c->accumulated_length : c->accumulated_length + c->segment_length;
}

// Keeps a wrapping coordinate on the side of the previous one within the segment.
static double unwrap(double value, double previous, int have_previous)
{
    // Example: previous 0.95 and value 0.02 differ by 0.93, more than 0.6, so 1.02 is returned and
    // the texture does not run back across the seam.
    if (have_previous) {
        if (previous - value > 0.6)
            return value + 1.0;
        if (previous - value < -0.6)
            return value - 1.0;
    }
    return value;
}

static double cylinder_u(TexgenContext* c, double x, double y)
{
    // atan2(x, y) lies in -pi..pi, so u lies in 0..1; (0, 1) gives 0.5 and (1, 0) gives 0.75.
    double u = 0.5 + atan2(x, y) / (2.0 * M_PI);
    u = unwrap(u, c->previous_u, c->have_previous);
    c->previous_u = u;
    c->have_previous = 1;
    return u;
}

static void sphere_uv(TexgenContext* c, double x, double y, double z, double uv[2])
{
    double u = 0.5 + atan2(x, y) / (2.0 * M_PI);
    // A normal a hair's breadth over unit length must not make the coordinate NaN.
    const double zc = z > 1.0 ? 1.0 : z < -1.0 ? -1.0 : z;
    // z = 1 gives v = 1, z = 0 gives 0.5 and z = -1 gives 0.
    double v = 1.0 - acos(zc) / M_PI;
    // u and v are unwrapped against the same have_previous flag, so both start fresh together
    // after begin.
    u = unwrap(u, c->previous_u, c->have_previous);
    v = unwrap(v, c->previous_v, c->have_previous);
    c->previous_u = u;
    c->previous_v = v;
    c->have_previous = 1;
    uv[0] = u;
    uv[1] = v;
}

// Scales a copy of the point to unit length so the clamped acos in sphere_uv sees a direction, not
// a position.
static void sphere_of_unit(TexgenContext* c, double x, double y, double z, double uv[2])
{
    double p[3] = {x, y, z};
    tv_unit(p);
    sphere_uv(c, p[0], p[1], p[2], uv);
}

// Returning 0 tells texgen_vertex to leave the vertex's coordinates untouched.
static int vertex_nothing(TexgenContext*, const double*, int, int, double*) { return 0; }

static int vertex_flat_x(TexgenContext* c, const double v[3], int, int end, double uv[2])
{
    uv[0] = v[0];
    uv[1] = path_v(c, end);
    return 1;
}

// Reads the normal that normal_save stored just before, so the vertex position is ignored.
static int vertex_normal_x(TexgenContext* c, const double*, int, int end, double uv[2])
{
    uv[0] = c->saved_normal[0];
    uv[1] = path_v(c, end);
    return 1;
}

static int vertex_cylinder(TexgenContext* c, const double v[3], int, int end, double uv[2])
{
    uv[0] = cylinder_u(c, v[0], v[1]);
    uv[1] = path_v(c, end);
    return 1;
}

static int vertex_normal_cylinder(TexgenContext* c, const double*, int, int end, double uv[2])
{
    uv[0] = cylinder_u(c, c->saved_normal[0], c->saved_normal[1]);
    uv[1] = path_v(c, end);
    return 1;
}

static int vertex_sphere(TexgenContext* c, const double v[3], int, int, double uv[2])
{
    sphere_of_unit(c, v[0], v[1], v[2], uv);
    return 1;
}

static int vertex_normal_sphere(TexgenContext* c, const double*, int, int, double uv[2])
{
    sphere_uv(c, c->saved_normal[0], c->saved_normal[1], c->saved_normal[2], uv);
    return 1;
}

// The contour-based modes read the contour of the extrusion running in this context.
static bool contour_ok(const TexgenContext* c, int j) { return c->contour && j >= 0 && j < c->ncp; }

// j must index a row below ncp of whichever array is read; a null array or an index out of range
// yields no coordinates.
static bool contour_normal_ok(const TexgenContext* c, int j) { return c->contour_normals && j >= 0 && j < c->ncp; }

static int vertex_contour_x(TexgenContext* c, const double*, int j, int end, double uv[2])
{
    if (!contour_ok(c, j))
        return 0;
    uv[0] = c->contour[j][0];
    uv[1] = path_v(c, end);
    return 1;
}

static int vertex_contour_normal_x(TexgenContext* c, const double*, int j, int end, double uv[2])
{
    if (!contour_normal_ok(c, j))
        return 0;
    uv[0] = c->contour_normals[j][0];
    uv[1] = path_v(c, end);
    return 1;
}

static int vertex_contour_cylinder(TexgenContext* c, const double*, int j, int end, double uv[2])
{
    if (!contour_ok(c, j))
        return 0;
    uv[0] = cylinder_u(c, c->contour[j][0], c->contour[j][1]);
    uv[1] = path_v(c, end);
    return 1;
}

static int vertex_contour_normal_cylinder(TexgenContext* c, const double*, int j, int end, double uv[2])
{
    if (!contour_normal_ok(c, j))
        return 0;
    uv[0] = cylinder_u(c, c->contour_normals[j][0], c->contour_normals[j][1]);
    uv[1] = path_v(c, end);
    return 1;
}

static int vertex_contour_sphere(TexgenContext* c, const double v[3], int j, int, double uv[2])
{
    if (!contour_ok(c, j))
        return 0;
    // The contour supplies x and y while the vertex supplies z, and the three are normalised
    // together.
    sphere_of_unit(c, c->contour[j][0], c->contour[j][1], v[2], uv);
    return 1;
}

static int vertex_contour_normal_sphere(TexgenContext* c, const double*, int j, int, double uv[2])
{
    if (!contour_normal_ok(c, j))
        return 0;
    // z is 0, so v is always 0.5 before unwrapping and only u varies around the contour.
    sphere_uv(c, c->contour_normals[j][0], c->contour_normals[j][1], 0.0, uv);
    return 1;
}

// The values follow TexgenContext's field order after the three step functions, so the macro must
// change with the struct; all state starts at zero or null.
#define TEXGEN_ROW(begin, vertex, normal)                                                                              \
    {                                                                                                                  \
        begin, vertex, normal, 0, 0, 0.0, 0.0, 0.0, 0.0, {0.0, 0.0, 0.0}, 0, nullptr, nullptr, nullptr, 0, {}, nullptr \
    }

TexgenContext texgen_contexts[TEXGEN_CONTEXTS] = {
    TEXGEN_ROW(begin_nothing, vertex_nothing, normal_nothing),
    TEXGEN_ROW(begin_path_length, vertex_flat_x, normal_nothing),
    TEXGEN_ROW(begin_path_length, vertex_normal_x, normal_save),
    TEXGEN_ROW(begin_path_length, vertex_cylinder, normal_nothing),
    TEXGEN_ROW(begin_path_length, vertex_normal_cylinder, normal_save),
    TEXGEN_ROW(begin_fixed, vertex_sphere, normal_nothing),
    TEXGEN_ROW(begin_fixed, vertex_normal_sphere, normal_save),
    TEXGEN_ROW(begin_path_length, vertex_contour_x, normal_nothing),
    TEXGEN_ROW(begin_path_length, vertex_contour_normal_x, normal_nothing),
    TEXGEN_ROW(begin_path_length, vertex_contour_cylinder, normal_nothing),
    TEXGEN_ROW(begin_path_length, vertex_contour_normal_cylinder, normal_nothing),
    TEXGEN_ROW(begin_fixed, vertex_contour_sphere, normal_nothing),
    TEXGEN_ROW(begin_fixed, vertex_contour_normal_sphere, normal_nothing),
};

// Only the low byte is kept, so 0x105 selects mode 5.
void set_texgen_mode(int mode) { texgen_mode = mode & 0xFF; }

int get_texgen_mode() { return texgen_mode; }

// Out-of-range modes map to row 0, whose steps do nothing.
TexgenContext* current_texgen_context() { return &texgen_contexts[texgen_mode < TEXGEN_CONTEXTS ? texgen_mode : 0]; }

// Unit-circle points by repeated rotation from (1, 0).
static void rotate_fill(TexgenContext* c, int n, double cs, double sn)
{
    double x = 1.0, y = 0.0;
    for (int k = 0; k < n; k++) {
        c->circle_store[k][0] = x;
        c->circle_store[k][1] = y;
        const double nx = cs * x - sn * y;
        y = sn * x + cs * y;
        x = nx;
    }
    c->circle_sides = n;
    // The circle points into the context's own store, so it stays valid for as long as the context
    // does.
    c->circle = c->circle_store;
}

void build_default_circle(TexgenContext* c)
{
    if (c)
        rotate_fill(c, TEXGEN_CIRCLE_POINTS, 0.9510565162951535, 0.3090169943749474);
}

void set_circle_sides(TexgenContext* c, int n)
{
    // Counts outside 0..TEXGEN_CIRCLE_POINTS and the count already built are ignored, so repeated
    // calls do not rebuild the circle.
    if (!c || n < 0 || n > TEXGEN_CIRCLE_POINTS || n == c->circle_sides)
        return;
    // Example n = 4: t is pi/2, giving about (1,0), (0,1), (-1,0), (0,-1).
    const double t = n > 0 ? 2.0 * M_PI / n : 0.0;
    rotate_fill(c, n, cos(t), sin(t));
}

int texgen_vertex(TexgenContext* c, const double v[3], int contour_index, int end, TubeVertex* out, double uv[2])
{
    double pair[2];
    // Returns 0 with neither output written when there is no context or the mode's vertex step
    // yields nothing.
    if (!c || !c->vertex(c, v, contour_index, end, pair))
        return 0;
    if (out) {
        // TubeVertex takes floats, so the coordinates are narrowed here, while `uv` receives the
        // full doubles.
        out->u = (float)pair[0];
        out->v = (float)pair[1];
    }
    if (uv) {
        uv[0] = pair[0];
        uv[1] = pair[1];
    }
    return 1;
}
