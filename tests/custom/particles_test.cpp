// The particle kit: how many particles a source makes, which ones the killing
// actions take, damping, and the one error it throws.
#include "custom/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Every test starts from the same state: a context made with 42, one group of room 1000 at index 0
// made current, and TearDown frees it, so no test sees another's particles.
class Particles : public testing::Test {
protected:
    void SetUp() override
    {
        ctx = particle_context_create(42);
        ASSERT_NE(nullptr, ctx);
        // The first group made is expected at index 0, and its room of 1000 is the cap the source
        // rows below are cut to.
        const int g = particle_gen_group(ctx, 1000);
        ASSERT_EQ(0, g);
        ASSERT_EQ(0, particle_current_group(ctx, g));
    }
    void TearDown() override { particle_context_free(ctx); }

    // Positions of every particle of the current group.
    std::vector<pVec> positions() const
    {
        const int n = particle_group_count(ctx);
        std::vector<float> p(3 * (size_t)n);
        // Only positions are requested, three floats per particle; the return value must match the
        // count read just before, so a short copy fails here.
        EXPECT_EQ(n, particle_get_particles(ctx, n, p.data(), nullptr, nullptr));
        std::vector<pVec> out;
        for (int i = 0; i < n; i++)
            out.push_back({p[3 * i], p[3 * i + 1], p[3 * i + 2]});
        return out;
    }

    ParticleContext* ctx = nullptr;
};

TEST_F(Particles, SourceMakesRateTimesStepUpToTheGroupsRoom)
{
    // Expected counts trace as rate × dt: 30 × 1 = 30 and 40 × 0.25 = 10; zero, negative and NaN
    // rates make none, and 5000, 1e30 and infinity are cut to 1000.
    struct Row {
        float dt, rate;
        int expected;
    } rows[] = {
        {1.0f, 30.0f, 30},     {0.25f, 40.0f, 10},  {1.0f, 0.0f, 0},        {1.0f, -5.0f, 0},
        {1.0f, 5000.0f, 1000}, {1.0f, 1e30f, 1000}, {1.0f, INFINITY, 1000}, {1.0f, NAN, 0},
    };
    const PDPoint at({1.0f, 2.0f, 3.0f});
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "dt " << r.dt << " rate " << r.rate);
        // KillOld with young false removes particles whose age is at least the limit, as the ages
        // test below shows, so a limit of -1e30 takes all of them.
        particle_apply(ctx, PAKillOld{-1e30f, false});  // empties the group
        ASSERT_EQ(0, particle_group_count(ctx));
        particle_time_step(ctx, r.dt);
        particle_apply(ctx, PASource{r.rate, &at});
        EXPECT_EQ(r.expected, particle_group_count(ctx));
    }
    // A fraction of a particle per step comes out right on average.
    particle_apply(ctx, PAKillOld{-1e30f, false});
    particle_time_step(ctx, 1.0f);
    // At 0.5 per call, rounding down every time would give 0 and rounding up 400; only a split
    // averaging one half lands in the 200 ± 40 band.
    for (int i = 0; i < 400; i++)
        particle_apply(ctx, PASource{0.5f, &at});
    EXPECT_NEAR(200, particle_group_count(ctx), 40);
}

TEST_F(Particles, NewParticlesTakeTheSourceState)
{
    particle_source_size(ctx, PDPoint({0.2f, 0.3f, 0.4f}));
    particle_source_velocity(ctx, PDPoint({0.0f, 0.0f, 1.5f}));
    particle_source_color(ctx, PDPoint({0.1f, 0.5f, 0.9f}), 0.7f);
    particle_starting_age(ctx, 3.0f, 0.0f);
    const PDBox box({1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, -1.0f});  // corners in either order
    particle_apply(ctx, PASource{50.0f, &box});
    ASSERT_EQ(50, particle_group_count(ctx));
    float col[4 * 50], size[3 * 50];
    particle_get_particles(ctx, 50, nullptr, col, size);
    // Colours take four floats a particle, so 4 × 49 + 1 is the fiftieth particle's green and 4 ×
    // 49 + 3 its alpha; sizes take three, so size[2] is the first particle's z size.
    EXPECT_FLOAT_EQ(0.5f, col[4 * 49 + 1]);
    EXPECT_FLOAT_EQ(0.7f, col[4 * 49 + 3]);
    EXPECT_FLOAT_EQ(0.4f, size[2]);
    for (const pVec& p : positions())
        EXPECT_TRUE(box.within(p));
    // Moving: ages grow by dt, positions by velocity x dt.
    particle_time_step(ctx, 0.5f);
    const pVec before = positions()[0];
    particle_apply(ctx, PAMove{true, false});
    // Velocity z 1.5 times the step 0.5 gives the 0.75 climb.
    EXPECT_FLOAT_EQ(before.z + 0.75f, positions()[0].z);
    // Age 3 plus one move of 0.5 reaches 3.5, equal to the limit, which is enough to be killed.
    particle_apply(ctx, PAKillOld{3.5f, false});
    EXPECT_EQ(0, particle_group_count(ctx)) << "age 3 + 0.5 reached the limit";
}

TEST_F(Particles, KillOldTakesTheOldOrTheYoung)
{
    const PDPoint at({0.0f, 0.0f, 0.0f});
    // Rate 1 with the step never set in this test makes one particle a call, so the loop leaves
    // one particle of each age 0 to 9.
    for (int age = 0; age < 10; age++) {
        particle_starting_age(ctx, (float)age, 0.0f);
        particle_apply(ctx, PASource{1.0f, &at});
    }
    ASSERT_EQ(10, particle_group_count(ctx));
    particle_apply(ctx, PAKillOld{7.0f, false});
    EXPECT_EQ(7, particle_group_count(ctx)) << "ages 7, 8, 9 go";
    // With young true the rule turns round: ages below 2 go, here 0 and 1, leaving 5 of the 7.
    particle_apply(ctx, PAKillOld{2.0f, true});
    EXPECT_EQ(5, particle_group_count(ctx)) << "ages 0 and 1 go";
}

TEST_F(Particles, SinkAgainstAPlaneAndASphere)
{
    particle_time_step(ctx, 1.0f);
    const PDBox cube({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f});
    particle_apply(ctx, PASource{1000.0f, &cube});
    ASSERT_EQ(1000, particle_group_count(ctx));
    // Below the floor plane z = 0 (outside its front side) dies.
    const PDPlane floor({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f});
    // The normal (0, 0, 2) is not unit length; sink false kills what is not on the front side, so
    // about half of a uniform cube, 500 ± 80, should survive.
    particle_apply(ctx, PASink{false, &floor});
    const int above = particle_group_count(ctx);
    EXPECT_NEAR(500, above, 80);
    for (const pVec& p : positions())
        EXPECT_GE(p.z, 0.0f);
    // Inside a sphere of radius 0.5 round (0, 0, 0.5) dies.
    const PDSphere ball({0.0f, 0.0f, 0.5f}, 0.5f);
    // Sink true inverts the rule and kills what lies inside.
    particle_apply(ctx, PASink{true, &ball});
    EXPECT_LT(particle_group_count(ctx), above);
    for (const pVec& p : positions())
        EXPECT_FALSE(ball.within(p));
    // Keeping only what lies inside a box.
    const PDBox corner({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    particle_apply(ctx, PASink{false, &corner});
    for (const pVec& p : positions())
        EXPECT_TRUE(corner.within(p));
}

TEST_F(Particles, DampingSlowsOnlySpeedsInItsBand)
{
    const PDPoint at({0.0f, 0.0f, 0.0f});
    particle_source_velocity(ctx, PDPoint({2.0f, 0.0f, 0.0f}));
    particle_apply(ctx, PASource{1.0f, &at});
    particle_source_velocity(ctx, PDPoint({0.0f, 0.0f, 20.0f}));
    particle_apply(ctx, PASource{1.0f, &at});
    // Speed 2 lies in the band 0 to 10 and becomes 1.8, so one move ends at x = 1.8; speed 20 is
    // above the band and moves the full 20.
    particle_apply(ctx, PADamping{{0.9f, 0.9f, 0.9f}, 0.0f, 10.0f});
    particle_apply(ctx, PAMove{true, false});
    std::vector<pVec> p = positions();
    ASSERT_EQ(2u, p.size());
    EXPECT_FLOAT_EQ(1.8f, p[0].x);
    EXPECT_FLOAT_EQ(20.0f, p[1].z) << "faster than v_high: untouched";
    // Half a step loses half as much.
    particle_time_step(ctx, 0.5f);
    // Over half a step the factor becomes 1 − 0.1 × 0.5 = 0.95, the speed 1.8 × 0.95 = 1.71, and
    // the move adds 0.855 to x.
    particle_apply(ctx, PADamping{{0.9f, 0.9f, 0.9f}, 0.0f, 1e16f});
    particle_apply(ctx, PAMove{true, false});
    EXPECT_FLOAT_EQ(1.8f + 0.5f * 1.8f * 0.95f, positions()[0].x);
}

TEST_F(Particles, GravityOrbitAndDisplaceMoveParticles)
{
    const PDPoint at({1.0f, 0.0f, 0.0f});
    particle_apply(ctx, PASource{1.0f, &at});
    particle_apply(ctx, PAGravity{{0.0f, 0.0f, -1.0f}});
    // At distance 1 from the centre, the orbit pull of 1 and gravity's −1 in z each add one unit
    // of velocity, so one move takes (1, 0, 0) to (0, 0, −1).
    particle_apply(ctx, PAOrbitPoint{{0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 1e16f});
    particle_apply(ctx, PAMove{true, false});
    pVec p = positions()[0];
    EXPECT_FLOAT_EQ(-1.0f, p.z);
    EXPECT_FLOAT_EQ(0.0f, p.x) << "pulled by 1 towards the centre";
    const PDBox shift({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f});
    // A box whose corners coincide allows one displacement only, so z goes from −1 to −0.5 without
    // randomness.
    particle_apply(ctx, PARandomDisplace{&shift});
    EXPECT_FLOAT_EQ(-0.5f, positions()[0].z);
}

TEST_F(Particles, NegativeRadiusIsRefused)
{
    try {
        PDSphere bad({0.0f, 0.0f, 0.0f}, -5.0f);
        FAIL() << "a negative radius was taken";
    } catch (const PErrInvalidValue& e) {
        EXPECT_STREQ("Can't have negative radius.", e.what());
    }
    EXPECT_THROW(PDSphere({0.0f, 0.0f, 0.0f}, 1.0f, -0.1f), PErrInvalidValue);
    EXPECT_NO_THROW(PDSphere({0.0f, 0.0f, 0.0f}, 0.0f));
}

TEST_F(Particles, ContextsRefuseWhatTheyCannotHold)
{
    // Room 0 is refused with −1; making the nonexistent group 3 current returns 1, the failure
    // code.
    EXPECT_EQ(-1, particle_gen_group(ctx, 0));
    EXPECT_EQ(1, particle_current_group(ctx, 3));
    // Groups are handed out in order up to PARTICLE_GROUPS − 1; once every slot is taken the next
    // request gets −1.
    for (int i = 1; i < PARTICLE_GROUPS; i++)
        EXPECT_EQ(i, particle_gen_group(ctx, 5));
    EXPECT_EQ(-1, particle_gen_group(ctx, 5));
    EXPECT_EQ(0, particle_group_count(nullptr));
    // Actions on a context without a current group do nothing.
    ParticleContext* empty = particle_context_create(1);
    const PDPoint at({0.0f, 0.0f, 0.0f});
    particle_apply(empty, PASource{10.0f, &at});
    EXPECT_EQ(0, particle_group_count(empty));
    particle_context_free(empty);
}

}  // namespace
