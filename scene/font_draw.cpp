#include "render/gl.h"
#include "scene/fonts.h"

#include <cstring>

#include "scene/fonts_local.h"
#include "shell/colors.h"
#include "shell/options.h"
#include "simulation/text.h"

static float window_width()
{
    return (float)option_value(OPT_WIDTH);
}

static int glyph_width_of(int face, int code)
{
    return glyph_entry(face, code)->glyph_width;
}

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

// A run of draw_glyph calls for one text. Each glyph turns texturing on,
// depth test and lighting off and blending on or off, and afterwards back;
// toggling that state around every quad makes Mesa revalidate and flush each
// time, so a run sets it once before its first glyph and leaves exactly the
// state the last draw_glyph would have left.
struct GlyphRun {
    int blend;
    int started;
};

static void run_glyph(GlyphRun* run, int face, float x, float y, int code)
{
    GlyphTexture* g = glyph_entry(face, code);
    if (!g || code == 10)
        return;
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
    }
    glBindTexture(GL_TEXTURE_2D, g->texture);
    float w = (float)g->tex_width;
    float h = (float)g->tex_height;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(0, 1);
    glVertex2f(x, y + h);
    glTexCoord2f(1, 1);
    glVertex2f(x + w, y + h);
    glTexCoord2f(1, 0);
    glVertex2f(x + w, y);
    glEnd();
}

static void end_glyph_run(GlyphRun* run)
{
    if (!run->started)
        return;
    if (!run->blend)
        glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
}

// The walk of font_draw_text_w and font_draw_text_chat.
static void draw_units(int face, float x, float y, const uint16_t* t, int blend)
{
    if (!font_face_get(face) || !t)
        return;
    GlyphRun run = {blend, 0};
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
            set_named_color_rgb(font_two_digits(t[i + 1], t[i + 2]));
            int next = t[i + 3];
            if (next == 0) {
                end_glyph_run(&run);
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
    end_glyph_run(&run);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void font_draw_text_w(int face, float x, float y, const uint16_t* text)
{
    draw_units(face, x, y, text, 1);
}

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
    GlyphRun run = {1, 0};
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
            set_named_color_rgb(font_two_digits(s[i + 1], s[i + 2]));
            int next = s[i + 3];
            if (next == 0) {
                end_glyph_run(&run);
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
    end_glyph_run(&run);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Draws one unit of font_draw_text_faces_w at *i that may be a "!NNN" code; advances *i and *x.
static void draw_unit_or_insert(int face, float* x, float y, const uint16_t* t, int* i)
{
    int c = t[*i];
    int code = c;
    int used = 1;
    if (c == '!' && font_is_digit(t[*i + 1]) && font_is_digit(t[*i + 2]) && font_is_digit(t[*i + 3])) {
        code = font_three_digits(t[*i + 1], t[*i + 2], t[*i + 3]);
        used = 4;
    }
    draw_glyph_quad(face, *x, y, code);
    *x += (float)glyph_width_of(face, code);
    *i += used;
}

void font_draw_text_faces_w(int face, float x, float y, const uint16_t* text, int face_codes)
{
    if (!font_face_get(face) || !text)
        return;
    const uint16_t* t = text;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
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
        } else if (c == '^' && font_is_digit(t[i + 1]) && font_is_digit(t[i + 2])) {
            set_named_color_rgb(font_two_digits(t[i + 1], t[i + 2]));
            if (t[i + 3] == 0)
                break;
            i += 3;
            draw_unit_or_insert(face, &x, y, t, &i);
        } else {
            draw_unit_or_insert(face, &x, y, t, &i);
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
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

float font_center_x(int face, const char* text)
{
    return window_width() / 2.0f - font_text_width(face, text) / 2.0f;
}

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

void font_draw_text_3d(int face, float x, float y, float z, float ax, float ay, float az, float size,
                       const char* text)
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
