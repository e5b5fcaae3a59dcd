/*
 * Each action runs once, immediately, over the context's current group. Every overload fetches the
 * group through particle_current, does nothing when there is none, and works in place on particles
 * 0 to count-1 with ctx->dt as the step. Sources append particles built from the context's source
 * state and its random stream. Sinks and age limits remove through particle_remove and advance the
 * index only for a kept particle, so slot i is tested again after a removal. Gravitate, follow and
 * orbit share the pull helper for their velocity changes.
 */
#include "custom/particles.h"

#include <cmath>

#include "custom/particles_local.h"

// A normal deviate (Box-Muller) from the context's random numbers.
static float normal_random(uint64_t* rng)
{
    const float u1 = 1.0f - particle_random(rng);  // (0, 1]: the logarithm stays finite
    const float u2 = particle_random(rng);
    // 6.2831853 is 2π; only the cosine deviate of the Box-Muller pair is used, and the sine one is
    // dropped.
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
}

void particle_apply(ParticleContext* ctx, const PASource& a)
{
    ParticleGroup* g = particle_current(ctx);
    if (!g || !a.domain)
        return;
    // The free slots left before the group reaches max; new particles are never written past it.
    const int room = g->max - g->count;
    const float want = a.rate * ctx->dt;
    // Compared as floats first: a huge or non-finite rate must not reach the integer conversion.
    if (!(want > 0.0f) || room <= 0)
        return;
    // Example: rate 30 and dt 0.05 give want 1.5. With room 10, n is 1, and the next line adds a
    // second particle with chance 0.5. When want reaches room, n is room and no extra is drawn.
    int n = want >= (float)room ? room : (int)want;
    if (n < room && particle_random(&ctx->rng) < want - (float)n)
        n++;
    for (int i = 0; i < n; i++) {
        // count grows as each particle is written, so the domain's generate always fills the slot
        // just claimed.
        Particle& p = g->particles[g->count++];
        p.pos = a.domain->generate(&ctx->rng);
        p.vel = ctx->velocity;
        p.size = ctx->size;
        p.color = ctx->color;
        p.alpha = ctx->alpha;
        // With sigma 0 no deviate is drawn, so the random stream is not advanced for the age.
        p.age = ctx->age_sigma != 0.0f ? ctx->age + ctx->age_sigma * normal_random(&ctx->rng) : ctx->age;
    }
}

void particle_apply(ParticleContext* ctx, const PATargetSize& a)
{
    ParticleGroup* g = particle_current(ctx);
    if (!g)
        return;
    // Per-component share of the gap closed each step. Example: scale 2 and dt 0.1 close 0.2 of
    // it; a share of 1 lands on the target in one step.
    const pVec k = pv_scale(a.scale, ctx->dt);
    for (int i = 0; i < g->count; i++) {
        pVec& s = g->particles[i].size;
        s.x += (a.size.x - s.x) * k.x;
        s.y += (a.size.y - s.y) * k.y;
        s.z += (a.size.z - s.z) * k.z;
    }
}

void particle_apply(ParticleContext* ctx, const PATargetColor& a)
{
    ParticleGroup* g = particle_current(ctx);
    if (!g)
        return;
    // One share for the three colour channels and alpha alike.
    const float k = a.scale * ctx->dt;
    for (int i = 0; i < g->count; i++) {
        Particle& p = g->particles[i];
        p.color = pv_add(p.color, pv_scale(pv_sub(a.color, p.color), k));
        p.alpha += (a.alpha - p.alpha) * k;
    }
}

// The pull of `magnitude` along `to` (length squared l2), softened by epsilon, over one step.
static pVec pull(const pVec& to, float l2, float magnitude, float epsilon, float dt)
{
    const float len = std::sqrt(l2);
    // to/len is the unit direction and magnitude·dt/(l2+epsilon) the strength. Example: distance
    // 2, epsilon 0, magnitude 1 and dt 1 give a change of length 2/(2·4) = 0.25, that is 1/d².
    const float denom = len * (l2 + epsilon);
    // Coincident points with epsilon 0 make denom 0, and a NaN also fails this test; both give no
    // pull.
    if (!(denom > 0.0f))
        return {0.0f, 0.0f, 0.0f};
    return pv_scale(to, magnitude * dt / denom);
}

void particle_apply(ParticleContext* ctx, const PAGravitate& a)
{
    ParticleGroup* g = particle_current(ctx);
    if (!g)
        return;
    // Squared distances are compared so no square root is needed for points out of range.
    const float max2 = a.max_radius * a.max_radius;
    for (int i = 0; i < g->count; i++) {
        Particle& p = g->particles[i];
        // Each pair is visited once (j > i) and gets equal and opposite changes, so the pair's
        // total velocity is kept; the cost grows with count squared.
        for (int j = i + 1; j < g->count; j++) {
            Particle& q = g->particles[j];
            const pVec to = pv_sub(q.pos, p.pos);
            const float l2 = pv_len_sqr(to);
            if (l2 >= max2)
                continue;
            const pVec dv = pull(to, l2, a.magnitude, a.epsilon, ctx->dt);
            p.vel = pv_add(p.vel, dv);
            q.vel = pv_sub(q.vel, dv);
        }
    }
}

void particle_apply(ParticleContext* ctx, const PADamping& a)
{
    ParticleGroup* g = particle_current(ctx);
    if (!g)
        return;
    // Example: damping 0.9 and dt 0.5 give a factor of 1 - 0.1·0.5 = 0.95 on that component.
    const pVec k = {1.0f - (1.0f - a.damping.x) * ctx->dt, 1.0f - (1.0f - a.damping.y) * ctx->dt,
                    1.0f - (1.0f - a.damping.z) * ctx->dt};
    const float low2 = a.v_low * a.v_low;
    const float high2 = a.v_high * a.v_high;
    for (int i = 0; i < g->count; i++) {
        pVec& v = g->particles[i].vel;
        const float s2 = pv_len_sqr(v);
        // Both ends of the speed band are inclusive, compared as squares.
        if (s2 >= low2 && s2 <= high2) {
            v.x *= k.x;
            v.y *= k.y;
            v.z *= k.z;
        }
    }
}

void particle_apply(ParticleContext* ctx, const PAFollow& a)
{
    ParticleGroup* g = particle_current(ctx);
    if (!g)
        return;
    const float max2 = a.max_radius * a.max_radius;
    // The last particle has no successor and is not pulled.
    for (int i = 0; i + 1 < g->count; i++) {
        Particle& p = g->particles[i];
        const pVec to = pv_sub(g->particles[i + 1].pos, p.pos);
        const float l2 = pv_len_sqr(to);
        if (l2 < max2)
            p.vel = pv_add(p.vel, pull(to, l2, a.magnitude, a.epsilon, ctx->dt));
    }
}

void particle_apply(ParticleContext* ctx, const PASink& a)
{
    ParticleGroup* g = particle_current(ctx);
    if (!g || !a.domain)
        return;
    for (int i = 0; i < g->count;) {
        // A particle dies when its inside-ness equals kill_inside: true removes those inside,
        // false those outside.
        if (a.domain->within(g->particles[i].pos) == a.kill_inside)
            particle_remove(g, i);
        else
            i++;
    }
}

void particle_apply(ParticleContext* ctx, const PAOrbitPoint& a)
{
    ParticleGroup* g = particle_current(ctx);
    if (!g)
        return;
    const float max2 = a.max_radius * a.max_radius;
    for (int i = 0; i < g->count; i++) {
        Particle& p = g->particles[i];
        const pVec to = pv_sub(a.center, p.pos);
        const float l2 = pv_len_sqr(to);
        if (l2 < max2)
            p.vel = pv_add(p.vel, pull(to, l2, a.magnitude, a.epsilon, ctx->dt));
    }
}

void particle_apply(ParticleContext* ctx, const PAGravity& a)
{
    ParticleGroup* g = particle_current(ctx);
    if (!g)
        return;
    // direction acts as an acceleration: the same dt-scaled change is added to every velocity.
    const pVec dv = pv_scale(a.direction, ctx->dt);
    for (int i = 0; i < g->count; i++)
        g->particles[i].vel = pv_add(g->particles[i].vel, dv);
}

void particle_apply(ParticleContext* ctx, const PARandomDisplace& a)
{
    ParticleGroup* g = particle_current(ctx);
    if (!g || !a.domain)
        return;
    for (int i = 0; i < g->count; i++)
        g->particles[i].pos = pv_add(g->particles[i].pos, pv_scale(a.domain->generate(&ctx->rng), ctx->dt));
}

void particle_apply(ParticleContext* ctx, const PAMove& a)
{
    ParticleGroup* g = particle_current(ctx);
    if (!g)
        return;
    const float dt = ctx->dt;
    for (int i = 0; i < g->count; i++) {
        Particle& p = g->particles[i];
        // Ages advance even when positions are not moved.
        p.age += dt;
        if (a.move_velocity)
            p.pos = pv_add(p.pos, pv_scale(p.vel, dt));
    }
}

void particle_apply(ParticleContext* ctx, const PAKillOld& a)
{
    ParticleGroup* g = particle_current(ctx);
    if (!g)
        return;
    for (int i = 0; i < g->count;) {
        const bool younger = g->particles[i].age < a.age_limit;
        // With kill_less_than false, particles whose age is at least age_limit are removed; with
        // true, the younger ones.
        if (younger == a.kill_less_than)
            particle_remove(g, i);
        else
            i++;
    }
}
