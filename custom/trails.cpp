/*
 * Owns the eight motion-trail emitters and steps them each frame. update_trails reads two body
 * centres per trail from the physics bodies, add_trail_point turns each move into one quad taken
 * from a fixed free-list pool, and update_emitter ages the segments, returns expired ones to the
 * pool and copies the live quads into the draw array. An emitter does nothing until it is made,
 * either all at once by create_trails or singly by trail_emitter_create; free_trails zeroes them,
 * so they are uncreated again.
 */
#include "custom/trails.h"

#include <cmath>
#include <cstring>

#include <ode/ode.h>

#include "simulation/world.h"

TrailEmitter trail_emitters[NUM_TRAIL_EMITTERS];

const int trail_body_parts[TRAILS_PER_FIGHTER][2] = {
    {BODY_L_HAND, BODY_L_TRICEPS},
    {BODY_R_HAND, BODY_R_TRICEPS},
    {BODY_L_FOOT, BODY_L_LEG},
    {BODY_R_FOOT, BODY_R_LEG},
};

const char* const trail_names[TRAILS_PER_FIGHTER] = {"l_arm", "r_arm", "l_leg", "r_leg"};

// Squared distance a point must move in a frame before the trail grows.
#define TRAIL_MOVE_SQR 0.0001f

static void reset_emitter(TrailEmitter* e)
{
    for (int i = 0; i < e->capacity; i++)
        e->segments[i].life = 0;
    for (int i = 0; i < e->capacity; i++)
        e->free_list[i] = e->capacity - 1 - i;
    e->free_count = e->capacity;
    e->live_count = 0;
    e->started = false;
    e->visible = true;
}

static void make_emitter(TrailEmitter* e)
{
    // Zeroing also clears enabled, texture and last_a.u, so a new trail is hidden until a texture
    // or colour enables it, and its texture coordinate starts at 0.
    memset(e, 0, sizeof *e);
    e->created = 1;
    e->capacity = TRAIL_CAPACITY;
    e->life = TRAIL_LIFE;
    for (int k = 0; k < 4; k++)
        e->color_a[k] = e->color_b[k] = 1.0f;
    e->last_a.r = e->last_a.g = e->last_a.b = e->last_a.a = 1.0f;
    e->last_b.r = e->last_b.g = e->last_b.b = e->last_b.a = 1.0f;
    reset_emitter(e);
}

TrailEmitter* trail_emitter(int index)
{
    if (index < 0 || index >= NUM_TRAIL_EMITTERS)
        return nullptr;
    return &trail_emitters[index];
}

TrailEmitter* trail_emitter_create(int index)
{
    TrailEmitter* e = trail_emitter(index);
    if (e && !e->created)
        make_emitter(e);
    return e;
}

void create_trails()
{
    for (TrailEmitter& e : trail_emitters)
        make_emitter(&e);
}

void free_trails()
{
    for (TrailEmitter& e : trail_emitters)
        memset(&e, 0, sizeof e);
}

void reset_trails()
{
    for (TrailEmitter& e : trail_emitters)
        if (e.created)
            reset_emitter(&e);
}

static float dist_sqr(const TrailVertex& v, const float p[3])
{
    const float dx = p[0] - v.x, dy = p[1] - v.y, dz = p[2] - v.z;
    return dx * dx + dy * dy + dz * dz;
}

static void set_vertex(TrailVertex* v, const float p[3], const float c[4], float u, float tv)
{
    v->r = c[0];
    v->g = c[1];
    v->b = c[2];
    v->a = c[3];
    v->u = u;
    v->v = tv;
    v->x = p[0];
    v->y = p[1];
    v->z = p[2];
}

static void store_last(TrailEmitter* e, const float a[3], const float b[3])
{
    e->last_a.x = a[0];
    e->last_a.y = a[1];
    e->last_a.z = a[2];
    e->last_b.x = b[0];
    e->last_b.y = b[1];
    e->last_b.z = b[2];
}

int add_trail_point(TrailEmitter* e, const float a[3], const float b[3], float value)
{
    if (!e || !e->created || !a || !b || e->free_count <= 0)
        return 1;
    const float da = dist_sqr(e->last_a, a);
    // The first call, or a frame where both points moved less than 0.01 (the root of
    // TRAIL_MOVE_SQR), only records the positions. Since they are replaced each time, movement is
    // measured from the previous frame, not from the last quad.
    if (!e->started || (da < TRAIL_MOVE_SQR && dist_sqr(e->last_b, b) < TRAIL_MOVE_SQR)) {
        store_last(e, a, b);
        e->started = true;
        return 0;
    }
    TrailSegment* s = &e->segments[e->free_list[e->free_count - 1]];
    s->life = e->life;
    s->value = value;
    const float u = e->last_a.u;
    // u runs along the trail at twice the distance point A moved: a move of 0.5 advances it by
    // 1.0.
    const float u_new = u + 2.0f * std::sqrt(da);
    const float last_a[3] = {e->last_a.x, e->last_a.y, e->last_a.z};
    const float last_b[3] = {e->last_b.x, e->last_b.y, e->last_b.z};
    // v is 1 on the A edge and 0 on the B edge; the new edge gets u_new and the previous edge u,
    // so consecutive quads share texture coordinates.
    set_vertex(&s->quad[0], a, e->color_a, u_new, 1.0f);
    set_vertex(&s->quad[1], b, e->color_b, u_new, 0.0f);
    set_vertex(&s->quad[2], last_b, e->color_b, u, 0.0f);
    set_vertex(&s->quad[3], last_a, e->color_a, u, 1.0f);
    // Taking the top entry is enough; the segment goes back on the stack only when update_emitter
    // expires it.
    e->free_count--;
    store_last(e, a, b);
    e->last_a.u = u_new;
    return 0;
}

// One frame of the segments: age, expire, fade, and the live ones copied out for drawing.
static void update_emitter(TrailEmitter* e)
{
    e->live_count = 0;
    // Untextured segments lose 1/life alpha per frame: with life 50, 0.02 a frame.
    const float step = e->life > 0 ? 1.0f / (float)e->life : 1.0f;
    for (int i = 0; i < e->capacity; i++) {
        TrailSegment* s = &e->segments[i];
        if (s->life <= 0)
            continue;
        // Decrement first: a segment added with life 50 is drawn on 49 updates and freed on the
        // 50th.
        if (--s->life == 0) {
            e->free_list[e->free_count++] = i;
            continue;
        }
        for (TrailVertex& v : s->quad) {
            // Textured trails fade slowly at first and are gone after about 29 frames.
            float a = e->texture ? v.a - 0.5f * (1.00001f - v.a) : v.a - step;
            v.a = a > 0.0f ? a : 0.0f;
        }
        // live_count restarts at 0 each update, so vertices holds only this frame's survivors, in
        // pool order.
        memcpy(&e->vertices[4 * e->live_count], s->quad, sizeof s->quad);
        e->live_count++;
    }
}

static void body_centre(dBodyID b, float out[3])
{
    const dReal* p = dBodyGetPosition(b);
    out[0] = (float)p[0];
    out[1] = (float)p[1];
    out[2] = (float)p[2];
}

void update_trails()
{
    const GameState* gs = get_game_state();
    // Only fighters 0 and 1 have emitters; with one player only the first four are stepped.
    const int fighters = gs->num_players < 2 ? gs->num_players : 2;
    for (int f = 0; f < fighters; f++) {
        const Player* p = player_get(f);
        for (int k = 0; k < TRAILS_PER_FIGHTER; k++) {
            TrailEmitter* e = &trail_emitters[f * TRAILS_PER_FIGHTER + k];
            if (!e->created)
                continue;
            dBodyID a = p ? p->bodies[trail_body_parts[k][0]] : nullptr;
            dBodyID b = p ? p->bodies[trail_body_parts[k][1]] : nullptr;
            // With the pool empty no point is added, but the existing segments still age and free
            // slots.
            if (e->free_count > 0 && e->enabled && a && b) {
                float pa[3], pb[3];
                body_centre(a, pa);
                body_centre(b, pb);
                add_trail_point(e, pa, pb, 1.0f);
            }
            update_emitter(e);
        }
    }
}

void set_trail_rgb(TrailEmitter* e, const float rgb[3])
{
    if (!e || !rgb)
        return;
    for (int i = 0; i < 4 * e->live_count; i++) {
        e->vertices[i].r = rgb[0];
        e->vertices[i].g = rgb[1];
        e->vertices[i].b = rgb[2];
    }
}

void set_trail_colors(TrailEmitter* e, const float a[4], const float b[4])
{
    if (!e)
        return;
    // Neither colour pointer is checked; both must point to four floats.
    memcpy(e->color_a, a, sizeof e->color_a);
    memcpy(e->color_b, b, sizeof e->color_b);
}

void get_trail_colors(const TrailEmitter* e, float a[4], float b[4])
{
    if (!e)
        return;
    memcpy(a, e->color_a, sizeof e->color_a);
    memcpy(b, e->color_b, sizeof e->color_b);
}
