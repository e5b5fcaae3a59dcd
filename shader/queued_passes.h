#ifndef SHADER_QUEUED_PASSES_H
#define SHADER_QUEUED_PASSES_H

// The passes over the frame's queued records: the object lists drawn with a
// pair of programs, the occluder spheres chosen for one record, and the small
// transform helpers they share. The record's model transform always travels
// in texture unit 0's texture matrix; no vertex data is written per record.
// Main thread, with the renderer's context current (except choose_occluders).

#include <cstdint>

#include "shader/render_shader.h"

// Occluder uniforms per record: "occa" .. "occl".
#define OCCLUDERS_PER_RECORD 12
// Colour rules of the object-list and transparent passes.
#define COLOR_PLAIN 1
#define COLOR_DIRECT 2
#define COLOR_REFLECTED 3
#define COLOR_MIRROR_GHOST 4

/// Makes unit 0 active and loads [basis | position] (basis row-major, its columns the matrix's
/// first three) into its texture matrix; matrix mode GL_MODELVIEW afterwards.
void load_texture_transform(const float basis[9], const float position[3]);
/// As load_texture_transform with the third row negated: the transform mirrored in z = 0.
void load_mirrored_texture_transform(const float basis[9], const float position[3]);
/// Array and element buffers unbound; normal, vertex, texture-coordinate and colour arrays disabled.
void unbind_vertex_arrays();

// What draw_lit_record adds to the common drawing of one record.
#define RECORD_OCCLUDERS 1       // the occluder uniforms of the record
#define RECORD_MIRROR_TEXTURE 2  // a loaded texture bound on unit 0 ("texture0" 0) for the mirror image
#define RECORD_WIREFRAME 4       // front faces as outlines for the draw
#define RECORD_OWN_PROGRAM 8     // the record's own program, where bind_object_textures returns another

/// One record with the program bind_object_textures chooses for it: transform, "konstant"
/// (stretch, 0, konstant_z, 0), `color` as GL colour and "globalcolor", "highlightcolor", then
/// `mesh` bound (44-byte layout) and drawn. A textured record leaves the lighting model's third
/// program current and texturing off on unit 1 (unit 0 active).
void draw_lit_record(RenderShader* r, const DrawnObject* o, float konstant_z, const float color[4], MeshBuffer* mesh,
                     int flags);

/// The record's colour times the world shader's ambient colour; its own alpha.
void ambient_tint(const DrawnObject* o, float out[4]);
/// RECORD_WIREFRAME while the mod editor shows outlines, else 0.
int wireframe_flag();
/// The stencil shadow volumes and the sun-lit pass (with sharp shadows; mirrored too with
/// `reflection`), then the state draw_reflections_and_shadows leaves.
void draw_shadows_after_mirrors(RenderShader* r, bool reflection);

/// Draws body_objects, then world_objects, each record's main mesh placed by its transform:
/// `plain` for every record, `textured` (may be 0) for a textured record whose texture is loaded.
/// color_mode COLOR_DIRECT tints by the sunshine colour, COLOR_REFLECTED by sunshine x mirror.
/// With stencil_ids the n-th record (from 0, across both lists) is drawn only where the stencil
/// holds n mod 256. Leaves program 0, buffers unbound and the four client arrays disabled.
void draw_object_lists(RenderShader* r, uint32_t plain, uint32_t textured, int color_mode, int stencil_ids);
/// Returns 1 when shadow_spheres holds a sphere exactly equal (each of x, y, z, r) to
/// (centre, radius), else 0.
int has_shadow_sphere(const RenderShader* r, const float centre[3], float radius);

/// Chooses the occluders for a record at `position` from the n spheres (at most
/// SHADOW_SPHERES_MAX are read): spheres whose centre lies within 0.2 of their radius are skipped,
/// the others scored by radius, distance and direction against `light` (normalised here; a zero
/// vector counts as no direction); the lowest scores first, ties as the binary heap orders them
/// (two equal scores alone: list order). Returns how many of out[OCCLUDERS_PER_RECORD] were filled.
int choose_occluders(const ShadowSphere* spheres, int n, const float position[3], const float light[3],
                     ShadowSphere out[OCCLUDERS_PER_RECORD]);
/// Sets "occa" .. "occl" of `program` (which must be current) to the occluders chosen for
/// `object` from r's shadow_spheres by the ambient light direction; (0, 0, 0, 0) past the last.
void set_occluder_uniforms(const RenderShader* r, const DrawnObject* object, uint32_t program);

#endif
