/*
 * Frees a mesh: each shape's corner array first, then the shape array, the attribute arrays and
 * the mesh.
 */
#include "custom/obj_mesh.h"

void free_obj_mesh(ObjMesh* mesh)
{
    if (!mesh)
        return;
    for (int i = 0; i < mesh->shape_count; i++)
        delete[] mesh->shapes[i].corners;
    delete[] mesh->shapes;
    delete[] mesh->positions;
    delete[] mesh->normals;
    delete[] mesh->texcoords;
    delete mesh;
}
