#include "render/gl.h"
#include "render/bump_mesh.h"

#include <cstdio>
#include <new>

#include "render/vector3.h"

// Looking a direction up in this map gives it back normalised and packed as a
// colour, which the dot-product combiner needs: interpolated light vectors
// shrink between vertices.

enum { CUBE_SIZE = 32 };

// The direction through texel (s, t) of a face, seen from the cube's centre.
static Vector3 face_direction(int face, int s, int t)
{
    const float half = CUBE_SIZE / 2.0f;
    const float a = (float)s + 0.5f - half, b = (float)t + 0.5f - half;
    switch (face) {
    case 0:
        return Vector3(half, -b, -a);
    case 1:
        return Vector3(-half, -b, a);
    case 2:
        return Vector3(a, half, b);
    case 3:
        return Vector3(a, -half, -b);
    case 4:
        return Vector3(a, -b, half);
    default:
        return Vector3(-a, -b, -half);
    }
}

static void fill_face(int face, unsigned char* texels)
{
    for (int t = 0; t < CUBE_SIZE; t++) {
        for (int s = 0; s < CUBE_SIZE; s++) {
            Vector3 c = face_direction(face, s, t).pack_to_color();
            unsigned char* p = texels + 3 * (CUBE_SIZE * t + s);
            p[0] = (unsigned char)(int)(255.0f * c.x);
            p[1] = (unsigned char)(int)(255.0f * c.y);
            p[2] = (unsigned char)(int)(255.0f * c.z);
        }
    }
}

bool build_normalisation_cube_map()
{
    unsigned char* texels = bump_allocate_bytes(CUBE_SIZE * CUBE_SIZE * 3);
    if (!texels) {
        fprintf(stderr, "Unable to allocate memory for texture data for cube map\n");
        // A map left half-made would light nothing; the caller turns bump mapping off.
        delete_normalisation_cube_map();
        return false;
    }
    if (normalisation_cube_map == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        normalisation_cube_map = name;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, normalisation_cube_map);
    for (int face = 0; face < 6; face++) {
        fill_face(face, texels);
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB8, CUBE_SIZE, CUBE_SIZE, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, texels);
    }
    delete[] texels;
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return true;
}

void delete_normalisation_cube_map()
{
    GLuint name = normalisation_cube_map;
    glDeleteTextures(1, &name);
    normalisation_cube_map = 0;
}
