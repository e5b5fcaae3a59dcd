#include "net/replay_cache.h"

// No cache is ever allocated yet, so every store has nowhere to go.

void replaycache_add_event(int frame, int value) {
  (void)frame;
  (void)value;
}

void replaycache_add_hit(int frame, int player, int part, float damage, float impact) {
  (void)frame;
  (void)player;
  (void)part;
  (void)damage;
  (void)impact;
}

void replaycache_store_blood(int frame, const float stain[16], int drop) {
  (void)frame;
  (void)stain;
  (void)drop;
}

void replaycache_clear() {}

void replaycache_store_frame(int frame) { (void)frame; }

void replaycache_store_joints(int frame) { (void)frame; }

void replaycache_store_state(const GameState* state) { (void)state; }

int replaycache_ready() { return 0; }
