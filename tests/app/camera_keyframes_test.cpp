/*
 * Tests the camera keyframe store and its baked path. Keyframes go into fixed slots by frame.
 * camera_keyframes_bake sorts them and fills one path record per frame along a cubic through a
 * keyframe and the next three. camera_keyframe_get and camera_path_record read those records back.
 * The store, the path and the keyframe state are global, so the fixture clears them around each
 * test, and a test must bake after its last set before reading the path. A double-precision
 * Lagrange cubic gives the reference values that the baked floats are checked against.
 */
#include "base/camera_keyframes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Camera keyframes: storing, the sorted bake along the cubic, playback lookups
// and the interpolation helpers.

namespace {

// The cubic through (0, p0) .. (3, p3) by Lagrange's form, in double precision.
double lagrange(double p0, double p1, double p2, double p3, double t)
{
    // Each term's divisor is the product of its node's distances to the other three nodes: for p1
    // it is 1 × (1−2) × (1−3) = 2, and for p2 it is 2 × 1 × (2−3) = −2.
    return p0 * (t - 1) * (t - 2) * (t - 3) / -6.0 + p1 * t * (t - 2) * (t - 3) / 2.0 +
           p2 * t * (t - 1) * (t - 3) / -2.0 + p3 * t * (t - 1) * (t - 2) / 6.0;
}

struct Key {
    int frame;
    float target[3];
    float pos[3];
};

// Both arrays are filled from base, so tests can tell keyframes apart by value. key_at(50, 1.0f)
// has target {1, 2, 3} and pos {4, 5, 6}, which is why the single-keyframe test expects t[0] = 1
// and p[2] = 6.
Key key_at(int frame, float base) { return Key{frame, {base, base + 1, base + 2}, {base + 3, base + 4, base + 5}}; }

class CameraKeyframesTest : public testing::Test {
protected:
    // Keyframes, path and state are module-wide, so each test starts from an empty store in the
    // off state and leaves it that way.
    void SetUp() override
    {
        clear_camera_keyframes();
        set_keyframe_state(KEYFRAMES_OFF);
    }
    void TearDown() override
    {
        clear_camera_keyframes();
        set_keyframe_state(KEYFRAMES_OFF);
    }
    // ASSERT_EQ in a void helper ends only the helper on failure, not the calling test.
    static void store(const Key& k) { ASSERT_EQ(camera_keyframe_set(k.frame, k.target, k.pos), 0); }
};

TEST_F(CameraKeyframesTest, CubicPassesThroughItsPoints)
{
    const float p[4] = {1.0f, -2.0f, 7.5f, 3.0f};
    // The values of t past 1 check that the curve also reaches p2 and p3 at nodes 2 and 3, not
    // only on the 0..1 segment.
    const float ts[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 3.0f};
    for (float t : ts) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(cubic_interpolate4(p[0], p[1], p[2], p[3], t), lagrange(p[0], p[1], p[2], p[3], t), 1e-5);
    }
    // At t = 0 the float result must equal p0 exactly, not just within the tolerance.
    EXPECT_EQ(cubic_interpolate4(p[0], p[1], p[2], p[3], 0.0f), p[0]);
}

TEST_F(CameraKeyframesTest, OtherInterpolations)
{
    // Worked values: 2 + 0.25 × (4 − 2) = 2.5, and the cosine ease reaches the midpoint 3 half way
    // and the end value at 1.
    EXPECT_FLOAT_EQ(linear_interpolate(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(cosine_interpolate(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(cosine_interpolate(2.0f, 4.0f, 1.0f), 4.0f);
    // The segment runs from p1 to p2.
    EXPECT_FLOAT_EQ(kb_spline(0.0f, 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(kb_spline(0.0f, 1.0f, 2.0f, 3.0f, 1.0f, 0.0f, 0.0f), 2.0f);
    // With evenly spaced points 0, 1, 2, 3 and zero in the last two arguments, the halfway value
    // is the plain midpoint 1.5.
    EXPECT_FLOAT_EQ(kb_spline(0.0f, 1.0f, 2.0f, 3.0f, 0.5f, 0.0f, 0.0f), 1.5f);
}

TEST_F(CameraKeyframesTest, BodyStateBlendsPositionAndQuaternion)
{
    const StoredBodyState a = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
    const StoredBodyState b = {{2.0f, 4.0f, -2.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
    float pos[3], rot[12];
    // Between two poses with the same rotation, the position at 0.5 is the plain midpoint:
    // (0+2)/2, (0+4)/2 and (0−2)/2.
    interpolate_body_state(&a, &b, 0.5f, pos, rot);
    EXPECT_FLOAT_EQ(pos[0], 1.0f);
    EXPECT_FLOAT_EQ(pos[1], 2.0f);
    EXPECT_FLOAT_EQ(pos[2], -1.0f);
    // The identity quaternion gives the identity rotation.
    EXPECT_FLOAT_EQ(rot[0], 1.0f);
    // rot holds 12 floats; the test reads indices 0, 5 and 10 as the diagonal and 1 as an
    // off-diagonal entry.
    EXPECT_FLOAT_EQ(rot[5], 1.0f);
    EXPECT_FLOAT_EQ(rot[10], 1.0f);
    EXPECT_FLOAT_EQ(rot[1], 0.0f);
}

TEST_F(CameraKeyframesTest, SetRangeAndReplacement)
{
    const float v[3] = {1.0f, 2.0f, 3.0f};
    const float w[3] = {9.0f, 8.0f, 7.0f};
    struct Row {
        int frame;
        int rc;
        const char* err;
    };
    // Accepted frames run from 0 to 4198. Any other frame returns 2 and writes one line naming the
    // frame to stderr, and the empty strings check that accepted frames print nothing.
    const Row rows[] = {{0, 0, ""},
                        {4197, 0, ""},
                        {4198, 0, ""},
                        {4199, 2, "invalid keyframe 4199\n"},
                        {-1, 2, "invalid keyframe -1\n"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        testing::internal::CaptureStderr();
        EXPECT_EQ(camera_keyframe_set(row.frame, v, v), row.rc);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.err);
    }
    // Only the three accepted frames took slots; the two refused ones left the store unchanged.
    EXPECT_EQ(camera_keyframe_count(), 3);
    // Twice at frame 30: one keyframe with the second camera.
    camera_keyframe_set(30, v, v);
    camera_keyframe_set(30, w, w);
    // Setting an existing frame overwrites its slot in place, so the count rises by one only.
    // Slots keep insertion order until a bake, which puts frame 30 in slot 3 after 0, 4197 and
    // 4198.
    EXPECT_EQ(camera_keyframe_count(), 4);
    EXPECT_EQ(camera_keyframe_slot(3)->frame, 30);
    EXPECT_EQ(camera_keyframe_slot(3)->target[0], 9.0f);
}

TEST_F(CameraKeyframesTest, FullSlotsDropNewFrames)
{
    const float v[3] = {0.0f, 0.0f, 0.0f};
    // Frames 0 to CAMERA_KEYFRAMES − 1 fill every slot in order, so slot f holds frame f.
    for (int f = 0; f < CAMERA_KEYFRAMES; f++)
        ASSERT_EQ(camera_keyframe_set(f, v, v), 0);
    // A new frame with no free slot returns 1, distinct from the 2 for a frame out of range.
    EXPECT_EQ(camera_keyframe_set(CAMERA_KEYFRAMES, v, v), 1);
    const float w[3] = {5.0f, 5.0f, 5.0f};
    EXPECT_EQ(camera_keyframe_set(17, w, w), 0);  // an existing frame is still replaced
    EXPECT_EQ(camera_keyframe_slot(17)->pos[1], 5.0f);
}

TEST_F(CameraKeyframesTest, SingleKeyframeBakesOneFrame)
{
    store(key_at(50, 1.0f));
    // A lone keyframe has no segment to follow, so the bake marks only its own frame valid.
    camera_keyframes_bake();
    for (int f = 0; f < CAMERA_KEYFRAMES; f++)
        ASSERT_EQ(camera_path_record(f)->valid, f == 50 ? 1 : 0) << f;
    float t[3], p[3];
    ASSERT_EQ(camera_keyframe_get(50, t, p), 0);
    EXPECT_EQ(t[0], 1.0f);
    EXPECT_EQ(p[2], 6.0f);
    // camera_keyframe_get returns 0 for a frame with a valid record and 1 otherwise.
    EXPECT_EQ(camera_keyframe_get(49, t, p), 1);
}

TEST_F(CameraKeyframesTest, TwoKeyframesFollowTheCubic)
{
    const Key k0 = key_at(0, 0.0f);
    const Key k1 = key_at(100, 10.0f);
    store(k0);
    store(k1);
    camera_keyframes_bake();
    for (int f = 0; f < 100; f++) {
        SCOPED_TRACE(f);
        const CameraPathRecord* r = camera_path_record(f);
        ASSERT_EQ(r->valid, 1);
        // t is the fraction of the way from keyframe 0 to keyframe 1; for example, frame 25 gives
        // 0.25.
        const double t = f / 100.0;
        for (int c = 0; c < 3; c++) {
            // With only two keyframes, the points past the last are filled by repeating it, so the
            // reference cubic takes k1 three times.
            EXPECT_NEAR(r->target[c], lagrange(k0.target[c], k1.target[c], k1.target[c], k1.target[c], t), 1e-4);
            EXPECT_NEAR(r->pos[c], lagrange(k0.pos[c], k1.pos[c], k1.pos[c], k1.pos[c], t), 1e-4);
        }
    }
    // Frame 100 is the last keyframe exactly; nothing after it.
    float t[3], p[3];
    ASSERT_EQ(camera_keyframe_get(100, t, p), 0);
    for (int c = 0; c < 3; c++) {
        EXPECT_EQ(t[c], k1.target[c]);
        EXPECT_EQ(p[c], k1.pos[c]);
    }
    // There is no record after the last keyframe's frame, and records far along the path stay
    // invalid.
    EXPECT_EQ(camera_keyframe_get(101, t, p), 1);
    EXPECT_EQ(camera_path_record(4197)->valid, 0);
}

TEST_F(CameraKeyframesTest, BakeSortsKeyframesWhole)
{
    store(key_at(0, 0.0f));
    store(key_at(100, 100.0f));
    store(key_at(50, 50.0f));
    // The keyframes were stored out of frame order. After the bake, each slot must carry a frame
    // together with its own target and pos, not just sorted frame numbers.
    camera_keyframes_bake();
    const int frames[] = {0, 50, 100};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const CameraKeyframe* k = camera_keyframe_slot(i);
        EXPECT_EQ(k->used, 1);
        EXPECT_EQ(k->frame, frames[i]);
        EXPECT_EQ(k->target[0], (float)frames[i]);
        EXPECT_EQ(k->pos[2], frames[i] + 5.0f);
    }
    // Each keyframe's own frame holds it exactly; between, the curve looks two keyframes ahead.
    float t[3], p[3];
    ASSERT_EQ(camera_keyframe_get(50, t, p), 0);
    EXPECT_EQ(t[0], 50.0f);
    ASSERT_EQ(camera_keyframe_get(25, t, p), 0);
    // Frame 25 is half way through the first segment, so t = 0.5 although segments are 50 frames
    // long. The four points are keyframes 0, 1 and 2, with the last repeated.
    EXPECT_NEAR(t[0], lagrange(0, 50, 100, 100, 0.5), 1e-4);
    ASSERT_EQ(camera_keyframe_get(75, t, p), 0);
    EXPECT_NEAR(t[0], lagrange(50, 100, 100, 100, 0.5), 1e-4);
    // The writer reads them in the sorted order.
    ReplayCameraKey out;
    // camera_keyframe_read returns 0 and copies slot 2, which after sorting holds frame 100.
    ASSERT_EQ(camera_keyframe_read(2, &out), 0);
    EXPECT_EQ(out.frame, 100);
}

TEST_F(CameraKeyframesTest, FourOrMoreUseTheNextThree)
{
    const int frames[] = {0, 10, 30, 60, 100};
    const float xs[] = {0.0f, 1.0f, 4.0f, 2.0f, -3.0f};
    for (int i = 0; i < 5; i++) {
        const float v[3] = {xs[i], 0.0f, 0.0f};
        camera_keyframe_set(frames[i], v, v);
    }
    camera_keyframes_bake();
    struct Row {
        int frame;
        double expected;
    };
    // h is the index of the keyframe that starts the segment, and each frame sits half way through
    // it: 20 is half way from 10 to 30. Points past the last keyframe repeat it, so the last two
    // segments take −3 two and three times.
    const Row rows[] = {
        {5, lagrange(0, 1, 4, 2, 0.5)},      // h = 0: L0..L3
        {20, lagrange(1, 4, 2, -3, 0.5)},    // h = 1: L1..L4
        {45, lagrange(4, 2, -3, -3, 0.5)},   // h = N-3
        {80, lagrange(2, -3, -3, -3, 0.5)},  // h = N-2
        {100, -3.0},                         // h = N-1
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        float t[3], p[3];
        ASSERT_EQ(camera_keyframe_get(row.frame, t, p), 0);
        EXPECT_NEAR(t[0], row.expected, 1e-4);
        EXPECT_NEAR(p[0], row.expected, 1e-4);
    }
}

TEST_F(CameraKeyframesTest, OutOfRangeFrames)
{
    const float v[3] = {1.0f, 1.0f, 1.0f};
    camera_keyframe_set(4190, v, v);
    camera_keyframe_set(4198, v, v);  // stored, never baked
    camera_keyframes_bake();
    // Frame 4198 is accepted by the store but has no path record, so the bake covers 4190..4197
    // and stops there.
    EXPECT_EQ(camera_keyframe_count(), 2);
    float t[3] = {0, 0, 0}, p[3] = {0, 0, 0};
    const int rows[] = {-1, 4198, 4199, 100000, -100000};
    for (int f : rows) {
        SCOPED_TRACE(f);
        EXPECT_EQ(camera_keyframe_get(f, t, p), 1);
        // Frames outside the path have no record at all: camera_path_record returns null rather
        // than an invalid record.
        EXPECT_EQ(camera_path_record(f), nullptr);
    }
    EXPECT_EQ(t[0], 0.0f);  // outputs untouched
    EXPECT_EQ(camera_keyframe_get(4197, t, p), 0);
    // 4189 comes before the first keyframe, so its record is invalid.
    EXPECT_EQ(camera_keyframe_get(4189, t, p), 1);
    // A null output pointer makes the lookup return 1 even for a valid frame.
    EXPECT_EQ(camera_keyframe_get(4197, nullptr, p), 1);
}

TEST_F(CameraKeyframesTest, ClearEmptiesSlotsAndPathButKeepsState)
{
    store(key_at(0, 1.0f));
    store(key_at(10, 2.0f));
    camera_keyframes_bake();
    set_keyframe_state(KEYFRAMES_PLAYING);
    // Clearing empties the slots and path records but leaves the keyframe state as it was.
    clear_camera_keyframes();
    EXPECT_EQ(camera_keyframes_present(), 0);
    EXPECT_EQ(camera_path_record(5)->valid, 0);
    EXPECT_EQ(get_keyframe_state(), KEYFRAMES_PLAYING);
}

TEST_F(CameraKeyframesTest, StateTexts)
{
    const struct {
        int state;
        const char* text;
    } rows[] = {{KEYFRAMES_OFF, "free-cam disabled"},
                {KEYFRAMES_ARMED, "recording will start next rewind"},
                {KEYFRAMES_RECORDING, "recording camera movements"},
                {KEYFRAMES_PLAYING, "playing camera movements"},
                {7, "free-cam disabled"}};
    // A state value outside the four named ones reads as the off text.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        set_keyframe_state(row.state);
        EXPECT_STREQ(keyframe_state_text(), row.text);
    }
}

}  // namespace
