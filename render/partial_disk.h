#ifndef RENDER_PARTIAL_DISK_H
#define RENDER_PARTIAL_DISK_H

// A filled partial disk in the z = 0 plane, drawn in immediate mode with
// normal (0, 0, 1) and texture coordinates. Our own code rather than GLU's:
// the system GLU caps the slices at 239, the interface allows 255.

#define PARTIAL_DISK_MAX_SLICES 255
// The longest primitive: a quad strip of two points per slice edge.
#define PARTIAL_DISK_MAX_VERTICES (2 * (PARTIAL_DISK_MAX_SLICES + 1))

// One point of a disk: texture coordinate (s, t) and position (x, y) in the z = 0 plane.
struct DiskVertex {
    float s, t, x, y;
};

// Receives one primitive of a disk: GL_TRIANGLE_FAN or GL_QUAD_STRIP and its points in drawing order.
typedef void (*DiskPrimitiveFunc)(unsigned mode, const DiskVertex* v, int count, void* user);

/// Hands the disk's primitives to emit in the order draw_partial_disk draws them. Same arguments and
/// results as draw_partial_disk; nothing is emitted for invalid arguments.
int partial_disk_primitives(float inner, float outer, int slices, int loops, float start, float sweep,
                            DiskPrimitiveFunc emit, void* user);
/// Draws the disk as GLU's fill style does: angles in degrees clockwise from +y, a sweep outside
/// -360..360 becoming 360, a negative sweep turned round; slices above 255 count as 255.
/// Returns 0, or 2 (nothing drawn) when loops < 1, slices < 2, outer <= 0, inner < 0 or inner > outer.
int draw_partial_disk(float inner, float outer, int slices, int loops, float start, float sweep);

#endif
