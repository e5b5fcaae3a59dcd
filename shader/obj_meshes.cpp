// Attached items' models as meshes of the shader renderers.
#include "shader/render_shader.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "custom/obj_mesh.h"
#include "shader/mesh_build.h"

// The corner's attribute of `per` floats, or null when the shape has too few for its triangles
// or the corner names none. The reader has checked every index against its array.
static const float* corner_attribute(const float* array, int floats, int per, int triangles, int index)
{
    if (!array || floats < per * triangles || index < 0 || (size_t)index >= (size_t)floats / (size_t)per)
        return nullptr;
    return array + (size_t)index * per;
}

void RenderShader::build_obj_mesh(int player, int part, const ObjMesh* mesh)
{
    if (player < 0 || player >= RENDER_PLAYERS || part < 0 || part >= RENDER_BODY_PARTS)
        return;
    MeshPair* pair = &obj_meshes[player][part];
    long corners = 0;
    for (int s = 0; mesh && s < mesh->shape_count; s++)
        corners += mesh->shapes[s].corner_count / 3 * 3;
    // The reader refuses larger models; this keeps 16-bit indices from wrapping whoever built the mesh.
    if (corners / 3 > MESH_MAX_SHADOW_TRIANGLES) {
        fprintf(stderr, "Refused model of %ld triangles: more than %d\n", corners / 3, MESH_MAX_SHADOW_TRIANGLES);
        build_mesh(&pair->mesh, nullptr, sizeof(MeshVertex), 0, 129);
        build_mesh(&pair->shadow_volume, nullptr, sizeof(MeshVertex), 0, 160);
        return;
    }
    MeshVertex* v = new (std::nothrow) MeshVertex[corners ? corners : 1]();
    if (!v) {
        fputs("Unable to allocate memory for mesh\n", stderr);
        return;
    }
    MeshVertex* out = v;
    for (int s = 0; mesh && s < mesh->shape_count; s++) {
        const ObjShape& shape = mesh->shapes[s];
        const int triangles = shape.corner_count / 3;
        for (int c = 0; c < 3 * triangles; c++, out++) {
            const ObjCorner& k = shape.corners[c];
            const float* p = corner_attribute(mesh->positions, mesh->position_floats, 3, 0, k.vertex);
            const float* n = corner_attribute(mesh->normals, mesh->normal_floats, 3, triangles, k.normal);
            const float* t = corner_attribute(mesh->texcoords, mesh->texcoord_floats, 2, triangles, k.texcoord);
            if (p)
                memcpy(out->position, p, 3 * sizeof(float));
            if (n)
                memcpy(out->normal, n, 3 * sizeof(float));
            if (t)
                memcpy(out->uv, t, 2 * sizeof(float));
        }
    }
    const int triangles = (int)(corners / 3);
    build_mesh(&pair->mesh, v, sizeof(MeshVertex), triangles, 129);
    build_mesh(&pair->shadow_volume, v, sizeof(MeshVertex), triangles, 160);
    delete[] v;
}
