/*
 * Draws the right-edge number meters and the scoring bars along the top edge. The speedometer and
 * damage meter print values in the colour of the fighter they belong to. The damage sums live in
 * two static records that keep their last values while nothing valid is selected. The scoring fill
 * is stored per fighter in Player::scoring_meter: it is raised from replay-cache impacts, clamped
 * to the point threshold and decays otherwise. hud_reset zeroes both kinds of state.
 */
#include "scene/hud.h"
#include "scene/hud_local.h"

#include <cmath>
#include <cstdio>

#include "base/options.h"
#include "net/replay_cache.h"
#include "render/renderer.h"
#include "scene/fight_scene.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// The meters stand right-aligned at the window's right edge.
#define METER_MARGIN 0.0f
#define SPEED_TOP_BOTTOM 120
#define SPEED_FRAME_BOTTOM 100
#define DAMAGE_TOTAL_BOTTOM 160
#define DAMAGE_RECENT_BOTTOM 140
// The damage meter's recent sum covers this many frames.
#define DAMAGE_RECENT_FRAMES 10
// The scoring bars: 200 pixels long, 5 high, along the top edge.
#define SCORING_BAR_LENGTH 200.0f
#define SCORING_BAR_HEIGHT 5.0f
// A bar that is not fed shrinks by this factor each frame.
#define SCORING_DECAY 0.9f

// The damage meter keeps its last sums while nothing valid is selected.
struct DamageMemory {
    int item;
    int fighter;
    float value;
};
// Until a valid selection is made, both sums show 0.00 in fighter 0's colour.
static DamageMemory damage_total = {0, 0, 0.0f};
static DamageMemory damage_recent = {0, 0, 0.0f};

void hud_reset()
{
    damage_total = DamageMemory{0, 0, 0.0f};
    damage_recent = DamageMemory{0, 0, 0.0f};
    for (int i = 0; i < NUM_FIGHTERS; i++)
        player_get(i)->scoring_meter = 0.0f;
}

static void meter_color(int fighter)
{
    const Player* p = player_get(fighter);
    // A missing player falls back to the HUD text colour.
    hud_color(p ? hud_player_text_color(p) : hud_text_color(), 1.0f);
}

static void draw_meter_value(int fighter, int bottom, float value)
{
    char text[48];
    snprintf(text, sizeof text, "%.2f", value);
    meter_color(fighter);
    // y is the window height minus `bottom`; with a height of 600 the top speed sits at 480 and
    // the frame speed at 500.
    hud_text_right(2, METER_MARGIN, (float)(hud_height() - bottom), text);
}

void draw_speedometer()
{
    if (!option_value(OPT_SPEEDOMETER))
        return;
    const SceneExtremes* e = get_scene_extremes();
    // The speeds are kept squared, so the square root gives the shown value.
    draw_meter_value(e->top_speed_player, SPEED_TOP_BOTTOM, sqrtf(e->top_speed_sq));
    draw_meter_value(e->frame_speed_player, SPEED_FRAME_BOTTOM, sqrtf(e->frame_speed_sq));
}

// The selected item: a joint (21 + joint) when one is selected, else the body part.
static int selected_item(const ClientState* cs)
{
    if (cs->selected_joint >= 0)
        return NUM_BODIES + cs->selected_joint;
    return cs->selected_body;
}

void draw_damagemeter(const GameState* gs)
{
    if (!option_value(OPT_DAMAGEMETER) || !gs)
        return;
    const ClientState* cs = get_client_state();
    int fighter = cs->selected_player;
    int item = selected_item(cs);
    // Only a fighter and item inside every bound refresh the memories; otherwise the last sums are
    // drawn again.
    if (fighter >= 0 && fighter < gs->num_players && fighter < NUM_FIGHTERS && item >= 0 && item < NUM_PARTS) {
        // At match frame 25 the recent sum covers frames 15 to 25; at frame 4 it starts at 0.
        int from = gs->match_frame - DAMAGE_RECENT_FRAMES;
        if (from < 0)
            from = 0;
        damage_total = DamageMemory{item, fighter, replaycache_damage_sum(fighter, item, 0, gs->match_frame)};
        damage_recent = DamageMemory{item, fighter, replaycache_damage_sum(fighter, item, from, gs->match_frame)};
    }
    draw_meter_value(damage_total.fighter, DAMAGE_TOTAL_BOTTOM, damage_total.value);
    draw_meter_value(damage_recent.fighter, DAMAGE_RECENT_BOTTOM, damage_recent.value);
}

static float frame_top_damage(const ReplayCacheFrame* f, int fighter)
{
    // Returns the largest impact sum over the fighter's parts, or 0 when none is positive.
    float top = 0.0f;
    for (int part = 0; part < NUM_PARTS; part++)
        if (f->impacts.sum[fighter][part] > top)
            top = f->impacts.sum[fighter][part];
    return top;
}

static void draw_scoring_bar(int fighter, float fill)
{
    float w = (float)hud_width();
    meter_color(fighter);
    // Fighter 0's bar grows leftward from the right edge and any other fighter's grows rightward
    // from the left edge. With a width of 800 and a fill of 0.5, fighter 0 fills 800 to 700.
    if (fighter == 0) {
        hud_rect(w, 0.0f, w - SCORING_BAR_LENGTH, SCORING_BAR_HEIGHT, 0);
        hud_rect(w, 0.0f, w - SCORING_BAR_LENGTH * fill, SCORING_BAR_HEIGHT, 1);
    } else {
        hud_rect(SCORING_BAR_LENGTH, 0.0f, 0.0f, SCORING_BAR_HEIGHT, 0);
        hud_rect(SCORING_BAR_LENGTH * fill, 0.0f, 0.0f, SCORING_BAR_HEIGHT, 1);
    }
}

void draw_scoring_meters(const GameState* gs)
{
    if (!option_value(OPT_SCORINGMETER) || !gs || !replaycache_ready())
        return;
    const MatchRules* rules = get_match_rules();
    // With no positive threshold there is nothing to divide the fill by, so no bars are drawn.
    if (!rules || rules->pointthreshold <= 0)
        return;
    float threshold = (float)rules->pointthreshold;
    // After the match is over no frame is read, so the bars only decay.
    const ReplayCacheFrame* f = gs->match_over ? nullptr : replaycache_frame_get(gs->match_frame);
    // Fresh means a live fight outside replay whose renderer, if there is one, shows the current
    // match frame.
    int fresh = !gs->match_over && get_client_state()->replay_mode == 0 &&
                (!renderer || renderer->get_frame() == gs->match_frame);
    for (int i = 0; i < NUM_FIGHTERS; i++) {
        Player* p = player_get(i);
        if (f && f->used) {
            float top = frame_top_damage(f, i);
            // Only a positive frame peak replaces the stored value; a quiet frame keeps it.
            if (top > 0.0f)
                p->scoring_meter = top;
        }
        // The clamp keeps the fill at 1 or below.
        if (p->scoring_meter > threshold)
            p->scoring_meter = threshold;
        draw_scoring_bar(i, p->scoring_meter / threshold);
        // The decay applies after drawing: a value of 10 shows 10, then 9, then 8.1 over stale
        // frames.
        if (!fresh)
            p->scoring_meter *= SCORING_DECAY;
    }
}
