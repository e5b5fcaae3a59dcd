#include "custom/rpg.h"

#include <cstdio>
#include <cstdlib>

#include "simulation/limits.h"

static RpgStats rpg_stats[MAX_PLAYERS];
static RpgJointRow rpg_joints[2][NUM_JOINTS];

RpgJointRow* get_rpg_joints(int player) {
  return player >= 0 && player < 2 ? rpg_joints[player] : nullptr;
}

int parse_rpg(const char* text, RpgStats* stats) {
  if (!text || !stats) return -1;
  int32_t* fields[6] = {&stats->scale_x, &stats->scale_y, &stats->scale_z,
                        &stats->speed, &stats->dm_threshold, &stats->strength};
  int got = 0;
  const char* s = text;
  for (; got < 6; got++) {
    char* end = nullptr;
    long v = strtol(s, &end, 10);
    if (end == s || v < INT32_MIN || v > INT32_MAX) break;
    *fields[got] = (int32_t)v;
    s = end;
  }
  return got;
}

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
