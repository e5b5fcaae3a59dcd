/*
 * Captures the present fight state into a RecordedFrame. record_fighter copies each real fighter's
 * grip and joint requests, pending emote, break records and body events, clearing the pending ones
 * so each is recorded once, and it always stores the body states. record_frame_into adds the
 * moving objects, injuries, scores and match frame only when something changed. record_next_frame
 * writes into record num_recorded and advances it only on a change, so a frame holding body states
 * alone is overwritten by the next call.
 */
#include "simulation/recorded_frames.h"

#include <cstring>

#include <ode/ode.h>

#include "simulation/envobj.h"
#include "simulation/physics.h"
#include "simulation/world.h"

// A frame has two fighter slots.
static int frame_fighter_count()
{
    int n = get_game_state()->num_players;
    if (n < 0)
        return 0;
    // e.g. num_players 4 gives 2; a negative count gives 0.
    return n > NUM_FIGHTERS ? NUM_FIGHTERS : n;
}

static void copy3(double* dst, const dReal* src)
{
    for (int i = 0; i < 3; i++)
        dst[i] = src[i];
}

static void record_bodies(const Player* pl, RecordedFrame* f, int p)
{
    for (int b = 0; b < NUM_BODIES; b++) {
        dBodyID body = pl->bodies[b];
        // A missing body keeps its earlier entries, though the flags below still mark all four
        // groups.
        if (!body)
            continue;
        copy3(f->pos[p][b], dBodyGetPosition(body));
        const dReal* q = dBodyGetQuaternion(body);
        for (int i = 0; i < 4; i++)
            f->quat[p][b][i] = q[i];
        copy3(f->angvel[p][b], dBodyGetAngularVel(body));
        copy3(f->linvel[p][b], dBodyGetLinearVel(body));
    }
    f->flags[p] |= FRAME_FLAG_BODY_STATE;
}

static int record_fighter(Player* pl, RecordedFrame* f, int p)
{
    int c = 0;
    // Zero requests are neither written nor counted; the field keeps what the record already
    // holds.
    if (pl->grip_request_l != 0) {
        f->grip_l[p] = pl->grip_request_l;
        c++;
    }
    if (pl->grip_request_r != 0) {
        f->grip_r[p] = pl->grip_request_r;
        c++;
    }
    if (pl->emote.pending) {
        memset(f->emote[p], 0, sizeof f->emote[p]);
        memcpy(f->emote[p], pl->emote.text, sizeof pl->emote.text);
        f->flags[p] |= FRAME_FLAG_EMOTE;
        // Cleared so the emote goes into this frame only.
        pl->emote.pending = 0;
        c++;
    }
    for (int j = 0; j < NUM_JOINTS; j++) {
        // Every joint's request is copied, zero included; only nonzero ones count as changes.
        f->joint_state[p][j] = pl->joint_request[j];
        if (pl->joint_request[j] != 0)
            c++;
        JointRecord* jr = &pl->joint_records[j];
        if (jr->pending_record != 0) {
            f->joint_break[p][j] = jr->pending_record;
            if (jr->pending_record == BREAK_DISMEMBERED)
                f->flags[p] |= FRAME_FLAG_CRUSH;
            if (jr->pending_record == BREAK_FRACTURED)
                f->flags[p] |= FRAME_FLAG_FRACT;
            // Cleared once written, so each break goes into one frame.
            jr->pending_record = 0;
            c++;
        }
    }
    record_bodies(pl, f, p);
    for (int b = 0; b < NUM_BODIES; b++) {
        if (pl->body_events[b] == 0)
            continue;
        f->body_event[p][b] = pl->body_events[b];
        // Only event value 1 raises the flag; other nonzero values are still stored and counted.
        if (pl->body_events[b] == 1)
            f->flags[p] |= FRAME_FLAG_BODY_EVENT;
        pl->body_events[b] = 0;
        c++;
    }
    // Adds to the turn-start 1: a turn start with two joint requests leaves changes[p] at 3, while
    // this returns 2 and record_frame_into adds its own 1.
    f->changes[p] += c;
    return c;
}

int frame_env_rows(int rows[FRAME_ENV_OBJS])
{
    const WorldDef* def = get_world_def();
    int k = 0;
    // At most FRAME_ENV_OBJS rows: with 20 moving objects, only the first 16 in definition order
    // are kept.
    for (int i = 0; i < MAX_ENV_OBJS && k < FRAME_ENV_OBJS; i++) {
        const EnvObjDef* d = &def->objects[i];
        if (d->defined && !(d->flag & OBJ_FLAG_STATIC))
            rows[k++] = i;
    }
    return k;
}

static void record_env_objects(RecordedFrame* f)
{
    int rows[FRAME_ENV_OBJS];
    const int count = frame_env_rows(rows);
    for (int k = 0; k < count; k++) {
        const EnvObj* o = env_obj_get(rows[k]);
        if (o && o->body) {
            copy3(f->env_pos[k], dBodyGetPosition(o->body));
            const dReal* q = dBodyGetQuaternion(o->body);
            for (int n = 0; n < 4; n++)
                f->env_quat[k][n] = q[n];
            copy3(f->env_angvel[k], dBodyGetAngularVel(o->body));
            copy3(f->env_linvel[k], dBodyGetLinearVel(o->body));
        } else {
            // Zeros keep entry k in step with row k.
            memset(f->env_pos[k], 0, sizeof f->env_pos[k]);
            memset(f->env_quat[k], 0, sizeof f->env_quat[k]);
            memset(f->env_angvel[k], 0, sizeof f->env_angvel[k]);
            memset(f->env_linvel[k], 0, sizeof f->env_linvel[k]);
        }
    }
    // With no moving objects, has_env keeps its value.
    if (count > 0)
        f->has_env = 1;
}

int record_frame_into(int turn_start, RecordedFrame* f)
{
    if (!f)
        return -1;
    GameState* gs = get_game_state();
    int n = frame_fighter_count();
    int changes = 0;
    if (turn_start) {
        // A turn start is a change of its own; flags stay for lines already stored in this frame.
        for (int p = 0; p < n; p++)
            f->changes[p] = 1;
        changes = 1;
    } else {
        // A record is reused after a call with no changes, so counts, flags and has_env are
        // rebuilt from zero.
        memset(f->changes, 0, sizeof f->changes);
        memset(f->flags, 0, sizeof f->flags);
        f->has_env = 0;
    }
    int built = fighters_built();
    for (int p = 0; p < built && p < NUM_FIGHTERS; p++) {
        Player* pl = built_player(p);
        if (!pl || pl->is_ghost)
            continue;
        changes += record_fighter(pl, f, p);
    }
    // With no change only body states are stored: frame, injury and score keep their earlier
    // values.
    if (changes != 0) {
        record_env_objects(f);
        for (int p = 0; p < n; p++) {
            f->injury[p] = player_get(p)->injury;
            f->score[p] = player_get(p)->score;
        }
        f->frame = gs->match_frame;
    }
    return changes;
}

int record_next_frame(int turn_start)
{
    GameState* gs = get_game_state();
    if (gs->num_recorded >= MAX_RECORDED_FRAMES)
        return 1;
    // A negative num_recorded is treated as 0, and it is reset to 0 only once the record is
    // available.
    RecordedFrame* f = recorded_frame_get(gs->num_recorded < 0 ? 0 : gs->num_recorded);
    if (!f)
        return 1;
    if (gs->num_recorded < 0)
        gs->num_recorded = 0;
    int changes = record_frame_into(turn_start, f);
    // A frame without changes is not counted, so the next call writes into the same record.
    if (changes > 0)
        gs->num_recorded++;
    return changes;
}
