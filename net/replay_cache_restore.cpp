#include <cmath>
#include <cstring>

#include <ode/ode.h>

#include "custom/hair.h"
#include "net/replay_cache_local.h"
#include "simulation/blood.h"
#include "simulation/envobj.h"
#include "simulation/physics.h"
#include "simulation/recorded_frames.h"
#include "simulation/world.h"

// Putting cached frames back into the world. Joint spheres ride on their body
// parts, so writing the body poses places them too; their cached poses are
// for the scene and the scripts. Velocities are not cached: nothing is
// simulated while a cached fight is shown.

// Objects whose poses a blend moves: the moving objects a recorded frame keeps.
#define BLENDED_OBJECTS FRAME_ENV_OBJS

// A frame that never stored a body (the newest frame holds only the hits of
// its step) has no rotation; the engine must not be handed one.
static bool pose_usable(const ReplayPose* p)
{
    for (int k = 0; k < 12; k++) {
        if (!std::isfinite(p->rot[k]))
            return false;
    }
    for (int k = 0; k < 3; k++) {
        if (!std::isfinite(p->pos[k]))
            return false;
    }
    const double* r = p->rot;
    const double n0 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    const double n1 = r[4] * r[4] + r[5] * r[5] + r[6] * r[6];
    const double cx = r[1] * r[6] - r[2] * r[5], cy = r[2] * r[4] - r[0] * r[6], cz = r[0] * r[5] - r[1] * r[4];
    return n0 > 0.0 && n1 > 0.0 && cx * cx + cy * cy + cz * cz > 1e-12 * n0 * n1;
}

static void put_pose(dBodyID body, const ReplayPose* p)
{
    if (!body || !pose_usable(p))
        return;
    dBodySetPosition(body, p->pos[0], p->pos[1], p->pos[2]);
    dMatrix3 r;
    for (int k = 0; k < 12; k++)
        r[k] = p->rot[k];
    dBodySetRotation(body, r);
}

static float lerp_f(float a, float b, double w) { return a + (b - a) * (float)w; }
static double lerp_d(double a, double b, double w) { return a + (b - a) * w; }
static int32_t lerp_i(int32_t a, int32_t b, double w) { return (int32_t)((double)a + ((double)b - (double)a) * w); }

// The pose w of the way from a to b, element by element; false when either is unusable.
static bool blend_pose(const ReplayPose* a, const ReplayPose* b, double w, ReplayPose* out)
{
    if (!pose_usable(a) || !pose_usable(b))
        return false;
    for (int k = 0; k < 12; k++)
        out->rot[k] = lerp_d(a->rot[k], b->rot[k], w);
    for (int k = 0; k < 3; k++)
        out->pos[k] = lerp_f(a->pos[k], b->pos[k], w);
    return true;
}

static void put_trigger(Trigger* t, const ReplayTrigger* in, int sound)
{
    t->color_on = in->state;
    if (sound && in->fired && t->sound != 0)
        fight_event_push_args(FIGHT_EVENT_TRIGGER_SOUND, t->sound);
}

static void put_hand_box(const Player* pl, int h, const double len[3])
{
    dGeomID g = pl->body_geoms[cached_hands[h]];
    if (!g || dGeomGetClass(g) != dBoxClass)
        return;
    for (int k = 0; k < 3; k++) {
        if (!(len[k] > 0.0) || !std::isfinite(len[k]))
            return;
    }
    dGeomBoxSetLengths(g, len[0], len[1], len[2]);
}

static void put_hair(int p, const Player* pl, const float particles[HAIR_PARTICLES][3])
{
    HairState* hs = hair_state_get(p);
    if (!hs || !hs->particles || hs->style == 0)
        return;
    for (int i = 0; i < HAIR_PARTICLES; i++)
        set_hair_particle(hs, i, particles[i][0], particles[i][1], particles[i][2]);
    if (dGeomID head = pl->body_geoms[BODY_HEAD]) {
        const dReal* pos = dGeomGetPosition(head);
        set_hair_head_pos(hs, (float)pos[0], (float)pos[1], (float)pos[2]);
    }
}

static void put_drop(BloodDrop* d, const float pos[3], const float vel[3], int32_t active)
{
    if (active > 0) {
        if (d->body) {
            dBodySetPosition(d->body, pos[0], pos[1], pos[2]);
            dBodySetLinearVel(d->body, vel[0], vel[1], vel[2]);
        }
        d->life = active;
        return;
    }
    // Parked. The size stays: a drop spilled at a contact keeps its slot's
    // size, and a zero one would draw its stain invisible in a later replay.
    if (d->body) {
        dBodySetPosition(d->body, 0.0, 0.0, 0.0);
        dBodySetLinearVel(d->body, 0.0, 0.0, 0.0);
    }
    d->life = 0;
    d->part = 0;
}

// A cached drop's stain goes down again as the fight showed it.
static void push_stain(const ReplayBlood* b)
{
    FightEvent ev = fight_event_make(FIGHT_EVENT_BLOODSTAIN_ADD);
    for (int k = 0; k < 3; k++) {
        ev.pos[k] = b->pos[k];
        ev.vel[k] = b->vel[k];
        ev.rgb[k] = b->color[k];
    }
    ev.value[0] = b->size;
    memcpy(ev.shape, b->stain, sizeof ev.shape);
    fight_event_push(&ev);
}

// A cached marker put back.
static void push_ring(int p, const GroundImpact* ring)
{
    FightEvent ev = fight_event_make(FIGHT_EVENT_GROUND_IMPACT_PUT);
    ev.arg[0] = p;
    ev.arg[1] = ring->frame;
    ev.arg[2] = ring->color;
    ev.value[0] = ring->size;
    memcpy(ev.pos, ring->pos, sizeof ev.pos);
    fight_event_push(&ev);
}

static void add_frame_stains(const ReplayCacheFrame* f)
{
    for (int e = 0; e < f->event_count && e < REPLAY_BLOOD_EVENTS; e++) {
        const int drop = f->event_drops[e];
        if (drop < 0 || drop >= MAX_BLOOD_DROPS)
            continue;
        const ReplayBlood* b = &f->blood[drop];
        push_stain(b);
        set_impact_total((double)f->event_totals[e]);
    }
}

// Playing forward through a frame puts its stains down once.
static void stains_forward(ReplayCacheFrame* f)
{
    if (f->blood_flags[BLOOD_STAINS_APPLIED])
        return;
    f->blood_flags[BLOOD_STAINS_APPLIED] = 1;
    f->blood_flags[BLOOD_STAINS_REMOVED] = 0;
    add_frame_stains(f);
}

// Going back past a frame with spills takes its stains away: the floor is
// rebuilt from the spills of every earlier frame.
static void stains_backward(int frame, ReplayCacheFrame* f)
{
    if (!f->blood_flags[BLOOD_HAS_EVENTS] || f->blood_flags[BLOOD_STAINS_REMOVED] || !cache_option("bloodstainremove"))
        return;
    f->blood_flags[BLOOD_STAINS_APPLIED] = 0;
    f->blood_flags[BLOOD_STAINS_REMOVED] = 1;
    fight_event_push_args(FIGHT_EVENT_BLOODSTAINS_RESET);
    set_impact_total(0.0);
    for (int i = 0; i < frame; i++) {
        const ReplayCacheFrame* earlier = cache_frame_stored(i);
        if (earlier && earlier->blood_flags[BLOOD_HAS_EVENTS])
            add_frame_stains(earlier);
    }
}

// Frame 0 starts the floor anew.
static void restart_stains()
{
    fight_event_push_args(FIGHT_EVENT_BLOODSTAINS_RESET);
    const int newest = cache_newest_used();
    for (int i = 0; i < newest; i++) {
        ReplayCacheFrame* f = cache_frame_stored(i);
        if (!f)
            continue;
        f->blood_flags[BLOOD_STAINS_APPLIED] = 0;
        f->blood_flags[BLOOD_STAINS_REMOVED] = 0;
    }
    set_impact_total(0.0);
}

static void restore_fighter(const ReplayCacheFrame* f, int p, Player* pl)
{
    WorldDef* wd = get_world_def();
    pl->injury = f->injury[p];
    pl->dq = f->words[0][p];
    pl->broken_count = f->words[1][p];
    pl->dq_time = f->words[2][p];
    push_ring(p, &f->ring[p]);
    for (int j = 0; j < NUM_JOINTS; j++) {
        pl->joint_records[j].state = f->breaks[p][j];
        pl->bruise[NUM_BODIES + j] = f->damage[p][NUM_BODIES + j];
        if (wd->joints[p])
            put_trigger(&wd->joints[p][j].trigger, &f->fighter_triggers.joints[p][j], 1);
    }
    for (int b = 0; b < NUM_BODIES; b++) {
        put_pose(pl->bodies[b], &f->bodies[p][b]);
        pl->bruise[b] = f->damage[p][b];
        if (wd->bodies[p])
            put_trigger(&wd->bodies[p][b].trigger, &f->fighter_triggers.bodies[p][b], 1);
    }
    for (int h = 0; h < 2; h++)
        put_hand_box(pl, h, f->hand_box[p][h]);
    put_hair(p, pl, f->hair[p]);
}

static void restore_drops(const ReplayCacheFrame* f)
{
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        const ReplayBlood* b = &f->blood[i];
        BloodDrop* d = blood_drop_get(i);
        put_drop(d, b->pos, b->vel, b->active);
        if (b->active <= 0)
            continue;
        d->part = b->part;
        d->radius = b->size;
    }
}

static void restore_objects(const ReplayCacheFrame* f)
{
    WorldDef* wd = get_world_def();
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObj* o = env_obj_get(i);
        if (o && o->body)
            put_pose(o->body, &f->objects[i]);
        put_trigger(&wd->objects[i].trigger, &f->object_triggers[i], 1);
    }
}

void replaycache_restore_frame(int frame)
{
    const ReplayCacheFrame* view = replaycache_frame_get(frame);
    if (!view)
        return;
    if (frame == 0)
        restart_stains();
    GameState* gs = get_game_state();
    replay_apply_joints(frame);
    gs->replay_index = view->replay_index;
    for (int p = 0; p < NUM_FIGHTERS; p++) {
        if (Player* pl = built_player(p))
            restore_fighter(view, p, pl);
    }
    restore_drops(view);
    // Only a stored frame has stains and flags to keep.
    if (ReplayCacheFrame* f = cache_frame_stored(frame)) {
        if (cache_speed() > 0.0 && !f->blood_flags[BLOOD_STAINS_APPLIED])
            stains_forward(f);
        else if (cache_speed() < 0.0)
            stains_backward(frame, f);
    }
    restore_objects(view);
}

static void blend_fighter(const ReplayCacheFrame* a, const ReplayCacheFrame* b, double w, int p, Player* pl)
{
    WorldDef* wd = get_world_def();
    pl->injury = lerp_f(a->injury[p], b->injury[p], w);
    pl->dq = lerp_i(a->words[0][p], b->words[0][p], w);
    pl->broken_count = lerp_i(a->words[1][p], b->words[1][p], w);
    pl->dq_time = lerp_i(a->words[2][p], b->words[2][p], w);
    GroundImpact ring;
    ring.frame = lerp_i(a->ring[p].frame, b->ring[p].frame, w);
    for (int k = 0; k < 3; k++)
        ring.pos[k] = lerp_d(a->ring[p].pos[k], b->ring[p].pos[k], w);
    ring.color = b->ring[p].color;
    ring.size = lerp_f(a->ring[p].size, b->ring[p].size, w);
    push_ring(p, &ring);
    // Trigger bytes are not blended: the later frame's show, silently.
    for (int j = 0; j < NUM_JOINTS; j++) {
        pl->joint_records[j].state = lerp_i(a->breaks[p][j], b->breaks[p][j], w);
        pl->bruise[NUM_BODIES + j] = lerp_f(a->damage[p][NUM_BODIES + j], b->damage[p][NUM_BODIES + j], w);
        if (wd->joints[p])
            put_trigger(&wd->joints[p][j].trigger, &b->fighter_triggers.joints[p][j], 0);
    }
    for (int i = 0; i < NUM_BODIES; i++) {
        ReplayPose pose;
        if (blend_pose(&a->bodies[p][i], &b->bodies[p][i], w, &pose))
            put_pose(pl->bodies[i], &pose);
        pl->bruise[i] = lerp_f(a->damage[p][i], b->damage[p][i], w);
        if (wd->bodies[p])
            put_trigger(&wd->bodies[p][i].trigger, &b->fighter_triggers.bodies[p][i], 0);
    }
    for (int h = 0; h < 2; h++) {
        double len[3];
        for (int k = 0; k < 3; k++)
            len[k] = lerp_d(a->hand_box[p][h][k], b->hand_box[p][h][k], w);
        put_hand_box(pl, h, len);
    }
    static float hair[HAIR_PARTICLES][3];
    for (int i = 0; i < HAIR_PARTICLES; i++) {
        for (int k = 0; k < 3; k++)
            hair[i][k] = lerp_f(a->hair[p][i][k], b->hair[p][i][k], w);
    }
    put_hair(p, pl, hair);
}

// Shows the world w of the way from frame n to frame m.
static void blend_frames(int n, int m, double w)
{
    const ReplayCacheFrame* a = replaycache_frame_get(n);
    const ReplayCacheFrame* b = replaycache_frame_get(m);
    if (!a || !b)
        return;
    for (int p = 0; p < NUM_FIGHTERS; p++) {
        if (Player* pl = built_player(p))
            blend_fighter(a, b, w, p, pl);
    }
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        const ReplayBlood* da = &a->blood[i];
        const ReplayBlood* db = &b->blood[i];
        float pos[3], vel[3];
        for (int k = 0; k < 3; k++) {
            pos[k] = lerp_f(da->pos[k], db->pos[k], w);
            vel[k] = lerp_f(da->vel[k], db->vel[k], w);
        }
        put_drop(blood_drop_get(i), pos, vel, lerp_i(da->active, db->active, w));
    }
    WorldDef* wd = get_world_def();
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObj* o = env_obj_get(i);
        ReplayPose pose;
        if (i < BLENDED_OBJECTS && o && o->body && blend_pose(&a->objects[i], &b->objects[i], w, &pose))
            put_pose(o->body, &pose);
        put_trigger(&wd->objects[i].trigger, &b->object_triggers[i], 0);
    }
    replay_apply_joints(n);
    get_game_state()->replay_index = a->replay_index;
}

// Whole frames a fraction reaches, kept inside the cache.
static int frames_reached(double steps)
{
    if (steps > REPLAY_CACHE_FRAMES)
        return REPLAY_CACHE_FRAMES;
    if (steps < -REPLAY_CACHE_FRAMES)
        return -REPLAY_CACHE_FRAMES;
    return (int)steps;
}

void replaycache_blend_forward(int frame, double fraction)
{
    if (!replaycache_frame_get(frame) || !std::isfinite(fraction))
        return;
    // A pause after playing backwards stands between this frame and an earlier one.
    if (fraction < 0.0) {
        replaycache_blend_back(frame, fraction);
        return;
    }
    const int newest = cache_newest_used();
    if (newest < 0) {
        replaycache_restore_frame(0);
        return;
    }
    // The newest frame holds only the hits of its step: it is never shown or blended to.
    const int last = newest - 1;
    const int steps = frames_reached(std::ceil(fraction));
    if (frame > last || frame + steps > last) {
        replaycache_restore_frame(last);
        return;
    }
    if (steps == 0) {
        replaycache_restore_frame(frame);
        return;
    }
    // Past one frame the weight is spread over the frames reached, so that the
    // world stands `fraction` frames on rather than beyond the frame blended to.
    blend_frames(frame, frame + steps, fraction / steps);
    ReplayCacheFrame* f = cache_frame_stored(frame);
    if (f)
        stains_forward(f);
}

void replaycache_blend_back(int frame, double fraction)
{
    if (!replaycache_frame_get(frame) || !std::isfinite(fraction))
        return;
    if (fraction == 0.0) {
        replaycache_restore_frame(frame);
        return;
    }
    int target = frame;
    double w = fraction;
    if (fraction < 0.0) {
        const int steps = frames_reached(std::floor(fraction));
        target = frame + steps;
        w = fraction / steps;
    }
    if (target <= 0 || frame <= 0) {
        replaycache_restore_frame(0);
        return;
    }
    blend_frames(frame, target, w);
    ReplayCacheFrame* f = cache_frame_stored(frame);
    if (f)
        stains_backward(frame, f);
}
