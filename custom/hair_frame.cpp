/*
 * Reads a fighter's head from the physics body and geometry into a float frame and supplies the
 * geometry the hair is laid out and twisted with. get_hair_head_frame fills the axes, centre and
 * radius. repair_hair_frame makes the axes orthonormal. hair_root_offset places a strand's
 * particles on and beyond the head sphere of radius state->head_radius from the slot's two angles.
 * twist_matrix builds a twist about a direction from axis rotations.
 */
#include "custom/hair.h"

#include <ode/ode.h>

#include <cmath>
#include <cstring>

#include "custom/customs.h"
#include "custom/hair_local.h"
#include "simulation/world.h"

// The radius a head that is not a sphere lends the hair: the capsule's, or half the box's smallest side.
static float head_geom_radius(dGeomID geom)
{
    // Sphere, capsule and cylinder give their radius; any other class gives 0.
    switch (dGeomGetClass(geom)) {
    case dSphereClass:
        return (float)dGeomSphereGetRadius(geom);
    case dCapsuleClass: {
        dReal radius, length;
        dGeomCapsuleGetParams(geom, &radius, &length);
        return (float)radius;
    }
    case dCylinderClass: {
        dReal radius, length;
        dGeomCylinderGetParams(geom, &radius, &length);
        return (float)radius;
    }
    case dBoxClass: {
        dVector3 len;
        dGeomBoxGetLengths(geom, len);
        // Sides (0.3, 0.2, 0.4) give 0.1.
        return (float)(fmin(len[0], fmin(len[1], len[2])) * 0.5);
    }
    default:
        return 0.0f;
    }
}

int get_hair_head_frame(int fighter, HairHeadFrame* out)
{
    if (!out)
        return 1;
    // Zeroed first, so a failure returns an all-zero frame.
    memset(out, 0, sizeof *out);
    const Player* p = fighter >= 0 && fighter < 2 ? player_get(fighter) : nullptr;
    if (!p || !p->bodies[BODY_HEAD] || !p->body_geoms[BODY_HEAD])
        return 1;
    // The rotation is a 3x4 row-major matrix, so index 4k + j is row k, column j: x, y and z take
    // columns 0, 1 and 2.
    const dReal* r = dGeomGetRotation(p->body_geoms[BODY_HEAD]);
    const dReal* pos = dBodyGetPosition(p->bodies[BODY_HEAD]);
    for (int k = 0; k < 3; k++) {
        out->x[k] = (float)r[4 * k];
        out->y[k] = (float)r[4 * k + 1];
        out->z[k] = (float)r[4 * k + 2];
        out->pos[k] = (float)pos[k];
    }
    out->radius = head_geom_radius(p->body_geoms[BODY_HEAD]);
    return 0;
}

void repair_hair_frame(HairHeadFrame* f)
{
    if (!f)
        return;
    float x[3], z[3], y[3];
    // For x = (1, 0, 0) and y = (0, 1, 0): z = x cross y = (0, 0, 1), and the new y = x cross z =
    // (0, -1, 0).
    hv_unit(f->x, x);
    vec3t_cross(x, f->y, z);
    hv_unit(z, z);
    vec3t_cross(x, z, y);
    memcpy(f->x, x, sizeof x);
    memcpy(f->y, y, sizeof y);
    memcpy(f->z, z, sizeof z);
}

void hair_root_offset(const HairState* state, int particle, int strand, float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
    const HairSlot* slots = state ? hair_slots_of(state) : nullptr;
    if (!slots || strand < 0 || strand >= HAIR_SLOTS)
        return;
    // Head radius 0.2 and particle 3 give 0.2 + 0.9 = 1.1.
    const float r = (float)((double)state->head_radius + (double)0.3f * particle);
    const float ax = slots[strand].position_x;
    const float ay = slots[strand].position_y;
    // ay is measured from the -y axis and ax around y from +z: ay = 0 gives (0, -r, 0), and ay =
    // pi/2 with ax = 0 gives (0, 0, r).
    out[0] = r * sinf(ay) * sinf(ax);
    out[1] = -r * cosf(ay);
    out[2] = r * sinf(ay) * cosf(ax);
}

static void mat_mul(const float a[3][3], const float b[3][3], float out[3][3])
{
    // The product goes into a temporary so out may be a or b, as in twist_matrix's mat_mul(m, t,
    // m).
    float t[3][3];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            t[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    memcpy(out, t, sizeof t);
}

static void rot_x(float t, float m[3][3])
{
    const float c = cosf(t), s = sinf(t);
    const float r[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, c, -s}, {0.0f, s, c}};
    memcpy(m, r, sizeof r);
}

static void rot_y(float t, float m[3][3])
{
    const float c = cosf(t), s = sinf(t);
    const float r[3][3] = {{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}};
    memcpy(m, r, sizeof r);
}

static void rot_z(float t, float m[3][3])
{
    const float c = cosf(t), s = sinf(t);
    const float r[3][3] = {{c, -s, 0.0f}, {s, c, 0.0f}, {0.0f, 0.0f, 1.0f}};
    memcpy(m, r, sizeof r);
}

void twist_matrix(const float n[3], float angle, float sign, float m[3][3])
{
    // Turn n onto the z axis, twist about z, turn back.
    const float a1 = atan2f(n[0], n[2]);
    const float a2 = atan2f(n[2], n[1]);
    float t[3][3];
    // m = Ry(-sign a1) Rx(-sign a2) Rz(angle) Rx(sign a2) Ry(sign a1). An angle of 0 makes the
    // outer pairs cancel to the identity.
    rot_y(-sign * a1, m);
    rot_x(-sign * a2, t);
    mat_mul(m, t, m);
    rot_z(angle, t);
    mat_mul(m, t, m);
    rot_x(sign * a2, t);
    mat_mul(m, t, m);
    rot_y(sign * a1, t);
    mat_mul(m, t, m);
}

// Degrees to radians in double: 90 gives about 1.5708.
float hair_twist_angle(const HairSlot* slot) { return (float)((double)slot->angle * 3.141592653589793 / 180.0); }
