#include "scene/hud.h"
#include "scene/hud_local.h"

#include "base/options.h"
#include "net/shouts.h"
#include "scene/easing.h"
#include "simulation/fight_start.h"
#include "simulation/multiplayer.h"
#include "simulation/world.h"

// Shouts stay in the scene this long; the HUD's own shout colour.
#define SHOUT_SHOW_MS 5000
#define SHOUT_COLOR 7
#define SHOUT_ALPHA 0.8f
// The elastic swing a new shout's size makes before it settles.
#define SHOUT_SWING_FREQUENCY 20.0f
#define SHOUT_SWING_AMPLITUDE 1.0f
// Emotes fade from this alpha as their time runs out.
#define EMOTE_ALPHA 0.8f
// A name flash shows fully for two seconds, then fades out within the third.
#define NAME_FLASH_MS 3000
#define NAME_FLASH_HOLD_MS 2000

void draw_shout_texts()
{
    if (!option_value(OPT_SHOUT))
        return;
    hud_color(SHOUT_COLOR, SHOUT_ALPHA);
    int now = hud_now();
    for (int i = 0; i < NUM_SHOUTS; i++) {
        const Shout* s = shout_get(i);
        if (!s || s->time <= 0 || now - s->time >= SHOUT_SHOW_MS)
            continue;
        float size = 1.0f + ease_elastic(s->time, SHOUT_SWING_FREQUENCY, SHOUT_SWING_AMPLITUDE);
        hud_text_3d(s->from, s->to, size, s->text);
    }
}

void draw_emotes(const GameState* gs)
{
    if (!option_value(OPT_EMOTE) || !gs)
        return;
    int now = hud_now();
    for (int i = 0; i < gs->num_players && i < NUM_FIGHTERS; i++) {
        const Player* p = player_get(i);
        const Emote* e = &p->emote;
        if (e->text[0] == '\0' || e->end_tick <= now || e->duration_ms <= 0)
            continue;
        float alpha = (float)(e->end_tick - now) / (float)e->duration_ms * EMOTE_ALPHA;
        hud_color_first(p->customs.emote_color, e->color, alpha);
        hud_text(2, (float)e->label_pos[0], (float)e->label_pos[1], e->text);
    }
}

void draw_name_flashes()
{
    if (get_client_state()->game_type != GAME_SERVER)
        return;
    int now = hud_now();
    for (int i = 0; i < NUM_FIGHTERS; i++) {
        const Player* p = player_get(i);
        const Bout* b = bout_get(i);
        if (!p || !b || p->name_flash_tick <= 0 || now - p->name_flash_tick >= NAME_FLASH_MS)
            continue;
        hud_color(hud_player_text_color(p), ease_decay(p->name_flash_tick + NAME_FLASH_HOLD_MS, 1.0f, 1.0f));
        hud_text(2, (float)p->name_flash_pos[0], (float)p->name_flash_pos[1], b->nick);
    }
}
