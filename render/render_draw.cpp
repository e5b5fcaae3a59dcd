#include "render/gl.h"
#include "render/renderer.h"

#include <cmath>

#include "render/partial_disk.h"
#include "render/texture.h"

// The drawing operations every renderer shares: 2-D shapes, sprites and
// markers, triangles and the shadowed cylinder. Callers rely on the GL state
// each leaves behind (draw_rect leaves the depth test off, for one).

static void material_from_current_color()
{
    render_set_material(current_color[0], current_color[1], current_color[2], current_color[3]);
}

void Render::draw_rect(float x1, float y1, float x2, float y2)
{
    glShadeModel(GL_FLAT);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex2f(x1, y2);
    glVertex2f(x1, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2);
    glEnd();
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
}

void Render::draw_rect_outline(float x1, float y1, float x2, float y2)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT, GL_LINE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex2f(x1, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2);
    glVertex2f(x1, y2);
    glEnd();
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT, GL_FILL);
}

void Render::draw_panel(float x1, float y1, float x2, float y2)
{
    glShadeModel(GL_FLAT);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glLoadIdentity();
    glColor4fv(current_color);
    glBegin(GL_QUADS);
    glVertex3f(x1, y1, 0.0f);
    glVertex3f(x2, y1, 0.0f);
    glVertex3f(x2, y2, 0.0f);
    glVertex3f(x1, y2, 0.0f);
    glEnd();
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(x1 + 1.0f, y1 + 1.0f, 1.0f);
    glVertex3f(x2 - 1.0f, y1 + 1.0f, 1.0f);
    glVertex3f(x2 - 1.0f, y2 - 1.0f, 1.0f);
    glVertex3f(x1 + 1.0f, y2 - 1.0f, 1.0f);
    glEnd();
    glPopMatrix();
    glColor3f(0.0f, 0.0f, 0.0f);
    glEnable(GL_CULL_FACE);
}

void Render::draw_line(float x1, float y1, float x2, float y2, float width)
{
    glShadeModel(GL_FLAT);
    glEnable(GL_BLEND);
    glEnable(GL_LINE_SMOOTH);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glLineWidth(width);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_LINES);
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
    glEnd();
    glPopMatrix();
    glEnable(GL_CULL_FACE);
    glDisable(GL_LINE_SMOOTH);
}

// Inside a run of disks the state they share is set once, at the run's start, and
// restored at its end; a disk outside a run sets and restores it itself.
static bool disk_run_open = false;

static void begin_disk_state()
{
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
}

static void end_disk_state()
{
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
}

void render_begin_disk_run()
{
    if (disk_run_open)
        return;
    begin_disk_state();
    disk_run_open = true;
}

void render_end_disk_run()
{
    if (!disk_run_open)
        return;
    disk_run_open = false;
    end_disk_state();
}

void Render::draw_disk(float x, float y, float inner_radius, float outer_radius, int slices, int loops,
                       float start_angle, float sweep_angle, int additive)
{
    if (!disk_run_open)
        begin_disk_state();
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(x, y, 0.0f);
    material_from_current_color();
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    // Invalid arguments draw nothing; the state below is restored either way.
    draw_partial_disk(inner_radius, outer_radius, slices, loops, start_angle, sweep_angle);
    glPopMatrix();
    if (!disk_run_open)
        end_disk_state();
}

void Render::begin_sprites()
{
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glShadeModel(GL_FLAT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sprite_disc_texture);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void Render::end_sprites()
{
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
}

void Render::begin_transparent()
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    material_from_current_color();
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glGetFloatv(GL_MODELVIEW_MATRIX, saved_modelview);
}

void Render::draw_marker(float x, float y, float z, float scale)
{
    // The view's upper 3 x 3, read row-major, is its transpose: the quad turns to face the viewer.
    const float pos[3] = {x, y, z};
    push_transform(pos, saved_modelview);
    glScalef(scale, scale, scale);
    glCallList(marker_quad_list);
    glPopMatrix();
}

void Render::draw_highlight(const float* pos, const float* size, const float* rot)
{
    glDisable(GL_LIGHTING);
    glColor4fv(current_color);
    glBindTexture(GL_TEXTURE_2D, 0);
    push_transform(pos, rot);
    glScalef(size[0], size[1], size[2]);
    glCallList(wire_box_list);
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

void Render::draw_joint_marker(const double* pos, const double* rot, const float* axis, float angle,
                               float radius)
{
    static const float sizes[10] = {0.05f, 0.045f, 0.04f, 0.035f, 0.03f, 0.025f, 0.02f, 0.015f, 0.01f, 0.005f};
    float posf[3];
    float rotf[12];
    for (int i = 0; i < 3; i++)
        posf[i] = (float)pos[i];
    for (int i = 0; i < 12; i++)
        rotf[i] = (float)rot[i];
    push_transform(posf, rotf);
    if (fabsf(axis[0]) > 0.0f)
        glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    else if (fabsf(axis[1]) > 0.0f)
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    Texture* indicator = ui_textures[UI_TEX_INDICATOR].texture;
    for (int k = 0; k < 10; k++) {
        glRotatef(angle + 150.0f - 15.0f * k, 0.0f, 0.0f, 1.0f);
        glTranslatef(radius, 0.0f, 0.0f);
        // Keep the sprite's place, drop its turn: it faces the camera's axes.
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        m[0] = 1.0f, m[1] = 0.0f, m[2] = 0.0f;
        m[4] = 0.0f, m[5] = 1.0f, m[6] = 0.0f;
        m[8] = 0.0f, m[9] = 0.0f, m[10] = 1.0f;
        m[12] += sizes[k];
        glLoadMatrixf(m);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f - 0.1f * k);
        if (indicator)
            indicator->draw_quad_3d(0.0f, 0.0f, 0.0f, sizes[k], false);
        glPopMatrix();
        glPushMatrix();
    }
    glPopMatrix();
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glPopMatrix();
}

// The triangle's face normal, left as it is when the triangle has no area.
static void flat_triangle(const float* a, const float* b, const float* c, int filled)
{
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    float len = sqrtf(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0.0f)
        n[0] /= len, n[1] /= len, n[2] /= len;
    glBegin(filled ? GL_TRIANGLES : GL_LINE_LOOP);
    glNormal3fv(n);
    glVertex3fv(a);
    glVertex3fv(b);
    glVertex3fv(c);
    glEnd();
}

static void begin_flat_triangle()
{
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    material_from_current_color();
    glEnable(GL_BLEND);
}

void Render::draw_triangle_at(const float* pos, const float* rot, const float* a, const float* b,
                              const float* c, int filled)
{
    begin_flat_triangle();
    push_transform(pos, rot);
    flat_triangle(a, b, c, filled);
    glPopMatrix();
}

void Render::draw_triangle(const float* a, const float* b, const float* c)
{
    begin_flat_triangle();
    glDisable(GL_CULL_FACE);
    flat_triangle(a, b, c, 1);
    glEnable(GL_CULL_FACE);
}

// The cap rim vertices 1 and 13 take a darker material, marking two wedges so a turn shows.
static void cap_rim_vertex(int k, float x, float y, float z)
{
    if (k == 1 || k == 13) {
        render_set_material(0.75f * current_color[0], 0.75f * current_color[1], 0.75f * current_color[2],
                            current_color[3]);
        glVertex3f(x, y, z);
        material_from_current_color();
    } else {
        glVertex3f(x, y, z);
    }
}

// A capped cylinder along z, centred at the origin: 24 sides of 15 degrees.
static void capped_cylinder(float length, float radius)
{
    const float step_cos = 0.9659258f;
    const float step_sin = 0.25881904f;
    float half = 0.5f * length;
    float rim[25][2];
    float c = 1.0f, s = 0.0f;
    for (int k = 0; k < 25; k++) {
        rim[k][0] = c;
        rim[k][1] = s;
        float nc = c * step_cos - s * step_sin;
        s = s * step_cos + c * step_sin;
        c = nc;
    }
    glBegin(GL_TRIANGLE_STRIP);
    for (int k = 0; k < 25; k++) {
        glNormal3f(rim[k][0], rim[k][1], 0.0f);
        glVertex3f(radius * rim[k][0], radius * rim[k][1], half);
        glVertex3f(radius * rim[k][0], radius * rim[k][1], -half);
    }
    glEnd();
    glShadeModel(GL_FLAT);
    glBegin(GL_TRIANGLE_FAN);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, half);
    for (int k = 0; k < 25; k++)
        cap_rim_vertex(k, radius * rim[k][0], radius * rim[k][1], half);
    glEnd();
    glBegin(GL_TRIANGLE_FAN);
    glNormal3f(0.0f, 0.0f, -1.0f);
    glVertex3f(0.0f, 0.0f, -half);
    for (int k = 0; k < 25; k++)
        cap_rim_vertex(k, radius * rim[24 - k][0], radius * rim[24 - k][1], -half);
    glEnd();
}

void Render::draw_cylinder_shadowed(const float* pos, const float* rot, float length, float radius)
{
    begin_lit_material();
    glEnable(GL_BLEND);
    push_transform(pos, rot);
    capped_cylinder(length, radius);
    glPopMatrix();
    begin_floor_shadow();
    push_floor_shadow_matrix();
    push_transform(pos, rot);
    capped_cylinder(length, radius);
    glPopMatrix();
    glPopMatrix();
    glEnable(GL_BLEND);
}

void Render::project(float x, float y, float z, double out[3])
{
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (gluProject(x, y, z, modelview, projection, viewport, &out[0], &out[1], &out[2]) != GL_TRUE) {
        out[0] = out[1] = out[2] = 0.0;
        return;
    }
    // Window y runs down, GL's up.
    out[1] = (double)viewport[3] - out[1];
}

void Render::unproject(float x, float y, double near_out[3], double far_out[3])
{
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Window row y counted from the top is GL row height - 1 - y.
    double wy = (double)(viewport[3] - (int)y - 1);
    if (gluUnProject(x, wy, 0.0, modelview, projection, viewport, &near_out[0], &near_out[1], &near_out[2]) != GL_TRUE ||
        gluUnProject(x, wy, 1.0, modelview, projection, viewport, &far_out[0], &far_out[1], &far_out[2]) != GL_TRUE) {
        for (int i = 0; i < 3; i++)
            near_out[i] = far_out[i] = 0.0;
    }
}
