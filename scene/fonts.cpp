/*
 * Keeps the fixed table of font faces, opens them with SDL_ttf and renders single glyphs on demand
 * into padded RGBA textures, each also handed to the face's atlas. glyph_entry is the lookup path:
 * an entry whose stored code differs from its index is loaded first, and codes outside the cache
 * stand for '?'. Widths of one-byte texts are cached per face for 8-bit advances, and the text
 * widths sum glyph widths. free_font_textures undoes it all and stops SDL_ttf only if
 * init_font_ttf started it. Until init_font_ttf has opened a face, load_glyph leaves that face's
 * entries unloaded.
 */
#include "scene/fonts.h"
#include "render/gl.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>

#include "base/filelist.h"
#include "scene/fonts_local.h"
#include "simulation/text.h"

// Faces 0 and 2 load the same file, so each keeps its own handle and glyph cache.
static FontFace fonts[NUM_FONT_FACES] = {
    {"data/fonts/vorlanik.ttf", 58, 1.0f, 1, nullptr, {}},
    {"data/fonts/ascii.ttf", 15, 1.0f, 0, nullptr, {}},
    {"data/fonts/vorlanik.ttf", 24, 1.0f, 0, nullptr, {}},
    {"data/fonts/misc.ttf", 36, 1.0f, 1, nullptr, {}},
};

// Set when init_font_ttf started SDL_ttf, so the release stops it again.
static int ttf_started_here;

// SDL_ttf's size of each one-byte text, asked once per open face: 8-bit text
// advances by it glyph by glyph.
struct ByteSize {
    // Set once TTF_SizeText has been asked, even when it failed; w and h are then 0 and the face
    // is not asked again.
    int known;
    int w;
    int h;
};
// Zeroed for a face when it closes, so a reopened face measures its bytes again.
static ByteSize byte_sizes[NUM_FONT_FACES][256];

// Glyph images lose a tenth of their alpha, so text never covers what lies under it completely.
static const int GLYPH_ALPHA = 230;

FontFace* font_face_get(int face)
{
    if (face < 0 || face >= NUM_FONT_FACES)
        return nullptr;
    return &fonts[face];
}

int init_font_ttf()
{
    // When SDL_ttf was already running, ttf_started_here stays 0 and the release leaves it
    // running.
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            fprintf(stderr, "init_font_ttf: %s\n", TTF_GetError());
            return 1;
        }
        ttf_started_here = 1;
    }
    for (int i = 0; i < NUM_FONT_FACES; i++) {
        FontFace* f = &fonts[i];
        // Faces without a file or already open are skipped, so a second call opens only what is
        // missing; a face that fails to open returns 1 with the faces before it left open.
        if (!f->file || f->font)
            continue;
        TTF_Font* font = TTF_OpenFont(f->file, f->point_size);
        if (!font) {
            fprintf(stderr, "init_font_ttf: Error with loading font %i\n", i);
            return 1;
        }
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        f->font = font;
    }
    return 0;
}

static void clear_entry(GlyphTexture* g)
{
    if (g->surface)
        SDL_FreeSurface((SDL_Surface*)g->surface);
    if (g->texture) {
        GLuint name = g->texture;
        glDeleteTextures(1, &name);
    }
    // After zeroing, the stored code no longer matches any index but 0, so the next lookup of that
    // code renders it again; an entry for code 0 counts as loaded even with no texture.
    memset(g, 0, sizeof *g);
}

void free_font_textures()
{
    for (int i = 0; i < NUM_FONT_FACES; i++) {
        FontFace* f = &fonts[i];
        if (!f->font)
            continue;
        TTF_CloseFont((TTF_Font*)f->font);
        f->font = nullptr;
        memset(byte_sizes[i], 0, sizeof byte_sizes[i]);
        for (int c = 0; c < GLYPH_CACHE_SIZE; c++)
            clear_entry(&f->glyphs[c]);
        font_atlas_free(i);
    }
    text_cache_free();
    if (ttf_started_here) {
        TTF_Quit();
        ttf_started_here = 0;
    }
}

// Scales the alpha of row y by 1 - 0.5 y / height: full at the top, one half at the bottom.
static void fade_alpha(SDL_Surface* s)
{
    uint8_t* rows = (uint8_t*)s->pixels;
    for (int y = 0; y < s->h; y++) {
        // For a 16-row surface, row 8 gets k = 1 - 0.5 * 8 / 16 = 0.75, turning alpha 200 into
        // 150; the last row gets 0.53, not quite a half.
        float k = 1.0f - 0.5f * (float)y / (float)s->h;
        uint8_t* p = rows + (size_t)y * (size_t)s->pitch;
        for (int x = 0; x < s->w; x++)
            p[x * 4 + 3] = (uint8_t)(int)((float)p[x * 4 + 3] * k);
    }
}

void load_glyph(int face, int code)
{
    FontFace* f = font_face_get(face);
    if (!f || code < 0 || code >= GLYPH_CACHE_SIZE)
        return;
    // Text is measured before the renderer opens the faces (start-up
    // messages): a closed face renders nothing and leaves the entry uncached,
    // so the glyph is rendered once its face is open.
    if (!f->font)
        return;
    GlyphTexture* g = &f->glyphs[code];
    // A glyph drawn anew may look different: texts laid out with the old image go.
    if (g->code == code && g->texture)
        text_cache_free();
    // The code is recorded before rendering, so a glyph SDL_ttf fails to render stays cached with
    // no texture and is not tried again.
    clear_entry(g);
    g->code = code;

    Uint16 text[2] = {(Uint16)code, 0};
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* glyph = TTF_RenderUNICODE_Blended((TTF_Font*)f->font, text, white);
    if (!glyph) {
        fprintf(stderr, "load_glyph: %s\n", TTF_GetError());
        return;
    }
    int tw = next_power_of_two(glyph->w);
    int th = next_power_of_two(glyph->h);
    SDL_Surface* pot = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_RGBA32);
    if (!pot) {
        fprintf(stderr, "load_glyph: %s\n", SDL_GetError());
        SDL_FreeSurface(glyph);
        return;
    }
    // Without blending the blit copies the glyph's pixels into the larger transparent surface
    // instead of compositing them over it.
    SDL_SetSurfaceBlendMode(glyph, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceAlphaMod(glyph, GLYPH_ALPHA);
    if (SDL_BlitSurface(glyph, nullptr, pot, nullptr) != 0) {
        fprintf(stderr, "load_glyph: %s\n", SDL_GetError());
        SDL_FreeSurface(pot);
        SDL_FreeSurface(glyph);
        return;
    }
    if (f->fade)
        fade_alpha(pot);

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The surface's rows may be longer than tw texels, so the row length comes from its pitch;
    // alignment is restored and the row length reset to 0 so later uploads read their own layouts.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pot->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, pot->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    // The unpadded surface is kept while the padded one is freed once the atlas has copied its
    // pixels; glyph_width is the unpadded width, used as the advance.
    g->surface = glyph;
    g->texture = name;
    g->tex_width = tw;
    g->tex_height = th;
    g->glyph_width = glyph->w;
    // Texts draw from the face's atlas: one bind for a run of glyphs instead of one each.
    font_atlas_put(face, code, g, glyph->w, glyph->h, pot->pixels, pot->pitch);
    SDL_FreeSurface(pot);
}

GlyphTexture* glyph_entry(int face, int code)
{
    FontFace* f = font_face_get(face);
    if (!f)
        return nullptr;
    if (code < 0 || code >= GLYPH_CACHE_SIZE)
        code = '?';
    // A face that is not open leaves the entry unloaded, so its zero width and texture come back
    // and the load is tried on each lookup.
    if (f->glyphs[code].code != code)
        load_glyph(face, code);
    return &f->glyphs[code];
}

int font_height(int face)
{
    FontFace* f = font_face_get(face);
    int w = 0, h = 0;
    if (!f || !f->font || TTF_SizeText((TTF_Font*)f->font, "A", &w, &h) != 0)
        return 0;
    return h;
}

void font_byte_size(int face, int byte, int* w, int* h)
{
    *w = 0;
    *h = 0;
    FontFace* f = font_face_get(face);
    if (!f || !f->font)
        return;
    // The byte is masked to 8 bits, so 300 shares slot 44 with byte 44.
    ByteSize* b = &byte_sizes[face][byte & 0xFF];
    if (!b->known) {
        char text[2] = {(char)byte, 0};
        if (TTF_SizeText((TTF_Font*)f->font, text, &b->w, &b->h) != 0) {
            b->w = 0;
            b->h = 0;
        }
        b->known = 1;
    }
    *w = b->w;
    *h = b->h;
}

static float glyph_advance(int face, int code) { return (float)glyph_entry(face, code)->glyph_width; }

float font_text_width(int face, const char* text)
{
    if (!font_face_get(face) || !text)
        return 0.0f;
    const unsigned char* s = (const unsigned char*)text;
    float width = 0.0f;
    for (int i = 0; s[i];) {
        int c = s[i];
        // Control bytes and bytes above 127 add no width.
        if (c < 32 || c > 127) {
            i++;
        } else if (c == '^' && font_is_digit(s[i + 1]) && font_is_digit(s[i + 2])) {
            // A "^NN" colour code adds nothing; its three characters are skipped.
            i += 3;
        } else if (c == '!' && font_is_digit(s[i + 1]) && font_is_digit(s[i + 2]) && font_is_digit(s[i + 3])) {
            // The code's last digit is measured in place of the character it stands for.
            i += 3;
        } else {
            width += glyph_advance(face, c);
            i++;
        }
    }
    return width;
}

float font_text_width_w(int face, const uint16_t* text)
{
    if (!font_face_get(face) || !text)
        return 0.0f;
    float width = 0.0f;
    // Every unit is measured, colour and glyph codes included, unlike font_text_width and
    // font_text_width_utf8.
    for (const uint16_t* p = text; *p; p++)
        width += glyph_advance(face, *p);
    return width;
}

float font_text_width_utf8(int face, const char* text, int len)
{
    if (!font_face_get(face) || !text || len <= 0)
        return 0.0f;
    // The UTF-16 copy has room for FONT_UTF8_UNITS units, and the walk stops at its first zero
    // unit.
    uint16_t w[FONT_UTF8_UNITS] = {0};
    utf8_to_utf16(w, text, len, FONT_UTF8_UNITS);
    float width = 0.0f;
    for (int i = 0; w[i];) {
        int c = w[i];
        if (c < 32) {
            i++;
        } else if (c == '^' && font_is_digit(w[i + 1]) && font_is_digit(w[i + 2])) {
            i += 3;
        } else if (c == '!' && font_is_digit(w[i + 1]) && font_is_digit(w[i + 2]) && font_is_digit(w[i + 3])) {
            i += 3;
        } else {
            width += glyph_advance(face, c);
            i++;
        }
    }
    return width;
}
