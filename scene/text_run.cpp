#include "render/gl.h"

#include <cmath>
#include <vector>

#include "scene/fonts.h"
#include "scene/fonts_local.h"

// The interface draws its texts one after another, each in a clip area of its own. Drawn one by
// one, every text costs Mesa's software rasteriser a draw of its own (the texture and scissor change
// between them). In a run, texts drawn from their cached images wait as quads and go to GL in one
// draw per stretch on the same page; the clip area is applied by hand where that gives the same
// pixels as GL's scissor, so the scissor stays the whole target.

namespace {

struct TextRun {
    bool open;
    int width, height;  // the target, for GL's bottom-up scissor
    int clip[4];        // x0, y0, x1, y1 of the texts' clip area, from the top left
    unsigned texture;   // the page of the waiting quads
    std::vector<TextQuad> quads;
};

TextRun text_run;

bool whole(float v) { return std::floor(v) == v; }

// Cuts the span [*a, *b) of a quad, sampling [*sa, *sb), to [lo, hi).
void cut_span(float* a, float* b, float* sa, float* sb, float lo, float hi)
{
    const float per_pixel = (*sb - *sa) / (*b - *a);
    if (*a < lo) {
        *sa += (lo - *a) * per_pixel;
        *a = lo;
    }
    if (*b > hi) {
        *sb -= (*b - hi) * per_pixel;
        *b = hi;
    }
}

}  // namespace

void text_quads_draw(unsigned texture, const TextQuad* quads, int count, int coloured)
{
    if (count <= 0)
        return;
    float saved[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (coloured)
        glGetFloatv(GL_CURRENT_COLOR, saved);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    for (int i = 0; i < count; i++) {
        const TextQuad& q = quads[i];
        if (coloured)
            glColor4f(q.rgba[0], q.rgba[1], q.rgba[2], q.rgba[3]);
        glTexCoord2f(q.s0, q.t0);
        glVertex2f(q.x0, q.y0);
        glTexCoord2f(q.s0, q.t1);
        glVertex2f(q.x0, q.y1);
        glTexCoord2f(q.s1, q.t1);
        glVertex2f(q.x1, q.y1);
        glTexCoord2f(q.s1, q.t0);
        glVertex2f(q.x1, q.y0);
    }
    glEnd();
    if (coloured)
        glColor4f(saved[0], saved[1], saved[2], saved[3]);
}

bool text_run_is_open() { return text_run.open; }

void text_run_open(int width, int height)
{
    text_run.open = true;
    text_run.width = width;
    text_run.height = height;
    text_run.clip[0] = 0;
    text_run.clip[1] = 0;
    text_run.clip[2] = width;
    text_run.clip[3] = height;
    text_run.texture = 0;
    text_run.quads.clear();
    glScissor(0, 0, width, height);
}

void text_run_flush()
{
    text_quads_draw(text_run.texture, text_run.quads.data(), (int)text_run.quads.size(), 1);
    text_run.quads.clear();
}

void text_run_close()
{
    if (!text_run.open)
        return;
    text_run_flush();
    text_run.open = false;
}

void text_run_clip(int x, int y, int w, int h)
{
    text_run.clip[0] = x;
    text_run.clip[1] = y;
    text_run.clip[2] = x + w;
    text_run.clip[3] = y + h;
}

void text_run_scissor(int on)
{
    text_run_flush();
    if (on)
        glScissor(text_run.clip[0], text_run.height - text_run.clip[3], text_run.clip[2] - text_run.clip[0],
                  text_run.clip[3] - text_run.clip[1]);
    else
        glScissor(0, 0, text_run.width, text_run.height);
}

void text_run_put(unsigned texture, const TextQuad* quads, int count)
{
    if (count <= 0)
        return;
    float x0 = quads[0].x0, y0 = quads[0].y0, x1 = quads[0].x1, y1 = quads[0].y1;
    bool edges_whole = true;
    for (int i = 0; i < count; i++) {
        const TextQuad& q = quads[i];
        x0 = std::fmin(x0, q.x0);
        y0 = std::fmin(y0, q.y0);
        x1 = std::fmax(x1, q.x1);
        y1 = std::fmax(y1, q.y1);
        edges_whole = edges_whole && whole(q.x0) && whole(q.y0) && whole(q.x1) && whole(q.y1);
    }
    const float cx0 = (float)text_run.clip[0], cy0 = (float)text_run.clip[1];
    const float cx1 = (float)text_run.clip[2], cy1 = (float)text_run.clip[3];
    // Wholly outside: the scissor would have left no pixel of it.
    if (x1 <= cx0 || x0 >= cx1 || y1 <= cy0 || y0 >= cy1)
        return;
    if (texture != text_run.texture) {
        text_run_flush();
        text_run.texture = texture;
    }
    const bool inside = x0 >= cx0 && y0 >= cy0 && x1 <= cx1 && y1 <= cy1;
    if (inside) {
        text_run.quads.insert(text_run.quads.end(), quads, quads + count);
        return;
    }
    if (!edges_whole) {
        // Pixel centres may fall on texel edges: only GL's own clipping gives GL's pixels.
        text_run_scissor(1);
        text_quads_draw(texture, quads, count, 1);
        text_run_scissor(0);
        return;
    }
    // With whole-pixel edges every pixel centre samples a texel centre, so a quad cut at the clip
    // area's whole-pixel edges samples what its pixels sampled before.
    for (int i = 0; i < count; i++) {
        TextQuad q = quads[i];
        cut_span(&q.x0, &q.x1, &q.s0, &q.s1, cx0, cx1);
        cut_span(&q.y0, &q.y1, &q.t0, &q.t1, cy0, cy1);
        if (q.x0 < q.x1 && q.y0 < q.y1)
            text_run.quads.push_back(q);
    }
}
