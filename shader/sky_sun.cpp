// The sky and sun textures of the shader renderers, rebuilt only when the
// world-shader values they are made of change.
#include "shader/sky_sun.h"

#include <cmath>
#include <cstring>

#include "base/colors.h"
#include "shader/render_shader.h"
#include "shader/world_shader.h"

// cos t x (1 - sin t) at 45 degrees: which half of the quarter circle the bisection starts in.
#define SKY_BRACKET_SPLIT 0.20710678f
#define SKY_BISECTION_STEPS 14
// The sun disc: directions whose cross product with the sun is shorter than 0.054.
#define SUN_DISC_CROSS_SQUARED 0.002916f
// Opaque out to 51.2 texels (squared 2621.44), faded in squared radius to nothing at 64.
#define SUN_DISC_SQUARED 2621.4402f
#define SUN_FADE 0.5625f

static void normalise2(float v[2])
{
    const float len = sqrtf(v[0] * v[0] + v[1] * v[1]);
    v[0] /= len, v[1] /= len;
}

static float elevation_value(const float v[2]) { return v[0] * (1.0f - v[1]); }

void sky_elevation(float r, float* c, float* s)
{
    const float diagonal = 0.70710677f;
    float lower[2], upper[2];
    if (r >= SKY_BRACKET_SPLIT) {
        lower[0] = 1.0f, lower[1] = 0.0f;
        upper[0] = diagonal, upper[1] = diagonal;
    } else {
        lower[0] = diagonal, lower[1] = diagonal;
        upper[0] = 0.0f, upper[1] = 1.0f;
    }
    for (int k = 0; k < SKY_BISECTION_STEPS; k++) {
        float m[2] = {lower[0] + upper[0], lower[1] + upper[1]};
        normalise2(m);
        // The value falls as the angle grows: at or below r the answer lies below m.
        if (elevation_value(m) <= r)
            upper[0] = m[0], upper[1] = m[1];
        else
            lower[0] = m[0], lower[1] = m[1];
    }
    float m[2] = {lower[0] + upper[0], lower[1] + upper[1]};
    normalise2(m);
    *c = m[0];
    *s = m[1];
}

static float dot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

static uint8_t channel_byte(float v)
{
    if (v > 1.0f)
        return 255;
    if (v < 0.0f)
        return 0;
    return (uint8_t)(int)(v * 255.0f);
}

void build_sky_pixels(const WorldShader* w, uint8_t* texels)
{
    float polar[3] = {w->polar_light_dir[0], w->polar_light_dir[1], w->polar_light_dir[2]};
    const float polar_len = sqrtf(dot3(polar, polar));
    for (float& p : polar)
        p = polar_len > 0.0f ? p / polar_len : 0.0f;
    const float* sun = w->sun_light_dir;
    for (int j = 0; j < SKY_TEXTURE_SIZE; j++)
        for (int i = 0; i < SKY_TEXTURE_SIZE; i++) {
            const float x = 2.0f * ((float)i / SKY_TEXTURE_SIZE) - 1.0f;
            const float y = 2.0f * ((float)j / SKY_TEXTURE_SIZE) - 1.0f;
            const float r = sqrtf(x * x + y * y);
            float c, s;
            sky_elevation(r, &c, &s);
            const float d[3] = {r > 0.0f ? x / r * c : 0.0f, r > 0.0f ? y / r * c : 0.0f, s};
            // (1 - s) to the power; at the zenith s rounds to 1 and the logarithm's form
            // (ln 0 x 0) would paint it black instead of the background.
            const float e = powf(1.0f - s, w->sky_blend_power);
            float k[3] = {w->sky_color[0], w->sky_color[1], w->sky_color[2]};
            const float cross[3] = {sun[1] * d[2] - sun[2] * d[1], sun[2] * d[0] - sun[0] * d[2],
                                    sun[0] * d[1] - sun[1] * d[0]};
            if (dot3(cross, cross) < SUN_DISC_CROSS_SQUARED)
                for (int n = 0; n < 3; n++)
                    k[n] += w->sun_color[n];
            const float g = fmaxf(dot3(sun, d), 0.0f);
            const float g5 = g * g * g * g * g;
            for (int n = 0; n < 3; n++)
                k[n] += w->sunbeam_color[n] * g5;
            const float q = dot3(polar, d);
            if (q >= 0.0f)
                for (int n = 0; n < 3; n++)
                    k[n] += w->polar_light_color[n] * q * q;
            // The sky colours cross over: their first component ends up in the texture's blue while
            // the background keeps its order. The presets' colours are written for that.
            const float* bg = w->background_color;
            uint8_t* t = &texels[4 * (j * SKY_TEXTURE_SIZE + i)];
            t[0] = channel_byte(0.5f * (bg[2] * e + k[0] * (1.0f - e)));
            t[1] = channel_byte(0.5f * (bg[1] * e + k[1] * (1.0f - e)));
            t[2] = channel_byte(0.5f * (bg[0] * e + k[2] * (1.0f - e)));
            t[3] = 0;
        }
}

void build_sun_pixels(const WorldShader* w, uint8_t* texels)
{
    const uint32_t packed = (uint32_t)rgb_to_int(w->sun_color[0], w->sun_color[1], w->sun_color[2]);
    const int half = SUN_TEXTURE_SIZE / 2;
    for (int row = 0; row < SUN_TEXTURE_SIZE; row++)
        for (int col = 0; col < SUN_TEXTURE_SIZE; col++) {
            const float u = (float)(col - half), v = (float)(row - half);
            const float d2 = (u * u + v * v) / SUN_DISC_SQUARED;
            uint8_t alpha = 255;
            if (d2 >= 1.0f) {
                const float a = (1.0f - (d2 - 1.0f) / SUN_FADE) * 255.0f;
                alpha = a > 0.0f ? (uint8_t)(int)a : 0;
            }
            uint8_t* t = &texels[4 * (row * SUN_TEXTURE_SIZE + col)];
            t[0] = (uint8_t)(packed & 255u);
            t[1] = (uint8_t)((packed >> 8) & 255u);
            t[2] = (uint8_t)((packed >> 16) & 255u);
            t[3] = alpha;
        }
}

static void gather_sky_settings(const WorldShader* w, float out[SKY_SETTING_FLOATS])
{
    const float* parts[7] = {w->background_color, w->sky_color,       w->sun_color,        w->sunbeam_color,
                             w->sun_light_dir,    w->polar_light_dir, w->polar_light_color};
    for (int p = 0; p < 7; p++)
        memcpy(&out[3 * p], parts[p], 3 * sizeof(float));
    out[21] = w->sky_blend_power;
}

void RenderShader::apply_world_shader()
{
    const WorldShader* w = get_world_shader();
    float now[SKY_SETTING_FLOATS];
    gather_sky_settings(w, now);
    if (sky_texture != 0 && sun_texture != 0 && memcmp(now, sky_settings, sizeof now) == 0)
        return;
    // Built into static images (no allocation per change), handed to GL and reused.
    static uint8_t sky[SKY_TEXTURE_SIZE * SKY_TEXTURE_SIZE * 4];
    static uint8_t sun[SUN_TEXTURE_SIZE * SUN_TEXTURE_SIZE * 4];
    build_sky_pixels(w, sky);
    build_sun_pixels(w, sun);
    // The renderer holds only the latest pair: the old one goes before the new is made.
    delete_gl_texture(&sky_texture);
    delete_gl_texture(&sun_texture);
    sky_texture = create_mipmap_texture(sky, SKY_TEXTURE_SIZE, SKY_TEXTURE_SIZE);
    sun_texture = create_mipmap_texture(sun, SUN_TEXTURE_SIZE, SUN_TEXTURE_SIZE);
    memcpy(sky_settings, now, sizeof now);
}
