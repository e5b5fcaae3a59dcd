#include "render/gl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "scene/fonts.h"
#include "scene/fonts_local.h"
#include "base/colors.h"

// Texts of the face-coded path (every GUI text) drawn glyph by glyph cost
// Mesa's software rasteriser two triangles a glyph; most of them are drawn
// unchanged frame after frame. Their glyph boxes tile the line exactly (each
// glyph advances by its rendered width), so a text's glyph images laid side by
// side are the text's image, and one quad per colour draws the same pixels.

// Texts kept; the least recently drawn one makes room for a new one.
#define TEXT_CACHE_SIZE 256
// Wider texts are drawn glyph by glyph: a texture this wide is always allowed.
#define TEXT_CACHE_MAX_WIDTH 2048

// A colour code at a point of the text, or the end of the text at `x`.
struct CachedStep {
    int x;         // pixels from the text's start: the part up to here is drawn before the colour
    int color_id;  // the colour code applied here, -1 at the end
};

struct CachedText {
    int used;             // 0 for a free slot
    unsigned hash;
    int face;
    int face_codes;
    std::vector<uint16_t> text;  // with its terminator
    GLuint texture;       // 0 when no glyph has an image
    int height;           // of the laid-out image
    int tex_width, tex_height;
    std::vector<CachedStep> steps;
    unsigned last_drawn;  // the draw counter when it was last drawn
};

static CachedText cache[TEXT_CACHE_SIZE];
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

static void release(CachedText* c)
{
    if (c->texture) {
        GLuint name = c->texture;
        glDeleteTextures(1, &name);
    }
    c->used = 0;
    c->texture = 0;
    c->text.clear();
    c->steps.clear();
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
    if (width > TEXT_CACHE_MAX_WIDTH)
        return 1;
    l.steps.push_back({width, -1});

    c->used = 1;
    c->face = face;
    c->face_codes = face_codes;
    c->text.assign(text, text + length + 1);
    c->steps = l.steps;
    c->height = l.height;
    c->texture = 0;
    if (width <= 0 || l.height <= 0 || l.glyphs.empty())
        return 0;
    c->tex_width = next_power_of_two(width);
    c->tex_height = next_power_of_two(l.height);
    std::vector<unsigned char> image((size_t)c->tex_width * c->tex_height * 4, 0);
    for (const LayoutWalk::Placed& p : l.glyphs) {
        const GlyphPlace* place = font_atlas_place(p.face, p.code);
        const unsigned char* ink = font_atlas_ink(p.face, p.code);
        for (int row = 0; row < place->ink_h; row++)
            memcpy(&image[((size_t)row * c->tex_width + p.x) * 4], ink + (size_t)row * place->ink_w * 4,
                   (size_t)place->ink_w * 4);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, c->tex_width, c->tex_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    c->texture = name;
    return 0;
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
    if (c->texture)
        glBindTexture(GL_TEXTURE_2D, c->texture);
    const float tw = (float)c->tex_width;
    const float th = (float)c->tex_height;
    const float h = (float)c->height;
    // The parts between colour codes go in one run of quads, each part's colour given with its
    // vertices: a colour set between two runs would make Mesa draw every part on its own. A code
    // takes the named colour with the alpha the text started with, as the colour routine does,
    // and the routine is still told of every code afterwards so the text leaves the same colour.
    float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const int coloured = c->texture && c->steps.size() > 1;
    if (coloured)
        glGetFloatv(GL_CURRENT_COLOR, rgba);
    int from = 0;
    int open = 0;
    for (const CachedStep& step : c->steps) {
        if (c->texture && step.x > from) {
            if (!open) {
                glBegin(GL_QUADS);
                open = 1;
            }
            if (coloured)
                glColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
            glTexCoord2f((float)from / tw, 0);
            glVertex2f(x + (float)from, y);
            glTexCoord2f((float)from / tw, h / th);
            glVertex2f(x + (float)from, y + h);
            glTexCoord2f((float)step.x / tw, h / th);
            glVertex2f(x + (float)step.x, y + h);
            glTexCoord2f((float)step.x / tw, 0);
            glVertex2f(x + (float)step.x, y);
        }
        if (step.x > from)
            from = step.x;
        if (step.color_id >= 0 && coloured) {
            const float* named = get_named_color(step.color_id);
            rgba[0] = named[0];
            rgba[1] = named[1];
            rgba[2] = named[2];
        }
    }
    if (open)
        glEnd();
    for (const CachedStep& step : c->steps) {
        if (step.color_id >= 0)
            set_named_color_rgb(step.color_id);
    }
    return 1;
}

void text_cache_free()
{
    for (int i = 0; i < TEXT_CACHE_SIZE; i++) {
        if (cache[i].used)
            release(&cache[i]);
    }
}
