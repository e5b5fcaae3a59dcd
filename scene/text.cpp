/*
 * Thin wrappers that give the scene one text interface over the font module. Each call forwards to
 * a font function, fixing the face at 1 for chat and bold text and the centring offset at 0 where
 * none is given.
 */
#include "scene/text.h"

#include "scene/fonts.h"

int load_fonts() { return init_font_ttf(); }

void free_fonts() { free_font_textures(); }

float text_line_height(int face)
{
    FontFace* f = font_face_get(face);
    // An unknown face falls back to a line height of 1.
    return f ? f->line_height : 1.0f;
}

int text_width_w(int face, const uint16_t* text) { return (int)font_text_width_w(face, text); }

void text_draw_w(int face, float x, float y, const uint16_t* text) { font_draw_text_w(face, x, y, text); }

void text_draw(int face, float x, float y, const char* text) { font_draw_text(face, x, y, text); }

void text_draw_right(int face, float margin, float y, const char* text) { font_draw_text_right(face, margin, y, text); }

void text_draw_right_w(int face, float margin, float y, const uint16_t* text)
{
    font_draw_text_right_w(face, margin, y, text);
}

void text_draw_aligned(int face, int left, float x, float y, const char* text)
{
    // When left is set, x is the left edge; otherwise x is the right margin.
    if (left)
        font_draw_text(face, x, y, text);
    else
        font_draw_text_right(face, x, y, text);
}

void text_draw_centered_at(const char* text, int y, int face, int offset)
{
    font_draw_text_centered(face, (float)y, text, (float)offset);
}

void text_draw_centered_w(const uint16_t* text, float y, int face) { font_draw_text_centered_w(face, y, text, 0.0f); }

void text_draw_centered(const char* text, float y, int face) { font_draw_text_centered(face, y, text, 0.0f); }

void text_draw_chat(float x, float y, const uint16_t* text, int blend) { font_draw_text_chat(1, x, y, text, blend); }

void text_draw_bold(float x, float y, const char* text, int bold)
{
    font_draw_text(1, x, y, text);
    // Bold is faked by drawing the same text a second time, one pixel to the right.
    if (bold)
        font_draw_text(1, x + 1.0f, y, text);
}

float text_center_x(int face, const char* text) { return font_center_x(face, text); }
