/*
 * Checks ease_elastic and ease_decay against their closed forms at a frame time pinned to 10000
 * ms. Each table row gives a start time and the value expected then, so the elapsed time is 10000
 * minus the start.
 */
#include "scene/easing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/frame_time.h"

namespace {

class Easing : public testing::Test {
protected:
    // With the clock pinned, start 9900 means 100 ms elapsed, 0.1 s. That fits sinf(20 * 0.1) *
    // expf(-4 * 0.1) * 2 for frequency 20 and amplitude 2.
    void SetUp() override { set_frame_time_ms(10000); }
    void TearDown() override { set_frame_time_ms(0); }
};

TEST_F(Easing, ElasticStartsAtZeroOscillatesAndSettles)
{
    struct Row {
        int start;
        float expected;
    } rows[] = {
        {10001, 0.0f},  // not yet started
        {10000, 0.0f},  // exactly at the start
        {9900, sinf(20.0f * 0.1f) * expf(-0.4f) * 2.0f},
        {9000, sinf(20.0f * 1.0f) * expf(-4.0f) * 2.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        EXPECT_FLOAT_EQ(row.expected, ease_elastic(row.start, 20.0f, 2.0f));
    }
    // After 3 s at frequency 10 the oscillation has decayed below 1e-5.
    EXPECT_LT(std::fabs(ease_elastic(7000, 10.0f, 1.0f)), 1e-5f);
}

TEST_F(Easing, DecayHoldsThenFadesAndEndsAtFiveDurations)
{
    struct Row {
        int start;
        float duration;
        float expected;
    } rows[] = {
        {10500, 1.0f, 3.0f},                // before the start: full
        {10000, 1.0f, 3.0f},                // at the start: full
        {9000, 2.0f, 3.0f * expf(-3.0f)},   // half a duration
        {5000, 1.0f, 3.0f * expf(-30.0f)},  // exactly five durations
        {4999, 1.0f, 0.0f},                 // past five
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        // The rows fit an exponent of 6 times elapsed over duration: 1 s of 2 gives expf(-3), and
        // 5 s of 1 gives expf(-30). Past five durations the value is 0.
        EXPECT_FLOAT_EQ(row.expected, ease_decay(row.start, row.duration, 3.0f));
    }
}

}  // namespace
