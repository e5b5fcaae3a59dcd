#ifndef CUSTOM_TUBE_SWEEP_H
#define CUSTOM_TUBE_SWEEP_H

// Tubes swept along a path (hair strands): a closed 2-D contour carried along
// a polyline, each segment cut at both ends by the plane bisecting the path's
// angle there, both ends closed by flat caps. All geometry in doubles.
// extrude_tube_mesh writes the triangles into an array and needs no GL;
// render/tube.h draws the same sweep at once. Both share the 13
// texture-coordinate contexts; main thread only.

// Degeneracy tolerance of every test of the sweep.
#define TUBE_TOLERANCE 2e-6
// Texture-coordinate modes 0..12, one context each.
#define TEXGEN_CONTEXTS 13
// The circle store of a context holds this many points.
#define TEXGEN_CIRCLE_POINTS 20
// Contours up to this many points sweep without allocating.
#define TUBE_STACK_CONTOUR 64

// One vertex of an extruded tube mesh: eight packed floats.
struct TubeVertex {
    float pos[3];
    float normal[3];
    float u;
    float v;
};

// How one texture mode makes coordinates, and its running state.
struct TexgenContext {
    /// Starts segment `end_index` - 1 of `length` (clears the wrap state).
    void (*begin_segment)(TexgenContext* c, int end_index, double length);
    /// Coordinates of a ring vertex (segment-local), its contour index and end (1 front, 2 back)
    /// into uv; returns 1 when it made a pair, 0 when this mode makes none.
    int (*vertex)(TexgenContext* c, const double v[3], int contour_index, int end, double uv[2]);
    void (*normal)(TexgenContext* c, const double n[3]);
    int have_previous;
    int segment_number;
    double segment_length;
    double accumulated_length;
    double previous_u;
    double previous_v;
    double saved_normal[3];
    // The last extrusion's arguments in this context: valid only during it.
    int ncp;
    const double (*contour)[2];
    const double (*contour_normals)[2];
    const double* up;
    int circle_sides;
    double circle_store[TEXGEN_CIRCLE_POINTS][2];
    double (*circle)[2];
};

/// The 13 contexts, indexed by texture mode.
extern TexgenContext texgen_contexts[TEXGEN_CONTEXTS];

/// Selects how the tube's texture coordinates are made: value & 0xFF. A value above 12 makes no
/// coordinates (as mode 0).
void set_texgen_mode(int mode);
/// Returns the texture-generation mode last set.
int get_texgen_mode();
/// The current context; mode 0's for a mode above 12.
TexgenContext* current_texgen_context();
/// Fills the context's circle store with 20 points 18 degrees apart, from (1, 0).
void build_default_circle(TexgenContext* c);
/// Refills the circle store with n points (cos 2 pi k / n, sin 2 pi k / n); nothing for a null
/// context, n below 0 or above 20, or n equal to the current count.
void set_circle_sides(TexgenContext* c, int n);
/// Texture coordinates of one vertex into out's u and v (left alone when the mode makes none);
/// returns 1 when a pair was made (uv, when not null, gets it in doubles).
int texgen_vertex(TexgenContext* c, const double v[3], int contour_index, int end, TubeVertex* out, double uv[2]);

// The geometric steps of the sweep.

/// Takes up perpendicular to the path's first non-zero segment; when it lies along it writes
/// "Extrusion: Warning: contour up vector parallel to tubing direction \n" and uses that direction.
void check_up_vector(double up[3], int npoints, const double (*points)[3]);
/// The end index of the first segment from point i long enough against its coordinates' size,
/// stopping at npoints - 1; its length and difference into len and diff. i must be below npoints - 1.
int next_nondegenerate_point(const double (*points)[3], int npoints, int i, double* len, double diff[3]);
/// The unit normal of the plane bisecting the angle P-Q-R; returns 0 (n zero) when both sides are
/// zero, else 1.
int bisector_normal(const double p[3], const double q[3], const double r[3], double n[3]);
/// The rotation (column order, 16 doubles) taking local -z to d and local +y to up's part across d.
void direction_view_matrix(const double d[3], const double up[3], double m[16]);
/// The translation to P times direction_view_matrix(Q - P, up).
void segment_view_matrix(const double p[3], const double q[3], const double up[3], double m[16]);
/// Where line PQ meets the plane through O with normal n; P when the line runs along the plane.
void intersect_line_plane(const double o[3], const double n[3], const double p[3], const double q[3], double out[3]);
/// 1 when P, Q, R lie on one line within the tolerance (or one side is negligible), else 0.
int points_colinear(const double p[3], const double q[3], const double r[3]);

/// The vertex count extrude_tube_mesh writes for a closed contour (last point repeating the first)
/// and a path without degenerate segments: 6 ncp (npoints - 3) + 6 (ncp - 2); 0 for fewer than 4
/// points or 3 contour points.
int tube_mesh_vertex_count(int ncp, int npoints);
/// The same sweep as extrude_tube as a triangle list into out, at most `capacity` records; records
/// it does not reach keep what they held. Returns the records written (0 with a null argument).
int extrude_tube_mesh(int ncp, const double (*contour)[2], const double (*contour_normals)[2], const double up[3],
                      int npoints, const double (*points)[3], const double (*xforms)[2][3], TubeVertex* out,
                      int capacity);

// The sweep shared by the immediate and the mesh extrusion: it computes each
// segment's rings and cut normals and hands them to a sink that draws or
// writes them.

// One segment of the sweep, everything in segment-local coordinates (the tube
// runs from the origin to (0, 0, -length)) except the matrix.
struct TubeSegment {
    double matrix[16];       // local to path coordinates, column order
    double front_normal[3];  // the front cut plane's normal
    double back_normal[3];
    const double (*front)[3];  // ncp points
    const double (*back)[3];
    const double (*normals)[3];  // facet normal per contour point
    int ncp;
    int end_index;  // path index the segment ends at
    double length;
    int front_cap;  // 1 on the first segment
    int back_cap;   // 1 when the segment ends at npoints - 2
};

typedef void (*TubeSegmentSink)(const TubeSegment* s, void* data);

/// Runs the sweep, calling sink once per segment in path order. Returns the number of segments.
int tube_sweep(int ncp, const double (*contour)[2], const double (*contour_normals)[2], const double up[3], int npoints,
               const double (*points)[3], const double (*xforms)[2][3], TubeSegmentSink sink, void* data);

#endif
