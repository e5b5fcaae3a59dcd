// Scripts taking over the camera: modes, angle, range, eye and look-at
// point, the reset towards the defaults, the camera report, the camera keys
// and the shop view.

#include <cmath>
#include <string>

#include "app/camera_modes.h"
#include "base/camera.h"
#include "script/script_hooks.h"
#include "tests/script/lua_fight_fixture.h"

namespace {

// A lambda without captures cannot reach the fixture, so the camera-input hook records its
// argument here. The value -1 shows the hook was never called.
int blocked = -1;

class LuaCamera : public LuaFightTest {
protected:
    ScriptHooks saved{};

    void SetUp() override
    {
        LuaFightTest::SetUp();
        // SetUp replaces two hook entries, so the whole table is copied first and TearDown can put
        // it back.
        saved = *script_hooks();
        blocked = -1;
        script_hooks()->set_camera_input_blocked = [](int b) { blocked = b; };
        script_hooks()->camera_start_shop = &camera_start_shop;
        camera_reset_state();
    }

    void TearDown() override
    {
        *script_hooks() = saved;
        // Resetting again keeps this test's camera state away from whatever runs next.
        camera_reset_state();
        LuaFightTest::TearDown();
    }
};

TEST_F(LuaCamera, ModesInRangeAndEverythingElseZero)
{
    const struct {
        const char* arg;
        int mode;
    } rows[] = {{"0", 0},  {"1", 1}, {"2", 2}, {"3", 3}, {"3.9", 3}, {"'2'", 2},
                {"-1", 0}, {"4", 0}, {"5", 0}, {"6", 0}, {"'x'", 0}, {"nil", 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.arg);
        // Each row starts from the same mode, so the expected value comes from this call alone.
        camera_set_mode(CAMERA_FREE);
        EXPECT_EQ("", run(std::string("set_camera_mode(") + r.arg + ")"));
        EXPECT_EQ(r.mode, get_camera_mode());
    }
    // An explicit nil is accepted, but no argument at all is refused with the usage text.
    EXPECT_EQ("Usage: set_camera_mode(integer mode)", err_of("set_camera_mode()"));
}

TEST_F(LuaCamera, AngleWrapsOnceAndTakesExactlyOneNumber)
{
    const struct {
        const char* arg;
        float angle;
    } rows[] = {{"-10", 360.0f}, {"370", 0.0f}, {"200", 200.0f}, {"0", 0.0f}, {"360", 360.0f}, {"'90'", 90.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.arg);
        EXPECT_EQ("", run(std::string("set_camera_angle(") + r.arg + ")"));
        EXPECT_FLOAT_EQ(r.angle, camera_state()->angle);
    }
    // The refused calls below must leave this value unchanged, which the last check confirms.
    camera_state()->angle = 33.0f;
    for (const char* call : {"set_camera_angle()", "set_camera_angle(1, 2)"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ("Usage: set_camera_angle(number angle)", err_of(call));
    }
    // A non-numeric string fails in Lua's own argument check rather than with the usage text.
    EXPECT_NE(std::string::npos, err_of("set_camera_angle('left')").find("bad argument #1 to 'set_camera_angle'"));
    EXPECT_FLOAT_EQ(33.0f, camera_state()->angle);
}

TEST_F(LuaCamera, ResetMovesTowardsTheDefaultsByTheFactor)
{
    const struct {
        const char* factor;
        float angle, hyp, offset;
    } rows[] = {
        {"0.5", 90.0f, 5.25f, 2.0f}, {"2", 45.0f, 4.5f, 1.0f}, {"-1", 135.0f, 6.0f, 3.0f}, {"'x'", 135.0f, 6.0f, 3.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.factor);
        camera_set_mode(CAMERA_FREE);
        camera_set_orbit(135.0f, 3.0f, 6.0f);
        EXPECT_EQ("", run(std::string("reset_camera(") + r.factor + ")"));
        // Every row leaves mode 0, whatever the factor does.
        EXPECT_EQ(0, get_camera_mode());
        EXPECT_FLOAT_EQ(r.angle, camera_state()->angle);
        EXPECT_FLOAT_EQ(r.hyp, camera_state()->hyp);
        EXPECT_FLOAT_EQ(r.offset, camera_state()->height_offset);
    }
}

TEST_F(LuaCamera, RangeStepsTheDistanceOnce)
{
    const struct {
        float hyp;
        const char* args;
        float expected;
    } rows[] = {{4.0f, "3, 6", 4.0f},
                {2.0f, "3, 6", 2.01f},
                {2.0f, "3, 6, 1", 3.01f},
                {10.0f, "3, 6, 1", 8.96f},
                {7.0f, "3, 6", 6.99f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args);
        camera_set_hyp(r.hyp);
        EXPECT_EQ("", run(std::string("set_camera_range(") + r.args + ")"));
        EXPECT_NEAR(r.expected, camera_state()->hyp, 1e-5);
    }
}

TEST_F(LuaCamera, LookAtPlacesTheEyeOnTheOrbitAndPosSetsTheHeight)
{
    camera_set_orbit(90.0f, 0.5f, 2.0f);
    EXPECT_EQ("", run("set_camera_pos(1, 2, 3)"));
    EXPECT_FLOAT_EQ(1.0f, camera_pos[0]);
    EXPECT_FLOAT_EQ(3.0f, camera_state()->height);
    EXPECT_EQ("", run("set_camera_lookat(1, 2, 0.5)"));
    EXPECT_FLOAT_EQ(1.0f, camera_target[0]);
    EXPECT_FLOAT_EQ(2.0f, camera_target[1]);
    // At angle 90 the eye lies hyp 2 along +y from the target, so x stays 1 and y is 2 + 2 = 4.
    EXPECT_NEAR(1.0, camera_pos[0], 1e-5);
    EXPECT_NEAR(4.0, camera_pos[1], 1e-5);
    EXPECT_NEAR(3.5, camera_pos[2], 1e-5);

    // The report repeats the values set above: eye, look-at point, hyp and angle.
    EXPECT_EQ("", run("info = get_camera_info()"));
    EXPECT_NEAR(4.0, number("info.pos.y"), 1e-5);
    EXPECT_NEAR(0.5, number("info.lookat.z"), 1e-6);
    EXPECT_NEAR(2.0, number("info.other.hyp"), 1e-6);
    EXPECT_NEAR(90.0, number("info.other.angle"), 1e-6);
    // Looking along -y, the right hand points along -x.
    EXPECT_NEAR(-1.0, number("info.perp.x"), 1e-5);
    EXPECT_NEAR(0.0, number("info.perp.y"), 1e-5);
    EXPECT_NEAR(0.0, number("info.perp.z"), 1e-6);
}

TEST_F(LuaCamera, CameraKeysAndTheShopView)
{
    EXPECT_EQ("", run("disable_camera_movement()"));
    // Both calls go through the hook installed in SetUp, which stores 1 for disabled and 0 for
    // enabled.
    EXPECT_EQ(1, blocked);
    EXPECT_EQ("", run("enable_camera_movement()"));
    EXPECT_EQ(0, blocked);

    start_running_fight(nullptr, 0);
    EXPECT_EQ("", run("start_zulishop_camera(20)"));
    EXPECT_EQ(CAMERA_SHOP, get_camera_mode());
    // The shop offset is the tangent of the angle in degrees, so tan 20° is about 0.364.
    EXPECT_NEAR(std::tan(20.0 * M_PI / 180.0), camera_state()->shop_offset, 1e-5);
    EXPECT_EQ("Usage: reset_camera(number angle)", err_of("start_zulishop_camera()"));
    EXPECT_EQ("", run("set_fov(60)"));  // no renderer here: nothing to see, nothing broken
}

}  // namespace
