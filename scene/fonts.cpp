#include "scene/fonts.h"

static FontFace fonts[NUM_FONT_FACES] = {
    {"data/fonts/vorlanik.ttf", 58, 1.0f, 1, nullptr, {}},
    {"data/fonts/ascii.ttf", 15, 1.0f, 0, nullptr, {}},
    {"data/fonts/vorlanik.ttf", 24, 1.0f, 0, nullptr, {}},
    {"data/fonts/misc.ttf", 36, 1.0f, 1, nullptr, {}},
};

FontFace* font_face_get(int face)
{
    if (face < 0 || face >= NUM_FONT_FACES)
        return nullptr;
    return &fonts[face];
}

void load_glyph(int face, int code)
{
    (void)face;
    (void)code;
    // Only the TrueType back-end opens a face, and it is not built yet. Text
    // is also measured before the renderer opens the faces (start-up
    // messages): a closed face renders nothing and leaves the entry uncached,
    // so the glyph is rendered once its face is open.
}

GlyphTexture* glyph_entry(int face, int code)
{
    FontFace* f = font_face_get(face);
    if (!f)
        return nullptr;
    if (code < 0 || code >= GLYPH_CACHE_SIZE)
        code = '?';
    if (f->glyphs[code].code != code)
        load_glyph(face, code);
    return &f->glyphs[code];
}

float font_text_width_w(int face, const uint16_t* text)
{
    if (!font_face_get(face) || !text)
        return 0.0f;
    float width = 0.0f;
    for (const uint16_t* p = text; *p; p++)
        width += (float)glyph_entry(face, *p)->glyph_width;
    return width;
}
