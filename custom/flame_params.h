#ifndef CUSTOM_FLAME_PARAMS_H
#define CUSTOM_FLAME_PARAMS_H

#include <cstdint>

// One flame as the FLAME lines carry it: the 52 parameters' integer parts
// (what the writer prints back) and the scaled values the particle actions use.

#define FLAME_PARAMS 52
#define FLAME_WORDS 128
#define FLAME_SLOTS 21
// Slots the FLAME0 .. FLAME4 lines fill; the others stay zero.
#define FLAME_LINES 5

struct FlameParams {
  int32_t raw[FLAME_WORDS];  // 0..51 used
  float value[FLAME_WORDS];  // 0..51 used
  int32_t spare[3];
};

/// Stores parameter k (0..51) of the flame from x: the integer part as raw, the scaled value for the
/// particle actions. x must be finite and within the int range. Returns k, -1 for a null record, a k
/// outside 0..51 or an unusable x (nothing stored).
int set_flame_param(FlameParams* flame, int k, float x);

#endif
