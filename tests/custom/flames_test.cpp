// The flame steps on the particle kit without GL: where a slot emits, the
// floor sink, the shared jitter, what an emission pass runs, and hostile
// FLAME records from peers run for 100 frames without escaping anything.
#include "custom/flames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <ode/ode.h>

#include "custom/custom_lines.h"
#include "simulation/world.h"
#include "tests/support/fight_recorder.h"
#include "tests/support/hostile_flame.h"

namespace {

// A flame with the table's defaults, then the given (parameter, number) pairs.
FlameParams make_flame(std::initializer_list<std::pair<int, float>> set)
{
    FlameParams f{};
    for (int k = 0; k < FLAME_PARAMS; k++)
        set_flame_param(&f, k, flame_param_table[k].default_value);
    for (const auto& kv : set)
        set_flame_param(&f, kv.first, kv.second);
    return f;
}

std::vector<float> particle_positions(const ParticleContext* ctx)
{
    const int n = particle_group_count(ctx);
    std::vector<float> p(3 * (size_t)n);
    particle_get_particles(ctx, n, p.data(), nullptr, nullptr);
    return p;
}

class Flames : public vk_test_support::LocalFightTest {
protected:
    void SetUp() override
    {
        LocalFightTest::SetUp();
        vk_test_support::start_local_fight(&rules);
        ASSERT_EQ(0, create_flame_contexts());
        srand48(7);
        fighter = player_get(0);
    }
    void TearDown() override
    {
        free_flame_contexts();
        LocalFightTest::TearDown();
    }
    // A body part whose collision geometry has class cls, or -1.
    int part_of_class(int cls) const
    {
        for (int b = 0; b < NUM_BODIES; b++)
            if (fighter->body_geoms[b] && dGeomGetClass(fighter->body_geoms[b]) == cls)
                return b;
        return -1;
    }
    Player* fighter = nullptr;
};

TEST_F(Flames, ASlotEmitsFromItsBodyPartsShape)
{
    const int sphere = part_of_class(dSphereClass);
    const int box = part_of_class(dBoxClass);
    const int capsule = part_of_class(dCapsuleClass);
    ASSERT_GE(sphere, 0);
    ASSERT_GE(box, 0);
    struct Row {
        int part;
        float emit_scale;
    } rows[] = {{sphere, 0}, {sphere, 100}, {box, 0}, {capsule, 0}};
    for (const Row& r : rows) {
        if (r.part < 0)
            continue;
        SCOPED_TRACE(testing::Message() << "body part " << r.part << " emit_scale " << r.emit_scale);
        free_flame_contexts();
        ASSERT_EQ(0, create_flame_contexts());
        // No velocity, no displacement: the particles stay where they were made.
        FlameParams f = make_flame({{0, (float)r.part}, {20, 100}, {17, 50}, {33, 0}, {4, 0}});
        draw_flame_random();
        EXPECT_EQ(1, run_flame_slot(fighter, &f, flame_contexts[0]));
        ASSERT_EQ(30, particle_group_count(flame_contexts[0]));
        const dReal* c = dBodyGetPosition(fighter->bodies[r.part]);
        dGeomID g = fighter->body_geoms[r.part];
        const std::vector<float> p = particle_positions(flame_contexts[0]);
        for (size_t i = 0; i < p.size(); i += 3) {
            const double d[3] = {p[i] - c[0], p[i + 1] - c[1], p[i + 2] - c[2]};
            if (dGeomGetClass(g) == dSphereClass) {
                const double radius = dGeomSphereGetRadius(g) * (r.emit_scale == 0 ? 1.0 : 2.0);
                EXPECT_LE(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), radius + 1e-4);
            } else if (dGeomGetClass(g) == dBoxClass) {
                dVector3 sides;
                dGeomBoxGetLengths(g, sides);
                for (int k = 0; k < 3; k++)
                    EXPECT_LE(std::fabs(d[k]), sides[k] * 0.5 + 1e-4);
            } else {
                for (int k = 0; k < 3; k++)
                    EXPECT_NEAR(0.0, d[k], 1e-5) << "a capsule emits from its centre";
            }
        }
    }
}

TEST_F(Flames, WithSinkOnNoParticleLiesBelowTheFloor)
{
    // Falling fast from a foot close to the floor, for 100 frames. The sink comes before the move
    // in a slot's steps, so each frame is looked at once the next frame's sink has run: the same
    // slot with time step 0 makes nothing and moves nothing.
    for (int sink : {1, 0}) {
        SCOPED_TRACE(sink);
        free_flame_contexts();
        ASSERT_EQ(0, create_flame_contexts());
        FlameParams f = make_flame({{0, BODY_R_FOOT}, {4, (float)sink}, {20, 100}, {17, 100}, {33, -40}, {2, 100}});
        FlameParams still = f;
        set_flame_param(&still, 1, 0);
        float lowest = 1e9f;
        int most = 0;
        for (int frame = 0; frame < 100; frame++) {
            draw_flame_random();
            run_flame_slot(fighter, &f, flame_contexts[0]);
            run_flame_slot(fighter, &still, flame_contexts[0]);
            most = std::max(most, particle_group_count(flame_contexts[0]));
            const std::vector<float> p = particle_positions(flame_contexts[0]);
            for (size_t i = 2; i < p.size(); i += 3)
                lowest = std::fmin(lowest, p[i]);
        }
        EXPECT_GT(most, 50) << "the flame burns";
        if (sink)
            EXPECT_GE(lowest, 0.0f);
        else
            EXPECT_LT(lowest, 0.0f) << "without the sink they fall through";
    }
}

TEST_F(Flames, JitterCarriesTheBaseOnTheFirstComponentOnly)
{
    flame_random[0] = 0.5f;
    flame_random[1] = -1.0f;
    flame_random[2] = 0.25f;
    float v[3];
    jitter_vector(20.0f / 255.0f, 0.4f, 0.0f, 1.0f, v);
    EXPECT_FLOAT_EQ(20.0f / 255.0f + 0.2f, v[0]);
    EXPECT_FLOAT_EQ(0.0f, v[1]) << "clamped at lo";
    EXPECT_FLOAT_EQ(0.1f, v[2]);
    jitter_vector(0.9f, 0.4f, 0.0f, 1.0f, v);
    EXPECT_FLOAT_EQ(1.0f, v[0]) << "clamped at hi";
    srand48(3);
    draw_flame_random();
    for (float r : flame_random) {
        EXPECT_GE(r, -1.0f);
        EXPECT_LT(r, 1.0f);
    }
}

TEST_F(Flames, AnEmissionPassRunsTheReadyFightersSlotsOnly)
{
    // Defaults: "emit_amount" 0, so nothing runs.
    for (int s = 0; s < FLAME_LINES; s++)
        fighter->customs.flames[s] = make_flame({});
    const bool both[2] = {true, true};
    emit_flame_pass(both);
    EXPECT_FALSE(flames_active);

    fighter->customs.flames[2] = make_flame({{20, 50}});
    const bool none[2] = {false, true};
    emit_flame_pass(none);
    EXPECT_FALSE(flames_active) << "fighter 0's texture is missing";
    emit_flame_pass(both);
    EXPECT_TRUE(flames_active);
    EXPECT_GT(particle_group_count(flame_contexts[2]), 0);
    EXPECT_EQ(0, particle_group_count(flame_contexts[FLAME_LINES + 2]));

    // Fighter 0 not ready any more (option "zuli" off): its particles stay frozen.
    const int frozen = particle_group_count(flame_contexts[2]);
    emit_flame_pass(none);
    EXPECT_FALSE(flames_active);
    EXPECT_EQ(frozen, particle_group_count(flame_contexts[2]));
}

TEST_F(Flames, ANegativeRadiusCountsAsNone)
{
    const int sphere = part_of_class(dSphereClass);
    ASSERT_GE(sphere, 0);
    // emit_scale -300 makes the sphere's radius negative; sink_body with radius -5 as well.
    FlameParams f = make_flame(
        {{0, (float)sphere}, {19, -300}, {20, 100}, {17, 50}, {49, 1}, {50, (float)sphere}, {51, -5}, {33, 0}, {4, 0}});
    testing::internal::CaptureStderr();
    draw_flame_random();
    EXPECT_EQ(1, run_flame_slot(fighter, &f, flame_contexts[0]));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    // All made at the centre; a sink of radius 0 takes those lying exactly there.
    const dReal* c = dBodyGetPosition(fighter->bodies[sphere]);
    const std::vector<float> p = particle_positions(flame_contexts[0]);
    for (size_t i = 0; i < p.size(); i += 3)
        EXPECT_NEAR(c[2], p[i + 2], 1e-4);
}

TEST_F(Flames, HostileFlameLinesRunAHundredFrames)
{
    ASSERT_TRUE(vk_test_support::give_hostile_flames(&fighter->customs, &player_get(1)->customs));
    ASSERT_EQ(99, fighter->customs.flames[0].raw[0]);
    const bool both[2] = {true, true};
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 100; frame++)
        emit_flame_pass(both);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(flames_active);
    EXPECT_EQ(0, particle_group_count(flame_contexts[0])) << "body part 99 emits nothing";
    EXPECT_GT(particle_group_count(flame_contexts[1]), 0);
    EXPECT_LE(particle_group_count(flame_contexts[1]), FLAME_GROUP_SIZE);
    // Quads for a full group fit the buffer.
    ASSERT_EQ(0, reserve_flame_quads(FLAME_GROUP_SIZE * 2));
    EXPECT_EQ(FLAME_GROUP_SIZE * FLAME_PARTICLE_VERTICES, flame_quad_capacity);
}

TEST(FlameQuads, SixVerticesPerParticleFacingTheCamera)
{
    const float pos[3] = {1.0f, 2.0f, 3.0f};
    const float col[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    const float size[3] = {0.5f, 9.0f, 9.0f};
    const float right[3] = {1, 0, 0}, up[3] = {0, 0, 1};
    const float tint[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float out[2][FLAME_PARTICLE_VERTICES * FLAME_VERTEX_FLOATS];
    fill_flame_quads(out[0], 1, pos, col, size, right, up, tint, false);
    fill_flame_quads(out[1], 1, pos, col, size, right, up, tint, true);
    // A = -right - up, B = right - up; corners p+sA, p+sB, p-sA, p-sA, p-sB, p+sA.
    const float want[6][5] = {{0.5f, 2, 2.5f, 0, 0}, {1.5f, 2, 2.5f, 1, 0}, {1.5f, 2, 3.5f, 1, 1},
                              {1.5f, 2, 3.5f, 1, 1}, {0.5f, 2, 3.5f, 0, 1}, {0.5f, 2, 2.5f, 0, 0}};
    for (int v = 0; v < 6; v++) {
        SCOPED_TRACE(v);
        const float* o = out[0] + v * FLAME_VERTEX_FLOATS;
        for (int k = 0; k < 5; k++)
            EXPECT_FLOAT_EQ(want[v][k], o[k]);
        EXPECT_FLOAT_EQ(0.25f, o[6]);
        EXPECT_FLOAT_EQ(0.5f, o[8]);
        const float* m = out[1] + v * FLAME_VERTEX_FLOATS;
        EXPECT_FLOAT_EQ(-3.0f + (want[v][2] - 3.0f), m[2]) << "mirrored: -p.z plus the same offset";
        EXPECT_FLOAT_EQ(want[v][0], m[0]);
    }
}

}  // namespace
