/*
 * Keeps the eye and the look-at point as globals the renderer reads, and the rest of the camera in
 * one static CameraState that is reset on its first use through camera_state. The setters refuse
 * any value that is not finite. They either leave the eye alone or place it on the orbit around
 * the look-at point. aim_along turns a direction into yaw and pitch in camera_direction's
 * convention, while camera_reset_position derives the yaw in the orbit's convention.
 */
#include "base/camera.h"

#include <cmath>
#include <cstring>

#include "base/camera_local.h"
#include "base/options.h"

// Until a camera mode places it, the eye stands at the orbit distance in
// front of the dojo at the orbit's starting height, looking at its centre.
float camera_pos[3] = {0.0f, -4.0f, 2.1f};
float camera_target[3] = {0.0f, 0.0f, 1.0f};

static CameraState camera;
static int camera_state_ready = 0;

void camera_reset_state()
{
    memset(&camera, 0, sizeof camera);
    camera.mode = CAMERA_DEFAULT;
    camera.hyp = 4.0f;
    camera.height = 2.1f;
    camera.smart_reset = 1;
    camera_init_defaults();
    camera_state_ready = 1;
}

CameraState* camera_state()
{
    // Every accessor goes through here, so the first use of any of them resets the record. After
    // that, only camera_reset_state resets it.
    if (!camera_state_ready)
        camera_reset_state();
    return &camera;
}

void camera_init_defaults()
{
    const float pos[3] = {2.0f, 0.0f, 1.0f};
    const float angles[3] = {180.0f, 0.0f, 0.0f};
    memcpy(camera.free_pose_pos, pos, sizeof pos);
    memcpy(camera.free_pose_angles, angles, sizeof angles);
}

float* get_camera_pos() { return camera_pos; }

float* get_camera_target() { return camera_target; }

int get_camera_mode() { return camera_state()->mode; }

// The two setters differ only in their range: 5 is kept here, but becomes CAMERA_DEFAULT through
// set_camera_mode, which accepts up to CAMERA_FREE.
void camera_set_mode(int mode)
{
    camera_state()->mode = (mode >= CAMERA_DEFAULT && mode <= CAMERA_SHOP) ? mode : CAMERA_DEFAULT;
}

void set_camera_mode(int mode)
{
    camera_state()->mode = (mode >= CAMERA_DEFAULT && mode <= CAMERA_FREE) ? mode : CAMERA_DEFAULT;
}

float camera_get_angle() { return camera_state()->angle; }

int camera_rate_factor() { return option_value(OPT_FRAMERATE) == 30 ? 2 : 1; }

// Yaw is measured from +y towards +x, and pitch lifts towards +z. Yaw 90 with pitch 0 gives (1, 0,
// 0); pitch 90 gives (0, 0, 1) whatever the yaw.
void camera_direction(float yaw, float pitch, float out[3])
{
    const double cp = camera_cos_deg(pitch);
    out[0] = (float)(cp * camera_sin_deg(yaw));
    out[1] = (float)(cp * camera_cos_deg(yaw));
    out[2] = (float)camera_sin_deg(pitch);
}

void camera_place_orbit()
{
    CameraState* c = camera_state();
    // Here the angle runs from +x towards +y, unlike camera_direction. Angle 90, hyp 4 and target
    // (0, 0, 1) put the eye at (0, 4, height + offset); the eye's z ignores the target's z.
    camera_pos[0] = (float)(camera_target[0] + c->hyp * camera_cos_deg(c->angle));
    camera_pos[1] = (float)(camera_target[1] + c->hyp * camera_sin_deg(c->angle));
    camera_pos[2] = c->height + c->height_offset;
}

void camera_set_orbit(float angle, float height_offset, float hyp)
{
    CameraState* c = camera_state();
    // All three are checked before any is written, so one bad value leaves the whole orbit as it
    // was.
    if (!std::isfinite(angle) || !std::isfinite(height_offset) || !std::isfinite(hyp))
        return;
    c->angle = angle;
    c->height_offset = height_offset;
    c->hyp = hyp;
}

void camera_set_hyp(float d)
{
    if (std::isfinite(d))
        camera_state()->hyp = d;
}

// Points from scripts and keyframes may be anything: a point that is not finite
// leaves the camera where it was rather than spreading NaN into every later frame.
void camera_look_at(const float point[3])
{
    if (!point || !camera_finite3(point))
        return;
    memcpy(camera_target, point, sizeof camera_target);
    camera_state()->target_fixed = 1;
    camera_place_orbit();
}

void camera_look_at_d(const double point[3])
{
    if (!point)
        return;
    // There is no finiteness test here; camera_look_at checks the converted point.
    const float p[3] = {(float)point[0], (float)point[1], (float)point[2]};
    camera_look_at(p);
}

void camera_set_position(const float point[3])
{
    if (!point || !camera_finite3(point))
        return;
    memcpy(camera_pos, point, sizeof camera_pos);
    // The next orbit placement keeps this z as its base height and adds the offset to it.
    camera_state()->height = point[2];
}

// Yaw and pitch towards d; a zero d has no direction, so the angles stay. Looking
// straight up or down leaves the yaw as it was.
static void aim_along(const float d[3])
{
    CameraState* c = camera_state();
    const double len = std::sqrt((double)d[0] * d[0] + (double)d[1] * d[1] + (double)d[2] * d[2]);
    // The negated test also refuses a NaN length, and isfinite refuses an infinite one.
    if (!(len > 0.0) || !std::isfinite(len))
        return;
    if (d[0] != 0.0f || d[1] != 0.0f) {
        // atan(x / y) gives the yaw from +y towards +x, and a negative y adds 180. d (1, 0, 0)
        // gives 90; d (-1, -1, 0) gives 45 + 180 = 225. A zero y divides to an infinity, whose
        // atan is ±90.
        float yaw = (float)(std::atan((double)d[0] / d[1]) / CAMERA_DEG_TO_RAD);
        if (d[1] < 0.0f)
            yaw += 180.0f;
        c->angle = yaw;
    }
    // For example, d (0, 3, 4) has length 5 and pitch asin(0.8), about 53.1 degrees.
    c->pitch = camera_asin_deg(d[2] / len);
}

void camera_aim_at(const float point[3])
{
    if (!point || !camera_finite3(point))
        return;
    memcpy(camera_target, point, sizeof camera_target);
    const float d[3] = {camera_target[0] - camera_pos[0], camera_target[1] - camera_pos[1],
                        camera_target[2] - camera_pos[2]};
    aim_along(d);
    camera_state()->target_fixed = 1;
}

void camera_move_to(const float point[3])
{
    if (!point || !camera_finite3(point))
        return;
    memcpy(camera_pos, point, sizeof camera_pos);
    const float d[3] = {camera_target[0] - camera_pos[0], camera_target[1] - camera_pos[1],
                        camera_target[2] - camera_pos[2]};
    aim_along(d);
}

void camera_reset_position()
{
    CameraState* c = camera_state();
    const float ex = camera_pos[0] - camera_target[0];
    const float ey = camera_pos[1] - camera_target[1];
    // Straight above the look-at point there is no horizontal direction to keep.
    if (ex != 0.0f || ey != 0.0f) {
        // The yaw is in the orbit's convention and is brought into 0..360. ex -1, ey 1 gives -45 +
        // 180 = 135; ex 1, ey -1 gives -45 + 360 = 315.
        float a = (float)(std::atan((double)ey / ex) / CAMERA_DEG_TO_RAD);
        if (ex < 0.0f)
            a += 180.0f;
        else if (ey < 0.0f)
            a += 360.0f;
        c->angle = a;
    }
    c->height = CAMERA_RESET_HEIGHT;
    c->height_offset = 0.0f;
    camera_place_orbit();
}

void camera_point_ahead(float out[3], float d)
{
    const double v[3] = {(double)camera_target[0] - camera_pos[0], (double)camera_target[1] - camera_pos[1],
                         (double)camera_target[2] - camera_pos[2]};
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // For example, an eye at the origin, target (0, 3, 4) and d 10 give (0, 6, 8).
    for (int i = 0; i < 3; i++)
        out[i] = len > 0.0 ? (float)(camera_pos[i] + d * v[i] / len) : camera_pos[i];
}

float* camera_right_vector(float out[3])
{
    CameraState* c = camera_state();
    for (int i = 0; i < 3; i++)
        c->view[i] = camera_target[i] - camera_pos[i];
    // Only the horizontal part counts, so pitch does not tilt the right vector. View (0, 1, 0)
    // gives right (1, 0, 0), and a vertical view gives zero.
    const double len = std::sqrt((double)c->view[1] * c->view[1] + (double)c->view[0] * c->view[0]);
    if (len > 0.0) {
        c->right[0] = (float)(c->view[1] / len);
        c->right[1] = (float)(-c->view[0] / len);
    } else {
        c->right[0] = 0.0f;
        c->right[1] = 0.0f;
    }
    c->right[2] = 0.0f;
    memcpy(out, c->right, sizeof c->right);
    return out;
}

void camera_view_vector(float out[3])
{
    for (int i = 0; i < 3; i++)
        out[i] = camera_target[i] - camera_pos[i];
}

void camera_copy_target(float out[3]) { memcpy(out, camera_target, sizeof camera_target); }

void camera_set_angle_place(float angle)
{
    if (!std::isfinite(angle))
        return;
    camera_state()->angle = angle;
    camera_place_orbit();
}

void camera_set_angle_offset(float angle, float height_offset)
{
    if (!std::isfinite(angle) || !std::isfinite(height_offset))
        return;
    camera_state()->angle = angle;
    camera_state()->height_offset = height_offset;
}

void camera_set_angle_wrapped(float angle)
{
    if (std::isfinite(angle))
        camera_state()->angle = camera_wrap_angle(angle);
}

static void translate_by(float x, float y, float z, float scale)
{
    const float d[3] = {scale * x, scale * y, scale * z};
    // The scaled step is checked as a whole, so both points move by it or neither does. Moving
    // both keeps the view direction.
    if (!camera_finite3(d))
        return;
    for (int i = 0; i < 3; i++) {
        camera_pos[i] += d[i];
        camera_target[i] += d[i];
    }
}

void camera_translate(float x, float y, float z, float s) { translate_by(x, y, z, 0.1f * s); }

void camera_translate_slow(float x, float y, float z, float s) { translate_by(x, y, z, 0.025f * s); }

void camera_set_free_pose(const float pos[3], const float angles[3])
{
    CameraState* c = camera_state();
    if (pos && camera_finite3(pos))
        memcpy(c->free_pose_pos, pos, sizeof c->free_pose_pos);
    if (angles && camera_finite3(angles))
        memcpy(c->free_pose_angles, angles, sizeof c->free_pose_angles);
}

void camera_get_free_pose(float pos[3], float angles[3])
{
    const CameraState* c = camera_state();
    if (pos)
        memcpy(pos, c->free_pose_pos, sizeof c->free_pose_pos);
    if (angles)
        memcpy(angles, c->free_pose_angles, sizeof c->free_pose_angles);
}

void camera_wrap_free_angles()
{
    CameraState* c = camera_state();
    for (int i = 0; i < 3; i++) {
        // fmod keeps the sign, then one fold follows: 370 becomes 10, 190 becomes -170 and -190
        // becomes 170, while exactly ±180 stays.
        float a = std::fmod(c->free_pose_angles[i], 360.0f);
        if (a > 180.0f)
            a -= 360.0f;
        else if (a < -180.0f)
            a += 360.0f;
        c->free_pose_angles[i] = a;
    }
}
