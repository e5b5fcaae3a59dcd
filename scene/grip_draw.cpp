/*
 * Marks held grips as half-transparent spheres of radius 0.1, in each fighter's grip colour.
 * draw_grips reads the live grip hinges of the fighters in the scene; draw_cached_grips reads the
 * stored grip anchors of one replay cache frame for every fighter slot.
 */
#include "scene/fight_scene.h"

#include "base/colors.h"
#include "net/replay_cache.h"
#include "render/renderer.h"
#include "scene/fight_scene_local.h"
#include "simulation/world.h"

#define GRIP_RADIUS 0.1f

static const double zero3[3] = {0.0, 0.0, 0.0};
static const double identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

static void set_grip_color(const Player* p)
{
    // A custom grip colour is used at half alpha; without one, a light green at half alpha.
    if (p->customs.grip_color != 0)
        set_named_color_alpha(p->customs.grip_color, 0.5f);
    else
        render_set_color(0.5f, 1.0f, 0.5f, 0.5f);
}

static void draw_grip_sphere(const double anchor[3])
{
    render_draw_sphere_dreal(anchor, zero3, zero3, identity, GRIP_RADIUS, PASS_SOLID, nullptr, nullptr, 0);
}

void draw_grips(const GameState* gs)
{
    const int n = scene_fighter_count(gs);
    for (int i = 0; i < n; i++) {
        const Player* p = player_get(i);
        set_grip_color(p);
        static const int hands[2] = {BODY_R_HAND, BODY_L_HAND};
        for (int hand : hands) {
            // A hand without a grip joint holds nothing and gets no sphere.
            if (!p->grip_joints[hand])
                continue;
            dVector3 anchor;
            dJointGetHingeAnchor(p->grip_joints[hand], anchor);
            draw_grip_sphere(anchor);
        }
    }
}

void draw_cached_grips(int frame)
{
    const ReplayCacheFrame* f = replaycache_frame_get(frame);
    // A frame missing from the cache draws nothing.
    if (!f)
        return;
    for (int i = 0; i < NUM_FIGHTERS; i++) {
        set_grip_color(player_get(i));
        // The cache keeps two hand slots per fighter, indexed 0 and 1 rather than by body id.
        for (int hand = 0; hand < 2; hand++)
            if (f->grips[i][hand].held)
                draw_grip_sphere(f->grips[i][hand].anchor);
    }
}
