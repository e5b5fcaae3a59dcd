/*
 * Holds the shared texture names, the vertex and byte allocators, and the extension check for bump
 * mapping. Allocation can be forced to fail and the extension query can be swapped, so the failure
 * paths can run without a real memory shortage or driver.
 */
#include "render/bump_mesh.h"
#include "render/gl.h"

#include <new>

uint32_t normalisation_cube_map = 0;
uint32_t bump_color_texture = 0;

static bool allocation_failure_forced = false;

static bool driver_has_extension(const char* name) { return epoxy_has_gl_extension(name); }

static BumpExtensionQuery extension_query = driver_has_extension;

BumpVertex::BumpVertex() : position(), tangent(), binormal(), normal(), light() {}

void BumpMesh::free_vertices()
{
    delete[] vertices;
    vertices = nullptr;
    vertex_count = 0;
}

void bump_force_allocation_failure(bool fail) { allocation_failure_forced = fail; }

BumpVertex* bump_allocate_vertices(int n)
{
    // A zero or negative count gives null, the same as a failed allocation.
    if (allocation_failure_forced || n <= 0)
        return nullptr;
    return new (std::nothrow) BumpVertex[n];
}

unsigned char* bump_allocate_bytes(int n)
{
    if (allocation_failure_forced || n <= 0)
        return nullptr;
    return new (std::nothrow) unsigned char[n];
}

// Passing null puts the driver query back.
void bump_set_extension_query(BumpExtensionQuery query) { extension_query = query ? query : driver_has_extension; }

bool bump_mapping_supported()
{
    static const char* const needed[4] = {"GL_ARB_multitexture", "GL_ARB_texture_cube_map",
                                          "GL_ARB_texture_env_combine", "GL_ARB_texture_env_dot3"};
    for (const char* ext : needed) {
        // All four extensions are needed; the first missing one ends the check with false.
        if (!extension_query(ext))
            return false;
    }
    return true;
}
