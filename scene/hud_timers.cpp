#include "scene/hud.h"
#include "scene/hud_local.h"

#include <cstdint>

#include "base/options.h"
#include "net/handlers.h"
#include "render/forward.h"
#include "scene/current_screen.h"
#include "simulation/fight_start.h"
#include "simulation/multiplayer.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// The two half rings sit at the top centre.
#define TIMER_Y 42.0f
#define TIMER_INNER 20.0f
#define TIMER_OUTER 40.0f
// Ring colours of fighters 0 and 1 without a custom timer colour.
static const int default_timer_colors[NUM_FIGHTERS] = {3, 5};
// Fighter 0's half starts on the left, fighter 1's on the right.
static const float ring_starts[NUM_FIGHTERS] = {180.0f, 0.0f};

static int fighter_ready(int i)
{
    const NetFighter* f = net_fighter_get(i);
    return f && f->ready;
}

void draw_turn_timers(const GameState* gs, const MatchRules* rules)
{
    if (!option_value(OPT_TIMER) || !gs || !rules)
        return;
    int screen = get_current_screen();
    if (screen != SCREEN_PLAY && screen != SCREEN_CHAT_INPUT)
        return;
    const ClientState* cs = get_client_state();
    if (gs->game_paused != 1 || cs->replay_mode != 0 || cs->game_type == GAME_OFFLINE || !bouts_complete())
        return;
    // The time-out is a share of the reaction time; a match without one has no clock to show.
    if (rules->reactiontime <= 0)
        return;
    float f = (float)((int64_t)cs->turn_timeout - cs->frame_tick) / ((float)rules->reactiontime * 1000.0f);
    if (f <= 0.0f)
        return;
    // The two half rings are one run of disks: their state is set once.
    render_begin_disk_run();
    for (int i = 0; i < NUM_FIGHTERS; i++) {
        if (fighter_ready(i))
            continue;
        const Player* p = player_get(i);
        hud_color_first(p->customs.item_13, default_timer_colors[i], 1.0f - 0.9f * f);
        hud_ring((float)hud_width() * 0.5f, TIMER_Y, TIMER_INNER, TIMER_OUTER, ring_starts[i], -180.0f * f);
    }
    render_end_disk_run();
}
