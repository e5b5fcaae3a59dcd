#ifndef CUSTOM_TUBE_LOCAL_H
#define CUSTOM_TUBE_LOCAL_H

// The sweep shared by the immediate and the mesh extrusion: it computes each
// segment's rings and cut normals and hands them to a sink that draws or
// writes them.

#include <cmath>

#include "custom/vec3_local.h"

#include "custom/tube.h"

// One segment of the sweep, everything in segment-local coordinates (the tube
// runs from the origin to (0, 0, -length)) except the matrix.
struct TubeSegment {
    double matrix[16];        // local to path coordinates, column order
    double front_normal[3];   // the front cut plane's normal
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
int tube_sweep(int ncp, const double (*contour)[2], const double (*contour_normals)[2], const double up[3],
               int npoints, const double (*points)[3], const double (*xforms)[2][3], TubeSegmentSink sink,
               void* data);

inline void tv_sub(const double a[3], const double b[3], double out[3])
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

// A zero vector stays zero.
inline void tv_unit(double a[3])
{
    const double len = vec3t_len(a);
    if (len > 0.0) {
        a[0] /= len;
        a[1] /= len;
        a[2] /= len;
    }
}

#endif
