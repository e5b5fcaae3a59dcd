// The occluder spheres a queued record is shaded with: which spheres, in what
// order (ties as the heap leaves them), the spheres a record sits inside, and
// the twelve uniforms as a linked program holds them afterwards.
#include "tests/shader/shader_suite.h"

#include <cstring>
#include <string>
#include <vector>

#include "shader/queued_passes.h"
#include "shader/shader_programs.h"

namespace {

using Occluders = shader_test::ShaderSuite;

// kOrigin serves both as the record's position and, in one row, as a zero light direction; kUp is
// the light direction everywhere else.
const float kOrigin[3] = {0, 0, 0};
const float kUp[3] = {0, 0, 1};

// Row is one case of the table below: the list handed to choose_occluders, the light direction,
// and the indices of the spheres expected in out, in output order; its size is the expected count.
struct Row {
    const char* name;
    std::vector<ShadowSphere> spheres;
    const float* light;
    std::vector<int> chosen;  // indices into spheres, in uniform order
};

TEST_F(Occluders, ChoiceOrderTiesAndSpheresTheRecordSitsIn)
{
    // All four spheres have radius 0.1 and lie at distance 1 from the record. Only above lies
    // along kUp, so east, west and north are tied, and the row order alone decides among them.
    const ShadowSphere east{1, 0, 0, 0.1f}, west{-1, 0, 0, 0.1f}, north{0, 1, 0, 0.1f}, above{0, 0, 1, 0.1f};
    // The last three rows fix the skip rule with a radius-1 sphere: a centre 0.19 from the record
    // is dropped, 0.2 is kept, and a centre on the record itself is dropped.
    const Row rows[] = {
        {"empty list", {}, kUp, {}},
        {"two equal scores keep list order", {east, west}, kUp, {0, 1}},
        {"the same two the other way round", {west, east}, kUp, {0, 1}},
        // A, B, C equal: A is taken, C moves to the root and stays there against B.
        {"three equal scores as the heap leaves them", {east, west, north}, kUp, {0, 2, 1}},
        {"towards the light first", {east, above}, kUp, {1, 0}},
        {"no light direction: distance and size only", {above, east}, kOrigin, {0, 1}},
        {"a small far sphere before a big near one", {{1, 0, 0, 0.2f}, {1.5f, 0, 0, 0.1f}}, kUp, {1, 0}},
        {"centre within 0.2 r: skipped", {{0.19f, 0, 0, 1}, east}, kUp, {1}},
        {"centre at exactly 0.2 r: kept", {{0.2f, 0, 0, 1}}, kUp, {0}},
        {"the record's own sphere: skipped", {{0, 0, 0, 0.3f}}, kUp, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShadowSphere out[OCCLUDERS_PER_RECORD];
        // The record sits at the origin for every row. The return value is the number of spheres
        // written to out, never more than OCCLUDERS_PER_RECORD.
        const int n = choose_occluders(row.spheres.data(), (int)row.spheres.size(), kOrigin, row.light, out);
        // A wrong count ends the whole test here, so later rows are not run and out is never read
        // past what was written.
        ASSERT_EQ((int)row.chosen.size(), n);
        for (int k = 0; k < n; k++) {
            SCOPED_TRACE("uniform " + std::to_string(k));
            // memcmp compares every byte, so out must hold an exact copy of the listed sphere, not
            // one close to it.
            EXPECT_EQ(0, memcmp(&row.spheres[row.chosen[k]], &out[k], sizeof out[k]));
        }
    }
}

TEST_F(Occluders, ThirteenSpheresGiveTheTwelveLowestScoresLowestFirst)
{
    // Listed farthest first: the order of the uniforms is the scores', not the list's.
    std::vector<ShadowSphere> spheres;
    // List index 0 holds x 13 and index 12 holds x 1, so the expected order is the reverse of the
    // list, and the sphere at x 13 is the one left out.
    for (int k = 13; k >= 1; k--)
        spheres.push_back({(float)k, 0, 0, 0.1f});
    ShadowSphere out[OCCLUDERS_PER_RECORD];
    // Thirteen are offered but the count stops at OCCLUDERS_PER_RECORD.
    ASSERT_EQ(OCCLUDERS_PER_RECORD, choose_occluders(spheres.data(), 13, kOrigin, kUp, out));
    for (int k = 0; k < OCCLUDERS_PER_RECORD; k++)
        EXPECT_EQ((float)(k + 1), out[k].x) << "uniform " << k;
}

TEST_F(Occluders, ReadsNoMoreSpheresThanTheListHolds)
{
    // Exactly the list's capacity on the heap: AddressSanitizer stops a read past it.
    std::vector<ShadowSphere> spheres(SHADOW_SPHERES_MAX, ShadowSphere{2, 0, 0, 0.1f});
    // Every sphere sits at x 2 except the last, at x 1. It can only lead the output if the last
    // slot of the allocation is read.
    spheres.back() = {1, 0, 0, 0.1f};
    spheres.shrink_to_fit();
    ShadowSphere out[OCCLUDERS_PER_RECORD];
    // The count passed is 88 beyond the list, so the expected result depends on the function
    // capping reads at SHADOW_SPHERES_MAX.
    ASSERT_EQ(OCCLUDERS_PER_RECORD, choose_occluders(spheres.data(), SHADOW_SPHERES_MAX + 88, kOrigin, kUp, out));
    EXPECT_EQ(1.0f, out[0].x) << "the nearest sphere, the list's last, leads";
}

// The linked program with all twelve occluder uniforms, or 0.
uint32_t occluder_program()
{
    // Walks the table up to the entry with a null name. A program that is present but not linked
    // also yields 0.
    for (const ShaderProgram* p = shader_program_table; p->name; p++)
        if (strcmp(p->name, "sh_diff_ao12") == 0)
            return p->linked ? *p->handle : 0;
    return 0;
}

void read_uniforms(uint32_t program, float out[OCCLUDERS_PER_RECORD][4])
{
    // The array order is the uniform order, so out[k] is the k-th occluder uniform.
    const char* const names[] = {"occa", "occb", "occc", "occd", "occe", "occf",
                                 "occg", "occh", "occi", "occj", "occk", "occl"};
    for (int k = 0; k < OCCLUDERS_PER_RECORD; k++)
        glGetUniformfv(program, glGetUniformLocation(program, names[k]), out[k]);
}

TEST_F(Occluders, UniformsCarryTheChoiceAndZerosPastIt)
{
    const uint32_t program = occluder_program();
    ASSERT_NE(0u, program) << "sh_diff_ao12 did not link";
    // ambient_light_dir is shared world-shader state, so it is saved here and written back at the
    // end for later tests.
    float* light = get_world_shader()->ambient_light_dir;
    const float saved_light[3] = {light[0], light[1], light[2]};
    // The sphere offsets from the record, (k, 0, 0), are at right angles to (0, 1, 1), so only
    // distance orders them.
    light[0] = 0, light[1] = 1, light[2] = 1;
    DrawnObject record{};
    // The value-initialised record sits at (0, 0, 1), level with every sphere centre.
    record.position[2] = 1.0f;
    struct Case {
        const char* name;
        int spheres;
    };
    for (const Case& c : {Case{"empty list", 0}, Case{"three spheres", 3}, Case{"thirteen spheres", 13}}) {
        SCOPED_TRACE(c.name);
        // Each case starts a new frame. The assert below checks that the shadow list then holds
        // exactly this case's spheres.
        r->draw_scene();
        for (int k = c.spheres; k >= 1; k--) {
            const float centre[3] = {(float)k, 0, 1};
            r->draw_sphere(centre, nullptr, nullptr, identity_rotation, 0.1f, PASS_SHADOW, nullptr, nullptr, 0);
        }
        ASSERT_EQ(c.spheres, r->shadow_sphere_end - r->shadow_spheres);
        glUseProgram(program);
        const char* const names[] = {"occa", "occb", "occc", "occd", "occe", "occf",
                                     "occg", "occh", "occi", "occj", "occk", "occl"};
        for (const char* name : names)
            glUniform4f(glGetUniformLocation(program, name), 9, 9, 9, 9);
        set_occluder_uniforms(r, &record, program);
        float u[OCCLUDERS_PER_RECORD][4];
        read_uniforms(program, u);
        glUseProgram(0);
        for (int k = 0; k < OCCLUDERS_PER_RECORD; k++) {
            SCOPED_TRACE("uniform " + std::to_string(k));
            if (k < c.spheres) {
                // The uniform holds x, y, z and radius. x is k + 1 because the nearest spheres
                // come first; y is not checked, z is the row height 1, and the radius is compared
                // with EXPECT_FLOAT_EQ.
                EXPECT_EQ((float)(k + 1), u[k][0]);
                EXPECT_EQ(1.0f, u[k][2]);
                EXPECT_FLOAT_EQ(0.1f, u[k][3]);
            } else {
                // Slots past the chosen count must be all zeros, not the 9s left from before.
                for (float v : u[k])
                    EXPECT_EQ(0.0f, v);
            }
        }
        EXPECT_EQ(GL_NO_ERROR, glGetError());
    }
    memcpy(light, saved_light, sizeof saved_light);
}

}  // namespace
