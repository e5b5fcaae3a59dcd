#include "custom/hair_params.h"

static_assert(sizeof(HairSlot) == 80 * 4, "a hair slot is 80 words");

// Radii and lengths grow with the square of the slider, so small values stay fine-grained.
static float squared_hundredths(int value) {
  float x = (float)value * 0.01f;
  return x * x;
}

void set_hair_param(HairSlot* slot, int id, int value) {
  if (!slot || id < 0 || id >= HAIR_PARAMS) return;
  slot->params[id] = value;
  switch (id) {
    case 0: slot->enabled = value; break;
    case 1: slot->render_style = value; break;
    case 2: slot->position_x = (float)(value * 0.017453292519943295); break;
    case 3: slot->position_y = (float)(value * 0.017453292519943295); break;
    case 4: slot->angle = (float)value; break;
    case 5: slot->segments = value; break;
    case 6: slot->slices = value; break;
    case 7: slot->radius_start = squared_hundredths(value); break;
    case 8: slot->radius_end = squared_hundredths(value); break;
    case 9: slot->segment_base_length = squared_hundredths(value); break;
    case 10: slot->segment_start_length = squared_hundredths(value); break;
    case 11: slot->segment_end_length = squared_hundredths(value); break;
    case 12: slot->colorid = value; break;
    case 13: slot->texture_mode = value; break;
    case 14: slot->blender = (int32_t)(value * 0.01); break;
    case 15: {
      float x = (float)value * 0.001f;
      slot->stiffness = x * x;
      break;
    }
  }
}
