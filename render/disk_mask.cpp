#include "render/disk_mask.h"

#include "render/gl.h"

#include <cmath>
#include <cstring>

// Masks kept at once, least recently used going first, and the largest square side.
#define DISK_MASKS 8
#define DISK_MASK_MAX_SIDE 256

namespace {

struct DiskMask {
    float inner, outer, start, sweep;
    int slices, loops;
    int flip_x, flip_y;
    int asked;      // times asked for; the texture comes on the second
    unsigned last;  // use stamp
    GLuint texture;
    int half;
};

DiskMask masks[DISK_MASKS];
unsigned use_stamp;
int masks_enabled = 1;

bool same_shape(const DiskMask& m, const DiskMaskShape* s, int flip_x, int flip_y)
{
    return m.asked > 0 && m.inner == s->inner && m.outer == s->outer && m.start == s->start && m.sweep == s->sweep &&
           m.slices == s->slices && m.loops == s->loops && m.flip_x == flip_x && m.flip_y == flip_y;
}

// Draws the shape's triangles, centred on the middle of a side x side square, into a fresh
// framebuffer in the view's orientation and reads which pixels they cover. Returns 0 or 1.
int rasterise(const DiskMaskShape* s, int half, int flip_x, int flip_y, unsigned char* mask)
{
    const int side = 2 * half;
    static float pos[4096][2];
    if (s->count > 4096)
        return 1;
    for (int i = 0; i < s->count; i++) {
        pos[i][0] = s->pos[i][0] + (float)half;
        pos[i][1] = s->pos[i][1] + (float)half;
    }
    GLint draw_fbo = 0, read_fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_fbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fbo);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    GLuint color = 0, fbo = 0;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    const int complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, side, side);
        const GLenum off[] = {GL_SCISSOR_TEST, GL_BLEND,  GL_ALPHA_TEST,     GL_DEPTH_TEST,     GL_STENCIL_TEST,
                              GL_LIGHTING,     GL_FOG,    GL_CULL_FACE,      GL_TEXTURE_2D,     GL_POLYGON_SMOOTH,
                              GL_MULTISAMPLE,  GL_DITHER, GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE};
        for (GLenum cap : off)
            glDisable(cap);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glShadeModel(GL_FLAT);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(flip_x ? side : 0, flip_x ? 0 : side, flip_y ? side : 0, flip_y ? 0 : side, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, pos);
        glColor4f(1, 1, 1, 1);
        glDrawElements(GL_TRIANGLES, s->index_count, GL_UNSIGNED_SHORT, s->index);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glReadPixels(0, 0, side, side, GL_RED, GL_UNSIGNED_BYTE, mask);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)draw_fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)read_fbo);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    glPopClientAttrib();
    glPopAttrib();
    return complete ? 0 : 1;
}

GLuint make_mask(const DiskMaskShape* s, int half, int flip_x, int flip_y)
{
    static unsigned char mask[DISK_MASK_MAX_SIDE * DISK_MASK_MAX_SIDE];
    const int side = 2 * half;
    if (rasterise(s, half, flip_x, flip_y, mask) != 0)
        return 0;
    // The triangles are white on black: red is 255 where a disk drawn there colours the pixel.
    for (int i = 0; i < side * side; i++)
        mask[i] = mask[i] >= 128 ? 255 : 0;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, side, side, 0, GL_ALPHA, GL_UNSIGNED_BYTE, mask);
    glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
    glPopClientAttrib();
    return texture;
}

}  // namespace

void disk_masks_enable(int enabled) { masks_enabled = enabled != 0; }

int disk_mask_view(DiskMaskView* view)
{
    if (!masks_enabled)
        return 0;
    // A multisampled pixel takes the triangles' coverage sample by sample, which one mask texel
    // per pixel cannot repeat.
    GLint sample_buffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sample_buffers);
    if (sample_buffers > 0 && glIsEnabled(GL_MULTISAMPLE))
        return 0;
    // The mask's zero texels are left out by the alpha test; blending makes that the same as the
    // triangles not reaching those pixels, and the caller's own test or texture would mix with it.
    if (!glIsEnabled(GL_BLEND) || glIsEnabled(GL_ALPHA_TEST) || glIsEnabled(GL_TEXTURE_2D) ||
        glIsEnabled(GL_TEXTURE_1D) || glIsEnabled(GL_POLYGON_SMOOTH) || glIsEnabled(GL_POLYGON_STIPPLE))
        return 0;
    GLint unit = 0, program = 0, mode[2] = {0, 0};
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    if (unit != GL_TEXTURE0 || program != 0 || mode[0] != GL_FILL || mode[1] != GL_FILL)
        return 0;
    GLfloat p[16];
    GLint vp[4];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetIntegerv(GL_VIEWPORT, vp);
    // An affine page without rotation: x and y each map to themselves alone.
    if (p[1] != 0 || p[3] != 0 || p[4] != 0 || p[7] != 0 || p[11] != 0 || p[15] != 1)
        return 0;
    const double ax = (double)p[0] * vp[2] * 0.5, ay = (double)p[5] * vp[3] * 0.5;
    if (std::fabs(std::fabs(ax) - 1.0) > 1e-5 || std::fabs(std::fabs(ay) - 1.0) > 1e-5)
        return 0;
    view->ax = ax > 0 ? 1.0f : -1.0f;
    view->ay = ay > 0 ? 1.0f : -1.0f;
    view->bx = (float)(vp[0] + ((double)p[12] + 1.0) * vp[2] * 0.5);
    view->by = (float)(vp[1] + ((double)p[13] + 1.0) * vp[3] * 0.5);
    return 1;
}

int disk_mask_centred(const DiskMaskView* view, float x, float y)
{
    const double wx = (double)view->ax * x + view->bx, wy = (double)view->ay * y + view->by;
    return std::fabs(wx - std::rint(wx)) < 1e-4 && std::fabs(wy - std::rint(wy)) < 1e-4;
}

unsigned disk_mask_texture(const DiskMaskShape* shape, const DiskMaskView* view, int* half)
{
    if (!(shape->outer > 0) || shape->outer > (float)(DISK_MASK_MAX_SIDE / 2 - 2) || shape->count <= 0)
        return 0;
    const int flip_x = view->ax < 0, flip_y = view->ay < 0;
    DiskMask* m = nullptr;
    for (int i = 0; i < DISK_MASKS && !m; i++)
        if (same_shape(masks[i], shape, flip_x, flip_y))
            m = &masks[i];
    if (!m) {
        // A new shape takes the least recently used place; a shape seen once makes no texture, so a
        // disk that changes every frame (a clock's sweep) costs nothing here.
        m = &masks[0];
        for (int i = 1; i < DISK_MASKS; i++)
            if (masks[i].last < m->last)
                m = &masks[i];
        if (m->texture)
            glDeleteTextures(1, &m->texture);
        memset(m, 0, sizeof *m);
        m->inner = shape->inner;
        m->outer = shape->outer;
        m->start = shape->start;
        m->sweep = shape->sweep;
        m->slices = shape->slices;
        m->loops = shape->loops;
        m->flip_x = flip_x;
        m->flip_y = flip_y;
        // One texel of margin round the disk's outer radius.
        m->half = (int)std::ceil(shape->outer) + 1;
    }
    m->last = ++use_stamp;
    if (m->asked < 2)
        m->asked++;
    if (!m->texture && m->asked == 2) {
        m->texture = make_mask(shape, m->half, flip_x, flip_y);
        // A context that cannot make it does not try again.
        m->asked = m->texture ? 2 : 3;
    }
    *half = m->half;
    return m->texture;
}

void disk_masks_release()
{
    for (DiskMask& m : masks) {
        if (m.texture)
            glDeleteTextures(1, &m.texture);
        memset(&m, 0, sizeof m);
    }
}
