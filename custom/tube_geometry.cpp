/*
 * Computes the geometry of sweeping a 2-D contour along a 3-D polyline and drives that sweep
 * segment by segment. tube_sweep records its arguments in the current texture context, makes the
 * up vector perpendicular to the path, then walks the path skipping negligible segments. For each
 * segment it builds a local frame, cuts the contour's prism with the bisecting planes at both ends
 * and hands the rings to the sink. The up vector is reflected through each bisecting plane, so the
 * contour's orientation follows the path around corners.
 */
#include "custom/tube_sweep.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "custom/tube_local.h"

void check_up_vector(double up[3], int npoints, const double (*points)[3])
{
    if (!up || !points || npoints < 2)
        return;
    double d[3];
    tv_sub(points[1], points[0], d);
    // Leading zero-length segments are skipped until one gives a direction.
    for (int i = 1; vec3t_len(d) == 0.0 && i < npoints - 2; i++)
        tv_sub(points[i + 1], points[i], d);
    tv_unit(d);
    // Removes up's component along the unit direction: d = (0, 0, 1), up = (0, 1, 1) gives up =
    // (0, 1, 0). up is not made unit length here.
    const double along = vec3t_dot(up, d);
    for (int k = 0; k < 3; k++)
        up[k] -= along * d[k];
    if (vec3t_len(up) == 0.0) {
        fprintf(stderr, "Extrusion: Warning: contour up vector parallel to tubing direction \n");
        memcpy(up, d, sizeof d);
    }
}

int next_nondegenerate_point(const double (*points)[3], int npoints, int i, double* len, double diff[3])
{
    double l = 0.0, sum[3];
    do {
        tv_sub(points[i + 1], points[i], diff);
        l = vec3t_len(diff);
        for (int k = 0; k < 3; k++)
            sum[k] = points[i + 1][k] + points[i][k];
        i++;
    } while (vec3t_len(sum) * TUBE_TOLERANCE >= l && i < npoints - 1);
    *len = l;
    return i;
}

int bisector_normal(const double p[3], const double q[3], const double r[3], double n[3])
{
    double a[3], b[3];
    tv_sub(q, p, a);
    tv_sub(r, q, b);
    const double la = vec3t_len(a), lb = vec3t_len(b);
    // When one side is negligible against the other, the cut is square to the remaining side.
    if (la <= TUBE_TOLERANCE * lb) {
        if (lb == 0.0) {
            n[0] = n[1] = n[2] = 0.0;
            return 0;
        }
        for (int k = 0; k < 3; k++)
            n[k] = b[k] / lb;
        return 1;
    }
    if (lb <= TUBE_TOLERANCE * la) {
        for (int k = 0; k < 3; k++)
            n[k] = a[k] / la;
        return 1;
    }
    for (int k = 0; k < 3; k++) {
        a[k] /= la;
        b[k] /= lb;
    }
    const double c = vec3t_dot(a, b);
    // A nearly straight or fully folded-back corner gives no stable bisector, so the cut is square
    // to the first side.
    if (c >= 0.999998 || c <= -0.999998) {
        memcpy(n, a, sizeof a);
        return 1;
    }
    for (int k = 0; k < 3; k++)
        n[k] = c * (a[k] + b[k]) - a[k] - b[k];
    tv_unit(n);
    return 1;
}

void direction_view_matrix(const double d[3], const double up[3], double m[16])
{
    // The local -z axis follows d, so local +z is -d.
    double z[3] = {-d[0], -d[1], -d[2]};
    tv_unit(z);
    double y[3];
    const double along = vec3t_dot(up, z);
    for (int k = 0; k < 3; k++)
        y[k] = up[k] - along * z[k];
    tv_unit(y);
    double x[3];
    // y cross z completes a right-handed frame with the two unit axes.
    vec3t_cross(y, z, x);
    memset(m, 0, 16 * sizeof(double));
    // Column order: the axes x, y, z are the first three columns, so m maps local coordinates into
    // path coordinates.
    for (int k = 0; k < 3; k++) {
        m[k] = x[k];
        m[4 + k] = y[k];
        m[8 + k] = z[k];
    }
    m[15] = 1.0;
}

void segment_view_matrix(const double p[3], const double q[3], const double up[3], double m[16])
{
    double d[3];
    tv_sub(q, p, d);
    direction_view_matrix(d, up, m);
    // The translation column places the local origin at P.
    m[12] = p[0];
    m[13] = p[1];
    m[14] = p[2];
}

void intersect_line_plane(const double o[3], const double n[3], const double p[3], const double q[3], double out[3])
{
    double pq[3], oq[3];
    tv_sub(p, q, pq);
    tv_sub(o, q, oq);
    const double den = vec3t_dot(pq, n);
    if (den == 0.0) {
        memcpy(out, p, 3 * sizeof(double));
        return;
    }
    // out = Q + t(P - Q); t = 1 gives P, t = 0 gives Q.
    const double t = vec3t_dot(oq, n) / den;
    for (int k = 0; k < 3; k++)
        out[k] = t * p[k] + (1.0 - t) * q[k];
}

int points_colinear(const double p[3], const double q[3], const double r[3])
{
    double a[3], b[3];
    tv_sub(q, p, a);
    tv_sub(r, q, b);
    const double la = vec3t_dot(a, a), lb = vec3t_dot(b, b);
    // Lengths are compared squared: a side whose square is within the tolerance of the other's
    // counts as negligible.
    if (la * TUBE_TOLERANCE >= lb || la <= lb * TUBE_TOLERANCE)
        return 1;
    const double d = vec3t_dot(a, b);
    // la * lb - d * d is the squared length of a cross b, so this checks the squared sine of the
    // angle against the squared tolerance.
    return la * lb * TUBE_TOLERANCE * TUBE_TOLERANCE >= la * lb - d * d ? 1 : 0;
}

// The contour normal (x, y) under a 2 x 3 transform: a pure uniform scale leaves it as it is.
static void transform_normal(const double t[2][3], const double n[2], double out[3])
{
    const double a = t[0][0], b = t[0][1], d = t[1][0], e = t[1][1];
    out[2] = 0.0;
    if (b == 0.0 && d == 0.0 && a == e) {
        out[0] = n[0];
        out[1] = n[1];
        return;
    }
    // The cofactor of the 2 x 2 part keeps the normal perpendicular to the transformed contour
    // under non-uniform scale or shear.
    out[0] = e * n[0] - d * n[1];
    out[1] = -b * n[0] + a * n[1];
    tv_unit(out);
}

static void transform_point(const double (*xforms)[2][3], int i, const double c[2], double out[2])
{
    if (!xforms) {
        out[0] = c[0];
        out[1] = c[1];
        return;
    }
    const double(*t)[3] = xforms[i];
    out[0] = t[0][0] * c[0] + t[0][1] * c[1] + t[0][2];
    out[1] = t[1][0] * c[0] + t[1][1] * c[1] + t[1][2];
}

// Local coordinates of a path-frame vector: R^T v with R the rotation part of m.
static void to_local(const double m[16], const double v[3], double out[3])
{
    for (int k = 0; k < 3; k++)
        out[k] = m[4 * k] * v[0] + m[4 * k + 1] * v[1] + m[4 * k + 2] * v[2];
}

static void reflect(double up[3], const double n[3])
{
    // Mirrors up through the plane with unit normal n.
    const double d = 2.0 * vec3t_dot(up, n);
    for (int k = 0; k < 3; k++)
        up[k] -= d * n[k];
}

int tube_sweep(int ncp, const double (*contour)[2], const double (*contour_normals)[2], const double up_in[3],
               int npoints, const double (*points)[3], const double (*xforms)[2][3], TubeSegmentSink sink, void* data)
{
    if (ncp < 2 || !contour || !contour_normals || !points || !sink)
        return 0;
    // The context fields are set before the point-count check, so the texture callbacks read this
    // call's contour.
    TexgenContext* c = current_texgen_context();
    c->ncp = ncp;
    c->contour = contour;
    c->contour_normals = contour_normals;
    c->up = up_in;
    if (c->circle_sides != TEXGEN_CIRCLE_POINTS)
        build_default_circle(c);
    // The first steps read points 0 to 2; fewer points give no segment at all.
    if (npoints < 3)
        return 0;

    double up[3] = {0.0, 1.0, 0.0};
    if (up_in)
        memcpy(up, up_in, sizeof up);
    check_up_vector(up, npoints, points);

    // Front ring, back ring, facet normals: no allocation for the contours the game uses.
    double stack_rings[3 * TUBE_STACK_CONTOUR][3];
    double(*rings)[3] = stack_rings;
    if (ncp > TUBE_STACK_CONTOUR) {
        rings = (double(*)[3])malloc(sizeof(double[3]) * 3 * (size_t)ncp);
        if (!rings)
            return 0;
    }
    double(*front)[3] = rings;
    double(*back)[3] = rings + ncp;
    double(*normals)[3] = rings + 2 * ncp;
    // Without transforms the facet normals are the same for every segment and are filled once
    // here.
    if (!xforms)
        for (int j = 0; j < ncp; j++) {
            normals[j][0] = contour_normals[j][0];
            normals[j][1] = contour_normals[j][1];
            normals[j][2] = 0.0;
        }

    int i = 1;
    double len, len2, diff[3];
    // The walk starts at point 1: point 0 only orients the first cut, and the tube runs from point
    // 1 to the last segment's end.
    int inext = next_nondegenerate_point(points, npoints, 1, &len, diff);
    double bi0[3], bi1[3];
    bisector_normal(points[0], points[1], points[inext], bi0);
    // Reflecting at the first cut sets up for the first segment; each later cut reflects it again.
    reflect(up, bi0);

    TubeSegment s;
    s.front = front;
    s.back = back;
    s.normals = normals;
    s.ncp = ncp;
    int segments = 0;
    while (inext < npoints - 1) {
        const int inn = next_nondegenerate_point(points, npoints, inext, &len2, diff);
        bisector_normal(points[i], points[inext], points[inn], bi1);
        segment_view_matrix(points[i], points[inext], up, s.matrix);
        to_local(s.matrix, bi0, s.front_normal);
        to_local(s.matrix, bi1, s.back_normal);
        const double origin[3] = {0.0, 0.0, 0.0};
        const double tail[3] = {0.0, 0.0, -len};
        for (int j = 0; j < ncp; j++) {
            double q0[2], q1[2];
            // Transforms are indexed by path point: the front ring uses the start point's, the
            // back ring the end point's.
            transform_point(xforms, inext - 1, contour[j], q0);
            transform_point(xforms, inext, contour[j], q1);
            if (xforms)
                transform_normal(xforms[inext], contour_normals[j], normals[j]);
            const double p0[3] = {q0[0], q0[1], 0.0}, p0e[3] = {q0[0], q0[1], -len};
            const double p1[3] = {q1[0], q1[1], 0.0}, p1e[3] = {q1[0], q1[1], -len};
            // Each contour point extended along local z is cut by the front plane through the
            // origin and the back plane through (0, 0, -len).
            intersect_line_plane(origin, s.front_normal, p0, p0e, front[j]);
            intersect_line_plane(tail, s.back_normal, p1, p1e, back[j]);
        }
        s.end_index = inext;
        s.length = len;
        s.front_cap = segments == 0;
        // back_cap is set only when the segment ends exactly at npoints - 2.
        s.back_cap = inext == npoints - 2;
        sink(&s, data);
        segments++;
        i = inext;
        inext = inn;
        len = len2;
        // The back cut becomes the next segment's front cut, so neighbouring rings meet on one
        // plane.
        memcpy(bi0, bi1, sizeof bi0);
        reflect(up, bi1);
    }
    if (rings != stack_rings)
        free(rings);
    return segments;
}
