#ifndef SIMULATION_RPG_STATS_H
#define SIMULATION_RPG_STATS_H

#include <cstdint>

// A fighter's role-playing values, one record per fighter record. The RPG
// line carries them as scale_x scale_y scale_z speed dm_threshold strength;
// custom/rpg.h reads and writes them, the fighter code applies them.
struct RpgStats {
    int32_t speed;         // percent of the joints' motor velocity
    int32_t dm_threshold;  // dismemberment threshold given to every joint
    int32_t strength;      // percent of the joints' motor strength
    int32_t scale_x;       // body size in percent
    int32_t scale_y;
    int32_t scale_z;
};

#endif
