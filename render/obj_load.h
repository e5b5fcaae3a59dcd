#ifndef RENDER_OBJ_LOAD_H
#define RENDER_OBJ_LOAD_H

#include <cstddef>

#include "custom/obj_mesh.h"
#include "render/mesh_buffer.h"

// Model files are downloaded: larger ones are refused before they are parsed.
#define OBJ_FILE_MAX_BYTES (16 * 1024 * 1024)
// The shader renderers index a model's meshes with 16 bits, three vertices per triangle at most.
#define OBJ_MAX_TRIANGLES MESH_MAX_SHADOW_TRIANGLES

/// Reads an OBJ model, triangulated. Material files are never opened: items take their colour
/// from their slot. Returns the mesh (free with free_obj_mesh), or nullptr when the file cannot
/// be read, is larger than OBJ_FILE_MAX_BYTES or has more than OBJ_MAX_TRIANGLES triangles (one
/// line on standard error for these two), or any corner indexes outside the model's attribute arrays.
ObjMesh* load_obj_mesh(const char* path);
/// The same from `size` bytes of OBJ text in memory; `name` names the model in messages.
ObjMesh* read_obj_mesh(const char* data, size_t size, const char* name);

#endif
