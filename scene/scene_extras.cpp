/*
 * Draws three extras of the fight scene. The first is a black highlight box around the editor's
 * selected environment object or joint marker. The second is the trails and flame particles, each
 * as its option allows. The third is the fighters' hair and objects, drawn through the
 * bool-function strategies. draw_hair_and_objs briefly overwrites the OPT_OBJ and OPT_HAIR values
 * to choose those strategies and restores them before it returns.
 */
#include "scene/fight_scene.h"

#include "base/options.h"
#include "render/flames.h"
#include "render/renderer.h"
#include "render/trails.h"
#include "scene/bool_funcs.h"
#include "scene/fight_scene_local.h"
#include "simulation/envobj.h"
#include "simulation/world.h"

// The box sits a little outside the selected geometry so its edges stay visible.
#define HIGHLIGHT_MARGIN 0.51

static void highlight_geom(dGeomID geom)
{
    if (!geom || !renderer)
        return;
    dReal aabb[6];
    dGeomGetAABB(geom, aabb);
    const dReal* p = dGeomGetPosition(geom);
    const dReal* r = dGeomGetRotation(geom);
    float pos[3], size[3], rot[12];
    for (int k = 0; k < 3; k++) {
        pos[k] = (float)p[k];
        // The size is the extent times 0.51, just over half of it: a geometry 2 units wide gives
        // 1.02.
        size[k] = (float)((aabb[2 * k + 1] - aabb[2 * k]) * HIGHLIGHT_MARGIN);
    }
    for (int k = 0; k < 12; k++)
        rot[k] = (float)r[k];
    render_set_color(0.0f, 0.0f, 0.0f, 1.0f);
    renderer->draw_highlight(pos, size, rot);
}

void draw_selection_box(const GameState*)
{
    const ClientState* cs = get_client_state();
    // Only game type 0 shows a selection.
    if (cs->game_type != 0)
        return;
    const WorldDef* def = get_world_def();
    const int obj = cs->selected_env_obj;
    const int joint = cs->selected_env_joint;
    // A selected object whose row is empty shows nothing, not the selected joint either.
    if (obj >= 0) {
        if (obj < MAX_ENV_OBJS && def->objects[obj].defined) {
            const EnvObj* o = env_obj_get(obj);
            if (o)
                highlight_geom(o->geom);
        }
        return;
    }
    if (joint >= 0 && joint < MAX_ENV_JOINTS && def->env_joints[joint].defined) {
        const EnvObj* marker = env_joint_marker_get(joint);
        if (marker)
            highlight_geom(marker->geom);
    }
}

void draw_trails_and_particles(const GameState*)
{
    if (scene_option(OPT_TRAILS))
        draw_trails();
    if (scene_option(OPT_PARTICLES))
        draw_flames();
}

void draw_hair_and_objs(int want_objs, int want_hair)
{
    OptionEntry* obj = option_get(OPT_OBJ);
    OptionEntry* hair = option_get(OPT_HAIR);
    const int saved_obj = obj->value;
    const int saved_hair = hair->value;
    // Each option is on for this call only when both the user's setting and the caller's request
    // are on. bool_func_get then maps that 0 or 1 to a strategy.
    obj->value = saved_obj && want_objs ? 1 : 0;
    hair->value = saved_hair && want_hair ? 1 : 0;

    const GameState* gs = get_game_state();
    FighterDraw plan[4];
    const int count = plan_fighters(gs, plan);
    BoolFunc* hair_strategy = bool_func_get(hair->value);
    BoolFunc* obj_strategy = bool_func_get(obj->value);
    for (int i = 0; i < count; i++) {
        if (hair_strategy)
            hair_strategy->draw_player_hair(plan[i].player, plan[i].alpha);
        if (obj_strategy)
            obj_strategy->draw_player_objs(plan[i].player, plan[i].alpha);
    }

    // Both values are restored, so the user's settings are unchanged after the call.
    obj->value = saved_obj;
    hair->value = saved_hair;
}
