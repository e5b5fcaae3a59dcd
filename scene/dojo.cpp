/*
 * Draws the fight scene's floor markings and a camera aid. These are the dojo outline from the
 * match rules, a ring per fighter from its ground impact or its running dq time, the first ready
 * ground texture, and a marker at the camera target. Each function sets its own named colour and
 * draws with the GL state it finds.
 */
#include "scene/fight_scene.h"

#include "base/camera.h"
#include "base/colors.h"
#include "net/game_state.h"
#include "net/playback.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/fight_scene_local.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// The floor markings lie just above the floor so they win the depth test.
#define FLOOR_Z 0.01f
#define DOJO_X 1.0f
#define DOJO_Y -0.1f
#define RING_SEGMENTS 32
#define RING_SEGMENTS_CACHE 64
#define RING_LOOPS 2
#define RING_START 180.0f
#define RING_SWEEP -360.0f
#define COLOR_WHITE 1
#define COLOR_BLUE 4

void draw_dojo(const MatchRules* rules)
{
    if (!rules)
        return;
    set_hud_text_color();
    // dojosize is in hundredths: 500 gives 5.0. A dojotype other than 0 or 1 draws nothing.
    const float size = (float)rules->dojosize * 0.01f;
    if (rules->dojotype == 0) {
        render_draw_square(DOJO_X, DOJO_Y, FLOOR_Z, 0.0f, 0.0f, size);
    } else if (rules->dojotype == 1) {
        const float pos[3] = {DOJO_X, DOJO_Y, FLOOR_Z};
        // The inner radius is 0.1 below the outer one, so the outline is a ring 0.1 wide.
        render_draw_disk_3d(pos, size, size - 0.1f, RING_SEGMENTS, RING_LOOPS, RING_START, RING_SWEEP, 0);
    }
}

void draw_dq_rings(const GameState* gs)
{
    const MatchRules* rules = get_match_rules();
    const int n = scene_fighter_count(gs);
    for (int i = 0; i < n; i++) {
        const GroundImpact* impact = get_ground_impact(i);
        const Player* p = player_get(i);
        if (!impact || !p)
            continue;
        Texture* tex = texture_ready(dq_textures[i]) ? dq_textures[i] : nullptr;
        const float pos[3] = {(float)impact->pos[0], (float)impact->pos[1], FLOOR_Z};
        // A fighter whose dq time ran this frame gets a fixed ring. Its alpha is (dq_time +
        // playback fraction) / dqtimeout, capped at 1. For example, 30 and 0.5 over 61 gives 0.5.
        if (rules->dqtimeout != 0 && p->dq_time != 0 && p->dq_last == gs->match_frame) {
            float fraction = ((float)p->dq_time + (float)get_playback_fraction()) / (float)rules->dqtimeout;
            if (fraction > 1.0f)
                fraction = 1.0f;
            // A textured ring is drawn in opaque white so the texture shows its own colours.
            if (tex)
                set_named_color_alpha(COLOR_WHITE, 1.0f);
            else
                set_named_color_alpha(impact->color, fraction);
            render_draw_disk_3d_textured(pos, 0.4f, 0.3f, RING_SEGMENTS, RING_LOOPS, RING_START, RING_SWEEP, 0, tex);
            continue;
        }
        const float s = impact->size;
        // Sizes of 0 or less are skipped, and size 100 is drawn only on the impact's own frame.
        if (s <= 0.0f || (s == 100.0f && impact->frame != gs->match_frame))
            continue;
        // The ring shrinks as s grows: s 50 gives radii 20 and 15 and alpha 0.5³ = 0.125.
        const float u = s / 100.0f;
        set_named_color_alpha(tex ? COLOR_WHITE : impact->color, u * u * u);
        const int segments = is_cache_playback() ? RING_SEGMENTS_CACHE : RING_SEGMENTS;
        render_draw_disk_3d_textured(pos, (100.0f - s) * 0.4f, (100.0f - s) * 0.3f, segments, RING_LOOPS, RING_START,
                                     RING_SWEEP, 0, tex);
    }
}

void draw_ground_textures()
{
    for (int i = 0; i < RENDER_PLAYERS; i++) {
        if (!texture_ready(ground_textures[i]))
            continue;
        set_named_color(COLOR_WHITE);
        ground_textures[i]->draw_quad_3d(2.0f, 0.0f, FLOOR_Z, 1.0f, true);
        // Only the first ready texture is drawn; the return ends the loop.
        return;
    }
}

void draw_camera_target()
{
    static const float zero3[3] = {0.0f, 0.0f, 0.0f};
    static const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    const float* t = camera_target;
    set_named_color(COLOR_BLUE);
    render_draw_sphere(t, zero3, zero3, identity, 0.05f, PASS_SOLID, nullptr, nullptr, 0);
    // The first line runs from the target to height 0.3. The other four run 0.8 along +x, −x, +y
    // and −y at the target's own height.
    const float ends[5][3] = {{t[0], t[1], 0.3f},
                              {t[0] + 0.8f, t[1], t[2]},
                              {t[0] - 0.8f, t[1], t[2]},
                              {t[0], t[1] + 0.8f, t[2]},
                              {t[0], t[1] - 0.8f, t[2]}};
    for (const auto& end : ends)
        render_draw_line_3d(t, end, 1.0f);
}
