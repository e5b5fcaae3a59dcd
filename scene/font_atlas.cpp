#include "render/gl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scene/fonts.h"
#include "scene/fonts_local.h"

// A page is one square texture of this many pixels a side; glyph images are
// placed on it in shelves, left to right, at their full power-of-two size so
// a quad samples exactly what the glyph's own texture holds.
#define ATLAS_PAGE_SIZE 1024
// Pages per face: the 1,200 codes of the largest face fit in far fewer.
#define ATLAS_PAGES_PER_FACE 16
// The top-left cell of every page holds a block of opaque white texels inside a transparent border,
// from which a run of quads draws plain rectangles with the glyphs in one draw (colour times one
// is the colour); the glyphs start right of it.
#define ATLAS_WHITE_CELL 8
#define ATLAS_WHITE_FROM 2
#define ATLAS_WHITE_TO 6

struct AtlasPage {
    GLuint texture;
    Shelves shelves;
};

struct FaceAtlas {
    AtlasPage pages[ATLAS_PAGES_PER_FACE];
    int page_count;
};

static FaceAtlas atlases[NUM_FONT_FACES];
static GlyphPlace places[NUM_FONT_FACES][GLYPH_CACHE_SIZE];
// Each placed glyph's final pixels, for the text cache to lay texts out without reading GL back.
static unsigned char* inks[NUM_FONT_FACES][GLYPH_CACHE_SIZE];

// A new page, cleared so texels between images are transparent.
static int new_page(AtlasPage* page)
{
    unsigned char* zero = (unsigned char*)calloc((size_t)ATLAS_PAGE_SIZE * ATLAS_PAGE_SIZE, 4);
    if (!zero) {
        fprintf(stderr, "Unable to allocate a glyph page\n");
        return 1;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    for (int y = ATLAS_WHITE_FROM; y < ATLAS_WHITE_TO; y++)
        memset(zero + ((size_t)y * ATLAS_PAGE_SIZE + ATLAS_WHITE_FROM) * 4, 255,
               (size_t)(ATLAS_WHITE_TO - ATLAS_WHITE_FROM) * 4);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, ATLAS_PAGE_SIZE, ATLAS_PAGE_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    free(zero);
    page->texture = name;
    page->shelves = {0, ATLAS_WHITE_CELL, ATLAS_WHITE_CELL};
    return 0;
}

int shelf_place(Shelves* s, int page_w, int page_h, int w, int h, int* x, int* y)
{
    if (s->cursor_x + w > page_w) {
        s->shelf_y += s->shelf_h;
        s->shelf_h = 0;
        s->cursor_x = 0;
    }
    if (s->shelf_y + h > page_h)
        return 1;
    *x = s->cursor_x;
    *y = s->shelf_y;
    s->cursor_x += w;
    if (h > s->shelf_h)
        s->shelf_h = h;
    return 0;
}

// Finds room for a w x h image on the face's last page, or a new one. Returns the page, nullptr when
// the face is full or the image larger than a page.
static AtlasPage* find_room(FaceAtlas* a, int w, int h, int* x, int* y)
{
    if (w > ATLAS_PAGE_SIZE || h > ATLAS_PAGE_SIZE - ATLAS_WHITE_CELL)
        return nullptr;
    AtlasPage* last = a->page_count > 0 ? &a->pages[a->page_count - 1] : nullptr;
    if (last && shelf_place(&last->shelves, ATLAS_PAGE_SIZE, ATLAS_PAGE_SIZE, w, h, x, y) == 0)
        return last;
    if (a->page_count >= ATLAS_PAGES_PER_FACE)
        return nullptr;
    AtlasPage* p = &a->pages[a->page_count];
    if (new_page(p) != 0)
        return nullptr;
    a->page_count++;
    return shelf_place(&p->shelves, ATLAS_PAGE_SIZE, ATLAS_PAGE_SIZE, w, h, x, y) == 0 ? p : nullptr;
}

void font_atlas_put(int face, int code, const GlyphTexture* g, int ink_w, int ink_h, const void* pixels, int pitch)
{
    if (face < 0 || face >= NUM_FONT_FACES || code < 0 || code >= GLYPH_CACHE_SIZE)
        return;
    GlyphPlace* place = &places[face][code];
    free(inks[face][code]);
    inks[face][code] = nullptr;
    if (ink_w > 0 && ink_h > 0) {
        unsigned char* ink = (unsigned char*)malloc((size_t)ink_w * (size_t)ink_h * 4);
        if (ink) {
            for (int row = 0; row < ink_h; row++)
                memcpy(ink + (size_t)row * ink_w * 4, (const unsigned char*)pixels + (size_t)row * pitch,
                       (size_t)ink_w * 4);
        }
        inks[face][code] = ink;
    }
    // The rows and columns of the glyph holding a texel that is not fully transparent.
    int left = ink_w, right = 0, top = ink_h, bottom = 0;
    for (int row = 0; row < ink_h; row++) {
        const unsigned char* line = (const unsigned char*)pixels + (size_t)row * pitch;
        for (int col = 0; col < ink_w; col++) {
            if (line[4 * col + 3] == 0)
                continue;
            left = col < left ? col : left;
            right = col + 1 > right ? col + 1 : right;
            top = row < top ? row : top;
            bottom = row + 1 > bottom ? row + 1 : bottom;
        }
    }
    place->trim_x0 = left < right ? left : 0;
    place->trim_x1 = left < right ? right : 0;
    place->trim_y0 = top < bottom ? top : 0;
    place->trim_y1 = top < bottom ? bottom : 0;
    // Until it has a place the glyph is drawn from its own texture.
    place->texture = g->texture;
    place->s0 = 0.0f;
    place->t0 = 0.0f;
    place->s1 = 1.0f;
    place->t1 = 1.0f;
    place->ink_w = ink_w;
    place->ink_h = ink_h;
    place->s_ink = (float)ink_w / (float)g->tex_width;
    place->t_ink = (float)ink_h / (float)g->tex_height;
    place->white_s = -1.0f;
    place->white_t = -1.0f;
    int x = 0, y = 0;
    AtlasPage* page = find_room(&atlases[face], g->tex_width, g->tex_height, &x, &y);
    if (!page)
        return;
    glBindTexture(GL_TEXTURE_2D, page->texture);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, g->tex_width, g->tex_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // Page and image sizes are powers of two, so these fractions are exact.
    const float size = (float)ATLAS_PAGE_SIZE;
    place->texture = page->texture;
    place->s0 = (float)x / size;
    place->t0 = (float)y / size;
    place->s1 = (float)(x + g->tex_width) / size;
    place->t1 = (float)(y + g->tex_height) / size;
    place->s_ink = (float)(x + ink_w) / size;
    place->t_ink = (float)(y + ink_h) / size;
    place->white_s = (float)(ATLAS_WHITE_FROM + 1) / size;
    place->white_t = (float)(ATLAS_WHITE_FROM + 1) / size;
}

const GlyphPlace* font_atlas_place(int face, int code)
{
    if (face < 0 || face >= NUM_FONT_FACES || code < 0 || code >= GLYPH_CACHE_SIZE)
        return nullptr;
    return &places[face][code];
}

const unsigned char* font_atlas_ink(int face, int code)
{
    if (face < 0 || face >= NUM_FONT_FACES || code < 0 || code >= GLYPH_CACHE_SIZE)
        return nullptr;
    return inks[face][code];
}

void font_atlas_free(int face)
{
    if (face < 0 || face >= NUM_FONT_FACES)
        return;
    for (int c = 0; c < GLYPH_CACHE_SIZE; c++) {
        free(inks[face][c]);
        inks[face][c] = nullptr;
    }
    FaceAtlas* a = &atlases[face];
    for (int i = 0; i < a->page_count; i++) {
        GLuint name = a->pages[i].texture;
        if (name)
            glDeleteTextures(1, &name);
    }
    memset(a, 0, sizeof *a);
    memset(places[face], 0, sizeof places[face]);
}
