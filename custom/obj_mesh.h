#ifndef CUSTOM_OBJ_MESH_H
#define CUSTOM_OBJ_MESH_H

// An attached item's model as read from an OBJ file: one attribute record
// shared by all shapes, and per shape its corners. Owned by the item slot
// that holds it; free_obj_mesh is the one way to release it.

// One corner of a triangle: indices into the attribute arrays, -1 for none.
struct ObjCorner {
    int vertex;
    int normal;
    int texcoord;
};

struct ObjShape {
    ObjCorner* corners;  // 3 per triangle
    int corner_count;
};

struct ObjMesh {
    float* positions;  // 3 floats per vertex
    int position_floats;
    float* normals;  // 3 floats per normal
    int normal_floats;
    float* texcoords;  // 2 floats per coordinate
    int texcoord_floats;
    ObjShape* shapes;
    int shape_count;
};

/// Frees the mesh and everything it holds; nullptr is ignored.
void free_obj_mesh(ObjMesh* mesh);

#endif
