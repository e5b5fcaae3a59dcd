/*
 * Turns held camera keys and mouse drags into camera motion for the default orbit, free, free
 * orbital and shop modes, and places the eye and look-at point for the last three. Each key step
 * sets per-axis speeds in the shared CameraState speed array from key pairs, moves angle, pitch,
 * distance or position by those speeds, then damps the speeds so motion eases out after the keys
 * are released. Mouse steps change angle, distance, pitch or height directly. The two dispatchers
 * pick a step by get_camera_mode and do nothing for any other mode.
 */
#include <cmath>

#include "app/camera_modes.h"
#include "app/sdl.h"
#include "base/camera.h"
#include "base/camera_local.h"
#include "base/options.h"
#include "simulation/vecmath.h"
#include "simulation/world.h"

// The key, mouse and placement steps of the camera modes.

static int held(int keys, int bit) { return (keys & bit) != 0; }

// The velocity a pair of keys gives: `value` for the first, -`value` for the
// second, 0 for both; `unchanged` when neither is held.
static float pair_speed(int keys, int first, int second, float value, float unchanged)
{
    const int a = held(keys, first);
    const int b = held(keys, second);
    if (a && b)
        return 0.0f;
    if (a)
        return value;
    if (b)
        return -value;
    // Returning the old speed rather than 0 when no key is held is what lets damping carry the
    // motion on after release.
    return unchanged;
}

// speed * base^power; with the power set to the pass's time factor the decay per unit of time
// stays the same, e.g. base 0.8 over two units gives 0.64.
static float damp(float speed, double base, double power) { return (float)(speed * std::pow(base, power)); }

// The free and orbital cameras slow all five speeds together; only the
// straight moves' base differs between them.
static void damp_free_speeds(float* v, double moves, int k)
{
    v[CAMERA_SPEED_FORWARD] = damp(v[CAMERA_SPEED_FORWARD], moves, k);
    v[CAMERA_SPEED_SIDE] = damp(v[CAMERA_SPEED_SIDE], moves, k);
    v[CAMERA_SPEED_UP] = damp(v[CAMERA_SPEED_UP], moves, k);
    // Turning eases out faster than straight moves: yaw keeps 0.7 and pitch 0.6 per unit, against
    // 0.8 or 0.7 for the moves.
    v[CAMERA_SPEED_YAW] = damp(v[CAMERA_SPEED_YAW], 0.7, k);
    v[CAMERA_SPEED_PITCH] = damp(v[CAMERA_SPEED_PITCH], 0.6, k);
}

static void smartcam_off()
{
    // Any manual key or drag on the default orbit turns the smart camera option off, so the smart
    // zoom stops resetting the distance the user chose.
    if (OptionEntry* row = option_get(OPT_SMARTCAM))
        row->value = 0;
}

void camera_keys_orbit(int keys, int frame_delta_ms)
{
    CameraState* c = camera_state();
    // The frame delta in 16 ms units: 16 ms gives 1 and 48 ms gives 3; both the move and the
    // damping scale by it.
    const float f = (float)frame_delta_ms / 16.0f;
    float* v = c->speed;
    const int fw = CAMERA_KEY_FORWARD, bk = CAMERA_KEY_BACK, lt = CAMERA_KEY_LEFT, rt = CAMERA_KEY_RIGHT;

    // The forward speed is only set while forward or back is held; back gives +1 (distance grows),
    // forward -1.
    if (keys & (fw | bk)) {
        v[CAMERA_SPEED_FORWARD] = pair_speed(keys, bk, fw, 1.0f, 0.0f);
        smartcam_off();
    }
    if (keys & CAMERA_KEY_SHIFTED(fw | bk)) {
        v[CAMERA_SPEED_PITCH] = pair_speed(keys, CAMERA_KEY_SHIFTED(fw), CAMERA_KEY_SHIFTED(bk), 1.0f, 0.0f);
        smartcam_off();
    }
    // Plain left/right set yaw at 2, then shifted left/right at 1; when no shifted key is held the
    // second call keeps the first's result, so a shifted key wins.
    v[CAMERA_SPEED_YAW] = pair_speed(keys, rt, lt, 2.0f, v[CAMERA_SPEED_YAW]);
    v[CAMERA_SPEED_YAW] = pair_speed(keys, CAMERA_KEY_SHIFTED(rt), CAMERA_KEY_SHIFTED(lt), 1.0f, v[CAMERA_SPEED_YAW]);

    // With f 1 and yaw speed 2 the angle moves 3 per pass.
    c->angle += 1.5f * f * v[CAMERA_SPEED_YAW];
    c->hyp += 0.2f * f * v[CAMERA_SPEED_FORWARD];
    c->height_offset += 0.1f * f * v[CAMERA_SPEED_PITCH];

    // Damping comes after the move, so a speed set this pass takes full effect once.
    v[CAMERA_SPEED_YAW] = damp(v[CAMERA_SPEED_YAW], 0.8, f);
    v[CAMERA_SPEED_PITCH] = damp(v[CAMERA_SPEED_PITCH], 0.7, f);
    v[CAMERA_SPEED_FORWARD] = damp(v[CAMERA_SPEED_FORWARD], 0.7, f);

    // Angle, height offset and distance are brought back in range before the orbit is placed from
    // them.
    c->angle = camera_wrap_angle(c->angle);
    c->height_offset = camera_clamp(c->height_offset, CAMERA_OFFSET_MIN, CAMERA_OFFSET_MAX);
    if (c->hyp < CAMERA_ORBIT_MIN_HYP)
        c->hyp = CAMERA_ORBIT_MIN_HYP;
    camera_place_orbit();
}

void camera_mouse_orbit(int kind, int dx, int dy)
{
    CameraState* c = camera_state();
    c->angle = camera_wrap_angle(c->angle + 0.2f * dx);
    if (kind == CAMERA_MOUSE_PLAIN) {
        // A plain drag changes the distance at 0.01 per pixel; a shifted one moves the height
        // offset down for positive dy.
        c->hyp += 0.01f * dy;
        if (c->hyp < CAMERA_ORBIT_MIN_HYP)
            c->hyp = CAMERA_ORBIT_MIN_HYP;
    } else if (kind == CAMERA_MOUSE_SHIFT) {
        c->height_offset = camera_clamp(c->height_offset - 0.01f * dy, CAMERA_OFFSET_MIN, CAMERA_OFFSET_MAX);
    }
    // Both drag kinds turn the smart camera off and place the orbit at once.
    smartcam_off();
    camera_place_orbit();
}

static float normalise3(float v[3])
{
    // Summed in double to keep precision before the division.
    const double len = std::sqrt((double)v[0] * v[0] + (double)v[1] * v[1] + (double)v[2] * v[2]);
    // A zero vector stays zero rather than turning into NaN.
    if (len > 0.0)
        for (int i = 0; i < 3; i++)
            v[i] = (float)(v[i] / len);
    return (float)len;
}

void camera_free_place()
{
    CameraState* c = camera_state();
    // The eye never drops below CAMERA_MIN_Z.
    if (camera_pos[2] < CAMERA_MIN_Z)
        camera_pos[2] = CAMERA_MIN_Z;
    // A fixed look-at point is used for one placement and then cleared; otherwise the target lies
    // one direction vector ahead of the eye.
    if (c->target_fixed) {
        c->target_fixed = 0;
    } else {
        float dir[3];
        camera_direction(c->angle, c->pitch, dir);
        for (int i = 0; i < 3; i++)
            camera_target[i] = camera_pos[i] + dir[i];
    }
    // view is target minus eye and is not normalised, so when the target was fixed its length
    // scales the forward step in camera_keys_free.
    for (int i = 0; i < 3; i++)
        c->view[i] = camera_target[i] - camera_pos[i];
    // right = view x z, a horizontal vector; looking straight up or down it is zero, and
    // normalise3 leaves it and the derived up vector zero.
    c->right[0] = c->view[1];
    c->right[1] = -c->view[0];
    c->right[2] = 0.0f;
    normalise3(c->right);
    // up = right x view.
    c->up[0] = c->right[1] * c->view[2] - c->right[2] * c->view[1];
    c->up[1] = c->right[2] * c->view[0] - c->right[0] * c->view[2];
    c->up[2] = c->right[0] * c->view[1] - c->right[1] * c->view[0];
    normalise3(c->up);
}

void camera_keys_free(int keys)
{
    CameraState* c = camera_state();
    const int k = camera_rate_factor();
    float* v = c->speed;
    const int fw = CAMERA_KEY_FORWARD, bk = CAMERA_KEY_BACK, lt = CAMERA_KEY_LEFT, rt = CAMERA_KEY_RIGHT;
    const int dn = CAMERA_KEY_DOWN, up = CAMERA_KEY_UP;

    // Free mode: forward, right and up keys give +1; shifted keys drive pitch, yaw and a second
    // up/down that overrides the plain pair while held.
    v[CAMERA_SPEED_FORWARD] = pair_speed(keys, fw, bk, 1.0f, v[CAMERA_SPEED_FORWARD]);
    v[CAMERA_SPEED_SIDE] = pair_speed(keys, rt, lt, 1.0f, v[CAMERA_SPEED_SIDE]);
    v[CAMERA_SPEED_UP] = pair_speed(keys, up, dn, 1.0f, v[CAMERA_SPEED_UP]);
    v[CAMERA_SPEED_PITCH] =
        pair_speed(keys, CAMERA_KEY_SHIFTED(fw), CAMERA_KEY_SHIFTED(bk), 1.0f, v[CAMERA_SPEED_PITCH]);
    v[CAMERA_SPEED_YAW] = pair_speed(keys, CAMERA_KEY_SHIFTED(rt), CAMERA_KEY_SHIFTED(lt), 1.0f, v[CAMERA_SPEED_YAW]);
    v[CAMERA_SPEED_UP] = pair_speed(keys, CAMERA_KEY_SHIFTED(up), CAMERA_KEY_SHIFTED(dn), 1.0f, v[CAMERA_SPEED_UP]);

    // 1.5 * k per unit of speed each pass, pitch clamped to the pitch limit.
    c->angle = camera_wrap_angle(c->angle + 1.5f * k * v[CAMERA_SPEED_YAW]);
    c->pitch = camera_clamp(c->pitch + 1.5f * k * v[CAMERA_SPEED_PITCH], -CAMERA_PITCH_LIMIT, CAMERA_PITCH_LIMIT);

    // Placed before moving so view, right and up follow the new angle and pitch.
    camera_free_place();
    const float s = 0.1f * k;
    // Eye and target move by the same offset, so the look direction is unchanged.
    for (int i = 0; i < 3; i++) {
        const float d = s * (v[CAMERA_SPEED_FORWARD] * c->view[i] + v[CAMERA_SPEED_SIDE] * c->right[i] +
                             v[CAMERA_SPEED_UP] * c->up[i]);
        camera_target[i] += d;
        camera_pos[i] += d;
    }

    damp_free_speeds(v, 0.8, k);
}

void camera_mouse_free(int dx, int dy)
{
    CameraState* c = camera_state();
    c->angle = camera_wrap_angle(c->angle + 0.2f * dx);
    c->pitch = camera_clamp(c->pitch - 0.2f * dy, -CAMERA_PITCH_LIMIT, CAMERA_PITCH_LIMIT);
}

void camera_orbital_place()
{
    CameraState* c = camera_state();
    float dir[3];
    camera_direction(c->angle, c->pitch, dir);
    for (int i = 0; i < 3; i++)
        camera_pos[i] = camera_target[i] - c->hyp * dir[i];
}

void camera_keys_orbital(int keys)
{
    CameraState* c = camera_state();
    const int k = camera_rate_factor();
    // At rate factor 2 both the step and the turn double: 0.025 to 0.05 and 1.5 to 3.
    const float s = k == 2 ? 0.05f : 0.025f;
    const float turn = k == 2 ? 3.0f : 1.5f;
    float* v = c->speed;
    const int fw = CAMERA_KEY_FORWARD, bk = CAMERA_KEY_BACK, lt = CAMERA_KEY_LEFT, rt = CAMERA_KEY_RIGHT;
    const int dn = CAMERA_KEY_DOWN, up = CAMERA_KEY_UP;

    v[CAMERA_SPEED_FORWARD] = pair_speed(keys, fw, bk, 1.0f, v[CAMERA_SPEED_FORWARD]);
    v[CAMERA_SPEED_SIDE] = pair_speed(keys, lt, rt, 1.0f, v[CAMERA_SPEED_SIDE]);
    v[CAMERA_SPEED_UP] = pair_speed(keys, dn, up, 1.0f, v[CAMERA_SPEED_UP]);
    v[CAMERA_SPEED_PITCH] =
        pair_speed(keys, CAMERA_KEY_SHIFTED(bk), CAMERA_KEY_SHIFTED(fw), 1.0f, v[CAMERA_SPEED_PITCH]);
    v[CAMERA_SPEED_YAW] = pair_speed(keys, CAMERA_KEY_SHIFTED(lt), CAMERA_KEY_SHIFTED(rt), 2.0f, v[CAMERA_SPEED_YAW]);
    // Shifted up/down zoom by 0.1 each pass directly, with no speed and so no easing.
    c->hyp += pair_speed(keys, CAMERA_KEY_SHIFTED(up), CAMERA_KEY_SHIFTED(dn), 0.1f, 0.0f);
    c->hyp = camera_clamp(c->hyp, CAMERA_ORBITAL_MIN_HYP, CAMERA_ORBITAL_MAX_HYP);

    c->angle = camera_wrap_angle(c->angle + turn * v[CAMERA_SPEED_YAW]);
    c->pitch = camera_clamp(c->pitch + turn * v[CAMERA_SPEED_PITCH], -CAMERA_PITCH_LIMIT, CAMERA_PITCH_LIMIT);

    // Moves stay horizontal along the yaw: at angle 0 forward moves along +y and side along -x; up
    // moves z alone.
    const double sy = camera_sin_deg(c->angle), cy = camera_cos_deg(c->angle);
    const float fwd = v[CAMERA_SPEED_FORWARD], side = v[CAMERA_SPEED_SIDE];
    const float d[3] = {(float)(s * (fwd * sy - side * cy)), (float)(s * (fwd * cy + side * sy)),
                        s * v[CAMERA_SPEED_UP]};
    for (int i = 0; i < 3; i++) {
        camera_target[i] += d[i];
        camera_pos[i] += d[i];
    }

    // The eye is lifted to 0.31 and the pitch recomputed so it still sees the target from hyp
    // away: target z 1.31 with hyp 2 gives asin(0.5), 30 degrees.
    if (camera_pos[2] < CAMERA_MIN_Z) {
        camera_pos[2] = 0.31f;
        // The look-at point can lie farther above than the distance reaches: the sine is clamped.
        c->pitch = camera_asin_deg((camera_target[2] - 0.31) / c->hyp);
    }
    // The look-at point keeps the same floor as the eye.
    if (camera_target[2] < CAMERA_MIN_Z)
        camera_target[2] = CAMERA_MIN_Z;

    damp_free_speeds(v, 0.7, k);
}

void camera_mouse_orbital(int kind, int dx, int dy)
{
    CameraState* c = camera_state();
    c->angle = camera_wrap_angle(c->angle + 0.2f * dx);
    // Plain drags zoom within the orbital limits; shifted drags tilt the pitch; the placement is
    // left to the next pass.
    if (kind == CAMERA_MOUSE_PLAIN)
        c->hyp = camera_clamp(c->hyp + 0.01f * dy, CAMERA_ORBITAL_MIN_HYP, CAMERA_ORBITAL_MAX_HYP);
    else if (kind == CAMERA_MOUSE_SHIFT)
        c->pitch = camera_clamp(c->pitch - 0.2f * dy, -CAMERA_PITCH_LIMIT, CAMERA_PITCH_LIMIT);
}

// The shop camera's height offset keeps the eye between 0.3 and 2 * height - 0.5.
static float shop_offset_clamp(const CameraState* c, float offset)
{
    // E.g. height 1.2 bounds the offset to [-0.9, 0.7], the eye to [0.3, 1.9].
    const float lo = 0.3f - c->height;
    const float hi = c->height - 0.5f;
    if (offset > hi)
        offset = hi;
    if (offset < lo)
        offset = lo;
    return offset;
}

// How far the zoom may go before a limit: slows the last unit of travel.
static float shop_zoom_room(const CameraState* c, float direction)
{
    // The room multiplies the step: 0.25 from a limit scales it by 0.25; no direction leaves it
    // whole.
    if (direction < 0.0f)
        return std::fmin(c->hyp - CAMERA_SHOP_MIN_HYP, 1.0f);
    if (direction > 0.0f)
        return std::fmin(CAMERA_SHOP_MAX_HYP - c->hyp, 1.0f);
    return 1.0f;
}

static float shop_height_room(const CameraState* c, float direction)
{
    if (direction < 0.0f)
        return std::fmin(c->height_offset - (0.3f - c->height), 1.0f);
    if (direction > 0.0f)
        return std::fmin((c->height - 0.5f) - c->height_offset, 1.0f);
    return 1.0f;
}

// One of two groups of keys gives `value` (first) or -`value` (second); keys of both give 0.
static float group_speed(int keys, int first, int second, float value, float unchanged)
{
    // Like pair_speed, but any bit of each group counts.
    const int a = (keys & first) != 0;
    const int b = (keys & second) != 0;
    if (a && b)
        return 0.0f;
    if (a)
        return value;
    if (b)
        return -value;
    return unchanged;
}

void camera_keys_shop(int keys)
{
    CameraState* c = camera_state();
    const int k = camera_rate_factor();
    float* v = c->speed;
    const int fw = CAMERA_KEY_FORWARD, bk = CAMERA_KEY_BACK, lt = CAMERA_KEY_LEFT, rt = CAMERA_KEY_RIGHT;
    const int dn = CAMERA_KEY_DOWN, up = CAMERA_KEY_UP;

    // Forward or shifted down gives -0.5 (distance shrinks), back or shifted up +0.5.
    v[CAMERA_SPEED_FORWARD] =
        group_speed(keys, fw | CAMERA_KEY_SHIFTED(dn), bk | CAMERA_KEY_SHIFTED(up), -0.5f, v[CAMERA_SPEED_FORWARD]);
    v[CAMERA_SPEED_YAW] =
        group_speed(keys, lt | CAMERA_KEY_SHIFTED(lt), rt | CAMERA_KEY_SHIFTED(rt), 2.0f, v[CAMERA_SPEED_YAW]);
    // Down or shifted forward give +0.5 to the height speed, up or shifted back -0.5.
    v[CAMERA_SPEED_UP] =
        group_speed(keys, dn | CAMERA_KEY_SHIFTED(fw), up | CAMERA_KEY_SHIFTED(bk), 0.5f, v[CAMERA_SPEED_UP]);

    // Rooms are measured from the speeds before the move, in their direction of travel.
    const float z = shop_zoom_room(c, v[CAMERA_SPEED_FORWARD]);
    const float u = shop_height_room(c, v[CAMERA_SPEED_UP]);
    c->angle = camera_wrap_angle(c->angle + 1.5f * k * v[CAMERA_SPEED_YAW]);
    // E.g. k 1, speed -0.5 and full room move the distance by -0.1.
    c->hyp = camera_clamp(c->hyp + 0.2f * k * v[CAMERA_SPEED_FORWARD] * z, CAMERA_SHOP_MIN_HYP, CAMERA_SHOP_MAX_HYP);
    c->height_offset = shop_offset_clamp(c, c->height_offset + 0.1f * k * v[CAMERA_SPEED_UP] * u);

    // Only the three speeds the shop uses are damped; side and pitch keep their values.
    v[CAMERA_SPEED_YAW] = damp(v[CAMERA_SPEED_YAW], 0.7, k);
    v[CAMERA_SPEED_FORWARD] = damp(v[CAMERA_SPEED_FORWARD], 0.7, k);
    v[CAMERA_SPEED_UP] = damp(v[CAMERA_SPEED_UP], 0.7, k);
}

void camera_mouse_shop(int kind, int dx, int dy)
{
    CameraState* c = camera_state();
    c->angle = camera_wrap_angle(c->angle + 0.2f * dx);
    if (kind == CAMERA_MOUSE_PLAIN) {
        // The room follows the sign of dy, the direction the distance moves.
        const float g = shop_zoom_room(c, (float)dy);
        c->hyp = camera_clamp(c->hyp + 0.01f * dy * g, CAMERA_SHOP_MIN_HYP, CAMERA_SHOP_MAX_HYP);
    } else if (kind == CAMERA_MOUSE_SHIFT) {
        // Dragging down lowers the eye: the room is measured in the direction of travel.
        const float h = shop_height_room(c, (float)-dy);
        c->height_offset = shop_offset_clamp(c, c->height_offset - 0.005f * dy * h);
    }
}

void camera_shop_place()
{
    const CameraState* c = camera_state();
    // The eye circles shop_centre at the horizontal radius hyp * cos(pitch), at the same height as
    // the target, so the line of sight is level.
    const double r = c->hyp * camera_cos_deg(c->pitch);
    const float h = c->height + c->height_offset;
    const double side = (double)c->hyp * c->shop_offset;
    camera_pos[0] = (float)(c->shop_centre[0] + r * camera_sin_deg(c->angle));
    camera_pos[1] = (float)(c->shop_centre[1] + r * camera_cos_deg(c->angle));
    camera_pos[2] = h;
    // The target sits hyp * tan(angle) to the side, at right angles to the view, which puts the
    // centre that many degrees off the line of sight.
    camera_target[0] = (float)(c->shop_centre[0] + side * camera_sin_deg(c->angle + 90.0));
    camera_target[1] = (float)(c->shop_centre[1] + side * camera_cos_deg(c->angle + 90.0));
    camera_target[2] = h;
}

void camera_start_shop(float angle)
{
    CameraState* c = camera_state();
    Player* p = player_get(0);
    // Without fighter 0's geom the centre from the last shop view stays.
    if (p && p->joint_geoms[JOINT_SPLEX]) {
        dReal pos[3], rot[12];
        geom_transform_pose(p->joint_geoms[JOINT_SPLEX], pos, rot);
        for (int i = 0; i < 3; i++)
            c->shop_centre[i] = (float)pos[i];
    }
    const double t = std::tan(angle * CAMERA_DEG_TO_RAD);
    // A non-finite tangent, such as from a NaN or infinite angle, gives no side offset.
    c->shop_offset = std::isfinite(t) ? (float)t : 0.0f;
    c->height_offset = 0.0f;
    // Each shop view starts at angle 150 and distance 5 and is placed at once.
    c->angle = 150.0f;
    c->hyp = 5.0f;
    camera_shop_place();
}

void camera_key_step(int keys)
{
    switch (get_camera_mode()) {
    case CAMERA_DEFAULT:
        // Only the default orbit scales by the frame delta; the others use the rate factor.
        camera_keys_orbit(keys, get_frame_delta_ms());
        break;
    case CAMERA_FREE:
        camera_keys_free(keys);
        break;
    case CAMERA_ORBITAL:
    // Both orbital modes share one step and one placement.
    case CAMERA_ORBITAL_B:
        camera_keys_orbital(keys);
        break;
    case CAMERA_SHOP:
        camera_keys_shop(keys);
        break;
    default:
        break;
    }
}

void camera_mouse_step(int kind, int dx, int dy)
{
    switch (get_camera_mode()) {
    case CAMERA_DEFAULT:
        camera_mouse_orbit(kind, dx, dy);
        break;
    case CAMERA_FREE:
        camera_mouse_free(dx, dy);
        break;
    case CAMERA_ORBITAL:
    case CAMERA_ORBITAL_B:
        camera_mouse_orbital(kind, dx, dy);
        break;
    case CAMERA_SHOP:
        camera_mouse_shop(kind, dx, dy);
        break;
    default:
        break;
    }
}
