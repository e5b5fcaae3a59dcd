#include "render/gl.h"
#include "render/tube.h"

#include <cmath>

static int texgen_mode = 0;

void set_texgen_mode(int mode)
{
    texgen_mode = mode & 255;
}

int get_texgen_mode()
{
    return texgen_mode;
}

static void normalise(double v[3])
{
    double len = sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0.0)
        v[0] /= len, v[1] /= len, v[2] /= len;
}

// The contour's axes at path point i: x and y across the path, turned by `up`.
static void section_axes(const double (*path)[3], int i, const double up[3], double x[3], double y[3])
{
    double t[3] = {path[i + 1][0] - path[i - 1][0], path[i + 1][1] - path[i - 1][1], path[i + 1][2] - path[i - 1][2]};
    normalise(t);
    double d = up[0] * t[0] + up[1] * t[1] + up[2] * t[2];
    double u[3] = {up[0] - d * t[0], up[1] - d * t[1], up[2] - d * t[2]};
    if (u[0] * u[0] + u[1] * u[1] + u[2] * u[2] < 1e-12) {
        // The path runs along `up`: any direction across it will do.
        u[0] = fabs(t[0]) < 0.9 ? 1.0 : 0.0;
        u[1] = fabs(t[0]) < 0.9 ? 0.0 : 1.0;
        u[2] = 0.0;
        d = u[0] * t[0] + u[1] * t[1];
        for (int k = 0; k < 3; k++)
            u[k] -= d * t[k];
    }
    normalise(u);
    y[0] = u[0], y[1] = u[1], y[2] = u[2];
    x[0] = y[1] * t[2] - y[2] * t[1];
    x[1] = y[2] * t[0] - y[0] * t[2];
    x[2] = y[0] * t[1] - y[1] * t[0];
}

static void emit(const double (*path)[3], const double (*xforms)[2][3], const float (*colors)[4], int i,
                 const double x[3], const double y[3], const double c[2], const double n[2], double s, double v)
{
    const double(*m)[3] = xforms[i];
    double cx = m[0][0] * c[0] + m[0][1] * c[1] + m[0][2];
    double cy = m[1][0] * c[0] + m[1][1] * c[1] + m[1][2];
    double nx = m[0][0] * n[0] + m[0][1] * n[1];
    double ny = m[1][0] * n[0] + m[1][1] * n[1];
    double normal[3] = {nx * x[0] + ny * y[0], nx * x[1] + ny * y[1], nx * x[2] + ny * y[2]};
    normalise(normal);
    glColor4fv(colors[i]);
    glNormal3dv(normal);
    if (texgen_mode != 0)
        glTexCoord2d(s, v);
    glVertex3d(path[i][0] + cx * x[0] + cy * y[0], path[i][1] + cx * x[1] + cy * y[1],
               path[i][2] + cx * x[2] + cy * y[2]);
}

void extrude_tube(int contour_count, const double (*contour)[2], const double (*normals)[2], const double up[3],
                  int path_count, const double (*path)[3], const float (*colors)[4],
                  const double (*xforms)[2][3])
{
    if (contour_count < 2 || path_count < 4)
        return;
    for (int i = 1; i + 2 < path_count; i++) {
        double xa[3], ya[3], xb[3], yb[3];
        section_axes(path, i, up, xa, ya);
        section_axes(path, i + 1, up, xb, yb);
        glBegin(GL_QUAD_STRIP);
        for (int k = 0; k < contour_count; k++) {
            double s = (double)k / (contour_count - 1);
            emit(path, xforms, colors, i, xa, ya, contour[k], normals[k], s, (double)(i - 1));
            emit(path, xforms, colors, i + 1, xb, yb, contour[k], normals[k], s, (double)i);
        }
        glEnd();
    }
}
