#ifndef RENDER_TUBE_H
#define RENDER_TUBE_H

// Tubes swept along a path in immediate mode (hair strands). Drawing code,
// kept out of the headless custom library: link custom_draw.

/// Selects how the tube's texture coordinates are made; the value is masked to 0..255, 0 = none.
void set_texgen_mode(int mode);
/// Returns the texture-generation mode last set.
int get_texgen_mode();

/// Sweeps the contour (contour_count points of 2 doubles, closed by the caller repeating the
/// first, with normals alike) along the path (path_count points of 3 doubles). Each path point
/// has a colour (4 floats) and a 2 x 3 cross-section transform (6 doubles, row by row) applied
/// to the contour there; the first and last path points only give the end directions. `up`
/// turns the contour's y axis. Draws nothing with fewer than 2 contour points or 4 path points.
void extrude_tube(int contour_count, const double (*contour)[2], const double (*normals)[2], const double up[3],
                  int path_count, const double (*path)[3], const float (*colors)[4],
                  const double (*xforms)[2][3]);

#endif
