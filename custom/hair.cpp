/*
 * Keeps the hair layer's shared state: the fighters' HairState array handed in from outside, the
 * installed hooks and a deferred-reload flag with its counter. init_hair_state and free_hair_state
 * own each state's particle store, and the accessors check for null and range before touching it.
 * Rebuilds go through build_hair with each state's stored fighter and style. request_hair_reload
 * only raises a flag, which run_requested_hair_reload clears and acts on once, so many requests in
 * one frame cost one rebuild. hair_strand_from_slot turns a slot into a draw record with its
 * counts and mode clamped.
 */
#include "custom/hair.h"

#include <cstdlib>
#include <cstring>

#include "custom/customs.h"
#include "custom/hair_hooks.h"
#include "custom/hair_local.h"
#include "simulation/world.h"

static HairState* hair_states = nullptr;
static int hair_reload_requested = 0;
static int hair_reloads = 0;
static HairHooks installed_hooks;

void set_hair_hooks(const HairHooks* hooks)
{
    // The table is copied, so the caller's need not outlive the call.
    if (hooks)
        installed_hooks = *hooks;
    else
        memset(&installed_hooks, 0, sizeof installed_hooks);
}

const HairHooks* hair_hooks() { return &installed_hooks; }

int init_hair_state(HairState* state)
{
    if (!state)
        return 1;
    // Zeroing leaves fighter 0, style 0 (no hair) and head radius 0 before the counts are set.
    memset(state, 0, sizeof *state);
    state->segments = HAIR_SEGMENTS;
    state->strands = HAIR_STRANDS;
    // calloc zeroes every record. On failure particles stays null and the state keeps style 0.
    state->particles = (HairParticle*)calloc(HAIR_PARTICLES, sizeof(HairParticle));
    return state->particles ? 0 : 1;
}

void free_hair_state(HairState* state)
{
    if (!state)
        return;
    free(state->particles);
    state->particles = nullptr;
    // Style 0 makes the hair calls treat the state as one without hair from now on.
    state->style = 0;
}

HairState* hair_state_get(int i)
{
    // hair_states is null before set_hair_states and after it is handed null.
    if (!hair_states || i < 0 || i >= NUM_HAIR_STATES)
        return nullptr;
    return &hair_states[i];
}

void set_hair_states(HairState* states) { hair_states = states; }

void reload_all_hair()
{
    // With no states each lookup is null, and reload_hair ignores null.
    for (int i = 0; i < NUM_HAIR_STATES; i++)
        reload_hair(hair_state_get(i));
}

void reload_hair(HairState* state)
{
    if (state)
        build_hair(state, state->fighter, state->style);
}

void request_hair_reload() { hair_reload_requested = 1; }

int run_requested_hair_reload()
{
    if (!hair_reload_requested)
        return 0;
    // Cleared before the rebuild, so a batch of requests leads to one rebuild.
    hair_reload_requested = 0;
    reload_all_hair();
    hair_reloads++;
    return 1;
}

int hair_reload_count() { return hair_reloads; }

void set_hair_particle(HairState* state, int index, float x, float y, float z)
{
    if (!state || !state->particles || index < 0 || index >= HAIR_PARTICLES)
        return;
    float* pos = state->particles[index].pos;
    pos[0] = x;
    pos[1] = y;
    pos[2] = z;
}

void set_hair_head_pos(HairState* state, float x, float y, float z)
{
    if (!state)
        return;
    state->head_pos[0] = x;
    state->head_pos[1] = y;
    state->head_pos[2] = z;
}

HairParticle* hair_particles(HairState* state) { return state ? state->particles : nullptr; }

int hair_segments(const HairState* state) { return state ? state->segments : 0; }

int hair_strands(const HairState* state) { return state ? state->strands : 0; }

const HairSlot* hair_slots_of(const HairState* state)
{
    // The fighter is checked before player_get is asked.
    const Player* p =
        state && state->fighter >= 0 && state->fighter < NUM_HAIR_STATES ? player_get(state->fighter) : nullptr;
    return p ? p->customs.hair : nullptr;
}

void hair_strand_from_slot(const HairSlot* slot, HairStrand* out)
{
    if (!out)
        return;
    memset(out, 0, sizeof *out);
    if (!slot)
        return;
    // Slots come from peers unchecked: the store holds HAIR_SEGMENTS particles per strand and the
    // tube's circle HAIR_MAX_SIDES sides.
    out->enabled = slot->enabled;
    // Segments 25 become 10 and -3 become 0; slices 2 become 3 and 30 become 20. A texture mode of
    // 13 becomes 0.
    out->points = slot->segments < 0 ? 0 : slot->segments > HAIR_SEGMENTS ? HAIR_SEGMENTS : slot->segments;
    out->sides = slot->slices < 3 ? 3 : slot->slices > HAIR_MAX_SIDES ? HAIR_MAX_SIDES : slot->slices;
    out->start_radius = slot->radius_start;
    out->end_radius = slot->radius_end;
    out->color_id = slot->colorid;
    out->texture_mode = slot->texture_mode >= 0 && slot->texture_mode < HAIR_TEXTURE_MODES ? slot->texture_mode : 0;
}
