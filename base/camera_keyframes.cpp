/*
 * Stores camera keyframes in a fixed slot array and bakes them into one record per match frame, so
 * playback places the camera with a single lookup. camera_keyframe_set fills or overwrites slots.
 * camera_keyframes_bake sorts the used slots by frame and rewrites camera_path along a cubic
 * through each keyframe and the next three. camera_keyframe_get then copies one baked record out.
 * The bake starts from an empty path, so it has to run again after keyframes change;
 * clear_camera_keyframes empties both arrays.
 */
#include "base/camera_keyframes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "simulation/vecmath.h"

static CameraKeyframe camera_keyframes[CAMERA_KEYFRAMES];
// Baked once per start of playback so that placing the camera is one lookup.
static CameraPathRecord camera_path[CAMERA_KEYFRAMES];

CameraKeyframe* camera_keyframe_slot(int i)
{
    if (i < 0 || i >= CAMERA_KEYFRAMES)
        return nullptr;
    return &camera_keyframes[i];
}

int camera_keyframe_set(int frame, const float target[3], const float pos[3])
{
    // One frame past the last slot is accepted: such a keyframe is kept but never baked.
    if (frame < 0 || frame > CAMERA_KEYFRAMES) {
        fprintf(stderr, "invalid keyframe %i\n", frame);
        return 2;
    }
    if (!target || !pos)
        return 2;
    // The first slot that is free, or that already holds this frame, takes the keyframe, so
    // setting a frame held by an earlier slot overwrites that slot.
    for (int i = 0; i < CAMERA_KEYFRAMES; i++) {
        CameraKeyframe* k = &camera_keyframes[i];
        if (k->used && k->frame != frame)
            continue;
        k->used = 1;
        k->frame = frame;
        memcpy(k->target, target, sizeof k->target);
        memcpy(k->pos, pos, sizeof k->pos);
        return 0;
    }
    // Reached only when every slot is used by some other frame.
    return 1;
}

void clear_camera_keyframes()
{
    memset(camera_keyframes, 0, sizeof camera_keyframes);
    memset(camera_path, 0, sizeof camera_path);
}

// Slots fill from 0, so a used first slot means at least one keyframe exists.
int camera_keyframes_present() { return camera_keyframes[0].used ? 1 : 0; }

int camera_keyframe_read(int slot, ReplayCameraKey* out)
{
    const CameraKeyframe* k = camera_keyframe_slot(slot);
    if (!k || !out)
        return 1;
    out->frame = k->frame;
    memcpy(out->target, k->target, sizeof out->target);
    memcpy(out->pos, k->pos, sizeof out->pos);
    return 0;
}

int camera_keyframe_count()
{
    int n = 0;
    while (n < CAMERA_KEYFRAMES && camera_keyframes[n].used)
        n++;
    return n;
}

const CameraPathRecord* camera_path_record(int frame)
{
    if (frame < 0 || frame >= CAMERA_KEYFRAMES)
        return nullptr;
    return &camera_path[frame];
}

int camera_keyframe_get(int frame, float target[3], float pos[3])
{
    // Callers pass the match frame as it stands, which may lie outside the path.
    const CameraPathRecord* r = camera_path_record(frame);
    if (!r || !r->valid || !target || !pos)
        return 1;
    memcpy(target, r->target, sizeof r->target);
    memcpy(pos, r->pos, sizeof r->pos);
    return 0;
}

float cubic_interpolate4(float p0, float p1, float p2, float p3, float t)
{
    // Coefficients of the cubic through (0,p0), (1,p1), (2,p2), (3,p3), computed in double. At t=0
    // the result is p0; at t=1, a+b+c works out to p1-p0, giving p1. The bake uses t in [0,1), so
    // each segment runs from p0 toward p1.
    const double a = -11.0 * p0 / 6.0 + 3.0 * p1 - 3.0 * p2 / 2.0 + p3 / 3.0;
    const double b = (double)p0 - 5.0 * p1 / 2.0 + 2.0 * p2 - p3 / 2.0;
    const double c = -(double)p0 / 6.0 + p1 / 2.0 - p2 / 2.0 + p3 / 6.0;
    const float t2 = t * t;
    const float t3 = t2 * t;
    float v = p0 + (float)(t * a);
    v = v + (float)(t2 * b);
    return v + (float)(t3 * c);
}

float kb_spline(float p0, float p1, float p2, float p3, float t, float tension, float bias)
{
    // With tension 0 and bias 0, k is 0.5 and m1 is (p2-p0)/2; the Hermite terms below give p1 at
    // t=0 and p2 at t=1.
    const float k = (1.0f - tension) / 2.0f;
    const float m1 = k * ((1.0f + bias) * (p1 - p0) + (1.0f - bias) * (p2 - p1));
    const float m2 = k * ((1.0f + bias) * (p2 - p1) + (1.0f - bias) * (p3 - p2));
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (2.0f * t3 - 3.0f * t2 + 1.0f) * p1 + (t3 - 2.0f * t2 + t) * m1 + (t3 - t2) * m2 +
           (3.0f * t2 - 2.0f * t3) * p2;
}

float cosine_interpolate(float a, float b, float t)
{
    // d follows half a cosine from 0 at t=0 to 1 at t=1, passing 0.5 at t=0.5, so the blend eases
    // in and out.
    const float d = (float)((1.0 - std::cos(M_PI * t)) / 2.0);
    return (1.0f - d) * a + d * b;
}

float linear_interpolate(float a, float b, float t) { return (1.0f - t) * a + t * b; }

void interpolate_body_state(const StoredBodyState* a, const StoredBodyState* b, float t, float position[3],
                            float rotation[12])
{
    if (!a || !b || !position || !rotation)
        return;
    float q[4];
    for (int i = 0; i < 3; i++)
        position[i] = a->position[i] + t * (b->position[i] - a->position[i]);
    for (int i = 0; i < 4; i++)
        q[i] = a->quaternion[i] + t * (b->quaternion[i] - a->quaternion[i]);
    memset(rotation, 0, 12 * sizeof(float));
    quat_to_matrix(q, rotation);
}

// Component c of a keyframe: target x, y, z, then position x, y, z.
static float keyframe_component(const CameraKeyframe* k, int c) { return c < 3 ? k->target[c] : k->pos[c - 3]; }

void camera_keyframes_bake()
{
    // The sort reorders the slots themselves, so camera_keyframe_read after a bake returns
    // keyframes in frame order.
    const int n_keys = camera_keyframe_count();
    // Frames are unique (a second keyframe for a frame replaces the first), so the order is total.
    std::stable_sort(camera_keyframes, camera_keyframes + n_keys,
                     [](const CameraKeyframe& x, const CameraKeyframe& y) { return x.frame < y.frame; });
    // Every record starts invalid, so frames before the first keyframe and after the last one keep
    // no record.
    memset(camera_path, 0, sizeof camera_path);
    for (int h = 0; h < n_keys; h++) {
        const int l = camera_keyframes[h].frame;
        // n is the distance to the next keyframe, and the last keyframe writes only its own frame.
        // Example: keys at 10 and 30 give n=20, so frame 20 gets t=0.5 on the cubic from key 10
        // toward key 30.
        const int n = h < n_keys - 1 ? camera_keyframes[h + 1].frame - l : 1;
        // Past the end of the list the last keyframe stands in for the missing ones.
        const CameraKeyframe* ctl[4];
        for (int j = 0; j < 4; j++)
            ctl[j] = &camera_keyframes[std::min(h + j, n_keys - 1)];
        for (int i = 0; i < n && l + i < CAMERA_KEYFRAMES; i++) {
            if (l + i < 0)
                continue;
            const float t = (float)i / (float)n;
            CameraPathRecord* r = &camera_path[l + i];
            for (int c = 0; c < 6; c++) {
                const float v = cubic_interpolate4(keyframe_component(ctl[0], c), keyframe_component(ctl[1], c),
                                                   keyframe_component(ctl[2], c), keyframe_component(ctl[3], c), t);
                if (c < 3)
                    r->target[c] = v;
                else
                    r->pos[c - 3] = v;
            }
            r->valid = 1;
        }
    }
}
