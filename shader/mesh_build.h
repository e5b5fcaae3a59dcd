#ifndef SHADER_MESH_BUILD_H
#define SHADER_MESH_BUILD_H

// The shader renderers' mesh builders: a flat triangle list of MeshVertex
// records (corners 3t .. 3t + 2 counter-clockwise from outside) becomes an
// indexed MeshBuffer, either in the general form (coincident corners merged
// into the buffer's build arrays, a tangent per vertex, 44-byte vertices with
// a kept copy) or in the shadow-volume form (positions welded, three vertices
// per triangle with the face normal, a zero-area quad on every shared edge,
// 24-byte vertices). Also the sphere subdivision and the texture-coordinate
// generators the shape meshes are made from. Main thread, with the
// renderer's GL context current for the builds (they upload).

#include "render/mesh_buffer.h"
#include "shader/render_shader.h"

// Build flags: merge only corners whose normals agree too / whose texture coordinates are equal too.
#define MESH_MERGE_NORMALS 1
#define MESH_MERGE_TEXCOORDS 2
// Exactly this value selects the shadow-volume form; every other value the general form.
#define MESH_SHADOW_VOLUME 32
// Two positions (or normals) agree within this squared distance.
#define MESH_MERGE_TOLERANCE 1.0000001e-6f

/// Builds `mesh` from triangles x 3 records of `stride` bytes (sizeof(MeshVertex), the only stride
/// taken) and uploads it. The general form replaces the mesh's build arrays; the shadow-volume form
/// keeps no CPU copy and sets unique_count 0. Returns 0, or 1 when refused (a bad argument, more
/// vertices than 16-bit indices reach: the mesh is then empty, message on standard error) or when
/// the upload failed. "Bug: create elementbuffer" lines report edges of a shadow volume that has no
/// single opposite neighbour; the mesh is built without them.
int build_mesh(MeshBuffer* mesh, const MeshVertex* vertices, int stride, int triangles, int flags);
/// Re-merges a general-form mesh from a new array of mesh->index_count records into its existing
/// arrays (normals never compared) and uploads it; allocates nothing when the kept copy fits.
/// Returns 0, or 1 when the mesh holds no general form to rebuild or the upload failed.
int rebuild_mesh(MeshBuffer* mesh, const MeshVertex* vertices, int flags);
/// build_mesh of pair->mesh with flags, then of pair->shadow_volume with (flags & 128) | 32.
void build_mesh_pair(MeshPair* pair, const MeshVertex* vertices, int stride, int triangles, int flags);
/// One tangent per vertex for index_count / 3 triangles: out[k] is vertices[k] followed by its unit
/// tangent, orthogonal to the normal (zero when none). Triangles whose texture coordinates are
/// collinear have no tangent direction and add nothing.
void compute_tangents(int vertex_count, const MeshVertex* vertices, int index_count, const uint16_t* indices,
                      TexturedVertex* out);

/// Appends 3 x 4^(depth - 1) records at *cursor (advanced past them): triangle a, b, c of unit
/// vectors split depth - 1 times with midpoints pushed to the unit sphere, position = corner +
/// offset, normal = corner; u and v are left alone.
void mesh_subdivide_sphere_triangle(MeshVertex** cursor, const float a[3], const float b[3], const float c[3],
                                    int depth, const float offset[3]);
/// Appends the upper half of the octahedron (its faces 1 to 4) subdivided to `depth`: 12 x 4^(depth - 1) records.
void add_hemisphere(MeshVertex** cursor, int depth);
/// Corner k (0..2) of face f (0..7) of the unit octahedron, counter-clockwise from outside.
const float* octahedron_corner(int f, int k);
/// u and v of records [first, last) from their positions: around the z axis, pole to pole.
void spherical_texcoords(MeshVertex* first, MeshVertex* last);
/// Both hemispheres onto one disc of radius 0.5 around (0.5, 0.5), the poles at its centre.
void polar_texcoords(MeshVertex* first, MeshVertex* last);
/// The upper hemisphere onto the same disc, flattened towards the rim.
void dome_texcoords(MeshVertex* first, MeshVertex* last);
/// Per triangle of [first, last): where two corners' u (then v) differ by more than 0.5, adds 1 to
/// the smaller, so a triangle across the wrap of a repeating texture does not span all of it.
void fix_texcoord_seams(MeshVertex* first, MeshVertex* last);

// The shape meshes, built once by init in this order (build_shape_meshes runs them all). Entry d
// of the sphere, capsule and joint arrays holds subdivision depth d, 1 to 4; a builder that runs
// out of memory leaves its remaining entries empty.

/// sphere_meshes[1..4], spherical mapping, and their polar twins in curved_meshes[CURVED_POLAR_SPHERE].
void build_sphere_meshes(RenderShader* r);
/// box_meshes[1] (12 triangles) and box_meshes[2] (each face cut 3 x 3), on the box atlas.
void build_box_meshes(RenderShader* r);
/// capsule_meshes[1..4]: radius 1, end centres at z = +-1.
void build_capsule_meshes(RenderShader* r);
/// The unit hemisphere with its base disc in joint shape 0..3's mapping, into
/// curved_meshes[CURVED_JOINT + s], and its polar twin into curved_meshes[CURVED_POLAR_JOINT + s].
void build_joint_meshes_0(RenderShader* r);
void build_joint_meshes_1(RenderShader* r);
void build_joint_meshes_2(RenderShader* r);
void build_joint_meshes_3(RenderShader* r);
/// The two-sided sky dome, 12 bands x 48 sectors, into curved_meshes[CURVED_DOME][SKY_DOME_LEVEL].
void build_dome_mesh(RenderShader* r);
/// All of the above in init's order.
void build_shape_meshes(RenderShader* r);

#endif
