#include "render/gl.h"
#include "scene/fonts.h"

#include "render/forward.h"

#include <cmath>
#include <cstring>

#include "base/colors.h"
#include "base/options.h"
#include "scene/fonts_local.h"
#include "simulation/text.h"

static float window_width() { return (float)option_value(OPT_WIDTH); }

static int glyph_width_of(int face, int code) { return glyph_entry(face, code)->glyph_width; }

// The glyph quad: the image sits in the top-left corner of its texture, and
// texture row 0 is the top row of the glyph.
static void glyph_quad(const GlyphTexture* g)
{
    float w = (float)g->tex_width;
    float h = (float)g->tex_height;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(0, 1);
    glVertex2f(0, h);
    glTexCoord2f(1, 1);
    glVertex2f(w, h);
    glTexCoord2f(1, 0);
    glVertex2f(w, 0);
    glEnd();
}

void draw_glyph(int face, float x, float y, int code, int blend)
{
    GlyphTexture* g = glyph_entry(face, code);
    if (!g || code == 10)
        return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, g->texture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glyph_quad(g);
    glPopMatrix();
    if (!blend)
        glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
}

void draw_glyph_quad(int face, float x, float y, int code)
{
    GlyphTexture* g = glyph_entry(face, code);
    if (!g || code == 10)
        return;
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glBindTexture(GL_TEXTURE_2D, g->texture);
    glyph_quad(g);
    glPopMatrix();
}

// The glyphs of one text, drawn from the faces' atlas pages as one run of
// quads: a texture bind only where the page changes and one draw call for
// the run, where a bind and a draw per glyph made Mesa revalidate and flush
// for every character. A glyph drawn for the first time is rendered first
// (texture calls), and a colour code may read GL state, so both end the
// quads before they run.
struct GlyphBatch {
    unsigned int bound;  // the page bound for the open quads
    int open;            // inside glBegin
    int ink_only;        // quads cover only the rendered glyph, not its transparent padding
    int gather;          // quads go into the renderer's open run of quads instead, at whole pixels
    float color[4];      // while gathering: the current colour
};

// With the usual alpha blending and no depth or stencil test, a texel of alpha 0 leaves the pixel
// under it exactly as it was, so a glyph's transparent padding need not be drawn: Mesa then bins
// and shades about a third of the pixels. Any other state draws the whole image as before.
static int padding_is_invisible()
{
    if (!glIsEnabled(GL_BLEND) || glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_STENCIL_TEST))
        return 0;
    GLint src_rgb = 0, dst_rgb = 0, src_a = 0, dst_a = 0, equation_rgb = 0, equation_a = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src_rgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst_rgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &src_a);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &dst_a);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation_rgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &equation_a);
    return src_rgb == GL_SRC_ALPHA && dst_rgb == GL_ONE_MINUS_SRC_ALPHA && src_a == GL_SRC_ALPHA &&
           dst_a == GL_ONE_MINUS_SRC_ALPHA && equation_rgb == GL_FUNC_ADD && equation_a == GL_FUNC_ADD;
}

static void batch_end(GlyphBatch* b)
{
    if (b->open)
        glEnd();
    b->open = 0;
}

// The loaded entry of `code` (codes of 1200 or more as "?"); nullptr for a bad face.
static GlyphTexture* batch_entry(GlyphBatch* b, int face, int code)
{
    FontFace* f = font_face_get(face);
    if (!f)
        return nullptr;
    int index = code < 0 || code >= GLYPH_CACHE_SIZE ? '?' : code;
    if (f->glyphs[index].code != index) {
        // Rendering the glyph binds and fills textures: what the run holds is drawn first.
        if (b->gather)
            render_flush_quad_run();
        batch_end(b);
        b->bound = 0;
    }
    return glyph_entry(face, code);
}

// The glyph quad of batch_quad into the renderer's run. On a page with the padding invisible the
// quad covers only the glyph's texels that are not fully transparent: at whole pixels each texel is
// sampled at its centre, so the smaller quad draws the same pixels.
static void gather_glyph(const GlyphBatch* b, const GlyphTexture* g, const GlyphPlace* p, float x, float y)
{
    // The texture coordinate the glyph drawn alone leaves current.
    const float left[2] = {b->ink_only ? p->s_ink : p->s1, p->t0};
    if (b->ink_only && p->texture != g->texture) {
        // A glyph with no visible texel still leaves its texture coordinate current.
        if (p->trim_x1 <= p->trim_x0 || p->trim_y1 <= p->trim_y0) {
            render_run_glyph(p->texture, x, y, x, y, p->s0, p->t0, p->s0, p->t0, b->color, p->white_s, p->white_t,
                             left);
            return;
        }
        // One texel's side on the page, an exact fraction.
        const float px = (p->s_ink - p->s0) / (float)p->ink_w;
        const float py = (p->t_ink - p->t0) / (float)p->ink_h;
        render_run_glyph(p->texture, x + (float)p->trim_x0, y + (float)p->trim_y0, x + (float)p->trim_x1,
                         y + (float)p->trim_y1, p->s0 + (float)p->trim_x0 * px, p->t0 + (float)p->trim_y0 * py,
                         p->s0 + (float)p->trim_x1 * px, p->t0 + (float)p->trim_y1 * py, b->color, p->white_s,
                         p->white_t, left);
        return;
    }
    const float w = (float)(b->ink_only ? p->ink_w : g->tex_width);
    const float h = (float)(b->ink_only ? p->ink_h : g->tex_height);
    render_run_glyph(p->texture, x, y, x + w, y + h, p->s0, p->t0, left[0], b->ink_only ? p->t_ink : p->t1, b->color,
                     p->white_s, p->white_t, left);
}

// The quad of loaded glyph `g` at (x, y): the image's top-left corner there, texture row 0 its top
// row. A glyph without an image draws nothing.
static void batch_quad(GlyphBatch* b, int face, const GlyphTexture* g, float x, float y)
{
    if (!g->texture)
        return;
    const GlyphPlace* p = font_atlas_place(face, g->code);
    if (!p || !p->texture)
        return;
    if (b->gather) {
        gather_glyph(b, g, p, x, y);
        return;
    }
    if (p->texture != b->bound) {
        batch_end(b);
        glBindTexture(GL_TEXTURE_2D, p->texture);
        b->bound = p->texture;
    }
    if (!b->open) {
        glBegin(GL_QUADS);
        b->open = 1;
    }
    float w = (float)g->tex_width;
    float h = (float)g->tex_height;
    float s1 = p->s1;
    float t1 = p->t1;
    if (b->ink_only) {
        w = (float)p->ink_w;
        h = (float)p->ink_h;
        s1 = p->s_ink;
        t1 = p->t_ink;
    }
    glTexCoord2f(p->s0, p->t0);
    glVertex2f(x, y);
    glTexCoord2f(p->s0, t1);
    glVertex2f(x, y + h);
    glTexCoord2f(s1, t1);
    glVertex2f(x + w, y + h);
    glTexCoord2f(s1, p->t0);
    glVertex2f(x + w, y);
}

// A run of draw_glyph calls for one text. Each glyph turns texturing on,
// depth test and lighting off and blending on or off, and afterwards back;
// a run sets that state once before its first glyph and leaves exactly the
// state the last draw_glyph would have left.
struct GlyphRun {
    int blend;
    int started;
    GlyphBatch batch;
};

// In the glyphs' state (blending on with the usual function, no depth test) the padding is
// invisible unless a stencil test or another blend equation is on: padding_is_invisible without
// setting that state first.
static int padding_is_invisible_in_glyph_state()
{
    if (glIsEnabled(GL_STENCIL_TEST))
        return 0;
    GLint equation_rgb = 0, equation_a = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation_rgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &equation_a);
    return equation_rgb == GL_FUNC_ADD && equation_a == GL_FUNC_ADD;
}

// Whether a point at whole pixels of the page lands on whole window pixels: no modelview, and a
// projection and viewport one pixel to one unit (begin_2d's). A glyph quad there samples each texel
// at its centre.
static int page_is_pixel_aligned()
{
    float mv[16], p[16];
    GLint vp[4] = {0, 0, 0, 0};
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetIntegerv(GL_VIEWPORT, vp);
    for (int i = 0; i < 16; i++)
        if (mv[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return 0;
    if (p[1] != 0.0f || p[3] != 0.0f || p[4] != 0.0f || p[7] != 0.0f || p[11] != 0.0f || p[15] != 1.0f)
        return 0;
    const float sx = p[0] * (float)vp[2] * 0.5f, sy = p[5] * (float)vp[3] * 0.5f;
    const float ox = (p[12] + 1.0f) * (float)vp[2] * 0.5f + (float)vp[0];
    const float oy = (p[13] + 1.0f) * (float)vp[3] * 0.5f + (float)vp[1];
    const float eps = 1e-3f;
    return fabsf(fabsf(sx) - 1.0f) < eps && fabsf(fabsf(sy) - 1.0f) < eps && fabsf(ox - roundf(ox)) < eps &&
           fabsf(oy - roundf(oy)) < eps;
}

// A blended text at whole pixels inside the renderer's open run of quads goes into that run (state
// changes and all); any other text draws the run first. Elsewhere a glyph's pixels may sample on
// the border between two texels, where the run's quads could pick the other one.
static void start_glyph_run(GlyphRun* run, int blend, float x, float y)
{
    run->blend = blend;
    run->started = 0;
    run->batch = {0, 0, 0, 0, {0, 0, 0, 0}};
    if (!render_quad_run_is_open())
        return;
    if (!blend || x != floorf(x) || y != floorf(y) || !page_is_pixel_aligned()) {
        render_flush_quad_run();
        return;
    }
    run->batch.gather = 1;
    glGetFloatv(GL_CURRENT_COLOR, run->batch.color);
}

static void run_glyph(GlyphRun* run, int face, float x, float y, int code)
{
    GlyphTexture* g = batch_entry(&run->batch, face, code);
    if (!g || code == 10)
        return;
    if (!run->started && run->batch.gather) {
        render_run_text_begin();
        run->started = 1;
        run->batch.ink_only = padding_is_invisible_in_glyph_state();
    }
    if (!run->started) {
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        if (run->blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        run->started = 1;
        run->batch.ink_only = run->blend && padding_is_invisible();
    }
    batch_quad(&run->batch, face, g, x, y);
}

// A colour code changes the drawing colour between two quads.
static void run_color(GlyphRun* run, int id)
{
    batch_end(&run->batch);
    set_named_color_rgb(id);
    if (run->batch.gather)
        glGetFloatv(GL_CURRENT_COLOR, run->batch.color);
}

// Ends the text's glyphs; with `unbind` texture 0 is bound after them.
static void end_glyph_run(GlyphRun* run, int unbind)
{
    if (run->batch.gather) {
        render_run_text_end(run->started, unbind);
        return;
    }
    batch_end(&run->batch);
    if (run->started) {
        if (!run->blend)
            glEnable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
    }
    if (unbind)
        glBindTexture(GL_TEXTURE_2D, 0);
}

// The walk of font_draw_text_w and font_draw_text_chat.
static void draw_units(int face, float x, float y, const uint16_t* t, int blend)
{
    if (!font_face_get(face) || !t)
        return;
    GlyphRun run;
    start_glyph_run(&run, blend, x, y);
    for (int i = 0; t[i];) {
        int c = t[i];
        if (c < 32 || c == 0xFEFF || c == 0xFFFE) {
            i++;
        } else if (c == '!' && font_is_digit(t[i + 1]) && font_is_digit(t[i + 2]) && font_is_digit(t[i + 3])) {
            int code = font_three_digits(t[i + 1], t[i + 2], t[i + 3]);
            run_glyph(&run, face, x, y, code);
            x += (float)glyph_width_of(face, code);
            i += 4;
        } else if (c == '^' && font_is_digit(t[i + 1]) && font_is_digit(t[i + 2])) {
            run_color(&run, font_two_digits(t[i + 1], t[i + 2]));
            int next = t[i + 3];
            if (next == 0) {
                end_glyph_run(&run, 0);
                return;
            }
            // The character after a colour code is never a code itself.
            run_glyph(&run, face, x, y, next);
            x += (float)glyph_width_of(face, next);
            i += 4;
        } else {
            run_glyph(&run, face, x, y, c);
            x += (float)glyph_width_of(face, c);
            i++;
        }
    }
    end_glyph_run(&run, 1);
}

void font_draw_text_w(int face, float x, float y, const uint16_t* text) { draw_units(face, x, y, text, 1); }

void font_draw_text_chat(int face, float x, float y, const uint16_t* text, int blend)
{
    draw_units(face, x, y, text, blend);
}

static float byte_advance(int face, int byte)
{
    int w, h;
    font_byte_size(face, byte, &w, &h);
    return (float)w;
}

void font_draw_text(int face, float x, float y, const char* text)
{
    if (!font_face_get(face) || !text)
        return;
    const unsigned char* s = (const unsigned char*)text;
    GlyphRun run;
    start_glyph_run(&run, 1, x, y);
    for (int i = 0; s[i];) {
        int c = s[i];
        if (c < 32 || c > 127) {
            i++;
        } else if (c == '!' && font_is_digit(s[i + 1]) && font_is_digit(s[i + 2]) && font_is_digit(s[i + 3])) {
            int code = font_three_digits(s[i + 1], s[i + 2], s[i + 3]);
            run_glyph(&run, face, x, y, code);
            x += byte_advance(face, code % 256);
            i += 4;
        } else if (c == '^' && font_is_digit(s[i + 1]) && font_is_digit(s[i + 2])) {
            run_color(&run, font_two_digits(s[i + 1], s[i + 2]));
            int next = s[i + 3];
            if (next == 0) {
                end_glyph_run(&run, 0);
                return;
            }
            run_glyph(&run, face, x, y, next > 127 ? '?' : next);
            x += byte_advance(face, next);
            i += 4;
        } else {
            run_glyph(&run, face, x, y, c);
            x += byte_advance(face, c);
            i++;
        }
    }
    end_glyph_run(&run, 1);
}

void font_walk_faces_w(int face, float x, const uint16_t* t, int face_codes, FacesWalk* walk)
{
    for (int i = 0; t[i];) {
        if (face_codes && t[i] == '~' && font_is_digit(t[i + 1])) {
            if (t[i + 2] == 0)
                break;
            int digit = t[i + 1] - '0';
            if (digit >= 1 && digit <= 3)
                face = digit;
            i += 2;
        }
        int c = t[i];
        if (c < 32) {
            i++;
            continue;
        }
        if (c == '^' && font_is_digit(t[i + 1]) && font_is_digit(t[i + 2])) {
            walk->color(walk, font_two_digits(t[i + 1], t[i + 2]));
            if (t[i + 3] == 0)
                break;
            i += 3;
        }
        // The unit, or the character of a "!NNN" code.
        int code = t[i];
        int used = 1;
        if (code == '!' && font_is_digit(t[i + 1]) && font_is_digit(t[i + 2]) && font_is_digit(t[i + 3])) {
            code = font_three_digits(t[i + 1], t[i + 2], t[i + 3]);
            used = 4;
        }
        walk->glyph(walk, face, x, code);
        x += (float)glyph_width_of(face, code);
        i += used;
    }
}

// What a face-coded text sets for its glyphs: texturing, blending and the environment modulating,
// anything a script's run of quads holds drawn first.
static void begin_text_state()
{
    render_flush_quad_run();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// What a face-coded text leaves: no texture bound, texturing off, the environment replacing.
static void end_text_state()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

// font_draw_text_faces_w's walk drawing each glyph as a quad of a run.
struct DrawWalk {
    FacesWalk walk;  // first, so the walk's pointer is the record's
    GlyphBatch batch;
    float y;
};

static void draw_walk_glyph(FacesWalk* walk, int face, float x, int code)
{
    DrawWalk* d = (DrawWalk*)walk;
    GlyphTexture* g = batch_entry(&d->batch, face, code);
    if (g && code != 10)
        batch_quad(&d->batch, face, g, x, d->y);
}

static void draw_walk_color(FacesWalk* walk, int id)
{
    DrawWalk* d = (DrawWalk*)walk;
    batch_end(&d->batch);
    set_named_color_rgb(id);
}

// In a run, whether the glyphs' transparent padding is invisible: the blending is set at its start.
static int run_ink_only;

void font_draw_text_faces_w(int face, float x, float y, const uint16_t* text, int face_codes)
{
    if (!font_face_get(face) || !text)
        return;
    const bool in_run = text_run_is_open();
    if (!in_run)
        begin_text_state();
    const int ink_only = in_run ? run_ink_only : padding_is_invisible();
    // A text seen before is one quad per colour from its cached image, which only works where the
    // transparent parts of that image are invisible.
    if (!ink_only || !text_cache_draw(face, x, y, text, face_codes)) {
        // Glyph by glyph the text binds its own pages, inside the clip area's scissor.
        if (in_run)
            text_run_scissor(1);
        DrawWalk d;
        d.walk.glyph = draw_walk_glyph;
        d.walk.color = draw_walk_color;
        d.batch = {0, 0, ink_only, 0, {0, 0, 0, 0}};
        d.y = y;
        font_walk_faces_w(face, x, text, face_codes, &d.walk);
        batch_end(&d.batch);
        if (in_run)
            text_run_scissor(0);
    }
    if (!in_run)
        end_text_state();
}

void font_text_run_begin(int width, int height)
{
    begin_text_state();
    run_ink_only = padding_is_invisible();
    text_run_open(width, height);
}

void font_text_run_clip(int x, int y, int w, int h) { text_run_clip(x, y, w, h); }

void font_text_run_end()
{
    if (!text_run_is_open())
        return;
    text_run_close();
    end_text_state();
}

void font_draw_text_utf8(int face, float x, float y, const char* text, int face_codes)
{
    if (!text)
        return;
    uint16_t w[FONT_UTF8_UNITS] = {0};
    utf8_to_utf16(w, text, (int)strlen(text), FONT_UTF8_UNITS);
    font_draw_text_faces_w(face, x, y, w, face_codes);
}

void font_draw_text_utf8_right(int face, float margin, float y, const char* text, int face_codes)
{
    font_draw_text_utf8(face, window_width() - margin - font_text_width(face, text), y, text, face_codes);
}

void font_draw_text_right(int face, float margin, float y, const char* text)
{
    font_draw_text(face, window_width() - margin - font_text_width(face, text), y, text);
}

void font_draw_text_right_w(int face, float margin, float y, const uint16_t* text)
{
    font_draw_text_w(face, window_width() - margin - font_text_width_w(face, text), y, text);
}

void font_draw_text_centered(int face, float y, const char* text, float offset)
{
    font_draw_text(face, window_width() / 2.0f - font_text_width(face, text) / 2.0f + offset, y, text);
}

void font_draw_text_centered_w(int face, float y, const uint16_t* text, float offset)
{
    font_draw_text_w(face, window_width() / 2.0f - font_text_width_w(face, text) / 2.0f + offset, y, text);
}

float font_center_x(int face, const char* text) { return window_width() / 2.0f - font_text_width(face, text) / 2.0f; }

void draw_glyph_3d(int face, float x, float y, float z, float t, int code)
{
    GlyphTexture* g = glyph_entry(face, code);
    if (!g)
        return;
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.14f);
    glBindTexture(GL_TEXTURE_2D, g->texture);
    // The modelview's rotation read as a body rotation (3 x 4 rows) is its
    // inverse, so the quad ends up facing the camera.
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    float m[16] = {mv[0], mv[4], mv[8], 0, mv[1], mv[5], mv[9], 0, mv[2], mv[6], mv[10], 0, x, y, z, 1};
    glPushMatrix();
    glMultMatrixf(m);
    float w = t * (float)g->tex_width;
    float h = t * (float)g->tex_height;
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 1);
    glVertex3f(0, 0, 0);
    glTexCoord2f(1, 1);
    glVertex3f(w, 0, 0);
    glTexCoord2f(1, 0);
    glVertex3f(w, h, 0);
    glTexCoord2f(0, 0);
    glVertex3f(0, h, 0);
    glEnd();
    glPopMatrix();
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_LIGHTING);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
}

void font_draw_text_3d(int face, float x, float y, float z, float ax, float ay, float az, float size, const char* text)
{
    if (!font_face_get(face) || !text || !text[0])
        return;
    const unsigned char* s = (const unsigned char*)text;
    float t = size / 128.0f;
    float half = (float)strlen(text) / 2.0f;
    float p[3] = {x - t * ax * half, y - t * ay * half, z - t * az * half};
    for (int i = 0; s[i];) {
        int c = s[i];
        if (c < 32 || c > 127) {
            i++;
            continue;
        }
        int code = c;
        if (c == '!' && font_is_digit(s[i + 1]) && font_is_digit(s[i + 2]) && font_is_digit(s[i + 3])) {
            code = font_three_digits(s[i + 1], s[i + 2], s[i + 3]) % 256;
            i += 4;
        } else if (c == '^' && font_is_digit(s[i + 1]) && font_is_digit(s[i + 2])) {
            set_named_color_rgb(font_two_digits(s[i + 1], s[i + 2]));
            code = s[i + 3];
            if (code == 0)
                return;
            i += 4;
        } else {
            i++;
        }
        draw_glyph_3d(face, p[0], p[1], p[2], t, code);
        int w, h;
        font_byte_size(face, code, &w, &h);
        p[0] += t * ax * (float)w;
        p[1] += t * ay * (float)w;
        p[2] += t * az * (float)h;
    }
}
