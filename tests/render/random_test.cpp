/*
 * Checks the float generator declared in render/random.h through three calls: ranmar_init seeds a
 * RanmarState from two integers, ranmar_init_default seeds it with fixed values, and ranmar_next
 * returns one float and advances the state. The tests compare whole states field by field, match
 * draws against fixed expected values, check the range and 24-bit grid of the outputs, and follow
 * how the two lag indices step down and wrap.
 */
#include "render/random.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Compares the table from u[1] through u[97], the same 1-based range the default-seed test walks,
// plus every scalar field; u[0] takes no part in the comparison.
bool same_state(const RanmarState& a, const RanmarState& b)
{
    return memcmp(a.u + 1, b.u + 1, 97 * sizeof(float)) == 0 && a.c == b.c && a.cd == b.cd && a.cm == b.cm &&
           a.i97 == b.i97 && a.j97 == b.j97;
}

TEST(Ranmar, ClassicCheckSequence)
{
    RanmarState s;
    ranmar_init(&s, 1802, 9373);
    for (int i = 0; i < 20000; i++)
        ranmar_next(&s);
    // These are draws 20001 to 20006 after seeding with 1802 and 9373, each scaled by 2^24 to a
    // whole number; the first, 6533892, stands for 6533892 / 16777216, about 0.3895.
    const double want[6] = {6533892.0, 14220222.0, 7275067.0, 6172232.0, 8354498.0, 10633180.0};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        // Every value is a multiple of 2^-24, so the float result is exact.
        EXPECT_EQ(want[i], (double)ranmar_next(&s) * 4096.0 * 4096.0);
    }
}

TEST(Ranmar, OutOfRangeSeedsFallBackTo1231And7354)
{
    RanmarState fallback;
    ranmar_init(&fallback, 1231, 7354);
    struct Row {
        int ij, kl;
    } rows[] = {{31329, 0}, {-1, 0}, {0, -1}, {0, 30082}, {100000, 100000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.ij << " " << r.kl);
        RanmarState s;
        ranmar_init(&s, r.ij, r.kl);
        EXPECT_TRUE(same_state(fallback, s));
        RanmarState f = fallback;
        // Equal states are also checked to give equal sequences over 200 draws.
        for (int i = 0; i < 200; i++)
            ASSERT_EQ(ranmar_next(&f), ranmar_next(&s));
    }
    // The largest seeds in range are taken as they are.
    RanmarState edge;
    ranmar_init(&edge, 31328, 30081);
    EXPECT_FALSE(same_state(fallback, edge));
}

TEST(Ranmar, DefaultSeedsAre17985And21338)
{
    RanmarState a, b, other;
    ranmar_init_default(&a);
    ranmar_init(&b, 17985, 21338);
    ranmar_init(&other, 17985, 21339);
    EXPECT_TRUE(same_state(a, b));
    EXPECT_FALSE(same_state(a, other));
    // The lags start at 97 and 33, and c, cd and cm are fixed multiples of 2^-24 whatever the
    // seeds.
    EXPECT_EQ(97, a.i97);
    EXPECT_EQ(33, a.j97);
    EXPECT_EQ(362436.0f / 16777216.0f, a.c);
    EXPECT_EQ(7654321.0f / 16777216.0f, a.cd);
    EXPECT_EQ(16777213.0f / 16777216.0f, a.cm);
    for (int n = 1; n <= 97; n++) {
        EXPECT_GE(a.u[n], 0.0f);
        EXPECT_LT(a.u[n], 1.0f);
    }
}

TEST(Ranmar, ValuesStayInTheUnitIntervalOn24Bits)
{
    RanmarState s;
    ranmar_init_default(&s);
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 100000; i++) {
        const float v = ranmar_next(&s);
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        const double scaled = (double)v * 16777216.0;
        // A value times 2^24 that survives the round trip through an integer lies on the 24-bit
        // grid.
        ASSERT_EQ(scaled, (double)(long long)scaled);
        lowest = v < lowest ? v : lowest;
        highest = v > highest ? v : highest;
    }
    // A spread over the whole interval, not a stuck or narrow sequence.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

TEST(Ranmar, LagsWrapBackAfter97Draws)
{
    RanmarState s;
    ranmar_init_default(&s);
    // One draw moves both lags down by one, 97 to 96 and 33 to 32; after 97 draws both are back
    // where they started, so each cycles through 97 values.
    ranmar_next(&s);
    EXPECT_EQ(96, s.i97);
    EXPECT_EQ(32, s.j97);
    for (int i = 1; i < 97; i++)
        ranmar_next(&s);
    EXPECT_EQ(97, s.i97);
    EXPECT_EQ(33, s.j97);
}

}  // namespace
