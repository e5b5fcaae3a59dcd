/*
 * Mirrors the renderer's perspective camera in doubles: it maps a window pixel to a world-space
 * ray and a world point back to a window pixel. view_basis builds the forward, right and up unit
 * vectors plus the view's half-extents at distance 1, and both public functions use it. They are
 * exact inverses in screen coordinates, including the flip between window rows counted from the
 * top and projection rows counted from the bottom.
 */
#include "app/input.h"

#include <cmath>

// The renderer's projection: gluPerspective with these planes and gluLookAt with z up.
#define NEAR_PLANE 0.1
#define FAR_PLANE 1000.0
#define DEG_TO_RAD 0.017453292519943295

struct ViewBasis {
    double f[3];   // forward, unit
    double s[3];   // right, unit
    double u[3];   // up, unit
    double tan_x;  // half-width of the view at distance 1
    double tan_y;
};

static void normalize(double v[3])
{
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector is left as it is: looking straight down, f is (0,0,-1), so s and then u come
    // out zero.
    if (len > 0.0)
        for (int i = 0; i < 3; i++)
            v[i] /= len;
}

static double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

static void view_basis(const float eye[3], const float target[3], float fov, int width, int height, ViewBasis* b)
{
    for (int i = 0; i < 3; i++)
        b->f[i] = (double)target[i] - (double)eye[i];
    normalize(b->f);
    // s = f x (0, 0, 1), u = s x f
    b->s[0] = b->f[1];
    b->s[1] = -b->f[0];
    b->s[2] = 0.0;
    normalize(b->s);
    b->u[0] = b->s[1] * b->f[2] - b->s[2] * b->f[1];
    b->u[1] = b->s[2] * b->f[0] - b->s[0] * b->f[2];
    b->u[2] = b->s[0] * b->f[1] - b->s[1] * b->f[0];
    // A zero height falls back to an aspect of 1. A 90-degree fov gives tan_y 1, and 800 by 600
    // then gives tan_x about 1.333.
    const double aspect = height > 0 ? (double)width / (double)height : 1.0;
    b->tan_y = std::tan((double)fov * 0.5 * DEG_TO_RAD);
    b->tan_x = b->tan_y * aspect;
}

void camera_pointer_ray(const float eye[3], const float target[3], float fov, int width, int height, int x, int y,
                        double origin[3], double end[3])
{
    ViewBasis b;
    view_basis(eye, target, fov, width, height, &b);
    // Window row y counts from the top; the projection's rows from the bottom.
    const double nx = width > 0 ? 2.0 * (double)x / (double)width - 1.0 : 0.0;
    // With height 600, row 0 maps to ny of about 0.997 and row 599 to -1.
    const double ny = height > 0 ? 2.0 * (double)(height - 1 - y) / (double)height - 1.0 : 0.0;
    for (int i = 0; i < 3; i++) {
        const double d = b.f[i] + b.s[i] * nx * b.tan_x + b.u[i] * ny * b.tan_y;
        // d is not unit length; the points lie on the planes 0.1 and 1000 units along forward.
        origin[i] = (double)eye[i] + d * NEAR_PLANE;
        end[i] = (double)eye[i] + d * FAR_PLANE;
    }
}

int camera_project_point(const float eye[3], const float target[3], float fov, int width, int height, const double p[3],
                         double out[2])
{
    ViewBasis b;
    view_basis(eye, target, fov, width, height, &b);
    double v[3];
    for (int i = 0; i < 3; i++)
        v[i] = p[i] - (double)eye[i];
    const double depth = dot(v, b.f);
    // A point at or behind the eye's plane returns 1 and leaves out untouched.
    if (depth <= 0.0)
        return 1;
    const double nx = dot(v, b.s) / (depth * b.tan_x);
    const double ny = dot(v, b.u) / (depth * b.tan_y);
    out[0] = (nx + 1.0) * 0.5 * (double)width;
    out[1] = (double)(height - 1) - (ny + 1.0) * 0.5 * (double)height;
    return 0;
}
