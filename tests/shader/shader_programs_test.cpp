/*
 * Tests the shader program table and the selection of shader features, both without GL and on a
 * real driver. The selection tests fake link results by writing each row's linked flag and the
 * global its handle points to, then run compute_shader_features and report_shader_features. They
 * check the options, blood_level, ground_ao_level and active_programs that the selection leaves,
 * and the stderr text it prints. The GL tests compile every row through init_shader_programs. Each
 * fixture restores the globals it touched in TearDown, because the table, the options and
 * active_programs are shared by all tests.
 */
#include "render/gl.h"
#include "shader/shader_programs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/options.h"
#include "tests/support/gl_window.h"

namespace {

// The options the feature selection reads, all on.
const int kFeatureOptions[] = {OPT_SHADERS,    OPT_SOFTSHADOW,   OPT_FLUID,      OPT_BUMPMAPPING, OPT_AMBIENTOCCLUSION,
                               OPT_MOTIONBLUR, OPT_DEPTHOFFIELD, OPT_ANAGLYPHIC, OPT_RAYTRACING};

// Writes value into each of the nine options that feature selection reads; the tests use 1 to
// start from everything requested and 0 to clean up.
void set_feature_options(int value)
{
    for (int id : kFeatureOptions)
        option_get(id)->value = value;
}

// Pretends rows linked or not, without GL: row i's program is 1000 + i.
void fake_link(const std::set<int>& failing)
{
    // Rewrites every row, so failures set by a previous case never carry over; a failing row also
    // gets a zero program in its global, as a failed link leaves it.
    for (int i = 0; i < NUM_SHADER_PROGRAMS; i++) {
        ShaderProgram* row = &shader_program_table[i];
        row->linked = failing.count(i) ? 0 : 1;
        *row->handle = row->linked ? 1000u + (uint32_t)i : 0u;
    }
}

// Collects the indices of the rows that pick accepts, so a failing set can be named by feature
// bits instead of by row numbers.
std::set<int> rows_with(bool (*pick)(const ShaderProgram&))
{
    std::set<int> rows;
    for (int i = 0; i < NUM_SHADER_PROGRAMS; i++)
        if (pick(shader_program_table[i]))
            rows.insert(i);
    return rows;
}

// Returns only what the two calls print to stderr; report must run after compute because it
// reports the values compute just chose.
std::string select_features()
{
    testing::internal::CaptureStderr();
    compute_shader_features();
    report_shader_features();
    return testing::internal::GetCapturedStderr();
}

// Starts each selection test with every feature option on and blood_level at 0, so the levels the
// test checks come from this run.
class ShaderProgramsSelection : public testing::Test {
protected:
    void SetUp() override
    {
        set_feature_options(1);
        blood_level = 0;
    }
    // Clears link flags, program globals and active_programs, so no later test sees programs
    // chosen here.
    void TearDown() override
    {
        set_feature_options(0);
        fake_link({});
        for (int i = 0; i < NUM_SHADER_PROGRAMS; i++) {
            shader_program_table[i].linked = 0;
            *shader_program_table[i].handle = 0;
        }
        memset(&active_programs, 0, sizeof active_programs);
    }
};

// Checks a sample of rows by index; header is true where the row uses common_fragment_header.
TEST(ShaderPrograms, TableHasItsSixtyFourRowsInOrder)
{
    struct Row {
        int index;
        const char* name;
        int features;
        const char* prefix;
        bool header;
    } rows[] = {
        {0, "sh_diff", 1, "", false},
        {2, "sh_ground", 1, "", false},
        {11, "sh_staincopy", 1, "", false},
        {14, "sh_ground_ao12", 128, "", false},
        {24, "sh_difftex_tcgen_ao12", 384, "", false},
        {32, "sh_difftex_tcgen_ao12_bump", 896, "", false},
        {33, "sh_blood", 16, "", false},
        {34, "sh_blood_1", 8, "", false},
        {36, "sh_shadow_floor", 3, "", false},
        {40, "sh_bumpmap", 1024, "", false},
        {44, "sh_texture", 4096, "", false},
        {45, "sh_raytrace", 8192, "", true},
        {50, "sh_difftex_ao12_shiny", 0, "", true},
        {52, "sh_raytracespheres", 8192, "const int ocount = 1;", true},
        {57, "sh_raytracespheres", 8192, "const int ocount = 6;", true},
        {61, "sh_raytracecylinders", 8192, "const int ocount = 4;", true},
        {63, "sh_raytraceboxes", 8192, "const int ocount = 2;", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const ShaderProgram* p = &shader_program_table[r.index];
        EXPECT_STREQ(r.name, p->name);
        EXPECT_EQ(r.features, p->features);
        EXPECT_STREQ(r.prefix, p->prefix);
        EXPECT_EQ(r.header, p->header == common_fragment_header);
    }
    // The table holds one more entry than NUM_SHADER_PROGRAMS, and that last entry's name is null.
    EXPECT_EQ(nullptr, shader_program_table[NUM_SHADER_PROGRAMS].name);
    // Rows that share a fragment text share the pointer; every row has its own program global.
    EXPECT_EQ(shader_program_table[1].fragment_source, shader_program_table[21].fragment_source);
    EXPECT_EQ(shader_program_table[25].fragment_source, shader_program_table[29].fragment_source);
    // A set of handle pointers with 64 members shows that no two rows write the same program
    // global.
    std::set<uint32_t*> handles;
    for (int i = 0; i < NUM_SHADER_PROGRAMS; i++) {
        handles.insert(shader_program_table[i].handle);
        // The prefix must be able to come first.
        EXPECT_EQ(nullptr, strstr(shader_program_table[i].fragment_source, "#version"));
        EXPECT_EQ(nullptr, strstr(shader_program_table[i].vertex_source, "#version"));
    }
    EXPECT_EQ(64u, handles.size());
}

// With every row linked, each slot must hold the program of its best row, for example diff from
// row 17, so 1017.
TEST_F(ShaderProgramsSelection, EverythingLinkedSelectsTheBestPrograms)
{
    fake_link({});
    std::string messages = select_features();
    EXPECT_EQ(1, basic_programs_ok);
    EXPECT_EQ(16, blood_level);
    EXPECT_EQ(12, ground_ao_level);
    // The whole text is compared, so the order of the four messages is part of the contract.
    EXPECT_EQ("Ambient Occlusion + Bumpmapping supported (level 12 of 12)\n"
              "Motion blur -might- be supported! Attempting to init...\n"
              "Depth of field supported!\n"
              "Anaglyphic rendering supported!\n",
              messages);
    const ActivePrograms& a = active_programs;
    struct Slot {
        const char* name;
        uint32_t value;
        int row;
    } slots[] = {
        {"simp", a.simp, 5},
        {"simpd", a.simpd, 8},
        {"simptex", a.simptex, 6},
        {"simpdtex", a.simpdtex, 9},
        {"diff", a.diff, 17},
        {"difftex", a.difftex, 20},
        {"difftex_bump", a.difftex_bump, 28},
        {"difftex_tcgen", a.difftex_tcgen, 24},
        {"difftex_tcgen_bump", a.difftex_tcgen_bump, 32},
        {"ground", a.ground, 14},
        {"copy", a.copy, 3},
        {"ghost", a.ghost, 4},
        {"topsimptex", a.topsimptex, 7},
        {"stain", a.stain, 10},
        {"staincopy", a.staincopy, 11},
        {"shadow", a.shadow, 35},
        {"shadow_floor", a.shadow_floor, 36},
        {"blood", a.blood, 33},
        {"combine", a.combine, 37},
        {"smooth", a.smooth, 38},
        {"final", a.final, 39},
        {"depthfilter", a.depthfilter, 41},
        {"gaussian", a.gaussian, 42},
        {"anaglyph", a.anaglyph, 43},
        {"texture", a.texture, 44},
    };
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(1000u + (uint32_t)s.row, s.value);
    }
    // No option may be switched off when everything links.
    for (int id : kFeatureOptions)
        EXPECT_EQ(1, option_value(id)) << option_table[id].name;
}

// Each family of rows failing in turn switches off exactly its options, with its texts.
TEST_F(ShaderProgramsSelection, AFailingFamilySwitchesItsFeatureOff)
{
    // failing lists the rows made to fail, texts lists substrings that must appear, and off lists
    // the options that must end at 0.
    struct Case {
        const char* family;
        std::set<int> failing;
        int bump, ao;  // the two options going in
        std::vector<const char*> texts;
        std::vector<int> off;
    } cases[] = {
        {"basic",
         rows_with([](const ShaderProgram& p) { return (p.features & 1) != 0; }),
         1,
         1,
         {"Unable to support shaders at all. You might want to try updating your graphics driver if you have not "
          "done so.\n"},
         {OPT_SHADERS}},
        {"motion blur",
         rows_with([](const ShaderProgram& p) { return p.features == 4; }),
         1,
         1,
         {"Motion Blur not supported!\n"},
         {OPT_MOTIONBLUR}},
        {"both blood programs", {33, 34}, 1, 1, {}, {OPT_FLUID}},
        {"depth of field", {42}, 1, 1, {"Depth of field not supported!\n"}, {OPT_DEPTHOFFIELD}},
        {"anaglyph", {43}, 1, 1, {"Anaglyphic rendering not supported!\n"}, {OPT_ANAGLYPHIC}},
        {"ray tracing", {60}, 1, 1, {}, {OPT_RAYTRACING}},
        {"bump mapping alone", {29}, 1, 0, {"Bumpmapping not supported\n"}, {OPT_BUMPMAPPING}},
        {"ambient occlusion alone",
         {22, 23, 24},
         0,
         1,
         {"Ambient Occlusion not supported (level 0 of 12)\n"},
         {OPT_AMBIENTOCCLUSION}},
        {"both together",
         {30, 31, 32},
         1,
         1,
         {"Ambient Occlusion + Bumpmapping (together) not supported (level 0 of 12) - try enabling 1 by 1\n"},
         {OPT_BUMPMAPPING, OPT_AMBIENTOCCLUSION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        // Options are restored before each case because the previous case switched some off.
        set_feature_options(1);
        option_get(OPT_BUMPMAPPING)->value = c.bump;
        option_get(OPT_AMBIENTOCCLUSION)->value = c.ao;
        fake_link(c.failing);
        std::string messages = select_features();
        for (const char* text : c.texts)
            EXPECT_NE(std::string::npos, messages.find(text)) << messages;
        std::set<int> off(c.off.begin(), c.off.end());
        for (int id : kFeatureOptions) {
            // An option the case started at 0 must stay 0; for "bump mapping alone", bump becomes
            // 0, ao stays 0 and the other seven stay 1.
            bool was_on = !(id == OPT_BUMPMAPPING && !c.bump) && !(id == OPT_AMBIENTOCCLUSION && !c.ao);
            EXPECT_EQ(was_on && !off.count(id) ? 1 : 0, option_value(id)) << option_table[id].name;
        }
    }
}

TEST_F(ShaderProgramsSelection, EdgeCasesOfTheChoice)
{
    // Only the three ground AO rows fail: the plain ground program, no occluders.
    fake_link({12, 13, 14});
    select_features();
    // 1002 is row 2, sh_ground, a basic row with no AO bits.
    EXPECT_EQ(1002u, active_programs.ground);
    EXPECT_EQ(0, ground_ao_level);

    // With both on, the bump message alone is never printed.
    set_feature_options(1);
    fake_link({});
    // The combined message ends in "(level 12 of 12)", so this text does not occur in it.
    EXPECT_EQ(std::string::npos, select_features().find("Bumpmapping supported\n"));

    // Ambient occlusion alone: only the tcgen rows decide the level.
    set_feature_options(1);
    option_get(OPT_BUMPMAPPING)->value = 0;
    fake_link({23, 24});
    // With rows 23 and 24 failing, the level drops to 4.
    EXPECT_NE(std::string::npos, select_features().find("Ambient Occlusion supported (level 4 of 12)\n"));
    // diff and difftex follow that level to rows 15 and 18, even though row 17 linked.
    EXPECT_EQ(1015u, active_programs.diff);
    EXPECT_EQ(1018u, active_programs.difftex);
    EXPECT_EQ(1022u, active_programs.difftex_tcgen);

    // Only the simple blood program: the one-drop variant.
    set_feature_options(1);
    // Row 33 fails, so blood falls back to row 34 (features 8) and blood_level becomes 8.
    fake_link({33});
    select_features();
    EXPECT_EQ(8, blood_level);
    EXPECT_EQ(1034u, active_programs.blood);

    // Options that are off are neither tested nor reported.
    set_feature_options(0);
    option_get(OPT_SHADERS)->value = 1;
    // Every row without bit 1 fails, yet nothing is printed, because only the options still on are
    // checked.
    fake_link(rows_with([](const ShaderProgram& p) { return (p.features & 1) == 0; }));
    EXPECT_EQ("", select_features());
}

// The real driver: every row compiles and links.
class ShaderProgramsGl : public testing::Test {
protected:
    static void SetUpTestSuite() { window = gl_test_window_open(64, 64); }
    static void TearDownTestSuite()
    {
        // Closes the window only if it was opened.
        if (window == 0)
            gl_test_window_close();
    }
    void SetUp() override
    {
        ASSERT_EQ(0, window) << "needs a display (run under xvfb-run)";
        set_feature_options(1);
    }
    void TearDown() override
    {
        // Removes the refusal hook and frees every program, so the next test starts from an empty
        // table.
        set_shader_row_refusal(nullptr);
        delete_shader_programs();
        set_feature_options(0);
    }
    static inline int window = 1;
};

// Stdout carries the compile logs and stderr the feature messages; only the logs are inspected
// here.
TEST_F(ShaderProgramsGl, EveryRowLinksAndIsDeletedWhole)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int result = init_shader_programs();
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, result);
    EXPECT_EQ(std::string::npos, out.find("failed:")) << out;
    std::vector<GLuint> programs, shaders;
    // The program and shader ids are copied out before deletion, because deletion clears the
    // globals that hold them.
    for (int i = 0; i < NUM_SHADER_PROGRAMS; i++) {
        const ShaderProgram* row = &shader_program_table[i];
        EXPECT_EQ(1, row->linked) << i << " " << row->name << "\n" << out;
        EXPECT_TRUE(glIsProgram(*row->handle)) << row->name;
        programs.push_back(*row->handle);
        shaders.push_back(row->vertex_shader);
        shaders.push_back(row->fragment_shader);
    }
    for (int id : kFeatureOptions)
        EXPECT_EQ(1, option_value(id)) << option_table[id].name;
    delete_shader_programs();
    for (GLuint p : programs)
        EXPECT_FALSE(glIsProgram(p));
    for (GLuint s : shaders)
        EXPECT_FALSE(glIsShader(s));
    // Deletion also resets the active slots, shown here by diff.
    EXPECT_EQ(0u, active_programs.diff);
}

TEST_F(ShaderProgramsGl, ABrokenProgramIsReportedAndLeavesNothing)
{
    uint32_t vs = 0, fs = 0;
    testing::internal::CaptureStdout();
    // The arguments are the vertex text, an optional header, the fragment text, the name, the
    // prefix and two outputs for the shader ids.
    uint32_t id =
        compile_shader_program("void main()\n{\n  gl_Position = ftransform();\n}\n", nullptr,
                               "void main()\n{\n  gl_FragColor = undeclared;\n}\n", "sh_broken", "", &vs, &fs);
    std::string out = testing::internal::GetCapturedStdout();
    // A failed compile returns 0 and leaves both outputs at 0, so the caller has nothing to free.
    EXPECT_EQ(0u, id);
    EXPECT_EQ(0u, vs);
    EXPECT_EQ(0u, fs);
    // Position 0 means the name line is the first thing printed.
    EXPECT_EQ(0u, out.find("fragment program: sh_broken\n")) << out;
    EXPECT_NE(std::string::npos, out.find("failed:\n")) << out;

    // The prefix comes first, before the header and the source.
    id = compile_shader_program("void main()\n{\n  gl_Position = ftransform();\n}\n",
                                "\nfloat twice(float v)\n{\n"
                                "  return v * 2.0;\n}\n",
                                "void main()\n{\n  gl_FragColor = vec4(twice(float(ocount)));\n}\n", "sh_prefixed",
                                "const int ocount = 3;", &vs, &fs);
    // It links only if the prefix defining ocount and the header defining twice both come before
    // main.
    EXPECT_TRUE(glIsProgram(id));
    // The test frees the objects it got back itself, detaching each shader before deleting it.
    glDetachShader(id, vs);
    glDetachShader(id, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(id);
}

TEST_F(ShaderProgramsGl, AFailingBasicRowStopsTheRenderer)
{
    // The hook refuses row 4, a basic row, which must make the whole init fail.
    set_shader_row_refusal([](int row) { return row == 4; });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int result = init_shader_programs();
    testing::internal::GetCapturedStdout();
    std::string messages = testing::internal::GetCapturedStderr();
    // Init returns 1, the refused row keeps a zero program, and OPT_SHADERS is switched off.
    EXPECT_EQ(1, result);
    EXPECT_EQ(0, shader_program_table[4].linked);
    EXPECT_EQ(0u, *shader_program_table[4].handle);
    EXPECT_EQ(0, option_value(OPT_SHADERS));
    EXPECT_NE(std::string::npos, messages.find("Unable to support shaders at all."));
    // The refused row's objects are gone; the next init can fill its global again.
    set_shader_row_refusal(nullptr);
    delete_shader_programs();
    // OPT_SHADERS has to be turned back on, because the failed init switched it off.
    option_get(OPT_SHADERS)->value = 1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, init_shader_programs());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    // Row 4's global holds a live program again after the second init.
    EXPECT_TRUE(glIsProgram(*shader_program_table[4].handle));
}

}  // namespace
