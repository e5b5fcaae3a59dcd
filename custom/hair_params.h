#ifndef CUSTOM_HAIR_PARAMS_H
#define CUSTOM_HAIR_PARAMS_H

#include <cstdint>

#include "simulation/appearance.h"

// The hair parameters of the HAIR lines: their table and the setter that
// fills a HairSlot record (simulation/appearance.h).

// One hair parameter: its id (the parameter's index in the HAIR lines), name,
// slider range and default.
struct HairParamDef {
    int id;
    const char* name;  // nullptr on the closing row
    float min;
    float max;
    float default_value;
};

/// The 16 hair parameters in id order, then the closing row {16, nullptr}.
extern const HairParamDef hair_param_table[HAIR_PARAMS + 1];

/// Stores value as parameter id (0..15) of the slot and sets its derived value; ids outside 0..15
/// and a null slot change nothing. The slot keeps value as given; the angles, radii, lengths,
/// blend and stiffness derived from it use it clamped to the parameter's slider range.
void set_hair_param(HairSlot* slot, int id, int value);

#endif
