/*
 * Tests the world shader's settings table, the setters and getters, the presets, the text file
 * that load_worldshader reads and export_worldshader writes, and the lookup of lighting models.
 * The settings live in one global WorldShader record and in the interface colours of color_table.
 * The WorldShaderFile fixture therefore copies both in SetUp and writes them back in TearDown, and
 * gives each test a temporary file named after the test and the process. Settings are addressed by
 * id: get_shader fills up to four floats according to the setting's kind and leaves alone the
 * slots that kind does not write, which the tests detect by starting those slots at 7.
 */
#include "shader/world_shader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/colors.h"
#include "shader/shader_programs.h"

namespace {

// Every test starts from the record and colours as they were and puts them back.
class WorldShaderFile : public testing::Test {
protected:
    void SetUp() override
    {
        // The whole record is copied by assignment, so any setting, preset or load the test
        // applies is undone in TearDown.
        saved = *get_world_shader();
        memcpy(saved_colors, color_table, sizeof saved_colors);
        // The process id keeps parallel runs of the same test from sharing one file.
        path = std::string("WorldShader.") + testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
               std::to_string(getpid()) + ".tmp";
    }
    void TearDown() override
    {
        *get_world_shader() = saved;
        memcpy(color_table, saved_colors, sizeof saved_colors);
        // For a test that never wrote the file, remove simply fails.
        remove(path.c_str());
    }
    std::string read_file() const
    {
        // A missing file reads as an empty string.
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write_file(const std::string& text) const
    {
        // Opening an ofstream truncates, so whatever was longer before leaves nothing behind.
        std::ofstream out(path);
        out << text;
    }
    WorldShader saved;
    // One row more than NUM_NAMED_COLORS, the same count that the copies of color_table use.
    NamedColor saved_colors[NUM_NAMED_COLORS + 1];
    std::string path;
};

// What get_shader reads back for a setting, four values (out[3] starts at 7).
std::vector<float> read_back(unsigned int id)
{
    // The 7s mark the slots get_shader leaves alone: a value or flag writes only out[0], and an
    // interface colour writes out[0] to out[2].
    float out[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    EXPECT_EQ(0, get_shader(id, out));
    return {out[0], out[1], out[2], out[3]};
}

void expect_values(const std::vector<float>& expected, const std::vector<float>& got, float tolerance)
{
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < expected.size(); i++) {
        // NaN never compares near anything, so an expected NaN needs a NaN back.
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(got[i])) << i;
        else
            EXPECT_NEAR(expected[i], got[i], tolerance) << i;
    }
}

TEST(WorldShader, TableHoldsThirtyFourSettingsByKind)
{
    struct Row {
        int id;
        const char* name;
        int kind;
    } rows[] = {{0, "background_color", WS_KIND_COLOR},
                {5, "fog_distance", WS_KIND_VALUE},
                {6, "sharp_shadow", WS_KIND_FLAG},
                {7, "sky_on", WS_KIND_FLAG},
                {8, "ambient_light_dir", WS_KIND_DIRECTION},
                {9, "sun_light_dir", WS_KIND_DIRECTION},
                {14, "polar_light_dir", WS_KIND_COLOR},
                {15, "sky_blend_power", WS_KIND_VALUE},
                {16, "text", WS_KIND_COLOR},
                {33, "msg_urlsel", WS_KIND_COLOR}};
    // For each row, the id equals the row's index, and its name and kind are spot-checked.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.id, worldshader_setting_table[r.id].id);
        EXPECT_STREQ(r.name, worldshader_setting_table[r.id].name);
        EXPECT_EQ(r.kind, worldshader_setting_table[r.id].kind);
    }
    // The table ends with a row whose name is null, at index NUM_WORLDSHADER_SETTINGS.
    EXPECT_EQ(nullptr, worldshader_setting_table[NUM_WORLDSHADER_SETTINGS].name);
    // Interface colours are the colour table's rows 77 to 94.
    EXPECT_STREQ("text", color_table[77].name);
    EXPECT_STREQ("msg_urlsel", color_table[94].name);
}

TEST_F(WorldShaderFile, SettingsAreStoredAndReadBackByKind)
{
    struct Case {
        const char* what;
        unsigned int id;
        float in[3];
        std::vector<float> out;
    } cases[] = {
        {"a colour gets alpha 1", 2, {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f, 1.0f}},
        {"a value", 5, {12.5f, 9.0f, 9.0f}, {12.5f, 7.0f, 7.0f, 7.0f}},
        {"any value but 0 is true", 6, {0.5f, 0.0f, 0.0f}, {1.0f, 7.0f, 7.0f, 7.0f}},
        {"0 is false", 7, {0.0f, 1.0f, 1.0f}, {0.0f, 7.0f, 7.0f, 7.0f}},
        {"a direction is normalised", 9, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f, 1.0f}},
        {"a zero direction stays zero", 9, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {"the polar light is normalised like a direction", 14, {3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f, 1.0f}},
        {"colours 10 to 13 are kept as given", 11, {2.0f, 2.0f, -1.0f}, {2.0f, 2.0f, -1.0f, 1.0f}},
        {"an interface colour leaves the fourth value", 20, {0.3f, 0.4f, 0.5f}, {0.3f, 0.4f, 0.5f, 7.0f}},
    };
    // The cases run in order, so the second case for id 9 overwrites the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0, set_background(c.id, c.in[0], c.in[1], c.in[2]));
        expect_values(c.out, read_back(c.id), 1e-6f);
    }
    // Id 16 is row 77 ("text"), so id 20 is row 77 + 4, and the green of 0.4 set by the last case
    // is there.
    EXPECT_NEAR(0.4f, color_table[77 + 4].rgb[1], 1e-6f);

    WorldShader before = *get_world_shader();
    float out[4] = {5, 5, 5, 5};
    testing::internal::CaptureStderr();
    // Id 34 is one past the last setting.
    EXPECT_EQ(1, set_background(34, 1, 1, 1));
    EXPECT_EQ(1, get_shader(34, out));
    EXPECT_EQ(1, set_worldshader_setting(4000000000u, 1, 1, 1, 1));
    // 4000000000 is printed as the signed 32-bit value 4000000000 - 4294967296 = -294967296.
    EXPECT_EQ("set_background : no such id 34\nget_shader : no such id 34\nset_background : no such id -294967296\n",
              testing::internal::GetCapturedStderr());
    // The comparison is byte for byte, so the refusals must touch no field at all.
    EXPECT_EQ(0, memcmp(&before, get_world_shader(), sizeof before));
    // For an unknown id, out keeps what the caller put in it.
    EXPECT_EQ(5.0f, out[0]);
}

// A direction however short comes out of unit length, pointing where it was given: squared in
// float, parts this small lose their precision or vanish altogether.
TEST_F(WorldShaderFile, TinyDirectionsAreNormalisedToUnitLength)
{
    struct Case {
        const char* what;
        unsigned int id;
        float in[3];
    } cases[] = {
        {"one part whose square is two steps above zero", 9, {5e-23f, 0.0f, 0.0f}},
        {"two parts whose squares lie among the smallest floats", 8, {1e-22f, 3e-23f, 0.0f}},
        {"parts whose squares are below the smallest float", 14, {-1e-30f, 0.0f, 2e-30f}},
        {"the smallest float there is", 9, {0.0f, 1.4e-45f, 0.0f}},
        {"parts at the largest magnitude taken", 8, {1e6f, -1e6f, 1e6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, set_background(c.id, c.in[0], c.in[1], c.in[2]));
        const std::vector<float> d = read_back(c.id);
        // The test measures lengths in double, so its own check avoids the float underflow that
        // the setter must handle.
        const double len = std::sqrt((double)d[0] * d[0] + (double)d[1] * d[1] + (double)d[2] * d[2]);
        EXPECT_NEAR(1.0, len, 1e-6);
        // The given vector is normalised in double to give the direction it should point in; the
        // 1e6 parts square to about 3e12, well within float.
        const double given =
            std::sqrt((double)c.in[0] * c.in[0] + (double)c.in[1] * c.in[1] + (double)c.in[2] * c.in[2]);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(c.in[k] / given, d[k], 1e-6) << k;
    }
}

// Read before anything sets a value: every field as the program starts, exactly.
TEST(WorldShaderDefaults, EverySettingStartsAtItsDefault)
{
    struct Start {
        unsigned int id;
        std::vector<float> out;
    } starts[] = {
        {0, {0.85f, 0.85f, 0.8f, 1}},
        {1, {0.2f, 0.2f, 0.2f, 1}},
        {2, {0.8f, 0.75f, 0.7f, 1}},
        {3, {0.75f, 0.45f, 0.0f, 1}},
        {4, {0.4f, 0.6f, 0.8f, 1}},
        {5, {46, 7, 7, 7}},
        {6, {1, 7, 7, 7}},
        {7, {1, 7, 7, 7}},
        {8, {0, 0, 1, 1}},
        {9, {0, 0.9678225f, 0.25163385f, 1}},
        {10, {0, 0.5f, 1, 1}},
        {11, {2, 2, 2, 1}},
        {12, {0.6f, 0.3f, 0.1f, 1}},
        {13, {0, 0, 0, 1}},
        {14, {0, 0, 0, 1}},
        {15, {0, 7, 7, 7}},
        {16, {0.01f, 0.01f, 0.01f, 7}},
        {17, {1, 1, 1, 7}},
        {18, {0.16f, 0.66f, 0.86f, 7}},
        {19, {0.5f, 0.5f, 0.5f, 7}},
        {20, {0.01f, 0.01f, 0.01f, 7}},
        {21, {1, 1, 1, 7}},
        {22, {0.16f, 0.66f, 0.86f, 7}},
        {23, {0.5f, 0.5f, 0.5f, 7}},
        {24, {0.01f, 0.01f, 0.01f, 7}},
        {25, {0, 0, 0, 7}},
        {26, {0.5f, 0.5f, 0.5f, 7}},
        {27, {0, 0, 1, 7}},
        {28, {0.58f, 0, 0, 7}},
        {29, {0, 0, 1, 7}},
        {30, {0.01f, 0.01f, 0.01f, 7}},
        {31, {1.4f, 0.2f, 0, 7}},
        {32, {0.16f, 0.66f, 0.86f, 7}},
        {33, {1, 0, 1, 7}},
    };
    // Exactly one row per setting, so a setting added without a default here fails at once.
    ASSERT_EQ((size_t)NUM_WORLDSHADER_SETTINGS, sizeof starts / sizeof starts[0]);
    for (const Start& s : starts) {
        SCOPED_TRACE(s.id);
        // A tolerance of 0: the defaults must match exactly.
        expect_values(s.out, read_back(s.id), 0.0f);
    }
    const WorldShader* w = get_world_shader();
    const float* d = w->sun_light_dir;
    // The default sun direction is already of unit length: 0.9678225 squared plus 0.25163385
    // squared is about 1.
    EXPECT_NEAR(1.0f, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1e-6f);
    for (const float* c : {w->background_color, w->mirror_color, w->floor_color, w->ambient_color, w->sunshine_color})
        EXPECT_EQ(1.0f, c[3]);
}

// Where preset 0 is silent the defaults return; of the interface colours two change.
TEST_F(WorldShaderFile, TheStartUpPresetKeepsTheDefaultsWhereItIsSilent)
{
    const WorldShader before = *get_world_shader();
    get_world_shader()->preset_index = 0;
    apply_worldshader_preset();
    // For ids 10 to 15, the value from before the preset is read by swapping the saved record in
    // and out again, then compared with the value after it.
    for (unsigned int id : {10u, 11u, 12u, 13u, 14u, 15u}) {
        SCOPED_TRACE(id);
        WorldShader now = *get_world_shader();
        *get_world_shader() = before;
        const std::vector<float> start = read_back(id);
        *get_world_shader() = now;
        expect_values(start, read_back(id), 1e-6f);
    }
    expect_values({0, 0.9678225f, 0.25163385f, 1}, read_back(9), 1e-6f);
    expect_values({0.1f, 0.1f, 0.5f, 7}, read_back(25), 0.0f);
    expect_values({0.4f, 0.2f, 0, 7}, read_back(31), 0.0f);
}

TEST_F(WorldShaderFile, ThePresetGivesTheStartUpValues)
{
    get_world_shader()->preset_index = 0;
    apply_worldshader_preset();
    struct Start {
        unsigned int id;
        std::vector<float> out;
    } starts[] = {
        {0, {1, 1, 1, 1}},
        {1, {0.2f, 0.2f, 0.2f, 1}},
        {2, {0.75f, 0.8f, 0.85f, 1}},
        {3, {0, 0, 0, 1}},
        {4, {1, 1, 1, 1}},
        {5, {46, 7, 7, 7}},
        {6, {0, 7, 7, 7}},
        {7, {1, 7, 7, 7}},
        {8, {0, 0.7071f, 0.7071f, 1}},
        {9, {0, 0.9678f, 0.2516f, 1}},
        {10, {0, 0.5f, 1, 1}},
        {11, {2, 2, 2, 1}},
        {12, {0.6f, 0.3f, 0.1f, 1}},
        {13, {0, 0, 0, 1}},
        {14, {0, 0, 0, 1}},
        {15, {0, 7, 7, 7}},
        {16, {0.01f, 0.01f, 0.01f, 7}},
        {25, {0.1f, 0.1f, 0.5f, 7}},
        {28, {0.58f, 0, 0, 7}},
        {31, {0.4f, 0.2f, 0, 7}},
        {33, {1, 0, 1, 7}},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.id);
        // 1e-4 allows for directions given to four decimals.
        expect_values(s.out, read_back(s.id), 1e-4f);
    }
    // Applying it again changes nothing.
    WorldShader once = *get_world_shader();
    NamedColor colors[NUM_NAMED_COLORS + 1];
    memcpy(colors, color_table, sizeof colors);
    // Applying the preset twice must leave both the record and the colour table byte for byte as
    // after once.
    apply_worldshader_preset();
    EXPECT_EQ(0, memcmp(&once, get_world_shader(), sizeof once));
    EXPECT_EQ(0, memcmp(colors, color_table, sizeof colors));

    // Another preset takes the settings it leaves out from the default one, and the
    // interface colours always from the default one.
    get_world_shader()->preset_index = 9;  // preset 3
    apply_worldshader_preset();
    // Background and fog come from the chosen preset, while msg_player (id 31) stays as in the
    // default one.
    expect_values({0.2f, 0.3f, 0.5f, 1}, read_back(0), 1e-6f);
    expect_values({70, 7, 7, 7}, read_back(5), 1e-6f);
    expect_values({0.4f, 0.2f, 0, 7}, read_back(31), 1e-6f);
    get_world_shader()->preset_index = 4;
    apply_worldshader_preset();
    expect_values({0, 0, 0, 1}, read_back(13), 1e-6f);  // polar light from the default preset
    expect_values({0, 7, 7, 7}, read_back(15), 1e-6f);
}

TEST_F(WorldShaderFile, ExportEditAndLoadRoundTrip)
{
    get_world_shader()->preset_index = 0;
    apply_worldshader_preset();
    // An older, longer file keeps nothing of its own.
    write_file(std::string(20000, '#') + "\nfog_distance 1\n");
    ASSERT_EQ(0, export_worldshader(path.c_str()));
    std::string text = read_file();
    for (const char* line :
         {"background_color 1.00 1.00 1.00\n", "sharp_shadow 0\n", "sky_on 1\n", "fog_distance 46.00\n",
          "sky_blend_power 0.00\n", "sun_light_dir 0.00 0.97 0.25\n", "msg_player 0.40 0.20 0.00\n"})
        EXPECT_NE(std::string::npos, text.find(line)) << line;
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    // One line per setting: 34 in total.
    EXPECT_EQ(34u, lines);
    // Position 0 means the file starts with this line, with nothing before it.
    EXPECT_EQ(0u, text.find("background_color "));

    std::vector<std::vector<float>> exported;
    for (unsigned int id = 0; id < NUM_WORLDSHADER_SETTINGS; id++)
        exported.push_back(read_back(id));
    // Three settings are changed here so that the load has something to put back.
    EXPECT_EQ(0, set_worldshader_setting(5, 3.0f, 0, 0, 0));
    EXPECT_EQ(0, set_worldshader_setting(31, 0.9f, 0.9f, 0.9f, 0));
    EXPECT_EQ(0, set_worldshader_setting(9, 1.0f, 0, 0, 0));
    ASSERT_EQ(0, load_worldshader(path.c_str()));
    for (unsigned int id = 0; id < NUM_WORLDSHADER_SETTINGS; id++) {
        SCOPED_TRACE(id);
        // Two decimals; directions normalised again on reading.
        expect_values(exported[id], read_back(id), 0.006f);
    }
}

TEST_F(WorldShaderFile, FileLinesEdgeCases)
{
    get_world_shader()->fog_distance = 46.0f;
    get_world_shader()->sharp_shadow = false;
    // The last line, a name with no number, leaves fog_distance at 0 whatever the earlier lines
    // set. The shadow flag takes its first number despite the words after it, and the sky colour
    // takes the first three of its five.
    write_file("# fog_distance 5\n"
               "FOG_DISTANCE 6\n"
               "no_such_setting 1 2 3\n"
               "\n"
               "sharp_shadow 1 extra words here\n"
               "sky_color 0.1 0.2 0.3 0.4 0.5\n"
               "fog_distance\n");
    ASSERT_EQ(0, load_worldshader(path.c_str()));
    EXPECT_EQ(0.0f, get_world_shader()->fog_distance);
    EXPECT_TRUE(get_world_shader()->sharp_shadow);
    // Read back as a colour, so alpha comes back as 1.
    expect_values({0.1f, 0.2f, 0.3f, 1}, read_back(12), 1e-6f);

    // A line of exactly 255 characters is whole, at the end of the file too.
    write_file("fog_distance 9" + std::string(241, ' ') + "\nsky_blend_power 3" + std::string(238, ' '));
    ASSERT_EQ(0, load_worldshader(path.c_str()));
    EXPECT_EQ(9.0f, get_world_shader()->fog_distance);
    EXPECT_EQ(3.0f, get_world_shader()->sky_blend_power);
}

// Numbers no shader survives: NaN, infinities, overflowing and huge ones. Each is refused with one
// line and leaves every setting as it was, whether set directly or read from a file.
TEST_F(WorldShaderFile, NonFiniteAndHugeValuesAreRefusedWithOneLine)
{
    struct Row {
        const char* text;  // the three values as a file or the console writes them
        unsigned int id;
    } rows[] = {
        {"nan 0.5 0.5", 0}, {"0.5 inf 0.5", 2},  {"-inf 0 0", 4},  {"1e38 1e38 1e38", 3},
        {"1e40", 5},        {"nan", 6},          {"0 nan 1", 9},   {"1e40 1e40 1e40", 11},
        {"-1e7", 15},       {"0.2 0.2 nan", 20}, {"1e38 0 0", 14},
    };
    get_world_shader()->preset_index = 0;
    apply_worldshader_preset();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const char* name = worldshader_setting_table[r.id].name;
        float v[3] = {0, 0, 0};
        // sscanf turns "1e40" into infinity in float, and slots left unparsed stay 0. 1e38 and
        // -1e7 are finite but beyond the 1e6 bound.
        ASSERT_GE(sscanf(r.text, "%f %f %f", &v[0], &v[1], &v[2]), 1);
        const WorldShader before = *get_world_shader();
        NamedColor colors[NUM_NAMED_COLORS + 1];
        memcpy(colors, color_table, sizeof colors);

        testing::internal::CaptureStderr();
        EXPECT_EQ(1, set_worldshader_setting(r.id, v[0], v[1], v[2], 0));
        std::string err = testing::internal::GetCapturedStderr();
        // Position 0 means the output begins with this message, and the line-feed count below
        // allows it only one line.
        EXPECT_EQ(0u, err.find(std::string("set_background : ") + name + " takes finite numbers")) << err;
        EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
        EXPECT_EQ(0, memcmp(&before, get_world_shader(), sizeof before));
        EXPECT_EQ(0, memcmp(colors, color_table, sizeof colors));

        // In a file the good lines round it still apply.
        write_file(std::string("fog_distance 30\n") + name + " " + r.text + "\nsky_blend_power 2\n");
        testing::internal::CaptureStderr();
        ASSERT_EQ(0, load_worldshader(path.c_str()));
        err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(path + " line 2: " + name + " takes finite numbers up to 1e+06, line ignored\n", err);
        EXPECT_EQ(30.0f, get_world_shader()->fog_distance);
        EXPECT_EQ(2.0f, get_world_shader()->sky_blend_power);
        WorldShader expected = before;
        expected.fog_distance = 30.0f;
        expected.sky_blend_power = 2.0f;
        // Rows for ids 5 and 15 refuse one of the two good lines' own settings, which the
        // comparison below leaves out anyway.
        if (r.id == 5 || r.id == 15)
            continue;
        // Expected values come from get_shader reading a copy that has only the two good lines
        // applied, so each id is compared in the form get_shader reports it.
        for (unsigned int id = 0; id < 16; id++)
            if (id != 5 && id != 15) {
                SCOPED_TRACE(id);
                WorldShader now = *get_world_shader();
                *get_world_shader() = expected;
                const std::vector<float> want = read_back(id);
                *get_world_shader() = now;
                expect_values(want, read_back(id), 0.0f);
            }
        EXPECT_EQ(0, memcmp(colors, color_table, sizeof colors));
    }
    // The largest usable number still goes through.
    EXPECT_EQ(0, set_background(5, 1.0e6f, 0, 0));
    EXPECT_EQ(1.0e6f, get_world_shader()->fog_distance);
}

// A line is read whole or not at all: 10 MB of one line is refused with one message, not read as
// forty thousand lines of 255 characters, and the lines after it are read.
TEST_F(WorldShaderFile, AnOverlongLineIsRefusedWhole)
{
    get_world_shader()->fog_distance = 46.0f;
    get_world_shader()->sky_on = true;
    get_world_shader()->sky_blend_power = 0.0f;
    std::string big = "sky_blend_power 1";
    // Each 255-character piece would start with a setting of its own.
    const std::string piece = "fog_distance inf" + std::string(255 - 16 - 1, ' ') + "\t";
    while (big.size() < 10u * 1024 * 1024)
        big += piece;
    // The settings on the lines before and after the long one must both apply.
    write_file("sky_on 0\n" + big + "\nsharp_shadow 1\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, load_worldshader(path.c_str()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(path + " line 2: longer than 255 characters, ignored\n", err);
    // None of the settings inside the long line took effect.
    EXPECT_EQ(46.0f, get_world_shader()->fog_distance);
    EXPECT_FALSE(get_world_shader()->sky_on);
    EXPECT_TRUE(get_world_shader()->sharp_shadow);
    EXPECT_EQ(0.0f, get_world_shader()->sky_blend_power);

    // The same line as the file's last, with no line end.
    write_file("sky_on 1\n" + big);
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, load_worldshader(path.c_str()));
    EXPECT_EQ(path + " line 2: longer than 255 characters, ignored\n", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(get_world_shader()->sky_on);
    EXPECT_EQ(46.0f, get_world_shader()->fog_distance);
}

TEST_F(WorldShaderFile, MissingFilesAreReported)
{
    WorldShader before = *get_world_shader();
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, load_worldshader("no-such-world-shader.inc"));
    EXPECT_EQ("Unable to open no-such-world-shader.inc\n", testing::internal::GetCapturedStderr());
    // A failed open leaves the record untouched.
    EXPECT_EQ(0, memcmp(&before, get_world_shader(), sizeof before));

    testing::internal::CaptureStderr();
    EXPECT_EQ(1, export_worldshader("no-such-folder/ws.inc"));
    // Export appends the system's error text to the path.
    EXPECT_EQ("Unable to open no-such-folder/ws.inc No such file or directory\n",
              testing::internal::GetCapturedStderr());
}

TEST(WorldShader, TheDefaultLightingModelUsesTheActiveSlots)
{
    const LightingModel* m = find_lighting_model("default");
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(&lighting_model_table[0], m);
    // The default model holds the addresses of active_programs' own slots, so it follows whichever
    // programs are active.
    EXPECT_EQ(&active_programs.diff, m->diff);
    EXPECT_EQ(&active_programs.difftex, m->difftex);
    EXPECT_EQ(&active_programs.difftex_bump, m->difftex_bump);
    // Names match exactly, case included.
    EXPECT_EQ(nullptr, find_lighting_model("Default"));
    EXPECT_EQ(nullptr, find_lighting_model(nullptr));
    // The table ends with a null-named row after "default".
    EXPECT_EQ(nullptr, lighting_model_table[1].name);
}

}  // namespace
