#ifndef SHADER_SKY_SUN_H
#define SHADER_SKY_SUN_H

// The sky and sun images of the shader renderers, made from the world-shader
// settings. The sky holds the colour of every upward direction at half
// strength (the programs double it), the zenith at the centre and the horizon
// at the rim; the sun is a disc in the sun colour that fades at its edge.
// Both are built in create_mipmap_texture's order (it swaps the first and
// third byte): the first byte becomes the texture's blue.

#include <cstdint>

struct WorldShader;

// Sides in texels.
#define SKY_TEXTURE_SIZE 256
#define SUN_TEXTURE_SIZE 128

/// The elevation of sky texel radius r (cos t x (1 - sin t) = r) by 14 bisection steps on unit
/// vectors; *c and *s are its cosine and sine. r above 1 tends to the horizon.
void sky_elevation(float r, float* c, float* s);
/// Fills SKY_TEXTURE_SIZE^2 texels of 4 bytes (texel (i, j) at j x size + i) from w.
void build_sky_pixels(const WorldShader* w, uint8_t* texels);
/// Fills SUN_TEXTURE_SIZE^2 texels of 4 bytes from w's sun colour.
void build_sun_pixels(const WorldShader* w, uint8_t* texels);

#endif
