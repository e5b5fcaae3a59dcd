#ifndef SHADER_RAYTRACE_H
#define SHADER_RAYTRACE_H

// The ray tracer's lists and passes: the analytic primitives its fragment
// programs intersect, the frame's opaque geometry copied into one world-space
// mesh, and the four layers a reflecting fighter part is shaded in (sky and
// floor along the mirrored ray, the mirrored scene mesh, the traced nearby
// primitives, its own colour weighted by the Fresnel factor). Each layer is
// confined by the stencil index the object pass gave the part's pixels.
// Main thread, with the renderer's context current (except the list helpers).

#include <cstdint>

#include "shader/render_shader.h"

struct WorldShader;

// The most primitives of one kind a traced batch takes: its programs exist for 1 .. this many.
#define TRACE_BATCH_SPHERES 6
#define TRACE_BATCH_CAPSULES 4
#define TRACE_BATCH_BOXES 2

/// Appends one trace primitive of `kind` at `centre` sized by the columns of `basis` (row-major):
/// a sphere of the third column's length, a capsule of that radius along that column with
/// half-length `value`, a box of the three columns as half sides; colour (rgb, 1). Its centre,
/// bound radius and record also go into r's sphere tree while the pool has room. Returns 0, or 1
/// when the list is full (nothing added; one line on standard error per frame).
int add_trace_primitive(RenderShaderRaytrace* r, int kind, const float centre[3], const float basis[9], float value,
                        const float color[4]);
/// Whether `n` more primitives fit into the frame's list; when not, says so once per frame.
bool trace_room(RenderShaderRaytrace* r, int n);

/// "floorcolor": floor x (ambient + sunshine x the sun's height over its length), alpha 1.
void trace_floor_color(const WorldShader* w, float out[4]);
/// "fogcolor": the background colour and the fog rate of the fog distance.
void trace_fog_color(const WorldShader* w, float out[4]);
/// The sky on texture unit 0 and the common header's colours ("fogcolor", "floorcolor",
/// "skytexture") on `program`, which must be current.
void set_background_uniforms(const RenderShaderRaytrace* r, uint32_t program);
/// Makes each shiny program that linked current and gives it the sun direction and lighting field.
void load_shiny_uniforms();

/// Copies the first meshes of body_objects, then world_objects, into reflection_mesh in world
/// coordinates (capsules stretched as drawn) and uploads it. A record that would take the mesh
/// past MESH_MAX_VERTICES vertices or indices ends the copy (one line per frame). Returns the
/// number of records left out.
int build_reflection_mesh(RenderShaderRaytrace* r);
/// The mirrored scene mesh into each reflecting sphere (`sphere_program`), then capsule
/// (`capsule_program`) part, in that part's stencil index. Nothing at all without a sphere program.
void draw_mesh_reflections(RenderShaderRaytrace* r, uint32_t sphere_program, uint32_t capsule_program);
/// Indices into trace_primitives of `kind` whose centre lies farther than 0.001 and nearer than
/// their bound radius + 2 x the record's inner radius from its position, in list order. Returns
/// how many were written to out (room for TRACE_PRIMITIVES_MAX).
int trace_candidates(const RenderShaderRaytrace* r, const DrawnObject* o, int kind, int* out);
/// The batch sizes `count` candidates of `kind` are drawn in, largest first. Returns the number of batches.
int trace_batches(int kind, int count, int* sizes);
/// The linked program of `kind` for a batch of n ("const int ocount = n;"), or 0.
uint32_t trace_batch_program(int kind, int n);
/// The nearby primitives traced in each reflecting fighter part. Returns the batches drawn.
int draw_primitive_reflections(RenderShaderRaytrace* r);
/// Each fighter part's own colour over its reflections, with alpha 1 - Fresnel, depth written.
void draw_shiny_overlay(RenderShaderRaytrace* r);

#endif
