#ifndef RENDER_BUMP_MESH_H
#define RENDER_BUMP_MESH_H

// The bump-mapped primitives of the fixed-function renderer: meshes with a
// tangent frame per vertex, the normalisation cube map, and the texture
// combiners that light them from the camera (dot product of the bump texel
// and the light vector, times the decal, times the current colour).
// Main thread only, with the GL context current.

#include <cstdint>

#include "render/renderer.h"

// One vertex, 17 floats, handed to GL as interleaved arrays (68 bytes).
struct BumpVertex {
    float position[3];
    float uv[2];
    float tangent[3];
    float binormal[3];
    float normal[3];
    // The light vector in tangent space, rewritten at every draw.
    float light[3];

    /// Everything zero except uv, which is left unset.
    BumpVertex();
};
static_assert(sizeof(BumpVertex) == 68, "BumpVertex is handed to GL with a stride of 68 bytes");

#define BUMP_SPHERE_VERTICES 840
#define BUMP_BOX_VERTICES 24
#define BUMP_CAPSULE_VERTICES 182

// A mesh owned by RenderBasic; its vertex array is allocated as one array.
// A mesh whose build failed is empty (no vertices, count 0) and draws nothing.
struct BumpMesh {
    int vertex_count = 0;
    BumpVertex* vertices = nullptr;

    /// The unit sphere, 20 quad strips of 42. Returns false (mesh empty) when out of memory.
    bool build_sphere();
    /// The box's 24 corners with their frames; positions come at each draw. False when out of memory.
    bool build_box();
    /// The capped cylinder, 7 quad strips of 26, its caps from the renderer's ring tables
    /// (tables 0-2: x, y, z of a band's lower ring; 3-5: z, x, y of its upper one).
    /// Returns false (mesh empty) when out of memory.
    bool build_capsule(const float tables[RING_TABLES][RING_TABLE_SIZE]);
    /// Gives every vertex a unit tangent and binormal perpendicular to its normal.
    void compute_tangents();

    /// Writes every vertex's light vector in tangent space for a light at `eye` (world
    /// coordinates), the mesh placed by pos, rot (3 x 4, engine rows) and scale.
    void compute_light_vectors(const float* pos, const float* rot, const float* scale, const float* eye);
    /// Light vectors from camera_pos, then the four texture units and the client arrays.
    void setup_combiners(const float* pos, const float* rot, const float* scale, uint32_t bump_texture,
                         uint32_t decal_texture);

    // The draws use the current model-view matrix: the caller has pushed the primitive's
    // transform (and a sphere's scale). The decal name is 0 when there is no texture.
    // An empty mesh draws nothing. Every draw ends with only unit 0 active and lighting on.
    void draw_sphere(const float* pos, const float* rot, const float* scale, uint32_t bump_texture,
                     uint32_t decal_texture);
    /// extents: the full edge lengths along x, y, z.
    void draw_box(const float* pos, const float* rot, const float* extents, uint32_t bump_texture,
                  uint32_t decal_texture);
    /// dimensions: (radius, radius, length).
    void draw_capsule(const float* pos, const float* rot, const float* dimensions, uint32_t bump_texture,
                      uint32_t decal_texture);

    /// Frees the vertex array; vertices becomes null and the count 0. Safe to repeat.
    void free_vertices();
    /// Whether the mesh has its vertices.
    bool ready() const { return vertices != nullptr && vertex_count > 0; }
};

// The GL texture name of the normalisation cube map, 0 until built.
extern uint32_t normalisation_cube_map;
// The GL texture name of the 2 x 2 colour texture, 0 until the first bump-mapped draw.
extern uint32_t bump_color_texture;

/// Returns whether the driver offers GL_ARB_multitexture, GL_ARB_texture_cube_map,
/// GL_ARB_texture_env_combine and GL_ARB_texture_env_dot3, asking in that order and
/// stopping at the first missing one.
bool bump_mapping_supported();
// How bump_mapping_supported asks about one extension.
typedef bool (*BumpExtensionQuery)(const char* name);
/// Replaces the driver's answer (tests); nullptr asks the driver again.
void bump_set_extension_query(BumpExtensionQuery query);

/// Builds (or refills) the 32 x 32 normalisation cube map. Returns false, with the texture
/// deleted, when its texels cannot be allocated.
bool build_normalisation_cube_map();
/// Deletes the cube map texture (name 0 is ignored by GL) and sets its name to 0.
void delete_normalisation_cube_map();
/// Deletes the colour texture; the next bump-mapped draw makes a new one.
void delete_bump_color_texture();

/// The colour texel: each component x 255, clamped to 0..255, truncated.
void bump_color_texel(const float* color, unsigned char out[4]);
/// Writes the box's corner positions for full edge lengths `extents`; nothing on an empty mesh.
void bump_box_positions(BumpMesh* mesh, const float* extents);
/// Writes the capsule's positions for its radius and body length; nothing on an empty mesh.
void bump_capsule_positions(BumpMesh* mesh, float radius, float length);
/// While set, the mesh and cube-map builders fail as if memory had run out (tests).
void bump_force_allocation_failure(bool fail);
/// Allocates n vertices, or returns nullptr when memory (or the forced failure) says no.
BumpVertex* bump_allocate_vertices(int n);
/// Allocates n bytes (freed with delete[]), or returns nullptr as bump_allocate_vertices does.
unsigned char* bump_allocate_bytes(int n);

#endif
