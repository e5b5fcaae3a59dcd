#ifndef CUSTOM_HAIR_PARAMS_H
#define CUSTOM_HAIR_PARAMS_H

#include <cstdint>

// One hair strand's style as the HAIR lines carry it: the 16 parameters as
// given (what the writer prints back) and, from word 64 on, the values the
// hair simulation and the drawing read, derived by set_hair_param.

#define HAIR_PARAMS 16
#define HAIR_SLOTS 16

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

struct HairSlot {
  int32_t params[HAIR_PARAMS];  // by parameter id, exactly as received
  int32_t unused[48];
  int32_t enabled;
  int32_t render_style;
  float position_x;  // radians
  float position_y;  // radians
  float angle;       // degrees
  int32_t segments;
  int32_t slices;
  float radius_start;  // world units: (value * 0.01) squared
  float radius_end;
  float segment_base_length;
  float segment_start_length;
  float segment_end_length;
  int32_t colorid;
  int32_t texture_mode;
  int32_t blender;  // 0 below 100, 1 at 100
  float stiffness;  // (value * 0.001) squared
};

/// Stores value as parameter id (0..15) of the slot and sets its derived value; ids outside 0..15
/// and a null slot change nothing. No range check on the value.
void set_hair_param(HairSlot* slot, int id, int value);

#endif
