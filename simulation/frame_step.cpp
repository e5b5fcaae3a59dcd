#include "simulation/frame_step.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <ode/ode.h>

#include "simulation/collide.h"
#include "simulation/envobj.h"
#include "simulation/fight_hooks.h"
#include "simulation/fighter.h"
#include "simulation/grips.h"
#include "simulation/joint_break.h"
#include "simulation/match_end.h"
#include "simulation/motors.h"
#include "simulation/multiplayer.h"
#include "simulation/physics.h"
#include "simulation/recorded_frames.h"
#include "simulation/replay_writer.h"
#include "simulation/rules.h"
#include "simulation/sane_values.h"
#include "simulation/scoring.h"
#include "simulation/world.h"

static char move_strings[MAX_PLAYERS][MOVE_STRINGS_SIZE];
static int idle_turn_count;

char* move_strings_get(int p)
{
    if (p < 0 || p >= MAX_PLAYERS)
        return nullptr;
    return move_strings[p];
}

void clear_move_strings() { memset(move_strings, 0, sizeof move_strings); }

void reset_idle_turns() { idle_turn_count = 0; }

int get_idle_turn_count() { return idle_turn_count; }

static int fighter_count()
{
    int n = get_game_state()->num_players;
    if (n < 0)
        return 0;
    return n > NUM_FIGHTERS ? NUM_FIGHTERS : n;
}

static void encode_moves()
{
    for (int i = 0; i < fighter_count(); i++) {
        const Player* p = player_get(i);
        FIGHT_HOOK(encode_move_string, p->joint_request, p->grip_request_l, p->grip_request_r, move_strings[i],
                   MOVE_TEXT2_OFFSET);
    }
}

// A hand's new grip state: closed hands take their gripping size, open ones let go.
static void apply_grip(int p, int hand, int32_t* grip, int32_t* request)
{
    if (*request == GRIP_NONE)
        return;
    *grip = *request;
    if (*request == GRIP_CLOSED) {
        body_set_alt_sides(p, hand, 1);
    } else {
        body_set_alt_sides(p, hand, 0);
        grip_release(p, hand);
    }
    *request = GRIP_NONE;
}

void apply_pending_moves()
{
    for (int p = 0; p < fighters_built(); p++) {
        Player* pl = player_get(p);
        if (pl->bodies_disabled)
            continue;
        for (int j = 0; j < NUM_JOINTS; j++) {
            if (pl->joint_request[j] == MOTOR_NONE)
                continue;
            joint_apply_motor(p, j, pl->joint_request[j]);
            pl->joint_request[j] = MOTOR_NONE;
        }
        apply_grip(p, BODY_L_HAND, &pl->grip_l, &pl->grip_request_l);
        apply_grip(p, BODY_R_HAND, &pl->grip_r, &pl->grip_request_r);
    }
}

// The frame comes from the replay, or the live frame is recorded.
static void frame_source()
{
    GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    if (cs->replay_mode != 0) {
        replay_next_frame(gs->match_frame);
        return;
    }
    if (gs->match_frame == 0)
        encode_moves();
    if (gs->ghost_mode != 0)
        return;
    if ((cs->batch_state == 0 || cs->batch_state == 2) && gs->num_recorded < MAX_RECORDED_FRAMES)
        record_next_frame(get_turn_start_flag());
    else if (cs->batch_state == 1 && gs->batch_frame == gs->match_frame)
        record_frame_into(1, get_kept_frame());
}

static void shrink_ground_impacts()
{
    const GameState* gs = get_game_state();
    const int dqtimeout = get_match_rules()->dqtimeout;
    for (int i = 0; i < fighter_count(); i++) {
        const Player* p = player_get(i);
        // A fighter still on the ground keeps its marker while the timeout runs.
        if (dqtimeout != 0 && p->dq_time != 0 && p->dq_last == gs->match_frame)
            continue;
        fight_event_push_args(FIGHT_EVENT_GROUND_IMPACT_SHRINK, i, gs->match_frame);
    }
}

// One collision pass and one exact world step, then the step's contacts scored.
static void physics_step()
{
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    dWorldID world = get_ode_world();
    if (!world)
        return;
    limit_fighter_velocities();
    fight_event_push_args(FIGHT_EVENT_FRAME_SOUNDS);
    memset(cs->collision_stats, 0, sizeof cs->collision_stats);
    if (gs->ghost_mode != 0)
        return;
    clear_trigger_actions();
    sane_keep_bodies(get_ode_space());
    sane_contacts_begin();
    dSpaceCollide(get_ode_space(), nullptr, collide_callback);
    // A pass that overran the contact budget is a pile no fight makes: the
    // iterative solver bounds its cost where the exact one would take tens of
    // milliseconds. Every other frame keeps the exact step.
    if (sane_contacts_refused() > 0)
        dWorldQuickStep(world, (dReal)get_physics_constants()->world_stepsize);
    else
        dWorldStep(world, (dReal)get_physics_constants()->world_stepsize);
    dJointGroupEmpty(get_contact_group());
    if (contact_record_count() > 0)
        process_contacts(gs->match_frame);
    fight_event_push_args(FIGHT_EVENT_TRAILS_UPDATE);
    // The trails read the bodies where this step left them.
    fight_events_flush();
}

static void replay_turn_stop()
{
    GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    const FightHooks* h = fight_hooks();
    if (cs->game_type != 0 || cs->replay_mode == 0)
        return;
    if (h->get_cache_playback && h->get_cache_playback())
        return;
    if (gs->turn_frame <= 0)
        return;
    gs->turn_frame--;
    if (gs->turn_frame != 0)
        return;
    fight_events_flush();
    if (h->toggle_pause)
        h->toggle_pause(0);
    else
        gs->game_paused = gs->game_paused ? 0 : 1;
}

// Joint breaks of a live frame, blood from dismembered joints.
static void joint_checks()
{
    const GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    const int live_unpaused = cs->replay_mode == 0 && gs->game_paused == 0 && !gs->match_over;
    if (live_unpaused && gs->ghost_mode == 0) {
        fight_event_push_args(FIGHT_EVENT_REPLAY_CACHE_STORE_JOINTS, gs->match_frame);
        if (cs->game_type == 1) {
            apply_scheduled_breaks(gs->match_frame);
        } else if (get_match_rules()->flags & (RULE_FLAG_DISMEMBER | RULE_FLAG_FRACTURE)) {
            for (int p = 0; p < fighter_count(); p++)
                check_joint_breaks(p);
        }
    }
    if (live_unpaused && gs->ghost_mode != 0)
        return;
    for (int p = 0; p < fighter_count(); p++)
        update_spills(p);
}

// More than REPLAY_HANDOVER_FRAMES after the end was processed, the fight is shown again.
static void replay_handover()
{
    GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    if (gs->over_frame == 0 || gs->match_frame - gs->over_frame <= REPLAY_HANDOVER_FRAMES)
        return;
    if (cs->replay_mode == 2) {
        fight_event_push_args(FIGHT_EVENT_NEXT_REPLAY);
    } else {
        if (fight_hooks()->replay_cache_ready && fight_hooks()->replay_cache_ready() &&
            (cs->game_type != 1 || cs->results_applied > 1))
            fight_event_push_args(FIGHT_EVENT_SET_CACHE_PLAYBACK, 1);
        fight_event_push_args(FIGHT_EVENT_REPLAY_REWIND, 0);
    }
    gs->over_frame = 0;
}

// The end processing, once: sounds and texts, losers limp, the last frame, the autosave.
static void process_end()
{
    GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    fight_event_push_args(FIGHT_EVENT_FINISH_MATCH);
    for (int i = 0; i < NUM_FIGHTERS; i++) {
        if (gs->losers[i] != -1)
            player_relax_all(gs->losers[i]);
    }
    if (cs->game_type == 1 && cs->replay_mode == 0)
        record_next_frame(1);
    if (cs->replay_mode != 0) {
        gs->over_frame = gs->match_frame;
        return;
    }
    const FightHooks* h = fight_hooks();
    if (h->option_get && h->option_get("autosave"))
        autosave_replay();
    gs->over_frame = gs->match_frame;
    if (cs->game_type != 1)
        return;
    if (idle_turn_count > 2) {
        fight_event_push_args(FIGHT_EVENT_REQUEST_NEW_GAME);
        idle_turn_count = 0;
    } else {
        idle_turn_count++;
    }
}

static void end_of_match()
{
    GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    if (gs->match_over) {
        replay_handover();
        return;
    }
    if (cs->game_type == 1) {
        mp_apply_result();
    } else if (apply_trigger_actions()) {
        gs->turn_frame = 0;
    } else {
        check_match_end();
    }
    if (!gs->match_over)
        return;
    if (cs->replay_mode == 0) {
        // The script may take the end back.
        FIGHT_HOOK(script_end_game, gs->result_kind);
        if (!gs->match_over)
            return;
    }
    if (gs->gameover_timelimit != -1)
        process_end();
}

int step_frame(int no_physics)
{
    GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    // The frame's events are handed out at the phase boundaries below, before
    // each script callback, and when the frame ends.
    fight_events_hold();
    if (gs->game_paused == 0) {
        frame_source();
        if (!gs->match_over && (cs->replay_mode != 0 || gs->ghost_mode == 0))
            FIGHT_HOOK(script_enter_frame);
        const int frame = gs->ghost_mode != 0 ? gs->match_frame + (int)lrintf(gs->ghost_counter) : gs->match_frame;
        apply_thrust(frame);
        apply_pending_moves();
        if (gs->ghost_mode == 0) {
            if (!no_physics) {
                fight_event_push_args(FIGHT_EVENT_REPLAY_CACHE_STORE_FRAME, gs->match_frame);
                fight_event_push_args(FIGHT_EVENT_FRAME_SPEECH_STORE, gs->match_frame);
                shrink_ground_impacts();
            }
            // The cache keeps the frame before the world step; sounds go with this frame.
            fight_events_flush();
            gs->match_frame++;
        }
    }
    if (!no_physics && gs->game_paused == 0)
        physics_step();
    replay_turn_stop();
    joint_checks();
    fight_events_flush();
    end_of_match();
    if (gs->auto_replay_tick != 0 && gs->auto_replay_tick < cs->frame_tick && cs->replay_mode == 0 &&
        cs->game_type == 0) {
        get_client_state()->replay_mode = 2;
        fight_event_push_args(FIGHT_EVENT_NEXT_REPLAY);
    }
    fight_events_release();
    return gs->auto_replay_tick;
}

int fight_is_live()
{
    const GameState* gs = get_game_state();
    return get_client_state()->replay_mode == 0 && gs->ghost_mode == 0 && gs->game_paused == 0 && !gs->match_over;
}

int fight_is_frozen()
{
    const GameState* gs = get_game_state();
    return gs->game_paused != 0 || get_client_state()->replay_mode != 0 || gs->ghost_mode != 0;
}

// The server's numbers reach the bodies only when they are in range and were
// not refused on arrival (RECV_* bits in `refused`); each such group leaves
// the body's own.
static void set_body_from_server(dBodyID b, const double* pos, const double* quat, const double* linvel,
                                 const double* angvel, int refused = 0)
{
    if (!b)
        return;
    if (!(refused & RECV_QAT) && sane_quat_usable(quat)) {
        dQuaternion q = {quat[0], quat[1], quat[2], quat[3]};
        dBodySetQuaternion(b, q);
    }
    if (!(refused & RECV_POS) && sane_in_range(SANE_POSITION, pos, 3))
        dBodySetPosition(b, pos[0], pos[1], pos[2]);
    if (!(refused & RECV_LINVEL) && sane_in_range(SANE_SPEED, linvel, 3))
        dBodySetLinearVel(b, linvel[0], linvel[1], linvel[2]);
    if (!(refused & RECV_ANGVEL) && sane_in_range(SANE_SPIN, angvel, 3))
        dBodySetAngularVel(b, angvel[0], angvel[1], angvel[2]);
}

// The pose the fighter would take: the server's positions and rotations, the
// body's own where a group was refused.
static void server_pose(const Player* pl, double (*pos)[3], double (*quat)[4])
{
    const ReceivedState* r = &pl->received_state;
    for (int b = 0; b < NUM_BODIES; b++) {
        const dBodyID body = pl->bodies[b];
        const int refused = pl->received_refused[b];
        const dReal* at = body && (refused & RECV_POS) ? dBodyGetPosition(body) : nullptr;
        const dReal* q = body && (refused & RECV_QAT) ? dBodyGetQuaternion(body) : nullptr;
        for (int k = 0; k < 3; k++)
            pos[b][k] = at ? at[k] : r->pos[b][k];
        for (int k = 0; k < 4; k++)
            quat[b][k] = q ? q[k] : r->quat[b][k];
    }
}

int apply_server_player_state(int p)
{
    if (p < 0 || p >= NUM_FIGHTERS)
        return 1;
    Player* pl = built_player(p);
    if (!pl || pl->is_ghost)
        return 1;
    GameState* gs = get_game_state();
    const MpMatch* mp = get_mp_match();
    gs->match_frame = mp->game_frame;
    gs->match_over = mp->result_pending;
    pl->injury = (float)mp->game_values[p];
    pl->score = (float)mp->game_scores[p];
    const ReceivedState* r = &pl->received_state;
    double pos[NUM_BODIES][3], quat[NUM_BODIES][4];
    server_pose(pl, pos, quat);
    // A pose piled onto one point (or torn apart) would freeze the solver: the
    // fighter keeps its own.
    if (sane_pose(pos, quat, NUM_BODIES)) {
        for (int b = 0; b < NUM_BODIES; b++)
            set_body_from_server(pl->bodies[b], r->pos[b], r->quat[b], r->linvel[b], r->angvel[b],
                                 pl->received_refused[b]);
    } else {
        fprintf(stderr, "Refused the server's pose of fighter %d: out of range or collapsed\n", p);
    }
    pl->received_flags = 0;
    return 0;
}

void reset_env_objects_to_state()
{
    WorldDef* def = get_world_def();
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObjDef* d = &def->objects[i];
        if (!d->defined || (d->flag & OBJ_FLAG_STATIC))
            continue;
        const EnvObj* o = env_obj_get(i);
        if (!o || !o->body)
            continue;
        set_body_from_server(o->body, d->state_pos, d->state_quat, d->state_linvel, d->state_angvel);
    }
    def->objects_moved = 0;
}
