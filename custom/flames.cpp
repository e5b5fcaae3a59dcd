/*
 * Runs the fighters' flames on the particle kit: ten contexts, one per fighter and flame slot, are
 * created with per-slot seeds and freed together with the shared quad buffer. Each emission pass
 * clears flames_active and, for each ready fighter, draws three shared random numbers, then turns
 * each slot's FlameParams into source settings and particle actions on that slot's context. Any
 * slot that runs sets flames_active again. For drawing, reserve_flame_quads grows one buffer and
 * fill_flame_quads writes six vertices per particle into it. create_flame_contexts must come
 * first: emit_flame_pass does nothing while context 0 is null.
 */
#include "custom/flames.h"

#include <cstdio>
#include <cstdlib>

#include <ode/ode.h>

#include "simulation/world.h"

// emit_flame_pass picks slot s of fighter f at index f * FLAME_LINES + s, so fighter 1's slot 2 is
// context 7.
ParticleContext* flame_contexts[FLAME_CONTEXTS];
float flame_random[3];
bool flames_active = false;
float* flame_quad_buffer = nullptr;
int flame_quad_capacity = 0;

int create_flame_contexts()
{
    // Freeing first lets a repeated call replace the old contexts rather than keep them. It also
    // resets the quad buffer and flames_active.
    free_flame_contexts();
    for (int i = 0; i < FLAME_CONTEXTS; i++) {
        // A fixed seed per slot: the same flame looks the same from one run to the next.
        ParticleContext* ctx = particle_context_create(0x5DEECE66Dull * (uint64_t)(i + 1));
        // Slot i's seed is the constant times i + 1, so the ten seeds differ.
        const int group = ctx ? particle_gen_group(ctx, FLAME_GROUP_SIZE) : -1;
        // The group must also become current, since the settings and actions of a slot act on the
        // current group. On failure this context (not yet stored) is freed, then every stored one.
        if (group < 0 || particle_current_group(ctx, group) != 0) {
            particle_context_free(ctx);
            free_flame_contexts();
            return 1;
        }
        flame_contexts[i] = ctx;
    }
    return 0;
}

void free_flame_contexts()
{
    // Runs over all ten entries whether filled or not, so it also undoes a partly finished
    // create_flame_contexts.
    for (int i = FLAME_CONTEXTS - 1; i >= 0; i--) {
        particle_context_free(flame_contexts[i]);
        flame_contexts[i] = nullptr;
    }
    // Capacity back to 0 makes the next reserve_flame_quads allocate again.
    free(flame_quad_buffer);
    flame_quad_buffer = nullptr;
    flame_quad_capacity = 0;
    flames_active = false;
}

void draw_flame_random()
{
    // drand48 gives [0, 1), so each value lands in [-1, 1); 0.25 becomes -0.5.
    for (float& r : flame_random)
        r = (float)(2.0 * drand48() - 1.0);
}

static float clampf(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// Only x gets the base; y and z are spread alone. Base 0.5, spread 0.2, r = (0.5, -1, 0.9), range
// 0..1 gives (0.6, 0, 0.18), the -0.2 clamped up to 0.
void jitter_vector(float base, float spread, float lo, float hi, float out[3])
{
    out[0] = clampf(base + spread * flame_random[0], lo, hi);
    out[1] = clampf(spread * flame_random[1], lo, hi);
    out[2] = clampf(spread * flame_random[2], lo, hi);
}

static pVec jittered(float base, float spread, float lo, float hi)
{
    float v[3];
    jitter_vector(base, spread, lo, hi, v);
    return {v[0], v[1], v[2]};
}

// The body of body part `part` when the number names one and it is built; flame records come
// from peers, so any number may arrive here.
static dBodyID flame_body(const Player* p, int part)
{
    if (part < 0 || part >= NUM_BODIES)
        return nullptr;
    return p->bodies[part];
}

static pVec body_position(dBodyID b)
{
    const dReal* q = dBodyGetPosition(b);
    return {(float)q[0], (float)q[1], (float)q[2]};
}

// A radius from a record: below zero it counts as none (the kit refuses negative radii).
static float radius_of(float r) { return r > 0.0f ? r : 0.0f; }

// Step 10: new particles from the body part's own shape.
static void emit_from_body(ParticleContext* ctx, const Player* p, int part, dBodyID body, float rate, float scale)
{
    const pVec pos = body_position(body);
    dGeomID geom = p->body_geoms[part];
    // A null geometry gives class -1 and so a point source at the body's position.
    const int cls = geom ? dGeomGetClass(geom) : -1;
    if (cls == dSphereClass) {
        const PDSphere dom(pos, radius_of((float)dGeomSphereGetRadius(geom) * scale));
        particle_apply(ctx, PASource{rate, &dom});
    } else if (cls == dBoxClass) {
        dVector3 sides;
        dGeomBoxGetLengths(geom, sides);
        const pVec h = {(float)sides[0] * scale * 0.5f, (float)sides[1] * scale * 0.5f, (float)sides[2] * scale * 0.5f};
        // The box is aligned to the world axes around the body's position. Sides (0.4, 0.2, 0.2)
        // at scale 1 give half-sides (0.2, 0.1, 0.1).
        const PDBox dom({pos.x - h.x, pos.y - h.y, pos.z - h.z}, {pos.x + h.x, pos.y + h.y, pos.z + h.z});
        particle_apply(ctx, PASource{rate, &dom});
    } else {
        const PDPoint dom(pos);
        particle_apply(ctx, PASource{rate, &dom});
    }
}

static void run_slot_steps(const Player* p, const FlameParams* f, ParticleContext* ctx)
{
    const int32_t* raw = f->raw;
    const float* value = f->value;
    // raw[0] is the emitting body part. When it is out of range or not built, body is null and
    // every step below that needs it is skipped.
    const int part = raw[0];
    dBodyID body = flame_body(p, part);

    particle_time_step(ctx, value[1]);

    // Size 0.5 with jitter 0.4 and flame_random[0] = -0.5 gives 0.3, then it is kept within 0..1.
    float s = value[21];
    if (value[22] != 0.0f)
        s = clampf(s + flame_random[0] * value[22], 0.0f, 1.0f);
    particle_source_size(ctx, PDPoint({s, s, s}));

    const float z = value[23];
    // With a spread, only x carries the base. z = 0.5, spread 0.2, r = (0, 0.5, -0.5) gives (0.5,
    // 0.1, 0), the last clamped from -0.1.
    const pVec target_size = value[25] != 0.0f ? jittered(z, value[25], 0.0f, 1.0f) : pVec{z, z, z};
    const float t = value[24];
    particle_apply(ctx, PATargetSize{target_size, {t, t, t}});

    // With a spread, value[35] and value[36] are not read, and y and z are spread alone.
    pVec v = value[37] != 0.0f ? jittered(value[34], value[37], -10.0f, 10.0f) : pVec{value[34], value[35], value[36]};
    if (raw[30] != 0 && body) {
        // The body's rotation is a 3x4 row-major matrix in which r[0..2], r[4..6] and r[8..10] are
        // its rows. R v takes the body-local velocity into the world.
        const dReal* r = dBodyGetRotation(body);
        v = {(float)(r[0] * v.x + r[1] * v.y + r[2] * v.z), (float)(r[4] * v.x + r[5] * v.y + r[6] * v.z),
             (float)(r[8] * v.x + r[9] * v.y + r[10] * v.z)};
    }
    particle_source_velocity(ctx, PDPoint(v));

    const pVec color = value[9] != 0.0f ? jittered(value[5], value[9], 0.0f, 1.0f) : pVec{value[5], value[6], value[7]};
    particle_source_color(ctx, PDPoint(color), value[8]);

    const pVec target_color =
        value[14] != 0.0f ? jittered(value[10], value[14], 0.0f, 1.0f) : pVec{value[10], value[11], value[12]};
    particle_apply(ctx, PATargetColor{target_color, value[13], value[15]});

    particle_starting_age(ctx, value[16], value[18]);

    // These settings come before this source action so that the particles it emits take them.
    // value[20] is the rate and value[19] the scale of the body's shape.
    if (body)
        emit_from_body(ctx, p, part, body, value[20], value[19]);

    // The optional actions are switched by the integer parts. A raw[2] of exactly 100 leaves
    // damping off.
    if (raw[42] != 0)
        particle_apply(ctx, PAGravitate{value[43], value[44], value[45]});
    if (raw[2] != 100) {
        const float d = value[2];
        particle_apply(ctx, PADamping{{d, d, d}, 0.0f, 1e16f});
    }
    if (raw[46] != 0)
        particle_apply(ctx, PAFollow{value[47], value[48], 1e16f});
    if (raw[4] != 0) {
        const PDPlane floor({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        particle_apply(ctx, PASink{false, &floor});
    }
    if (raw[49] != 0) {
        if (dBodyID sink = flame_body(p, raw[50])) {
            const PDSphere dom(body_position(sink), radius_of(value[51]));
            particle_apply(ctx, PASink{true, &dom});
        }
    }
    if (raw[38] != 0) {
        if (dBodyID centre = flame_body(p, raw[39]))
            particle_apply(ctx, PAOrbitPoint{body_position(centre), value[40], value[41], 1e16f});
    }
    // The integer parts decide here too, so gravity (0.5, 0, 0) has raw parts all 0 and is not
    // applied.
    if (raw[31] != 0 || raw[32] != 0 || raw[33] != 0)
        particle_apply(ctx, PAGravity{{value[31], value[32], value[33]}});

    const pVec d =
        value[29] != 0.0f ? jittered(value[26], value[29], -1.0f, 1.0f) : pVec{value[26], value[27], value[28]};
    // The box runs from the negated base to the possibly jittered vector d.
    const PDBox displace({-value[26], -value[27], -value[28]}, d);
    particle_apply(ctx, PARandomDisplace{&displace});
    particle_apply(ctx, PAMove{true, false});
    particle_apply(ctx, PAKillOld{value[17], false});
}

int run_flame_slot(const Player* p, const FlameParams* f, ParticleContext* ctx)
{
    if (!p || !f || !ctx)
        return 0;
    // raw[17] is the age limit and raw[20] the emit amount. An integer part of 0 (an emit amount
    // of 0.7, say) leaves the slot idle.
    if (f->raw[17] == 0 || f->raw[20] == 0)
        return 0;
    // The flag is set before the steps, so a slot that the kit stops with an error still counts as
    // run and returns 1.
    flames_active = true;
    try {
        run_slot_steps(p, f, ctx);
    } catch (const PErrInvalidValue& e) {
        fprintf(stderr, "emit_flames: %s\n", e.what());
    }
    return 1;
}

void emit_flame_pass(const bool ready[2])
{
    flames_active = false;
    // create_flame_contexts makes all contexts or none, so checking context 0 is enough.
    if (!flame_contexts[0])
        return;
    for (int fighter = 0; fighter < 2; fighter++) {
        const Player* p = player_get(fighter);
        if (!ready[fighter] || !p)
            continue;
        // Drawn once per fighter, so the jitter of the fighter's five slots agrees.
        draw_flame_random();
        for (int slot = 0; slot < FLAME_LINES; slot++)
            run_flame_slot(p, &p->customs.flames[slot], flame_contexts[fighter * FLAME_LINES + slot]);
    }
}

int reserve_flame_quads(int n)
{
    if (n <= 0)
        return 0;
    // n = 12000 becomes 10000, that is 60000 vertices or 540000 floats.
    if (n > FLAME_GROUP_SIZE)
        n = FLAME_GROUP_SIZE;
    const int need = n * FLAME_PARTICLE_VERTICES;
    // The buffer never shrinks.
    if (need <= flame_quad_capacity)
        return 0;
    float* grown = (float*)realloc(flame_quad_buffer, sizeof(float) * FLAME_VERTEX_FLOATS * (size_t)need);
    // A failed realloc leaves the old block, and the old capacity stays with it.
    if (!grown)
        return 1;
    flame_quad_buffer = grown;
    flame_quad_capacity = need;
    return 0;
}

static inline float* put_vertex(float* o, const float p[3], float k, const float a[3], float u, float v,
                                const float c[4])
{
    o[0] = p[0] + k * a[0];
    o[1] = p[1] + k * a[1];
    o[2] = p[2] + k * a[2];
    o[3] = u;
    o[4] = v;
    o[5] = c[0];
    o[6] = c[1];
    o[7] = c[2];
    o[8] = c[3];
    return o + FLAME_VERTEX_FLOATS;
}

// out must hold n * 6 * 9 floats (see reserve_flame_quads). Only the first of each particle's
// three sizes is read. With right (1, 0, 0), up (0, 1, 0), s = 0.5 and p at the origin, the
// corners are (-0.5, -0.5), (0.5, -0.5), (0.5, 0.5) and (-0.5, 0.5). The two triangles share the
// diagonal through p ± s A.
void fill_flame_quads(float* out, int n, const float* positions, const float* colors, const float* sizes,
                      const float right[3], const float up[3], const float tint[4], bool mirror)
{
    const float A[3] = {-right[0] - up[0], -right[1] - up[1], -right[2] - up[2]};
    const float B[3] = {right[0] - up[0], right[1] - up[1], right[2] - up[2]};
    float* o = out;
    for (int i = 0; i < n; i++) {
        const float* q = positions + 3 * i;
        const float p[3] = {q[0], q[1], mirror ? -q[2] : q[2]};
        const float* cc = colors + 4 * i;
        const float c[4] = {cc[0] * tint[0], cc[1] * tint[1], cc[2] * tint[2], cc[3] * tint[3]};
        const float s = sizes[3 * i];
        o = put_vertex(o, p, s, A, 0.0f, 0.0f, c);
        o = put_vertex(o, p, s, B, 1.0f, 0.0f, c);
        o = put_vertex(o, p, -s, A, 1.0f, 1.0f, c);
        o = put_vertex(o, p, -s, A, 1.0f, 1.0f, c);
        o = put_vertex(o, p, -s, B, 0.0f, 1.0f, c);
        o = put_vertex(o, p, s, A, 0.0f, 0.0f, c);
    }
}
