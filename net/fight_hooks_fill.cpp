#include "net/fight_hooks_fill.h"

#include "custom/custom_store.h"
#include "custom/hair.h"
#include "custom/rpg.h"
#include "custom/trails.h"
#include "net/frame_events.h"
#include "net/move_string.h"
#include "net/replay_cache.h"
#include "simulation/fight_hooks.h"

static void frame_events_clear() {
  frame_speech_clear();
  frame_sounds_clear();
}

static const RpgStats* rpg_stats(int player) { return get_rpg_stats(player); }

static const char* rpg_line(int player) { return write_rpg(player, get_rpg_stats(player)); }

void fill_headless_fight_hooks(FightHooks* hooks) {
  if (!hooks) return;
  hooks->replay_cache_clear = &replaycache_clear;
  hooks->replay_cache_store_frame = &replaycache_store_frame;
  hooks->replay_cache_store_joints = &replaycache_store_joints;
  hooks->replay_cache_store_state = &replaycache_store_state;
  hooks->replay_cache_ready = &replaycache_ready;
  hooks->replay_cache_add_event = &replaycache_add_event;
  hooks->replay_cache_add_hit = &replaycache_add_hit;
  hooks->replay_cache_store_blood = &replaycache_store_blood;
  hooks->frame_events_clear = &frame_events_clear;
  hooks->frame_speech_store = &frame_speech_store;
  hooks->encode_move_string = &encode_move_string;
  hooks->trails_reset = &reset_trails;
  hooks->trails_update = &update_trails;
  hooks->hair_reload_all = &reload_all_hair;
  hooks->commit_received_customs = &commit_received_customs;
  hooks->clear_player_customs = &clear_player_customs;
  hooks->rpg_stats = &rpg_stats;
  hooks->rpg_line = &rpg_line;
}
