#include "custom/hair.h"

#include <cstring>

#include "custom/customs.h"
#include "custom/hair_hooks.h"
#include "custom/hair_local.h"
#include "simulation/world.h"

// The hair's single-precision constants.
static const float FLOOR_Z = 0.05f;
static const float DAMPING = 0.97f;
static const float SETTLE_GAIN = 1.5f;
static const float SETTLE_GRAVITY = 0.0006666667f;  // per settling step
static const float GRAVITY = 0.00044444448f;        // per frame
static const float FLOOR_BOUNCE = 0.2f;
static const float STRETCH_DAMP = 0.5f;
static const float STRETCH_PULL = 0.2f;
static const float HEAD_PUSH = 0.4f;
// Every interior particle takes the bending correction of three neighbouring segments, twice a
// step: a strand's tightest zigzag gets 32 times its bend back as velocity. Taken at full
// strength that overshoots 32-fold and grows every step; this share of it removes the zigzag in
// one step at the largest factor the slider gives. A factor of 0 stays exactly 0.
static const float BEND_SHARE = 1.0f / 32.0f;
// A build lays the hair out and lets it hang: strong steps first, then ordinary ones.
static const int SETTLE_STEPS = 70;
static const int HANG_STEPS = 140;

// The frame of the state's fighter, repaired, with head_pos and head_radius taken from it.
static int take_head(HairState* state, HairHeadFrame* f)
{
    if (get_hair_head_frame(state->fighter, f) != 0)
        return 1;
    memcpy(state->head_pos, f->pos, sizeof state->head_pos);
    state->head_radius = f->radius;
    repair_hair_frame(f);
    return 0;
}

// The unit growth direction g of strand i: its root direction d twisted by the slot's angle.
static void growth_direction(const HairState* state, const HairHeadFrame* f, const HairSlot* slot, int i, float sign,
                             float d[3], float g[3])
{
    float o[3], fo[3], n[3], m[3][3], md[3];
    hair_root_offset(state, 0, i, o);
    hair_frame_apply(f, o, fo);
    hv_unit(fo, d);
    hv_unit(o, n);
    twist_matrix(n, hair_twist_angle(slot), sign, m);
    hv_mul_mat(m, d, md);
    hv_unit(md, g);
}

static void clamp_floor(float pos[3])
{
    if (pos[2] < FLOOR_Z)
        pos[2] = FLOOR_Z;
}

// A rigid strand is laid out straight along its twisted growth direction every step.
static void lay_out_rigid(HairState* state, const HairHeadFrame* f, const HairSlot* slot, int i)
{
    HairParticle* p = &state->particles[i * state->segments];
    float d[3], g[3];
    growth_direction(state, f, slot, i, 1.0f, d, g);
    memset(p[0].vel, 0, sizeof p[0].vel);
    for (int k = 0; k < 3; k++)
        p[0].pos[k] = state->head_pos[k] + slot->segment_base_length * d[k];
    clamp_floor(p[0].pos);
    for (int k = 1; k < HAIR_SEGMENTS; k++) {
        // A strand of no segments would divide by zero: its particles take the start length.
        const float t = slot->segments > 0 ? (float)k / (float)slot->segments : 0.0f;
        const float length = slot->segment_start_length + t * (slot->segment_end_length - slot->segment_start_length);
        memset(p[k].vel, 0, sizeof p[k].vel);
        for (int c = 0; c < 3; c++)
            p[k].pos[c] = p[k - 1].pos[c] + length * g[c];
        clamp_floor(p[k].pos);
    }
}

// Particle k inside the head sphere loses its velocity towards the centre and is pushed out.
static void collide_head(const HairState* state, HairParticle* p)
{
    float h[3];
    for (int c = 0; c < 3; c++)
        h[c] = state->head_pos[c] - p->pos[c];
    const float q = vec3t_dot(h, h);
    const float r2 = state->head_radius * state->head_radius;
    // At the very centre there is no direction to push along.
    if (!(q < r2) || q <= 0.0f)
        return;
    float w = vec3t_dot(p->vel, h) / q + HEAD_PUSH * state->head_radius * (1.0f - q / r2);
    if (w < 0.0f)
        w = 0.0f;
    for (int c = 0; c < 3; c++)
        p->vel[c] -= w * h[c];
}

// One constraint pass over strand i: fo is the root's world offset, d its direction, g the growth.
static void constrain(HairState* state, const HairSlot* slot, int i, const float fo[3], const float d[3],
                      const float g[3])
{
    HairParticle* p = &state->particles[i * state->segments];
    for (int c = 0; c < 3; c++)
        p[0].vel[c] = (state->head_pos[c] + fo[c]) - p[0].pos[c];

    const int ns = slot->segments;
    if (state->segments <= 1 || ns <= 1)
        return;
    const float bend = (float)slot->blender * BEND_SHARE;
    for (int k = 0; k < HAIR_SEGMENTS - 1 && k < ns - 1; k++) {
        const float t = (float)k / (float)ns;
        const float rest = slot->segment_start_length + t * (slot->segment_end_length - slot->segment_start_length);
        float delta[3], dv[3], u[3];
        for (int c = 0; c < 3; c++) {
            delta[c] = p[k + 1].pos[c] - p[k].pos[c];
            dv[c] = p[k + 1].vel[c] - p[k].vel[c];
        }
        const float len = vec3t_len(delta);
        hv_unit(delta, u);
        // The damping takes the segment's relative velocity along it times its length. Up to unit
        // length that removes at most all of it; a longer segment (a long base push stretches the
        // first one to several units) would reverse and grow it every pass, so there it takes the
        // relative velocity once, undiminished by the length.
        const float along = len > 1.0f ? vec3t_dot(u, dv) : vec3t_dot(delta, dv);
        const float j = STRETCH_DAMP * along - STRETCH_PULL * (rest - len);
        for (int c = 0; c < 3; c++) {
            p[k + 1].vel[c] -= j * u[c];
            p[k].vel[c] += j * u[c];
        }
        if (k == 0) {
            if (slot->segment_base_length != 0.0f)
                for (int c = 0; c < 3; c++)
                    p[1].vel[c] += slot->segment_base_length * d[c];
        } else {
            for (int c = 0; c < 3; c++) {
                const float b = 2.0f * p[k].pos[c] - p[k - 1].pos[c] - p[k + 1].pos[c];
                p[k - 1].vel[c] += bend * b;
                p[k].vel[c] -= 2.0f * bend * b;
                p[k + 1].vel[c] += bend * b;
            }
            if (slot->stiffness != 0.0f)
                for (int c = 0; c < 3; c++)
                    p[k + 1].vel[c] += slot->stiffness * g[c];
        }
        collide_head(state, &p[k]);
    }
}

static void integrate(HairState* state, const HairSlot* slot, int i, int settle)
{
    HairParticle* p = &state->particles[i * state->segments];
    if (settle) {
        for (int k = 0; k < HAIR_SEGMENTS; k++) {
            for (int c = 0; c < 3; c++)
                p[k].pos[c] += SETTLE_GAIN * p[k].vel[c];
            p[k].vel[0] = DAMPING * p[k].vel[0];
            p[k].vel[1] = DAMPING * p[k].vel[1];
            p[k].vel[2] = DAMPING * (p[k].vel[2] - SETTLE_GRAVITY);
        }
        return;
    }
    for (int k = 0; k < HAIR_SEGMENTS && k < slot->segments; k++) {
        for (int c = 0; c < 3; c++)
            p[k].pos[c] += p[k].vel[c];
        p[k].vel[2] -= GRAVITY;
        if (p[k].pos[2] < FLOOR_Z) {
            p[k].vel[0] = 0.0f;
            p[k].vel[1] = 0.0f;
            p[k].vel[2] = FLOOR_BOUNCE * (FLOOR_Z - p[k].pos[2]);
            p[k].pos[2] = FLOOR_Z;
        }
        for (int c = 0; c < 3; c++)
            p[k].vel[c] *= DAMPING;
    }
}

// One step of simulated strand i on an already taken head frame.
static void step_strand(HairState* state, const HairHeadFrame* f, const HairSlot* slot, int i, int settle)
{
    // Fighter 1's hair twists the other way, so the two fighters mirror each other.
    const float sign = state->fighter == 0 ? 1.0f : -1.0f;
    // The head does not move within a step: both passes pull towards the same root and growth.
    float o[3], fo[3], d[3], g[3];
    hair_root_offset(state, 0, i, o);
    hair_frame_apply(f, o, fo);
    growth_direction(state, f, slot, i, sign, d, g);
    for (int pass = 0; pass < 2; pass++)
        constrain(state, slot, i, fo, d, g);
    integrate(state, slot, i, settle);
}

static bool steppable(const HairState* state)
{
    // The layout of strand i at i * segments needs the full 16 x 10 inside the store.
    return state && state->particles && state->segments == HAIR_SEGMENTS && state->strands == HAIR_STRANDS;
}

void simulate_hair_strand(HairState* state, int settle, int strand)
{
    const HairSlot* slots = state ? hair_slots_of(state) : nullptr;
    HairHeadFrame f;
    if (!steppable(state) || !slots || strand < 0 || strand >= HAIR_STRANDS || take_head(state, &f) != 0)
        return;
    step_strand(state, &f, &slots[strand], strand, settle);
}

void simulate_hair(HairState* state, int settle)
{
    const HairSlot* slots = state ? hair_slots_of(state) : nullptr;
    HairHeadFrame f;
    if (!steppable(state) || !slots || take_head(state, &f) != 0)
        return;
    for (int i = 0; i < HAIR_STRANDS; i++) {
        if (!slots[i].enabled)
            continue;
        if (slots[i].render_style == 1)
            lay_out_rigid(state, &f, &slots[i], i);
        else
            step_strand(state, &f, &slots[i], i, settle);
    }
    if (hair_hooks()->store_snapshot)
        hair_hooks()->store_snapshot(get_match_frame(), state->fighter, state->particles);
}

void step_hair(HairState* state, int flag)
{
    if (state && state->style != 0)
        simulate_hair(state, flag);
}

void build_hair(HairState* state, int fighter, int style)
{
    if (style == 0 || !state || !state->particles || fighter < 0 || fighter >= NUM_HAIR_STATES)
        return;
    state->style = style;
    state->fighter = fighter;
    const HairSlot* slots = hair_slots_of(state);
    HairHeadFrame f;
    if (!slots || !steppable(state) || get_hair_head_frame(fighter, &f) != 0)
        return;
    state->head_radius = f.radius;
    repair_hair_frame(&f);
    for (int i = 0; i < HAIR_STRANDS; i++) {
        float n[3], m[3][3];
        for (int j = 0; j < HAIR_SEGMENTS; j++) {
            HairParticle* p = &state->particles[i * HAIR_SEGMENTS + j];
            memset(p->pos, 0, sizeof p->pos);
            memset(p->vel, 0, sizeof p->vel);
            float o[3], fo[3];
            hair_root_offset(state, j, i, o);
            hair_frame_apply(&f, o, fo);
            if (j > 0) {
                hv_unit(o, n);
                twist_matrix(n, hair_twist_angle(&slots[i]), 1.0f, m);
                hv_mul_mat(m, fo, fo);
            }
            for (int c = 0; c < 3; c++)
                p->pos[c] = f.pos[c] + fo[c];
        }
    }
    if (hair_hooks()->load_texture)
        hair_hooks()->load_texture(fighter);
    for (int s = 0; s < SETTLE_STEPS; s++)
        simulate_hair(state, 1);
    for (int s = 0; s < HANG_STEPS; s++)
        simulate_hair(state, 0);
}
