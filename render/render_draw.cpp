#include "render/gl.h"
#include "render/renderer.h"

#include <cmath>
#include <cstring>

#include "render/disk_mask.h"
#include "render/partial_disk.h"
#include "render/quad_run.h"
#include "render/texture.h"

// The drawing operations every renderer shares: 2-D shapes, sprites and
// markers, triangles and the shadowed cylinder. Callers rely on the GL state
// each leaves behind (draw_rect leaves the depth test off, for one).

static void material_from_current_color()
{
    render_set_material(current_color[0], current_color[1], current_color[2], current_color[3]);
}

static void begin_rect_state()
{
    glShadeModel(GL_FLAT);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    texture_unbind();
    glPushMatrix();
    glLoadIdentity();
}

static void end_rect_state()
{
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
}

void Render::draw_rect(float x1, float y1, float x2, float y2)
{
    if (quad_run_take_rect(x1, y1, x2, y2))
        return;
    begin_rect_state();
    glBegin(GL_QUADS);
    glVertex2f(x1, y2);
    glVertex2f(x1, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2);
    glEnd();
    end_rect_state();
}

void Render::draw_rect_outline(float x1, float y1, float x2, float y2)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT, GL_LINE);
    texture_unbind();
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
    texture_unbind();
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
// restored at its end, and the disks are gathered into triangles drawn together while
// their blend function stays the same: each point carries its disk's offset and colour,
// so the run draws what the disks one by one would. A disk outside a run sets and
// restores that state itself.
#define DISK_RUN_VERTICES 8192
// Two triangles a quad of a strip of at most DISK_RUN_VERTICES points.
#define DISK_RUN_INDICES (3 * DISK_RUN_VERTICES)

namespace {

struct DiskRun {
    bool open;
    bool asked;         // a disk was asked for: the material it left
    bool drawn;         // a disk was drawn: the normal and texture coordinate it left
    int additive;       // blend function of the gathered points
    unsigned texture;   // mask texture of the gathered quads, 0 for triangles
    int mask_ok;        // the state at the run's start lets disks take their masks
    DiskMaskView view;  // the page as the window sees it, when mask_ok
    int shade_model;    // the shade model the run found, put back at its end
    int count;
    int index_count;
    float x, y;         // offset of the disk being gathered
    float color[4];     // its colour (the current GL colour when it was asked for)
    float material[4];  // current_color of the last disk
    float last_tex[2];  // texture coordinate of the last point drawn
    float pos[DISK_RUN_VERTICES][2];
    float tex[DISK_RUN_VERTICES][2];
    float col[DISK_RUN_VERTICES][4];
    unsigned short index[DISK_RUN_INDICES];
};

DiskRun disk_run;

// The last shape gathered, its points round the origin and its triangles numbered from 0: the
// disks of a run mostly share one shape, so its trigonometry is done once. A shape too large to
// keep is gathered primitive by primitive instead.
#define DISK_SHAPE_VERTICES 2048
#define DISK_SHAPE_INDICES (3 * DISK_SHAPE_VERTICES)

struct DiskShape {
    bool valid;
    bool fits;   // the shape is held below
    int result;  // what partial_disk_primitives answered for it
    float inner, outer, start, sweep;
    int slices, loops;
    int count;
    int index_count;
    float last_tex[2];
    float pos[DISK_SHAPE_VERTICES][2];
    float tex[DISK_SHAPE_VERTICES][2];
    unsigned short index[DISK_SHAPE_INDICES];
};

DiskShape disk_shape;

}  // namespace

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

static void disk_blend(int additive) { glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA); }

static void flush_disk_run()
{
    DiskRun* r = &disk_run;
    if (r->count == 0)
        return;
    // The colour array leaves the current colour undefined: it is put back as it is now.
    float color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    disk_blend(r->additive);
    glPushMatrix();
    glLoadIdentity();
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    GLint bound = 0, env = GL_MODULATE, alpha_func = GL_ALWAYS;
    GLfloat alpha_ref = 0;
    if (r->texture) {
        // The quads' colour times the mask's alpha; the mask's empty texels are left out.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &alpha_func);
        glGetFloatv(GL_ALPHA_TEST_REF, &alpha_ref);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, r->texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
    }
    // Without a texture the coordinates colour nothing: the driver is spared carrying them.
    if (r->texture || glIsEnabled(GL_TEXTURE_2D))
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    else
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, r->pos);
    glTexCoordPointer(2, GL_FLOAT, 0, r->tex);
    glColorPointer(4, GL_FLOAT, 0, r->col);
    glDrawElements(GL_TRIANGLES, r->index_count, GL_UNSIGNED_SHORT, r->index);
    if (r->texture) {
        glDisable(GL_ALPHA_TEST);
        glAlphaFunc((GLenum)alpha_func, alpha_ref);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env);
        glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
        glDisable(GL_TEXTURE_2D);
    }
    glPopClientAttrib();
    glPopMatrix();
    glColor4fv(color);
    r->count = 0;
    r->index_count = 0;
}

static void add_triangle(unsigned short* index, int* index_count, int a, int b, int c)
{
    index[(*index_count)++] = (unsigned short)a;
    index[(*index_count)++] = (unsigned short)b;
    index[(*index_count)++] = (unsigned short)c;
}

// A fan turns into triangles round its first point, a quad strip into two triangles a quad, split
// along the diagonal from its first point to its fourth, as the disk drawn alone is split.
static void add_primitive_triangles(unsigned mode, int base, int count, unsigned short* index, int* index_count)
{
    if (mode == GL_TRIANGLE_FAN) {
        for (int i = 1; i + 1 < count; i++)
            add_triangle(index, index_count, base, base + i, base + i + 1);
    } else {
        for (int i = 0; i + 3 < count; i += 2) {
            add_triangle(index, index_count, base + i, base + i + 1, base + i + 3);
            add_triangle(index, index_count, base + i, base + i + 3, base + i + 2);
        }
    }
}

static void gather_disk_primitive(unsigned mode, const DiskVertex* v, int count, void*)
{
    DiskRun* r = &disk_run;
    if (count < 3)
        return;
    if (r->count + count > DISK_RUN_VERTICES)
        flush_disk_run();
    const int base = r->count;
    for (int i = 0; i < count; i++, r->count++) {
        r->pos[r->count][0] = v[i].x + r->x;
        r->pos[r->count][1] = v[i].y + r->y;
        r->tex[r->count][0] = v[i].s;
        r->tex[r->count][1] = v[i].t;
        for (int k = 0; k < 4; k++)
            r->col[r->count][k] = r->color[k];
    }
    add_primitive_triangles(mode, base, count, r->index, &r->index_count);
    r->last_tex[0] = v[count - 1].s;
    r->last_tex[1] = v[count - 1].t;
}

static void keep_shape_primitive(unsigned mode, const DiskVertex* v, int count, void*)
{
    DiskShape* d = &disk_shape;
    if (count < 3 || !d->fits)
        return;
    // A fan of n points and a strip of n points both make n - 2 triangles.
    const int indices = 3 * (count - 2);
    if (d->count + count > DISK_SHAPE_VERTICES || d->index_count + indices > DISK_SHAPE_INDICES) {
        d->fits = false;
        return;
    }
    const int base = d->count;
    for (int i = 0; i < count; i++, d->count++) {
        d->pos[d->count][0] = v[i].x;
        d->pos[d->count][1] = v[i].y;
        d->tex[d->count][0] = v[i].s;
        d->tex[d->count][1] = v[i].t;
    }
    add_primitive_triangles(mode, base, count, d->index, &d->index_count);
    d->last_tex[0] = v[count - 1].s;
    d->last_tex[1] = v[count - 1].t;
}

// The shape of these arguments, made when it differs from the last one.
static const DiskShape* disk_shape_for(float inner, float outer, int slices, int loops, float start, float sweep)
{
    DiskShape* d = &disk_shape;
    if (d->valid && d->inner == inner && d->outer == outer && d->slices == slices && d->loops == loops &&
        d->start == start && d->sweep == sweep)
        return d;
    d->valid = true;
    d->fits = true;
    d->inner = inner;
    d->outer = outer;
    d->slices = slices;
    d->loops = loops;
    d->start = start;
    d->sweep = sweep;
    d->count = 0;
    d->index_count = 0;
    d->result = partial_disk_primitives(inner, outer, slices, loops, start, sweep, &keep_shape_primitive, nullptr);
    // NaN arguments never compare equal: such a shape is made again each time, as before.
    return d;
}

// Appends a kept shape at the run's offset in its colour.
static void gather_shape(const DiskShape* d)
{
    DiskRun* r = &disk_run;
    if (d->count == 0)
        return;
    if (r->count + d->count > DISK_RUN_VERTICES || r->index_count + d->index_count > DISK_RUN_INDICES)
        flush_disk_run();
    const int base = r->count;
    for (int i = 0; i < d->count; i++) {
        r->pos[base + i][0] = d->pos[i][0] + r->x;
        r->pos[base + i][1] = d->pos[i][1] + r->y;
    }
    memcpy(r->tex[base], d->tex[0], sizeof(float) * 2 * d->count);
    for (int i = 0; i < d->count; i++)
        memcpy(r->col[base + i], r->color, sizeof r->color);
    for (int i = 0; i < d->index_count; i++)
        r->index[r->index_count + i] = (unsigned short)(d->index[i] + base);
    r->count += d->count;
    r->index_count += d->index_count;
    r->last_tex[0] = d->last_tex[0];
    r->last_tex[1] = d->last_tex[1];
}

void render_begin_disk_run()
{
    if (disk_run.open)
        return;
    begin_disk_state();
    // Every point of a disk has the disk's colour, so flat shading draws the same pixels with less
    // work for the driver per triangle.
    glGetIntegerv(GL_SHADE_MODEL, &disk_run.shade_model);
    glShadeModel(GL_FLAT);
    disk_run.open = true;
    disk_run.texture = 0;
    disk_run.mask_ok = disk_mask_view(&disk_run.view);
    disk_run.asked = false;
    disk_run.drawn = false;
    disk_run.count = 0;
    disk_run.index_count = 0;
}

void render_end_disk_run()
{
    DiskRun* r = &disk_run;
    if (!r->open)
        return;
    flush_disk_run();
    r->open = false;
    glShadeModel((GLenum)r->shade_model);
    // What the last disk drawn alone would have left: its material, the disk's normal and the
    // texture coordinate of its last point.
    if (r->asked)
        render_set_material(r->material[0], r->material[1], r->material[2], r->material[3]);
    if (r->drawn) {
        glNormal3f(0.0f, 0.0f, 1.0f);
        glTexCoord2f(r->last_tex[0], r->last_tex[1]);
    }
    end_disk_state();
}

// Whether the open disk run is render_queue_disk's, closed by whatever the quad run takes next.
static bool disk_run_queued = false;

void render_queue_disk(float x, float y, float inner_radius, float outer_radius, int slices, int loops,
                       float start_angle, float sweep_angle, int additive)
{
    if (!disk_run.open) {
        // As a disk drawn alone: the texture unbound, the quads before it drawn.
        texture_unbind();
        render_flush_quad_run();
        render_begin_disk_run();
        disk_run_queued = true;
    }
    render_draw_disk(x, y, inner_radius, outer_radius, slices, loops, start_angle, sweep_angle, additive);
}

void render_close_queued_disks()
{
    if (!disk_run_queued)
        return;
    disk_run_queued = false;
    render_end_disk_run();
}

// Appends the disk as one quad over its mask when the run's state and the disk's centre allow and
// the shape has a mask. Returns whether it did.
static bool gather_mask(const DiskShape* d, float x, float y)
{
    DiskRun* r = &disk_run;
    if (!r->mask_ok || !d->fits || d->result != 0 || !disk_mask_centred(&r->view, x, y))
        return false;
    const DiskMaskShape shape = {d->inner, d->outer, d->start, d->sweep, d->slices,
                                 d->loops, d->pos,   d->count, d->index, d->index_count};
    int half = 0;
    const unsigned texture = disk_mask_texture(&shape, &r->view, &half);
    if (!texture)
        return false;
    if (r->count > 0 && r->texture != texture)
        flush_disk_run();
    if (r->count + 4 > DISK_RUN_VERTICES || r->index_count + 6 > DISK_RUN_INDICES)
        flush_disk_run();
    r->texture = texture;
    // Corner k sits at window offset (sx, sy) * half from the centre, over mask texel row and column
    // (sy + 1) / 2, (sx + 1) / 2 of the square's far side.
    static const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const int base = r->count;
    for (int k = 0; k < 4; k++, r->count++) {
        r->pos[r->count][0] = x + r->view.ax * corner[k][0] * (float)half;
        r->pos[r->count][1] = y + r->view.ay * corner[k][1] * (float)half;
        r->tex[r->count][0] = (corner[k][0] + 1) * 0.5f;
        r->tex[r->count][1] = (corner[k][1] + 1) * 0.5f;
        memcpy(r->col[r->count], r->color, sizeof r->color);
    }
    add_triangle(r->index, &r->index_count, base, base + 1, base + 2);
    add_triangle(r->index, &r->index_count, base, base + 2, base + 3);
    r->last_tex[0] = d->last_tex[0];
    r->last_tex[1] = d->last_tex[1];
    r->drawn = true;
    return true;
}

static void gather_disk(float x, float y, float inner_radius, float outer_radius, int slices, int loops,
                        float start_angle, float sweep_angle, int additive)
{
    DiskRun* r = &disk_run;
    if (r->count > 0 && additive != r->additive)
        flush_disk_run();
    r->additive = additive;
    r->x = x;
    r->y = y;
    glGetFloatv(GL_CURRENT_COLOR, r->color);
    for (int k = 0; k < 4; k++)
        r->material[k] = current_color[k];
    r->asked = true;
    const DiskShape* d = disk_shape_for(inner_radius, outer_radius, slices, loops, start_angle, sweep_angle);
    if (gather_mask(d, x, y))
        return;
    // Triangles after quads: the quads go first, in the run's order.
    if (r->count > 0 && r->texture)
        flush_disk_run();
    r->texture = 0;
    if (d->fits)
        gather_shape(d);
    else
        partial_disk_primitives(inner_radius, outer_radius, slices, loops, start_angle, sweep_angle,
                                &gather_disk_primitive, nullptr);
    if (d->result == 0)
        r->drawn = true;
}

void Render::draw_disk(float x, float y, float inner_radius, float outer_radius, int slices, int loops,
                       float start_angle, float sweep_angle, int additive)
{
    if (disk_run.open) {
        gather_disk(x, y, inner_radius, outer_radius, slices, loops, start_angle, sweep_angle, additive);
        return;
    }
    // A disk on a whole pixel may take its mask: alone, it is a run of one, which leaves the state
    // the disk drawn here would.
    DiskMaskView view;
    if (disk_mask_view(&view) && disk_mask_centred(&view, x, y)) {
        render_begin_disk_run();
        gather_disk(x, y, inner_radius, outer_radius, slices, loops, start_angle, sweep_angle, additive);
        render_end_disk_run();
        return;
    }
    begin_disk_state();
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(x, y, 0.0f);
    material_from_current_color();
    disk_blend(additive);
    // Invalid arguments draw nothing; the state below is restored either way.
    draw_partial_disk(inner_radius, outer_radius, slices, loops, start_angle, sweep_angle);
    glPopMatrix();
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
    texture_unbind();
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
    texture_unbind();
    push_transform(pos, rot);
    glScalef(size[0], size[1], size[2]);
    glCallList(wire_box_list);
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

void Render::draw_joint_marker(const double* pos, const double* rot, const float* axis, float angle, float radius)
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

void Render::draw_triangle_at(const float* pos, const float* rot, const float* a, const float* b, const float* c,
                              int filled)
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
    if (gluUnProject(x, wy, 0.0, modelview, projection, viewport, &near_out[0], &near_out[1], &near_out[2]) !=
            GL_TRUE ||
        gluUnProject(x, wy, 1.0, modelview, projection, viewport, &far_out[0], &far_out[1], &far_out[2]) != GL_TRUE) {
        for (int i = 0; i < 3; i++)
            near_out[i] = far_out[i] = 0.0;
    }
}
