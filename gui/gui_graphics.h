#ifndef GUI_GUI_GRAPHICS_H
#define GUI_GUI_GRAPHICS_H

// The toolkit's OpenGL graphics as the game's interface draws with it: the
// same points, lines and rectangles, pixel for pixel, with far fewer draws on
// Mesa's software rasteriser. Each primitive carries its colour as a vertex
// attribute and the clip area reaches GL only when a primitive needs it, so
// GL meets no state change between two widgets and Mesa's immediate mode
// gathers a whole window into one draw instead of one per colour or clip.
// Rectangles and straight lines are clipped by hand (exact on whole pixels),
// so they draw under any scissor that holds them. Under the pass's alpha
// blending a colour of alpha 0 leaves every pixel as it was, so its
// primitives are not drawn at all (the mod editor's full-window field is one).
// Text (TrueTypeFont) needs texturing and a texture of its own per string;
// drawn where it comes it would split the gathered draw twice per string.
// The pass keeps the texts instead and draws them together, in their order,
// before the first later primitive that may touch their clip area, before
// direct GL, and at the end of the pass: what each pixel receives, and in
// which order, is unchanged.
// Rectangles (and straight lines, which are rectangles) wait in the same way,
// and all of them go to GL in one draw before anything else does. A large
// opaque rectangle overwrites whatever waiting rectangles lie under it, so
// those are left out or cut to what it does not cover: a window's translucent
// body under a tabbed area and the area's own fill under its page cost Mesa
// no blending of pixels nobody sees.

#include <guichan/cliprectangle.hpp>
#include <guichan/opengl/openglgraphics.hpp>

#include <string>
#include <vector>

/// A text the pass draws later, as TrueTypeFont would have drawn it at once.
struct GuiText {
    int face;
    float x, y;  // target pixels; with `right` set, x is the margin from the target's right edge
    int right;
    std::string text;  // as drawn (a password already masked)
    float rgba[4];
    int opaque;  // the colour's alpha is replaced by 1
    int face_codes;
    gcn::ClipRectangle clip;  // the clip area it was drawn in: nothing of it falls outside
};

/// A rectangle of whole pixels [x0, x1) x [y0, y1) waiting to be drawn in its colour.
struct GuiQuad {
    int x0, y0, x1, y1;
    unsigned char rgba[4];
};

class GuiGraphics : public gcn::OpenGLGraphics {
public:
    /// Graphics for a target of `width` x `height` pixels.
    GuiGraphics(int width, int height);

    void _beginDraw() override;
    void _endDraw() override;
    bool pushClipArea(gcn::Rectangle area) override;
    void popClipArea() override;
    void drawImage(const gcn::Image* image, int srcX, int srcY, int dstX, int dstY, int width, int height) override;
    void drawPoint(int x, int y) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawRectangle(const gcn::Rectangle& rectangle) override;
    void fillRectangle(const gcn::Rectangle& rectangle) override;
    void setColor(const gcn::Color& color) override;

    /// Before drawing with GL directly inside the pass: sets the scissor to the current clip area
    /// and the current colour to the graphics' colour, as the toolkit's own graphics keep them.
    void prepare_direct_gl();
    /// Whether texts may be kept for later (inside the toolkit's drawing pass).
    bool keeps_texts() const;
    /// Keeps `text` for later, clipped to the current clip area (the record's own clip is ignored).
    void keep_text(const GuiText& text);
    /// Draws the kept texts in their order; afterwards none is kept.
    void draw_kept_texts();
    /// Draws the waiting rectangles in their order; afterwards none waits.
    void draw_kept_quads();

private:
    // The scissor GL has, in the toolkit's coordinates (top-left origin).
    int mScissorX, mScissorY, mScissorW, mScissorH;
    bool invisible() const;
    bool mInPass;
    std::vector<GuiText> mTexts;
    int mTextCount;                          // the first mTextCount records of mTexts are kept texts
    int mTextX0, mTextY0, mTextX1, mTextY1;  // the bounds of their clip areas
    std::vector<GuiQuad> mQuads, mCut;
    int mQuadX0, mQuadY0, mQuadX1, mQuadY1;  // the bounds of the waiting rectangles
    bool overwrites() const;
    void cover(const GuiQuad& q);
    void before_pixels(int x0, int y0, int x1, int y1);
    void set_scissor(int x, int y, int w, int h);
    void scissor_to_clip();
    void scissor_for(int x0, int y0, int x1, int y1);
    void quad(int x0, int y0, int x1, int y1);
};

/// Where `graphics` is the game's GuiGraphics: prepares it for direct GL (prepare_direct_gl).
/// Other graphics already keep GL in step and are left alone.
void gui_graphics_prepare_direct_gl(gcn::Graphics* graphics);

#endif
