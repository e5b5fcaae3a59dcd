// The sky and sun textures read back from GL against references worked out
// here from the sky's formulas, the bisection on its own, and the textures
// replaced (never piled up) as the world shader changes.
#include "tests/shader/shader_suite.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "shader/sky_sun.h"

namespace {

// One complete set of the inputs the sky and sun textures are built from; name only labels the
// trace.
struct Settings {
    const char* name;
    float background[3], sky[3], sun[3], sunbeam[3], sun_dir[3], polar_dir[3], polar[3];
    float power;
};

// Copies just these fields into the world shader; the renderer picks them up on its next
// apply_world_shader.
void apply(const Settings& s)
{
    WorldShader* w = get_world_shader();
    for (int k = 0; k < 3; k++) {
        w->background_color[k] = s.background[k];
        w->sky_color[k] = s.sky[k];
        w->sun_color[k] = s.sun[k];
        w->sunbeam_color[k] = s.sunbeam[k];
        w->sun_light_dir[k] = s.sun_dir[k];
        w->polar_light_dir[k] = s.polar_dir[k];
        w->polar_light_color[k] = s.polar[k];
    }
    w->sky_blend_power = s.power;
}

// The elevation whose cos t x (1 - sin t) is r, by 14 halvings of the angle bracket.
void reference_elevation(double r, double* c, double* s)
{
    // atan(1) is pi/4, that is 45 degrees.
    const double quarter = std::atan(1.0);
    // The function cos t (1 - sin t) falls from 1 at 0 degrees to 0 at 90 degrees, so comparing r
    // with its value at 45 degrees (about 0.2071) picks the half that holds the answer. For
    // example, r = 0.5 searches 0 to 45 degrees, and r = 0 searches 45 to 90 degrees and converges
    // on the zenith.
    double lo = r >= std::cos(quarter) * (1.0 - std::sin(quarter)) ? 0.0 : quarter;
    double hi = lo + quarter;
    for (int k = 0; k < 14; k++) {
        const double m = 0.5 * (lo + hi);
        // Because the function is decreasing, a midpoint whose value is at or below r lies at or
        // above the answer and becomes hi. Fourteen halvings leave a bracket 45/16384 degrees
        // wide, and its middle is returned.
        if (std::cos(m) * (1.0 - std::sin(m)) <= r)
            hi = m;
        else
            lo = m;
    }
    *c = std::cos(0.5 * (lo + hi));
    *s = std::sin(0.5 * (lo + hi));
}

// A value above 1 saturates at 255 and one below 0 at 0; anything else is truncated. For example,
// 0.5 gives floor(127.5) = 127.
double byte_of(double v) { return v > 1.0 ? 255.0 : v < 0.0 ? 0.0 : std::floor(v * 255.0); }

// The sky texel (i, j) as uploaded (red, green, blue), with or without the sun disc's colour.
void reference_sky(const Settings& s, int i, int j, bool with_disc, double out[3], double* disc_margin)
{
    // Texel (128, 128) maps to x = y = 0, the zenith at r = 0. Texel (0, 128) maps to x = -1, on
    // the horizon circle r = 1. Corners reach r of about 1.41.
    const double x = 2.0 * i / 256.0 - 1.0, y = 2.0 * j / 256.0 - 1.0, r = std::sqrt(x * x + y * y);
    double c, sn;
    reference_elevation(r, &c, &sn);
    // The horizontal part points along (x, y) scaled by the cosine of the elevation. At r = 0 it
    // is set to zero instead of dividing by zero.
    const double d[3] = {r > 0 ? x / r * c : 0.0, r > 0 ? y / r * c : 0.0, sn};
    // e is the background's weight. It is 1 on the horizon (sn = 0) at any power, and 1 everywhere
    // at power 0 because pow(0, 0) is 1, so the "plain background" setting yields the background
    // alone.
    const double e = std::pow(1.0 - sn, s.power);
    const float* l = s.sun_dir;
    // The squared length of l x d, less a threshold, gives disc_margin; a negative margin places
    // the texel on the sun disc.
    const double cross[3] = {l[1] * d[2] - l[2] * d[1], l[2] * d[0] - l[0] * d[2], l[0] * d[1] - l[1] * d[0]};
    *disc_margin = cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2] - 0.002916;
    double k[3];
    // g is the cosine toward the sun, clamped at 0. The beam uses g to the fifth power, so g = 0.9
    // contributes only 0.59 of sunbeam.
    const double g = std::max(0.0, l[0] * d[0] + l[1] * d[1] + l[2] * d[2]);
    // The polar direction is normalised here in double. A zero vector gives q = 0, so its term
    // adds nothing.
    double pl = std::sqrt((double)s.polar_dir[0] * s.polar_dir[0] + (double)s.polar_dir[1] * s.polar_dir[1] +
                          (double)s.polar_dir[2] * s.polar_dir[2]);
    double q = 0.0;
    for (int n = 0; n < 3; n++)
        q += (pl > 0 ? s.polar_dir[n] / pl : 0.0) * d[n];
    for (int n = 0; n < 3; n++) {
        k[n] = s.sky[n] + (with_disc ? s.sun[n] : 0.0) + s.sunbeam[n] * std::pow(g, 5.0);
        // Polar light is added only where d faces the polar direction (q >= 0), weighted by q
        // squared; a negative polar colour darkens those texels.
        if (q >= 0)
            k[n] += s.polar[n] * q * q;
    }
    // Red takes the sky colours' third component, blue their first; the background keeps its order.
    out[0] = byte_of(0.5 * (s.background[0] * e + k[2] * (1 - e)));
    out[1] = byte_of(0.5 * (s.background[1] * e + k[1] * (1 - e)));
    out[2] = byte_of(0.5 * (s.background[2] * e + k[0] * (1 - e)));
}

std::vector<uint8_t> read_texture(uint32_t id, int size)
{
    // The buffer is sized from the size the caller passes, which must be the texture's own width
    // and height.
    std::vector<uint8_t> texels((size_t)size * size * 4);
    glBindTexture(GL_TEXTURE_2D, id);
    // Alignment 1 packs the rows tightly, matching the 4 * size bytes per row that the index
    // arithmetic assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

// Each entry exercises one term: power 0 (background only), the presets' sky with sun and beam, a
// polar light whose direction is not of unit length, and a negative polar colour with sun colours
// above 1.
const Settings kSettings[] = {
    {"plain background",
     {0.8f, 0.6f, 0.4f},
     {0.6f, 0.3f, 0.1f},
     {1, 1, 1},
     {0, 0.5f, 1},
     {0, 0.6f, 0.8f},
     {0, 0, 0},
     {0, 0, 0},
     0.0f},
    {"preset sky, sun and beam",
     {1, 1, 1},
     {0.6f, 0.3f, 0.1f},
     {1.0f, 0.9f, 0.7f},
     {0, 0.5f, 1},
     {0.48f, 0.6f, 0.64f},
     {0, 0, 0},
     {0, 0, 0},
     2.0f},
    {"polar light",
     {0.2f, 0.3f, 0.5f},
     {0.1f, 0.2f, 0.4f},
     {0.5f, 0.5f, 0.5f},
     {0.3f, 0.1f, 0},
     {0, -0.8f, 0.6f},
     {1, 1, 2},
     {0.2f, 0.9f, 0.3f},
     1.5f},
    {"negative polar light",
     {0.9f, 0.9f, 0.9f},
     {0.4f, 0.4f, 0.4f},
     {2, 2, 2},
     {0, 0, 0},
     {0.6f, 0, 0.8f},
     {0, 0, 1},
     {-1.5f, -0.5f, -2},
     0.7f},
};

using ShaderSky = shader_test::ShaderSuite;

TEST_F(ShaderSky, BisectionFindsTheElevationOfARadius)
{
    // Includes 0 (the zenith), the value at 45 degrees where the bracket changes half, and 1 (the
    // horizon).
    for (float r : {0.0f, 0.05f, 0.2f, 0.20710678f, 0.3f, 0.5f, 0.9f, 0.99f, 1.0f}) {
        SCOPED_TRACE(r);
        float c, s;
        sky_elevation(r, &c, &s);
        EXPECT_NEAR(1.0f, c * c + s * s, 1e-5f);
        // The tolerance allows for the bisection's finite bracket and for float arithmetic.
        EXPECT_NEAR(r, c * (1.0f - s), 5e-4f);
        EXPECT_GE(s, 0.0f);
    }
    // The corners lie beyond the horizon's circle: the bracket closes on 0 degrees.
    float c, s;
    sky_elevation(1.4f, &c, &s);
    EXPECT_LT(s, 1e-4f);
}

TEST_F(ShaderSky, SkyTextureMatchesTheFormulas)
{
    for (const Settings& s : kSettings) {
        SCOPED_TRACE(s.name);
        apply(s);
        r->apply_world_shader();
        const std::vector<uint8_t> t = read_texture(r->sky_texture, SKY_TEXTURE_SIZE);
        int bad = 0;
        for (int j = 0; j < SKY_TEXTURE_SIZE; j++)
            for (int i = 0; i < SKY_TEXTURE_SIZE; i++) {
                double margin, want[3];
                reference_sky(s, i, j, false, want, &margin);
                // The margin does not depend on with_disc, so only texels inside the disc are
                // recomputed with the sun colour added.
                if (margin < 0)
                    reference_sky(s, i, j, true, want, &margin);
                const uint8_t* got = &t[4 * (j * SKY_TEXTURE_SIZE + i)];
                // Every sky texel must have alpha 0.
                bool ok = got[3] == 0;
                for (int n = 0; n < 3; n++)
                    ok = ok && std::fabs(got[n] - want[n]) <= 1.0;
                // A texel on the disc's rim may fall either side in single precision.
                if (!ok && std::fabs(margin) < 1e-5) {
                    // A texel on the rim is retried on the other side: margin >= 0 now means with
                    // the disc, the opposite of the first choice.
                    reference_sky(s, i, j, margin >= 0, want, &margin);
                    ok = true;
                    for (int n = 0; n < 3; n++)
                        ok = ok && std::fabs(got[n] - want[n]) <= 1.0;
                }
                // Only the first five bad texels are reported in detail, but bad still counts all
                // of them for the check below.
                if (!ok && bad++ < 5)
                    ADD_FAILURE() << "texel " << i << "," << j << " is " << (int)got[0] << " " << (int)got[1] << " "
                                  << (int)got[2] << " " << (int)got[3] << ", want " << want[0] << " " << want[1] << " "
                                  << want[2];
            }
        EXPECT_EQ(0, bad);
    }
}

TEST_F(ShaderSky, PresetSkyColourCrossesOverIntoBlue)
{
    // The presets' sky colour 0.6 0.3 0.1 on white at power 2, sun and beam out of sight:
    // the zenith tends to (12, 38, 76) and the horizon to 127.
    const Settings s = {"preset",   {1, 1, 1}, {0.6f, 0.3f, 0.1f}, {0, 0, 0}, {0, 0, 0},
                        {0, 0, -1}, {0, 0, 0}, {0, 0, 0},          2.0f};
    apply(s);
    r->apply_world_shader();
    const std::vector<uint8_t> t = read_texture(r->sky_texture, SKY_TEXTURE_SIZE);
    // The index is 4 * (row * size + column). At the zenith e is close to 0, so red is 0.5 x 0.1 x
    // 255 = 12.75, which truncates to 12. At the horizon e is 1, so every channel is 0.5 x 255,
    // truncated to 127.
    const uint8_t* zenith = &t[4 * (128 * SKY_TEXTURE_SIZE + 128)];
    EXPECT_NEAR(12, zenith[0], 1);
    EXPECT_NEAR(38, zenith[1], 1);
    EXPECT_NEAR(76, zenith[2], 1);
    const uint8_t* horizon = &t[4 * (128 * SKY_TEXTURE_SIZE + 0)];
    for (int n = 0; n < 3; n++)
        EXPECT_NEAR(127, horizon[n], 1) << "channel " << n;
}

TEST_F(ShaderSky, SunTextureIsAFadingDiscInTheSunColour)
{
    struct Row {
        float sun[3];
        int red, green, blue;
    };
    // Red is the colour's third component, blue its first; above 1 gives 255.
    const Row rows[] = {{{0.2f, 0.4f, 0.8f}, 204, 102, 51}, {{1.5f, 0.0f, 0.5f}, 127, 0, 255}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.red);
        // kSettings[1] supplies every other field, so only the sun colour changes between rows.
        Settings s = kSettings[1];
        for (int k = 0; k < 3; k++)
            s.sun[k] = row.sun[k];
        apply(s);
        r->apply_world_shader();
        const std::vector<uint8_t> t = read_texture(r->sun_texture, SUN_TEXTURE_SIZE);
        int bad = 0;
        for (int j = 0; j < SUN_TEXTURE_SIZE; j++)
            for (int i = 0; i < SUN_TEXTURE_SIZE; i++) {
                // The distance is measured from the centre texel (64, 64), and d2 < 1 is the solid
                // disc. Beyond it alpha falls linearly and reaches 0 at d2 = 1.5625.
                const double u = i - 64, v = j - 64, d2 = (u * u + v * v) / 2621.4402;
                const double a = d2 < 1 ? 255 : std::max(0.0, std::floor((1 - (d2 - 1) / 0.5625) * 255));
                const uint8_t* got = &t[4 * (j * SUN_TEXTURE_SIZE + i)];
                if (got[0] != row.red || got[1] != row.green || got[2] != row.blue || std::fabs(got[3] - a) > 1)
                    bad++;
            }
        EXPECT_EQ(0, bad);
        // At the centre d2 is 0, so the disc is fully opaque there.
        EXPECT_EQ(255, t[4 * (64 * SUN_TEXTURE_SIZE + 64) + 3]);
        // At corner (0, 0), d2 is 8192 / 2621.4402, about 3.1, which is past 1.5625.
        EXPECT_EQ(0, t[3]) << "the corner lies outside the fade";
    }
}

// Live texture names among the first `limit`.
int live_textures(GLuint limit)
{
    int n = 0;
    // Only names up to limit are probed, which is why the test checks that every new name stays
    // below it.
    for (GLuint id = 1; id <= limit; id++)
        n += glIsTexture(id) ? 1 : 0;
    return n;
}

TEST_F(ShaderSky, ChangesReplaceTheTexturesAndLeaveNoneBehind)
{
    apply(kSettings[0]);
    r->apply_world_shader();
    GLuint highest = std::max(r->sky_texture, r->sun_texture);
    // Leaves room for 1000 names above the highest in use for the names handed out during the
    // loop.
    const GLuint limit = highest + 1000;
    const int before = live_textures(limit);
    for (int change = 0; change < 100; change++) {
        const uint32_t old_sky = r->sky_texture, old_sun = r->sun_texture;
        // A different sky colour on every pass (0.005 up to 0.5) forces each apply_world_shader to
        // rebuild.
        get_world_shader()->sky_color[0] = 0.005f * (float)(change + 1);
        r->apply_world_shader();
        ASSERT_NE(0u, r->sky_texture);
        ASSERT_NE(0u, r->sun_texture);
        ASSERT_LT(std::max(r->sky_texture, r->sun_texture), limit);
        if (r->sky_texture != old_sky) {
            // A replaced name must no longer be a texture, unless the driver has handed it
            // straight back as the other texture's new name.
            EXPECT_FALSE(glIsTexture(old_sky) && old_sky != r->sun_texture);
        }
        if (r->sun_texture != old_sun) {
            EXPECT_FALSE(glIsTexture(old_sun) && old_sun != r->sky_texture);
        }
    }
    // After 100 rebuilds the count of live textures is unchanged, so each rebuild frees what it
    // replaces.
    EXPECT_EQ(before, live_textures(limit));
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

// Paints texel (0, 0) of the sky a colour no setting makes, so a rebuild shows as its loss.
void mark_sky(uint32_t sky)
{
    // Alpha 4 cannot come from the formulas, which give every sky texel alpha 0.
    const uint8_t marker[4] = {1, 2, 3, 4};
    glBindTexture(GL_TEXTURE_2D, sky);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, marker);
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool sky_marked(uint32_t sky)
{
    const std::vector<uint8_t> t = read_texture(sky, SKY_TEXTURE_SIZE);
    // Only texel (0, 0) is checked, and any rebuild overwrites it.
    return t[0] == 1 && t[1] == 2 && t[2] == 3 && t[3] == 4;
}

TEST_F(ShaderSky, OnlyAChangeOfTheSkysSettingsRebuilds)
{
    apply(kSettings[2]);
    r->apply_world_shader();
    mark_sky(r->sky_texture);
    r->apply_world_shader();
    EXPECT_TRUE(sky_marked(r->sky_texture)) << "the same settings again";
    // Fog distance and shadow sharpness change the world shader but are not among the sky's
    // inputs, so the texture must survive.
    get_world_shader()->fog_distance += 1.0f;
    get_world_shader()->sharp_shadow = !get_world_shader()->sharp_shadow;
    r->apply_world_shader();
    EXPECT_TRUE(sky_marked(r->sky_texture)) << "settings the sky is not made of";
    get_world_shader()->sun_light_dir[0] = 0.1f;
    r->apply_world_shader();
    EXPECT_FALSE(sky_marked(r->sky_texture)) << "the sun moved";
    // Marked again so that the next rebuild can be seen.
    mark_sky(r->sky_texture);
    get_world_shader()->sky_blend_power = 3.0f;
    r->apply_world_shader();
    EXPECT_FALSE(sky_marked(r->sky_texture)) << "the blend power changed";
    // Puts back the shadow flag that was toggled above.
    get_world_shader()->sharp_shadow = false;
}

}  // namespace
