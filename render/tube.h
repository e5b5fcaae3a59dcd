#ifndef RENDER_TUBE_H
#define RENDER_TUBE_H

// Tubes drawn at once with the fixed-function pipeline; the sweep itself and
// the mesh form are the customisation code's (custom/tube_sweep.h).
#include "custom/tube_sweep.h"

/// Sweeps the contour (ncp points of 2 doubles, with normals alike) along the path (npoints
/// points of 3 doubles; the first and last only orient the end cuts). `up` (null: (0, 1, 0))
/// fixes the contour's roll; colours (4 floats per point) are accepted and unused; transforms
/// (2 x 3 doubles per point, row by row, null: identity) shape the contour at each point. Draws
/// with the current GL state; nothing for fewer than 4 points, fewer than 2 contour points or a
/// null contour, contour normals or path.
void extrude_tube(int ncp, const double (*contour)[2], const double (*contour_normals)[2], const double up[3],
                  int npoints, const double (*points)[3], const float (*colors)[4], const double (*xforms)[2][3]);

#endif
