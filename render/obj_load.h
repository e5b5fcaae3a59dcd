#ifndef RENDER_OBJ_LOAD_H
#define RENDER_OBJ_LOAD_H

#include "custom/obj_mesh.h"

/// Reads an OBJ model, triangulated. Material files are never opened: items take their colour
/// from their slot. Returns the mesh (free with free_obj_mesh), or nullptr when the file cannot
/// be read or any corner indexes outside the model's attribute arrays.
ObjMesh* load_obj_mesh(const char* path);

#endif
