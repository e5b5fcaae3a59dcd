#include "custom/hair.h"

#include <cstdlib>
#include <cstring>

static HairState* hair_states = nullptr;
static int hair_reload_requested = 0;
static int hair_reloads = 0;

int init_hair_state(HairState* state)
{
    if (!state)
        return 1;
    memset(state, 0, sizeof *state);
    state->segments = HAIR_SEGMENTS;
    state->strands = HAIR_STRANDS;
    state->particles = (HairParticle*)calloc(HAIR_PARTICLES, sizeof(HairParticle));
    return state->particles ? 0 : 1;
}

void free_hair_state(HairState* state)
{
    if (!state)
        return;
    free(state->particles);
    state->particles = nullptr;
    state->style = 0;
}

HairState* hair_state_get(int i)
{
    if (!hair_states || i < 0 || i >= NUM_HAIR_STATES)
        return nullptr;
    return &hair_states[i];
}

void set_hair_states(HairState* states)
{
    hair_states = states;
}

// No hair can be built yet, so there is nothing to rebuild.
void reload_all_hair() {}

void request_hair_reload()
{
    hair_reload_requested = 1;
}

int run_requested_hair_reload()
{
    if (!hair_reload_requested)
        return 0;
    hair_reload_requested = 0;
    reload_all_hair();
    hair_reloads++;
    return 1;
}

int hair_reload_count()
{
    return hair_reloads;
}

// Without built hair (style 0) there are no strands to move, and no hair can be built yet.
void step_hair(HairState* state, int flag)
{
    (void)state;
    (void)flag;
}
