/*
 * Switches between the real fight and its ghost preview. ghost_all and ghost_player disable every
 * fighter record, the blood and the objects, then enable ghost records n..2n-1, copy fighter i's
 * state into record n+i, then its grips, and set game_paused 0 so the ghost space can be stepped.
 * ghost_off reverses this and freezes the game with game_paused 1. The toggles choose between
 * these and keep ghost_display_mode and ghost_done in step.
 */
#include "simulation/ghosts.h"

#include "simulation/blood.h"
#include "simulation/envobj.h"
#include "simulation/fighter.h"
#include "simulation/frame_step.h"
#include "simulation/grips.h"
#include "simulation/motors.h"
#include "simulation/physics.h"
#include "simulation/world.h"

// Set to 1 by the ghost step once the preview is simulated; ghost_all and both toggles clear it so
// simulation starts again.
static int ghost_done;
// The selected fighter's ghost until the player asks for another view.
static int ghost_display_mode = 1;

int get_ghost_display_mode() { return ghost_display_mode; }

int set_ghost_display_mode(int mode)
{
    if (mode < 0 || mode > 2)
        return 2;
    ghost_display_mode = mode;
    return 0;
}

int get_ghost_done() { return ghost_done; }

void set_ghost_done(int done) { ghost_done = done ? 1 : 0; }

// The fighters of the match whose records and ghost copies are built.
static int fighter_count()
{
    int n = get_game_state()->num_players;
    if (n < 0)
        n = 0;
    if (n > NUM_FIGHTERS)
        n = NUM_FIGHTERS;
    // Each fighter needs its ghost record: with num_players 2 but 3 records built, n becomes 3 / 2
    // = 1.
    if (2 * n > fighters_built())
        n = fighters_built() / 2;
    return n;
}

void ghost_off()
{
    GameState* gs = get_game_state();
    const int n = fighter_count();
    gs->ghost_mode = 0;
    gs->ghost_counter = 0.0f;
    // Records below n are the fighters, records n..2n-1 their ghost copies.
    for (int r = 0; r < 2 * n; r++) {
        if (r >= n)
            player_disable(r);
        else
            player_enable(r);
    }
    enable_active_blood_drops();
    env_objs_enable();
    env_objs_ghost_disable();
    gs->game_paused = 1;
}

static void switch_off_fight(int n)
{
    for (int r = 0; r < 2 * n; r++)
        player_disable(r);
    disable_blood_drops();
    env_objs_disable();
}

void ghost_all()
{
    GameState* gs = get_game_state();
    const int n = fighter_count();
    ghost_done = 0;
    switch_off_fight(n);
    if (n > 0) {
        // Grips are released before the copy so each ghost ends up with only the grips copied from
        // its fighter.
        for (int g = n; g < 2 * n; g++) {
            player_get(g)->ghost_shown = 0;
            player_release_grips(g);
            player_enable(g);
        }
    }
    env_objs_ghost_enable();
    gs->ghost_counter = 0.0f;
    gs->ghost_mode = 2;
    for (int i = 0; i < n; i++)
        ghost_copy_player(i, n + i);
    env_objs_copy_to_ghost();
    for (int i = 0; i < n; i++)
        grips_copy(i, n + i);
    gs->game_paused = 0;
}

int ghost_player(int p)
{
    GameState* gs = get_game_state();
    const int n = fighter_count();
    // -1 passes the check: no fighter ghost is enabled or copied, and the test below never
    // matches, so every ghost record gets ghost_shown 1.
    if (p < -1 || p >= n)
        return 1;
    switch_off_fight(n);
    for (int g = n; g < 2 * n; g++) {
        player_get(g)->ghost_shown = g == n + p ? 0 : 1;
        player_release_grips(g);
    }
    gs->ghost_fade = 1.0f;
    if (p >= 0)
        player_enable(n + p);
    env_objs_ghost_enable();
    gs->ghost_counter = 0.0f;
    gs->ghost_mode = 1;
    if (p >= 0)
        ghost_copy_player(p, n + p);
    env_objs_copy_to_ghost();
    if (p >= 0)
        grips_copy(p, n + p);
    gs->game_paused = 0;
    return 0;
}

int ghost_show_player(int p) { return ghost_player(p); }

void ghost_toggle_player()
{
    const GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    if (gs->match_over)
        return;
    if (cs->replay_mode != 0) {
        ghost_done = 0;
        return;
    }
    // With no fighter selected, fighter 0 becomes the selection and its ghost is shown.
    if (cs->selected_player == -1) {
        cs->selected_player = 0;
        ghost_player(0);
        ghost_display_mode = 1;
    } else if (gs->ghost_mode == 1) {
        ghost_off();
        ghost_display_mode = 0;
    } else {
        ghost_player(cs->selected_player);
        ghost_display_mode = 1;
    }
    ghost_done = 0;
}

void ghost_toggle_all()
{
    GameState* gs = get_game_state();
    // Showing all ghosts is refused only while the fight runs live, so a replay or pause still
    // allows it.
    if (fight_is_live())
        return;
    if (gs->ghost_mode == 2) {
        ghost_off();
        ghost_display_mode = 0;
    } else {
        ghost_all();
        ghost_display_mode = 2;
    }
    ghost_done = 0;
    gs->ghost_fade = 1.0f;
}
