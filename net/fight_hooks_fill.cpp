/*
 * Fills the fight's hook table with functions from net/ and custom/. Two adapters fit
 * get_rpg_stats and write_rpg to the hook signatures.
 */
#include "net/fight_hooks_fill.h"

#include "custom/custom_store.h"
#include "custom/rpg.h"
#include "net/fight_events_apply.h"
#include "net/move_string.h"
#include "net/replay_cache.h"
#include "simulation/fight_hooks.h"

static const RpgStats* rpg_stats(int player) { return get_rpg_stats(player); }

// Serialises the player's current role-playing stats.
static const char* rpg_line(int player) { return write_rpg(player, get_rpg_stats(player)); }

void fill_headless_fight_hooks(FightHooks* hooks)
{
    if (!hooks)
        return;
    hooks->apply_event = &apply_fight_event;
    hooks->replay_cache_ready = &replaycache_ready;
    hooks->encode_move_string = &encode_move_string;
    hooks->clear_player_customs = &clear_player_customs;
    hooks->rpg_stats = &rpg_stats;
    hooks->rpg_line = &rpg_line;
}
