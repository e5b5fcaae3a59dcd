/*
 * Tests the named colour table and its helpers: lookup by id, where ids outside 0 to 129 act as
 * colour 0 ("none"); the choice of a default when the first id is 0; clamping, blending and lerp;
 * and packing into integers and bytes. The setters draw through two callbacks installed with
 * set_color_output. The fixture records each call into draw_calls, so a test can check that there
 * was exactly one call and which components it carried. TearDown removes the callbacks so that no
 * later test writes into the recorder.
 */
#include "base/colors.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

struct DrawCall {
    // For kind 3, c[3] is filled with 0 and never compared.
    int kind;  // 4: r, g, b, a; 3: r, g, b with the alpha kept
    float c[4];
};

// The callbacks are plain function pointers with no context, so they record into this global.
std::vector<DrawCall> draw_calls;

void record_rgba(float r, float g, float b, float a) { draw_calls.push_back({4, {r, g, b, a}}); }

void record_keep_alpha(float r, float g, float b) { draw_calls.push_back({3, {r, g, b, 0.0f}}); }

class ColorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        draw_calls.clear();
        // The recorders are installed after draw_calls is emptied, so each test starts with no
        // recorded calls.
        set_color_output(&record_rgba, &record_keep_alpha);
    }
    void TearDown() override { set_color_output(nullptr, nullptr); }
};

void expect_rgb(const float* got, float r, float g, float b)
{
    // EXPECT_FLOAT_EQ allows a difference of a few units in the last place, which covers values
    // such as 0.8745f.
    EXPECT_FLOAT_EQ(got[0], r);
    EXPECT_FLOAT_EQ(got[1], g);
    EXPECT_FLOAT_EQ(got[2], b);
}

struct ColorRow {
    int id;
    const char* name;
    float r, g, b;
};

TEST_F(ColorsTest, SampleRowsHaveTheirNamesAndExactValues)
{
    const ColorRow cases[] = {
        {0, "none", 1, 1, 1},
        {1, "white", 1, 1, 1},
        {5, "dark_blue", 0.16f, 0.66f, 0.86f},
        {7, "black", 0.01f, 0.01f, 0.01f},
        {26, "acid", 0.7f, 1.1f, 0.1f},
        {33, "gold", 1.3f, 1.0f, 0.3f},
        {35, "noxious", 1.5f, 0.8f, 0.3f},
        {50, "pure", 1.3f, 1.3f, 1.3f},
        {71, "crimson", 1.39f, 0.0f, 0.0f},
        {77, "text", 0.01f, 0.01f, 0.01f},
        {84, "menu_text_disabled", 0.5f, 0.5f, 0.5f},
        {86, "msg_whisper", 0, 0, 0},
        {92, "msg_player", 1.4f, 0.2f, 0.0f},
        {94, "msg_urlsel", 1, 0, 1},
        {97, "antiquewhite2", 0.933f, 0.8745f, 0.8f},
        {114, "mediumorchid4", 0.729f, 0.333f, 0.8275f},
        {128, "magma", 0.17647f, 0.0f, 0.0549f},
        {129, "crusher", 0.2078f, 0.1098f, 0.1098f},
    };
    // Each sample is checked four ways: through the table row, the returned pointer, the RGB copy
    // and the name copy. Values above 1, such as gold's 1.3, are stored as they are.
    for (const ColorRow& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(color_table[c.id].id, c.id);
        EXPECT_STREQ(color_table[c.id].name, c.name);
        expect_rgb(get_named_color(c.id), c.r, c.g, c.b);
        float out[3];
        get_named_color_rgb(c.id, out);
        expect_rgb(out, c.r, c.g, c.b);
        char name[32];
        EXPECT_EQ(get_named_color_name(c.id, name, sizeof name), 0);
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(ColorsTest, TableHas130UniquelyNamedRowsAndAnEndRow)
{
    std::set<std::string> names;
    // Ids must equal their indices, names must all differ, which the set's size checks, and each
    // component must lie in 0 to 1.5.
    for (int id = 0; id < NUM_NAMED_COLORS; id++) {
        SCOPED_TRACE(id);
        EXPECT_EQ(color_table[id].id, id);
        ASSERT_NE(color_table[id].name, nullptr);
        names.insert(color_table[id].name);
        for (float v : color_table[id].rgb)
            EXPECT_TRUE(v >= 0.0f && v <= 1.5f);
    }
    EXPECT_EQ(names.size(), (size_t)NUM_NAMED_COLORS);
    // The end row comes right after the last colour, with id 130, a null name and black.
    EXPECT_EQ(color_table[NUM_NAMED_COLORS].id, 130);
    EXPECT_EQ(color_table[NUM_NAMED_COLORS].name, nullptr);
    expect_rgb(color_table[NUM_NAMED_COLORS].rgb, 0, 0, 0);
}

TEST_F(ColorsTest, IdsOutsideTheTableMeanNoCustomColour)
{
    for (int id : {-1, 130, 131, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(id);
        // Any id outside the table returns the very same row as colour 0, not a copy of it.
        EXPECT_EQ(get_named_color(id), get_named_color(0));
        char name[32];
        get_named_color_name(id, name, sizeof name);
        EXPECT_STREQ(name, "none");
        // As colour 0 they fall back to the default colour ...
        float out[3];
        // An id outside the table counts as 0, so the default, colour 2 (red), is used; a bad
        // default gives none's white, and set_first_named_color draws colour 10's green.
        get_first_named_color_rgb(id, 2, out);
        expect_rgb(out, 1, 0, 0);
        // ... and a bad default gives "none".
        get_first_named_color_rgb(0, id, out);
        expect_rgb(out, 1, 1, 1);
        draw_calls.clear();
        set_first_named_color(id, 10);
        ASSERT_EQ(draw_calls.size(), 1u);
        expect_rgb(draw_calls[0].c, 0, 1, 0);
    }
}

TEST_F(ColorsTest, FirstNamedColourTakesTheDefaultOnlyForZero)
{
    struct Case {
        int a, b;
        float r, g, b_;
    } cases[] = {
        {0, 5, 0.16f, 0.66f, 0.86f},
        {2, 5, 1, 0, 0},
        {0, 0, 1, 1, 1},
        {33, 0, 1.3f, 1, 0.3f},
    };
    // The default is used only when the first id is 0: with (2, 5) the result is red, and with (0,
    // 0) it is none's white.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a * 1000 + c.b);
        float out[3];
        get_first_named_color_rgb(c.a, c.b, out);
        expect_rgb(out, c.r, c.g, c.b_);
    }
}

TEST_F(ColorsTest, ClampedLowersOnlyOverBrightComponents)
{
    struct Case {
        int id;
        float r, g, b;
    } cases[] = {
        {33, 1, 1, 0.3f},     // gold
        {40, 0.3f, 1, 0.3f},  // toxic
        {50, 1, 1, 1},        // pure
        {5, 0.16f, 0.66f, 0.86f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        float out[3];
        // Only components above 1 become 1: gold's 1.3 drops to 1 while its 0.3 stays. The table
        // entry itself keeps 1.3, as the raw read after the loop shows.
        get_named_color_clamped(c.id, out);
        expect_rgb(out, c.r, c.g, c.b);
    }
    float raw[3];
    get_named_color_rgb(33, raw);
    expect_rgb(raw, 1.3f, 1, 0.3f);
}

TEST_F(ColorsTest, NameCopyIsBoundedByTheBuffer)
{
    char small[5];
    memset(small, '#', sizeof small);
    // A 5-byte buffer gets the first 4 characters of "menu_text_disabled" and a terminator. A null
    // buffer, or a size of 0, returns 1 and writes nothing.
    EXPECT_EQ(get_named_color_name(84, small, sizeof small), 0);
    EXPECT_STREQ(small, "menu");
    EXPECT_EQ(get_named_color_name(84, nullptr, 10), 1);
    char none[1] = {'#'};
    EXPECT_EQ(get_named_color_name(84, none, 0), 1);
    EXPECT_EQ(none[0], '#');
}

TEST_F(ColorsTest, SetFunctionsPassTheColourToTheDrawingOutput)
{
    const float rgba[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    struct Case {
        const char* label;
        void (*call)(const float*);
        DrawCall expected;
    } cases[] = {
        {"set_named_color", [](const float*) { set_named_color(33); }, {4, {1.3f, 1, 0.3f, 1}}},
        {"set_named_color_alpha", [](const float*) { set_named_color_alpha(2, 0.3f); }, {4, {1, 0, 0, 0.3f}}},
        {"set_named_color_rgb", [](const float*) { set_named_color_rgb(10); }, {3, {0, 1, 0, 0}}},
        {"set_first_named_color default",
         [](const float*) { set_first_named_color(0, 5); },
         {4, {0.16f, 0.66f, 0.86f, 1}}},
        {"set_first_named_color own", [](const float*) { set_first_named_color(7, 5); }, {4, {0.01f, 0.01f, 0.01f, 1}}},
        {"set_first_named_color_alpha",
         [](const float*) { set_first_named_color_alpha(0, 4, 0.5f); },
         {4, {0, 0, 1, 0.5f}}},
        {"set_color_vec3", [](const float* v) { set_color_vec3(v); }, {4, {0.1f, 0.2f, 0.3f, 1}}},
        {"set_color_vec4", [](const float* v) { set_color_vec4(v); }, {4, {0.1f, 0.2f, 0.3f, 0.4f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        draw_calls.clear();
        c.call(rgba);
        ASSERT_EQ(draw_calls.size(), 1u);
        EXPECT_EQ(draw_calls[0].kind, c.expected.kind);
        for (int i = 0; i < c.expected.kind; i++)
            EXPECT_FLOAT_EQ(draw_calls[0].c[i], c.expected.c[i]);
    }
}

TEST_F(ColorsTest, SetFunctionsWithoutOutputDoNothing)
{
    set_color_output(nullptr, nullptr);
    set_named_color(3);
    set_named_color_rgb(3);
    set_first_named_color_alpha(0, 3, 0.5f);
    // With both callbacks removed, no setter records a call.
    EXPECT_TRUE(draw_calls.empty());
}

TEST_F(ColorsTest, BlendMovesTowardsTheNamedColour)
{
    struct Case {
        const char* label;
        int id;
        float start[3];
        float t;
        float expected[3];
    } cases[] = {
        {"colour 0 blends to pure red", 0, {0.2f, 0.4f, 0.6f}, 1.0f, {1, 0, 0}},
        {"bad id blends like colour 0", 500, {0.2f, 0.4f, 0.6f}, 1.0f, {1, 0, 0}},
        {"white at t 1", 1, {0.2f, 0.4f, 0.6f}, 1.0f, {1, 1, 1}},
        {"quarter of the way to red", 2, {0, 0, 1}, 0.25f, {0.25f, 0, 0.75f}},
        {"t 0 keeps the colour", 33, {0.2f, 0.4f, 0.6f}, 0.0f, {0.2f, 0.4f, 0.6f}},
        {"over-bright colour at t 0.5", 50, {0.1f, 0.1f, 0.1f}, 0.5f, {0.7f, 0.7f, 0.7f}},
        {"t above 1 is not clamped", 10, {0, 0, 0}, 2.0f, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        float rgb[3] = {c.start[0], c.start[1], c.start[2]};
        blend_named_color(c.id, rgb, c.t);
        expect_rgb(rgb, c.expected[0], c.expected[1], c.expected[2]);
    }
}

TEST_F(ColorsTest, LerpCopiesFromAboveOneAndMixesOtherwise)
{
    const float from[3] = {1.0f, 0.5f, 0.0f};
    const float to[3] = {0.0f, 0.5f, 1.0f};
    struct Case {
        float t;
        float expected[3];
    } cases[] = {
        {1.5f, {1, 0.5f, 0}},       {1.0f, {1, 0.5f, 0}},   {0.0f, {0, 0.5f, 1}},
        {0.5f, {0.5f, 0.5f, 0.5f}}, {-1.0f, {-1, 0.5f, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        float out[3];
        lerp_color3(from, to, c.t, out);
        expect_rgb(out, c.expected[0], c.expected[1], c.expected[2]);
    }
    // The result may be written over either input.
    float inout[3] = {0.0f, 0.5f, 1.0f};
    // Each component is read before it is written, so out may be the same array as an input: 1 *
    // 0.25 + 0 * 0.75 = 0.25.
    lerp_color3(from, inout, 0.25f, inout);
    expect_rgb(inout, 0.25f, 0.5f, 0.75f);
}

TEST_F(ColorsTest, PackingTruncatesAndOnlyRgbToIntClamps)
{
    const float v[3] = {1.3f, 0.5f, 0.0f};
    // Components are scaled by 255 and truncated, with red in the low byte: 0.5 gives 127. Only
    // rgb_to_int clamps 1.3 to 255; the other forms keep 331, which carries into the green byte.
    EXPECT_EQ(rgb_to_int(1.3f, 0.5f, 0.0f), 255 + 127 * 256);
    EXPECT_EQ(color3_to_int(v), 331 + 127 * 256);
    EXPECT_EQ(color3_to_int_wide(v), 331 + 127 * 256);

    struct Case {
        float c[4];
        int rgb;
        uint32_t rgba;
    } cases[] = {
        {{0, 0, 0, 0}, 0, 0u},
        {{1, 1, 1, 1}, 0xFFFFFF, 0xFFFFFFFFu},
        {{1, 0, 0, 0.5f}, 0xFF, 0xFFu + 127u * 16777216u},
        {{0, 0, 1, 0}, 0xFF0000, 0xFF0000u},
        {{0.2f, 0.4f, 0.6f, 1}, 51 + 102 * 256 + 153 * 65536, 51u + 102u * 256u + 153u * 65536u + 255u * 16777216u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rgb);
        EXPECT_EQ(rgb_to_int(c.c[0], c.c[1], c.c[2]), c.rgb);
        EXPECT_EQ(color3_to_int(c.c), c.rgb);
        EXPECT_EQ(color4_to_int(c.c), c.rgba);
        EXPECT_EQ(color4_to_int_wide(c.c), (int64_t)c.rgba);
    }
    // The wide form does not wrap where the 32-bit one does.
    const float bright[4] = {0, 0, 0, 2.0f};
    // An alpha of 2 gives 510 * 2^24, which needs more than 32 bits: the wide form keeps it, and
    // the 32-bit form keeps only the low 32 bits.
    EXPECT_EQ(color4_to_int_wide(bright), 510LL * 16777216LL);
    EXPECT_EQ(color4_to_int(bright), (uint32_t)(510ULL * 16777216ULL));
}

TEST_F(ColorsTest, ColorToBytesKeepsTheLowEightBits)
{
    struct Case {
        float c[4];
        unsigned char expected[4];
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{1, 1, 1, 1}, {255, 255, 255, 255}},
        {{0.5f, 0.25f, 0.999f, 0.1f}, {127, 63, 255, 25}},
        {{1.3f, 0, 0, 1}, {(unsigned char)(332 & 0xFF), 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c[0]);
        unsigned char out[4];
        // Only the low 8 bits of each scaled component are kept, so an over-bright 1.3 wraps
        // instead of saturating at 255.
        color_to_bytes(c.c, out);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(out[i], c.expected[i]) << i;
    }
}

TEST_F(ColorsTest, NonFiniteComponentsGiveDefinedResults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float bad[4] = {nan, inf, -inf, 1e30f};
    unsigned char bytes[4];
    color_to_bytes(bad, bytes);
    // A NaN component gives the byte 0.
    EXPECT_EQ(bytes[0], 0);
    // Only that nothing traps; the packed values of such input mean nothing.
    (void)color4_to_int(bad);
    (void)color3_to_int(bad);
    (void)rgb_to_int(nan, -inf, 1e30f);
}

TEST_F(ColorsTest, IntToColor4ReadsRedFromTheHighByte)
{
    float out[4];
    // The bytes are read from high to low as red, green, blue and alpha, which is the reverse of
    // color4_to_int, where red is the low byte.
    int_to_color4(0xFF800040u, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    EXPECT_FLOAT_EQ(out[3], 64.0f / 255.0f);
}

TEST_F(ColorsTest, FirstNonNullPrefersTheFirst)
{
    const float a[3] = {1, 2, 3};
    const float b[3] = {4, 5, 6};
    // The first pointer wins whenever it is non-null; two nulls give null.
    EXPECT_EQ(first_non_null(a, b), a);
    EXPECT_EQ(first_non_null(nullptr, b), b);
    EXPECT_EQ(first_non_null(nullptr, nullptr), nullptr);
}

}  // namespace
