#include "render/gl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/colors.h"
#include "scene/fonts.h"
#include "scene/fonts_local.h"

// Texts of the face-coded path (every GUI text) drawn glyph by glyph cost
// Mesa's software rasteriser two triangles a glyph; most of them are drawn
// unchanged frame after frame. Their glyph boxes tile the line exactly (each
// glyph advances by its rendered width), so a text's glyph images laid side by
// side are the text's image, and one quad per colour draws the same pixels.

// Texts kept; the least recently drawn one makes room for a new one.
#define TEXT_CACHE_SIZE 256
// Text images share pages of this size, so texts drawn one after another bind one texture and,
// in a run, go to GL in one draw. Each image keeps a transparent texel around it: a pixel centre that
// rounds past the image's edge samples nothing of a neighbour.
#define TEXT_PAGE_WIDTH 2048
#define TEXT_PAGE_HEIGHT 512
#define TEXT_PAGES 4
#define TEXT_MARGIN 1
// Wider or taller texts are drawn glyph by glyph.
#define TEXT_CACHE_MAX_WIDTH (TEXT_PAGE_WIDTH - 2 * TEXT_MARGIN)
#define TEXT_CACHE_MAX_HEIGHT (TEXT_PAGE_HEIGHT - 2 * TEXT_MARGIN)

// A colour code at a point of the text, or the end of the text at `x`.
struct CachedStep {
    int x;         // pixels from the text's start: the part up to here is drawn before the colour
    int color_id;  // the colour code applied here, -1 at the end
};

struct CachedText {
    int used;  // 0 for a free slot
    unsigned hash;
    int face;
    int face_codes;
    std::vector<uint16_t> text;  // with its terminator
    int page;                    // -1 when no glyph has an image
    int page_x, page_y;          // the image's top-left texel on its page
    int height;                  // of the laid-out image
    std::vector<CachedStep> steps;
    unsigned last_drawn;  // the draw counter when it was last drawn
};

struct TextPage {
    GLuint texture;  // 0 until first used
    Shelves shelves;
    unsigned last_drawn;  // when a text on it was last drawn
};

static CachedText cache[TEXT_CACHE_SIZE];
static TextPage pages[TEXT_PAGES];
static unsigned draw_counter;

static unsigned text_hash(int face, int face_codes, const uint16_t* t, int* length)
{
    unsigned h = 2166136261u;
    h = (h ^ (unsigned)face) * 16777619u;
    h = (h ^ (unsigned)face_codes) * 16777619u;
    int n = 0;
    for (; t[n]; n++)
        h = (h ^ t[n]) * 16777619u;
    *length = n;
    return h;
}

// The layout walk: every glyph's image at its offset, the colour codes as steps at the offset the
// walk has reached. Offsets are whole pixels: glyph widths are.
struct LayoutWalk {
    FacesWalk walk;  // first, so the walk's pointer is the record's
    struct Placed {
        int face, code, x;
    };
    std::vector<Placed> glyphs;
    std::vector<CachedStep> steps;
    int end;     // the offset after the last glyph
    int height;  // the tallest image
};

static void layout_glyph(FacesWalk* walk, int face, float x, int code)
{
    LayoutWalk* l = (LayoutWalk*)walk;
    GlyphTexture* g = glyph_entry(face, code);
    if (!g)
        return;
    l->end = (int)x + g->glyph_width;
    if (code == 10 || !g->texture)
        return;
    const GlyphPlace* p = font_atlas_place(face, g->code);
    if (!p || !font_atlas_ink(face, g->code))
        return;
    l->glyphs.push_back({face, g->code, (int)x});
    if (p->ink_h > l->height)
        l->height = p->ink_h;
}

static void layout_color(FacesWalk* walk, int id)
{
    LayoutWalk* l = (LayoutWalk*)walk;
    l->steps.push_back({l->end, id});
}

// The text's place on its page is lost until the page is emptied.
static void release(CachedText* c)
{
    c->used = 0;
    c->page = -1;
    c->text.clear();
    c->steps.clear();
}

static int new_page(TextPage* p)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name)
        return 1;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Texels no image has covered yet are left undefined: every image brings its own transparent
    // border, and quads sample nothing outside it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, TEXT_PAGE_WIDTH, TEXT_PAGE_HEIGHT, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    p->texture = name;
    p->shelves = {0, 0, 0};
    return 0;
}

// Room for a w x h image: on a page with room left, a new page, or else the page drawn from least
// recently, emptied of its texts. Returns the page's index, -1 when none can be had.
static int find_room(int w, int h, int* x, int* y)
{
    // Every page is made with the first. Made when the one before filled up, a page (a 4 MiB
    // texture) held up a frame in the middle of a fight by 11 ms on a software rasteriser; the first
    // text is drawn at start-up.
    for (TextPage& p : pages) {
        if (!p.texture)
            new_page(&p);
    }
    for (int i = 0; i < TEXT_PAGES; i++) {
        TextPage* p = &pages[i];
        if (!p->texture)
            return -1;
        if (shelf_place(&p->shelves, TEXT_PAGE_WIDTH, TEXT_PAGE_HEIGHT, w, h, x, y) == 0)
            return i;
    }
    int oldest = 0;
    for (int i = 1; i < TEXT_PAGES; i++) {
        if (draw_counter - pages[i].last_drawn > draw_counter - pages[oldest].last_drawn)
            oldest = i;
    }
    for (int i = 0; i < TEXT_CACHE_SIZE; i++) {
        if (cache[i].used && cache[i].page == oldest)
            release(&cache[i]);
    }
    Shelves* emptied = &pages[oldest].shelves;
    *emptied = {0, 0, 0};
    return shelf_place(emptied, TEXT_PAGE_WIDTH, TEXT_PAGE_HEIGHT, w, h, x, y) == 0 ? oldest : -1;
}

// Lays the text out into slot `c`. Returns 0, 1 when it cannot be cached.
static int build(CachedText* c, int face, const uint16_t* text, int length, int face_codes)
{
    LayoutWalk l;
    l.walk.glyph = layout_glyph;
    l.walk.color = layout_color;
    l.end = 0;
    l.height = 0;
    font_walk_faces_w(face, 0.0f, text, face_codes, &l.walk);
    const int width = l.end;
    if (width > TEXT_CACHE_MAX_WIDTH || l.height > TEXT_CACHE_MAX_HEIGHT)
        return 1;
    l.steps.push_back({width, -1});
    int page = -1, x = 0, y = 0;
    const int w = width + 2 * TEXT_MARGIN, h = l.height + 2 * TEXT_MARGIN;
    if (width > 0 && l.height > 0 && !l.glyphs.empty()) {
        // Emptying a page overwrites images that quads of an open run may still sample.
        text_run_flush();
        page = find_room(w, h, &x, &y);
        if (page < 0)
            return 1;
    }
    c->used = 1;
    c->face = face;
    c->face_codes = face_codes;
    c->text.assign(text, text + length + 1);
    c->steps = l.steps;
    c->height = l.height;
    c->page = page;
    c->page_x = x + TEXT_MARGIN;
    c->page_y = y + TEXT_MARGIN;
    if (page < 0)
        return 0;
    std::vector<unsigned char> image((size_t)w * h * 4, 0);
    for (const LayoutWalk::Placed& p : l.glyphs) {
        const GlyphPlace* place = font_atlas_place(p.face, p.code);
        const unsigned char* ink = font_atlas_ink(p.face, p.code);
        for (int row = 0; row < place->ink_h; row++)
            memcpy(&image[((size_t)(row + TEXT_MARGIN) * w + p.x + TEXT_MARGIN) * 4],
                   ink + (size_t)row * place->ink_w * 4, (size_t)place->ink_w * 4);
    }
    glBindTexture(GL_TEXTURE_2D, pages[page].texture);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return 0;
}

// The quads of a text: waiting in the open run, or drawn at once.
static void put_quads(GLuint texture, const TextQuad* quads, int count, int coloured)
{
    if (text_run_is_open())
        text_run_put(texture, quads, count);
    else
        text_quads_draw(texture, quads, count, coloured);
}

static CachedText* find(unsigned hash, int face, int face_codes, const uint16_t* text, int length)
{
    for (int i = 0; i < TEXT_CACHE_SIZE; i++) {
        CachedText* c = &cache[i];
        if (c->used && c->hash == hash && c->face == face && c->face_codes == face_codes &&
            (int)c->text.size() == length + 1 && memcmp(c->text.data(), text, (size_t)length * 2) == 0)
            return c;
    }
    return nullptr;
}

// A free slot, or the least recently drawn text's, emptied.
static CachedText* free_slot()
{
    CachedText* oldest = &cache[0];
    for (int i = 0; i < TEXT_CACHE_SIZE; i++) {
        if (!cache[i].used)
            return &cache[i];
        if (draw_counter - cache[i].last_drawn > draw_counter - oldest->last_drawn)
            oldest = &cache[i];
    }
    release(oldest);
    return oldest;
}

int text_cache_draw(int face, float x, float y, const uint16_t* text, int face_codes)
{
    int length = 0;
    const unsigned hash = text_hash(face, face_codes, text, &length);
    CachedText* c = find(hash, face, face_codes, text, length);
    if (!c) {
        c = free_slot();
        if (build(c, face, text, length, face_codes) != 0) {
            release(c);
            return 0;
        }
        c->hash = hash;
    }
    c->last_drawn = ++draw_counter;
    // The parts between colour codes, each part's colour given with its vertices: a colour set
    // between two draws would make Mesa draw every part on its own. A code takes the named colour with
    // the alpha the text started with, as the colour routine does, and the routine is still told of
    // every code afterwards so the text leaves the same colour.
    const int coloured = c->page >= 0 && (c->steps.size() > 1 || text_run_is_open());
    TextQuad part;
    if (coloured)
        glGetFloatv(GL_CURRENT_COLOR, part.rgba);
    // Parts go out in batches: a text rarely has more than a few.
    TextQuad quads[64];
    const int batch = (int)(sizeof quads / sizeof quads[0]);
    int count = 0;
    if (c->page >= 0) {
        TextPage* p = &pages[c->page];
        p->last_drawn = draw_counter;
        // Page sides are powers of two, so these fractions are exact.
        const float pw = (float)TEXT_PAGE_WIDTH, ph = (float)TEXT_PAGE_HEIGHT;
        part.y0 = y;
        part.y1 = y + (float)c->height;
        part.t0 = (float)c->page_y / ph;
        part.t1 = (float)(c->page_y + c->height) / ph;
        int from = 0;
        for (const CachedStep& step : c->steps) {
            if (step.x > from) {
                part.x0 = x + (float)from;
                part.x1 = x + (float)step.x;
                part.s0 = (float)(c->page_x + from) / pw;
                part.s1 = (float)(c->page_x + step.x) / pw;
                if (count == batch) {
                    put_quads(p->texture, quads, count, coloured);
                    count = 0;
                }
                quads[count++] = part;
                from = step.x;
            }
            if (step.color_id >= 0 && coloured) {
                const float* named = get_named_color(step.color_id);
                part.rgba[0] = named[0];
                part.rgba[1] = named[1];
                part.rgba[2] = named[2];
            }
        }
        put_quads(p->texture, quads, count, coloured);
    }
    for (const CachedStep& step : c->steps) {
        if (step.color_id >= 0)
            set_named_color_rgb(step.color_id);
    }
    return 1;
}

void text_cache_free()
{
    text_run_flush();
    for (int i = 0; i < TEXT_CACHE_SIZE; i++) {
        if (cache[i].used)
            release(&cache[i]);
    }
    for (int i = 0; i < TEXT_PAGES; i++) {
        GLuint name = pages[i].texture;
        if (name)
            glDeleteTextures(1, &name);
        pages[i] = TextPage();
    }
}
