#include "custom/rpg.h"

#include <cstdio>

#include "simulation/limits.h"

static RpgStats rpg_stats[MAX_PLAYERS];

RpgStats* get_rpg_stats(int n) {
  if (n < 0 || n >= MAX_PLAYERS) return nullptr;
  return &rpg_stats[n];
}

const char* write_rpg(int player, const RpgStats* stats) {
  static char line[RPG_LINE_SIZE];
  line[0] = '\0';
  if (!stats) return line;
  snprintf(line, sizeof line, "RPG %i;%i %i %i %i %i %i\n", player, (int)stats->scale_x, (int)stats->scale_y,
           (int)stats->scale_z, (int)stats->speed, (int)stats->dm_threshold, (int)stats->strength);
  return line;
}
