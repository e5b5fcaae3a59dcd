#ifndef CUSTOM_FLAME_PARAMS_H
#define CUSTOM_FLAME_PARAMS_H

#include <cstdint>

#include "simulation/appearance.h"

// The flame parameters of the FLAME lines: their table and the setter that
// fills a FlameParams record (simulation/appearance.h).

// Slots the FLAME0 .. FLAME4 lines fill; the others stay zero.
#define FLAME_LINES 5

// The editor's tabs: each parameter belongs to one group.
#define FLAME_GROUPS 6

// One editable parameter: its tab (0..5, a row of flame_param_groups), name,
// slider range and default; ordinal is the row's index + 1.
struct FlameParamDef {
    int group;
    const char* name;  // nullptr on the closing row
    float min;
    float max;
    float default_value;
    int ordinal;
};

struct FlameParamGroup {
    const char* name;
    int id;
};

/// The 52 flame parameters in the order of the FLAME lines, then an all-zero closing row.
extern const FlameParamDef flame_param_table[FLAME_PARAMS + 1];
/// "MISC" 1, "RGB" 2, "AGE" 3, "SIZE" 4, "XYZ" 5, "SFX" 6.
extern const FlameParamGroup flame_param_groups[FLAME_GROUPS];

/// Stores parameter k (0..51) of the flame from x: the integer part as raw, the scaled value for the
/// particle actions. x must be finite and within the int range. Returns k, -1 for a null record, a k
/// outside 0..51 or an unusable x (nothing stored).
int set_flame_param(FlameParams* flame, int k, float x);
/// set_flame_param for the first row of flame_param_table whose name equals name exactly (case counts).
/// Returns 0, or -1 when no row matches or set_flame_param stored nothing.
int set_flame_param_by_name(FlameParams* flame, const char* name, float x);

#endif
