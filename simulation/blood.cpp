/*
 * Runs the pool of blood drops, each an ODE body and geom fetched by index with blood_drop_get and
 * handed out as a ring. A spill enables a drop with BLOOD_LIFE, age_blood_drops counts that down
 * and disables the drop at 0, and draw_blood_drops emits every live drop as events between a begin
 * and an end event. A landing adds to the impact total and spill count and pushes a replay cache
 * event, plus a bloodstain event unless the window is minimized. Colours come from the fight
 * hooks' colour table, with the default blood colour as fallback.
 */
#include "simulation/blood.h"

#include <cstring>

#include "simulation/fight_hooks.h"
#include "simulation/world.h"

static int blood_next;
// Running sum of landing impacts; set_impact_total also zeroes blood_spill_count, while
// reset_blood_drops zeroes only this sum.
static double blood_impact_total;
static int blood_spill_count;

// Life of a freshly spilled drop, in calls of age_blood_drops.
#define BLOOD_LIFE 50
// Radius of a drop's collision sphere; the drawn drop sits at its bottom.
#define BLOOD_GEOM_RADIUS 0.1
// Size limits of a drop squirting from a joint; an oversized one is drawn smaller
// than the upper limit on purpose.
#define JOINT_DROP_MIN_RADIUS 0.01f
#define JOINT_DROP_MAX_RADIUS 0.05f
// For example, size_scale 2 on a base radius of 0.04 gives 0.08, above the maximum, so the drop
// becomes 0.03; 0.005 is raised to 0.01.
#define JOINT_DROP_CUT_RADIUS 0.03f

// The named colour of a blood colour id; 0, an unknown id or no colour table
// gives the default blood colour.
static void resolve_color(int color_id, int clamp, float rgb[3])
{
    const FightHooks* h = fight_hooks();
    // Only ids 1..BLOOD_COLOR_IDS-1, with a lookup hook that returns 0, use the table; every other
    // case falls through to the default. Clamping caps only channels above 1.
    if (color_id > 0 && color_id < BLOOD_COLOR_IDS && h->blood_color_rgb && h->blood_color_rgb(color_id, rgb) == 0) {
        if (clamp) {
            for (int k = 0; k < 3; k++)
                if (rgb[k] > 1.0f)
                    rgb[k] = 1.0f;
        }
        return;
    }
    const float* def = get_default_blood_color();
    rgb[0] = def[0];
    rgb[1] = def[1];
    rgb[2] = def[2];
}

// The colour a drop is drawn in: its own when it has a colour id, else the default.
static const float* drop_color(BloodDrop* d)
{
    // Id 0 returns the shared default and leaves d->color as it was.
    if (d->blood_color_id == 0)
        return get_default_blood_color();
    const FightHooks* h = fight_hooks();
    // Clamping follows the "shaders" option and is off when no option hook is installed.
    const int clamp = h->option_get ? h->option_get("shaders") : 0;
    resolve_color(d->blood_color_id, clamp, d->color);
    return d->color;
}

static int owner_blood_color(int owner)
{
    const Player* p = player_get(owner);
    return p ? p->customs.blood_color : 0;
}

// The pool is a ring: the oldest drop is reused.
static BloodDrop* take_next_drop()
{
    if (blood_next < 0 || blood_next >= MAX_BLOOD_DROPS)
        blood_next = 0;
    BloodDrop* d = blood_drop_get(blood_next);
    // The index wraps after the last drop, so once every drop has been handed out, the oldest is
    // taken again even if it still has life.
    blood_next = (blood_next + 1) % MAX_BLOOD_DROPS;
    return d;
}

void reset_blood_drops()
{
    blood_impact_total = 0.0;
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        BloodDrop* d = blood_drop_get(i);
        if (d->body) {
            dBodySetPosition(d->body, 0.0, (double)(i + 20), (double)(i + 2));
            dBodyDisable(d->body);
        }
        if (d->geom)
            dGeomDisable(d->geom);
        d->life = 0;
        d->part = 0;
        d->blood_color_id = 0;
    }
    blood_next = 0;
}

void spill_blood_at_contact(int owner, int part, double x, double y, double z)
{
    BloodDrop* d = take_next_drop();
    d->owner = owner;
    d->part = part;
    d->life = BLOOD_LIFE;
    // The colour id is read from the owner's customs at spill time; an unknown owner gives 0, the
    // default.
    d->blood_color_id = owner_blood_color(owner);
    if (d->body) {
        dBodyEnable(d->body);
        dBodySetPosition(d->body, x, y, z);
        // Both velocities are zeroed so the drop starts at rest at the contact point.
        dBodySetAngularVel(d->body, 0.0, 0.0, 0.0);
        dBodySetLinearVel(d->body, 0.0, 0.0, 0.0);
    }
    if (d->geom)
        dGeomEnable(d->geom);
}

void spill_blood_from_joint(int owner, int part, const dReal* point, const dReal* velocity, double speed_scale,
                            double size_scale)
{
    // A null point or velocity returns before a drop is taken, so the ring does not advance.
    if (!point || !velocity)
        return;
    BloodDrop* d = take_next_drop();
    d->owner = owner;
    d->life = BLOOD_LIFE;
    d->radius = (float)(size_scale * (double)d->base_radius);
    d->blood_color_id = owner_blood_color(owner);
    resolve_color(d->blood_color_id, 0, d->color);
    d->part = part;
    if (d->radius < JOINT_DROP_MIN_RADIUS)
        d->radius = JOINT_DROP_MIN_RADIUS;
    if (d->radius > JOINT_DROP_MAX_RADIUS)
        d->radius = JOINT_DROP_CUT_RADIUS;
    if (d->geom)
        dGeomEnable(d->geom);
    // A drop without a body keeps its life and geom but gets no position or motion.
    if (!d->body)
        return;
    dBodyEnable(d->body);
    const double r = (double)d->base_radius;
    dBodySetPosition(d->body, point[0] + r, point[1] + r, point[2] + r);
    dBodySetAngularVel(d->body, 0.0, 0.0, 0.0);
    dBodySetLinearVel(d->body, speed_scale * velocity[0], speed_scale * velocity[1], speed_scale * velocity[2]);
}

void blood_drop_landed(int index, double speed)
{
    BloodDrop* d = blood_drop_get(index);
    if (!d)
        return;
    blood_spill_count++;
    // Each landing adds radius * speed * 100; a radius of 0.03 landing at speed 2 adds 6.
    blood_impact_total += (double)d->radius * speed * 100.0;
    float pos[3] = {0.0f, 0.0f, 0.0f};
    float vel[3] = {0.0f, 0.0f, 0.0f};
    if (d->body) {
        const dReal* p = dBodyGetPosition(d->body);
        const dReal* v = dBodyGetLinearVel(d->body);
        for (int k = 0; k < 3; k++) {
            pos[k] = (float)p[k];
            vel[k] = (float)v[k];
        }
    }
    float shape[STAIN_SHAPE_FLOATS] = {};
    if (fight_hooks()->get_stain_shape)
        fight_hooks()->get_stain_shape(shape);
    // The replay cache record, carrying the match frame and drop index, is pushed even while the
    // window is minimized.
    FightEvent kept = fight_event_make(FIGHT_EVENT_REPLAY_CACHE_STORE_BLOOD);
    kept.arg[0] = get_game_state()->match_frame;
    kept.arg[1] = index;
    memcpy(kept.shape, shape, sizeof kept.shape);
    fight_event_push(&kept);
    const FightHooks* h = fight_hooks();
    if (h->window_minimized && h->window_minimized())
        return;
    const float* rgb = drop_color(d);
    FightEvent stain = fight_event_make(FIGHT_EVENT_BLOODSTAIN_ADD);
    for (int k = 0; k < 3; k++) {
        stain.pos[k] = pos[k];
        stain.vel[k] = vel[k];
        stain.rgb[k] = rgb[k];
    }
    stain.value[0] = d->radius;
    memcpy(stain.shape, shape, sizeof stain.shape);
    fight_event_push(&stain);
}

void draw_blood_drops()
{
    fight_events_hold();
    fight_event_push_args(FIGHT_EVENT_BLOOD_DROPS_BEGIN);
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        BloodDrop* d = blood_drop_get(i);
        if (d->life == 0 || !d->body)
            continue;
        const float* rgb = drop_color(d);
        const dReal* p = dBodyGetPosition(d->body);
        const dReal* v = dBodyGetLinearVel(d->body);
        // z is lowered by BLOOD_GEOM_RADIUS - radius; a radius of 0.03, for example, lowers the
        // drawn drop by 0.07.
        const double pos[3] = {p[0], p[1], p[2] - (BLOOD_GEOM_RADIUS - (double)d->radius)};
        const double vel[3] = {v[0], v[1], v[2]};
        FightEvent ev = fight_event_make(FIGHT_EVENT_BLOOD_DROP_ADD);
        memcpy(ev.pos, pos, sizeof ev.pos);
        memcpy(ev.vel, vel, sizeof ev.vel);
        memcpy(ev.rgb, rgb, sizeof ev.rgb);
        ev.value[0] = d->radius;
        ev.arg[0] = d->part;
        fight_event_push(&ev);
    }
    fight_event_push_args(FIGHT_EVENT_BLOOD_DROPS_END);
    fight_events_release();
}

// Disables every body but keeps life, so enable_active_blood_drops revives exactly the drops that
// still have life left.
void disable_blood_drops()
{
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        BloodDrop* d = blood_drop_get(i);
        if (d->body)
            dBodyDisable(d->body);
    }
}

void enable_active_blood_drops()
{
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        BloodDrop* d = blood_drop_get(i);
        if (d->body && d->life > 0)
            dBodyEnable(d->body);
    }
}

void blood_drops_set_field(int color_id)
{
    // Overwrites every drop's colour id, spent or live; 0 sends them all back to the default
    // colour.
    for (int i = 0; i < MAX_BLOOD_DROPS; i++)
        blood_drop_get(i)->blood_color_id = color_id;
}

void age_blood_drops()
{
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        BloodDrop* d = blood_drop_get(i);
        if (!d->body || !dBodyIsEnabled(d->body))
            continue;
        // A spent drop stops at 0 rather than counting on into a life that would be drawn again.
        if (d->life <= 0) {
            dBodyDisable(d->body);
            if (d->geom)
                dGeomDisable(d->geom);
        } else {
            // A freshly spilled drop counts from 50 down to 0 over 50 calls and is disabled on the
            // call after that.
            d->life--;
        }
    }
}

double get_impact_total() { return blood_impact_total; }

int get_blood_spill_count() { return blood_spill_count; }

void set_impact_total(double value)
{
    blood_impact_total = value;
    blood_spill_count = 0;
}

int blood_next_index() { return blood_next; }
