// Feeds arbitrary bytes as an OBJ model to the reader and checks that
// whatever it accepts indexes only inside its own arrays and stays within the
// size a 16-bit mesh can hold (AddressSanitizer catches reads outside them).

// The parser itself is compiled into the target, so the fuzzer sees its branches.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "render/obj_load.h"

namespace {

void check(bool ok, const char* what)
{
    if (ok)
        return;
    fprintf(stdout, "broken model: %s\n", what);
    fflush(stdout);
    abort();
}

// Reads one attribute of `per` floats; an index of -1 means none.
float touch(const float* array, int floats, int per, int index, bool optional)
{
    if (index == -1 && optional)
        return 0.0f;
    check(index >= 0 && (size_t)index < (size_t)floats / (size_t)per, "index outside its array");
    float sum = 0.0f;
    for (int k = 0; k < per; k++)
        sum += array[(size_t)index * per + k];
    return sum;
}

}  // namespace

// Run with -close_fd_mask=2: the reader's messages for refused models would
// drown the fuzzer's own output.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ObjMesh* mesh = read_obj_mesh((const char*)data, size, "fuzz");
    if (!mesh)
        return 0;
    long triangles = 0;
    float sum = 0.0f;
    for (int s = 0; s < mesh->shape_count; s++) {
        const ObjShape& shape = mesh->shapes[s];
        check(shape.corner_count % 3 == 0, "partial triangle");
        triangles += shape.corner_count / 3;
        for (int c = 0; c < shape.corner_count; c++) {
            const ObjCorner& k = shape.corners[c];
            sum += touch(mesh->positions, mesh->position_floats, 3, k.vertex, false);
            sum += touch(mesh->normals, mesh->normal_floats, 3, k.normal, true);
            sum += touch(mesh->texcoords, mesh->texcoord_floats, 2, k.texcoord, true);
        }
    }
    check(triangles <= OBJ_MAX_TRIANGLES, "more triangles than a mesh holds");
    // Keeps the reads from being optimised away.
    if (sum == 12345.678f)
        fprintf(stdout, " ");
    free_obj_mesh(mesh);
    return 0;
}
