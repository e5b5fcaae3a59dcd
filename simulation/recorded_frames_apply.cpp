/*
 * Plays recorded frames back onto the physics world. apply_recorded_frame and replay_next_frame
 * fetch a record through recorded_frame_get and check that it belongs to the given match frame.
 * They then give each present fighter its grip and joint requests, emote, breaks and body states,
 * and give the moving objects their states. replay_apply_joints sets only requests and breaks,
 * without effects, while apply_kept_frame drops grips and rolls both fighters back through
 * apply_frame_record. Every number is checked to be finite before it reaches ODE.
 */
#include "simulation/recorded_frames.h"

#include <cmath>

#include <ode/ode.h>

#include "simulation/contact_ops.h"
#include "simulation/envobj.h"
#include "simulation/fight_events.h"
#include "simulation/grips.h"
#include "simulation/joint_break.h"
#include "simulation/physics.h"
#include "simulation/sane_values.h"
#include "simulation/text.h"
#include "simulation/world.h"

// How long an emote from a recorded frame stays shown.
#define EMOTE_SHOW_MS 5000

// The fighter of frame slot p: a built record 0 or 1 that is no ghost copy.
static Player* slot_fighter(int p)
{
    // Slots outside 0..NUM_FIGHTERS-1 give null, so callers can loop over both slots and skip
    // absent fighters.
    if (p < 0 || p >= NUM_FIGHTERS)
        return nullptr;
    Player* pl = built_player(p);
    return pl && !pl->is_ghost ? pl : nullptr;
}

// Frames come from replay files and server lines: only the two break kinds
// count, and only finite values reach the bodies (ODE stops the program on
// a zero-length quaternion).
static int is_break_kind(int kind) { return kind == BREAK_DISMEMBERED || kind == BREAK_FRACTURED; }

static int finite_n(const double* v, int n)
{
    for (int i = 0; i < n; i++) {
        if (!std::isfinite(v[i]))
            return 0;
    }
    return 1;
}

static int usable_quat(const double* q)
{
    // A record never written reads as all zeros: its length squared is 0, so the body keeps its
    // rotation and ODE never gets a zero quaternion.
    return finite_n(q, 4) && q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3] > 0.0;
}

// The engine normalises every rotation it is given: setting again the one a body has would move
// it by a rounding step, and a fight run again from its own recorded frames would drift.
static int same_quat(dBodyID body, const double* quat)
{
    const dReal* q = dBodyGetQuaternion(body);
    // Exact equality on purpose: a value read back from the engine matches itself bit for bit, and
    // only then is the set skipped.
    return q[0] == quat[0] && q[1] == quat[1] && q[2] == quat[2] && q[3] == quat[3];
}

static void set_body_state(dBodyID body, int flags, const double* pos, const double* quat, const double* angvel,
                           const double* linvel)
{
    if (!body)
        return;
    // Each group is gated by its own flag bit and checked on its own, so a non-finite position is
    // dropped while the rotation and velocities still apply.
    if ((flags & FRAME_FLAG_POS) && finite_n(pos, 3))
        dBodySetPosition(body, pos[0], pos[1], pos[2]);
    if ((flags & FRAME_FLAG_QAT) && usable_quat(quat) && !same_quat(body, quat)) {
        dQuaternion q = {quat[0], quat[1], quat[2], quat[3]};
        dBodySetQuaternion(body, q);
    }
    if ((flags & FRAME_FLAG_ANGVEL) && finite_n(angvel, 3))
        dBodySetAngularVel(body, angvel[0], angvel[1], angvel[2]);
    if ((flags & FRAME_FLAG_LINVEL) && finite_n(linvel, 3))
        dBodySetLinearVel(body, linvel[0], linvel[1], linvel[2]);
}

static void apply_body_states(Player* pl, const RecordedFrame* f, int p)
{
    for (int b = 0; b < NUM_BODIES; b++) {
        set_body_state(pl->bodies[b], f->flags[p], f->pos[p][b], f->quat[p][b], f->angvel[p][b], f->linvel[p][b]);
    }
}

static void apply_requests(Player* pl, const RecordedFrame* f, int p)
{
    pl->grip_request_l = f->grip_l[p];
    pl->grip_request_r = f->grip_r[p];
    for (int j = 0; j < NUM_JOINTS; j++)
        pl->joint_request[j] = f->joint_state[p][j];
}

// Breaks the intact joints the frame says broke, with blood, points and sound.
static void apply_breaks(Player* pl, const RecordedFrame* f, int p)
{
    for (int j = 0; j < NUM_JOINTS; j++) {
        int kind = f->joint_break[p][j];
        // Only intact joints break, so applying the same frame twice gives no second blood, points
        // or sound.
        if (pl->joint_records[j].state == BREAK_INTACT && is_break_kind(kind))
            break_joint(p, j, kind);
    }
}

static void show_emote(Player* pl, const RecordedFrame* f, int p)
{
    Emote* e = &pl->emote;
    n_strncpyz(e->text, f->emote[p], (int)sizeof e->text);
    e->duration_ms = EMOTE_SHOW_MS;
    // Ends EMOTE_SHOW_MS after the current client tick, e.g. tick 12000 gives 17000.
    e->end_tick = get_client_state()->frame_tick + EMOTE_SHOW_MS;
    e->color = pl->color_id;
    e->frame = get_game_state()->match_frame;
    e->pending = 1;
    fight_event_push_args(FIGHT_EVENT_SHOUT_SOUND);
}

static void apply_env_objects(const RecordedFrame* f)
{
    int rows[FRAME_ENV_OBJS];
    // These are the same rows the recorder used, so entry k lands on the object it was taken from
    // while the world definition is unchanged.
    const int count = frame_env_rows(rows);
    for (int k = 0; k < count; k++) {
        const EnvObj* o = env_obj_get(rows[k]);
        // Object entries carry no flags of their own: all four groups are applied, each still
        // subject to the finite and quaternion checks.
        if (o)
            set_body_state(o->body, FRAME_FLAG_BODY_STATE, f->env_pos[k], f->env_quat[k], f->env_angvel[k],
                           f->env_linvel[k]);
    }
}

static void set_all_hinges(Player* pl, double vel, double fmax)
{
    for (int j = 0; j < NUM_JOINTS; j++) {
        if (!pl->hinges[j])
            continue;
        // A velocity and force limit of 0 leave each hinge with no motor drive.
        dJointSetHingeParam(pl->hinges[j], dParamVel, vel);
        dJointSetHingeParam(pl->hinges[j], dParamFMax, fmax);
    }
}

int apply_recorded_frame(int frame_number, int index)
{
    const RecordedFrame* f = recorded_frame_get(index);
    // A record for another match frame is left alone, and replay_next_frame then keeps
    // replay_index where it is.
    if (!f || f->frame != frame_number)
        return 1;
    for (int p = 0; p < NUM_FIGHTERS; p++) {
        Player* pl = slot_fighter(p);
        if (!pl)
            continue;
        pl->grip_request_l = f->grip_l[p];
        pl->grip_request_r = f->grip_r[p];
        if (f->flags[p] & FRAME_FLAG_EMOTE)
            show_emote(pl, f, p);
        for (int j = 0; j < NUM_JOINTS; j++)
            pl->joint_request[j] = f->joint_state[p][j];
        apply_breaks(pl, f, p);
        apply_body_states(pl, f, p);
    }
    // has_env is set only by a recording that found moving objects; otherwise the objects are left
    // as they are.
    if (f->has_env)
        apply_env_objects(f);
    return 0;
}

int replay_next_frame(int frame_number)
{
    GameState* gs = get_game_state();
    if (apply_recorded_frame(frame_number, gs->replay_index) != 0)
        return 1;
    gs->replay_index++;
    return 0;
}

void replay_apply_joints(int frame_number)
{
    const RecordedFrame* f = recorded_frame_get(get_game_state()->replay_index);
    if (!f || f->frame != frame_number)
        return;
    for (int p = 0; p < NUM_FIGHTERS; p++) {
        Player* pl = slot_fighter(p);
        if (!pl)
            continue;
        apply_requests(pl, f, p);
        for (int j = 0; j < NUM_JOINTS; j++) {
            JointRecord* jr = &pl->joint_records[j];
            int kind = f->joint_break[p][j];
            if (jr->state != BREAK_INTACT || !is_break_kind(kind))
                continue;
            // The state the cache restores, without blood, points or sound.
            jr->state = kind;
            jr->hit_mark = 0;
            // pending_record makes record_fighter write this break into the next recorded frame
            // and then clear it, as it does for a live break.
            jr->pending_record = kind;
            if (kind == BREAK_DISMEMBERED) {
                joint_detach(p, j);
                // A dismemberment takes the drive off every hinge of the fighter, not only joint
                // j.
                set_all_hinges(pl, 0.0, 0.0);
            } else {
                joint_fracture(p, j);
            }
        }
    }
}

int apply_frame_record(int player, const RecordedFrame* f)
{
    Player* pl = slot_fighter(player);
    if (!pl || !f)
        return 1;
    apply_requests(pl, f, player);
    apply_breaks(pl, f, player);
    for (int j = 0; j < NUM_JOINTS; j++) {
        if (!pl->hinges[j])
            continue;
        double vel = f->motor_vel[player][j];
        double fmax = f->motor_fmax[player][j];
        // Each value is set only when its flag is present and sane_in_range accepts it; otherwise
        // the hinge keeps its current setting.
        if ((f->flags[player] & FRAME_FLAG_MOTOR_VEL) && sane_in_range(SANE_MOTOR_SPEED, &vel, 1))
            dJointSetHingeParam(pl->hinges[j], dParamVel, vel);
        if ((f->flags[player] & FRAME_FLAG_MOTOR_FMAX) && sane_in_range(SANE_STRENGTH, &fmax, 1)) {
            dJointSetHingeParam(pl->hinges[j], dParamFMax, fmax);
        }
    }
    apply_body_states(pl, f, player);
    return 0;
}

void apply_kept_frame(int frame_number)
{
    GameState* gs = get_game_state();
    gs->match_frame = frame_number;
    // Both are set before the check, so they move to frame_number even when the kept frame belongs
    // to another frame.
    gs->replay_index = frame_number;
    const RecordedFrame* kept = get_kept_frame();
    if (frame_number != kept->frame)
        return;
    // Grips are dropped first so that no grip joint made after the kept frame holds bodies while
    // they are moved back; apply_frame_record sets the kept grip requests again.
    release_all_grips();
    for (int p = 0; p < NUM_FIGHTERS; p++)
        apply_frame_record(p, kept);
}
