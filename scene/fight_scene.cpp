/*
 * Plans which fighters to draw and at what alpha, then draws the fight in an order chosen by the
 * client: replay, offline (game_type not 1), a server match without bouts, or one with bouts. Each
 * draw_fight_scene rebuilds the opaque-object flags that env_object_opaque and draw_opaque_objects
 * read, so those readers reflect the current frame only after it has run. draw_scene_pass runs the
 * fight and its overlays in the chosen polygon mode, then the floor marks filled.
 */
#include "scene/fight_scene.h"
#include "render/gl.h"

#include "base/camera.h"
#include "base/colors.h"
#include "base/options.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/fight_scene_local.h"
#include "scene/frame_steps.h"
#include "simulation/envobj.h"
#include "simulation/multiplayer.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// Alpha of fighters whose clients are not (yet) in the room.
#define ABSENT_FIGHTER_ALPHA 0.15f

// Indexed by object slot; holds the previous frame's answer until rebuild_opaque_flags runs.
static bool opaque_flags[MAX_ENV_OBJS];

int scene_fighter_count(const GameState* gs)
{
    int n = gs->num_players;
    // Negative counts give 0 and larger ones are capped at NUM_FIGHTERS, so loops bounded by the
    // result stay within NUM_FIGHTERS.
    if (n < 0)
        return 0;
    return n > NUM_FIGHTERS ? NUM_FIGHTERS : n;
}

bool own_first_person(int player)
{
    const int mode = get_camera_mode();
    return (mode == CAMERA_HEAD_0 && player == 0) || (mode == CAMERA_HEAD_1 && player == 1);
}

bool scene_option(int id) { return option_value(id) != 0; }

bool texture_ready(const Texture* tex) { return tex && tex->is_loaded(); }

void set_hud_text_color() { set_named_color_alpha(ui_text_colors[UI_TEXT_TEXT], 1.0f); }

void geom_body_velocities(dGeomID geom, double lin[3], double ang[3])
{
    dBodyID body = geom ? dGeomGetBody(geom) : nullptr;
    for (int k = 0; k < 3; k++) {
        lin[k] = body ? dBodyGetLinearVel(body)[k] : 0.0;
        ang[k] = body ? dBodyGetAngularVel(body)[k] : 0.0;
    }
}

bool fighter_visible(int player)
{
    // Fighter 0 needs option zuli and every higher index needs option vav; e.g. player 1 gives
    // (vav || false) && (zuli || true), which is vav.
    return (scene_option(OPT_VAV) || player < 1) && (scene_option(OPT_ZULI) || player != 0);
}

bool env_object_opaque(int n) { return n >= 0 && n < MAX_ENV_OBJS && opaque_flags[n]; }

void rebuild_opaque_flags()
{
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObj* obj = env_obj_get(i);
        // Only an alpha of exactly 1.0 counts, so 0.99 is left to the see-through drawing; objects
        // without a geom, or hidden ones, are never opaque.
        opaque_flags[i] = obj && obj->geom && obj->visible && obj->color[3] == 1.0f;
    }
}

void draw_opaque_objects(bool with_shadow)
{
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        if (!opaque_flags[i])
            continue;
        const EnvObj* obj = env_obj_get(i);
        render_set_color(obj->color[0], obj->color[1], obj->color[2], obj->color[3]);
        if (with_shadow)
            draw_env_object(obj->geom, PASS_SHADOW, nullptr, nullptr, 0, false);
        draw_env_object(obj->geom, PASS_SOLID, nullptr, nullptr, 0, false);
    }
}

// Cases in order: offline or replay draws every visible fighter fully; no bouts fades all to
// ABSENT_FIGHTER_ALPHA; fewer bouts than fighters fades those at or past num_bouts (2 fighters, 1
// bout: fighter 0 at 1.0, fighter 1 at 0.15); an own index out of range draws all fully; otherwise
// the own fighter comes first and the rest follow with flat joints. Never more than n entries are
// written.
int plan_fighters(const GameState* gs, FighterDraw out[4])
{
    const ClientState* cs = get_client_state();
    const int n = scene_fighter_count(gs);
    int count = 0;
    if (cs->game_type != 1 || cs->replay_mode != 0) {
        for (int i = 0; i < n; i++)
            if (fighter_visible(i))
                out[count++] = {i, 1.0f, 0};
        return count;
    }
    if (cs->num_bouts == 0) {
        for (int i = 0; i < n; i++)
            if (fighter_visible(i))
                out[count++] = {i, ABSENT_FIGHTER_ALPHA, 0};
        return count;
    }
    if (cs->num_bouts < n) {
        for (int i = 0; i < n; i++)
            if (fighter_visible(i))
                out[count++] = {i, i < cs->num_bouts ? 1.0f : ABSENT_FIGHTER_ALPHA, 0};
        return count;
    }
    const int own = own_player_index();
    if (own < 0 || own >= n) {
        for (int i = 0; i < n; i++)
            if (fighter_visible(i))
                out[count++] = {i, 1.0f, 0};
        return count;
    }
    // A player always sees their own fighter, first and whatever the side options say.
    out[count++] = {own, 1.0f, 0};
    for (int i = 0; i < n; i++)
        if (i != own && fighter_visible(i))
            out[count++] = {i, 1.0f, 1};
    return count;
}

static void draw_fighter(const GameState* gs, const FighterDraw& f)
{
    draw_player_bodies(gs, f.player, PASS_SOLID, f.alpha);
    if (f.flat_joints)
        draw_player_joints_flat(gs, f.player);
    else
        draw_player_joints(gs, f.player, PASS_SOLID, f.alpha);
}

void draw_fight_scene(const GameState* gs)
{
    // Per-frame state is reset before any branch draws, so every early return still leaves the
    // current frame's extremes and opaque flags in place.
    scene_extremes_new_frame();
    set_hud_text_color();
    rebuild_opaque_flags();

    const ClientState* cs = get_client_state();
    const int n = scene_fighter_count(gs);
    FighterDraw plan[4];
    const int count = plan_fighters(gs, plan);

    // Replays ignore the planned alpha and joint style: every planned fighter is drawn fully with
    // flat joints, and the opaque objects come last without shadows.
    if (cs->replay_mode != 0) {
        draw_shadows(gs, n);
        scene_hand_over();
        for (int i = 0; i < count; i++) {
            draw_player_bodies(gs, plan[i].player, PASS_SOLID, 1.0f);
            draw_player_joints_flat(gs, plan[i].player);
            scene_hand_over();
        }
        draw_opaque_objects(false);
        return;
    }
    if (cs->game_type != 1) {
        draw_shadows(gs, n);
        scene_hand_over();
        for (int i = 0; i < count; i++) {
            draw_fighter(gs, plan[i]);
            scene_hand_over();
        }
        draw_opaque_objects(false);
        return;
    }
    // With no bouts, fighter shadows are skipped and the opaque objects cast their own shadows
    // before the faded fighters are drawn.
    if (cs->num_bouts == 0) {
        draw_opaque_objects(true);
        for (int i = 0; i < count; i++) {
            draw_fighter(gs, plan[i]);
            scene_hand_over();
        }
        return;
    }
    // Only fighters that have a bout cast shadows: 1 bout with 2 fighters shadows fighter 0 alone.
    draw_shadows(gs, cs->num_bouts < n ? cs->num_bouts : n);
    draw_opaque_objects(false);
    scene_hand_over();
    for (int i = 0; i < count; i++) {
        draw_fighter(gs, plan[i]);
        scene_hand_over();
    }
}

void draw_shadows(const GameState* gs, int count)
{
    set_hud_text_color();
    const int n = scene_fighter_count(gs);
    render_begin_shadow_run();
    // Both bounds apply, so a count above the fighter count still draws no more than n shadows.
    for (int i = 0; i < count && i < n; i++) {
        if (!fighter_visible(i))
            continue;
        draw_player_bodies(gs, i, PASS_SHADOW, 1.0f);
        const Player* p = player_get(i);
        set_first_named_color_alpha(p->customs.ghost_color, 7, 1.0f);
        for (int j = 0; j < NUM_JOINTS; j++) {
            // The head joint is skipped in the fighter's own first-person view, matching
            // draw_player_joints.
            if (j == 0 && own_first_person(i))
                continue;
            draw_geom(p->joint_geoms[j], PASS_SHADOW, nullptr, nullptr, 0, 1.0f);
        }
    }
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObj* obj = env_obj_get(i);
        // Unlike the opaque pass, any visible object with an alpha above 0, see-through ones
        // included, casts a shadow.
        if (obj && obj->geom && obj->visible && obj->color[3] > 0.0f)
            draw_env_object(obj->geom, PASS_SHADOW, nullptr, nullptr, 0, false);
    }
    render_end_shadow_run();
}

void draw_scene_pass(int wireframe, int floor_shown)
{
    const GameState* gs = get_game_state();
    // Line mode applies only to the calls up to and including draw_hair_and_objs.
    if (wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    draw_fight_scene(gs);
    draw_selection_box(gs);
    draw_trails_and_particles(gs);
    draw_hair_and_objs(1, 1);
    // The floor marks are drawn filled whatever the editor shows.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (option_value(OPT_FLOORTEXTURE) != 0 && floor_shown)
        draw_ground_textures();
    draw_dojo(get_match_rules());
    draw_dq_rings(gs);
}
