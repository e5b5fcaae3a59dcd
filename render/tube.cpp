/*
 * Draws a swept tube in immediate mode: extrude_tube hands the sweep to tube_sweep, passing
 * draw_segment as the callback that receives each TubeSegment. A segment draws its optional caps
 * as polygons through one shared GLU tessellator, whose callbacks forward straight to glBegin,
 * glVertex3dv and glEnd, then its side walls as two triangles per contour edge. Every normal is
 * given to the current texgen context before GL, so texture generation and lighting see the same
 * normal. A GL context must be current.
 */
#include "render/tube.h"
#include "render/gl.h"

#include "custom/tube_sweep.h"

// The immediate-mode drawing of the sweep: caps through the GLU tessellator,
// side walls as triangles lit flat (one normal per quad).

#ifndef CALLBACK
#define CALLBACK
#endif

static void CALLBACK tess_begin(GLenum mode) { glBegin(mode); }

static void CALLBACK tess_vertex(void* data) { glVertex3dv((const GLdouble*)data); }

static void CALLBACK tess_end() { glEnd(); }

// One tessellator for every cap of the run: a tube is drawn every frame per strand.
static GLUtesselator* cap_tessellator()
{
    // Created once and never deleted; if gluNewTess fails, the next call tries again and this cap
    // is skipped.
    static GLUtesselator* tess = nullptr;
    if (!tess) {
        tess = gluNewTess();
        if (!tess)
            return nullptr;
        gluTessCallback(tess, GLU_TESS_BEGIN, (_GLUfuncptr)tess_begin);
        gluTessCallback(tess, GLU_TESS_VERTEX, (_GLUfuncptr)tess_vertex);
        gluTessCallback(tess, GLU_TESS_END, (_GLUfuncptr)tess_end);
    }
    return tess;
}

static void cap_normal(const double normal[3], bool front)
{
    TexgenContext* c = current_texgen_context();
    double n[3] = {normal[0], normal[1], normal[2]};
    // Flips the normal so a front cap's z is non-negative and a back cap's non-positive: a front
    // normal (0, 0, -1) becomes (0, 0, 1).
    if (front ? n[2] < 0.0 : n[2] > 0.0)
        for (int i = 0; i < 3; i++)
            n[i] = -n[i];
    c->normal(c, n);
    glNormal3dv(n);
}

static void tess_point(GLUtesselator* tess, const double* p)
{
    // The tessellator reads the coordinates through a non-const pointer but does not write them.
    gluTessVertex(tess, const_cast<double*>(p), const_cast<double*>(p));
}

static void draw_front_cap(int ncp, const double (*ring)[3], const double normal[3])
{
    cap_normal(normal, true);
    GLUtesselator* tess = cap_tessellator();
    if (!tess)
        return;
    gluBeginPolygon(tess);
    // prev starts at the last ring point so ring[0] is tested against its wrap-around neighbour.
    const double* prev = ring[ncp - 1];
    const double* first = nullptr;
    // Drops points that lie on a line with the previous kept point and the next one, so the
    // tessellator gets no degenerate vertices; the last point is handled after the loop.
    for (int j = 0; j < ncp - 1; j++) {
        if (points_colinear(prev, ring[j], ring[j + 1]))
            continue;
        tess_point(tess, ring[j]);
        if (!first)
            first = ring[j];
        prev = ring[j];
    }
    // If every point was dropped, ring[0] stands in so the closing test still has a point.
    if (!first)
        first = ring[0];
    if (!points_colinear(prev, ring[ncp - 1], first))
        tess_point(tess, ring[ncp - 1]);
    gluEndPolygon(tess);
}

static void draw_back_cap(int ncp, const double (*ring)[3], const double normal[3])
{
    cap_normal(normal, false);
    GLUtesselator* tess = cap_tessellator();
    if (!tess)
        return;
    gluBeginPolygon(tess);
    const double* prev = ring[0];
    const double* first = nullptr;
    // Walks the ring in reverse, from ncp-1 down to 1, mirroring the front cap, with ring[0] as
    // the closing point.
    for (int j = ncp - 1; j > 0; j--) {
        if (points_colinear(prev, ring[j], ring[j - 1]))
            continue;
        tess_point(tess, ring[j]);
        if (!first)
            first = ring[j];
        prev = ring[j];
    }
    if (!first)
        first = ring[ncp - 1];
    if (!points_colinear(prev, ring[0], first))
        tess_point(tess, ring[0]);
    gluEndPolygon(tess);
}

static void wall_vertex(TexgenContext* c, const double p[3], int j, int end)
{
    double uv[2];
    // A coordinate is sent only when texgen_vertex produces one; otherwise the vertex keeps
    // whatever coordinate was last set.
    if (texgen_vertex(c, p, j, end, nullptr, uv))
        glTexCoord2d(uv[0], uv[1]);
    glVertex3dv(p);
}

static void draw_tube_segment(const TubeSegment* s)
{
    TexgenContext* c = current_texgen_context();
    // The context learns the segment's end index and length before any wall vertex asks it for
    // coordinates.
    c->begin_segment(c, s->end_index, s->length);
    const double(*f)[3] = s->front;
    const double(*b)[3] = s->back;
    glBegin(GL_TRIANGLES);
    for (int j = 0; j < s->ncp; j++) {
        // Wraps so the last edge joins point ncp-1 to point 0: with ncp 8, j 7 pairs with 0.
        const int j1 = j + 1 < s->ncp ? j + 1 : 0;
        // One normal covers both triangles of the edge, which lights the wall flat.
        c->normal(c, s->normals[j]);
        glNormal3dv(s->normals[j]);
        // The triangles (f j, b j, f j1) and (b j, b j1, f j1) fill the quad between the rings; 1
        // marks the front ring and 2 the back one for texgen.
        wall_vertex(c, f[j], j, 1);
        wall_vertex(c, b[j], j, 2);
        wall_vertex(c, f[j1], j1, 1);
        wall_vertex(c, b[j], j, 2);
        wall_vertex(c, b[j1], j1, 2);
        wall_vertex(c, f[j1], j1, 1);
    }
    glEnd();
}

static void draw_segment(const TubeSegment* s, void*)
{
    // Pushing the segment's matrix puts caps and walls in its frame, and popping keeps it from the
    // caller.
    glPushMatrix();
    glMultMatrixd(s->matrix);
    if (s->front_cap)
        draw_front_cap(s->ncp, s->front, s->front_normal);
    if (s->back_cap)
        draw_back_cap(s->ncp, s->back, s->back_normal);
    draw_tube_segment(s);
    glPopMatrix();
}

void extrude_tube(int ncp, const double (*contour)[2], const double (*contour_normals)[2], const double up[3],
                  int npoints, const double (*points)[3], const float (*)[4], const double (*xforms)[2][3])
{
    // Colours are dropped here, and the callback gets no user data.
    tube_sweep(ncp, contour, contour_normals, up, npoints, points, xforms, draw_segment, nullptr);
}
