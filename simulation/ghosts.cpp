#include "simulation/ghosts.h"

#include <cmath>
#include <cstring>

#include <ode/ode.h>

#include "simulation/collide.h"
#include "simulation/envobj.h"
#include "simulation/fighter.h"
#include "simulation/frame_step.h"
#include "simulation/physics.h"
#include "simulation/sane_values.h"
#include "simulation/vecmath.h"
#include "simulation/world.h"

static const GhostMode ghost_modes[NUM_GHOST_MODES] = {
    {0, "", 1.0f, 100, 11},      {1, "long", 1.0f, 400, 3},     {2, "turnframe", 0.5f, -1, 6},
    {3, "stats", 1.0f, 100, 27}, {4, "console", 1.0f, 100, 11}, {5, "slow", 0.5f, 100, 3},
};

static_assert(MAX_GHOST_FRAMES >= 400, "the longest fixed preview must fit the frame store");

// Allocated once with the program: a preview never allocates.
static GhostFrame ghost_frames[MAX_GHOST_FRAMES];
// -1 while no frame of the present preview is stored.
static int ghost_last = -1;

const GhostMode* ghost_mode_get(int row)
{
    if (row < 0 || row >= NUM_GHOST_MODES)
        return nullptr;
    return &ghost_modes[row];
}

// Fighters whose ghost copies exist: the match's fighters, but never more than
// the world was built with, so that num_players + i always names a ghost record.
static int ghost_fighters()
{
    int n = get_game_state()->num_players;
    if (n < 0)
        n = 0;
    if (n > NUM_FIGHTERS)
        n = NUM_FIGHTERS;
    const int built = fighters_built() / 2;
    return n < built ? n : built;
}

// The ghost length cut to what the frame store holds; the word may also be set
// from outside this module.
static int clamp_ghost_length(int length)
{
    if (length < 1)
        return 1;
    if (length > MAX_GHOST_FRAMES)
        return MAX_GHOST_FRAMES;
    return length;
}

void ghost_refresh(int reset_index)
{
    GameState* gs = get_game_state();
    if (reset_index)
        set_ghost_done(0);
    if (gs->ghost_mode == 2) {
        ghost_off();
        ghost_all();
    } else if (gs->ghost_mode == 1) {
        ghost_off();
        ghost_player(get_client_state()->selected_player);
    }
    gs->ghost_fade = 1.0f;
}

void ghost_rebuild(int reset_index) { ghost_refresh(reset_index); }

void ghost_rebuild_changed()
{
    get_game_state()->ghost_changed = 1;
    set_ghost_done(0);
    ghost_refresh(0);
}

int ghost_set_mode(int row)
{
    const GhostMode* m = ghost_mode_get(row);
    if (!m)
        return 1;
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    if (fight_is_live() || gs->match_over || cs->replay_mode == 1)
        return 2;
    gs->ghost_speed = m->speed;
    gs->ghost_flags = m->flags;
    gs->ghost_length = clamp_ghost_length((m->flags & GHOST_MODE_TURN_LENGTH) ? gs->first_turn_frames : m->length);
    if (gs->ghost_mode == 0) {
        int p = cs->selected_player;
        if (p == -1) {
            if (cs->game_type == 0)
                cs->selected_player = 0;
            p = 0;
        }
        // The frames stored so far belong to another length: simulate anew.
        set_ghost_done(0);
        ghost_player(p);
    } else if ((m->flags & GHOST_MODE_HIDE_AGAIN) && row == gs->ghost_playback_mode) {
        ghost_off();
    } else {
        ghost_refresh(1);
    }
    gs->ghost_playback_mode = row;
    return 0;
}

void ghost_set_dirty()
{
    GameState* gs = get_game_state();
    gs->ghost_changed = 1;
    gs->ghost_rebuild_pending = 1;
}

// The pose of a geom as drawn. A joint sphere sits in a geom transform on its
// body: its own world pose and radius are what the drawing needs, not the
// transform's, which is the body's.
static void pose_of_geom(dGeomID g, GhostPose* out)
{
    memset(out, 0, sizeof *out);
    if (!g)
        return;
    dVector3 pos;
    dQuaternion q;
    dGeomID shape = g;
    if (dGeomGetClass(g) == dGeomTransformClass) {
        dMatrix3 rot;
        shape = geom_transform_pose(g, pos, rot);
        dQfromR(q, rot);
    } else {
        const dReal* p = dGeomGetPosition(g);
        pos[0] = p[0];
        pos[1] = p[1];
        pos[2] = p[2];
        dGeomGetQuaternion(g, q);
    }
    for (int k = 0; k < 3; k++)
        out->pos[k] = (float)pos[k];
    for (int k = 0; k < 4; k++)
        out->quat[k] = (float)q[k];
    if (!shape)
        return;
    switch (dGeomGetClass(shape)) {
    case dBoxClass: {
        dVector3 len;
        dGeomBoxGetLengths(shape, len);
        for (int k = 0; k < 3; k++)
            out->sides[k] = (float)len[k];
        break;
    }
    case dSphereClass:
        out->sides[0] = (float)dGeomSphereGetRadius(shape);
        break;
    case dCapsuleClass: {
        dReal radius, length;
        dGeomCapsuleGetParams(shape, &radius, &length);
        out->sides[0] = (float)radius;
        out->sides[1] = (float)length;
        break;
    }
    default:
        break;
    }
}

int ghost_store_frame(int n)
{
    if (n < 0 || n >= MAX_GHOST_FRAMES)
        return 1;
    GhostFrame* f = &ghost_frames[n];
    memset(f, 0, sizeof *f);
    ghost_last = n;
    const int fighters = ghost_fighters();
    for (int i = 0; i < fighters; i++) {
        const Player* g = player_get(fighters + i);
        for (int j = 0; j < NUM_JOINTS; j++)
            pose_of_geom(g->joint_geoms[j], &f->joints[i][j]);
        for (int b = 0; b < NUM_BODIES; b++)
            pose_of_geom(g->body_geoms[b], &f->bodies[i][b]);
    }
    for (int o = 0; o < GHOST_FRAME_OBJS; o++) {
        const EnvObj* obj = env_obj_ghost_get(o);
        if (obj)
            pose_of_geom(obj->geom, &f->objects[o]);
    }
    return 0;
}

const GhostFrame* ghost_frame(int n)
{
    if (n < 0 || n >= MAX_GHOST_FRAMES || n > ghost_last)
        return nullptr;
    return &ghost_frames[n];
}

void ghost_frames_forget()
{
    ghost_last = -1;
    set_ghost_done(0);
}

int ghost_last_frame() { return ghost_last; }

// A preview is shown while the real fight is switched off for it (ghost_all, ghost_player). A fight
// starts with ghost_mode 1 but nothing shown: stepping the world then would move the real fight.
static bool preview_shown()
{
    const int n = ghost_fighters();
    for (int i = 0; i < n; i++) {
        if (!player_get(i)->bodies_disabled)
            return false;
    }
    for (int o = 0; o < MAX_ENV_OBJS; o++) {
        const EnvObj* obj = env_obj_get(o);
        if (obj && obj->body && dBodyIsEnabled(obj->body))
            return false;
    }
    return true;
}

int step_ghost_frame()
{
    GameState* gs = get_game_state();
    dWorldID world = get_ode_world();
    if (!world || gs->ghost_mode == 0 || !preview_shown())
        return 1;
    const int length = clamp_ghost_length(gs->ghost_length);
    if (gs->ghost_counter == 0.0f)
        ghost_store_frame(0);
    apply_thrust(gs->match_frame + (int)lroundf(gs->ghost_counter));
    apply_pending_moves();
    limit_fighter_velocities();
    sane_keep_bodies(get_ode_space_ghost());
    sane_contacts_begin();
    dSpaceCollide(get_ode_space_ghost(), nullptr, collide_callback);
    // The whole world steps, as in the fight; only the enabled ghosts move.
    dWorldStep(world, (double)get_physics_constants()->world_stepsize);
    dJointGroupEmpty(get_contact_group());
    gs->ghost_counter += 1.0f;
    if (gs->ghost_counter < (float)length) {
        ghost_store_frame((int)gs->ghost_counter);
    } else if (gs->ghost_rebuild_pending) {
        ghost_rebuild(0);
        gs->ghost_rebuild_pending = 0;
    } else {
        set_ghost_done(1);
        gs->ghost_counter = 0.0f;
    }
    return 0;
}

void ghost_tick()
{
    GameState* gs = get_game_state();
    gs->ghost_counter += 1.0f;
    // Two frames short of the end: the drawing blends frame n with n + 1.
    if (gs->ghost_counter < (float)(clamp_ghost_length(gs->ghost_length) - 2))
        return;
    if (gs->ghost_rebuild_pending) {
        set_ghost_done(0);
        ghost_rebuild_changed();
        gs->ghost_fade = 1.0f;
    } else {
        gs->ghost_counter = 1.0f;
    }
}
