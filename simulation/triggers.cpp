/*
 * Records what happens when two trigger-carrying geoms touch. trigger_of finds the Trigger of a
 * player body, a player joint or an environment object in the world definition. It returns nullptr
 * for a null owner, an out-of-range index or a missing table. trigger_contact ORs both triggers'
 * action bits into a file-wide accumulator. The accumulator builds up across contacts until
 * clear_trigger_actions, and get_trigger_actions reads it.
 */
#include <cstdint>

#include "simulation/collide.h"
#include "simulation/fight_events.h"

static int32_t trigger_actions;

// Trigger sounds are effects 60 + n of the 68-effect table; anything past it has no sample.
#define TRIGGER_SOUND_BASE 60
#define SOUND_EFFECTS 68

void clear_trigger_actions() { trigger_actions = 0; }

int get_trigger_actions() { return trigger_actions; }

Trigger* trigger_of(const GeomOwner* owner)
{
    if (!owner)
        return nullptr;
    WorldDef* wd = get_world_def();
    switch (owner->kind) {
    case OWNER_BODY: {
        if (owner->player_index < 0 || owner->player_index >= MAX_PLAYERS)
            return nullptr;
        if (owner->index < 0 || owner->index >= NUM_BODIES)
            return nullptr;
        BodyDef* table = wd->bodies[owner->player_index];
        return table ? &table[owner->index].trigger : nullptr;
    }
    case OWNER_JOINT: {
        if (owner->player_index < 0 || owner->player_index >= MAX_PLAYERS)
            return nullptr;
        if (owner->joint < 0 || owner->joint >= NUM_JOINTS)
            return nullptr;
        JointDef* table = wd->joints[owner->player_index];
        return table ? &table[owner->joint].trigger : nullptr;
    }
    case OWNER_ENV_OBJ:
        if (owner->index < 0 || owner->index >= MAX_ENV_OBJS)
            return nullptr;
        return &wd->objects[owner->index].trigger;
    default:
        return nullptr;
    }
}

// Recolours the trigger on every contact but queues its sound only once, until sound_played is
// reset; sound 0 queues nothing.
static void fire(Trigger* t)
{
    t->color_on = t->color_armed;
    if (t->sound_played)
        return;
    const int n = t->sound;
    if (n != 0 && TRIGGER_SOUND_BASE + n < SOUND_EFFECTS)
        fight_event_push_args(FIGHT_EVENT_TRIGGER_SOUND, n);
    t->sound_played = 1;
}

void trigger_contact(const GeomOwner* a, const GeomOwner* b)
{
    Trigger* ta = trigger_of(a);
    Trigger* tb = trigger_of(b);
    if (!ta || !tb)
        return;
    // Both directions must match: ta with id 1 and mask 2 against tb with id 2 and mask 1 fires,
    // but tb with mask 4 would not.
    if (!(tb->mask & ta->id) || !(tb->id & ta->mask))
        return;
    trigger_actions |= ta->action | tb->action;
    fire(ta);
    fire(tb);
}
