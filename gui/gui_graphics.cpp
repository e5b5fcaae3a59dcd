#include "gui/gui_graphics.h"
#include "render/gl.h"

#include <algorithm>

#include "gui/truetypefont.h"

GuiGraphics::GuiGraphics(int width, int height)
    : gcn::OpenGLGraphics(width, height), mScissorX(0), mScissorY(0), mScissorW(width), mScissorH(height),
      mInPass(false), mTextCount(0), mTextX0(0), mTextY0(0), mTextX1(0), mTextY1(0), mQuadX0(0), mQuadY0(0), mQuadX1(0),
      mQuadY1(0)
{}

void GuiGraphics::_beginDraw()
{
    gcn::OpenGLGraphics::_beginDraw();
    // The toolkit's pass pushed the whole target as its first clip area through the override below,
    // which leaves GL alone.
    mScissorX = 0;
    mScissorY = 0;
    mScissorW = mWidth;
    mScissorH = mHeight;
    glScissor(0, 0, mWidth, mHeight);
    mTextCount = 0;
    mQuads.clear();
    mInPass = true;
}

void GuiGraphics::_endDraw()
{
    draw_kept_texts();
    draw_kept_quads();
    mInPass = false;
    gcn::OpenGLGraphics::_endDraw();
}

// Clip areas are kept by the toolkit's stack alone; GL's scissor follows only when a primitive
// that cannot be clipped by hand is drawn.
bool GuiGraphics::pushClipArea(gcn::Rectangle area) { return gcn::Graphics::pushClipArea(area); }

void GuiGraphics::popClipArea() { gcn::Graphics::popClipArea(); }

void GuiGraphics::set_scissor(int x, int y, int w, int h)
{
    if (x == mScissorX && y == mScissorY && w == mScissorW && h == mScissorH)
        return;
    mScissorX = x;
    mScissorY = y;
    mScissorW = w;
    mScissorH = h;
    glScissor(x, mHeight - y - h, w, h);
}

void GuiGraphics::scissor_to_clip()
{
    const gcn::ClipRectangle& c = mClipStack.top();
    set_scissor(c.x, c.y, c.width, c.height);
}

// A primitive drawn by GL touches at most the pixels [x0, x1) x [y0, y1). When they all lie in the
// clip area, any scissor holding them gives the same result: the one GL has if it does, else the
// whole target (which holds every later one too); otherwise the clip area itself.
void GuiGraphics::scissor_for(int x0, int y0, int x1, int y1)
{
    const gcn::ClipRectangle& c = mClipStack.top();
    if (x0 < c.x || y0 < c.y || x1 > c.x + c.width || y1 > c.y + c.height) {
        scissor_to_clip();
        return;
    }
    if (x0 < mScissorX || y0 < mScissorY || x1 > mScissorX + mScissorW || y1 > mScissorY + mScissorH)
        set_scissor(0, 0, mWidth, mHeight);
}

// Whether GL blends as the pass does: destination times one minus source alpha, plus source
// times alpha.
static bool standard_blending()
{
    GLint v[6] = {0, 0, 0, 0, 0, 0};
    glGetIntegerv(GL_BLEND_SRC_RGB, &v[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &v[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &v[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &v[3]);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &v[4]);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &v[5]);
    return v[0] == GL_SRC_ALPHA && v[1] == GL_ONE_MINUS_SRC_ALPHA && v[2] == GL_SRC_ALPHA &&
           v[3] == GL_ONE_MINUS_SRC_ALPHA && v[4] == GL_FUNC_ADD && v[5] == GL_FUNC_ADD;
}

// Whether the current colour leaves every pixel as it is: alpha 0 under the pass's blending.
bool GuiGraphics::invisible() const { return mColor.a == 0 && glIsEnabled(GL_BLEND) && standard_blending(); }

// Whether a rectangle in the current colour replaces the pixels under it, whatever they were.
bool GuiGraphics::overwrites() const { return mColor.a == 255 && (!glIsEnabled(GL_BLEND) || standard_blending()); }

bool GuiGraphics::keeps_texts() const { return mInPass && !mClipStack.empty(); }

void GuiGraphics::keep_text(const GuiText& text)
{
    const gcn::ClipRectangle& c = mClipStack.top();
    if (c.width <= 0 || c.height <= 0)
        return;
    if (mTextCount == (int)mTexts.size())
        mTexts.push_back(text);
    else
        mTexts[mTextCount] = text;
    mTexts[mTextCount].clip = c;
    if (mTextCount == 0) {
        mTextX0 = c.x;
        mTextY0 = c.y;
        mTextX1 = c.x + c.width;
        mTextY1 = c.y + c.height;
    } else {
        mTextX0 = std::min(mTextX0, c.x);
        mTextY0 = std::min(mTextY0, c.y);
        mTextX1 = std::max(mTextX1, c.x + c.width);
        mTextY1 = std::max(mTextY1, c.y + c.height);
    }
    mTextCount++;
}

void GuiGraphics::draw_kept_texts()
{
    if (mTextCount == 0)
        return;
    // Every waiting rectangle that shares pixels with a kept text came before it (a later one
    // would have drawn the texts first).
    draw_kept_quads();
    truetype_begin_texts(mWidth, mHeight);
    for (int i = 0; i < mTextCount; i++)
        truetype_draw_text(mTexts[i]);
    truetype_end_texts();
    mScissorX = 0;
    mScissorY = 0;
    mScissorW = mWidth;
    mScissorH = mHeight;
    mTextCount = 0;
}

// A primitive is about to touch pixels of [x0, x1) x [y0, y1): kept texts that may have drawn
// there are drawn first.
void GuiGraphics::before_pixels(int x0, int y0, int x1, int y1)
{
    if (mTextCount == 0 || x0 >= mTextX1 || x1 <= mTextX0 || y0 >= mTextY1 || y1 <= mTextY0)
        return;
    for (int i = 0; i < mTextCount; i++) {
        const gcn::ClipRectangle& c = mTexts[i].clip;
        if (x0 < c.x + c.width && x1 > c.x && y0 < c.y + c.height && y1 > c.y) {
            draw_kept_texts();
            return;
        }
    }
}

void GuiGraphics::draw_kept_quads()
{
    if (mQuads.empty())
        return;
    if (mQuadX0 < mScissorX || mQuadY0 < mScissorY || mQuadX1 > mScissorX + mScissorW ||
        mQuadY1 > mScissorY + mScissorH)
        set_scissor(0, 0, mWidth, mHeight);
    glBegin(GL_QUADS);
    for (const GuiQuad& q : mQuads) {
        glColor4ub(q.rgba[0], q.rgba[1], q.rgba[2], q.rgba[3]);
        glVertex2i(q.x0, q.y0);
        glVertex2i(q.x1, q.y0);
        glVertex2i(q.x1, q.y1);
        glVertex2i(q.x0, q.y1);
    }
    glEnd();
    mQuads.clear();
}

// `q` is about to overwrite its pixels: waiting rectangles under it are left out, and those it
// covers at least half of are cut to the strips around it (more pieces for less would cost Mesa
// more than their pixels do).
void GuiGraphics::cover(const GuiQuad& q)
{
    mCut.clear();
    for (const GuiQuad& a : mQuads) {
        const int x0 = std::max(a.x0, q.x0), y0 = std::max(a.y0, q.y0);
        const int x1 = std::min(a.x1, q.x1), y1 = std::min(a.y1, q.y1);
        if (x0 >= x1 || y0 >= y1) {
            mCut.push_back(a);
            continue;
        }
        const long covered = (long)(x1 - x0) * (y1 - y0);
        const long area = (long)(a.x1 - a.x0) * (a.y1 - a.y0);
        if (covered == area)
            continue;
        if (covered * 2 < area) {
            mCut.push_back(a);
            continue;
        }
        // The strips above and below the covered part, then those left and right of it.
        const int strips[4][4] = {
            {a.x0, a.y0, a.x1, y0}, {a.x0, y1, a.x1, a.y1}, {a.x0, y0, x0, y1}, {x1, y0, a.x1, y1}};
        for (const int* s : strips) {
            if (s[0] < s[2] && s[1] < s[3])
                mCut.push_back({s[0], s[1], s[2], s[3], {a.rgba[0], a.rgba[1], a.rgba[2], a.rgba[3]}});
        }
    }
    mQuads.swap(mCut);
}

void GuiGraphics::prepare_direct_gl()
{
    draw_kept_texts();
    draw_kept_quads();
    scissor_to_clip();
    glColor4ub(mColor.r, mColor.g, mColor.b, mColor.a);
}

// Opaque rectangles smaller than this leave the waiting ones alone: they cover little, and there
// may be hundreds of them in a frame.
static const int COVER_MIN_AREA = 64 * 64;

// The pixels [x0, x1) x [y0, y1) in target coordinates, cut to the clip area, as a quad on whole
// pixels: those pixels exactly, under any scissor holding them.
void GuiGraphics::quad(int x0, int y0, int x1, int y1)
{
    const gcn::ClipRectangle& c = mClipStack.top();
    x0 = std::max(x0, c.x);
    y0 = std::max(y0, c.y);
    x1 = std::min(x1, c.x + c.width);
    y1 = std::min(y1, c.y + c.height);
    if (x0 >= x1 || y0 >= y1)
        return;
    before_pixels(x0, y0, x1, y1);
    const GuiQuad q = {
        x0,
        y0,
        x1,
        y1,
        {(unsigned char)mColor.r, (unsigned char)mColor.g, (unsigned char)mColor.b, (unsigned char)mColor.a}};
    if (mQuads.empty()) {
        mQuadX0 = x0;
        mQuadY0 = y0;
        mQuadX1 = x1;
        mQuadY1 = y1;
    } else {
        if ((x1 - x0) * (y1 - y0) >= COVER_MIN_AREA && overwrites())
            cover(q);
        mQuadX0 = std::min(mQuadX0, x0);
        mQuadY0 = std::min(mQuadY0, y0);
        mQuadX1 = std::max(mQuadX1, x1);
        mQuadY1 = std::max(mQuadY1, y1);
    }
    mQuads.push_back(q);
}

void GuiGraphics::drawImage(const gcn::Image* image, int srcX, int srcY, int dstX, int dstY, int width, int height)
{
    prepare_direct_gl();
    gcn::OpenGLGraphics::drawImage(image, srcX, srcY, dstX, dstY, width, height);
}

void GuiGraphics::drawPoint(int x, int y)
{
    if (invisible())
        return;
    const gcn::ClipRectangle& c = mClipStack.top();
    // A point on a pixel corner lights one of the four pixels around it.
    const int px = x + c.xOffset, py = y + c.yOffset;
    before_pixels(px - 1, py - 1, px + 1, py + 1);
    draw_kept_quads();
    scissor_for(px - 1, py - 1, px + 1, py + 1);
    glBegin(GL_POINTS);
    glColor4ub(mColor.r, mColor.g, mColor.b, mColor.a);
    glVertex2i(px, py);
    glEnd();
}

void GuiGraphics::drawLine(int x1, int y1, int x2, int y2)
{
    if (invisible())
        return;
    const gcn::ClipRectangle& c = mClipStack.top();
    x1 += c.xOffset;
    y1 += c.yOffset;
    x2 += c.xOffset;
    y2 += c.yOffset;
    if (x1 == x2 || y1 == y2) {
        // A line and its two end points cover every pixel from end to end of one row or column, and
        // its first pixel twice (the segment starts inside it and so draws it): blending shows that.
        quad(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1);
        if (mAlpha)
            quad(x1, y1, x1 + 1, y1 + 1);
        return;
    }
    // A slanted line as the toolkit draws it: the segment between pixel-inset ends, then both ends.
    // Its pixels lie within a pixel of the box of its ends.
    const int bx0 = std::min(x1, x2) - 1, by0 = std::min(y1, y2) - 1;
    const int bx1 = std::max(x1, x2) + 2, by1 = std::max(y1, y2) + 2;
    before_pixels(bx0, by0, bx1, by1);
    draw_kept_quads();
    scissor_for(bx0, by0, bx1, by1);
    const float ax = (float)x1 + 0.375f, ay = (float)y1 + 0.375f;
    const float bx = (float)x2 + 1.0f - 0.375f, by = (float)y2 + 1.0f - 0.375f;
    glBegin(GL_LINES);
    glColor4ub(mColor.r, mColor.g, mColor.b, mColor.a);
    glVertex2f(ax, ay);
    glVertex2f(bx, by);
    glEnd();
    glBegin(GL_POINTS);
    glVertex2f(bx, by);
    glVertex2f(ax, ay);
    glEnd();
}

void GuiGraphics::drawRectangle(const gcn::Rectangle& r)
{
    if (invisible())
        return;
    const gcn::ClipRectangle& c = mClipStack.top();
    const int x = r.x + c.xOffset, y = r.y + c.yOffset;
    // Its corners lie on pixel corners, within a pixel of the outline's box.
    const int bx0 = std::min(x, x + r.width) - 1, by0 = std::min(y, y + r.height) - 1;
    const int bx1 = std::max(x, x + r.width) + 1, by1 = std::max(y, y + r.height) + 1;
    before_pixels(bx0, by0, bx1, by1);
    draw_kept_quads();
    scissor_for(bx0, by0, bx1, by1);
    glBegin(GL_LINE_LOOP);
    glColor4ub(mColor.r, mColor.g, mColor.b, mColor.a);
    glVertex2f((float)x, (float)y);
    glVertex2f((float)(x + r.width) - 1.0f, (float)y + 0.375f);
    glVertex2f((float)(x + r.width) - 1.0f, (float)(y + r.height));
    glVertex2f((float)x, (float)(y + r.height));
    glEnd();
}

void GuiGraphics::fillRectangle(const gcn::Rectangle& r)
{
    if (invisible())
        return;
    const gcn::ClipRectangle& c = mClipStack.top();
    const int x = r.x + c.xOffset, y = r.y + c.yOffset;
    quad(std::min(x, x + r.width), std::min(y, y + r.height), std::max(x, x + r.width), std::max(y, y + r.height));
}

void GuiGraphics::setColor(const gcn::Color& color)
{
    // The colour goes with each primitive's first vertex: a current-colour change between two
    // primitives would end Mesa's gathered draw.
    mColor = color;
    mAlpha = color.a != 255;
    if (mAlpha) {
        // Waiting rectangles are drawn in the state they were given in.
        if (!mQuads.empty() && !glIsEnabled(GL_BLEND))
            draw_kept_quads();
        glEnable(GL_BLEND);
    }
}

void gui_graphics_prepare_direct_gl(gcn::Graphics* graphics)
{
    GuiGraphics* g = dynamic_cast<GuiGraphics*>(graphics);
    if (g)
        g->prepare_direct_gl();
}
