/*
 * The domain shapes: within tests a point with inclusive bounds, and generate draws a point with
 * particle_random from the given state, or returns the fixed point for the point and the plane
 * domains.
 */
#include "custom/particles.h"

#include "custom/particles_local.h"

// Exact float equality, so only the identical point is inside.
bool PDPoint::within(const pVec& q) const { return q.x == p.x && q.y == p.y && q.z == p.z; }

pVec PDPoint::generate(uint64_t*) const { return p; }

PDSphere::PDSphere(const pVec& c, float outer, float inner) : center(c), radius_outer(outer), radius_inner(inner)
{
    // The given radii are checked before any swap.
    if (outer < 0.0f || inner < 0.0f)
        throw PErrInvalidValue("Can't have negative radius.");
    // Given in the wrong order, the radii are swapped: outer 1 with inner 3 becomes inner 1, outer
    // 3.
    if (radius_inner > radius_outer) {
        radius_inner = outer;
        radius_outer = inner;
    }
}

bool PDSphere::within(const pVec& q) const
{
    const float d = pv_len_sqr(pv_sub(q, center));
    return d <= radius_outer * radius_outer && d >= radius_inner * radius_inner;
}

// Uniform in the shell's volume: a direction from the unit ball, a radius by the cube root.
pVec PDSphere::generate(uint64_t* rng) const
{
    pVec dir = {0.0f, 0.0f, 1.0f};
    // Rejection sampling from the cube: up to 16 tries for a point inside the unit ball and away
    // from its centre; if all fail, dir stays +z.
    for (int tries = 0; tries < 16; tries++) {
        const pVec v = {2.0f * particle_random(rng) - 1.0f, 2.0f * particle_random(rng) - 1.0f,
                        2.0f * particle_random(rng) - 1.0f};
        const float l2 = pv_len_sqr(v);
        if (l2 > 1e-6f && l2 <= 1.0f) {
            dir = pv_scale(v, 1.0f / std::sqrt(l2));
            break;
        }
    }
    const float i3 = radius_inner * radius_inner * radius_inner;
    const float o3 = radius_outer * radius_outer * radius_outer;
    // The cube root makes the radius uniform in volume. Example: inner 0, outer 2 and a draw of
    // 0.125 give cbrt(8·0.125) = 1.
    const float r = std::cbrt(i3 + (o3 - i3) * particle_random(rng));
    return pv_add(center, pv_scale(dir, r));
}

PDBox::PDBox(const pVec& a, const pVec& b)
{
    lo = {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    hi = {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}

bool PDBox::within(const pVec& q) const
{
    return q.x >= lo.x && q.x <= hi.x && q.y >= lo.y && q.y <= hi.y && q.z >= lo.z && q.z <= hi.z;
}

pVec PDBox::generate(uint64_t* rng) const
{
    return {lo.x + (hi.x - lo.x) * particle_random(rng), lo.y + (hi.y - lo.y) * particle_random(rng),
            lo.z + (hi.z - lo.z) * particle_random(rng)};
}

PDPlane::PDPlane(const pVec& point, const pVec& n) : p(point), normal(n)
{
    const float l2 = pv_len_sqr(n);
    // With a zero normal the dot product is always 0, so within holds for every point.
    normal = l2 > 0.0f ? pv_scale(n, 1.0f / std::sqrt(l2)) : pVec{0.0f, 0.0f, 0.0f};
}

bool PDPlane::within(const pVec& q) const { return pv_dot(normal, pv_sub(q, p)) >= 0.0f; }

// A plane has no volume to draw from: new particles start on its point.
pVec PDPlane::generate(uint64_t*) const { return p; }
