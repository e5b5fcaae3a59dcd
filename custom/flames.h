#ifndef CUSTOM_FLAMES_H
#define CUSTOM_FLAMES_H

// The fighters' flames on the particle kit (custom/particles.h): one context
// per flame slot of fighters 0 and 1, each with one particle group, run every
// displayed frame from the slot's FlameParams, and the quads they are drawn
// with. No GL here: the flame textures, emit_flames and the drawing are the
// renderer's (render/flames.h). Main thread only.

#include "custom/flame_params.h"
#include "custom/particles.h"

struct Player;

// Contexts 0-4 are fighter 0's slots 0-4, contexts 5-9 fighter 1's.
#define FLAME_CONTEXTS 10
// Particles one flame slot can hold.
#define FLAME_GROUP_SIZE 10000
// Floats per quad vertex: position 3, texture coordinates 2, colour RGBA 4.
#define FLAME_VERTEX_FLOATS 9
// Vertices per particle: two triangles.
#define FLAME_PARTICLE_VERTICES 6

/// The ten contexts; null before create_flame_contexts and after free_flame_contexts.
extern ParticleContext* flame_contexts[FLAME_CONTEXTS];
/// Three numbers in [-1, 1) drawn once per fighter per emission pass, shared by its five slots.
extern float flame_random[3];
/// Set by every slot that ran in the last emission pass; drawing is skipped while it is clear.
extern bool flames_active;
/// The quads of one draw; only grows (capacity in vertices).
extern float* flame_quad_buffer;
extern int flame_quad_capacity;

/// Makes the ten contexts, each with one current group of FLAME_GROUP_SIZE particles and fixed random
/// seeds. Returns 0, or 1 when memory runs out (those made are freed again).
int create_flame_contexts();
/// Frees the contexts in reverse order and the quad buffer; all pointers cleared. Nothing when none exist.
void free_flame_contexts();
/// Draws flame_random anew from drand48.
void draw_flame_random();
/// (base + spread r0, spread r1, spread r2) with r = flame_random, each component clamped to [lo, hi].
void jitter_vector(float base, float spread, float lo, float hi, float out[3]);
/// Runs one flame slot of fighter p in ctx: its source settings and actions in order. A body-part
/// number outside 0-20 (or a body not built) skips the action that needs it, a negative radius counts
/// as 0 and an error of the kit ends the slot's step with one line on standard error. Returns 1 when
/// the slot ran (its "age_limit" and "emit_amount" are set), else 0.
int run_flame_slot(const Player* p, const FlameParams* f, ParticleContext* ctx);
/// One emission pass: clears flames_active, then for fighter 0 and fighter 1 in turn, when ready (its
/// flame texture loaded and its option "zuli" / "vav" on), draws flame_random and runs its slots 0-4.
/// Nothing without contexts.
void emit_flame_pass(const bool ready[2]);

/// Makes room in flame_quad_buffer for n particles. Returns 0, or 1 when memory runs out (buffer kept).
int reserve_flame_quads(int n);
/// Writes six vertices per particle into out: corners p + s A (0, 0), p + s B (1, 0), p - s A (1, 1),
/// p - s A, p - s B (0, 1), p + s A, with A = -right - up and B = right - up, colour c x tint; with
/// `mirror` the position's z is -p.z. positions 3, colors 4 and sizes 3 floats per particle.
void fill_flame_quads(float* out, int n, const float* positions, const float* colors, const float* sizes,
                      const float right[3], const float up[3], const float tint[4], bool mirror);

#endif
