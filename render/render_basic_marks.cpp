/*
 * Draws the joints and the floor marks in immediate mode. draw_joint cuts a unit sphere, scaled to
 * the radius, with one joint_clip_table row's plane, then closes the cut with a disc turned by
 * that row's rotation. draw_disk_3d builds its ring one DiskPair at a time from disk_3d_strip and
 * disk_3d_next. draw_disk_3d, draw_square and draw_line_3d turn lighting off for their flat colour
 * and back on before they return.
 */
#include "render/gl.h"
#include "render/render_basic.h"

#include <cmath>

#include "render/bump_mesh.h"
#include "render/render_basic_local.h"
#include "render/texture.h"

// The joints, and the marks drawn on and above the floor: rings, squares,
// lines and blood drops.

const JointClipRow joint_clip_table[JOINT_CLIP_ROWS] = {
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0, 0.0, 1.0, 0.0}, {90, 1, 0, 0}, 1},
    {0, {0.0f, 0.0f, 3.14159265f, 0.0f}, {0.0, 0.0, -1.0, 0.0}, {-90, 1, 0, 0}, 2},
    {0, {0.0f, 1.57079633f, 0.0f, 0.0f}, {0.0, -1.0, 0.0, 0.0}, {180, 1, 0, 0}, 3},
    {0, {0.0f, -1.57079633f, 0.0f, 0.0f}, {0.0, 1.0, 0.0, 0.0}, {0, 0, 0, 0}, 0},
};

void RenderBasic::draw_joint(const float* pos, const float* rot, float radius, int pass, int clip_row, Texture* tex,
                             Texture* bump)
{
    // The row is checked before any GL state changes, so a negative row or one past the table
    // returns with the state as the caller left it.
    if (clip_row < 0 || clip_row >= JOINT_CLIP_ROWS)
        return;
    const JointClipRow& row = joint_clip_table[clip_row];
    glShadeModel(GL_FLAT);
    begin_lit_material();
    // The matrix pushed here is taken off by the glPopMatrix near the end; the scale lets the unit
    // sphere and disc lists take the joint's size, and GL_NORMALIZE keeps their normals unit
    // length under it.
    push_transform(pos, rot);
    glScalef(radius, radius, radius);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_CLIP_PLANE0);
    // GL takes the plane through the matrix current at this call, so after the push and the scale
    // the row's plane is in the unit sphere's own space: row 0's {0, 0, 1, 0} keeps the half where
    // z >= 0.
    glClipPlane(GL_CLIP_PLANE0, row.plane);
    glEnable(GL_NORMALIZE);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (basic_bump_path(this, bump_sphere, bump)) {
        const float scale[3] = {radius, radius, radius};
        bump_sphere->draw_sphere(pos, rot, scale, bump->id, basic_texture_name(tex));
    } else if (tex && tex->is_loaded() && pass == PASS_TEXTURED) {
        glShadeModel(GL_SMOOTH);
        basic_bind_texture(tex);
        glCallList(fine_sphere_list);
    } else {
        glShadeModel(GL_FLAT);
        glDisable(GL_TEXTURE_2D);
        glCallList(sphere_list);
    }
    // The clip plane goes off before the disc, so the disc lying on the cut is not clipped itself.
    glDisable(GL_CLIP_PLANE0);
    // The disc closes the cut face of the kept half.
    if (row.rotation[0] != 0)
        glRotatef((float)row.rotation[0], (float)row.rotation[1], (float)row.rotation[2], (float)row.rotation[3]);
    glDisable(GL_TEXTURE_2D);
    glCallList(xz_disc_list);
    glPopMatrix();
    glDisable(GL_NORMALIZE);
}

DiskStrip disk_3d_strip(int segments)
{
    DiskStrip strip;
    // Example: 4 segments give 5 pairs at about 0, pi/2, pi, 3 pi/2 and 2 pi, the last repeating
    // the first so the strip closes; 0 segments give one pair, too few for a quad.
    strip.pairs = segments < 0 ? 0 : segments + 1;
    strip.next = 0;
    strip.angle = 0.0f;
    // With no segments only the pair at angle 0 is drawn, so the step is never used.
    strip.step = segments > 0 ? 6.2831855f / (float)segments : 0.0f;
    return strip;
}

bool disk_3d_next(DiskStrip* strip, float outer_radius, float inner_radius, DiskPair* out)
{
    if (strip->next >= strip->pairs)
        return false;
    const float a = strip->angle;
    out->angle = a;
    // The texture repeats 16 times around.
    out->u = a * 8.0f / 3.14159265f;
    // Sine goes to the first axis, so angle 0 points along the second: at pi/2 with outer radius 2
    // the outer point is (2, about 0).
    const float s = std::sin(a), c = std::cos(a);
    out->outer[0] = s * outer_radius;
    out->outer[1] = c * outer_radius;
    out->inner[0] = s * inner_radius;
    out->inner[1] = c * inner_radius;
    strip->angle += strip->step;
    strip->next++;
    return true;
}

void RenderBasic::draw_disk_3d(const float* pos, float outer_radius, float inner_radius, int segments, int, float,
                               float, int additive, Texture* tex)
{
    // The identity rotation, in the 12-float layout push_transform reads, leaves only the move to
    // pos; the ring is then turned a quarter turn about z.
    static const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    // Culling is off so the ring shows from either side; culling and lighting are turned on at the
    // end whatever they were before.
    glDisable(GL_CULL_FACE);
    push_transform(pos, identity);
    glDisable(GL_LIGHTING);
    glColor4fv(current_color);
    if (additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    if (tex) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex->id);
    } else {
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBegin(GL_QUAD_STRIP);
    DiskStrip strip = disk_3d_strip(segments);
    DiskPair p;
    while (disk_3d_next(&strip, outer_radius, inner_radius, &p)) {
        glTexCoord2f(p.u, 1.0f);
        glVertex3f(p.outer[0], p.outer[1], 0.0f);
        glTexCoord2f(p.u, 0.0f);
        glVertex3f(p.inner[0], p.inner[1], 0.0f);
    }
    glEnd();
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
}

void RenderBasic::draw_square(float x, float y, float z, float, float, float size)
{
    const float h = size / 2.0f;
    const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    glPushMatrix();
    begin_lit_material();
    glColor4fv(current_color);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTranslatef(x, y, z);
    glBegin(GL_LINES);
    // Each corner is joined to the next and the last to the first through (i + 1) % 4: with size
    // 2, i = 3 draws (-1, 1) to (-1, -1).
    for (int i = 0; i < 4; i++) {
        glVertex3f(corners[i][0], corners[i][1], 0.0f);
        glVertex3f(corners[(i + 1) % 4][0], corners[(i + 1) % 4][1], 0.0f);
    }
    glEnd();
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

void RenderBasic::draw_line_3d(const float* a, const float* b, float width)
{
    glDisable(GL_LIGHTING);
    glColor4fv(current_color);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The width is not put back, so later lines keep it.
    glLineWidth(width);
    glBegin(GL_LINES);
    glVertex3fv(a);
    glVertex3fv(b);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
}

// Lighting and texturing stay as begin_transparent left them (both off).
void RenderBasic::draw_blood_drop(const double* pos, const double*, float size, int)
{
    // The position is narrowed from double to float; velocity and extra are ignored.
    const float p[3] = {(float)pos[0], (float)pos[1], (float)pos[2]};
    // The saved view's rotation read in the engine's row layout is its transpose, so the
    // drop turns to face the camera.
    push_transform(p, saved_modelview);
    glColor4fv(current_color);
    glScalef(size, size, size);
    glCallList(marker_quad_list);
    glPopMatrix();
}
