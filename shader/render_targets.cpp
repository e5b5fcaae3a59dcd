/*
 * Creates and tracks the shader renderer's off-screen colour targets and draws a window-covering
 * set of textured bands. Each target is a framebuffer object with one linear-filtered,
 * edge-clamped RGBA8 texture, stored in RenderShader's fixed array. create_render_targets builds
 * them in a fixed order: quarter-size, stain, two full-size depth-of-field, then anaglyph. On
 * failure it deletes back to a known count and switches the option off. bind_render_target
 * switches between targets and the window, caching the bound index in bound_target, and deletion
 * unbinds through it.
 */
#include "render/gl.h"
#include "shader/render_shader.h"

#include <cstdio>

#include "base/options.h"
#include "shader/shader_hooks.h"

// When set, it is called with each new target's index, and a true result makes that target report
// incomplete whatever the driver says.
static bool (*target_refusal)(int index) = nullptr;

void set_render_target_refusal(bool (*refuse)(int index)) { target_refusal = refuse; }

// Returns 0 when the framebuffer is complete, 1 when no slot is free (nothing is created), or 2
// when incomplete. On 2 the target is still stored and counted, so its GL objects go only with a
// later delete.
int create_render_target(RenderShader* r, int width, int height)
{
    if (r->render_target_count >= MAX_RENDER_TARGETS) {
        fprintf(stderr, "create_render_target: all %i targets in use\n", MAX_RENDER_TARGETS);
        return 1;
    }
    RenderTarget* t = &r->render_targets[r->render_target_count];
    GLuint framebuffer = 0, texture = 0;
    glGenFramebuffersEXT(1, &framebuffer);
    glGenTextures(1, &texture);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    // render_target_kind is the texture target used alike for binding, storage, parameters and the
    // colour attachment.
    glBindTexture(r->render_target_kind, texture);
    glTexImage2D(r->render_target_kind, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(r->render_target_kind, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(r->render_target_kind, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(r->render_target_kind, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(r->render_target_kind, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, r->render_target_kind, texture, 0);
    // Renderbuffer 0 leaves the target with no depth buffer.
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    // A driver can accept every call and still leave the frame buffer unusable without an error.
    GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (target_refusal && target_refusal(r->render_target_count))
        status = GL_FRAMEBUFFER_UNSUPPORTED_EXT;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // The window is bound now, whatever was bound before.
    r->bound_target = -1;
    t->framebuffer = framebuffer;
    t->texture = texture;
    t->width = width;
    t->height = height;
    r->render_target_count++;
    return status == GL_FRAMEBUFFER_COMPLETE_EXT ? 0 : 2;
}

// Deletes the targets from `first` on and sets the count to `first`.
static void delete_targets_from(RenderShader* r, int first)
{
    // Walks from the last target down to `first`, so a count of 4 with first 2 deletes slot 3,
    // then slot 2, and leaves the count at 2. A count already at or below `first` is left alone.
    for (int i = r->render_target_count - 1; i >= first; i--) {
        RenderTarget* t = &r->render_targets[i];
        // Unbinding through bind_render_target stops bound_target from naming a freed slot and
        // restores the window viewport.
        if (r->bound_target == i)
            bind_render_target(r, -1);
        GLuint texture = t->texture, framebuffer = t->framebuffer;
        glDeleteTextures(1, &texture);
        glDeleteFramebuffersEXT(1, &framebuffer);
        *t = RenderTarget{};
    }
    if (r->render_target_count > first)
        r->render_target_count = first;
}

void delete_render_targets(RenderShader* r) { delete_targets_from(r, 0); }

// Appends one target; true when GL raised no error.
static bool add_checked(RenderShader* r, int width, int height)
{
    // Short-circuits: a failed create returns false without reading the GL error state.
    return create_render_target(r, width, height) == 0 && glGetError() == GL_NO_ERROR;
}

int create_render_targets(RenderShader* r)
{
    const int w = option_value(OPT_WIDTH), h = option_value(OPT_HEIGHT);
    // Earlier errors are not the targets' doing.
    while (glGetError() != GL_NO_ERROR) {}
    delete_render_targets(r);
    // After the delete the count is 0, so this target is index 0 and the stain target index 1. For
    // example 1280x720 gives 320x180, and 1030 wide gives 257 by integer division.
    bool ok = add_checked(r, w / 4, h / 4);
    if (ok) {
        r->stain_target = r->render_target_count;
        ok = add_checked(r, STAIN_TARGET_SIZE, STAIN_TARGET_SIZE);
    }
    if (!ok) {
        delete_render_targets(r);
        fprintf(stderr, "Insufficient Video Memory. Abort.\n");
        // Shaders are switched off and the window is requested again at its current size.
        option_get(OPT_SHADERS)->value = 0;
        if (get_shader_hooks()->request_window_resize)
            get_shader_hooks()->request_window_resize(w, h);
        return 1;
    }
    if (option_value(OPT_DEPTHOFFIELD)) {
        const int first = r->render_target_count;
        // The two full-size targets take indices first and first+1. If either fails, both are
        // removed while earlier targets stay.
        if (!add_checked(r, w, h) || !add_checked(r, w, h)) {
            delete_targets_from(r, first);
            fprintf(stderr, "Insufficient Video Memory. Abort.\n");
            option_get(OPT_DEPTHOFFIELD)->value = 0;
            return 1;
        }
    }
    if (option_value(OPT_ANAGLYPHIC)) {
        r->anaglyph_target = r->render_target_count;
        if (!add_checked(r, w, h)) {
            delete_targets_from(r, r->anaglyph_target);
            fprintf(stderr, "Insufficient Video Memory. Abort.\n");
            option_get(OPT_ANAGLYPHIC)->value = 0;
            return 1;
        }
    }
    return 0;
}

void bind_render_target(RenderShader* r, int index)
{
    // Any index outside 0..count-1, including -1, selects the window.
    if (index >= 0 && index < r->render_target_count) {
        const RenderTarget* t = &r->render_targets[index];
        // Rebinding is skipped when the index is already bound, but the viewport is set on every
        // call.
        if (r->bound_target != index) {
            // Binding a target also changes the current texture unit's binding on
            // render_target_kind.
            glBindTexture(r->render_target_kind, t->texture);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, t->framebuffer);
            r->bound_target = index;
        }
        glViewport(0, 0, t->width, t->height);
        return;
    }
    if (r->bound_target != -1) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        r->bound_target = -1;
    }
    glViewport(0, 0, option_value(OPT_WIDTH), option_value(OPT_HEIGHT));
}

ScreenBand screen_band(int band, int window_w, int window_h, int tex_w, int tex_h)
{
    ScreenBand b{};
    // s and t are the part of the texture the window covers, e.g. a window 800 wide on a 1024
    // texture gives s = 0.78125. A zero or negative texture size gives 0.
    const float s = tex_w > 0 ? (float)window_w / (float)tex_w : 0.0f;
    const float t = tex_h > 0 ? (float)window_h / (float)tex_h : 0.0f;
    const float step = 2.0f / SCREEN_BANDS;
    // Band b of n spans y from -1 + 2b/n to -1 + 2(b+1)/n. For example, with n = 4 and t = 0.5,
    // band 1 covers y -0.5..0 and t 0.125..0.25.
    b.y0 = band * step - 1.0f;
    b.y1 = (band + 1) * step - 1.0f;
    b.s = s;
    // Each band shows its own slice of the image; the whole image on every
    // band would draw it squashed once per band.
    b.t0 = t * band / SCREEN_BANDS;
    b.t1 = t * (band + 1) / SCREEN_BANDS;
    return b;
}

// The depth-of-field passes' vertex layout: position at byte 0, texture coordinates at byte 20.
struct BandVertex {
    float position[3];
    float unused[2];
    float uv[2];
    float pad;
};
// The pointer calls use sizeof(BandVertex) as stride, so a layout change fails to compile instead
// of misreading vertices.
static_assert(sizeof(BandVertex) == 32, "band vertices are 32 bytes");

void draw_screen_bands(int tex_w, int tex_h)
{
    // Static storage keeps the vertex memory alive past the call; it is rebuilt on each call.
    static BandVertex vertices[SCREEN_BANDS * 6];
    const int w = option_value(OPT_WIDTH), h = option_value(OPT_HEIGHT);
    for (int i = 0; i < SCREEN_BANDS; i++) {
        const ScreenBand b = screen_band(i, w, h, tex_w, tex_h);
        // Each band is two counter-clockwise triangles across x -1..1, with texture s from 0 to
        // b.s.
        const float corners[6][4] = {{-1.0f, b.y0, 0.0f, b.t0}, {1.0f, b.y0, b.s, b.t0},   {1.0f, b.y1, b.s, b.t1},
                                     {1.0f, b.y1, b.s, b.t1},   {-1.0f, b.y1, 0.0f, b.t1}, {-1.0f, b.y0, 0.0f, b.t0}};
        for (int k = 0; k < 6; k++) {
            BandVertex* v = &vertices[i * 6 + k];
            *v = BandVertex{{corners[k][0], corners[k][1], 0.1f}, {0.0f, 0.0f}, {corners[k][2], corners[k][3]}, 0.0f};
        }
    }
    // Identity projection and modelview make the vertices normalized device coordinates. Both
    // matrices are pushed and later popped, but the texture matrix stays reset.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();

    // With no buffer bound, the pointers below are client memory addresses, not buffer offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(BandVertex), vertices[0].position);
    glTexCoordPointer(2, GL_FLOAT, sizeof(BandVertex), vertices[0].uv);
    glDrawArrays(GL_TRIANGLES, 0, SCREEN_BANDS * 6);
    // The vertex array stays enabled and the normal and colour arrays stay disabled afterwards.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
