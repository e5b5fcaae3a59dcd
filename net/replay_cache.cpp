/*
 * Keeps the finished fight frame by frame in one large block, so it can replay from the cache.
 * Every writer goes through cache_frame_write, which empties a frame on its first write after a
 * clear, or takes one the page thread already emptied, and raises written_top. Readers get
 * empty_frame for any frame not yet written. frame_used mirrors each frame's used word for the
 * queries, and damage_columns mirrors hit damage for fast sums. Alloc, clear and free reset this
 * bookkeeping; clear also drops the cache-playback flag.
 */
#include "net/replay_cache.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <ode/ode.h>

#include "net/replay_cache_local.h"
#include "simulation/blood.h"
#include "simulation/envobj.h"
#include "simulation/joint_break.h"
#include "simulation/memory.h"
#include "simulation/physics.h"
#include "simulation/vecmath.h"
#include "simulation/world.h"

// The block is large (about 280 MiB) and allocated once, but a fight uses
// only its first few hundred frames. Frames are therefore emptied on their
// first write after a clear and read as the empty frame until then: a clear
// costs the same whatever the last fight used, and pages no fight reached are
// never touched. The page thread (replay_cache_prefault.cpp) empties them a
// stretch ahead of the fight, off the main thread.

static const size_t CACHE_BYTES = sizeof(ReplayCacheFrame) * REPLAY_CACHE_FRAMES;

// Null until replaycache_alloc succeeds, and each entry point checks it.
static ReplayCacheFrame* replay_cache;
// Returned by replaycache_frame_get for any frame not written since the last clear; frame_defaults
// fills it at alloc.
static ReplayCacheFrame empty_frame;
// While 0, the frame's bytes in the block may still hold an earlier fight.
static uint8_t frame_written[REPLAY_CACHE_FRAMES];  // emptied and written since the last clear
static uint8_t frame_used[REPLAY_CACHE_FRAMES];     // each frame's used word, packed for the queries
// This bounds the reset in forget_frames and the damage sums. Example: writing frames 0..99 leaves
// it at 100.
static int written_top;                             // one past the highest frame written
// The hit damage again, one column per fighter and part, so that the damage
// meter's sum over every frame reads contiguous memory, not a page per frame.
static float damage_columns[2][NUM_PARTS][REPLAY_CACHE_FRAMES];
static int cache_playback;
static double playback_speed;

// All bytes are zeroed, then the ring and result markers are set to -1.
static void frame_defaults(ReplayCacheFrame* f)
{
    memset(f, 0, sizeof *f);
    for (int p = 0; p < 2; p++) {
        f->ring[p].frame = -1;
        f->ring[p].size = -1.0f;
        // No result yet: nobody has won or lost, as at a fight start.
        f->result.winners[p] = -1;
        f->result.losers[p] = -1;
    }
    f->result.end_frame = -1;
}

// Gives frame_defaults the untyped signature the page thread calls.
static void empty_frame_bytes(void* f) { frame_defaults((ReplayCacheFrame*)f); }

static void forget_frames()
{
    // The page thread is told the old top before it becomes 0.
    cache_prefault_cleared(written_top);
    memset(frame_written, 0, sizeof frame_written);
    memset(frame_used, 0, sizeof frame_used);
    for (int p = 0; p < 2; p++) {
        // Damage is only added to frames already written, so zeroing up to written_top clears
        // every non-zero entry.
        for (int part = 0; part < NUM_PARTS; part++)
            memset(damage_columns[p][part], 0, sizeof(float) * (size_t)written_top);
    }
    written_top = 0;
}

static int frame_in_range(int frame) { return frame >= 0 && frame < REPLAY_CACHE_FRAMES; }

ReplayCacheFrame* cache_frame_write(int frame)
{
    if (!replay_cache || !frame_in_range(frame))
        return nullptr;
    ReplayCacheFrame* f = &replay_cache[frame];
    if (!frame_written[frame]) {
        // Only frames the page thread has not already emptied are emptied here.
        if (!cache_prefault_take(frame))
            frame_defaults(f);
        frame_written[frame] = 1;
        // Example: writing frame 40 while written_top is 10 raises it to 41.
        if (frame >= written_top)
            written_top = frame + 1;
        cache_prefault_written(frame);
    }
    return f;
}

ReplayCacheFrame* cache_frame_stored(int frame)
{
    // Unlike replaycache_frame_get, an unwritten frame gives nullptr.
    if (!replay_cache || !frame_in_range(frame) || !frame_written[frame])
        return nullptr;
    return &replay_cache[frame];
}

int cache_newest_used()
{
    // Searches down from the highest written frame. Frames 0 and 1 are never considered, so the
    // result is -1 when only they are used.
    for (int i = written_top - 1; i >= 2; i--) {
        if (frame_used[i])
            return i;
    }
    return -1;
}

int cache_option(const char* name)
{
    const FightHooks* h = fight_hooks();
    // 0 when no option hook is set.
    return h->option_get ? h->option_get(name) : 0;
}

double cache_speed() { return playback_speed; }

static void mark_used(int frame, ReplayCacheFrame* f)
{
    f->used = 1;
    frame_used[frame] = 1;
}

int replaycache_alloc()
{
    // A second call keeps the existing block and returns 0.
    if (replay_cache)
        return 0;
    // Not zeroed: every frame is emptied on its first write.
    replay_cache = (ReplayCacheFrame*)mem_alloc(CACHE_BYTES, MEM_REPLAY_CACHE);
    if (!replay_cache) {
        fprintf(stderr, "Unable to allocate the replay cache\n");
        return 1;
    }
    // The empty frame and the bookkeeping are set up before the page thread starts.
    frame_defaults(&empty_frame);
    forget_frames();
    cache_prefault_start(replay_cache, sizeof(ReplayCacheFrame), REPLAY_CACHE_FRAMES, empty_frame_bytes);
    return 0;
}

void replaycache_set_page_thread(int enabled) { cache_prefault_set_enabled(enabled); }

int replaycache_pages_ready() { return cache_prefault_ready(); }

void replaycache_free()
{
    if (!replay_cache)
        return;
    // The page thread is stopped before the block it empties is freed.
    cache_prefault_stop();
    mem_free_sized(replay_cache, MEM_REPLAY_CACHE, CACHE_BYTES);
    replay_cache = nullptr;
    forget_frames();
}

void replaycache_clear()
{
    // The block is kept, so a clear costs the same whatever the last fight used.
    cache_playback = 0;
    if (replay_cache)
        forget_frames();
}

const ReplayCacheFrame* replaycache_frame_get(int frame)
{
    if (!replay_cache || !frame_in_range(frame))
        return nullptr;
    return frame_written[frame] ? &replay_cache[frame] : &empty_frame;
}

static void store_pose(const dReal* rot, const dReal* pos, ReplayPose* out)
{
    // Twelve rotation values are copied as they are, and the position is narrowed to float.
    for (int k = 0; k < 12; k++)
        out->rot[k] = rot[k];
    for (int k = 0; k < 3; k++)
        out->pos[k] = (float)pos[k];
}

static void store_body_pose(dBodyID body, ReplayPose* out)
{
    // A null body leaves `out` as the frame already held it.
    if (body)
        store_pose(dBodyGetRotation(body), dBodyGetPosition(body), out);
}

// The state byte, and the fired byte once per firing: the trigger's spare
// state byte remembers that this firing was already put into a frame.
static void store_trigger(Trigger* t, ReplayTrigger* out)
{
    out->state = t->color_on;
    out->fired = 0;
    // Example: a trigger whose sound plays at frame 10 stores fired 1 there, and 0 in later frames
    // while t->state stays 1.
    if (t->sound_played && !t->state) {
        out->fired = 1;
        t->state = 1;
    }
}

static void store_hands(ReplayCacheFrame* f, int p, const Player* pl)
{
    for (int h = 0; h < 2; h++) {
        const int hand = cached_hands[h];
        dGeomID g = pl->body_geoms[hand];
        // Lengths are stored only for box geoms; other classes leave the frame's values as they
        // were.
        if (g && dGeomGetClass(g) == dBoxClass) {
            dVector3 len;
            dGeomBoxGetLengths(g, len);
            for (int k = 0; k < 3; k++)
                f->hand_box[p][h][k] = len[k];
        }
        dJointID grip = pl->grip_joints[hand];
        // Without a grip joint, `held` is left as it was: 0 on a frame emptied this fight.
        if (grip) {
            dVector3 anchor;
            dJointGetHingeAnchor(grip, anchor);
            for (int k = 0; k < 4; k++)
                f->grips[p][h].anchor[k] = anchor[k];
            f->grips[p][h].held = 1;
        }
    }
}

static void store_fighter(ReplayCacheFrame* f, int p, const Player* pl)
{
    const FightHooks* hooks = fight_hooks();
    WorldDef* wd = get_world_def();
    f->injury[p] = pl->injury;
    if (hooks->ground_impact_get)
        hooks->ground_impact_get(p, &f->ring[p]);
    f->words[0][p] = pl->dq;
    f->words[1][p] = pl->broken_count;
    f->words[2][p] = pl->dq_time;
    memcpy(f->damage[p], pl->bruise, sizeof f->damage[p]);
    for (int j = 0; j < NUM_JOINTS; j++) {
        // A joint sphere rides on its body part inside a geom transform.
        if (pl->joint_geoms[j]) {
            dVector3 pos;
            dMatrix3 rot;
            geom_transform_pose(pl->joint_geoms[j], pos, rot);
            store_pose(rot, pos, &f->joint_poses[p][j]);
        }
        f->breaks[p][j] = pl->joint_records[j].state;
        // Joint triggers are stored only when the world definition has this fighter's joint array.
        if (wd->joints[p])
            store_trigger(&wd->joints[p][j].trigger, &f->fighter_triggers.joints[p][j]);
    }
    for (int b = 0; b < NUM_BODIES; b++) {
        store_body_pose(pl->bodies[b], &f->bodies[p][b]);
        if (wd->bodies[p])
            store_trigger(&wd->bodies[p][b].trigger, &f->fighter_triggers.bodies[p][b]);
    }
    store_hands(f, p, pl);
}

// The colour a drop is drawn in: the default blood colour, or its named colour.
static void drop_color(const BloodDrop* d, float rgb[3])
{
    const FightHooks* h = fight_hooks();
    // The named colour is used for ids 1..BLOOD_COLOR_IDS - 1 when the hook exists and returns 0;
    // otherwise the default colour applies.
    if (d->blood_color_id > 0 && d->blood_color_id < BLOOD_COLOR_IDS && h->blood_color_rgb &&
        h->blood_color_rgb(d->blood_color_id, rgb) == 0)
        return;
    memcpy(rgb, get_default_blood_color(), 3 * sizeof(float));
}

static void store_blood_drops(ReplayCacheFrame* f)
{
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        const BloodDrop* d = blood_drop_get(i);
        ReplayBlood* out = &f->blood[i];
        // Position and velocity come only from drops with a body, and colour only from live drops.
        // Part, size and life are copied for every slot.
        if (d->body) {
            const dReal* p = dBodyGetPosition(d->body);
            const dReal* v = dBodyGetLinearVel(d->body);
            for (int k = 0; k < 3; k++) {
                out->pos[k] = (float)p[k];
                out->vel[k] = (float)v[k];
            }
        }
        if (d->life > 0)
            drop_color(d, out->color);
        out->part = d->part;
        out->size = d->radius;
        out->active = d->life;
    }
}

static void store_objects(ReplayCacheFrame* f)
{
    WorldDef* wd = get_world_def();
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObj* o = env_obj_get(i);
        // The pose is stored only for objects with a body, but the trigger for every slot.
        if (o && o->body)
            store_body_pose(o->body, &f->objects[i]);
        store_trigger(&wd->objects[i].trigger, &f->object_triggers[i]);
    }
}

void replaycache_store_frame(int frame)
{
    ReplayCacheFrame* f = cache_frame_write(frame);
    if (!f)
        return;
    // The frame is marked used first, so the queries see it even if no fighter is built.
    mark_used(frame, f);
    for (int p = 0; p < NUM_FIGHTERS; p++) {
        const Player* pl = built_player(p);
        if (pl)
            store_fighter(f, p, pl);
    }
    store_blood_drops(f);
    store_objects(f);
    f->replay_index = get_game_state()->replay_index;
}

static void store_joint(int player, const Player* pl, int joint, ReplayCacheJoint* out)
{
    memset(out, 0, sizeof *out);
    // Velocities come from the body that the joint's index maps to.
    const dBodyID body = pl->bodies[joint_body_index(joint)];
    if (body) {
        const dReal* v = dBodyGetLinearVel(body);
        const dReal* w = dBodyGetAngularVel(body);
        for (int k = 0; k < 3; k++) {
            out->linvel[k] = v[k];
            out->angvel[k] = w[k];
        }
    }
    const dJointID hinge = pl->hinges[joint];
    // Without a hinge, the anchor and both thresholds stay 0 from the memset.
    if (!hinge)
        return;
    dVector3 a, b;
    dJointGetHingeAnchor(hinge, a);
    dJointGetHingeAnchor2(hinge, b);
    for (int k = 0; k < 3; k++)
        out->anchor[k] = (float)((a[k] + b[k]) * 0.5);
    const double angle = dJointGetHingeAngle(hinge);
    out->dm_threshold = joint_dismember_threshold(player, joint, angle);
    out->fract_threshold = joint_fracture_threshold(player, joint, angle);
}

void replaycache_store_joints(int frame)
{
    ReplayCacheFrame* f = cache_frame_write(frame);
    if (!f)
        return;
    mark_used(frame, f);
    for (int p = 0; p < NUM_FIGHTERS; p++) {
        const Player* pl = built_player(p);
        if (!pl)
            continue;
        for (int j = 0; j < NUM_JOINTS; j++)
            store_joint(p, pl, j, &f->joints[p][j]);
    }
}

// A float kept as an int: truncated, saturated, 0 when not a number.
static int32_t saturate_int(double v)
{
    // Only NaN fails v == v.
    if (!(v == v))
        return 0;
    if (v >= (double)INT32_MAX)
        return INT32_MAX;
    if (v <= (double)INT32_MIN)
        return INT32_MIN;
    // Truncates toward zero: 2.9 gives 2, and -2.9 gives -2.
    return (int32_t)v;
}

void replaycache_add_hit(int frame, int player, int part, float damage, float impact)
{
    // Only fighters 0 and 1 have damage columns.
    if (player < 0 || player > 1 || part < 0 || part >= NUM_PARTS)
        return;
    ReplayCacheFrame* f = cache_frame_write(frame);
    if (!f)
        return;
    mark_used(frame, f);
    // Damage adds up per frame and is mirrored into the column. The mark keeps only the last
    // impact.
    f->impacts.sum[player][part] += damage;
    f->impacts.mark[player][part] = saturate_int(impact);
    damage_columns[player][part][frame] += damage;
}

void replaycache_add_event(int frame, int drop)
{
    if (drop < 0 || drop >= MAX_BLOOD_DROPS)
        return;
    // The landing that called this has already been counted.
    if (get_blood_spill_count() > MAX_BLOOD_DROPS)
        return;
    ReplayCacheFrame* f = cache_frame_write(frame);
    // At most REPLAY_BLOOD_EVENTS events per frame are kept, and later ones are dropped. This
    // write does not mark the frame used.
    if (!f || f->event_count >= REPLAY_BLOOD_EVENTS)
        return;
    f->event_drops[f->event_count] = drop;
    f->event_totals[f->event_count] = saturate_int(get_impact_total());
    f->event_count++;
    f->blood_flags[BLOOD_HAS_EVENTS] = 1;
}

void replaycache_store_blood(int frame, const float stain[STAIN_SHAPE_FLOATS], int drop)
{
    if (!stain || drop < 0 || drop >= MAX_BLOOD_DROPS)
        return;
    // Stain and hair writes do not mark the frame used, so replaycache_has_frame stays 0 until a
    // store or hit does.
    ReplayCacheFrame* f = cache_frame_write(frame);
    if (f)
        memcpy(f->blood[drop].stain, stain, sizeof f->blood[drop].stain);
}

void replaycache_store_hair(int frame, int player, const HairParticle* particles)
{
    if (!particles || player < 0 || player > 1)
        return;
    ReplayCacheFrame* f = cache_frame_write(frame);
    if (!f)
        return;
    for (int i = 0; i < HAIR_PARTICLES; i++)
        memcpy(f->hair[player][i], particles[i].pos, sizeof f->hair[player][i]);
}

void replaycache_store_state(const GameState* state)
{
    if (!state)
        return;
    // The frame is chosen by the state's match_frame.
    ReplayCacheFrame* f = cache_frame_write(state->match_frame);
    if (!f)
        return;
    ReplayResult* r = &f->result;
    for (int i = 0; i < 2; i++) {
        r->winners[i] = state->winners[i];
        r->losers[i] = state->losers[i];
    }
    r->match_over = state->match_over;
    r->end_frame = state->end_frame;
    r->result_kind = state->result_kind;
}

void replaycache_load_state(GameState* state)
{
    if (!state)
        return;
    // An unwritten frame gives the empty frame: winners, losers and end_frame -1, and match_over
    // 0.
    const ReplayCacheFrame* f = replaycache_frame_get(state->match_frame);
    if (!f)
        return;
    const ReplayResult* r = &f->result;
    for (int i = 0; i < 2; i++) {
        state->winners[i] = r->winners[i];
        state->losers[i] = r->losers[i];
    }
    state->match_over = r->match_over;
    state->end_frame = r->end_frame;
    state->result_kind = r->result_kind;
}

// Ready needs frame 0 used and the "replaycache" option on.
int replaycache_ready() { return replay_cache && frame_used[0] && cache_option("replaycache") ? 1 : 0; }

int replaycache_has_frame(int frame) { return replay_cache && frame_in_range(frame) && frame_used[frame] ? 1 : 0; }

int replaycache_last_frame()
{
    const int newest = replay_cache ? cache_newest_used() : -1;
    // When no frame is found, 0 is returned.
    return newest < 0 ? 0 : newest;
}

float replaycache_damage_sum(int player, int part, int from, int to)
{
    if (!replay_cache || player < 0 || player > 1 || part < 0 || part >= NUM_PARTS)
        return 0.0f;
    if (from < 0)
        from = 0;
    // The range is [from, to), clamped to the written frames. Example: from -5 and to 1000 with
    // top 300 sums frames 0..299, in double.
    if (to > written_top)
        to = written_top;
    const float* column = damage_columns[player][part];
    double sum = 0.0;
    for (int i = from; i < to; i++)
        sum += column[i];
    return (float)sum;
}

int replaycache_get_playback() { return cache_playback; }

void replaycache_set_playback(int on) { cache_playback = on ? 1 : 0; }

// NaN and infinite speeds are stored as 0.
void replaycache_set_speed(double speed) { playback_speed = std::isfinite(speed) ? speed : 0.0; }
