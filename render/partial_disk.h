#ifndef RENDER_PARTIAL_DISK_H
#define RENDER_PARTIAL_DISK_H

// A filled partial disk in the z = 0 plane, drawn in immediate mode with
// normal (0, 0, 1) and texture coordinates. Our own code rather than GLU's:
// the system GLU caps the slices at 239, the interface allows 255.

#define PARTIAL_DISK_MAX_SLICES 255

/// Draws the disk as GLU's fill style does: angles in degrees clockwise from +y, a sweep outside
/// -360..360 becoming 360, a negative sweep turned round; slices above 255 count as 255.
/// Returns 0, or 2 (nothing drawn) when loops < 1, slices < 2, outer <= 0, inner < 0 or inner > outer.
int draw_partial_disk(float inner, float outer, int slices, int loops, float start, float sweep);

#endif
