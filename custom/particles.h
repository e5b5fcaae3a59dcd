#ifndef CUSTOM_PARTICLES_H
#define CUSTOM_PARTICLES_H

// The particle kit the flames run on: contexts holding particle groups, a
// source state for new particles, and actions applied at once to the current
// group of a context when called (no action lists are kept). Domains say
// where particles are made and which ones an action takes. Its one error is
// an exception, PErrInvalidValue, thrown by a domain it cannot build; the
// callers catch it. Main thread only; needs no GL.

#include <cstdint>
#include <exception>

// Particle groups a context can hold.
#define PARTICLE_GROUPS 4

struct pVec {
    float x, y, z;
};

// A value the kit cannot work with, e.g. a negative sphere radius.
class PErrInvalidValue : public std::exception {
public:
    explicit PErrInvalidValue(const char* message) : message_(message) {}
    const char* what() const noexcept override { return message_; }

private:
    const char* message_;
};

// A region of space: where a source puts new particles, what a sink takes.
class PDomain {
public:
    virtual ~PDomain() {}
    /// true when p lies inside (for a plane: on the normal's side or on it).
    virtual bool within(const pVec& p) const = 0;
    /// A point of the domain drawn with the random state `rng`.
    virtual pVec generate(uint64_t* rng) const = 0;
};

class PDPoint : public PDomain {
public:
    explicit PDPoint(const pVec& p) : p(p) {}
    bool within(const pVec& q) const override;
    pVec generate(uint64_t* rng) const override;
    pVec p;
};

// A ball (inner radius 0) or a shell. Throws PErrInvalidValue
// ("Can't have negative radius.") for a negative radius.
class PDSphere : public PDomain {
public:
    PDSphere(const pVec& center, float radius_outer, float radius_inner = 0.0f);
    bool within(const pVec& q) const override;
    pVec generate(uint64_t* rng) const override;
    pVec center;
    float radius_outer;
    float radius_inner;
};

// An axis-aligned box given by two opposite corners in any order.
class PDBox : public PDomain {
public:
    PDBox(const pVec& a, const pVec& b);
    bool within(const pVec& q) const override;
    pVec generate(uint64_t* rng) const override;
    pVec lo;
    pVec hi;
};

// The half-space in front of a plane through p with the given normal.
class PDPlane : public PDomain {
public:
    PDPlane(const pVec& p, const pVec& normal);
    bool within(const pVec& q) const override;
    pVec generate(uint64_t* rng) const override;
    pVec p;
    pVec normal;  // unit length, or zero when given zero
};

struct Particle {
    pVec pos;
    pVec vel;
    pVec size;
    pVec color;
    float alpha;
    float age;
};

struct ParticleGroup {
    Particle* particles;  // room for max, owned
    int count;
    int max;
};

struct ParticleContext {
    ParticleGroup groups[PARTICLE_GROUPS];
    int group_count;
    int current;  // -1 before a group is made current
    float dt;     // time step of every action
    // The source state: what a PASource gives its new particles.
    pVec size;
    pVec velocity;
    pVec color;
    float alpha;
    float age;
    float age_sigma;
    uint64_t rng;
};

// Actions: each applied at once to the context's current group by particle_apply.

/// rate x dt new particles (a fraction by chance) at points of the domain, with the source state.
struct PASource {
    float rate;
    const PDomain* domain;
};
/// Sizes move towards size by scale x dt of the difference per step, per component.
struct PATargetSize {
    pVec size;
    pVec scale;
};
/// Colours and alphas move towards color and alpha by scale x dt of the difference per step.
struct PATargetColor {
    pVec color;
    float alpha;
    float scale;
};
/// Every pair of particles closer than max_radius pulls together (magnitude, softened by epsilon).
struct PAGravitate {
    float magnitude;
    float epsilon;
    float max_radius;
};
/// Velocities whose speed lies in [v_low, v_high] lose (1 - damping) x dt of themselves per component.
struct PADamping {
    pVec damping;
    float v_low;
    float v_high;
};
/// Each particle is pulled towards the next one in the group.
struct PAFollow {
    float magnitude;
    float epsilon;
    float max_radius;
};
/// Kills the particles inside the domain (kill_inside) or outside it.
struct PASink {
    bool kill_inside;
    const PDomain* domain;
};
/// Particles closer than max_radius are pulled towards center.
struct PAOrbitPoint {
    pVec center;
    float magnitude;
    float epsilon;
    float max_radius;
};
/// Velocities gain direction x dt.
struct PAGravity {
    pVec direction;
};
/// Positions move by a point of the domain x dt.
struct PARandomDisplace {
    const PDomain* domain;
};
/// Ages grow by dt; with move_velocity positions move by velocity x dt. Particles do not rotate.
struct PAMove {
    bool move_velocity;
    bool move_rotational_velocity;
};
/// Kills particles of age_limit or older (kill_less_than: younger than age_limit).
struct PAKillOld {
    float age_limit;
    bool kill_less_than;
};

/// A context with time step 1, no group, a source state of zero size, velocity and age, white colour
/// and alpha 1, random numbers from `seed`. nullptr when out of memory.
ParticleContext* particle_context_create(uint64_t seed);
/// Frees the context and its groups; nothing for nullptr.
void particle_context_free(ParticleContext* ctx);
/// Makes a group with room for max particles. Returns its number, or -1 when the context is full,
/// max is below 1 or memory runs out.
int particle_gen_group(ParticleContext* ctx, int max);
/// Makes group `group` current. Returns 0, or 1 when there is no such group.
int particle_current_group(ParticleContext* ctx, int group);
/// The time step of the following actions.
void particle_time_step(ParticleContext* ctx, float dt);

/// Size of the next sources' particles.
void particle_source_size(ParticleContext* ctx, const PDPoint& size);
/// Velocity of the next sources' particles.
void particle_source_velocity(ParticleContext* ctx, const PDPoint& velocity);
/// Colour and alpha of the next sources' particles.
void particle_source_color(ParticleContext* ctx, const PDPoint& color, float alpha);
/// Starting age of the next sources' particles: age plus a normal deviate of `sigma`.
void particle_starting_age(ParticleContext* ctx, float age, float sigma);

// Each action runs once over the current group; nothing without a current group or with a null domain.
void particle_apply(ParticleContext* ctx, const PASource& a);
void particle_apply(ParticleContext* ctx, const PATargetSize& a);
void particle_apply(ParticleContext* ctx, const PATargetColor& a);
void particle_apply(ParticleContext* ctx, const PAGravitate& a);
void particle_apply(ParticleContext* ctx, const PADamping& a);
void particle_apply(ParticleContext* ctx, const PAFollow& a);
void particle_apply(ParticleContext* ctx, const PASink& a);
void particle_apply(ParticleContext* ctx, const PAOrbitPoint& a);
void particle_apply(ParticleContext* ctx, const PAGravity& a);
void particle_apply(ParticleContext* ctx, const PARandomDisplace& a);
void particle_apply(ParticleContext* ctx, const PAMove& a);
void particle_apply(ParticleContext* ctx, const PAKillOld& a);

/// Particles in the current group; 0 without one.
int particle_group_count(const ParticleContext* ctx);
/// Copies up to `count` particles of the current group from the first on: positions (3 floats each),
/// colours (r, g, b, alpha) and sizes (3 floats); any of the arrays may be null. Returns the number copied.
int particle_get_particles(const ParticleContext* ctx, int count, float* positions, float* colors, float* sizes);

#endif
