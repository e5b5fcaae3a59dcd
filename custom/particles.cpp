/*
 * Creates and frees contexts, allocates their groups, chooses the current group, and sets the time
 * step and the source state that later particle_apply calls read. Group numbers are handed out
 * from 0 in order, up to PARTICLE_GROUPS per context. Group storage comes from malloc and is
 * released with free when the context is freed. particle_get_particles copies the current group
 * out into flat float arrays.
 */
#include "custom/particles.h"

#include <cstdlib>
#include <new>

#include "custom/particles_local.h"

ParticleContext* particle_context_create(uint64_t seed)
{
    // nothrow makes a failed allocation return nullptr instead of throwing.
    ParticleContext* ctx = new (std::nothrow) ParticleContext();
    if (!ctx)
        return nullptr;
    ctx->group_count = 0;
    // -1 leaves no current group, so actions do nothing until particle_current_group succeeds.
    ctx->current = -1;
    ctx->dt = 1.0f;
    ctx->size = {0.0f, 0.0f, 0.0f};
    ctx->velocity = {0.0f, 0.0f, 0.0f};
    ctx->color = {1.0f, 1.0f, 1.0f};
    ctx->alpha = 1.0f;
    ctx->age = 0.0f;
    ctx->age_sigma = 0.0f;
    ctx->rng = seed;
    return ctx;
}

void particle_context_free(ParticleContext* ctx)
{
    if (!ctx)
        return;
    for (int i = 0; i < ctx->group_count; i++)
        free(ctx->groups[i].particles);
    delete ctx;
}

int particle_gen_group(ParticleContext* ctx, int max)
{
    if (!ctx || max < 1 || ctx->group_count >= PARTICLE_GROUPS)
        return -1;
    // The slots are left uninitialised; only the first count of them hold particles.
    Particle* particles = (Particle*)malloc(sizeof(Particle) * (size_t)max);
    if (!particles)
        return -1;
    ParticleGroup* g = &ctx->groups[ctx->group_count];
    g->particles = particles;
    g->count = 0;
    g->max = max;
    // Returns the slot's index before counting it, so the first group is 0.
    return ctx->group_count++;
}

int particle_current_group(ParticleContext* ctx, int group)
{
    if (!ctx || group < 0 || group >= ctx->group_count)
        return 1;
    // A failed call leaves the previous current group in place.
    ctx->current = group;
    return 0;
}

void particle_time_step(ParticleContext* ctx, float dt)
{
    if (ctx)
        ctx->dt = dt;
}

void particle_source_size(ParticleContext* ctx, const PDPoint& size)
{
    if (ctx)
        ctx->size = size.p;
}

void particle_source_velocity(ParticleContext* ctx, const PDPoint& velocity)
{
    if (ctx)
        ctx->velocity = velocity.p;
}

void particle_source_color(ParticleContext* ctx, const PDPoint& color, float alpha)
{
    if (!ctx)
        return;
    ctx->color = color.p;
    ctx->alpha = alpha;
}

void particle_starting_age(ParticleContext* ctx, float age, float sigma)
{
    if (!ctx)
        return;
    ctx->age = age;
    ctx->age_sigma = sigma;
}

int particle_group_count(const ParticleContext* ctx)
{
    // The cast only adapts to particle_current's parameter; the group is only read here.
    const ParticleGroup* g = particle_current(const_cast<ParticleContext*>(ctx));
    return g ? g->count : 0;
}

int particle_get_particles(const ParticleContext* ctx, int count, float* positions, float* colors, float* sizes)
{
    const ParticleGroup* g = particle_current(const_cast<ParticleContext*>(ctx));
    if (!g || count <= 0)
        return 0;
    // Copies the smaller of the request and the group: asking 100 of 40 copies 40, needing 120
    // position floats.
    const int n = count < g->count ? count : g->count;
    for (int i = 0; i < n; i++) {
        const Particle& p = g->particles[i];
        if (positions) {
            positions[3 * i] = p.pos.x;
            positions[3 * i + 1] = p.pos.y;
            positions[3 * i + 2] = p.pos.z;
        }
        if (colors) {
            colors[4 * i] = p.color.x;
            colors[4 * i + 1] = p.color.y;
            colors[4 * i + 2] = p.color.z;
            colors[4 * i + 3] = p.alpha;
        }
        if (sizes) {
            sizes[3 * i] = p.size.x;
            sizes[3 * i + 1] = p.size.y;
            sizes[3 * i + 2] = p.size.z;
        }
    }
    return n;
}
