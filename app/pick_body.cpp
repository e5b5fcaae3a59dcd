/*
 * Turns a pointer ray from the camera into a selection on a fighter: a joint, a hand or another
 * body part. pick_body aims the shared ODE ray from origin toward end. On a click it finds the
 * nearest hit among the fighters that may be picked and acts on it; without a click it hovers over
 * the already selected fighter. It then collapses the ray to length 0 and reports any change of
 * selected body or joint through sounds, Lua hooks and a return to the play screen. The client
 * state's selection fields are shared by all these steps, and a spectator's last click is kept for
 * get_spectator_click.
 */
#include "app/input.h"

#include <cmath>

#include <ode/ode.h>

#include "app/joint_actions.h"
#include "app/sdl.h"
#include "base/frame_time.h"
#include "base/options.h"
#include "base/sound.h"
#include "gui/screens.h"
#include "script/lua_host.h"
#include "simulation/fight_start.h"
#include "simulation/frame_step.h"
#include "simulation/ghosts.h"
#include "simulation/multiplayer.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// Hovering a joint or a hand answers with this sound on the interface channel.
#define PICK_SOUND_CHANNEL 6
// "mousebuttons": 1 cycles the joint's states, 2 toggles hold and relax, else forward and back.
#define CLICK_CYCLES 1
#define CLICK_HOLD_RELAX 2

// -1 marks an unset player, joint or body; dist starts at PICK_FAR so that only a closer hit
// replaces it.
struct PickHit {
    int player = -1;
    int joint = -1;
    int body = -1;
    double dist = PICK_FAR;
};

// A spectator's last click on a fighter, which the HUD marks.
static int spectator_click_ms = 0;
static int spectator_click_x = 0;
static int spectator_click_y = 0;

// Distance along the ray to the geom, or a negative value for no hit.
static double ray_hit(dGeomID ray, dGeomID geom)
{
    // A fighter part without a geom counts as a miss.
    if (!geom)
        return -1.0;
    dContactGeom contact;
    // At most one contact is asked for; for an ODE ray the contact depth is its distance from the
    // ray's start.
    if (dCollide(ray, geom, 1, &contact, (int)sizeof contact) < 1)
        return -1.0;
    return contact.depth;
}

static int is_hand(int body) { return body == BODY_R_HAND || body == BODY_L_HAND; }

static int grips_forbidden() { return (get_match_rules()->flags & RULE_FLAG_NO_GRIP) != 0; }

static int server_match() { return get_client_state()->game_type == GAME_SERVER; }

// Fighter 0 needs OPT_ZULI and fighter 1 needs OPT_VAV. With an own player in a server match, only
// that player may be picked, and only while its moves_in is not 1; the fighter must also be built.
static int candidate(int p)
{
    const ClientState* cs = get_client_state();
    if ((p == 0 && !option_value(OPT_ZULI)) || (p == 1 && !option_value(OPT_VAV)))
        return 0;
    if (server_match() && cs->own_player >= 0 && p != cs->own_player)
        return 0;
    const Player* pl = built_player(p);
    if (!pl)
        return 0;
    return cs->own_player < 0 || pl->moves_in != 1;
}

static void pick_nearest(dGeomID ray, PickHit* hit)
{
    // Joints are tested first. A non-hand body is tested only while nothing at all has been hit,
    // counting earlier fighters, whereas hands are always tested. Only a strictly closer hit
    // replaces the current one. The hover kind becomes a joint whenever a joint leads, even if a
    // body later wins.
    for (int p = 0; p < NUM_FIGHTERS; p++) {
        if (!candidate(p))
            continue;
        const Player* pl = player_get(p);
        for (int j = 0; j < NUM_JOINTS; j++) {
            const double d = ray_hit(ray, pl->joint_geoms[j]);
            if (d >= 0.0 && d < hit->dist) {
                *hit = PickHit{p, j, -1, d};
                set_hover_kind(HOVER_JOINT);
            }
        }
        for (int b = 0; b < NUM_BODIES; b++) {
            if (!is_hand(b) && hit->player >= 0)
                continue;
            const double d = ray_hit(ray, pl->body_geoms[b]);
            if (d >= 0.0 && d < hit->dist)
                *hit = PickHit{p, -1, b, d};
        }
    }
}

static void click_action(int shift_mask)
{
    // Mode 1 cycles down when either of the two low shift bits is set and up otherwise; mode 2
    // toggles hold and relax; any other value toggles forward and back.
    switch (option_value(OPT_MOUSEBUTTONS)) {
    case CLICK_CYCLES:
        if (shift_mask & 3)
            joint_action_cycle_down();
        else
            joint_action_cycle_up();
        break;
    case CLICK_HOLD_RELAX:
        joint_action_toggle_hr();
        break;
    default:
        joint_action_toggle_fb();
        break;
    }
}

// A joint hit leaves the selected body at -1, and only a body hit updates the player's selected
// body.
static void set_selection(const PickHit& hit)
{
    ClientState* cs = get_client_state();
    cs->selected_player = hit.player;
    cs->selected_joint = hit.joint;
    cs->selected_body = hit.body;
    if (hit.body >= 0)
        player_set_selected_body(hit.player, hit.body);
}

static void show_ghosts_for(int p)
{
    const GameState* gs = get_game_state();
    // A running fight has no preview; showing one would stop it.
    if (fight_is_live() || gs->match_over)
        return;
    // Ghost mode 1 replaces all ghosts with this fighter's, mode 2 shows every ghost, and any
    // other mode adds this fighter's.
    if (gs->ghost_mode == 1) {
        ghost_off();
        ghost_player(p);
    } else if (gs->ghost_mode == 2) {
        ghost_all();
    } else {
        ghost_player(p);
    }
}

static void click_hit(const PickHit& hit, int shift_mask, int clicked, int x, int y)
{
    ClientState* cs = get_client_state();
    LuaHost* host = get_lua_host();
    // A spectator's click only records the time and position and informs the Lua hook; the
    // selection does not change.
    if (server_match() && cs->own_player < 0) {
        spectator_click_ms = get_frame_time_ms();
        spectator_click_x = x;
        spectator_click_y = y;
        if (host)
            host->hook_spec_select_player(hit.player, hit.body, hit.joint);
        return;
    }
    // In an offline replay a click only switches the watched fighter, with its body reset to 0.
    if (!server_match() && cs->replay_mode != 0) {
        if (cs->selected_player != hit.player) {
            cs->selected_player = hit.player;
            cs->selected_body = 0;
        }
        return;
    }
    // The Lua hook hears of the selection even when that player then turns out to be
    // select-disabled and nothing more happens.
    if (hit.player != cs->selected_player) {
        if (host)
            host->hook_player_select(hit.player);
        if (hit.player == get_select_disabled_player())
            return;
        play_sound(SOUND_SET_OWN, PICK_SOUND_CHANNEL, SOUND_SELECT_PLAYER, 1, 0);
        show_ghosts_for(hit.player);
        set_selection(hit);
        if (clicked && hit.joint >= 0)
            click_action(shift_mask);
        ghost_set_dirty();
    } else if (fight_is_live()) {
        ghost_set_dirty();
    } else if (is_hand(hit.body)) {
        set_selection(hit);
        if (grip_action_toggle_selected())
            ghost_set_dirty();
        set_hover_kind(HOVER_HAND);
    } else if (hit.joint >= 0 && hit.joint == cs->selected_joint) {
        click_action(shift_mask);
        ghost_set_dirty();
    }
    // Every branch that did not return ends with the hit as the selection.
    set_selection(hit);
}

static int hover_allowed()
{
    const ClientState* cs = get_client_state();
    // In a server match the test is on the own player's moves_in, not the selected fighter's.
    if (cs->selected_player < 0 || !built_player(cs->selected_player))
        return 0;
    if (server_match()) {
        const Player* own = cs->own_player >= 0 ? player_get(cs->own_player) : nullptr;
        return own && own->moves_in != 1;
    }
    return !get_game_state()->match_over;
}

static void hover(dGeomID ray)
{
    ClientState* cs = get_client_state();
    if (!hover_allowed())
        return;
    const Player* pl = player_get(cs->selected_player);
    double best = PICK_FAR;
    int joint = -1, body = -1;
    // Joints are tested first. When grips are allowed, a closer hand replaces the joint. Any
    // closer body then changes only hover_part.
    for (int j = 0; j < NUM_JOINTS; j++) {
        const double d = ray_hit(ray, pl->joint_geoms[j]);
        if (d >= 0.0 && d < best) {
            best = d;
            joint = j;
        }
    }
    if (!grips_forbidden()) {
        for (int hand = BODY_R_HAND; hand <= BODY_L_HAND; hand++) {
            const double d = ray_hit(ray, pl->body_geoms[hand]);
            if (d >= 0.0 && d < best) {
                best = d;
                body = hand;
                joint = -1;
            }
        }
    }
    // hover_part numbers joints after the bodies (joint j is NUM_BODIES + j). It is -1 when
    // nothing was hit.
    int part = joint >= 0 ? NUM_BODIES + joint : body;
    for (int b = 0; b < NUM_BODIES; b++) {
        const double d = ray_hit(ray, pl->body_geoms[b]);
        if (d >= 0.0 && d < best) {
            best = d;
            part = b;
        }
    }
    // The selection is overwritten even with -1, so moving off the fighter clears the hovered
    // joint and hand.
    cs->hover_part = part;
    cs->selected_joint = joint;
    cs->selected_body = body;
    // With neither a joint nor a hand, the hover kind stays at the HOVER_NOTHING that pick_body
    // set.
    if (joint >= 0)
        set_hover_kind(HOVER_JOINT);
    else if (body >= 0)
        set_hover_kind(HOVER_HAND);
}

static void back_to_game_view()
{
    if (get_current_screen() != SCREEN_PLAY)
        set_screen(SCREEN_PLAY);
    enable_game_input();
}

static int joint_select_sounds(int player, int joint)
{
    const ClientState* cs = get_client_state();
    const GameState* gs = get_game_state();
    const Player* pl = player_get(player);
    // Only an intact joint sounds; an out-of-range joint or a missing player does not.
    if (!pl || joint < 0 || joint >= NUM_JOINTS || pl->joint_records[joint].state != BREAK_INTACT)
        return 0;
    if (pl->moves_in == 1 || cs->replay_mode != 0 || gs->match_over || fight_is_live())
        return 0;
    return !server_match() || bouts_complete();
}

static void announce_changes(int old_body, int old_joint)
{
    const ClientState* cs = get_client_state();
    LuaHost* host = get_lua_host();
    // Compared against the selection before this pick; each change also brings the view back to
    // play.
    if (cs->selected_body != old_body) {
        if (!fight_is_live() && is_hand(cs->selected_body) && !grips_forbidden())
            play_sound(SOUND_SET_OWN, PICK_SOUND_CHANNEL, SOUND_JOINT_OVER, 1, 0);
        if (host)
            host->hook_body_select(cs->selected_player, cs->selected_body);
        back_to_game_view();
    }
    if (cs->selected_joint != old_joint) {
        if (joint_select_sounds(cs->selected_player, cs->selected_joint))
            play_sound(SOUND_SET_OWN, PICK_SOUND_CHANNEL, SOUND_JOINT_OVER, 1, 0);
        if (host)
            host->hook_joint_select(cs->selected_player, cs->selected_joint);
        back_to_game_view();
    }
}

void get_spectator_click(int* ms, int* x, int* y)
{
    // Any null output pointer is skipped.
    if (ms)
        *ms = spectator_click_ms;
    if (x)
        *x = spectator_click_x;
    if (y)
        *y = spectator_click_y;
}

void pick_body(int shift_mask, int clicked, const double origin[3], const double end[3], int x, int y)
{
    ClientState* cs = get_client_state();
    const GameState* gs = get_game_state();
    // A server match allows no picking in a replay, before all bouts are complete, or after the
    // match is over.
    if (server_match() && (cs->replay_mode != 0 || !bouts_complete() || gs->match_over))
        return;
    dGeomID ray = get_pick_ray();
    if (!ray || !origin || !end)
        return;
    // The direction is made unit length: origin (0,0,0) and end (0,3,4) give length 5 and
    // direction (0, 0.6, 0.8).
    double dir[3] = {end[0] - origin[0], end[1] - origin[1], end[2] - origin[2]};
    const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // A ray without a direction (no renderer to unproject through) finds nothing.
    if (!(len > 0.0) || !std::isfinite(len))
        return;
    dGeomRaySet(ray, origin[0], origin[1], origin[2], dir[0] / len, dir[1] / len, dir[2] / len);
    // The length is set only for this pick and reset to 0 below.
    dGeomRaySetLength(ray, PICK_RAY_LENGTH);
    set_hover_kind(HOVER_NOTHING);
    const int old_body = cs->selected_body;
    const int old_joint = cs->selected_joint;
    if (clicked) {
        // In a server match, clicks are ignored while the own player's moves_in is 1.
        const Player* own = server_match() && cs->own_player >= 0 ? player_get(cs->own_player) : nullptr;
        if (!own || own->moves_in != 1) {
            PickHit hit;
            pick_nearest(ray, &hit);
            if (hit.player >= 0) {
                click_hit(hit, shift_mask, clicked, x, y);
            } else if (!server_match() && option_value(OPT_BACKGROUNDCLICK) == 1) {
                cs->selected_player = -1;
                cs->selected_joint = -1;
            }
        }
    } else {
        hover(ray);
    }
    dGeomRaySetLength(ray, 0.0);
    announce_changes(old_body, old_joint);
}
