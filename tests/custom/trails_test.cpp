// The trails' emitters without GL: a trail follows a moving hand one quad per
// frame, fades within its life, adds nothing while the fighter stands still,
// and stops growing when its pool is full. Vertex dumps of the emitter.
#include "custom/trails.h"

#include <gtest/gtest.h>

#include <cmath>

#include <ode/ode.h>

#include "simulation/world.h"
#include "tests/support/fight_recorder.h"

namespace {

const int kRightArm = 1;  // fighter 0's trail "r_arm": right hand to right triceps

class Trails : public vk_test_support::LocalFightTest {
protected:
    void SetUp() override
    {
        LocalFightTest::SetUp();
        vk_test_support::start_local_fight(&rules);
        create_trails();
        e = trail_emitter(kRightArm);
        const float a[4] = {1.0f, 0.0f, 0.0f, 0.6f};
        const float b[4] = {1.0f, 0.0f, 0.0f, 0.15f};
        set_trail_colors(e, a, b);
        e->enabled = true;
        hand = player_get(0)->bodies[BODY_R_HAND];
        const dReal* p = dBodyGetPosition(hand);
        for (int k = 0; k < 3; k++)
            start[k] = p[k];
    }
    void TearDown() override
    {
        free_trails();
        LocalFightTest::TearDown();
    }
    // The hand moved `step` metres along y per frame, `frames` times, with an update after each.
    void swing(int frames, double step)
    {
        for (int f = 0; f < frames; f++) {
            const dReal* p = dBodyGetPosition(hand);
            dBodySetPosition(hand, p[0], p[1] + step, p[2]);
            update_trails();
        }
    }
    static void expect_at(const TrailVertex& v, const dReal* p)
    {
        EXPECT_FLOAT_EQ((float)p[0], v.x);
        EXPECT_FLOAT_EQ((float)p[1], v.y);
        EXPECT_FLOAT_EQ((float)p[2], v.z);
    }
    TrailEmitter* e = nullptr;
    dBodyID hand = nullptr;
    double start[3];
};

TEST_F(Trails, FollowsAMovingHandOneQuadPerFrame)
{
    update_trails();
    EXPECT_TRUE(e->started);
    EXPECT_EQ(0, e->live_count) << "the first update only records the positions";
    const dReal* triceps = dBodyGetPosition(player_get(0)->bodies[BODY_R_TRICEPS]);
    for (int f = 1; f <= 10; f++) {
        const double y_before = dBodyGetPosition(hand)[1];
        swing(1, 0.05);
        SCOPED_TRACE(f);
        ASSERT_EQ(f, e->live_count);
        // Segments are taken in ascending order, so the newest quad is the last one drawn.
        const TrailVertex* q = &e->vertices[4 * (f - 1)];
        expect_at(q[0], dBodyGetPosition(hand));
        expect_at(q[1], triceps);
        expect_at(q[2], triceps);
        EXPECT_FLOAT_EQ((float)y_before, q[3].y);
        EXPECT_NEAR(0.1f * f, q[0].u, 1e-4) << "u runs on by twice the hand's way";
        EXPECT_NEAR(q[0].u - 0.1f, q[3].u, 1e-5);
        EXPECT_FLOAT_EQ(1.0f, q[0].v);
        EXPECT_FLOAT_EQ(0.0f, q[1].v);
        // Point A starts at 0.6, point B at 0.15, and each loses 1/50 in the frame it was added.
        EXPECT_NEAR(0.58f, q[0].a, 1e-5);
        EXPECT_NEAR(0.13f, q[1].a, 1e-5);
        EXPECT_FLOAT_EQ(1.0f, q[0].r);
    }
    EXPECT_EQ(TRAIL_CAPACITY - 10, e->free_count);
}

TEST_F(Trails, StandingStillAddsNothingAndTheQuadsFadeWithinTheirLife)
{
    update_trails();
    swing(5, 0.05);
    ASSERT_EQ(5, e->live_count);
    // Moves under 1 cm a frame count as standing still.
    swing(3, 0.009);
    EXPECT_EQ(5, e->live_count);
    int frames = 0;
    while (e->live_count > 0 && frames < 100) {
        update_trails();
        frames++;
        // Alphas stop at 0: point B (0.15) is gone long before its quad expires.
        for (int i = 0; i < 4 * e->live_count; i++)
            ASSERT_GE(e->vertices[i].a, 0.0f);
        if (frames == 10 && e->live_count > 0) {
            EXPECT_FLOAT_EQ(0.0f, e->vertices[1].a);
        }
    }
    // The last quad came in the fifth moving frame and lives 50 updates counting that one.
    EXPECT_EQ(TRAIL_LIFE - 1 - 3, frames);
    EXPECT_EQ(TRAIL_CAPACITY, e->free_count);
}

TEST_F(Trails, TexturedTrailsFadeSlowlyAtFirst)
{
    int dummy = 0;
    e->texture = reinterpret_cast<Texture*>(&dummy);  // never dereferenced outside the renderer
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    set_trail_colors(e, white, white);
    update_trails();
    swing(1, 0.05);
    float a = 1.0f;
    for (int f = 1; f <= 30; f++) {
        SCOPED_TRACE(f);
        a = std::fmax(0.0f, a - 0.5f * (1.00001f - a));
        if (f > 1)
            update_trails();
        ASSERT_EQ(1, e->live_count);
        EXPECT_NEAR(a, e->vertices[0].a, 1e-5);
        if (f == 20) {
            EXPECT_GT(e->vertices[0].a, 0.9f);
        }
    }
    EXPECT_FLOAT_EQ(0.0f, e->vertices[0].a) << "gone after about 29 frames";
}

TEST_F(Trails, AFullPoolStopsGrowingButStillFades)
{
    e->life = 1000;
    update_trails();
    swing(TRAIL_CAPACITY + 20, 0.05);
    EXPECT_EQ(TRAIL_CAPACITY, e->live_count);
    EXPECT_EQ(0, e->free_count);
    const float p[3] = {0, 0, 0};
    EXPECT_EQ(1, add_trail_point(e, p, p, 1.0f));
    const float before = e->vertices[0].a;
    update_trails();
    EXPECT_LT(e->vertices[0].a, before);
}

TEST_F(Trails, ADisabledTrailOrAFighterOutOfTheGameAddsNothing)
{
    e->enabled = false;
    update_trails();
    swing(5, 0.05);
    EXPECT_EQ(0, e->live_count);
    EXPECT_FALSE(e->started);
    // Fighter 1 is in the game; with one fighter its trails stand still.
    TrailEmitter* other = trail_emitter(TRAILS_PER_FIGHTER + kRightArm);
    other->enabled = true;
    get_game_state()->num_players = 1;
    update_trails();
    EXPECT_FALSE(other->started);
}

TEST_F(Trails, ResetEmptiesTheTrailsAndTakesSegmentsInOrder)
{
    update_trails();
    swing(4, 0.05);
    e->visible = false;
    reset_trails();
    EXPECT_EQ(0, e->live_count);
    EXPECT_EQ(TRAIL_CAPACITY, e->free_count);
    EXPECT_FALSE(e->started);
    EXPECT_TRUE(e->visible);
    EXPECT_EQ(0, e->free_list[TRAIL_CAPACITY - 1]) << "segment 0 is on top";
    const float a[3] = {0, 0, 1}, b[3] = {0, 0, 0}, a2[3] = {0, 1, 1}, b2[3] = {0, 1, 0};
    EXPECT_EQ(0, add_trail_point(e, a, b, 1.0f));
    EXPECT_EQ(0, add_trail_point(e, a2, b2, 1.0f));
    EXPECT_EQ(TRAIL_LIFE, e->segments[0].life);
    EXPECT_EQ(0, e->segments[1].life);
}

TEST_F(Trails, ColoursCanBeSetReadAndPaintedOverTheQuads)
{
    update_trails();
    swing(3, 0.05);
    const float green[3] = {0.0f, 1.0f, 0.0f};
    set_trail_rgb(e, green);
    EXPECT_FLOAT_EQ(1.0f, e->vertices[4 * 2 + 3].g);
    EXPECT_FLOAT_EQ(0.0f, e->vertices[0].r);
    swing(1, 0.05);
    EXPECT_FLOAT_EQ(1.0f, e->vertices[0].r) << "the update rebuilds from the segments";
    const float a[4] = {0.1f, 0.2f, 0.3f, 0.4f}, b[4] = {0.5f, 0.6f, 0.7f, 0.8f};
    float ra[4], rb[4];
    set_trail_colors(e, a, b);
    get_trail_colors(e, ra, rb);
    EXPECT_EQ(0, memcmp(a, ra, sizeof a));
    EXPECT_EQ(0, memcmp(b, rb, sizeof b));
    EXPECT_EQ(nullptr, trail_emitter(NUM_TRAIL_EMITTERS));
    EXPECT_EQ(nullptr, trail_emitter(-1));
    EXPECT_EQ(1, add_trail_point(nullptr, a, b, 1.0f));
}

TEST(TrailsLifecycle, NothingHappensBeforeCreationAndTheShopCanMakeOne)
{
    free_trails();
    reset_trails();
    update_trails();
    EXPECT_FALSE(trail_emitter(0)->created);
    TrailEmitter* e = trail_emitter_create(2);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(TRAIL_LIFE, e->life);
    EXPECT_EQ(TRAIL_CAPACITY, e->free_count);
    free_trails();
}

}  // namespace
