#ifndef CUSTOM_RPG_H
#define CUSTOM_RPG_H

#include <cstdint>

#include "simulation/rpg_stats.h"

// Longest RPG line with its terminator.
#define RPG_LINE_SIZE 1024

// One joint's role-playing values as the RPG_ lines of a match set them.
struct RpgJointRow {
    float strength;
    float speed;
    int32_t dm_threshold;
};

/// Role-playing record of fighter record n (0..MAX_PLAYERS-1); nullptr out of range.
RpgStats* get_rpg_stats(int n);
/// "RPG %i;%i %i %i %i %i %i\n" for the player and record, in a static RPG_LINE_SIZE buffer that the
/// next call overwrites; "" for a null record.
const char* write_rpg(int player, const RpgStats* stats);

// Highest values a server may give; anything outside 0..max becomes 0.
#define RPG_SCALE_MAX 200
#define RPG_SPEED_MAX 300
#define RPG_DM_THRESHOLD_MAX 1000
#define RPG_STRENGTH_MAX 300

/// Reads "scale_x scale_y scale_z speed dm_threshold strength" into stats (values not given stay), then
/// sets every value outside its range (0..RPG_*_MAX) to 0. Returns the number of values read, -1 for
/// null arguments.
int parse_rpg(const char* text, RpgStats* stats);
/// The 20 role-playing joint rows of fighter 0 or 1; nullptr otherwise.
RpgJointRow* get_rpg_joints(int player);

#endif
