#include <cmath>

#include "base/camera.h"
#include "render/forward.h"
#include "script/lua_local.h"
#include "script/script_hooks.h"

// Scripts take over the camera: mode, eye, look-at point, orbit distance and
// angle, the field of view, the keyboard's camera keys and the shop view.
// Where a number is read without a type check, a value that is not a number
// counts as 0.

// reset_camera's defaults and its field of view (degrees).
#define RESET_FOV 50.0f
#define RESET_ANGLE 45.0f
#define RESET_HYP 4.5f
#define RESET_HEIGHT_OFFSET 1.0f

int lua_set_camera_mode(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: set_camera_mode(integer mode)");
    set_camera_mode(lua_trunc_int(lua_tonumber(L, 1), 0));
    return 0;
}

// Three numbers without a type check into p.
static void read_point(lua_State* L, float p[3])
{
    for (int i = 0; i < 3; i++)
        p[i] = (float)lua_tonumber(L, i + 1);
}

int lua_set_camera_pos(lua_State* L)
{
    if (lua_gettop(L) < 3)
        return lua_usage_error(L, "Usage: set_camera_pos(number pos_x, number pos_y, number pos_z)");
    float p[3];
    read_point(L, p);
    camera_set_position(p);
    return 0;
}

int lua_set_camera_lookat(lua_State* L)
{
    if (lua_gettop(L) < 3)
        return lua_usage_error(L, "Usage: set_camera_lookat(number pos_x, number pos_y, number pos_z)");
    float p[3];
    read_point(L, p);
    camera_look_at(p);
    return 0;
}

int lua_set_camera_range(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: set_camera_range(number min, number max, number optional_additional_speed)");
    const float min = (float)luaL_checknumber(L, 1);
    const float max = (float)luaL_checknumber(L, 2);
    const float speed = lua_gettop(L) >= 3 ? (float)luaL_checknumber(L, 3) : 0.0f;
    // One step per call towards the range, a hundredth of the distance outside it.
    const float d = camera_state()->hyp;
    if (min > d)
        camera_set_hyp(d + speed + (min - d) / 100.0f);
    else if (d > max)
        camera_set_hyp(d - (speed + (d - max) / 100.0f));
    return 0;
}

int lua_set_camera_angle(lua_State* L)
{
    if (lua_gettop(L) != 1)
        return lua_usage_error(L, "Usage: set_camera_angle(number angle)");
    const float angle = (float)luaL_checknumber(L, 1);
    // One step past either end lands on the other end, not on the wrapped angle.
    if (std::isfinite(angle))
        camera_state()->angle = angle < 0.0f ? 360.0f : (angle > 360.0f ? 0.0f : angle);
    return 0;
}

// old moved towards def by the fraction f; a value already at its default stays exact.
static float towards(float old, float def, float f) { return old == def ? old : old + (def - old) * f; }

int lua_reset_camera(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: reset_camera(number factor)");
    double factor = lua_tonumber(L, 1);
    camera_set_mode(CAMERA_DEFAULT);
    render_set_perspective(RESET_FOV);
    if (!(factor > 0.0))
        factor = 0.0;  // NaN too
    if (factor > 1.0)
        factor = 1.0;
    const float f = (float)factor;
    const CameraState* c = camera_state();
    camera_set_orbit(towards(c->angle, RESET_ANGLE, f), towards(c->height_offset, RESET_HEIGHT_OFFSET, f),
                     towards(c->hyp, RESET_HYP, f));
    return 0;
}

int lua_get_camera_info(lua_State* L)
{
    const CameraState* c = camera_state();
    float right[3];
    camera_right_vector(right);
    const float* pos = get_camera_pos();
    const float* target = get_camera_target();
    const double p[3] = {pos[0], pos[1], pos[2]};
    const double t[3] = {target[0], target[1], target[2]};
    const double r[3] = {right[0], right[1], right[2]};
    lua_createtable(L, 0, 4);
    push_xyz(L, p);
    lua_setfield(L, -2, "pos");
    push_xyz(L, t);
    lua_setfield(L, -2, "lookat");
    push_xyz(L, r);
    lua_setfield(L, -2, "perp");
    lua_createtable(L, 0, 2);
    set_number_field(L, "hyp", c->hyp);
    set_number_field(L, "angle", c->angle);
    lua_setfield(L, -2, "other");
    return 1;
}

int lua_set_fov(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: set_fov(integer deg)");
    render_set_perspective((float)lua_tonumber(L, 1));
    return 0;
}

int lua_enable_camera_movement(lua_State* L)
{
    (void)L;
    if (script_hooks()->set_camera_input_blocked)
        script_hooks()->set_camera_input_blocked(0);
    return 0;
}

int lua_disable_camera_movement(lua_State* L)
{
    (void)L;
    if (script_hooks()->set_camera_input_blocked)
        script_hooks()->set_camera_input_blocked(1);
    return 0;
}

int lua_start_zulishop_camera(lua_State* L)
{
    // The shop camera has always answered with reset_camera's usage; scripts may look for it.
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: reset_camera(number angle)");
    const float angle = (float)lua_tonumber(L, 1);
    camera_set_mode(CAMERA_SHOP);
    if (script_hooks()->camera_start_shop)
        script_hooks()->camera_start_shop(angle);
    return 0;
}
