/*
 * Draws bump-mapped spheres, boxes and capsules through fixed-function texture combiners. Each
 * draw first works out a tangent-space light vector per vertex on the processor. It then chains
 * four texture units, each combining with the one before: the bump map replaces the colour, the
 * normalisation cube map takes its dot product, and the decal and then a one-colour texture
 * modulate it. Vertex arrays point into the mesh's BumpVertex array, the strips are drawn, and
 * reset_combiners undoes the units and turns lighting back on. The cube map and bump_color_texture
 * are shared globals, so the cube map must be built before any draw.
 */
#include "render/gl.h"
#include "render/bump_mesh.h"

#include <cstddef>
#include <cstdio>

#include "base/camera.h"
#include "render/matrix.h"
#include "render/vector3.h"

// Per fragment: dot(bump texel, normalised light vector) x decal x colour, all
// in the texture combiners. The light sits at the camera; its direction is
// worked out per vertex on the processor at every draw.

static float dot(const float* a, const Vector3& b) { return a[0] * b.x + a[1] * b.y + a[2] * b.z; }

// rot is read as three rows of four floats (indices 0 to 2, 4 to 6 and 8 to 10), and pos fills the
// last four constructor arguments with 1 as the fourth.
void BumpMesh::compute_light_vectors(const float* pos, const float* rot, const float* scale, const float* eye)
{
    if (!ready())
        return;
    // The model matrix push_transform multiplies by, then the scale: the inverse
    // brings the eye into the mesh's own coordinates.
    const Matrix4 model(rot[0], rot[4], rot[8], 0.0f, rot[1], rot[5], rot[9], 0.0f, rot[2], rot[6], rot[10], 0.0f,
                        pos[0], pos[1], pos[2], 1.0f);
    Matrix4 s;
    s.load_scale(Vector3(scale[0], scale[1], scale[2]));
    // Example: identity rotation, pos at the origin and scale (2, 2, 2) take an eye at (4, 0, 0)
    // to a light at (2, 0, 0).
    const Vector3 light = (model * s).inverse() * Vector3(eye[0], eye[1], eye[2]);
    for (int i = 0; i < vertex_count; i++) {
        BumpVertex& v = vertices[i];
        Vector3 d = Vector3(light.x - v.position[0], light.y - v.position[1], light.z - v.position[2]).normalized();
        // Leaning towards the normal keeps grazing light from turning the surface black.
        const Vector3 w(d.x + 0.5f * v.normal[0], d.y + 0.5f * v.normal[1], d.z + 0.5f * v.normal[2]);
        // Not normalised: the cube map does that per fragment.
        v.light[0] = dot(v.tangent, w);
        v.light[1] = dot(v.binormal, w);
        v.light[2] = dot(v.normal, w);
    }
}

// Maps each of the four components from 0..1 to a byte, truncating: 0.5 gives 127, 1.2 clamps to
// 255 and -0.1 clamps to 0.
void bump_color_texel(const float* color, unsigned char out[4])
{
    for (int i = 0; i < 4; i++) {
        const float c = color[i] * 255.0f;
        out[i] = c < 0.0f ? 0 : c >= 255.0f ? 255 : (unsigned char)(int)c;
    }
}

// Sets only the RGB sources: this unit's result is op applied to the previous unit's output and
// its own texture.
static void combine_with_previous(GLenum op)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, op);
}

// The current colour as a uniform texture: the combiners have no other way to
// take it in once the dot product has replaced the vertex colour.
static void bind_color_texture()
{
    unsigned char texel[4];
    bump_color_texel(current_color, texel);
    unsigned char block[16];
    for (int i = 0; i < 16; i++)
        block[i] = texel[i % 4];
    // The name is made once and kept, but the image is uploaded again on every draw so that a
    // changed current_color shows.
    if (bump_color_texture == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        bump_color_texture = name;
        printf("gen textures \n");
    }
    glBindTexture(GL_TEXTURE_2D, bump_color_texture);
    glEnable(GL_TEXTURE_2D);
    // Nearest filtering needs no mipmaps; with GL's default mipmapped minification this
    // single-level texture would be incomplete and would not sample.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, block);
}

// Zeroing the name makes the next bind_color_texture generate a fresh one.
void delete_bump_color_texture()
{
    GLuint name = bump_color_texture;
    glDeleteTextures(1, &name);
    bump_color_texture = 0;
}

void BumpMesh::setup_combiners(const float* pos, const float* rot, const float* scale, uint32_t bump_texture,
                               uint32_t decal_texture)
{
    // Light vectors are recomputed on every draw because they depend on camera_pos and the pose
    // passed in. Lighting goes off because the combiners, not the vertex colour, give the fragment
    // colour.
    compute_light_vectors(pos, rot, scale, camera_pos);
    glDisable(GL_LIGHTING);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, bump_texture);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_CUBE_MAP, normalisation_cube_map);
    glEnable(GL_TEXTURE_CUBE_MAP);
    combine_with_previous(GL_DOT3_RGB);

    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, decal_texture);
    glEnable(GL_TEXTURE_2D);
    combine_with_previous(GL_MODULATE);

    // Unit 3 gets no coordinate array: its texture is one colour, so any coordinate samples the
    // same value.
    glActiveTexture(GL_TEXTURE3);
    bind_color_texture();
    combine_with_previous(GL_MODULATE);

    glActiveTexture(GL_TEXTURE0);
    const GLsizei stride = sizeof(BumpVertex);
    const char* base = reinterpret_cast<const char*>(vertices);
    glVertexPointer(3, GL_FLOAT, stride, base + offsetof(BumpVertex, position));
    glEnableClientState(GL_VERTEX_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(BumpVertex, uv));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE1);
    // Unit 1's coordinates are the light vectors, not texture positions; units 0 and 2 share uv.
    glTexCoordPointer(3, GL_FLOAT, stride, base + offsetof(BumpVertex, light));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE2);
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(BumpVertex, uv));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
}

// Everything but unit 0's 2-D texturing, which the callers turn off themselves.
static void reset_combiners()
{
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE3);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE1);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE2);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    // Undoes the GL_REPLACE that setup_combiners set on unit 0.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_LIGHTING);
}

static void draw_strips(GLenum mode, int strips, int per_strip)
{
    // Strip s starts at vertex per_strip × s, so the array must hold the strips one after another:
    // 20 × 42 = 840 vertices for the sphere, 7 × 26 = 182 for the capsule.
    for (int s = 0; s < strips; s++)
        glDrawArrays(mode, per_strip * s, per_strip);
}

void BumpMesh::draw_sphere(const float* pos, const float* rot, const float* scale, uint32_t bump_texture,
                           uint32_t decal_texture)
{
    // The count check keeps draw_strips from reading past the vertex array.
    if (!ready() || vertex_count != BUMP_SPHERE_VERTICES)
        return;
    setup_combiners(pos, rot, scale, bump_texture, decal_texture);
    draw_strips(GL_QUAD_STRIP, 20, 42);
    reset_combiners();
}

void BumpMesh::draw_box(const float* pos, const float* rot, const float* extents, uint32_t bump_texture,
                        uint32_t decal_texture)
{
    if (!ready() || vertex_count != BUMP_BOX_VERTICES)
        return;
    static const float unit[3] = {1.0f, 1.0f, 1.0f};
    // Box positions are rewritten from extents on every draw, so the scale passed on is unit.
    bump_box_positions(this, extents);
    setup_combiners(pos, rot, unit, bump_texture, decal_texture);
    glDrawArrays(GL_QUADS, 0, BUMP_BOX_VERTICES);
    reset_combiners();
}

void BumpMesh::draw_capsule(const float* pos, const float* rot, const float* dimensions, uint32_t bump_texture,
                            uint32_t decal_texture)
{
    if (!ready() || vertex_count != BUMP_CAPSULE_VERTICES)
        return;
    // The positions carry the radius and length already.
    static const float unit[3] = {1.0f, 1.0f, 1.0f};
    // Only dimensions[0] and dimensions[2] are read.
    bump_capsule_positions(this, dimensions[0], dimensions[2]);
    setup_combiners(pos, rot, unit, bump_texture, decal_texture);
    draw_strips(GL_QUAD_STRIP, 7, 26);
    reset_combiners();
}
