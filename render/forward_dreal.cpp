/*
 * Converts the physics engine's double-precision poses into float arrays and forwards each call
 * unchanged to the float renderer function of the same name without the _dreal suffix. Every
 * position, velocity and size pointer is read as three doubles and every rotation pointer as
 * twelve. Float arguments, textures, flags and the rgb and shape arrays pass straight through. The
 * converted arrays are temporaries on the stack that exist only for the duration of the forwarded
 * call, so nothing is kept between calls.
 */
#include "render/renderer.h"

// The physics engine works in doubles; the renderers take floats. A pose is
// converted element by element into these small records on the stack.

namespace {

// Reads exactly d[0..2], and each double is rounded to float. Float keeps about seven significant
// decimal digits, so a coordinate of 100000.001 arrives as 100000.0.
struct Vec3f {
    float v[3];
    explicit Vec3f(const double* d) : v{(float)d[0], (float)d[1], (float)d[2]} {}
};

// Copies twelve doubles in the order given, with no reordering or normalising, so the float
// renderer sees the rotation in whatever layout the physics engine stored it.
struct Rot12f {
    float v[12];
    explicit Rot12f(const double* d)
    {
        for (int i = 0; i < 12; i++)
            v[i] = (float)d[i];
    }
};

}  // namespace

void render_draw_capsule_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                               float length, float radius, int pass, Texture* tex, Texture* bump, int shine)
{
    // Each Vec3f and Rot12f here is a temporary that lives until the end of this full expression.
    // Its .v pointer therefore stays valid while render_draw_capsule runs, and the space is
    // reclaimed when the call returns.
    render_draw_capsule(Vec3f(pos).v, Vec3f(lin_vel).v, Vec3f(ang_vel).v, Rot12f(rot).v, length, radius, pass, tex,
                        bump, shine);
}

void render_draw_box_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                           const double* size, int pass, Texture* tex, Texture* bump, int shine)
{
    // The box size is converted like a vector: three doubles, one per axis.
    render_draw_box(Vec3f(pos).v, Vec3f(lin_vel).v, Vec3f(ang_vel).v, Rot12f(rot).v, Vec3f(size).v, pass, tex, bump,
                    shine);
}

void render_draw_sphere_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                              float radius, int pass, Texture* tex, Texture* bump, int shine)
{
    render_draw_sphere(Vec3f(pos).v, Vec3f(lin_vel).v, Vec3f(ang_vel).v, Rot12f(rot).v, radius, pass, tex, bump, shine);
}

void render_draw_capsule_direct_dreal(const double* pos, const double* lin_vel, const double* ang_vel,
                                      const double* rot, float length, float radius, int pass, Texture* tex,
                                      Texture* bump, int shine)
{
    // Same conversion as the capsule call above; only the float function it reaches differs.
    render_draw_capsule_direct(Vec3f(pos).v, Vec3f(lin_vel).v, Vec3f(ang_vel).v, Rot12f(rot).v, length, radius, pass,
                               tex, bump, shine);
}

void render_draw_box_direct_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                                  const double* size, int pass, Texture* tex, Texture* bump, int shine)
{
    render_draw_box_direct(Vec3f(pos).v, Vec3f(lin_vel).v, Vec3f(ang_vel).v, Rot12f(rot).v, Vec3f(size).v, pass, tex,
                           bump, shine);
}

void render_draw_sphere_direct_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                                     float radius, int pass, Texture* tex, Texture* bump, int shine)
{
    render_draw_sphere_direct(Vec3f(pos).v, Vec3f(lin_vel).v, Vec3f(ang_vel).v, Rot12f(rot).v, radius, pass, tex, bump,
                              shine);
}

// Only the two endpoints are converted, and the third argument of render_draw_line_3d is always
// 1.0f from this entry point.
void render_draw_line_3d_dreal(const double* a, const double* b) { render_draw_line_3d(Vec3f(a).v, Vec3f(b).v, 1.0f); }

void render_draw_joint_dreal(const double* pos, const double* rot, float radius, int pass, int clip_row, Texture* tex,
                             Texture* bump)
{
    // Only position and rotation are converted here, since no velocities are passed; clip_row,
    // radius and pass are forwarded as given.
    render_draw_joint(Vec3f(pos).v, Rot12f(rot).v, radius, pass, clip_row, tex, bump);
}

void render_add_bloodstain_dreal(const double* pos, const double* vel, float size, const float* rgb, const float* shape)
{
    // The velocity is converted, but rgb and shape are already float and are passed on as the same
    // pointers.
    render_add_bloodstain(Vec3f(pos).v, Vec3f(vel).v, size, rgb, shape);
}

void render_draw_cylinder_shadowed_dreal(const double* pos, const double* rot, float length, float radius)
{
    render_draw_cylinder_shadowed(Vec3f(pos).v, Rot12f(rot).v, length, radius);
}

void render_draw_triangle_at_dreal(const double* pos, const double* rot, const float* a, const float* b, const float* c,
                                   int filled)
{
    // Only the placement is converted; the triangle corners a, b and c are already float and pass
    // through unchanged.
    render_draw_triangle_at(Vec3f(pos).v, Rot12f(rot).v, a, b, c, filled);
}

void render_draw_object_capsule_dreal(const double* pos, const double* lin_vel, const double* ang_vel,
                                      const double* rot, float length, float radius, int pass, Texture* tex,
                                      Texture* bump, bool see_through, int flag)
{
    // see_through and flag are forwarded untouched; the pose conversion is the same as in
    // render_draw_capsule_dreal.
    render_draw_object_capsule(Vec3f(pos).v, Vec3f(lin_vel).v, Vec3f(ang_vel).v, Rot12f(rot).v, length, radius, pass,
                               tex, bump, see_through, flag);
}

void render_draw_object_box_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                                  const double* size, int pass, Texture* tex, Texture* bump, bool see_through, int flag)
{
    render_draw_object_box(Vec3f(pos).v, Vec3f(lin_vel).v, Vec3f(ang_vel).v, Rot12f(rot).v, Vec3f(size).v, pass, tex,
                           bump, see_through, flag);
}

void render_draw_object_sphere_dreal(const double* pos, const double* lin_vel, const double* ang_vel, const double* rot,
                                     float radius, int pass, Texture* tex, Texture* bump, bool see_through, int flag)
{
    render_draw_object_sphere(Vec3f(pos).v, Vec3f(lin_vel).v, Vec3f(ang_vel).v, Rot12f(rot).v, radius, pass, tex, bump,
                              see_through, flag);
}

void render_draw_object_joint_dreal(const double* pos, const double* rot, float radius, int pass, int clip_row,
                                    Texture* tex, Texture* bump, bool see_through)
{
    // Like render_draw_joint_dreal, only position and rotation need converting, and see_through is
    // passed on as given.
    render_draw_object_joint(Vec3f(pos).v, Rot12f(rot).v, radius, pass, clip_row, tex, bump, see_through);
}
