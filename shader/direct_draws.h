#ifndef SHADER_DIRECT_DRAWS_H
#define SHADER_DIRECT_DRAWS_H

// The vertex arrays of the shader renderers' immediate draws: the square dojo
// frame, the round dojo ring, the sun billboard and the floor plane. Each
// vertex is a MeshVertex (position, normal, texture coordinates; 32 bytes),
// the layout the draws hand to GL. No GL here: the draws in
// shader/direct_draws.cpp upload what these build.

#include "render/mesh_buffer.h"

// Vertices of the square frame (four quads), the floor plane (ten triangles), the sun (two).
#define SQUARE_FRAME_VERTICES 16
#define FLOOR_PLANE_VERTICES 30
#define SUN_SPRITE_VERTICES 6
// The most slices a ring is drawn with; more are drawn as this many.
#define DISK_MAX_SLICES 1024
// The sun billboard's distance and half size (0.075 x 550).
#define SUN_SPRITE_DISTANCE 550.0f
#define SUN_SPRITE_HALF 41.25f

/// The four bands of a size x size frame round (x, y) in the plane z, each width x 0.05 wide:
/// bottom, right, top, left, four corners each. Normals and texture coordinates zero.
void square_frame_vertices(float x, float y, float z, float width, float size, MeshVertex out[SQUARE_FRAME_VERTICES]);
/// The ring's quad strip: slices + 1 pairs (clamped to DISK_MAX_SLICES; none for a negative
/// count), (u, 1) at `first_radius` then (u, 0) at `second_radius`, in the plane z = 0.
/// Returns the vertices written (out holds 2 x (DISK_MAX_SLICES + 1)).
int disk_ring_vertices(int slices, float first_radius, float second_radius, MeshVertex* out);
/// The sun billboard's two triangles round SUN_SPRITE_DISTANCE x sun_dir, normals zero.
void sun_sprite_vertices(const float sun_dir[3], MeshVertex out[SUN_SPRITE_VERTICES]);
/// The floor plane round `centre`: an inner square of +-100 and four bands out to +-20,000,
/// all at z = centre z with normal (0, 0, 1).
void floor_plane_vertices(const float centre[3], MeshVertex out[FLOOR_PLANE_VERTICES]);

#endif
