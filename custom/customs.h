#ifndef CUSTOM_CUSTOMS_H
#define CUSTOM_CUSTOMS_H

#include <cstdint>

#include "simulation/limits.h"

struct ObjMesh;

// One attached OBJ model on a body part. The slot owns its mesh; emptying the
// slot frees it with free_obj_mesh (custom/obj_mesh.h).
struct ObjItemSlot {
  ObjMesh* mesh;     // the model read from the OBJ file, null when none is loaded
  int32_t color_id;  // named colour id, 0 = the model's own colours
  float alpha;       // 0..1
  uint8_t textured;
  uint8_t dynamic;
  uint8_t partless;
  uint8_t ghosted;
};

// A fighter's appearance as far as the fight simulation and the renderer read
// it. The simulation only zeroes it when a fighter is created.
struct PlayerCustoms {
  int32_t blood_color;              // named colour id of blood drops, 0 = default
  ObjItemSlot obj[NUM_BODIES];      // attached model per body part
  int32_t obj_id[NUM_BODIES];       // object id of each slot, 0 = none
};

#endif
