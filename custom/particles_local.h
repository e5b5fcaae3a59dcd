#ifndef CUSTOM_PARTICLES_LOCAL_H
#define CUSTOM_PARTICLES_LOCAL_H

// Vector arithmetic and random numbers shared by the kit's files.
#include <cmath>
#include <cstdint>

#include "custom/particles.h"

inline pVec pv_add(const pVec& a, const pVec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline pVec pv_sub(const pVec& a, const pVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline pVec pv_scale(const pVec& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float pv_dot(const pVec& a, const pVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float pv_len_sqr(const pVec& a) { return pv_dot(a, a); }

/// The next random number of the state in [0, 1) (xorshift64*; a zero state is moved off zero).
inline float particle_random(uint64_t* rng)
{
    uint64_t x = *rng ? *rng : 0x9E3779B97F4A7C15ull;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    *rng = x;
    return (float)((x * 0x2545F4914F6CDD1Dull) >> 40) * (1.0f / 16777216.0f);
}

/// The current group, or nullptr without one.
inline ParticleGroup* particle_current(ParticleContext* ctx)
{
    if (!ctx || ctx->current < 0 || ctx->current >= ctx->group_count)
        return nullptr;
    return &ctx->groups[ctx->current];
}

/// Removes particle i by moving the last one into its place.
inline void particle_remove(ParticleGroup* g, int i)
{
    g->particles[i] = g->particles[g->count - 1];
    g->count--;
}

#endif
