#ifndef RENDER_TEXTURE_H
#define RENDER_TEXTURE_H

#include <cstdint>

// Texture sizes a generated image has, and a texture has before any load.
#define TEXTURE_GEN_SIZE 128
// Key and path texts: 255 characters and a terminator.
#define TEXTURE_NAME_SIZE 256
// The largest side of a fighter's texture (body parts, joints, bumps, trails, flames, hair...). Such
// files come from servers for every fighter, up to 82 of them each: 512 x 512 keeps one fighter's
// textures within about 86 MB of pixels, where the 4,096 of other textures would take 5.5 GB.
#define PLAYER_TEXTURE_MAX_SIDE 512

// Gradient shapes: the body part's shape in the world definition.
enum { GRADIENT_SPHERE = 0, GRADIENT_BOX = 1, GRADIENT_CYLINDER = 2 };

// A 2-D OpenGL texture read from a TGA file or generated from two colours,
// remembered under the key folder + "/" + name of the request that filled it.
// The GL name lives from construction until release(); nothing deletes it on
// destruction, so owners call release() first. Main thread only.
struct Texture {
    char name[TEXTURE_NAME_SIZE];  // key of the last load request as asked; "" when none or failed
    uint32_t id;                   // GL texture name; 0 after release()
    uint8_t* pixels;               // RGBA pixels, only while an image is generated
    int width;
    int height;
    float tint[3];  // colour of the tinted 2-D draws
    int max_side;   // largest image side a load takes; 0 for the GL's largest
    bool loaded;

    /// An empty texture: a new GL name, 128 x 128, white tint, not loaded.
    Texture();
    /// As Texture(), then load_file(dir, name); on failure says so on standard error and tints magenta.
    Texture(const char* dir, const char* name);
    /// As Texture(), then reads the TGA file at `path` (lower-cased, "[tag]" removed, no ".tga" added).
    /// The texture counts as loaded even when the file could not be read.
    explicit Texture(const char* path);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Loads dir/name.tga, lower-cased and with one "[tag]" removed; with `flatten` composited onto white.
    /// Returns true when loaded (at once, without reading, when this key is loaded already), false otherwise.
    bool load(const char* dir, const char* name, bool flatten);
    /// As load() with the path used exactly as built.
    bool load_exact(const char* dir, const char* name, bool flatten);
    /// load() without flattening.
    bool load_file(const char* dir, const char* name);
    /// Returns the loaded flag.
    bool is_loaded() const;
    /// Clears the loaded flag; the next request for the same key reads the file again.
    void unload();
    /// Deletes the GL texture; id becomes 0, the loaded flag stays.
    void release();

    /// Fills a 128 x 128 gradient between two colours for a body part of `shape`; `foot` for the feet.
    void make_gradient(const float c1[3], const float c2[3], int shape, bool foot);
    /// Fills a 128 x 128 image: left half colour c1, right half c2.
    void make_two_tone(const float c1[3], const float c2[3]);

    /// Binds the texture with texture environment GL_MODULATE (`modulate`) or GL_DECAL.
    void bind(bool modulate);
    /// 2-D: the texture at (x, y) at its size scaled by (sx, sy), tinted; leaves depth test and lighting on.
    void draw_2d(float x, float y, float sx, float sy);
    /// 2-D: the texture at (x, y) at its own size, tinted, relative to the current modelview.
    void draw_at(float x, float y);
    /// 2-D: the texture stretched over w x h at (x, y), tinted and blended.
    void draw_sized(float x, float y, float w, float h);
    /// 2-D: the square region (u, v)-(u + d, v + d) of the texture over w x h at (x, y), v edge at the top.
    void draw_region(float x, float y, float w, float h, float u, float v, float d);
    /// 2-D: the texture over w x h at (x, y) in the current colour; leaves texturing on, depth test off.
    void draw_rect(float x, float y, float w, float h);
    /// 3-D: the quad (-2, -1)-(0, 1) scaled by (s, s, 1) after moving by (x, y, z), multiplying when asked.
    void draw_quad_3d(float x, float y, float z, float s, bool multiply);
};

/// Binds no 2-D texture (GL name 0), so what is drawn next is untextured.
void texture_unbind();

#endif
