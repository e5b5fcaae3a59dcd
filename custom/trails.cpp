#include "custom/trails.h"

// The emitters' settings exist; their segments come with the renderer's trail drawing.
static TrailEmitter trail_emitters[NUM_TRAIL_EMITTERS];

TrailEmitter* trail_emitter(int index)
{
    if (index < 0 || index >= NUM_TRAIL_EMITTERS)
        return nullptr;
    return &trail_emitters[index];
}

TrailEmitter* trail_emitter_create(int index)
{
    TrailEmitter* e = trail_emitter(index);
    if (e && !e->created) {
        e->created = 1;
        e->life = TRAIL_LIFE;
    }
    return e;
}

void create_trails()
{
    for (int i = 0; i < NUM_TRAIL_EMITTERS; i++)
        trail_emitter_create(i);
}

void free_trails()
{
    for (TrailEmitter& e : trail_emitters)
        e = TrailEmitter{};
}

void reset_trails() {}

void update_trails() {}

void draw_trails() {}
