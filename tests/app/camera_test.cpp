/*
 * Tests the camera's per-mode input steps and placement. Key and mouse handlers change angle,
 * pitch, distance and height offset in the global camera state, then place camera_pos and
 * camera_target from them within limits each mode keeps. The smart-zoom step adjusts a distance
 * and speed from sizes on screen. The fight view and default placement follow the fighters in a
 * world built by the classic fixture. Options, keyframes and camera state are global, so both
 * fixtures save and restore the option table and reset the camera around every test; keyframe
 * playback, when on, replaces the mode's placement.
 */
#include "app/camera_modes.h"
#include "app/camera_view.h"
#include "base/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/camera_keyframes.h"
#include "base/options.h"
#include "simulation/fight_hooks.h"
#include "simulation/fight_start.h"
#include "simulation/rules.h"
#include "tests/support/classic_world_fixture.h"

// The camera modes' key, mouse and placement steps, the default camera that
// follows the fighters and its smart zoom.

namespace {

const int kFlat = 16;  // a frame delta of 16 ms: frame factor 1
// Short names for the key bits passed to the key handlers; they combine with | and with
// CAMERA_KEY_SHIFTED.
const int W = CAMERA_KEY_FORWARD, S = CAMERA_KEY_BACK, A = CAMERA_KEY_LEFT, D = CAMERA_KEY_RIGHT;
const int Q = CAMERA_KEY_DOWN, E = CAMERA_KEY_UP;
// Fed into the setters that must refuse a point or value that is not a number.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Adds Shift to a set of key bits.
int shifted(int bits) { return CAMERA_KEY_SHIFTED(bits); }

// Checks every float the camera keeps for NaN or infinity, after steps that could work from a
// zero-length direction or an out-of-range sine.
void expect_finite_camera()
{
    const CameraState* c = camera_state();
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(std::isfinite(camera_pos[i])) << "pos " << i;
        EXPECT_TRUE(std::isfinite(camera_target[i])) << "target " << i;
        EXPECT_TRUE(std::isfinite(c->right[i])) << "right " << i;
        EXPECT_TRUE(std::isfinite(c->up[i])) << "up " << i;
    }
    EXPECT_TRUE(std::isfinite(c->angle));
    EXPECT_TRUE(std::isfinite(c->pitch));
    EXPECT_TRUE(std::isfinite(c->hyp));
}

void set3(float* v, float x, float y, float z)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

// Camera, options and keyframes back at their start-up values around each test.
class CameraTest : public testing::Test {
protected:
    // Option values are saved first because the tests write to the global table. Smart and smooth
    // camera on, 60 frames a second and an 800 × 600 window are the baseline the expected numbers
    // assume.
    void SetUp() override
    {
        for (int i = 0; i < NUM_OPTIONS; i++)
            saved_options[i] = option_table[i].value;
        option_get(OPT_SMARTCAM)->value = 1;
        option_get(OPT_SMOOTHCAM)->value = 1;
        option_get(OPT_FRAMERATE)->value = 60;
        option_get(OPT_WIDTH)->value = 800;
        option_get(OPT_HEIGHT)->value = 600;
        // The reset comes before pos and target are set, so the eye starts 4 behind the look-at
        // point along −y and 1.1 above it.
        camera_reset_state();
        set3(camera_pos, 0.0f, -4.0f, 2.1f);
        set3(camera_target, 0.0f, 0.0f, 1.0f);
        clear_camera_keyframes();
        set_keyframe_state(KEYFRAMES_OFF);
    }
    void TearDown() override
    {
        for (int i = 0; i < NUM_OPTIONS; i++)
            option_table[i].value = saved_options[i];
        clear_camera_keyframes();
        set_keyframe_state(KEYFRAMES_OFF);
        camera_reset_state();
    }
    int saved_options[NUM_OPTIONS];
};

TEST_F(CameraTest, StartValues)
{
    const CameraState* c = camera_state();
    EXPECT_EQ(c->mode, CAMERA_DEFAULT);
    EXPECT_EQ(c->angle, 0.0f);
    EXPECT_EQ(c->hyp, 4.0f);
    EXPECT_FLOAT_EQ(c->height, 2.1f);
    EXPECT_EQ(c->smart_reset, 1);
    float pos[3], angles[3];
    // The free camera has its own pose, reported here as x 2, z 1 with yaw 180.
    camera_get_free_pose(pos, angles);
    EXPECT_EQ(pos[0], 2.0f);
    EXPECT_EQ(pos[2], 1.0f);
    EXPECT_EQ(angles[0], 180.0f);
}

TEST_F(CameraTest, OrbitKeyTurnsThreeDegreesAndGlides)
{
    // At 16 ms, one pass with the right key turns by 3 degrees and leaves a yaw speed of 1.6 for
    // the glide.
    camera_keys_orbit(D, kFlat);
    EXPECT_FLOAT_EQ(camera_state()->angle, 3.0f);
    EXPECT_FLOAT_EQ(camera_state()->speed[CAMERA_SPEED_YAW], 1.6f);
    // Released: the remaining speed keeps turning and shrinks.
    camera_keys_orbit(0, kFlat);
    // The glide matches 1.5 times the 1.6 left, which is 2.4 degrees, and the speed falls to 0.8
    // of itself, which is 1.28.
    EXPECT_FLOAT_EQ(camera_state()->angle, 3.0f + 2.4f);
    EXPECT_FLOAT_EQ(camera_state()->speed[CAMERA_SPEED_YAW], 1.28f);
    // The camera sits on the orbit round the look-at point.
    const double r = std::hypot(camera_pos[0] - camera_target[0], camera_pos[1] - camera_target[1]);
    EXPECT_NEAR(r, 4.0, 1e-5);
}

TEST_F(CameraTest, OrbitKeyRotationPerPass)
{
    struct Row {
        int keys;
        int delta_ms;
        float angle;  // after one pass from 0
    };
    // Each row starts from a reset camera at angle 0, so the expected angle is one pass alone, and
    // left turns wrap below 0 into 0..360.
    const Row rows[] = {
        {D, 16, 3.0f},           // 1.5 x 2
        {A, 16, 357.0f},         // -3, wrapped
        {shifted(D), 16, 1.5f},  // Shift halves the turn
        {shifted(A), 16, 358.5f},
        {D, 32, 6.0f},  // twice the frame time, twice the turn
        {D, 8, 1.5f},
        {A | D, 16, 0.0f},  // both keys of the pair cancel
        {shifted(A | D), 16, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "keys " << row.keys << " delta " << row.delta_ms);
        camera_reset_state();
        camera_keys_orbit(row.keys, row.delta_ms);
        EXPECT_NEAR(camera_state()->angle, row.angle, 1e-4);
    }
}

TEST_F(CameraTest, AngleWrapsOncePerStep)
{
    // The wrap adds or subtracts 360 only when the angle is above 360 or below 0, so 360 itself
    // and 0 stay as they are.
    const float rows[][2] = {{365.0f, 5.0f}, {-5.0f, 355.0f}, {360.0f, 360.0f}, {0.0f, 0.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        camera_state()->angle = row[0];
        camera_state()->speed[CAMERA_SPEED_YAW] = 0.0f;
        camera_keys_orbit(0, kFlat);
        EXPECT_FLOAT_EQ(camera_state()->angle, row[1]);
    }
}

TEST_F(CameraTest, ZoomKeysSwitchSmartCameraOff)
{
    struct Row {
        int keys;
        int smartcam;
    };
    // Only the zoom keys, plain or shifted, switch the smart camera off; turning, lowering and no
    // key leave it on.
    const Row rows[] = {{W, 0}, {S, 0}, {shifted(W), 0}, {shifted(S), 0}, {A, 1}, {D, 1}, {Q, 1}, {0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        option_get(OPT_SMARTCAM)->value = 1;
        camera_keys_orbit(row.keys, kFlat);
        EXPECT_EQ(option_value(OPT_SMARTCAM), row.smartcam);
    }
}

TEST_F(CameraTest, OrbitMouseTurnsZoomsAndRaises)
{
    // Plain mouse motion turns and zooms, and it also switches the smart camera off. Here 10 in x
    // turns 2 degrees and 50 in y takes hyp from 4 to 4.5.
    camera_mouse_orbit(CAMERA_MOUSE_PLAIN, 10, 50);
    EXPECT_FLOAT_EQ(camera_state()->angle, 2.0f);
    EXPECT_FLOAT_EQ(camera_state()->hyp, 4.5f);
    EXPECT_EQ(option_value(OPT_SMARTCAM), 0);
    // With Shift, moving up (negative y) raises the height offset, with 50 giving 0.5, and the
    // eye's z follows at height plus offset.
    camera_mouse_orbit(CAMERA_MOUSE_SHIFT, 0, -50);
    EXPECT_FLOAT_EQ(camera_state()->height_offset, 0.5f);
    EXPECT_FLOAT_EQ(camera_pos[2], 2.1f + 0.5f);
    camera_mouse_orbit(CAMERA_MOUSE_SHIFT, 0, -1000);
    // The offset stops at 2.5 and the distance at 0.3, however far the mouse moves.
    EXPECT_FLOAT_EQ(camera_state()->height_offset, 2.5f);
    camera_mouse_orbit(CAMERA_MOUSE_PLAIN, 0, -10000);
    EXPECT_FLOAT_EQ(camera_state()->hyp, 0.3f);
}

TEST_F(CameraTest, DistanceStaysWithinEachModesLimits)
{
    struct Row {
        int mode;
        int keys;
        float lo, hi;
    };
    // Held for many passes each way.
    const Row rows[] = {
        {CAMERA_DEFAULT, W, 0.3f, 1e9f},
        {CAMERA_ORBITAL, shifted(Q), 0.5f, 15.0f},
        {CAMERA_ORBITAL, shifted(E), 0.5f, 15.0f},
        {CAMERA_SHOP, W, 2.0f, 15.0f},
        {CAMERA_SHOP, S, 2.0f, 15.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " keys " << row.keys);
        camera_reset_state();
        camera_set_mode(row.mode);
        // Five hundred passes, at 200 ms each in default mode, go far past every limit, so any
        // step that overshoots fails the range check.
        for (int pass = 0; pass < 500; pass++) {
            if (row.mode == CAMERA_DEFAULT)
                camera_keys_orbit(row.keys, 200);
            else
                camera_key_step(row.keys);
            ASSERT_GE(camera_state()->hyp, row.lo);
            ASSERT_LE(camera_state()->hyp, row.hi);
        }
    }
    // Mouse zoom clamps to the same limits: orbital lands exactly on 15 and 0.5, and the shop
    // stays at 2 or more.
    camera_reset_state();
    camera_set_mode(CAMERA_ORBITAL);
    camera_mouse_orbital(CAMERA_MOUSE_PLAIN, 0, 100000);
    EXPECT_EQ(camera_state()->hyp, 15.0f);
    camera_mouse_orbital(CAMERA_MOUSE_PLAIN, 0, -100000);
    EXPECT_EQ(camera_state()->hyp, 0.5f);
    camera_set_mode(CAMERA_SHOP);
    camera_state()->hyp = 5.0f;
    camera_mouse_shop(CAMERA_MOUSE_PLAIN, 0, -100000);
    EXPECT_GE(camera_state()->hyp, 2.0f);
}

TEST_F(CameraTest, HeightOffsetClampedInDefaultMode)
{
    // Shifted forward and back move the height offset, which in default mode stays between −1 and
    // 2.5.
    for (int pass = 0; pass < 200; pass++)
        camera_keys_orbit(shifted(W), 200);
    EXPECT_EQ(camera_state()->height_offset, 2.5f);
    for (int pass = 0; pass < 200; pass++)
        camera_keys_orbit(shifted(S), 200);
    EXPECT_EQ(camera_state()->height_offset, -1.0f);
}

TEST_F(CameraTest, FreeCameraFliesAlongItsView)
{
    camera_set_mode(CAMERA_FREE);
    set3(camera_pos, 0.0f, 0.0f, 1.0f);
    camera_state()->angle = 0.0f;  // yaw 0 looks along +y
    camera_state()->pitch = 0.0f;
    // One forward pass at 60 frames a second moves the eye and the look-at point together, 1
    // apart, and leaves a forward speed of 0.8.
    camera_keys_free(W);
    // One step of 0.1 along the unit view.
    EXPECT_NEAR(camera_pos[1], 0.1f, 1e-6);
    EXPECT_NEAR(camera_target[1], 1.1f, 1e-6);
    EXPECT_FLOAT_EQ(camera_state()->speed[CAMERA_SPEED_FORWARD], 0.8f);
    camera_keys_free(D);  // right of +y is +x
    EXPECT_GT(camera_pos[0], 0.0f);
    // At frame rate 30 the step doubles.
    option_get(OPT_FRAMERATE)->value = 30;
    camera_state()->speed[CAMERA_SPEED_FORWARD] = 0.0f;
    camera_state()->speed[CAMERA_SPEED_SIDE] = 0.0f;
    const float y = camera_pos[1];
    camera_keys_free(W);
    EXPECT_NEAR(camera_pos[1] - y, 0.2f, 1e-5);
    for (int pass = 0; pass < 100; pass++)
        camera_keys_free(shifted(W));
    EXPECT_EQ(camera_state()->pitch, 80.0f);
    camera_mouse_free(0, 10000);
    EXPECT_EQ(camera_state()->pitch, -80.0f);
    // Moving the mouse 50 to the left turns by −10 degrees, wrapped from 0 to 350.
    camera_mouse_free(-50, 0);
    EXPECT_FLOAT_EQ(camera_state()->angle, 350.0f);
    expect_finite_camera();
}

TEST_F(CameraTest, FreeCameraStaysAboveTheFloor)
{
    camera_set_mode(CAMERA_FREE);
    set3(camera_pos, 0.0f, 0.0f, -2.0f);
    // Placement lifts an eye that is below the floor to z 0.3.
    camera_free_place();
    EXPECT_EQ(camera_pos[2], 0.3f);
}

TEST_F(CameraTest, OrbitalCameraMovesHorizontally)
{
    camera_set_mode(CAMERA_ORBITAL);
    set3(camera_target, 0.0f, 0.0f, 1.0f);
    set3(camera_pos, 0.0f, -3.0f, 1.0f);
    camera_state()->angle = 90.0f;  // forward is +x
    camera_state()->pitch = 30.0f;
    // Forward in the orbital camera moves the look-at point 0.025 along the yaw's ground
    // direction, and not upward, even at pitch 30.
    camera_keys_orbital(W);
    EXPECT_NEAR(camera_target[0], 0.025f, 1e-6);
    EXPECT_NEAR(camera_target[1], 0.0f, 1e-6);
    EXPECT_NEAR(camera_target[2], 1.0f, 1e-6);
    // Shift with a side key turns the orbit by 3 degrees.
    camera_keys_orbital(shifted(A));
    EXPECT_FLOAT_EQ(camera_state()->angle, 93.0f);
    camera_orbital_place();
    // After placement, the eye is hyp away from the look-at point in three dimensions, not only on
    // the ground plane.
    const double dist =
        std::sqrt(std::pow(camera_pos[0] - camera_target[0], 2) + std::pow(camera_pos[1] - camera_target[1], 2) +
                  std::pow(camera_pos[2] - camera_target[2], 2));
    EXPECT_NEAR(dist, camera_state()->hyp, 1e-4);
}

TEST_F(CameraTest, ShopCameraCirclesItsCentreWithinLimits)
{
    camera_set_mode(CAMERA_SHOP);
    // Starting the shop view sets angle 150 and distance 5, and puts the eye on a circle of radius
    // 5 round shop_centre.
    camera_start_shop(0.0f);
    EXPECT_EQ(camera_state()->angle, 150.0f);
    EXPECT_EQ(camera_state()->hyp, 5.0f);
    const float* c = camera_state()->shop_centre;
    EXPECT_NEAR(std::hypot(camera_pos[0] - c[0], camera_pos[1] - c[1]), 5.0, 1e-5);
    // No side angle: the look-at point is the centre itself at the eye's height.
    EXPECT_NEAR(camera_target[0], c[0], 1e-6);
    EXPECT_NEAR(camera_target[1], c[1], 1e-6);
    EXPECT_EQ(camera_target[2], camera_pos[2]);
    // The height offset stays between 0.3 − height and height − 0.5 however long the lower or
    // raise key is held.
    for (int pass = 0; pass < 300; pass++)
        camera_keys_shop(Q);
    EXPECT_LE(camera_state()->height_offset, camera_state()->height - 0.5f);
    for (int pass = 0; pass < 300; pass++)
        camera_keys_shop(E);
    EXPECT_GE(camera_state()->height_offset, 0.3f - camera_state()->height);
    camera_keys_shop(A);
    EXPECT_FLOAT_EQ(camera_state()->angle, 153.0f);
}

TEST_F(CameraTest, ModeSetters)
{
    const int rows[][3] = {// value, scripts' setter, keyboard's setter
                           {0, 0, 0}, {3, 3, 3}, {4, 0, 4}, {6, 0, 6}, {7, 0, 0}, {-1, 0, 0}};
    // The scripts' setter turns 4 into mode 0 although the row before left mode 3, so a mode it
    // does not take sets 0 rather than keeping the old one.
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        set_camera_mode(row[0]);
        EXPECT_EQ(get_camera_mode(), row[1]);
        camera_set_mode(row[0]);
        EXPECT_EQ(get_camera_mode(), row[2]);
    }
}

TEST_F(CameraTest, AimAndResetKeepDirections)
{
    set3(camera_pos, 0.0f, 0.0f, 1.0f);
    const float ahead[3] = {1.0f, 1.0f, 1.0f};
    // Yaw counts from +y towards +x: from (0,0,1) to (1,1,1) gives 45, and aiming sets
    // target_fixed.
    camera_aim_at(ahead);
    EXPECT_FLOAT_EQ(camera_state()->angle, 45.0f);
    EXPECT_FLOAT_EQ(camera_state()->pitch, 0.0f);
    EXPECT_EQ(camera_state()->target_fixed, 1);
    const float behind[3] = {0.0f, -1.0f, 2.0f};
    // Straight along −y gives 180; a rise equal to the ground distance gives pitch 45.
    camera_aim_at(behind);
    EXPECT_FLOAT_EQ(camera_state()->angle, 180.0f);
    EXPECT_FLOAT_EQ(camera_state()->pitch, 45.0f);

    set3(camera_target, 0.0f, 0.0f, 1.0f);
    set3(camera_pos, -2.0f, -2.0f, 3.0f);
    camera_state()->hyp = 2.0f;
    // The reset keeps the bearing from the look-at point to the eye, 225 towards (−2,−2), and puts
    // the eye hyp = 2 away on the ground plane, so x is 2 sin 225° = −√2.
    camera_reset_position();
    EXPECT_FLOAT_EQ(camera_state()->angle, 225.0f);
    EXPECT_FLOAT_EQ(camera_pos[2], 1.69f);
    EXPECT_NEAR(camera_pos[0], -std::sqrt(2.0), 1e-5);
}

// Degenerate directions and sines out of -1..1 must never put NaN into the camera.
TEST_F(CameraTest, DegenerateInputKeepsTheCameraFinite)
{
    camera_state()->angle = 33.0f;
    camera_state()->pitch = 12.0f;
    set3(camera_pos, 1.0f, 2.0f, 3.0f);
    const float same[3] = {1.0f, 2.0f, 3.0f};
    // A zero-length direction leaves yaw and pitch as they were.
    camera_aim_at(same);
    EXPECT_EQ(camera_state()->angle, 33.0f);
    EXPECT_EQ(camera_state()->pitch, 12.0f);
    camera_move_to(same);
    EXPECT_EQ(camera_state()->angle, 33.0f);
    // Straight above: no yaw to take, the pitch is exactly 90.
    const float above[3] = {1.0f, 2.0f, 5.0f};
    camera_aim_at(above);
    EXPECT_EQ(camera_state()->angle, 33.0f);
    EXPECT_FLOAT_EQ(camera_state()->pitch, 90.0f);
    expect_finite_camera();

    set3(camera_target, 1.0f, 2.0f, 0.0f);
    camera_reset_position();  // the eye right above the look-at point
    EXPECT_EQ(camera_state()->angle, 33.0f);
    expect_finite_camera();

    set3(camera_pos, 0.0f, 0.0f, 1.0f);
    set3(camera_target, 0.0f, 0.0f, 3.0f);
    float right[3];
    // With the view straight up there is no ground direction, and the right vector has zero x and
    // y, not NaN.
    camera_right_vector(right);
    EXPECT_EQ(right[0], 0.0f);
    EXPECT_EQ(right[1], 0.0f);
    float ahead[3];
    set3(camera_target, 0.0f, 0.0f, 1.0f);
    // Here the eye and the look-at point coincide, and the point ahead stays at their height.
    camera_point_ahead(ahead, 2.0f);
    EXPECT_EQ(ahead[2], 1.0f);

    // A look-at point fixed straight above the free camera.
    camera_set_mode(CAMERA_FREE);
    set3(camera_target, 0.0f, 0.0f, 4.0f);
    camera_state()->target_fixed = 1;
    camera_free_place();
    expect_finite_camera();

    // Orbital camera under the floor below a look-at point far above: the sine is 19.
    camera_set_mode(CAMERA_ORBITAL);
    camera_state()->hyp = 0.5f;
    set3(camera_target, 0.0f, 0.0f, 10.0f);
    set3(camera_pos, 0.0f, 0.0f, -1.0f);
    camera_keys_orbital(0);
    // The pitch comes out exactly 90 and the eye is lifted to z 0.31, with no NaN anywhere.
    EXPECT_FLOAT_EQ(camera_state()->pitch, 90.0f);
    EXPECT_EQ(camera_pos[2], 0.31f);
    expect_finite_camera();

    // Points that are not numbers are refused.
    const float bad[3] = {kNaN, 0.0f, 0.0f};
    set3(camera_pos, 1.0f, 1.0f, 1.0f);
    camera_look_at(bad);
    camera_set_position(bad);
    camera_aim_at(bad);
    camera_move_to(bad);
    // Each of these calls gets a NaN and must leave the camera as it was; the last check shows
    // camera_pos kept its x of 1.
    camera_set_orbit(kNaN, 0.0f, 1.0f);
    camera_set_hyp(kNaN);
    camera_translate(kNaN, 0.0f, 0.0f, 1.0f);
    expect_finite_camera();
    EXPECT_EQ(camera_pos[0], 1.0f);
}

TEST_F(CameraTest, SmartZoomOutWhenTheFightersFillTheWindow)
{
    CameraState* c = camera_state();
    c->smart_reset = 0;
    c->smart_distance = 5.0f;
    c->smart_speed = 0.0f;
    float last = c->smart_distance;
    for (int pass = 0; pass < 20; pass++) {
        // A width of 451 in an 800 × 600 window zooms out by at least 0.005 every pass.
        camera_smart_zoom_step(451, 0, 800, 600, 100);
        EXPECT_GE(c->smart_distance - last, 0.005f - 1e-6f);
        last = c->smart_distance;
    }
    // Tall rather than wide: the height limits apply.
    c->smart_speed = -0.05f;
    // A speed left negative goes straight to the outward 0.005 at 351 high; at 251 high the step
    // is the smaller 0.003.
    camera_smart_zoom_step(0, 351, 800, 600, 100);
    EXPECT_FLOAT_EQ(c->smart_speed, 0.005f);
    c->smart_speed = 0.0f;
    camera_smart_zoom_step(0, 251, 800, 600, 100);
    EXPECT_FLOAT_EQ(c->smart_speed, 0.003f);
}

TEST_F(CameraTest, SmartZoomInWhenTheFightersAreSmall)
{
    CameraState* c = camera_state();
    c->smart_reset = 0;
    c->smart_distance = 3.0f;
    c->smart_speed = 0.0f;
    // Small sizes zoom in with a speed that grows by −0.005 per pass, limited to −0.1, and the
    // distance stops at 0.1.
    camera_smart_zoom_step(10, 10, 800, 600, 100);
    EXPECT_FLOAT_EQ(c->smart_speed, -0.005f);
    camera_smart_zoom_step(10, 10, 800, 600, 100);
    EXPECT_FLOAT_EQ(c->smart_speed, -0.01f);
    for (int pass = 0; pass < 200; pass++) {
        camera_smart_zoom_step(10, 10, 800, 600, 100);
        ASSERT_GE(c->smart_speed, -0.1f);
        ASSERT_GE(c->smart_distance, 0.1f);
    }
    EXPECT_EQ(c->smart_distance, 0.1f);
    // Between the limits the speed fades.
    c->smart_speed = 0.05f;
    // At 200 wide, between the two sizes, the speed 0.05 loses 0.02 in one pass instead of
    // growing.
    camera_smart_zoom_step(200, 10, 800, 600, 100);
    EXPECT_FLOAT_EQ(c->smart_speed, 0.03f);
}

TEST_F(CameraTest, SmartResetStartsFromTheEngageDistance)
{
    // Expected distances are the second column over 100: 500 and −500 both give 8.5, 0 and 100
    // give 5, and 1000 gives 11.5. Each reset also zeroes the speed and clears the flag.
    const int rows[][2] = {{500, 850}, {100, 500}, {-500, 850}, {0, 500}, {1000, 1150}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        camera_state()->smart_reset = 1;
        camera_smart_zoom_step(0, 0, 800, 600, row[0]);
        EXPECT_FLOAT_EQ(camera_state()->smart_distance, row[1] / 100.0f);
        EXPECT_EQ(camera_state()->smart_speed, 0.0f);
        EXPECT_EQ(camera_state()->smart_reset, 0);
    }
}

class CameraWorldTest : public vk_test_support::ClassicWorldTest {
protected:
    // Same option and camera resets as CameraTest, on top of the classic two-fighter world.
    void SetUp() override
    {
        ClassicWorldTest::SetUp();
        for (int i = 0; i < NUM_OPTIONS; i++)
            saved_options[i] = option_table[i].value;
        option_get(OPT_SMARTCAM)->value = 1;
        option_get(OPT_SMOOTHCAM)->value = 1;
        option_get(OPT_WIDTH)->value = 800;
        option_get(OPT_HEIGHT)->value = 600;
        camera_reset_state();
        clear_camera_keyframes();
        set_keyframe_state(KEYFRAMES_OFF);
        // The world must build before any test reads the fighters' bodies.
        ASSERT_EQ(build_world(&def), 0);
        // With no fighter selected or owned, placement starts from the point between both
        // fighters.
        get_client_state()->selected_player = -1;
        get_client_state()->own_player = -1;
    }
    void TearDown() override
    {
        for (int i = 0; i < NUM_OPTIONS; i++)
            option_table[i].value = saved_options[i];
        clear_camera_keyframes();
        set_keyframe_state(KEYFRAMES_OFF);
        camera_reset_state();
        ClassicWorldTest::TearDown();
    }
    static void body_pos(int fighter, int body, double out[3])
    {
        const dReal* p = dBodyGetPosition(player_get(fighter)->bodies[body]);
        for (int k = 0; k < 3; k++)
            out[k] = p[k];
    }
    // Shifts every body of the fighter along x, so its pose is kept while the gap between fighters
    // changes.
    static void move_fighter(int fighter, double dx)
    {
        for (int b = 0; b < NUM_BODIES; b++) {
            const dReal* p = dBodyGetPosition(player_get(fighter)->bodies[b]);
            dBodySetPosition(player_get(fighter)->bodies[b], p[0] + dx, p[1], p[2]);
        }
    }
    int saved_options[NUM_OPTIONS];
};

TEST_F(CameraWorldTest, FightViewFromEngageDistance)
{
    struct Row {
        int engage;
        int replay_mode;
        int smartcam;
        float hyp;
    };
    // 690 gives 690 × 0.014 = 9.66, while 700 is past the range. A replay with the smart camera
    // off gets the live value 7.0.
    const Row rows[] = {
        {500, 0, 1, 7.0f},                                         // live: 500 x 0.014
        {500, 1, 1, 8.5f},                                         // replay with the smart camera: 500 / 200 + 6.5
        {500, 1, 0, 7.0f},  {100, 1, 1, 5.0f}, {100, 0, 1, 4.5f},  // outside 401..690
        {690, 0, 1, 9.66f}, {700, 0, 1, 4.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.engage << " replay " << row.replay_mode << " smart " << row.smartcam);
        camera_reset_state();
        get_match_rules()->engagedistance = row.engage;
        get_client_state()->replay_mode = row.replay_mode;
        option_get(OPT_SMARTCAM)->value = row.smartcam;
        camera_start_fight_view(get_game_state(), 45.0f);
        EXPECT_FLOAT_EQ(camera_state()->hyp, row.hyp);
        EXPECT_FLOAT_EQ(camera_state()->angle, 45.0f);
        EXPECT_FLOAT_EQ(camera_state()->height_offset, 1.0f);
        // The eye is placed on the ground circle of radius hyp round the look-at point.
        EXPECT_NEAR(std::hypot(camera_pos[0] - camera_target[0], camera_pos[1] - camera_target[1]), row.hyp, 1e-4);
    }
}

TEST_F(CameraWorldTest, FightStartHookTurnsByOwnFighter)
{
    get_match_rules()->engagedistance = 100;
    // The argument is the own fighter: fighter 1 looks from −45, while fighter 0 and no fighter
    // look from 45.
    fight_start_camera(1);
    EXPECT_FLOAT_EQ(camera_state()->angle, -45.0f);
    fight_start_camera(0);
    EXPECT_FLOAT_EQ(camera_state()->angle, 45.0f);
    fight_start_camera(-1);
    EXPECT_FLOAT_EQ(camera_state()->angle, 45.0f);
    // Other modes keep their own view.
    camera_set_mode(CAMERA_FREE);
    camera_state()->angle = 10.0f;
    fight_start_camera(1);
    EXPECT_FLOAT_EQ(camera_state()->angle, 10.0f);
}

TEST_F(CameraWorldTest, DefaultCameraFollowsTheCentre)
{
    // Nobody selected: the mean of the stomachs, half a unit lower.
    double a[3], b[3];
    body_pos(0, BODY_STOMACH, a);
    body_pos(1, BODY_STOMACH, b);
    camera_place_now(get_game_state());
    EXPECT_NEAR(camera_target[0], (a[0] + b[0]) / 2, 1e-5);
    EXPECT_NEAR(camera_target[1], (a[1] + b[1]) / 2, 1e-5);
    EXPECT_NEAR(camera_target[2], (a[2] + b[2]) / 2 - 0.5, 1e-5);
    // The height follows the stomachs' mean height but never goes below 1.1.
    EXPECT_NEAR(camera_state()->height, std::fmax((a[2] + b[2]) / 2, 1.1), 1e-5);

    // Selected, close together: the mean of the chests.
    get_client_state()->selected_player = 0;
    body_pos(0, BODY_CHEST, a);
    body_pos(1, BODY_CHEST, b);
    camera_place_now(get_game_state());
    EXPECT_NEAR(camera_target[0], (a[0] + b[0]) / 2, 1e-5);

    // More than 7 apart offline: the selected fighter alone.
    move_fighter(1, 20.0);
    camera_place_now(get_game_state());
    EXPECT_NEAR(camera_target[0], a[0], 1e-5);
    EXPECT_NEAR(camera_target[1], a[1], 1e-5);
    EXPECT_NEAR(camera_target[2], a[2] - 0.5, 1e-5);

    // A spectator of a server match follows nobody.
    get_client_state()->game_type = GAME_SERVER;
    get_client_state()->own_player = -1;
    body_pos(0, BODY_STOMACH, a);
    body_pos(1, BODY_STOMACH, b);
    camera_place_now(get_game_state());
    EXPECT_NEAR(camera_target[0], (a[0] + b[0]) / 2, 1e-5);
    // A player of a server match follows the own chest however close.
    get_client_state()->own_player = 1;
    get_client_state()->selected_player = 1;
    move_fighter(1, -20.0);
    body_pos(1, BODY_CHEST, b);
    camera_place_now(get_game_state());
    EXPECT_NEAR(camera_target[0], b[0], 1e-5);
    get_client_state()->game_type = 0;
}

TEST_F(CameraWorldTest, SmoothingFollowsPartOfTheWay)
{
    camera_place_now(get_game_state());
    const float x0 = camera_target[0];
    move_fighter(0, 1.0);
    move_fighter(1, 1.0);
    // One smoothed update moves the look-at point 0.03 of the fighters' 1-unit move.
    update_camera_view(get_game_state(), CAMERA_SMOOTHING);
    EXPECT_NEAR(camera_target[0] - x0, 0.03, 1e-4);
    // With option "smoothcam" off the camera follows at once.
    option_get(OPT_SMOOTHCAM)->value = 0;
    update_camera_view(get_game_state(), CAMERA_SMOOTHING);
    EXPECT_NEAR(camera_target[0] - x0, 1.0, 1e-4);
}

// Height of fighter's head top on the screen of the current camera: 0 at the middle, 1 at the
// top edge of a 50-degree view, as the scene's look-at with z up draws it.
static double head_top_on_screen(int fighter)
{
    const Player* p = player_get(fighter);
    const dReal* h = dBodyGetPosition(p->bodies[BODY_HEAD]);
    // The top of the head is its centre raised by the radius of the head sphere.
    const double top[3] = {h[0], h[1], h[2] + dGeomSphereGetRadius(p->body_geoms[BODY_HEAD])};
    double f[3], v[3];
    for (int k = 0; k < 3; k++) {
        f[k] = camera_target[k] - camera_pos[k];
        v[k] = top[k] - camera_pos[k];
    }
    // f becomes the unit view direction, s the ground-plane right vector and u = s × f the
    // camera's up. The head top's offset along u, over its depth along f and divided by tan 25°,
    // gives its screen height.
    const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& c : f)
        c /= fl;
    const double sl = std::hypot(f[0], f[1]);
    const double s[3] = {f[1] / sl, -f[0] / sl, 0.0};
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    const double depth = v[0] * f[0] + v[1] * f[1] + v[2] * f[2];
    const double up = v[0] * u[0] + v[1] * u[1] + v[2] * u[2];
    return up / depth / std::tan(25.0 * 3.141592653589793 / 180.0);
}

// A watched fight keeps both heads in the picture: where one fighter lies and the centre sinks,
// the replay's orbit backs away just far enough, keeping its angle, height and look-at point, and
// holds that distance until the next placement, which returns to the camera's own once the heads
// fit; where the heads fit, and in a live fight, the orbit keeps its distance.
TEST_F(CameraWorldTest, ReplayViewKeepsBothHeadsInside)
{
    // With the smart and smooth camera off, each placement lands at once on the distance under
    // test, and engage 100 gives the base distance 4.5 these rows expect.
    option_get(OPT_SMARTCAM)->value = 0;
    option_get(OPT_SMOOTHCAM)->value = 0;
    get_match_rules()->engagedistance = 100;
    get_client_state()->selected_player = 0;
    struct Row {
        const char* what;
        int replay_mode;
        // How far every body of fighter 0 is lowered for the row, in world units.
        double sink;
        bool backs_away;
    };
    const Row rows[] = {
        {"replay, both standing", 1, 0.0, false},
        {"replay, fighter 0 lying", 1, 1.3, true},
        {"start-up replay, fighter 0 lying", 2, 1.3, true},
        {"live fight, fighter 0 lying", 0, 1.3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Lowering fighter 0 drags the centre down; the row's end raises the fighter back, so the
        // next row starts with both standing.
        for (int b = 0; b < NUM_BODIES; b++) {
            const dReal* p = dBodyGetPosition(player_get(0)->bodies[b]);
            dBodySetPosition(player_get(0)->bodies[b], p[0], p[1], p[2] - row.sink);
        }
        get_client_state()->replay_mode = row.replay_mode;
        camera_reset_state();
        camera_start_fight_view(get_game_state(), 0.0f);
        update_camera_view(get_game_state(), CAMERA_SMOOTHING);
        const double d = std::hypot(camera_pos[0] - camera_target[0], camera_pos[1] - camera_target[1]);
        // The bearing from the look-at point to the eye stays 0 radians, so backing away changes
        // only the distance.
        EXPECT_NEAR(std::atan2(camera_pos[1] - camera_target[1], camera_pos[0] - camera_target[0]), 0.0, 1e-6);
        EXPECT_FLOAT_EQ(camera_pos[2], camera_state()->height + camera_state()->height_offset);
        // The orbit holds the distance it is placed at: the pass's key step keeps the view.
        EXPECT_NEAR(camera_state()->hyp, d, 1e-4);
        camera_keys_orbit(0, 16);
        EXPECT_NEAR(std::hypot(camera_pos[0] - camera_target[0], camera_pos[1] - camera_target[1]), d, 1e-4);
        if (row.backs_away) {
            EXPECT_GT(d, 4.6);
            // Just far enough: the higher head is near the margin left under the top edge.
            const double top = std::fmax(head_top_on_screen(0), head_top_on_screen(1));
            // 0.9 is the highest screen height allowed for the higher head; staying above 0.87
            // shows the camera did not back away further than needed.
            EXPECT_LE(top, 0.9 + 1e-3);
            EXPECT_GT(top, 0.87);
        } else {
            EXPECT_NEAR(d, 4.5, 1e-4);
        }
        // Any replay mode keeps both heads at or under the 0.9 line; the live row is not checked
        // because its orbit keeps 4.5.
        if (row.replay_mode != 0) {
            EXPECT_LE(head_top_on_screen(0), 0.9 + 1e-3);
            EXPECT_LE(head_top_on_screen(1), 0.9 + 1e-3);
        }
        // Standing again, the camera comes back to its own distance.
        for (int b = 0; b < NUM_BODIES; b++) {
            const dReal* p = dBodyGetPosition(player_get(0)->bodies[b]);
            dBodySetPosition(player_get(0)->bodies[b], p[0], p[1], p[2] + row.sink);
        }
        // The next placement, with the heads fitting again, puts the orbit back to 4.5.
        update_camera_view(get_game_state(), CAMERA_SMOOTHING);
        EXPECT_FLOAT_EQ(camera_state()->hyp, 4.5f);
        EXPECT_NEAR(std::hypot(camera_pos[0] - camera_target[0], camera_pos[1] - camera_target[1]), 4.5, 1e-4);
    }
}

TEST_F(CameraWorldTest, HeadViews)
{
    double h0[3], h1[3];
    body_pos(0, BODY_HEAD, h0);
    body_pos(1, BODY_HEAD, h1);
    const struct {
        int mode;
        const double* eye;
        const double* at;
    } rows[] = {{CAMERA_HEAD_0, h0, h1}, {CAMERA_HEAD_1, h1, h0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        // Each head mode puts the eye at one fighter's head, looking at the other's.
        camera_set_mode(row.mode);
        update_camera_view(get_game_state(), CAMERA_SMOOTHING);
        for (int k = 0; k < 3; k++) {
            EXPECT_NEAR(camera_pos[k], row.eye[k], 1e-5);
            EXPECT_NEAR(camera_target[k], row.at[k], 1e-5);
        }
    }
}

TEST_F(CameraWorldTest, KeyframesReplaceThePlacement)
{
    const float target[3] = {1.0f, 2.0f, 3.0f};
    const float pos[3] = {4.0f, 5.0f, 6.0f};
    ASSERT_EQ(camera_keyframe_set(50, target, pos), 0);
    camera_keyframes_bake();
    set_keyframe_state(KEYFRAMES_PLAYING);
    camera_set_mode(CAMERA_FREE);  // not consulted while keyframes play

    // A frame without a baked record: the camera holds still.
    get_game_state()->match_frame = 49;
    // camera_place_now gives a position to compare with; frame 49 has no record, so the update
    // must leave it unchanged.
    camera_place_now(get_game_state());
    const float held[3] = {camera_pos[0], camera_pos[1], camera_pos[2]};
    update_camera_view(get_game_state(), CAMERA_SMOOTHING);
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(camera_pos[k], held[k]);

    get_game_state()->match_frame = 50;
    // At the keyframe's own frame, the record carries its exact target and pos.
    update_camera_view(get_game_state(), CAMERA_SMOOTHING);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(camera_target[k], target[k]);
        EXPECT_EQ(camera_pos[k], pos[k]);
    }
    // A frame past the path is no record either.
    get_game_state()->match_frame = 5000;
    update_camera_view(get_game_state(), CAMERA_SMOOTHING);
    EXPECT_EQ(camera_pos[0], pos[0]);
}

}  // namespace
